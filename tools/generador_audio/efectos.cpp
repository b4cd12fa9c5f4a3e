/*
 * Builds sound clips from noise, sine and sawtooth sources. Each clip function layers sounds into
 * a zeroed buffer, mostly through helpers that add to what is already there and grow the buffer
 * when a layer runs past its end. One-shot clips are cut to a fixed length, faded and normalised,
 * often after a reverb, while looping clips render extra length and hand it to cerrar_bucle. Noise
 * comes from a local Azar with a fixed seed, so the number and order of draws are part of the
 * sound: a noise layer added midway changes the random values of the layers after it.
 */
#include "efectos.h"

#include <algorithm>
#include <cmath>

namespace generador {

namespace {

// Exponential decay from 1, with tau in seconds. It is down to about 0.25% after 6 tau and 0.09%
// after 7 tau, which is why the helpers stop there without a fade.
float decae(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }

// A struck metal body: inharmonic partials, each with its own decay.
struct Modo {
    // The frequency is in Hz, and tau is the time in seconds for the partial to fall to about 37%.
    double frecuencia, amplitud, tau;
};

// The longest tau sets the length for the whole group, so a tau of 0.25 s writes 1.5 s of samples.
// That can stretch x well beyond the size its caller gave it, and callers cut it back afterwards.
// An empty mode list adds nothing.
void golpe_modal(Mono& x, std::size_t inicio, const std::vector<Modo>& modos, float ganancia) {
    double mayor = 0;
    for (auto& m : modos) mayor = std::max(mayor, m.tau);
    std::size_t n = muestras(mayor * 6.0);
    if (x.size() < inicio + n) x.resize(inicio + n, 0.f);
    for (auto& m : modos) {
        double w = 2.0 * PI * m.frecuencia / TASA;
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / TASA;
            x[inicio + i] += ganancia * static_cast<float>(m.amplitud * std::sin(w * i)) * decae(t, m.tau);
        }
    }
}

// Short band-passed noise burst: clicks, clacks and ticks.
void chasquido(Mono& x, std::size_t inicio, Azar& azar, double fc, double q, double tau, float ganancia) {
    std::size_t n = muestras(tau * 7.0);
    if (x.size() < inicio + n) x.resize(inicio + n, 0.f);
    Biquad bp = Biquad::paso_banda(fc, q);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        x[inicio + i] += ganancia * bp.procesar(azar.bipolar()) * decae(t, tau);
    }
}

// Falling sine "thump" (body of a shot or a punch).
void golpe_grave(Mono& x, std::size_t inicio, double f0, double f1, double barrido, double tau, float ganancia) {
    std::size_t n = muestras(tau * 7.0);
    if (x.size() < inicio + n) x.resize(inicio + n, 0.f);
    double fase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        double f = f1 + (f0 - f1) * std::exp(-t / barrido);
        // Phase is accumulated step by step because the frequency keeps changing; computing f * t
        // directly would bend the pitch wrongly.
        fase += f / TASA;
        x[inicio + i] += ganancia * seno(fase) * decae(t, tau);
    }
}

// Noise whose band-pass filter is re-tuned every sample along a curve.
template <class Curva, class Envolvente>
void ruido_barrido(Mono& x, std::size_t inicio, std::size_t n, Azar& azar, double q, Curva fc, Envolvente env) {
    if (x.size() < inicio + n) x.resize(inicio + n, 0.f);
    // Re-tune every 32 samples: smooth enough, and cheap.
    Biquad bp = Biquad::paso_banda(fc(0.0), q);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        // Copies only the coefficients. Assigning a new Biquad would also clear the filter's
        // memory and put a discontinuity into the sound at each re-tune.
        if (i % 32 == 0) bp.afinar(Biquad::paso_banda(fc(t), q));
        x[inicio + i] += bp.procesar(azar.bipolar()) * env(t);
    }
}

}  // namespace

