#pragma once

// Small synthesis toolkit for the audio generator: seeded noise, envelopes,
// filters, oscillators and a stereo reverb. Everything works on float samples
// at a fixed rate; nothing here allocates per sample.

#include <cmath>
#include <cstdint>
#include <vector>

namespace generador {

constexpr double PI = 3.14159265358979323846;
constexpr int TASA = 44100;

// Deterministic noise: every clip seeds its own generator, so a rebuild
// writes the same bytes.
class Azar {
public:
    explicit Azar(uint64_t semilla) : estado_(semilla ? semilla : 0x9E3779B97F4A7C15ull) {}
    uint64_t siguiente() {
        estado_ ^= estado_ >> 12;
        estado_ ^= estado_ << 25;
        estado_ ^= estado_ >> 27;
        return estado_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double uniforme() { return (siguiente() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    float bipolar() { return static_cast<float>(uniforme() * 2.0 - 1.0); }
    double entre(double a, double b) { return a + (b - a) * uniforme(); }
    int entero(int n) { return n <= 0 ? 0 : static_cast<int>(siguiente() % static_cast<uint64_t>(n)); }

private:
    uint64_t estado_;
};

// RBJ biquad.
class Biquad {
public:
    static Biquad paso_bajo(double fc, double q = 0.7071);
    static Biquad paso_alto(double fc, double q = 0.7071);
    static Biquad paso_banda(double fc, double q);
    static Biquad pico(double fc, double q, double ganancia_db);

    float procesar(float x) {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }
    void reiniciar() { z1_ = z2_ = 0; }
    // Re-tunes a running filter: coefficients change, state stays (no click).
    void afinar(const Biquad& otro) {
        b0_ = otro.b0_;
        b1_ = otro.b1_;
        b2_ = otro.b2_;
        a1_ = otro.a1_;
        a2_ = otro.a2_;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// One-pole smoother / low-pass; coefficient from a cutoff in Hz.
class UnPolo {
public:
    explicit UnPolo(double fc = 1000.0) { fijar(fc); }
    void fijar(double fc) { a_ = static_cast<float>(1.0 - std::exp(-2.0 * PI * fc / TASA)); }
    float procesar(float x) { return y_ += a_ * (x - y_); }
    float y_ = 0;

private:
    float a_ = 0;
};

// Attack-decay-sustain-release envelope evaluated at a time (seconds) for a
// note held `duracion` seconds.
struct Adsr {
    double ataque = 0.01, caida = 0.1, sostenido = 0.7, liberacion = 0.1;
    float en(double t, double duracion) const;
};

// Band-limited oscillators (PolyBLEP) with a running phase in cycles.
float polyblep(double t, double dt);
float sierra(double fase, double dt);
float cuadrada(double fase, double dt, double ancho = 0.5);
inline float seno(double fase) { return static_cast<float>(std::sin(2.0 * PI * fase)); }
float triangulo(double fase);

inline double midi_a_hz(double nota) { return 440.0 * std::pow(2.0, (nota - 69.0) / 12.0); }
inline float db_a_lineal(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// Stereo buffer.
struct Estereo {
    std::vector<float> l, r;
    explicit Estereo(std::size_t n = 0) : l(n, 0.f), r(n, 0.f) {}
    std::size_t size() const { return l.size(); }
    void asegurar(std::size_t n) {
        if (l.size() < n) {
            l.resize(n, 0.f);
            r.resize(n, 0.f);
        }
    }
};

using Mono = std::vector<float>;

// Adds `fuente` into `destino` at sample `inicio` with gain and equal-power pan
// (-1 left .. 1 right).
void mezclar(Estereo& destino, const Mono& fuente, std::size_t inicio, float ganancia, float pan);
void mezclar(Mono& destino, const Mono& fuente, std::size_t inicio, float ganancia);

// Schroeder-style reverb (parallel combs into series all-passes), one network
// per channel with different lengths so the tail is wide.
void reverberar(Estereo& senal, float mezcla, float tamano, float amortiguacion);
void reverberar(Mono& senal, float mezcla, float tamano, float amortiguacion);

// Scales the peak to `pico` (linear) and applies a soft limiter above 0.9.
void normalizar(Estereo& senal, float pico);
void normalizar(Mono& senal, float pico);

// Linear fade in and out, in seconds.
void fundir(Estereo& senal, double entrada, double salida);
void fundir(Mono& senal, double entrada, double salida);

// Makes a clip loop without a click: the last `cruce` seconds are blended
// into the beginning, and the clip is shortened by that much.
void cerrar_bucle(Mono& senal, double cruce);
void cerrar_bucle(Estereo& senal, double cruce);

inline std::size_t muestras(double segundos) {
    return segundos <= 0 ? 0 : static_cast<std::size_t>(segundos * TASA + 0.5);
}

}  // namespace generador
