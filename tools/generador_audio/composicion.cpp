/*
 * Composes melodies from chords, scales and random draws, and mixes notes and sounds into a stereo
 * song. periodo walks a scale over eight chords through Escritor and returns timed notes; Cancion
 * renders notes, strums and single sounds into its mix, and terminar adds reverb, fade and final
 * level. Melodies are worked out in scale indices, not MIDI numbers, so a step of one is the next
 * note of the scale. The draws are taken in sequence, so adding or reordering them changes what
 * follows.
 */
#include "composicion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace generador {

bool Acorde::contiene(int midi) const {
    // The second modulo brings notes below the root into 0 to 11: midi 45 over root 48 gives -3,
    // then 9. Intervals are reduced as well, so a ninth stored as 14 matches 2.
    int pc = ((midi - raiz) % 12 + 12) % 12;
    for (int i : intervalos)
        if (i % 12 == pc) return true;
    return false;
}

std::vector<int> Acorde::voces(int desde) const {
    std::vector<int> r;
    // Each chord note is moved by octaves into the twelve semitones from desde. Root 48 with 0, 4,
    // 7 and desde 52 gives 60, 52, 55, returned sorted as 52, 55, 60.
    for (int i : intervalos) {
        int n = raiz + i;
        while (n < desde) n += 12;
        while (n >= desde + 12) n -= 12;
        r.push_back(n);
    }
    std::sort(r.begin(), r.end());
    return r;
}