// Three layers start almost together and differ in band and decay: the highest one lasts 12 ms,
// the lower ones ring longer. There is no reverb, so the length stays at 0.26 s.
Mono revolver_a() {
    Azar azar(101);
    Mono x(muestras(0.26), 0.f);
    // The crack: a very short broadband transient...
    Biquad hp = Biquad::paso_alto(1800);
    for (std::size_t i = 0; i < muestras(0.012); ++i) {
        double t = static_cast<double>(i) / TASA;
        x[i] += 1.0f * hp.procesar(azar.bipolar()) * decae(t, 0.0025);
    }
    // ...the muzzle blast in the midrange...
    chasquido(x, 0, azar, 1400, 0.8, 0.018, 1.6f);
    chasquido(x, muestras(0.002), azar, 450, 0.9, 0.03, 1.2f);
    // ...and the low thump of the gas.
    golpe_grave(x, 0, 220, 55, 0.012, 0.03, 0.9f);
    // A hint of a small room.
    Mono eco(x.begin(), x.end());
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::size_t d1 = muestras(0.031), d2 = muestras(0.057);
        float v = 0.f;
        if (i >= d1) v += 0.25f * eco[i - d1];
        if (i >= d2) v += 0.15f * eco[i - d2];
        x[i] += v;
    }
    x.resize(muestras(0.26));
    fundir(x, 0.0, 0.06);
    normalizar(x, 0.95f);
    return x;
}

// Longer and lower than revolver_a, with one distinct echo after 0.19 s and a reverb on top.
Mono revolver_b() {
    Azar azar(102);
    Mono x(muestras(0.7), 0.f);
    Biquad hp = Biquad::paso_alto(2500);
    for (std::size_t i = 0; i < muestras(0.015); ++i) {
        double t = static_cast<double>(i) / TASA;
        x[i] += hp.procesar(azar.bipolar()) * decae(t, 0.003);
    }
    chasquido(x, 0, azar, 1000, 0.7, 0.025, 1.7f);
    chasquido(x, muestras(0.003), azar, 320, 0.8, 0.05, 1.3f);
    golpe_grave(x, 0, 180, 45, 0.02, 0.05, 1.0f);
    // Canyon slap-back.
    Mono seco = x;
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::size_t d = muestras(0.19);
        if (i >= d) x[i] += 0.3f * seco[i - d];
    }
    x.resize(muestras(0.7));
    reverberar(x, 0.25f, 0.6f, 0.4f);
    // With tamano 0.6 the reverb appends 0.5 + 2.5 * 0.6 = 2 s, making 2.7 s in total. The cut to
    // 0.9 s lands in a tail that is still sounding, so the fade has to come after it.
    x.resize(muestras(0.9));
    fundir(x, 0.0, 0.3);
    normalizar(x, 0.95f);
    return x;
}

Mono trabuco() {
    Azar azar(103);
    Mono x(muestras(1.4), 0.f);
    // Flint strikes the frizzen, the pan flashes...
    chasquido(x, 0, azar, 3500, 2.0, 0.004, 0.7f);
    std::size_t pan = muestras(0.012);
    ruido_barrido(x, pan, muestras(0.07), azar, 1.2, [](double t) { return 3000.0 + 20000.0 * t; },
                  [](double t) { return 0.35f * decae(t, 0.025); });
    // ...and the charge goes off: a wide, heavy boom.
    std::size_t boom = muestras(0.075);
    Biquad lp = Biquad::paso_bajo(2200);
    for (std::size_t i = 0; i < muestras(1.2); ++i) {
        double t = static_cast<double>(i) / TASA;
        // These writes don't grow the buffer. They end at 0.075 + 1.2 = 1.275 s, inside the 1.4 s
        // allocated, so a later boom or a longer loop needs a larger x. The 2 ms ramp softens the
        // onset.
        x[boom + i] += 1.4f * lp.procesar(azar.bipolar()) * decae(t, 0.09) * (t < 0.002 ? float(t / 0.002) : 1.f);
    }
    chasquido(x, boom, azar, 700, 0.6, 0.05, 2.0f);
    golpe_grave(x, boom, 160, 38, 0.03, 0.16, 1.5f);
    reverberar(x, 0.3f, 0.7f, 0.5f);
    x.resize(muestras(1.6));
    fundir(x, 0.0, 0.5);
    normalizar(x, 0.95f);
    return x;
}

