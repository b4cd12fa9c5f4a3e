#pragma once

// Song building blocks: scales, chords, a timeline mixed in beats, and a
// melody writer that states a motif, answers it and closes on the tonic.

#include <functional>
#include <string>
#include <vector>

#include "dsp.h"

namespace generador {

struct Acorde {
    int raiz = 60;                 // MIDI note of the root
    std::vector<int> intervalos;   // semitones above the root
    bool contiene(int midi) const;
    // Chord notes voiced in [desde, desde + 12).
    std::vector<int> voces(int desde) const;
};

// "C", "Am", "G7", "Bb6", "Dm7", "Fmaj7", "Bdim", "E7": root letter, optional
// b/#, then the quality.
Acorde acorde(const std::string& nombre);
std::vector<Acorde> acordes(const std::vector<std::string>& nombres);

struct Escala {
    int tonica = 60;
    std::vector<int> grados{0, 2, 4, 5, 7, 9, 11};
    int nota(int indice) const;
    int indice_cercano(int midi) const;
};
Escala mayor(int tonica);
Escala menor(int tonica);       // natural minor
Escala menor_armonica(int tonica);
Escala dorica(int tonica);

struct NotaMelodia {
    double pulso;  // start, in beats from the start of the passage
    double largo;  // beats
    int midi;
    float vel;
};

// A bar's rhythm: (start beat in the bar, length in beats).
using Celda = std::vector<std::pair<double, double>>;

struct EstiloMelodia {
    int pulsos_compas = 4;
    std::vector<Celda> celdas;       // drawn for free bars
    std::vector<Celda> cadencias;    // drawn for phrase endings
    int centro = 72;                 // middle of the range
    int ambito = 9;                  // semitones either side
    double saltos = 0.3;             // chance of a leap instead of a step
    double pulso_fuerte = 2;         // notes starting on a multiple of this land on chord tones
};

// Eight bars over eight chords: motif, answer, half cadence; motif, variation,
// full cadence on the last chord's root.
std::vector<NotaMelodia> periodo(Azar& azar, const Escala& escala, const std::vector<Acorde>& ocho,
                                 const EstiloMelodia& estilo, double pulso_inicio);

using Instrumento = std::function<Mono(double hz, double dur, float vel)>;

// A timeline in beats mixed into a stereo buffer.
class Cancion {
public:
    Cancion(double bpm, uint64_t semilla);

    double segundos(double pulso) const { return pulso * 60.0 / bpm_; }
    // Swing delays the off-beat eighth by this fraction of a beat (0.16: 2:1 feel).
    void fijar_swing(double s) { swing_ = s; }
    void fijar_humano(double ms, double vel) { humano_ms_ = ms, humano_vel_ = vel; }

    void sonar(const Mono& sonido, double pulso, float ganancia, float pan);
    void nota(const Instrumento& inst, double pulso, double largo, int midi, float vel, float ganancia, float pan);
    void melodia(const Instrumento& inst, const std::vector<NotaMelodia>& notas, float ganancia, float pan,
                 double legato = 0.92, int transporte = 0);
    // Chord notes spread over `rasgueo` seconds, low to high (a strum).
    void rasgueo(const Instrumento& inst, double pulso, double largo, const std::vector<int>& notas, float vel,
                 float ganancia, float pan, double rasgueo = 0.012);

    Azar& azar() { return azar_; }
    Estereo& mezcla() { return mezcla_; }
    // Reverb, a fade-out of `final` seconds and peak normalisation.
    Estereo terminar(float reverb, float sala, double final);

private:
    double desplazar(double pulso) const;

    double bpm_;
    double swing_ = 0;
    double humano_ms_ = 4, humano_vel_ = 0.08;
    Azar azar_;
    Estereo mezcla_;
};

}  // namespace generador
