/*
 * Implements the filters, envelope, oscillators, mixing and finishing steps that shape sample
 * buffers into clips. The filter factories return a Biquad with its delay state at zero, while the
 * oscillators read a phase that the caller advances. The finishing functions edit buffers in
 * place, and two of them change the length: reverberar extends it and cerrar_bucle shortens it.
 * Stereo loops take their bound from the left channel, so l and r must stay equally long.
 */
#include "dsp.h"

#include <algorithm>

namespace generador {

namespace {

struct Coeficientes {
    double b0, b1, b2, a0, a1, a2;
};

// Limits the cutoff to between 10 Hz and 49% of the sample rate (21609 Hz). The angle then stays
// strictly between 0 and pi, so sin(w) is positive and, with a positive q, a0 cannot be zero when
// the coefficients are divided by it.
double omega(double fc) {
    fc = std::clamp(fc, 10.0, TASA * 0.49);
    return 2.0 * PI * fc / TASA;
}

}  // namespace

// The biquad constructors fill the normalised coefficients.
#define FIJAR_BIQUAD(bq, c)          \
    do {                             \
        (bq).b0_ = (c).b0 / (c).a0;  \
        (bq).b1_ = (c).b1 / (c).a0;  \
        (bq).b2_ = (c).b2 / (c).a0;  \
        (bq).a1_ = (c).a1 / (c).a0;  \
        (bq).a2_ = (c).a2 / (c).a0;  \
    } while (0)

Biquad Biquad::paso_bajo(double fc, double q) {
    double w = omega(fc), cs = std::cos(w), al = std::sin(w) / (2 * q);
    Coeficientes c{(1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + al, -2 * cs, 1 - al};
    Biquad bq;
    FIJAR_BIQUAD(bq, c);
    return bq;
}

Biquad Biquad::paso_alto(double fc, double q) {
    double w = omega(fc), cs = std::cos(w), al = std::sin(w) / (2 * q);
    Coeficientes c{(1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + al, -2 * cs, 1 - al};
    Biquad bq;
    FIJAR_BIQUAD(bq, c);
    return bq;
}

Biquad Biquad::paso_banda(double fc, double q) {
    double w = omega(fc), cs = std::cos(w), al = std::sin(w) / (2 * q);
    Coeficientes c{al, 0, -al, 1 + al, -2 * cs, 1 - al};
    Biquad bq;
    FIJAR_BIQUAD(bq, c);
    return bq;
}

Biquad Biquad::pico(double fc, double q, double ganancia_db) {
    double w = omega(fc), cs = std::cos(w), al = std::sin(w) / (2 * q);
    // Dividing by 40 rather than 20 yields the square root of the linear gain, since a acts once
    // in the numerator and once in the denominator. For 12 dB, a is about 2 and the gain at fc is
    // a * a, about 4.
    double a = std::pow(10.0, ganancia_db / 40.0);
    Coeficientes c{1 + al * a, -2 * cs, 1 - al * a, 1 + al / a, -2 * cs, 1 - al / a};
    Biquad bq;
    FIJAR_BIQUAD(bq, c);
    return bq;
}

#undef FIJAR_BIQUAD

float Adsr::en(double t, double duracion) const {
    if (t < 0) return 0.f;
    auto nivel_sostenido = [&](double u) {
        if (u < ataque) return u / ataque;
        if (u < ataque + caida) return 1.0 - (1.0 - sostenido) * (u - ataque) / caida;
        return sostenido;
    };
    if (t < duracion) return static_cast<float>(nivel_sostenido(t));
    // The release starts from the level reached when the note ends, not from the sustain level.
    // With the default values, a note held 0.005 s stops halfway up the attack and fades from 0.5;
    // jumping to 0.7 would click.
    double desde = nivel_sostenido(duracion);
    double u = t - duracion;
    if (u >= liberacion) return 0.f;
    return static_cast<float>(desde * (1.0 - u / liberacion));
}

// Correction for a unit-rate phase t in [0, 1), nonzero within one sample step dt of the wrap. It
// runs from 0 up to 1 just before the wrap, restarts at -1 and returns to 0. A dt of 0 yields no
// correction and no division.
float polyblep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.f;
}

float sierra(double fase, double dt) {
    double t = fase - std::floor(fase);
    // The raw ramp drops from 1 to -1 at the wrap. Subtracting the correction brings both sides to
    // 0 there, which softens the step that would alias.
    return static_cast<float>(2.0 * t - 1.0) - polyblep(t, dt);
}

float cuadrada(double fase, double dt, double ancho) {
    double t = fase - std::floor(fase);
    float v = t < ancho ? 1.f : -1.f;
    v += polyblep(t, dt);
    // Shifts the phase so that the falling edge at t == ancho lands on 0, where polyblep expects a
    // jump. The rising edge already sits at 0, hence the opposite signs of the two corrections.
    double t2 = t + (1.0 - ancho);
    t2 -= std::floor(t2);
    v -= polyblep(t2, dt);
    return v;
}

float triangulo(double fase) {
    double t = fase - std::floor(fase);
    return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
}

void mezclar(Estereo& destino, const Mono& fuente, std::size_t inicio, float ganancia, float pan) {
    destino.asegurar(inicio + fuente.size());
    double angulo = (std::clamp(pan, -1.f, 1.f) + 1.0) * PI / 4.0;
    // The factor sqrt(2) gives a centred source unity gain per side: cos(pi/4) * 1.414 = 1. A
    // source panned hard to one side is therefore 1.414 times louder in that channel.
    float gl = static_cast<float>(std::cos(angulo)) * ganancia * 1.41421356f;
    float gr = static_cast<float>(std::sin(angulo)) * ganancia * 1.41421356f;
    for (std::size_t i = 0; i < fuente.size(); ++i) {
        destino.l[inicio + i] += fuente[i] * gl;
        destino.r[inicio + i] += fuente[i] * gr;
    }
}

void mezclar(Mono& destino, const Mono& fuente, std::size_t inicio, float ganancia) {
    if (destino.size() < inicio + fuente.size()) destino.resize(inicio + fuente.size(), 0.f);
    for (std::size_t i = 0; i < fuente.size(); ++i) destino[inicio + i] += fuente[i] * ganancia;
}

namespace {

// Feedback delay line with a one-pole low-pass in its loop, so high frequencies die sooner than
// low ones. The length must be above zero, because procesar reads the line before it tests the
// wrap.
class Peine {
public:
    Peine(std::size_t largo, float realimentacion, float amortiguacion)
        : linea_(largo, 0.f), realimentacion_(realimentacion), amortiguacion_(amortiguacion) {}
    float procesar(float x) {
        float y = linea_[pos_];
        filtro_ = y * (1.f - amortiguacion_) + filtro_ * amortiguacion_;
        linea_[pos_] = x + filtro_ * realimentacion_;
        if (++pos_ == linea_.size()) pos_ = 0;
        return y;
    }

private:
    std::vector<float> linea_;
    std::size_t pos_ = 0;
    float realimentacion_, amortiguacion_, filtro_ = 0.f;
};

class PasaTodo {
public:
    explicit PasaTodo(std::size_t largo) : linea_(largo, 0.f) {}
    float procesar(float x) {
        float b = linea_[pos_];
        float y = -x + b;
        linea_[pos_] = x + b * 0.5f;
        if (++pos_ == linea_.size()) pos_ = 0;
        return y;
    }

private:
    std::vector<float> linea_;
    std::size_t pos_ = 0;
};

void reverberar_canal(std::vector<float>& x, float mezcla, float tamano, float amortiguacion, int desfase) {
    static const int peines[] = {1116, 1188, 1277, 1356, 1422, 1491};
    static const int pasatodos[] = {556, 441, 341};
    std::vector<Peine> ps;
    for (int p : peines)
        ps.emplace_back(static_cast<std::size_t>(p + desfase), 0.70f + 0.28f * tamano, amortiguacion);
    std::vector<PasaTodo> as;
    for (int a : pasatodos) as.emplace_back(static_cast<std::size_t>(a + desfase / 2));
    // Let the tail ring out past the end of the dry signal.
    std::size_t cola = muestras(0.5 + 2.5 * tamano);
    x.resize(x.size() + cola, 0.f);
    for (float& s : x) {
        // The input is scaled down because six resonating combs are summed; the factor of 4 on the
        // wet signal below recovers part of the level.
        float entrada = s * 0.015f;
        float h = 0.f;
        for (auto& p : ps) h += p.procesar(entrada);
        for (auto& a : as) h = a.procesar(h);
        s = s * (1.f - mezcla * 0.5f) + h * mezcla * 4.f;
    }
}

}  // namespace

void reverberar(Estereo& senal, float mezcla, float tamano, float amortiguacion) {
    reverberar_canal(senal.l, mezcla, tamano, amortiguacion, 0);
    reverberar_canal(senal.r, mezcla, tamano, amortiguacion, 23);
}

void reverberar(Mono& senal, float mezcla, float tamano, float amortiguacion) {
    reverberar_canal(senal, mezcla, tamano, amortiguacion, 0);
}

namespace {

// Values up to 0.9 pass unchanged and larger ones bend towards 1.0 without a corner. An input of
// 0.95 gives 0.9 + 0.1 * tanh(0.5), about 0.946.
float limitar(float x) {
    float a = std::fabs(x);
    if (a <= 0.9f) return x;
    float exceso = (a - 0.9f) / 0.1f;
    float y = 0.9f + 0.1f * static_cast<float>(std::tanh(exceso));
    return x < 0 ? -y : y;
}

}  // namespace

void normalizar(Estereo& senal, float pico) {
    float maximo = 0.f;
    for (std::size_t i = 0; i < senal.size(); ++i)
        maximo = std::max({maximo, std::fabs(senal.l[i]), std::fabs(senal.r[i])});
    // A silent or empty buffer has no peak to scale, and dividing by it would fill the samples
    // with invalid values.
    if (maximo <= 0.f) return;
    float g = pico / maximo;
    for (std::size_t i = 0; i < senal.size(); ++i) {
        senal.l[i] = limitar(senal.l[i] * g);
        senal.r[i] = limitar(senal.r[i] * g);
    }
}

void normalizar(Mono& senal, float pico) {
    float maximo = 0.f;
    for (float s : senal) maximo = std::max(maximo, std::fabs(s));
    if (maximo <= 0.f) return;
    float g = pico / maximo;
    for (float& s : senal) s = limitar(s * g);
}

namespace {

float rampa(std::size_t i, std::size_t n, std::size_t entrada, std::size_t salida) {
    float g = 1.f;
    if (entrada > 0 && i < entrada) g = static_cast<float>(i) / entrada;
    // The last sample gets exactly 0. With n = 100 and salida = 20, sample 80 gets 19/20 and
    // sample 99 gets 0. Where both fades overlap, the smaller gain wins.
    if (salida > 0 && i + salida >= n) g = std::min(g, static_cast<float>(n - 1 - i) / salida);
    return std::max(g, 0.f);
}

}  // namespace

void fundir(Estereo& senal, double entrada, double salida) {
    std::size_t n = senal.size(), e = muestras(entrada), s = std::min(muestras(salida), n);
    for (std::size_t i = 0; i < n; ++i) {
        float g = rampa(i, n, e, s);
        senal.l[i] *= g;
        senal.r[i] *= g;
    }
}

void fundir(Mono& senal, double entrada, double salida) {
    std::size_t n = senal.size(), e = muestras(entrada), s = std::min(muestras(salida), n);
    for (std::size_t i = 0; i < n; ++i) senal[i] *= rampa(i, n, e, s);
}

namespace {

void cerrar_canal(std::vector<float>& x, std::size_t cruce) {
    // A clip no longer than twice the blend is left untouched, length included.
    if (cruce == 0 || x.size() <= 2 * cruce) return;
    std::size_t n = x.size() - cruce;
    for (std::size_t i = 0; i < cruce; ++i) {
        float t = static_cast<float>(i) / cruce;
        // Equal-power blend of the tail into the head.
        float a = std::sqrt(t), b = std::sqrt(1.f - t);
        // At i = 0 the result is x[n], the sample that originally followed x[n - 1]. As x[n - 1]
        // becomes the last sample, playback runs on across the seam.
        x[i] = x[i] * a + x[n + i] * b;
    }
    x.resize(n);
}

}  // namespace

void cerrar_bucle(Mono& senal, double cruce) { cerrar_canal(senal, muestras(cruce)); }

void cerrar_bucle(Estereo& senal, double cruce) {
    cerrar_canal(senal.l, muestras(cruce));
    cerrar_canal(senal.r, muestras(cruce));
}

}  // namespace generador