// A fixed schedule in seconds over a 3 s clip: gate, falling cases, six chamber steps, then the
// closing clicks. The length stays at 3 s because the reverb tail is cut off again, leaving 0.08 s
// of fade.
Mono recarga() {
    Azar azar(104);
    Mono x(muestras(3.0), 0.f);
    auto en = [](double s) { return muestras(s); };
    // Gate opens: a heavy metal clack.
    chasquido(x, en(0.05), azar, 2200, 3.0, 0.012, 1.0f);
    golpe_modal(x, en(0.05), {{1850, 0.25, 0.03}, {3900, 0.18, 0.02}, {6100, 0.1, 0.012}}, 1.f);
    // Spent cases tinkle out onto the ground.
    for (int k = 0; k < 6; ++k) {
        // The six hits are nominally 90 ms apart with up to 40 ms of random delay, so they stay in
        // order while sounding irregular; the last starts by 0.84 s. Time and pitch are drawn in
        // separate statements, which fixes the order of the draws.
        double t = 0.35 + 0.09 * k + azar.entre(0.0, 0.04);
        double f = azar.entre(4200, 5600);
        golpe_modal(x, en(t), {{f, 0.22, 0.05}, {f * 1.52, 0.12, 0.035}, {f * 2.31, 0.06, 0.02}}, 0.9f);
    }
    // The cylinder ratchets round as each cartridge goes in.
    for (int k = 0; k < 6; ++k) {
        double t = 1.05 + 0.24 * k;
        chasquido(x, en(t), azar, 3600, 4.0, 0.006, 1.2f);
        golpe_modal(x, en(t), {{2900, 0.2, 0.018}, {5200, 0.14, 0.01}}, 1.f);
        // Second, softer pawl click right after.
        chasquido(x, en(t + 0.045), azar, 5200, 5.0, 0.004, 0.6f);
        // The cartridge sliding into its chamber.
        ruido_barrido(x, en(t - 0.09), en(0.07), azar, 2.0, [](double u) { return 1500.0 + 9000.0 * u; },
                      [](double u) { return 0.25f * std::sin(float(PI * u / 0.07)); });
    }
    // Gate closes and the hammer cocks: the two loudest clicks.
    chasquido(x, en(2.55), azar, 2000, 3.0, 0.012, 1.3f);
    golpe_modal(x, en(2.55), {{1600, 0.3, 0.04}, {3400, 0.2, 0.025}}, 1.f);
    chasquido(x, en(2.78), azar, 3000, 3.0, 0.01, 1.4f);
    chasquido(x, en(2.81), azar, 4500, 4.0, 0.006, 1.0f);
    golpe_modal(x, en(2.78), {{2500, 0.3, 0.03}, {4700, 0.2, 0.02}}, 1.f);
    x.resize(muestras(3.0));
    reverberar(x, 0.12f, 0.3f, 0.5f);
    x.resize(muestras(3.0));
    fundir(x, 0.0, 0.08);
    normalizar(x, 0.9f);
    return x;
}

Mono teletransporte() {
    Azar azar(105);
    double largo = 1.6;
    std::size_t n = muestras(largo);
    Mono x(n, 0.f);
    // A cluster of detuned partials gliding up, beating against each other.
    const double base[] = {440, 554, 659, 880, 1108, 1318};
    for (int k = 0; k < 6; ++k) {
        // Detuning spreads the six partials from 0.99 to 1.01 times their base frequency.
        double fase = 0, detune = 1.0 + 0.004 * (k - 2.5);
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / TASA;
            // The 1.6 here counts octaves and merely equals largo. Over the clip each partial
            // rises by a factor of 2^1.6, about 3.03, so the lowest goes from about 436 to 1320
            // Hz.
            double f = base[k] * detune * std::pow(2.0, 1.6 * t / largo);
            fase += f / TASA;
            float env = static_cast<float>(std::sin(PI * std::min(1.0, t / largo)));
            // Tremolo rates run from 9 to 14 Hz, one per partial, so the voices don't pulse in
            // step. The gain stays between 0.2 and 1.
            float tremolo = 0.6f + 0.4f * static_cast<float>(std::sin(2 * PI * (9 + k) * t));
            x[i] += 0.12f * seno(fase) * env * env * tremolo;
        }
    }
    // Sparkles: short high sine blips scattered over the sweep.
    for (int k = 0; k < 70; ++k) {
        // Starting no later than largo - 0.2 leaves room for the whole 60 ms blip; the bound on i0
        // + i in the loop still protects the buffer if these times change.
        double t0 = azar.entre(0.05, largo - 0.2);
        double f = azar.entre(2500, 7500);
        std::size_t i0 = muestras(t0);
        for (std::size_t i = 0; i < muestras(0.06) && i0 + i < n; ++i) {
            double t = static_cast<double>(i) / TASA;
            x[i0 + i] += 0.08f * static_cast<float>(std::sin(2 * PI * f * t)) * decae(t, 0.012);
        }
    }
    // A whoosh of air underneath.
    ruido_barrido(x, 0, n, azar, 1.5, [&](double t) { return 300.0 + 5000.0 * (t / largo); },
                  [&](double t) { return 0.5f * static_cast<float>(std::sin(PI * std::min(1.0, t / largo))); });
    reverberar(x, 0.35f, 0.7f, 0.3f);
    x.resize(muestras(2.0));
    fundir(x, 0.02, 0.4);
    normalizar(x, 0.9f);
    return x;
}