// Reads a capital letter from A to G, which must be present, then an optional b or #, then the
// chord type. Bbm7 gives 11 - 1 = 10, so root 58 with intervals 0, 3, 7, 10. An unknown type
// becomes a major triad.
Acorde acorde(const std::string& nombre) {
    static const int letras[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    Acorde a;
    std::size_t i = 0;
    int pc = letras[(nombre[i++] - 'A') % 7];
    if (i < nombre.size() && nombre[i] == 'b') pc -= 1, ++i;
    else if (i < nombre.size() && nombre[i] == '#') pc += 1, ++i;
    // Adding 12 keeps Cb from going negative: -1 becomes 11, so root 59. Roots lie between 48 and
    // 59.
    a.raiz = 48 + (pc + 12) % 12;
    std::string q = nombre.substr(i);
    if (q.empty()) a.intervalos = {0, 4, 7};
    else if (q == "m") a.intervalos = {0, 3, 7};
    else if (q == "7") a.intervalos = {0, 4, 7, 10};
    else if (q == "m7") a.intervalos = {0, 3, 7, 10};
    else if (q == "maj7") a.intervalos = {0, 4, 7, 11};
    else if (q == "6") a.intervalos = {0, 4, 7, 9};
    else if (q == "m6") a.intervalos = {0, 3, 7, 9};
    else if (q == "dim") a.intervalos = {0, 3, 6, 9};
    else if (q == "9") a.intervalos = {0, 4, 7, 10, 14};
    else a.intervalos = {0, 4, 7};
    return a;
}

std::vector<Acorde> acordes(const std::vector<std::string>& nombres) {
    std::vector<Acorde> r;
    for (auto& n : nombres) r.push_back(acorde(n));
    return r;
}

int Escala::nota(int indice) const {
    int n = static_cast<int>(grados.size());
    // Rounds down for negative indices too, so that g is a valid position in grados. With seven
    // degrees, index -1 gives octave -1 and degree 6: in mayor(60) that is 60 - 12 + 11 = 59. The
    // scale must not be empty.
    int octava = indice >= 0 ? indice / n : -((-indice + n - 1) / n);
    int g = indice - octava * n;
    return tonica + 12 * octava + grados[g];
}

int Escala::indice_cercano(int midi) const {
    int mejor = 0, distancia = 1000;
    for (int i = -40; i <= 40; ++i) {
        int d = std::abs(nota(i) - midi);
        // The strict comparison leaves ties with the lower index: in mayor(60), midi 61 is as near
        // to 60 as to 62, and index 0 wins.
        if (d < distancia) distancia = d, mejor = i;
    }
    return mejor;
}

Escala mayor(int t) { return Escala{t, {0, 2, 4, 5, 7, 9, 11}}; }
Escala menor(int t) { return Escala{t, {0, 2, 3, 5, 7, 8, 10}}; }
Escala menor_armonica(int t) { return Escala{t, {0, 2, 3, 5, 7, 8, 11}}; }
Escala dorica(int t) { return Escala{t, {0, 2, 3, 5, 7, 9, 10}}; }

namespace {

// Holds the melody's current position and writes one bar at a time. Each bar starts from the index
// the last one left, so call order matters. The references must outlive the object.
struct Escritor {
    Azar& azar;
    const Escala& escala;
    const EstiloMelodia& estilo;
    int indice;  // current scale index

    int limite_bajo() const { return escala.indice_cercano(estilo.centro - estilo.ambito); }
    int limite_alto() const { return escala.indice_cercano(estilo.centro + estilo.ambito); }

    // Nearest scale index at or around `i` whose note is in the chord.
    int a_acorde(int i, const Acorde& a) const {
        // Looks up to three steps away and tries the higher note first. In C major over a C chord,
        // D moves to E, not down to C. With no match the index comes back unchanged.
        for (int d = 0; d < 4; ++d) {
            if (a.contiene(escala.nota(i + d))) return i + d;
            if (a.contiene(escala.nota(i - d))) return i - d;
        }
        return i;
    }

    int paso() {
        int p = azar.uniforme() < estilo.saltos ? (azar.uniforme() < 0.5 ? 2 : 3) : 1;
        int direccion = azar.uniforme() < 0.5 ? -1 : 1;
        // Lean back toward the middle of the range.
        int centro = escala.indice_cercano(estilo.centro);
        // Beyond three indices from the centre the direction is drawn again, with a 75% chance of
        // heading back.
        if (indice > centro + 3) direccion = azar.uniforme() < 0.75 ? -1 : 1;
        if (indice < centro - 3) direccion = azar.uniforme() < 0.75 ? 1 : -1;
        return direccion * p;
    }

    // std::clamp needs its low bound not above the high one, so ambito must not be negative.
    int acotar(int i) const { return std::clamp(i, limite_bajo(), limite_alto()); }

    // Free bar: returns scale indices, one per note of the cell.
    std::vector<int> libre(const Celda& celda, const Acorde& a) {
        std::vector<int> r;
        for (auto& [inicio, largo] : celda) {
            int i = acotar(indice + paso());
            bool fuerte = std::fmod(inicio, estilo.pulso_fuerte) == 0.0 || largo >= estilo.pulso_fuerte;
            // Notes on a strong pulse, or at least as long as one, are pulled onto the chord. The
            // clamp comes last, so at the edge of the range staying in range wins over the chord.
            if (fuerte) i = acotar(a_acorde(i, a));
            r.push_back(i);
            indice = i;
        }
        return r;
    }

    // Restates a contour (offsets from its first note) over a new chord.
    std::vector<int> repetir(const std::vector<int>& contorno, const Celda& celda, const Acorde& a) {
        std::vector<int> r;
        int base = acotar(a_acorde(indice + (azar.uniforme() < 0.5 ? 0 : 1), a));
        // The contour must not have more entries than the cell, because both are read with the
        // same index; periodo passes each contour with the cell it was made from.
        for (std::size_t k = 0; k < contorno.size(); ++k) {
            int i = acotar(base + contorno[k]);
            bool fuerte = std::fmod(celda[k].first, estilo.pulso_fuerte) == 0.0;
            if (fuerte && !a.contiene(escala.nota(i))) i = acotar(a_acorde(i, a));
            r.push_back(i);
        }
        if (!r.empty()) indice = r.back();
        return r;
    }

    std::vector<int> cadencia(const Celda& celda, const Acorde& a, bool final) {
        std::vector<int> r;
        for (std::size_t k = 0; k < celda.size(); ++k) {
            bool ultima = k + 1 == celda.size();
            int i;
            if (ultima && final) {
                // Land on the root nearest to where the line is.
                i = indice;
                // Searches up to six steps, upward first, and does not clamp, so the closing note
                // may leave the range. The remainder test also works for notes below the root, as
                // -12 % 12 is 0. If no root is found, the line stays where it is.
                for (int d = 0; d < 7; ++d) {
                    if ((escala.nota(i + d) - a.raiz) % 12 == 0) { i += d; break; }
                    if ((escala.nota(i - d) - a.raiz) % 12 == 0) { i -= d; break; }
                }
            } else if (ultima) {
                i = acotar(a_acorde(indice + (azar.uniforme() < 0.5 ? -1 : 1), a));
            } else {
                i = acotar(indice + paso());
            }
            r.push_back(i);
            indice = i;
        }
        return r;
    }
};

}  // namespace

std::vector<NotaMelodia> periodo(Azar& azar, const Escala& escala, const std::vector<Acorde>& ocho,
                                 const EstiloMelodia& estilo, double pulso_inicio) {
    Escritor e{azar, escala, estilo, escala.indice_cercano(estilo.centro)};
    // The melody opens on or near a note of the first chord. Eight chords are needed, and the
    // style must offer at least one cell and one cadence.
    e.indice = e.a_acorde(e.indice, ocho[0]);
    auto elige = [&](const std::vector<Celda>& v) -> const Celda& { return v[azar.entero(static_cast<int>(v.size()))]; };
    const Celda& c1 = elige(estilo.celdas);
    const Celda& c2 = elige(estilo.celdas);
    const Celda& c7 = elige(estilo.celdas);
    const Celda& cad1 = elige(estilo.cadencias);
    const Celda& cad2 = elige(estilo.cadencias);

    std::vector<std::pair<const Celda*, std::vector<int>>> compases;
    auto m1 = e.libre(c1, ocho[0]);
    auto m2 = e.libre(c2, ocho[1]);
    std::vector<int> contorno1, contorno2;
    // Offsets from the first note let the shape restart elsewhere: indices 4, 5, 3 become 0, 1,
    // -1.
    for (int i : m1) contorno1.push_back(i - m1[0]);
    for (int i : m2) contorno2.push_back(i - m2[0]);
    compases.push_back({&c1, m1});
    compases.push_back({&c2, m2});
    compases.push_back({&c1, e.repetir(contorno1, c1, ocho[2])});
    compases.push_back({&cad1, e.cadencia(cad1, ocho[3], false)});
    // The second half sets out from the first bar's opening note, not from where the middle
    // cadence ended, so bars five and six recall bars one and two. The first cell must therefore
    // not be empty.
    e.indice = m1.front();
    compases.push_back({&c1, e.repetir(contorno1, c1, ocho[4])});
    compases.push_back({&c2, e.repetir(contorno2, c2, ocho[5])});
    compases.push_back({&c7, e.libre(c7, ocho[6])});
    compases.push_back({&cad2, e.cadencia(cad2, ocho[7], true)});

    std::vector<NotaMelodia> r;
    for (std::size_t b = 0; b < compases.size(); ++b) {
        const Celda& celda = *compases[b].first;
        for (std::size_t k = 0; k < celda.size(); ++k) {
            // Cell times count from the start of their bar: with four pulses per bar and a start
            // at 16, offset 1.5 in the third bar falls at 16 + 8 + 1.5 = 25.5.
            double pulso = pulso_inicio + b * estilo.pulsos_compas + celda[k].first;
            float vel = (std::fmod(celda[k].first, estilo.pulso_fuerte) == 0.0 ? 0.85f : 0.72f);
            if (celda[k].first == 0.0) vel = 0.95f;
            r.push_back({pulso, celda[k].second, escala.nota(compases[b].second[k]), vel});
        }
    }
    return r;
}

Cancion::Cancion(double bpm, uint64_t semilla) : bpm_(bpm), azar_(semilla) {}

double Cancion::desplazar(double pulso) const {
    double frac = pulso - std::floor(pulso);
    // Swing delays only notes halfway through a pulse: with 0.1, pulse 2.5 becomes 2.6 while 2.25
    // stays. The tolerance absorbs rounding in the fraction.
    if (swing_ > 0 && std::fabs(frac - 0.5) < 1e-6) return pulso + swing_;
    return pulso;
}

void Cancion::sonar(const Mono& sonido, double pulso, float ganancia, float pan) {
    double t = segundos(desplazar(pulso)) + azar_.entre(-humano_ms_, humano_ms_) / 1000.0;
    // The random shift can be negative, which would put a sound at pulse 0 before the start of the
    // mix.
    t = std::max(0.0, t);
    float g = ganancia * static_cast<float>(1.0 + azar_.entre(-humano_vel_, humano_vel_));
    mezclar(mezcla_, sonido, muestras(t), g, pan);
}

void Cancion::nota(const Instrumento& inst, double pulso, double largo, int midi, float vel, float ganancia, float pan) {
    // Both ends are swung before the length is taken, so a note meets the next one: from 2 for 0.5
    // pulses with swing 0.1, it lasts 0.6. The unswung pulse goes on to sonar, which applies the
    // swing itself; passing inicio could apply it twice.
    double inicio = desplazar(pulso), fin = desplazar(pulso + largo);
    sonar(inst(midi_a_hz(midi), segundos(fin - inicio), vel), pulso, ganancia, pan);
}

void Cancion::melodia(const Instrumento& inst, const std::vector<NotaMelodia>& notas, float ganancia, float pan,
                      double legato, int transporte) {
    // Legato changes how long a note sounds, not when it starts.
    for (auto& n : notas) nota(inst, n.pulso, n.largo * legato, n.midi + transporte, n.vel, ganancia, pan);
}

void Cancion::rasgueo(const Instrumento& inst, double pulso, double largo, const std::vector<int>& notas, float vel,
                      float ganancia, float pan, double separacion) {
    double base = segundos(desplazar(pulso));
    for (std::size_t k = 0; k < notas.size(); ++k) {
        double t = base + separacion * k + azar_.entre(0, humano_ms_) / 1000.0;
        // Each later note starts separacion seconds after the one before and is shortened by the
        // same total, so the strum ends together apart from the random delay. At 0.02 the third
        // note starts 0.04 s late and is 0.04 s shorter.
        Mono s = inst(midi_a_hz(notas[k]), segundos(largo) - separacion * k, vel);
        mezclar(mezcla_, s, muestras(t), ganancia * (k == 0 ? 1.0f : 0.8f), pan);
    }
}

Estereo Cancion::terminar(float reverb, float sala, double final) {
    Estereo x = mezcla_;
    reverberar(x, reverb, sala, 0.45f);
    fundir(x, 0.0, final);
    // Comes last because the reverb and the fade both change the level.
    normalizar(x, 0.89f);
    return x;
}

}  // namespace generador
