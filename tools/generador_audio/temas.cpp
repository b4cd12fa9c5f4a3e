// The eight music tracks: two arcade title themes, two western tunes, two
// 1920s jazz numbers and two sea shanties. Each is built bar by bar from a
// chord progression, a generated melody and a style's accompaniment.

#include "temas.h"

#include <algorithm>

#include "composicion.h"
#include "instrumentos.h"

namespace generador {

namespace {

// The chord's root in [desde, desde + 12).
int bajo_de(const Acorde& a, int desde) {
    // Shifts the root by whole octaves until it fits. A root of 4 with desde = 40 climbs 16, 28,
    // 40; 9 lands on 45. Both loops are needed because the root may start on either side of the
    // window.
    int n = a.raiz;
    while (n < desde) n += 12;
    while (n >= desde + 12) n -= 12;
    return n;
}

// Folds the fifth into the window on its own, not relative to bajo_de, so it may land below the
// root: with desde = 40, root 4 gives 40 and 47, but root 9 gives 45 and 40. That keeps both bass
// notes within one octave.
int quinta_de(const Acorde& a, int desde) {
    int n = a.raiz + 7;
    while (n < desde) n += 12;
    while (n >= desde + 12) n -= 12;
    return n;
}

// Concatenates progressions.
std::vector<Acorde> unir(std::initializer_list<std::vector<Acorde>> partes) {
    // Each chord fills one bar in the tracks below, so the size of the joined list is the number
    // of bars and its index is the bar number.
    std::vector<Acorde> r;
    for (auto& p : partes) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// Takes the melody by value, so the caller's copy stays at beat 0 and can be placed again at
// another offset.
std::vector<NotaMelodia> desplazada(std::vector<NotaMelodia> m, double pulsos) {
    for (auto& n : m) n.pulso += pulsos;
    return m;
}

// Each inner list is the rhythm of one bar, as pairs of start and length in beats. The notes run
// end to end from 0 to 4, as in 2 + 1.5 = 3.5 followed by 3.5 + 0.5 = 4; a longer cell would run
// into the next bar.
const std::vector<Celda> CELDAS_44 = {
    {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
    {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 1.5}, {3.5, 0.5}},
    {{0, 1.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
    {{0, 0.75}, {0.75, 0.75}, {1.5, 0.5}, {2, 2}},
    {{0, 1}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
};
// Rhythms for phrase endings: each one stops on a note of two or three beats, which gives the line
// room to breathe.
const std::vector<Celda> CADENCIAS_44 = {
    {{0, 1}, {1, 1}, {2, 2}},
    {{0, 0.5}, {0.5, 0.5}, {1, 3}},
    {{0, 1.5}, {1.5, 0.5}, {2, 2}},
};

// ---------------------------------------------------------------- arcade

Estereo tema_arcade(uint64_t semilla, double bpm, const Escala& escala, const std::vector<Acorde>& a,
                    const std::vector<Acorde>& b, double ancho_lider, bool cuatro_al_suelo) {
    // Builds 40 bars when a and b have 8 chords: 4 of intro, the sections A A B A, and 4 of
    // closing, then a held chord. Accompaniment is laid bar by bar first, and the melodies are
    // added over it at fixed beats.
    Cancion c(bpm, semilla);
    c.fijar_humano(0.0, 0.02);  // machines play in time
    // A reference to the song's own generator. Melodies and noise drums all draw from it, so
    // adding, removing or moving a call that uses az changes what later calls get, and with it the
    // tune or the noise for a given seed.
    Azar& az = c.azar();
    // The first value is the beats per bar and has to agree with the cells; the tunes are centred
    // an octave above the tonic.
    EstiloMelodia estilo{4, CELDAS_44, CADENCIAS_44, escala.tonica + 12, 8, 0.35};
    // The lambdas give all instruments the same (hz, dur, vel) form that nota and melodia take,
    // and fix here what differs, such as the pulse width or the vibrato.
    auto lider = [&](double hz, double dur, float vel) { return inst::chip_pulso(hz, dur, vel, ancho_lider, true); };
    auto arpegio = [&](double hz, double dur, float vel) { return inst::chip_pulso(hz, dur, vel, 0.125, false); };
    auto bajo = [&](double hz, double dur, float vel) { return inst::chip_triangulo(hz, dur, vel); };

    auto mel_a = periodo(az, escala, a, estilo, 0);
    auto mel_b = periodo(az, escala, b, estilo, 0);
    // Same chords as mel_a but later draws, so this is a second tune that fits the same bars.
    auto mel_a2 = periodo(az, escala, a, estilo, 0);

    // The intro borrows the first four chords of a and the closing takes the rest, so a needs at
    // least four.
    std::vector<Acorde> intro(a.begin(), a.begin() + 4);
    std::vector<Acorde> cierre(a.begin() + 4, a.end());
    std::vector<Acorde> forma = unir({intro, a, a, b, a, cierre});
    const int compases = static_cast<int>(forma.size());

    for (int k = 0; k < compases; ++k) {
        double p = 4.0 * k;
        const Acorde& ac = forma[k];
        bool intro_c = k < 4;
        // Arpeggio in sixteenths over the chord.
        auto voces = ac.voces(escala.tonica);
        for (int s = 0; s < 16; ++s) {
            // With three voices, steps 0 to 2 play the chord, 3 to 5 repeat it an octave higher, 6
            // to 8 come back down, and so on through the sixteen steps.
            int n = voces[s % voces.size()] + (s / voces.size() % 2 ? 12 : 0);
            c.nota(arpegio, p + s * 0.25, 0.22, n, 0.7f, intro_c ? 0.35f : 0.22f, s % 2 ? 0.4f : -0.4f);
        }
        // Bass: octave-jumping eighths.
        int raiz = bajo_de(ac, escala.tonica - 24);
        for (int e = 0; e < 8; ++e) c.nota(bajo, p + e * 0.5, 0.42, raiz + (e % 2 ? 12 : 0), 0.9f, 0.5f, 0.f);
        // Drums.
        if (k >= 2) {
            // Without cuatro_al_suelo the kick falls on beats 0 and 2, plus 2.5 below; with it, on
            // all four. The snare takes 1 and 3 either way.
            for (int t = 0; t < 4; ++t) {
                if (cuatro_al_suelo || t % 2 == 0) c.sonar(inst::chip_bombo(1.f), p + t, 0.7f, 0.f);
                if (t % 2 == 1) c.sonar(inst::chip_caja(1.f, az), p + t, 0.45f, 0.1f);
            }
            if (!cuatro_al_suelo) c.sonar(inst::chip_bombo(0.8f), p + 2.5, 0.5f, 0.f);
            for (int e = 0; e < 8; ++e) c.sonar(inst::chip_charles(e % 2 ? 0.6f : 1.f, az), p + e * 0.5, 0.35f, 0.3f);
        }
        // Bar 3 is the last of the intro: four snare hits at beats 3, 3.25, 3.5 and 3.75 lead into
        // bar 4, where the melody enters.
        if (k == 3) // fill into the theme
            for (int s = 0; s < 4; ++s) c.sonar(inst::chip_caja(1.f, az), p + 3 + s * 0.25, 0.4f, 0.f);
    }
    // Melody: theme, theme with echo, bridge, theme again an octave up.
    double inicio = 4 * 4.0;
    c.melodia(lider, desplazada(mel_a, inicio), 0.55f, 0.f);
    c.melodia(lider, desplazada(mel_a2, inicio + 32), 0.55f, 0.f);
    // The same tune three quarters of a beat late and much quieter: 0.3 s at 150 beats per minute.
    c.melodia(lider, desplazada(mel_a2, inicio + 32.75), 0.2f, 0.6f);  // echo
    c.melodia(lider, desplazada(mel_b, inicio + 64), 0.55f, -0.1f);
    c.melodia(arpegio, desplazada(mel_b, inicio + 64), 0.25f, 0.5f, 0.9, -12);
    c.melodia(lider, desplazada(mel_a, inicio + 96), 0.5f, 0.f, 0.92, 12);
    c.melodia(lider, desplazada(mel_a, inicio + 96), 0.3f, 0.f);
    // Closing: the last four bars hold the tonic chord.
    double fin = 4.0 * compases;
    for (int n : forma.back().voces(escala.tonica)) c.nota(lider, fin, 3.0, n + 12, 0.8f, 0.3f, 0.f);
    c.nota(bajo, fin, 3.0, bajo_de(forma.back(), escala.tonica - 24), 0.9f, 0.5f, 0.f);
    c.sonar(inst::chip_bombo(1.f), fin, 0.8f, 0.f);
    return c.terminar(0.12f, 0.3f, 2.5);
}

// ---------------------------------------------------------------- western

Estereo tema_vaquero() {
    // 38 bars of 4 beats: 4 of intro, A A B A, and 2 more of E minor before the final chord. The
    // bar loop lays the backing, then the melodies go on top.
    Cancion c(108, 301);
    Azar& az = c.azar();
    Escala escala = menor(64);  // E minor
    auto a = acordes({"Em", "Em", "Am", "B7", "C", "Am", "B7", "Em"});
    auto b = acordes({"Am", "Em", "D", "G", "C", "Am", "B7", "B7"});
    EstiloMelodia estilo{4, CELDAS_44, CADENCIAS_44, 76, 8, 0.3};
    auto silbido = [&](double hz, double dur, float vel) { return inst::silbido(hz, dur, vel, az); };
    auto armonica = [&](double hz, double dur, float vel) { return inst::armonica(hz, dur, vel); };
    auto guitarra = [&](double hz, double dur, float vel) { return inst::guitarra(hz, dur, vel, az, 0.45); };
    auto twang = [&](double hz, double dur, float vel) { return inst::guitarra(hz, dur, vel, az, 0.95); };
    auto bajo = [&](double hz, double dur, float vel) { return inst::bajo(hz, dur, vel, az); };

    auto mel_a = periodo(az, escala, a, estilo, 0);
    EstiloMelodia estilo_b = estilo;
    // The middle section sits lower, around 71 instead of 76, where the harmonica takes over from
    // the whistle.
    estilo_b.centro = 71;
    auto mel_b = periodo(az, escala, b, estilo_b, 0);

    std::vector<Acorde> intro = acordes({"Em", "Em", "Am", "B7"});
    auto forma = unir({intro, a, a, b, a, acordes({"Em", "Em"})});
    const int compases = static_cast<int>(forma.size());
    for (int k = 0; k < compases; ++k) {
        double p = 4.0 * k;
        const Acorde& ac = forma[k];
        // Boom-chick: bass string on 1 and 3, strum on 2, 4 and the "and" of 4.
        int raiz = bajo_de(ac, 40), quinta = quinta_de(ac, 40);
        auto voces = ac.voces(52);
        c.nota(guitarra, p, 0.9, raiz, 0.9f, 0.5f, -0.3f);
        c.nota(guitarra, p + 2, 0.9, quinta, 0.85f, 0.5f, -0.3f);
        c.rasgueo(guitarra, p + 1, 0.5, voces, 0.7f, 0.28f, -0.2f);
        c.rasgueo(guitarra, p + 3, 0.4, voces, 0.65f, 0.25f, -0.2f);
        c.rasgueo(guitarra, p + 3.5, 0.4, voces, 0.5f, 0.2f, -0.2f, 0.006);
        if (k >= 4) {
            c.nota(bajo, p, 0.9, raiz - 12, 0.9f, 0.55f, 0.f);
            c.nota(bajo, p + 2, 0.9, quinta - 12, 0.8f, 0.5f, 0.f);
        }
        // The horse: a galloping clip-clop on two wood blocks.
        if (k >= 2 && k < compases - 1)
            for (int t = 0; t < 4; ++t) {
                // Hits at 0, 0.5 and 0.75 of each beat, long-short-short, make the gallop; three
                // pitches keep the hooves apart.
                c.sonar(inst::bloque(1.f, 900), p + t, 0.22f, 0.5f);
                c.sonar(inst::bloque(0.7f, 700), p + t + 0.5, 0.18f, 0.5f);
                c.sonar(inst::bloque(0.8f, 800), p + t + 0.75, 0.2f, 0.5f);
            }
        // One drum stroke at the head of each four-bar phrase: bars 4, 8 and so on to 36.
        if (k >= 4 && k % 4 == 0) c.sonar(inst::bodhran(1.f, az), p, 0.35f, 0.f);
    }
    double inicio = 16;
    c.melodia(silbido, desplazada(mel_a, inicio), 0.55f, 0.1f);
    c.melodia(silbido, desplazada(mel_a, inicio + 32), 0.5f, 0.1f);
    c.melodia(twang, desplazada(mel_a, inicio + 32), 0.3f, 0.5f, 0.9, -12);
    c.melodia(armonica, desplazada(mel_b, inicio + 64), 0.6f, -0.1f);
    c.melodia(silbido, desplazada(mel_a, inicio + 96), 0.55f, 0.1f);
    c.melodia(armonica, desplazada(mel_a, inicio + 96), 0.3f, -0.3f, 0.92, -12);
    double fin = 4.0 * compases;
    c.nota(twang, fin, 4.0, 40, 1.f, 0.6f, 0.f);
    c.rasgueo(guitarra, fin, 4.0, acorde("Em").voces(52), 0.9f, 0.4f, 0.f, 0.03);
    c.nota(silbido, fin, 3.0, 76, 0.8f, 0.4f, 0.1f);
    return c.terminar(0.3f, 0.85f, 3.0);
}

Estereo tema_vaquero_2() {
    // A waltz of 43 bars: 2 of intro, A B A B A, and 1 of closing, 3 beats each, so the end falls
    // on beat 129.
    Cancion c(90, 302);
    Azar& az = c.azar();
    Escala escala = mayor(67);  // G major
    auto a = acordes({"G", "C", "G", "D", "G", "C", "D7", "G"});
    auto b = acordes({"Em", "C", "G", "D", "Em", "Am", "D7", "G"});
    // Cells for 3/4: the notes of each add up to 3 beats, as p = 3.0 * k below expects.
    EstiloMelodia estilo{3,
                         {{{0, 2}, {2, 1}},
                          {{0, 1}, {1, 1}, {2, 1}},
                          {{0, 1.5}, {1.5, 0.5}, {2, 1}},
                          {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1}}},
                         {{{0, 3}}, {{0, 1}, {1, 2}}},
                         72,
                         7,
                         0.25,
                         3};
    auto armonica = [&](double hz, double dur, float vel) { return inst::armonica(hz, dur, vel); };
    auto guitarra = [&](double hz, double dur, float vel) { return inst::guitarra(hz, dur, vel, az, 0.4); };
    auto bajo = [&](double hz, double dur, float vel) { return inst::bajo(hz, dur, vel, az); };
    auto silbido = [&](double hz, double dur, float vel) { return inst::silbido(hz, dur, vel, az); };

    auto mel_a = periodo(az, escala, a, estilo, 0);
    auto mel_b = periodo(az, escala, b, estilo, 0);
    auto forma = unir({acordes({"G", "D"}), a, b, a, b, a, acordes({"G"})});
    const int compases = static_cast<int>(forma.size());
    for (int k = 0; k < compases; ++k) {
        double p = 3.0 * k;
        const Acorde& ac = forma[k];
        int raiz = bajo_de(ac, 40);
        auto voces = ac.voces(55);
        // Waltz picking: bass on one, the chord's notes rolled on two and three.
        c.nota(guitarra, p, 1.0, raiz, 0.85f, 0.5f, -0.25f);
        // Each note of the roll starts 0.12 beats after the one before: for three voices on beat 1
        // that is 1, 1.12 and 1.24.
        for (int t = 1; t < 3; ++t)
            for (std::size_t v = 0; v < voces.size(); ++v)
                c.nota(guitarra, p + t + 0.12 * v, 0.8, voces[v], 0.55f, 0.22f, -0.1f + 0.1f * v);
        // Bass and brushes leave out the two intro bars and the last one, so only the guitar plays
        // there.
        if (k >= 2 && k < compases - 1) {
            c.nota(bajo, p, 1.8, raiz - 12, 0.8f, 0.45f, 0.f);
            c.sonar(inst::escobilla(0.7f, az), p + 1, 0.12f, 0.3f);
            c.sonar(inst::escobilla(0.6f, az), p + 2, 0.1f, 0.3f);
        }
    }
    // Two intro bars of 3 beats; a section is now 8 * 3 = 24 beats, hence the offsets in steps of
    // 24.
    double inicio = 6;
    c.melodia(armonica, desplazada(mel_a, inicio), 0.6f, 0.05f);
    c.melodia(armonica, desplazada(mel_b, inicio + 24), 0.6f, 0.05f);
    c.melodia(silbido, desplazada(mel_a, inicio + 48), 0.5f, 0.1f);
    c.melodia(guitarra, desplazada(mel_a, inicio + 48), 0.3f, -0.4f, 0.9, -12);
    c.melodia(armonica, desplazada(mel_b, inicio + 72), 0.6f, 0.05f);
    c.melodia(armonica, desplazada(mel_a, inicio + 96), 0.6f, 0.05f);
    c.melodia(silbido, desplazada(mel_a, inicio + 96), 0.25f, 0.3f, 0.92, 12);
    double fin = 3.0 * compases;
    c.rasgueo(guitarra, fin, 4.0, acorde("G").voces(50), 0.8f, 0.4f, 0.f, 0.05);
    c.nota(armonica, fin, 2.5, 67, 0.8f, 0.5f, 0.f);
    return c.terminar(0.28f, 0.8f, 3.0);
}

// ---------------------------------------------------------------- 1920s jazz

Estereo tema_ganster() {
    // 54 bars: 4 of intro, A A B A B A, and 2 of B flat before the final chord.
    Cancion c(160, 401);
    Azar& az = c.azar();
    c.fijar_swing(0.16);
    Escala escala = mayor(70);  // B flat
    auto a = acordes({"Bb6", "G7", "Cm7", "F7", "Dm7", "G7", "F7", "Bb6"});
    auto b = acordes({"D7", "D7", "G7", "G7", "C7", "C7", "F7", "F7"});
    // Cells cut across the beat; the third begins at 0.5, leaving the downbeat silent. Each one
    // still ends at beat 4.
    EstiloMelodia estilo{4,
                         {{{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 1}, {2.5, 0.5}, {3, 1}},
                          {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 1.5}},
                          {{0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 0.5}, {3.5, 0.5}},
                          {{0, 1.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 0.5}, {3.5, 0.5}}},
                         {{{0, 0.5}, {0.5, 0.5}, {1, 3}}, {{0, 1}, {1, 1}, {2, 2}}},
                         74,
                         8,
                         0.3,
                         2};
    auto clarinete = [&](double hz, double dur, float vel) { return inst::clarinete(hz, dur, vel); };
    auto trompeta = [&](double hz, double dur, float vel) { return inst::trompeta_sordina(hz, dur, vel); };
    auto piano = [&](double hz, double dur, float vel) { return inst::piano(hz, dur, vel, az); };
    auto bajo = [&](double hz, double dur, float vel) { return inst::bajo(hz, dur, vel, az); };

    auto mel_a = periodo(az, escala, a, estilo, 0);
    auto mel_b = periodo(az, escala, b, estilo, 0);
    auto solo = periodo(az, escala, a, estilo, 0);
    auto forma = unir({acordes({"Cm7", "F7", "Bb6", "F7"}), a, a, b, a, b, a, acordes({"Bb6", "Bb6"})});
    const int compases = static_cast<int>(forma.size());
    for (int k = 0; k < compases; ++k) {
        double p = 4.0 * k;
        const Acorde& ac = forma[k];
        // The bass line looks one bar ahead; the last bar has no successor, so the index is
        // clamped and it leads into its own root.
        const Acorde& sig = forma[std::min(k + 1, compases - 1)];
        // Walking bass: root, chord tone, fifth, a half step into the next root.
        int raiz = bajo_de(ac, 38);
        int destino = bajo_de(sig, 38);
        int tercera = raiz + ac.intervalos[1];
        // From Cm7 to F7: the root is 48, the third 51, the fifth 55, and the last note 40 or 42,
        // a semitone either side of the next root, 41.
        int notas[4] = {raiz, tercera, raiz + 7, destino + (az.uniforme() < 0.5 ? -1 : 1)};
        for (int t = 0; t < 4; ++t) c.nota(bajo, p + t, 0.9, notas[t], t == 0 ? 0.95f : 0.8f, 0.6f, 0.f);
        // Piano: Charleston comping, short chord on one, longer on the "and" of two.
        auto voces = ac.voces(57);
        c.rasgueo(piano, p, 0.6, voces, 0.6f, 0.3f, -0.3f, 0.004);
        c.rasgueo(piano, p + 1.5, 1.2, voces, 0.55f, 0.28f, -0.3f, 0.004);
        // Ride cymbal "ding, ding-a ding", hi-hat on two and four, brushes.
        if (k >= 2) {
            const double ride[] = {0, 1, 1.5, 2, 3, 3.5};
            // Comparing doubles for equality works here, as r comes straight from the exact values
            // in the list; beats 1 and 3 get the accent.
            for (double r : ride) c.sonar(inst::platillo_ride(r == 1 || r == 3 ? 1.f : 0.7f, az), p + r, 0.22f, 0.35f);
            c.sonar(inst::charles(0.8f, az), p + 1, 0.25f, 0.2f);
            c.sonar(inst::charles(0.8f, az), p + 3, 0.25f, 0.2f);
            c.sonar(inst::escobilla(0.9f, az), p + 1, 0.25f, -0.1f);
            c.sonar(inst::escobilla(0.9f, az), p + 3, 0.25f, -0.1f);
            c.sonar(inst::bombo(0.4f), p, 0.2f, 0.f);
        }
    }
    // Four intro bars. Each 32-beat step matches a section of forma, ending at beat 208; the two B
    // flat bars that follow have no melody.
    double inicio = 16;
    c.melodia(clarinete, desplazada(mel_a, inicio), 0.6f, 0.15f);
    c.melodia(clarinete, desplazada(mel_a, inicio + 32), 0.6f, 0.15f);
    c.melodia(trompeta, desplazada(mel_a, inicio + 32), 0.25f, -0.2f, 0.9, -12);
    c.melodia(trompeta, desplazada(mel_b, inicio + 64), 0.6f, -0.15f);
    c.melodia(clarinete, desplazada(mel_a, inicio + 96), 0.6f, 0.15f);
    c.melodia(trompeta, desplazada(mel_b, inicio + 128), 0.5f, -0.15f);
    c.melodia(clarinete, desplazada(mel_b, inicio + 128), 0.3f, 0.3f, 0.9, 12);
    // The last A uses solo, a third tune written over the A chords, in place of mel_a.
    c.melodia(trompeta, desplazada(solo, inicio + 160), 0.55f, -0.15f);
    c.melodia(clarinete, desplazada(solo, inicio + 160), 0.4f, 0.15f, 0.92, 12);
    double fin = 4.0 * compases;
    c.rasgueo(piano, fin, 3.0, acorde("Bb6").voces(58), 0.8f, 0.4f, -0.2f, 0.02);
    c.nota(bajo, fin, 2.0, 46 - 12, 1.f, 0.6f, 0.f);
    c.nota(clarinete, fin, 2.5, 82, 0.8f, 0.4f, 0.15f);
    c.sonar(inst::platillo_ride(1.f, az), fin, 0.4f, 0.3f);
    return c.terminar(0.14f, 0.45f, 2.5);
}

Estereo tema_ganster_2() {
    // Same 54-bar plan as the track above, but faster and with its own chords; sections again take
    // 32 beats after a 16-beat intro.
    Cancion c(184, 402);
    Azar& az = c.azar();
    c.fijar_swing(0.08);
    Escala escala = mayor(65);  // F
    auto a = acordes({"F", "D7", "G7", "C7", "F", "D7", "C7", "F"});
    auto b = acordes({"Bb", "Bdim", "F", "D7", "G7", "C7", "G7", "C7"});
    EstiloMelodia estilo{4,
                         {{{0, 0.5}, {0.5, 1}, {1.5, 0.5}, {2, 0.5}, {2.5, 1}, {3.5, 0.5}},
                          {{0, 1}, {1, 0.5}, {1.5, 1}, {2.5, 0.5}, {3, 1}},
                          {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
                          {{0.5, 1}, {1.5, 1}, {2.5, 1}, {3.5, 0.5}}},
                         {{{0, 1}, {1, 1}, {2, 2}}, {{0, 0.5}, {0.5, 0.5}, {1, 3}}},
                         72,
                         8,
                         0.35,
                         2};
    auto trompeta = [&](double hz, double dur, float vel) { return inst::trompeta_sordina(hz, dur, vel); };
    auto clarinete = [&](double hz, double dur, float vel) { return inst::clarinete(hz, dur, vel); };
    auto piano = [&](double hz, double dur, float vel) { return inst::piano(hz, dur, vel, az); };
    auto banjo = [&](double hz, double dur, float vel) { return inst::guitarra(hz, dur, vel, az, 1.0); };
    auto tuba = [&](double hz, double dur, float vel) { return inst::tuba(hz, dur, vel); };

    auto mel_a = periodo(az, escala, a, estilo, 0);
    auto mel_b = periodo(az, escala, b, estilo, 0);
    auto forma = unir({acordes({"C7", "C7", "G7", "C7"}), a, a, b, a, b, a, acordes({"F", "F"})});
    const int compases = static_cast<int>(forma.size());
    for (int k = 0; k < compases; ++k) {
        double p = 4.0 * k;
        const Acorde& ac = forma[k];
        int raiz = bajo_de(ac, 36), quinta = quinta_de(ac, 36);
        auto voces = ac.voces(58);
        // Stride left hand: low bass on one and three, chord on two and four.
        c.nota(piano, p, 0.8, raiz, 0.8f, 0.35f, -0.2f);
        c.nota(piano, p, 0.8, raiz + 12, 0.6f, 0.25f, -0.2f);
        c.rasgueo(piano, p + 1, 0.6, voces, 0.6f, 0.25f, -0.1f, 0.003);
        c.nota(piano, p + 2, 0.8, quinta, 0.75f, 0.35f, -0.2f);
        c.rasgueo(piano, p + 3, 0.6, voces, 0.6f, 0.25f, -0.1f, 0.003);
        // Tuba on one and three; banjo chunks on every beat.
        c.nota(tuba, p, 0.9, raiz - 12, 0.9f, 0.5f, 0.f);
        // Twelve below the piano's window of 36 to 47, so the tuba plays between 24 and 35.
        c.nota(tuba, p + 2, 0.9, quinta - 12, 0.85f, 0.45f, 0.f);
        for (int t = 0; t < 4; ++t) c.rasgueo(banjo, p + t, 0.3, ac.voces(62), 0.7f, 0.12f, 0.45f, 0.005);
        if (k >= 2) {
            c.sonar(inst::caja(0.6f, az), p + 1, 0.2f, 0.1f);
            c.sonar(inst::caja(0.6f, az), p + 3, 0.2f, 0.1f);
            for (int t = 0; t < 4; ++t) c.sonar(inst::charles(0.7f, az), p + t, 0.2f, 0.3f);
            c.sonar(inst::bombo(0.6f), p, 0.3f, 0.f);
            c.sonar(inst::bombo(0.5f), p + 2, 0.25f, 0.f);
        }
        // A woodblock "Charleston" kick at the end of each phrase.
        if (k % 4 == 3) {
            // Bars 3, 7, 11 and so on, the last of each group of four; the hits at 2.5 and 3.5
            // push into the next phrase.
            c.sonar(inst::bloque(1.f, 1100), p + 2.5, 0.25f, -0.4f);
            c.sonar(inst::bloque(1.f, 1100), p + 3.5, 0.25f, -0.4f);
        }
    }
    double inicio = 16;
    c.melodia(trompeta, desplazada(mel_a, inicio), 0.6f, -0.1f);
    c.melodia(clarinete, desplazada(mel_a, inicio + 32), 0.6f, 0.15f);
    c.melodia(piano, desplazada(mel_b, inicio + 64), 0.6f, 0.f, 0.9, 12);
    c.melodia(trompeta, desplazada(mel_a, inicio + 96), 0.55f, -0.1f);
    c.melodia(clarinete, desplazada(mel_a, inicio + 96), 0.35f, 0.2f, 0.92, 12);
    c.melodia(trompeta, desplazada(mel_b, inicio + 128), 0.6f, -0.1f);
    c.melodia(trompeta, desplazada(mel_a, inicio + 160), 0.55f, -0.1f);
    c.melodia(clarinete, desplazada(mel_a, inicio + 160), 0.4f, 0.2f, 0.92, 12);
    double fin = 4.0 * compases;
    c.rasgueo(piano, fin, 2.0, acorde("F6").voces(53), 0.9f, 0.4f, 0.f, 0.01);
    c.nota(tuba, fin, 1.5, 29, 1.f, 0.5f, 0.f);
    c.nota(trompeta, fin, 2.0, 77, 0.9f, 0.45f, -0.1f);
    c.sonar(inst::platillo_ride(1.f, az), fin, 0.35f, 0.f);
    return c.terminar(0.12f, 0.4f, 2.0);
}

// ---------------------------------------------------------------- shanties

Estereo tema_pirata_2() {
    // 6/8 jig: the beat unit is the eighth note, six to the bar.
    Cancion c(100 * 3, 501);
    Azar& az = c.azar();
    c.fijar_humano(6, 0.1);
    Escala escala = dorica(62);  // D dorian
    auto a = acordes({"Dm", "C", "Dm", "A", "Dm", "C", "A", "Dm"});
    auto b = acordes({"F", "C", "Dm", "A", "F", "C", "A", "Dm"});
    // Each cell fills six eighths and starts notes on 0 and 3, the two strong beats; among the
    // cadences, one holds a single note for the whole bar.
    EstiloMelodia estilo{6,
                         {{{0, 2}, {2, 1}, {3, 2}, {5, 1}},
                          {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
                          {{0, 3}, {3, 2}, {5, 1}},
                          {{0, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
                         {{{0, 2}, {2, 1}, {3, 3}}, {{0, 6}}, {{0, 3}, {3, 3}}},
                         74,
                         8,
                         0.25,
                         3};
    auto violin = [&](double hz, double dur, float vel) { return inst::violin(hz, dur, vel, az); };
    auto flauta = [&](double hz, double dur, float vel) { return inst::flauta(hz, dur, vel, az); };
    auto acordeon = [&](double hz, double dur, float vel) { return inst::acordeon(hz, dur, vel); };
    auto bajo = [&](double hz, double dur, float vel) { return inst::bajo(hz, dur, vel, az); };

    auto mel_a = periodo(az, escala, a, estilo, 0);
    auto mel_b = periodo(az, escala, b, estilo, 0);
    auto forma = unir({acordes({"Dm", "Dm", "A", "A"}), a, a, b, a, b, a, acordes({"Dm", "Dm"})});
    const int compases = static_cast<int>(forma.size());
    for (int k = 0; k < compases; ++k) {
        // Beats are eighths here: at 300 a minute, a bar of 6 lasts 1.2 s, and 54 bars end on beat
        // 324.
        double p = 6.0 * k;
        const Acorde& ac = forma[k];
        int raiz = bajo_de(ac, 38), quinta = quinta_de(ac, 38);
        auto voces = ac.voces(57);
        // Squeezebox oom-pah: bass on one and four, chord on three and six.
        c.nota(acordeon, p, 1.6, raiz, 0.8f, 0.3f, -0.3f);
        c.nota(acordeon, p + 3, 1.6, quinta, 0.75f, 0.3f, -0.3f);
        for (int n : voces) {
            c.nota(acordeon, p + 2, 0.8, n, 0.6f, 0.14f, -0.2f);
            c.nota(acordeon, p + 5, 0.8, n, 0.6f, 0.14f, -0.2f);
        }
        if (k >= 4) {
            c.nota(bajo, p, 2.5, raiz - 12, 0.9f, 0.5f, 0.f);
            c.nota(bajo, p + 3, 2.5, quinta - 12, 0.8f, 0.45f, 0.f);
        }
        // Frame drum rolling in eighths, accents on the two big beats.
        if (k >= 2)
            for (int e = 0; e < 6; ++e)
                c.sonar(inst::bodhran(e % 3 == 0 ? 1.f : 0.45f, az), p + e, e % 3 == 0 ? 0.45f : 0.2f, 0.1f);
        // The crew stomps and claps in the later choruses.
        if (k >= 36 && k < compases - 1) {
            // Bar 36 opens the second B, after 4 intro bars and four sections of 8; stomps and
            // claps last through the final A and stop before the last bar.
            c.sonar(inst::bombo(1.f), p, 0.5f, 0.f);
            c.sonar(inst::bombo(1.f), p + 3, 0.5f, 0.f);
            c.sonar(inst::palmas(1.f, az), p + 3, 0.3f, 0.4f);
        }
        // The tambourine covers bars 20 to 35, the first B and the A after it, and hands over to
        // the stomps.
        if (k >= 20 && k < 36) c.sonar(inst::pandereta(0.8f, az), p + 3, 0.2f, 0.5f);
    }
    // 4 bars of 6; sections are 8 * 6 = 48 beats apart.
    double inicio = 24;
    c.melodia(violin, desplazada(mel_a, inicio), 0.6f, 0.2f);
    c.melodia(violin, desplazada(mel_a, inicio + 48), 0.55f, 0.2f);
    c.melodia(flauta, desplazada(mel_a, inicio + 48), 0.3f, -0.3f, 0.9, 12);
    c.melodia(flauta, desplazada(mel_b, inicio + 96), 0.55f, -0.2f);
    c.melodia(acordeon, desplazada(mel_a, inicio + 144), 0.5f, -0.1f);
    c.melodia(violin, desplazada(mel_b, inicio + 192), 0.6f, 0.2f);
    c.melodia(violin, desplazada(mel_a, inicio + 240), 0.55f, 0.2f);
    c.melodia(flauta, desplazada(mel_a, inicio + 240), 0.3f, -0.3f, 0.9, 12);
    c.melodia(acordeon, desplazada(mel_a, inicio + 240), 0.25f, 0.f);
    double fin = 6.0 * compases;
    for (int n : acorde("Dm").voces(57)) c.nota(acordeon, fin, 5.0, n, 0.8f, 0.2f, 0.f);
    c.nota(bajo, fin, 4.0, 38, 1.f, 0.5f, 0.f);
    c.nota(violin, fin, 5.0, 74, 0.8f, 0.4f, 0.2f);
    c.sonar(inst::bombo(1.f), fin, 0.6f, 0.f);
    return c.terminar(0.18f, 0.5f, 2.5);
}

Estereo tema_pirata_instrumental() {
    Cancion c(84, 502);
    Azar& az = c.azar();
    c.fijar_humano(8, 0.1);
    Escala escala = menor(69);  // A minor
    auto a = acordes({"Am", "G", "F", "E", "Am", "G", "E", "Am"});
    auto b = acordes({"C", "G", "Am", "Em", "F", "C", "E", "E"});
    EstiloMelodia estilo{3,
                         {{{0, 2}, {2, 1}},
                          {{0, 1}, {1, 1}, {2, 1}},
                          {{0, 1.5}, {1.5, 0.5}, {2, 1}},
                          {{0, 1}, {1, 2}}},
                         {{{0, 3}}, {{0, 2}, {2, 1}}},
                         74,
                         7,
                         0.25,
                         3};
    auto violin = [&](double hz, double dur, float vel) { return inst::violin(hz, dur, vel, az); };
    auto flauta = [&](double hz, double dur, float vel) { return inst::flauta(hz, dur, vel, az); };
    auto acordeon = [&](double hz, double dur, float vel) { return inst::acordeon(hz, dur, vel); };
    auto guitarra = [&](double hz, double dur, float vel) { return inst::guitarra(hz, dur, vel, az, 0.35); };
    auto bajo = [&](double hz, double dur, float vel) { return inst::bajo(hz, dur, vel, az); };

    auto mel_a = periodo(az, escala, a, estilo, 0);
    auto mel_b = periodo(az, escala, b, estilo, 0);
    // 38 bars of 3 beats: 4 of intro, A B A A, and 2 of A minor, ending on beat 114.
    auto forma = unir({acordes({"Am", "Am", "G", "E"}), a, b, a, a, acordes({"Am", "Am"})});
    const int compases = static_cast<int>(forma.size());
    for (int k = 0; k < compases; ++k) {
        double p = 3.0 * k;
        const Acorde& ac = forma[k];
        int raiz = bajo_de(ac, 40);
        auto voces = ac.voces(57);
        // Held squeezebox chord, plucked bass and a rolling guitar figure.
        if (k >= 2)
            for (int n : voces) c.nota(acordeon, p, 2.9, n, 0.5f, 0.1f, -0.3f);
        c.nota(bajo, p, 2.5, raiz - 12, 0.8f, 0.45f, 0.f);
        for (int t = 0; t < 6; ++t) {
            // Step 0 is the bass root; testing it first also keeps t - 1 from going negative in an
            // unsigned remainder. With three voices, steps 1 to 3 climb the chord and 4 and 5 play
            // its first two notes an octave up.
            int n = t == 0 ? raiz : voces[(t - 1) % voces.size()] + (t >= 4 ? 12 : 0);
            c.nota(guitarra, p + 0.5 * t, 1.2, n, 0.6f, 0.22f, 0.35f);
        }
        if (k >= 4 && k < compases - 2) c.sonar(inst::bodhran(0.6f, az), p, 0.25f, 0.f);
    }
    double inicio = 12;
    c.melodia(violin, desplazada(mel_a, inicio), 0.6f, 0.15f);
    c.melodia(flauta, desplazada(mel_b, inicio + 24), 0.55f, -0.15f);
    c.melodia(acordeon, desplazada(mel_a, inicio + 48), 0.5f, -0.1f);
    c.melodia(flauta, desplazada(mel_a, inicio + 48), 0.25f, 0.3f, 0.9, 12);
    c.melodia(violin, desplazada(mel_a, inicio + 72), 0.6f, 0.15f);
    c.melodia(violin, desplazada(mel_a, inicio + 72), 0.25f, -0.3f, 0.92, -12);
    double fin = 3.0 * compases;
    for (int n : acorde("Am").voces(57)) c.nota(acordeon, fin, 4.0, n, 0.6f, 0.15f, 0.f);
    c.nota(violin, fin, 4.0, 69, 0.8f, 0.45f, 0.1f);
    c.nota(bajo, fin, 3.0, 33, 0.9f, 0.5f, 0.f);
    c.sonar(inst::campana(660, 2.0, 0.8f), fin + 1.5, 0.25f, -0.5f);  // the ship's bell

    // The sea underneath: slow swells of filtered noise.
    Estereo& m = c.mezcla();
    // The noise is added straight to the mix, so the buffer is lengthened first to reach 6 beats
    // past the end; the loop then runs over its whole size. All of it must come before terminar.
    m.asegurar(muestras(c.segundos(fin + 6)));
    // Slightly different cutoffs and separate random draws keep the channels unlike, which makes
    // the sea sound wide.
    Biquad lpl = Biquad::paso_bajo(600), lpr = Biquad::paso_bajo(650);
    for (std::size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / TASA;
        // Two swells with periods of 7 s and 3.1 s are multiplied: the first runs from 0 to 1, the
        // second from 0.4 to 1, so waves differ in height and ola never goes below 0.
        float ola = static_cast<float>(0.5 + 0.5 * std::sin(2 * PI * t / 7.0)) *
                    static_cast<float>(0.7 + 0.3 * std::sin(2 * PI * t / 3.1));
        m.l[i] += 0.12f * ola * lpl.procesar(az.bipolar());
        m.r[i] += 0.12f * ola * lpr.procesar(az.bipolar());
    }
    return c.terminar(0.3f, 0.8f, 3.5);
}

}  // namespace

// Picks a track by exact name. The two arcade titles share one builder and differ in seed, tempo,
// scale, chords, pulse width and kick pattern; the rest have a function each.
Estereo tema(const std::string& nombre) {
    if (nombre == "titulo")
        return tema_arcade(201, 150, mayor(60), acordes({"C", "Em", "F", "G", "Am", "Em", "G", "C"}),
                           acordes({"F", "G", "Em", "Am", "Dm", "Em", "F", "G"}), 0.25, false);
    if (nombre == "titulo_3_editado")
        return tema_arcade(202, 132, menor(62), acordes({"Dm", "Bb", "F", "C", "Dm", "Bb", "A7", "Dm"}),
                           acordes({"Bb", "C", "Am", "Dm", "Gm", "C", "F", "A7"}), 0.5, true);
    if (nombre == "vaquero") return tema_vaquero();
    if (nombre == "vaquero_2") return tema_vaquero_2();
    if (nombre == "ganster") return tema_ganster();
    if (nombre == "ganster_2") return tema_ganster_2();
    if (nombre == "pirata_2") return tema_pirata_2();
    if (nombre == "pirata_instrumental") return tema_pirata_instrumental();
    // An unknown name gives an empty buffer, not an error, so callers must pass one of the names
    // above.
    return Estereo();
}

}  // namespace generador