Mono impacto_metal() {
    Azar azar(106);
    Mono x(muestras(0.7), 0.f);
    chasquido(x, 0, azar, 4000, 1.0, 0.0025, 1.0f);
    // Plate-like modes: inharmonic ratios, higher ones dying faster.
    double f0 = 620;
    // The slowest mode lasts 6 * 0.18 = 1.08 s and stretches x past its 0.7 s. The resize below
    // brings it back before the reverb, when that mode has decayed to about 2%.
    golpe_modal(x, 0,
                {{f0, 0.5, 0.18},
                 {f0 * 2.32, 0.45, 0.12},
                 {f0 * 4.25, 0.35, 0.08},
                 {f0 * 6.63, 0.25, 0.05},
                 {f0 * 9.38, 0.18, 0.03},
                 {f0 * 12.1, 0.1, 0.02}},
                1.f);
    golpe_grave(x, 0, 300, 120, 0.01, 0.02, 0.5f);
    x.resize(muestras(0.7));
    reverberar(x, 0.1f, 0.3f, 0.4f);
    x.resize(muestras(0.8));
    fundir(x, 0.0, 0.2);
    normalizar(x, 0.9f);
    return x;
}

Mono destruccion_robot() {
    Azar azar(107);
    Mono x(muestras(1.9), 0.f);
    // Blast.
    Biquad lp = Biquad::paso_bajo(1600);
    for (std::size_t i = 0; i < muestras(1.2); ++i) {
        double t = static_cast<double>(i) / TASA;
        // Multiplying by a second random value between 0.2 and 1 roughens the filtered noise into
        // a crackling blast. It is drawn before the noise sample, so two draws are used per step.
        float rugosidad = 0.6f + 0.4f * azar.bipolar();
        x[i] += 1.2f * lp.procesar(azar.bipolar()) * rugosidad * decae(t, 0.18) *
                (t < 0.004 ? float(t / 0.004) : 1.f);
    }
    golpe_grave(x, 0, 120, 35, 0.05, 0.2, 1.4f);
    // Armour plates and gears clattering down.
    for (int k = 0; k < 9; ++k) {
        // Plates land between 0.08 and 1.18 s in no particular order. The clatter below shares the
        // same t, so a ring and its click coincide.
        double t = 0.08 + azar.entre(0.0, 1.1);
        double f = azar.entre(350, 1400);
        golpe_modal(x, muestras(t), {{f, 0.3, 0.08}, {f * 2.7, 0.2, 0.05}, {f * 5.1, 0.12, 0.03}},
                    static_cast<float>(azar.entre(0.4, 0.9)));
        chasquido(x, muestras(t), azar, 2500, 1.0, 0.004, 0.6f);
    }
    // Electric sparks crackling.
    for (int k = 0; k < 40; ++k) {
        double t = azar.entre(0.05, 1.3);
        chasquido(x, muestras(t), azar, azar.entre(3000, 8000), 3.0, 0.0015, 0.5f);
    }
    x.resize(muestras(1.6));
    reverberar(x, 0.25f, 0.6f, 0.5f);
    x.resize(muestras(2.0));
    fundir(x, 0.0, 0.5);
    normalizar(x, 0.93f);
    return x;
}

Mono disparo_plasma() {
    Azar azar(108);
    double largo = 0.45;
    std::size_t n = muestras(largo);
    Mono x(n, 0.f);
    double fase = 0, fase_mod = 0;
    Biquad res = Biquad::paso_bajo(5000, 4.0);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        // Pitch dives fast: the "pew" of a charged bolt.
        double f = 160 + 2200 * std::exp(-t / 0.06);
        fase_mod += f * 1.5 / TASA;
        double indice = 3.0 * std::exp(-t / 0.1);
        fase += f / TASA;
        // Frequency modulation: the modulator runs at 1.5 times the carrier, and its falling index
        // makes the tone start rich in overtones and end close to a plain sine.
        float v = static_cast<float>(std::sin(2 * PI * fase + indice * std::sin(2 * PI * fase_mod)));
        // A sawtooth one octave below. The step passed as dt must be halved along with the phase,
        // or the edge correction would cover the wrong width.
        v += 0.4f * sierra(fase * 0.5, f * 0.5 / TASA);
        // The cutoff sweeps from 7600 Hz down towards 600 Hz. Re-tuning every 64 samples, about
        // 1.5 ms, avoids computing coefficients for each sample.
        if (i % 64 == 0) res.afinar(Biquad::paso_bajo(600 + 7000 * std::exp(-t / 0.09), 3.0));
        float y = res.procesar(v);
        // Crackle of the plasma.
        y += 0.15f * azar.bipolar() * decae(t, 0.05);
        x[i] = y * decae(t, 0.14) * (t < 0.003 ? float(t / 0.003) : 1.f);
    }
    reverberar(x, 0.15f, 0.4f, 0.3f);
    x.resize(muestras(0.6));
    fundir(x, 0.0, 0.15);
    normalizar(x, 0.9f);
    return x;
}

// Uses no noise, so no Azar is needed. The second stroke comes 85 ms after the first and overlaps
// it, since the slowest partial of each stroke is written for 1.5 s.
Mono cristal() {
    Mono x(muestras(0.9), 0.f);
    // Two glassy bell strokes a fifth apart.
    auto campana = [&](std::size_t inicio, double f, float g) {
        golpe_modal(x, inicio, {{f, 0.5, 0.25}, {f * 2.0, 0.25, 0.15}, {f * 3.01, 0.15, 0.09}, {f * 4.17, 0.1, 0.05}},
                    g);
    };
    campana(0, 1318.5, 1.f);
    campana(muestras(0.085), 1975.5, 0.9f);
    // The strokes have grown x to about 1.59 s. Cutting it to 0.9 s first keeps the reverb from
    // processing samples that the final length would discard.
    x.resize(muestras(0.9));
    reverberar(x, 0.3f, 0.5f, 0.2f);
    x.resize(muestras(1.1));
    fundir(x, 0.0, 0.3);
    normalizar(x, 0.85f);
    return x;
}

Mono boton() {
    Azar azar(110);
    Mono x(muestras(0.09), 0.f);
    // A soft, woody tick with a little pitched body: clear, never harsh.
    chasquido(x, 0, azar, 2500, 1.5, 0.0015, 0.8f);
    double fase = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        double t = static_cast<double>(i) / TASA;
        // The tick's pitch drops from 1400 to 900 Hz within a few hundredths of a second, and the
        // 1 ms ramp below keeps its start from adding a click of its own.
        fase += (900 + 500 * std::exp(-t / 0.01)) / TASA;
        x[i] += 0.9f * seno(fase) * decae(t, 0.014) * (t < 0.001 ? float(t / 0.001) : 1.f);
    }
    x.resize(muestras(0.09));
    fundir(x, 0.0, 0.03);
    normalizar(x, 0.85f);
    return x;
}

Mono mejora() {
    Mono x(muestras(1.3), 0.f);
    // A bright rising arpeggio, C E G C, each note a short bell-pluck.
    const double notas[] = {72, 76, 79, 84, 88};
    for (int k = 0; k < 5; ++k) {
        double f = midi_a_hz(notas[k]);
        // Notes start 75 ms apart but ring for 6 * 0.22 = 1.32 s, so they pile up into a chord.
        // The last one, MIDI 88 at about 1319 Hz, is the accented one at full gain.
        golpe_modal(x, muestras(0.075 * k), {{f, 0.5, 0.22}, {f * 2, 0.2, 0.12}, {f * 3, 0.12, 0.07}},
                    k == 4 ? 1.0f : 0.8f);
    }
    x.resize(muestras(1.3));
    reverberar(x, 0.3f, 0.5f, 0.3f);
    x.resize(muestras(1.5));
    fundir(x, 0.0, 0.4);
    normalizar(x, 0.88f);
    return x;
}

Mono punetazo() {
    Azar azar(112);
    Mono x(muestras(0.3), 0.f);
    // Written for 7 * 0.05 = 0.35 s, which is longer than the buffer, so x grows here and the
    // resize at the end restores 0.3 s. The final 0.1 s fade hides that cut.
    golpe_grave(x, 0, 140, 50, 0.02, 0.05, 1.3f);
    Biquad lp = Biquad::paso_bajo(1800);
    for (std::size_t i = 0; i < muestras(0.08); ++i) {
        double t = static_cast<double>(i) / TASA;
        x[i] += 0.9f * lp.procesar(azar.bipolar()) * decae(t, 0.012);
    }
    chasquido(x, 0, azar, 900, 0.8, 0.01, 0.7f);
    x.resize(muestras(0.3));
    fundir(x, 0.0, 0.1);
    normalizar(x, 0.92f);
    return x;
}

Mono motor_dron_bucle() {
    Azar azar(113);
    double largo = 2.0;  // every periodic part below fits a whole number of cycles
    // The extra 0.25 s is the part that cerrar_bucle blends into the start and removes, leaving
    // exactly 2 s.
    std::size_t n = muestras(largo) + muestras(0.25);
    Mono x(n, 0.f);
    Biquad lp = Biquad::paso_bajo(2400, 1.0);
    Biquad bp = Biquad::paso_banda(900, 0.8);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        // Electric motor whine plus the blade pass chopping the air.
        double f = 110.0;
        // The parts run at 110, 275 and 440 Hz, which give 220, 550 and 880 cycles in 2 s. A new
        // rate here or in the modulations below has to be a multiple of 0.5 Hz, or its phase won't
        // match at the seam.
        float motor = 0.5f * sierra(f * t, f / TASA) + 0.25f * seno(2.5 * f * t) + 0.15f * seno(4.0 * f * t);
        float aspas = 0.55f + 0.45f * static_cast<float>(std::sin(2 * PI * 46.0 * t));
        float aire = bp.procesar(azar.bipolar()) * (0.4f + 0.6f * aspas);
        float vaiven = 0.9f + 0.1f * static_cast<float>(std::sin(2 * PI * 1.5 * t));
        x[i] = (lp.procesar(motor) * aspas * 0.8f + aire * 1.4f) * vaiven;
    }
    // No fade or reverb may follow this: either would alter the start and end separately and make
    // the loop point audible. Normalising is harmless because it applies one gain throughout.
    cerrar_bucle(x, 0.25);
    normalizar(x, 0.8f);
    return x;
}

Estereo lluvia_ligera() {
    Azar azar(114);
    double largo = 10.0, cruce = 1.0;
    std::size_t n = muestras(largo + cruce);
    Estereo x(n);
    // Steady hiss of the rain on sand.
    Biquad hpl = Biquad::paso_alto(900), hpr = Biquad::paso_alto(900);
    Biquad lpl = Biquad::paso_bajo(7000), lpr = Biquad::paso_bajo(7000);
    for (std::size_t i = 0; i < n; ++i) {
        x.l[i] = 0.22f * lpl.procesar(hpl.procesar(azar.bipolar()));
        x.r[i] = 0.22f * lpr.procesar(hpr.procesar(azar.bipolar()));
    }
    // Single drops: tiny pitched ticks all over the stereo field.
    for (int k = 0; k < 2600; ++k) {
        // Keeping the start 20 ms clear of the end leaves room for the 12 ms drop, whose writes
        // below have no bounds check. Lengthening the drop beyond 20 ms would require a larger
        // margin.
        std::size_t i0 = static_cast<std::size_t>(azar.uniforme() * (n - muestras(0.02)));
        double f = azar.entre(1800, 6500);
        float g = static_cast<float>(azar.entre(0.05, 0.22));
        float pan = azar.bipolar();
        // Linear panning: the two gains add up to g, so a centred drop gets half of g per side.
        float gl = g * (1.f - pan) * 0.5f, gr = g * (1.f + pan) * 0.5f;
        for (std::size_t i = 0; i < muestras(0.012); ++i) {
            double t = static_cast<double>(i) / TASA;
            // The factor 1 + 8t bends the pitch upwards. The momentary frequency is f * (1 + 16t),
            // about 19% higher by the end of the 12 ms.
            float v = static_cast<float>(std::sin(2 * PI * f * t * (1.0 + 8.0 * t))) * decae(t, 0.002);
            x.l[i0 + i] += v * gl;
            x.r[i0 + i] += v * gr;
        }
    }
    cerrar_bucle(x, cruce);
    normalizar(x, 0.7f);
    return x;
}

Estereo viento_suave() {
    Azar azar(115);
    double largo = 12.0, cruce = 1.5;
    std::size_t n = muestras(largo + cruce);
    Estereo x(n);
    Biquad bl = Biquad::paso_banda(500, 1.2), br = Biquad::paso_banda(520, 1.2);
    Biquad ll = Biquad::paso_bajo(300), lr = Biquad::paso_bajo(300);
    UnPolo rosa_l(400), rosa_r(400);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        // Gusts: slow swells with periods that divide the loop length.
        double rafaga = 0.55 + 0.25 * std::sin(2 * PI * t / 6.0) + 0.15 * std::sin(2 * PI * t / 4.0 + 1.0) +
                        0.05 * std::sin(2 * PI * t / 1.5);
        if (i % 32 == 0) {
            // Stronger gusts also sound brighter: the centre moves between 320 and 950 Hz. The
            // right channel sits 7% higher to widen the image.
            double fc = 250 + 700 * rafaga;
            bl.afinar(Biquad::paso_banda(fc, 1.4));
            br.afinar(Biquad::paso_banda(fc * 1.07, 1.4));
        }
        float nl = azar.bipolar(), nr = azar.bipolar();
        // One noise value per channel feeds both the band-passed whistle and the low rumble, and
        // the gust level scales them together.
        x.l[i] = static_cast<float>(rafaga) * (bl.procesar(nl) * 1.2f + ll.procesar(rosa_l.procesar(nl)) * 1.5f);
        x.r[i] = static_cast<float>(rafaga) * (br.procesar(nr) * 1.2f + lr.procesar(rosa_r.procesar(nr)) * 1.5f);
    }
    cerrar_bucle(x, cruce);
    normalizar(x, 0.7f);
    return x;
}

Estereo trueno() {
    Azar azar(116);
    double largo = 6.5;
    std::size_t n = muestras(largo);
    Mono seco(n, 0.f);
    // The first crack of the discharge.
    Biquad hp = Biquad::paso_alto(700);
    for (std::size_t i = 0; i < muestras(0.25); ++i) {
        double t = static_cast<double>(i) / TASA;
        seco[i] += 0.7f * hp.procesar(azar.bipolar()) * decae(t, 0.05) * (t < 0.01 ? float(t / 0.01) : 1.f);
    }
    // Rolling rumble: low noise shaped by a series of decaying swells, each
    // a reflection of the thunder off far terrain.
    Biquad lp1 = Biquad::paso_bajo(420), lp2 = Biquad::paso_bajo(420);
    std::vector<std::pair<double, double>> rodadas;  // start, strength
    double t0 = 0.05;
    for (int k = 0; k < 9; ++k) {
        // Later swells are weaker: the ninth has e^-2.56, about 8% of the first, before the random
        // factor. Gaps of 0.25 to 0.6 s put its start between 2.05 and 4.85 s.
        rodadas.push_back({t0, std::exp(-0.32 * k) * azar.entre(0.7, 1.0)});
        t0 += azar.entre(0.25, 0.6);
    }
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        double env = 0;
        for (auto& [inicio, fuerza] : rodadas) {
            if (t < inicio) continue;
            double u = t - inicio;
            // Each swell rises with a 0.05 s time constant and fades with 0.7 s. Overlapping
            // swells add up, so the roll doesn't fall silent between them.
            env += fuerza * (1 - std::exp(-u / 0.05)) * std::exp(-u / 0.7);
        }
        // Two low-passes in series cut the highs more steeply than one. Noise is drawn even while
        // env is 0, so the random sequence doesn't depend on when the first swell starts.
        seco[i] += 1.8f * lp2.procesar(lp1.procesar(azar.bipolar())) * static_cast<float>(env);
    }
    golpe_grave(seco, muestras(0.03), 70, 30, 0.2, 0.6, 0.8f);
    seco.resize(n);
    Estereo x(n);
    // Slightly different delays per side give the roll some width.
    std::size_t d = muestras(0.013);
    for (std::size_t i = 0; i < n; ++i) {
        x.l[i] = seco[i];
        x.r[i] = i >= d ? seco[i - d] : 0.f;
    }
    reverberar(x, 0.4f, 0.9f, 0.6f);
    // Both channels must be cut to the same length. Estereo::size() reports only l, and fundir and
    // normalizar use it to index r as well.
    x.l.resize(n);
    x.r.resize(n);
    fundir(x, 0.0, 1.5);
    normalizar(x, 0.95f);
    return x;
}

}  // namespace generador
