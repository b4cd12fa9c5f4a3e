/*
 * Synthesises single notes and drum hits sample by sample, each into a new mono buffer. Sustained
 * voices share one loop that advances the phase, applies vibrato and multiplies by an envelope,
 * while the voice itself is a lambda that shapes one sample; plucked, struck and percussive sounds
 * run their own loops with exponential decays. Oscillators, filters and phases carry state from
 * sample to sample, so they are made anew for each note and stepped in time order. Voices with
 * noise draw from the caller's random generator, so the order in which notes are rendered decides
 * which noise each one gets.
 */
#include "instrumentos.h"

#include <algorithm>
#include <cmath>

namespace generador {

// Precomputes the rotation for one sample step, so siguiente() needs no trigonometry. fase is in
// cycles, not radians: 0.25 puts im_, the value returned, at sin(pi/2) = 1, so the tone starts at
// its peak.
Rotor::Rotor(double hz, double fase) {
    double w = 2.0 * PI * hz / TASA;
    c_ = std::cos(w);
    s_ = std::sin(w);
    re_ = std::cos(2.0 * PI * fase);
    im_ = std::sin(2.0 * PI * fase);
}

namespace inst {

namespace {

// Decay factor: 1 at t = 0, about 0.37 after tau seconds and 0.05 after three times tau. It
// exceeds 1 for negative t, so callers hold it back until the sound has started.
float dec(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }

// Returns a factor for the frequency, not an offset. The depth fades in over 0.3 s once retardo
// has passed: with 0.15 the pitch is steady until 0.15 s and swings fully from 0.45 s. A depth of
// 0.007 is about 12 cents each way; 0 gives exactly 1.
double vibrato(double t, double hz, double profundidad, double retardo) {
    double entrada = std::clamp((t - retardo) / 0.3, 0.0, 1.0);
    return 1.0 + profundidad * entrada * std::sin(2.0 * PI * hz * t);
}

// Renders a sustained tone whose sample comes from `fuente(t, fase, dt)`
// where `fase` runs in cycles (with vibrato applied).
template <class Fuente>
Mono sostenida(double hz, double dur, const Adsr& env, double vib_hz, double vib_prof, Fuente fuente) {
    std::size_t n = muestras(dur + env.liberacion);
    Mono x(n);
    double fase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        double f = hz * vibrato(t, vib_hz, vib_prof, 0.15);
        double dt = f / TASA;
        // Phase is summed step by step because the frequency moves; computing f * t instead would
        // make the phase jump as the vibrato changes f. It is never wrapped, so fuente receives
        // values well above 1.
        fase += dt;
        x[i] = fuente(t, fase, dt) * env.en(t, dur);
    }
    return x;
}

}  // namespace

Mono guitarra(double hz, double dur, float vel, Azar& azar, double brillo) {
    // Karplus-Strong plucked string.
    std::size_t periodo = std::max<std::size_t>(2, static_cast<std::size_t>(TASA / hz));
    std::vector<float> linea(periodo);
    UnPolo tono(1500 + 6000 * brillo);
    for (auto& s : linea) s = tono.procesar(azar.bipolar());
    double sonar = std::min(dur + 0.25, 3.0);
    std::size_t n = muestras(sonar + 0.05);
    Mono x(n);
    std::size_t pos = 0;
    float previo = 0.f;
    float perdida = static_cast<float>(0.996 - 0.004 * (1.0 - brillo));
    std::size_t fin_nota = muestras(dur);
    for (std::size_t i = 0; i < n; ++i) {
        float actual = linea[pos];
        float promedio = 0.5f * (actual + previo);
        previo = actual;
        // Damp the string with the hand once the note is over.
        float p = i < fin_nota ? perdida : 0.94f;
        // The loss applies once per pass, so high notes die faster. At 110 Hz there are about 110
        // passes a second: 0.994 leaves about half the level after a second, 0.94 about a
        // thousandth.
        linea[pos] = promedio * p;
        x[i] = actual * vel;
        if (++pos == periodo) pos = 0;
    }
    fundir(x, 0.0, 0.05);
    return x;
}

Mono bajo(double hz, double dur, float vel, Azar& azar) {
    std::size_t n = muestras(dur + 0.12);
    Mono x(n);
    Rotor r1(hz), r2(hz * 2), r3(hz * 3);
    UnPolo golpe(500);
    std::size_t fin = muestras(dur);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        float env = (t < 0.004 ? float(t / 0.004) : 1.f) * dec(t, 0.45);
        // The guard also protects the subtraction: i and fin are unsigned, and i - fin would wrap
        // to a huge number before the note ends.
        if (i > fin) env *= dec(static_cast<double>(i - fin) / TASA, 0.03);
        float v = r1.siguiente() + 0.45f * r2.siguiente() * dec(t, 0.2) + 0.2f * r3.siguiente() * dec(t, 0.1);
        float thump = t < 0.02 ? golpe.procesar(azar.bipolar()) * dec(t, 0.006) : 0.f;
        x[i] = (v * env + thump * 0.6f) * vel * 0.8f;
    }
    return x;
}

Mono tuba(double hz, double dur, float vel) {
    Adsr env{0.03, 0.1, 0.75, 0.08};
    UnPolo lp(700);
    return sostenida(hz, dur, env, 0, 0, [&](double t, double fase, double) {
        // The index is the strength of the phase modulation, hence the brightness: 1.8 at the
        // attack, settling towards 0.6.
        double indice = 1.2 * std::exp(-t / 0.15) + 0.6;
        float v = static_cast<float>(std::sin(2 * PI * fase + indice * std::sin(2 * PI * fase)));
        return lp.procesar(v) * vel;
    });
}

Mono piano(double hz, double dur, float vel, Azar& azar) {
    double sonar = std::min(dur, 2.5) + 0.18;
    std::size_t n = muestras(sonar);
    Mono x(n);
    const int parciales = hz > 900 ? 4 : 7;
    double inarmonia = 0.0004;
    std::size_t fin = muestras(std::min(dur, 2.5));
    for (int k = 1; k <= parciales; ++k) {
        // Stiff strings push upper partials sharp: for k = 7 the factor is sqrt(1 + 0.0004 * 49),
        // about 1.01, or one per cent above the exact multiple.
        double f = hz * k * std::sqrt(1 + inarmonia * k * k);
        // Frequencies rise with k, so the first partial near the Nyquist limit (0.5 * TASA) ends
        // the loop; going on would fold it back as a false tone.
        if (f > TASA * 0.45) break;
        Rotor r(f, 0.1 * k);
        double amp = 1.0 / std::pow(k, 1.3) * (1.0 + 0.5 * vel * (k > 2));
        // Higher partials and higher notes fade sooner: the fundamental gets 1.6 s at 220 Hz and
        // 0.4 s at 880 Hz. At 110 Hz the formula gives 3.2 s, which the clamp cuts to 2.5 s.
        double tau = 1.6 / std::pow(k, 0.8) * (220.0 / std::max(hz, 110.0));
        tau = std::clamp(tau, 0.08, 2.5);
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / TASA;
            float env = dec(t, tau) * (t < 0.002 ? float(t / 0.002) : 1.f);
            if (i > fin) env *= dec(static_cast<double>(i - fin) / TASA, 0.05);
            x[i] += static_cast<float>(amp) * r.siguiente() * env;
        }
    }
    // The hammer hitting the strings.
    Biquad bp = Biquad::paso_banda(std::min(hz * 4, 5000.0), 1.0);
    for (std::size_t i = 0; i < muestras(0.02) && i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        x[i] += 0.3f * bp.procesar(azar.bipolar()) * dec(t, 0.004);
    }
    for (auto& s : x) s *= vel * 0.5f;
    return x;
}

Mono silbido(double hz, double dur, float vel, Azar& azar) {
    Adsr env{0.05, 0.1, 0.85, 0.09};
    // aliento lives outside the lambda and is captured by reference, so the filter keeps its
    // memory between samples; the same holds for the filters of the other sustained voices.
    Biquad aliento = Biquad::paso_banda(hz, 8.0);
    return sostenida(hz, dur, env, 5.2, 0.007, [&](double, double fase, double) {
        return (seno(fase) + 0.05f * seno(2 * fase) + 0.4f * aliento.procesar(azar.bipolar())) * vel * 0.6f;
    });
}

Mono armonica(double hz, double dur, float vel) {
    Adsr env{0.04, 0.08, 0.8, 0.07};
    const float amps[] = {1.0f, 0.7f, 0.55f, 0.35f, 0.3f, 0.18f, 0.12f};
    Biquad cuerpo = Biquad::pico(1800, 1.5, 6.0);
    return sostenida(hz, dur, env, 4.8, 0.006, [&](double t, double fase, double dt) {
        float v = 0;
        // Harmonics above 0.45 cycles per sample are left out, because beyond 0.5 they would
        // alias; a high note simply gets fewer of them.
        for (int k = 0; k < 7; ++k)
            if (dt * (k + 1) < 0.45) v += amps[k] * seno(fase * (k + 1));
        // Reedy buzz: a little asymmetric saturation, and a bellows tremolo.
        v = static_cast<float>(std::tanh(v * 0.8 + 0.15));
        float tremolo = 0.85f + 0.15f * static_cast<float>(std::sin(2 * PI * 5.5 * t));
        return cuerpo.procesar(v) * tremolo * vel * 0.45f;
    });
}

Mono trompeta_sordina(double hz, double dur, float vel) {
    Adsr env{0.035, 0.1, 0.8, 0.06};
    Biquad sordina = Biquad::paso_banda(1300, 1.1);
    Biquad cuerpo = Biquad::paso_alto(250);
    return sostenida(hz, dur, env, 5.0, 0.005, [&](double t, double fase, double) {
        // Brightness grows during the first 50 ms instead of falling, from 1.2 to 3.4 at full
        // velocity and to 3.07 at half.
        double indice = 1.2 + 2.2 * std::min(1.0, t / 0.05) * (0.7 + 0.3 * vel);
        float v = static_cast<float>(std::sin(2 * PI * fase + indice * std::sin(2 * PI * fase)));
        return (sordina.procesar(v) * 1.6f + cuerpo.procesar(v) * 0.3f) * vel * 0.6f;
    });
}

Mono clarinete(double hz, double dur, float vel) {
    Adsr env{0.045, 0.1, 0.85, 0.07};
    UnPolo lp(2400);
    return sostenida(hz, dur, env, 5.5, 0.004, [&](double, double fase, double dt) {
        float v = cuadrada(fase, dt) * 0.7f + 0.3f * seno(fase);
        return lp.procesar(v) * vel * 0.5f;
    });
}

Mono acordeon(double hz, double dur, float vel) {
    Adsr env{0.04, 0.05, 0.9, 0.07};
    UnPolo lp(3200);
    // The two extra reeds keep their own phases here, since sostenida only advances the main one;
    // fase3 runs at half speed, an octave lower.
    double fase2 = 0, fase3 = 0;
    return sostenida(hz, dur, env, 0, 0, [&](double, double fase, double dt) {
        // Two reeds tuned a little apart: the musette shimmer.
        fase2 += dt * 1.0065;
        fase3 += dt * 0.5;
        float v = sierra(fase, dt) * 0.5f + sierra(fase2, dt * 1.0065) * 0.4f + cuadrada(fase3, dt * 0.5) * 0.2f;
        return lp.procesar(v) * vel * 0.45f;
    });
}

Mono violin(double hz, double dur, float vel, Azar& azar) {
    Adsr env{0.06, 0.1, 0.85, 0.1};
    Biquad c1 = Biquad::pico(480, 1.2, 5), c2 = Biquad::pico(1600, 1.5, 4), c3 = Biquad::pico(3200, 2.0, 3);
    UnPolo lp(4500);
    return sostenida(hz, dur, env, 6.0, 0.008, [&](double, double fase, double dt) {
        float v = sierra(fase, dt) + 0.03f * azar.bipolar();
        return c3.procesar(c2.procesar(c1.procesar(lp.procesar(v)))) * vel * 0.28f;
    });
}

Mono flauta(double hz, double dur, float vel, Azar& azar) {
    Adsr env{0.03, 0.08, 0.85, 0.06};
    Biquad aliento = Biquad::paso_banda(hz * 2, 3.0);
    return sostenida(hz, dur, env, 5.5, 0.005, [&](double, double fase, double) {
        return (seno(fase) + 0.25f * seno(2 * fase) + 0.08f * seno(3 * fase) + 0.25f * aliento.procesar(azar.bipolar())) *
               vel * 0.55f;
    });
}

Mono chip_pulso(double hz, double dur, float vel, double ancho, bool con_vibrato) {
    Adsr env{0.004, 0.08, 0.7, 0.05};
    return sostenida(hz, dur, env, con_vibrato ? 6.0 : 0.0, con_vibrato ? 0.006 : 0.0,
                     [&](double, double fase, double dt) { return cuadrada(fase, dt, ancho) * vel * 0.3f; });
}

Mono chip_triangulo(double hz, double dur, float vel) {
    Adsr env{0.003, 0.05, 0.9, 0.03};
    return sostenida(hz, dur, env, 0, 0, [&](double, double fase, double) { return triangulo(fase) * vel * 0.6f; });
}

Mono campana(double hz, double dur, float vel) {
    // dur sets only the length of the buffer, never below 1.2 s; the decays do not depend on it.
    std::size_t n = muestras(std::max(dur, 0.8) + 0.4);
    Mono x(n);
    const double razones[] = {1.0, 2.0, 2.76, 4.07};
    const double amps[] = {0.6, 0.3, 0.2, 0.1};
    for (int k = 0; k < 4; ++k) {
        Rotor r(hz * razones[k]);
        double tau = 0.9 / (k + 1);
        for (std::size_t i = 0; i < n; ++i)
            x[i] += static_cast<float>(amps[k]) * r.siguiente() * dec(static_cast<double>(i) / TASA, tau);
    }
    for (auto& s : x) s *= vel * 0.5f;
    return x;
}

Mono bombo(float vel) {
    std::size_t n = muestras(0.35);
    Mono x(n);
    double fase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        // The pitch drops from 138 Hz towards 48 Hz, reaching about 81 Hz after 30 ms; that fall
        // gives the drum its punch.
        fase += (48 + 90 * std::exp(-t / 0.03)) / TASA;
        x[i] = seno(fase) * dec(t, 0.12) * vel;
    }
    return x;
}

Mono caja(float vel, Azar& azar) {
    std::size_t n = muestras(0.25);
    Mono x(n);
    Rotor cuerpo(190);
    Biquad bp = Biquad::paso_banda(3000, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        x[i] = (0.5f * cuerpo.siguiente() * dec(t, 0.04) + 0.9f * bp.procesar(azar.bipolar()) * dec(t, 0.06)) * vel;
    }
    return x;
}

Mono charles(float vel, Azar& azar, bool abierto) {
    std::size_t n = muestras(abierto ? 0.35 : 0.08);
    Mono x(n);
    Biquad hp = Biquad::paso_alto(7000);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        x[i] = hp.procesar(azar.bipolar()) * dec(t, abierto ? 0.12 : 0.018) * vel * 0.6f;
    }
    return x;
}

Mono platillo_ride(float vel, Azar& azar) {
    std::size_t n = muestras(0.9);
    Mono x(n);
    Biquad hp = Biquad::paso_alto(5000);
    // Metallic partials at inharmonic ratios over a hiss.
    Rotor a(3127), b(4219), c(5431), d(6893);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        float metal = (a.siguiente() + b.siguiente() * 0.8f + c.siguiente() * 0.6f + d.siguiente() * 0.5f) * 0.12f;
        x[i] = (metal * dec(t, 0.35) + 0.35f * hp.procesar(azar.bipolar()) * dec(t, 0.15)) * vel * 0.5f;
    }
    return x;
}

Mono escobilla(float vel, Azar& azar) {
    std::size_t n = muestras(0.18);
    Mono x(n);
    Biquad bp = Biquad::paso_banda(4000, 0.6);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        // The half sine starts at zero, so the noise swells in without a click, and with the decay
        // it peaks near 46 ms. The min keeps the argument within half a cycle.
        float env = static_cast<float>(std::sin(PI * std::min(1.0, t / 0.18))) * dec(t, 0.06);
        x[i] = bp.procesar(azar.bipolar()) * env * vel * 0.9f;
    }
    return x;
}

Mono bloque(float vel, double hz) {
    std::size_t n = muestras(0.1);
    Mono x(n);
    Rotor r(hz), r2(hz * 2.9);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        x[i] = (r.siguiente() * dec(t, 0.022) + 0.3f * r2.siguiente() * dec(t, 0.008)) * vel * 0.7f;
    }
    return x;
}

Mono bodhran(float vel, Azar& azar) {
    std::size_t n = muestras(0.4);
    Mono x(n);
    double fase = 0;
    UnPolo lp(900);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        fase += (85 + 40 * std::exp(-t / 0.02)) / TASA;
        x[i] = (seno(fase) * dec(t, 0.14) + 0.4f * lp.procesar(azar.bipolar()) * dec(t, 0.02)) * vel;
    }
    return x;
}

Mono pandereta(float vel, Azar& azar) {
    std::size_t n = muestras(0.2);
    Mono x(n);
    Biquad bp = Biquad::paso_banda(8500, 1.5);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        // Jingles rattle: a fast amplitude flutter on bright noise.
        float aleteo = 0.6f + 0.4f * static_cast<float>(std::sin(2 * PI * 55 * t));
        x[i] = bp.procesar(azar.bipolar()) * dec(t, 0.05) * aleteo * vel * 1.2f;
    }
    return x;
}

Mono palmas(float vel, Azar& azar) {
    std::size_t n = muestras(0.2);
    Mono x(n);
    Biquad bp = Biquad::paso_banda(1400, 1.2);
    for (std::size_t i = 0; i < n; ++i) {
        // Each later hand stays at zero until its own start. At 10 ms the first gives 0.72 and the
        // second 0.63, while the third is still silent.
        double t = static_cast<double>(i) / TASA;
        // Several hands a few milliseconds apart.
        float env = dec(t, 0.03) + (t > 0.008 ? 0.7f * dec(t - 0.008, 0.02) : 0.f) +
                    (t > 0.017 ? 0.5f * dec(t - 0.017, 0.04) : 0.f);
        x[i] = bp.procesar(azar.bipolar()) * env * vel * 0.8f;
    }
    return x;
}

Mono chip_bombo(float vel) {
    std::size_t n = muestras(0.18);
    Mono x(n);
    double fase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        fase += (55 + 180 * std::exp(-t / 0.02)) / TASA;
        x[i] = triangulo(fase) * dec(t, 0.07) * vel;
    }
    return x;
}

Mono chip_caja(float vel, Azar& azar) {
    std::size_t n = muestras(0.16);
    Mono x(n);
    // Sample-and-hold noise at a low rate: the grainy 8-bit snare.
    float valor = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        // One random value is held for three samples. Index 0 draws at once, so the initial zero
        // is never heard.
        if (i % 3 == 0) valor = azar.bipolar();
        x[i] = valor * dec(t, 0.045) * vel * 0.7f;
    }
    return x;
}

Mono chip_charles(float vel, Azar& azar) {
    std::size_t n = muestras(0.05);
    Mono x(n);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / TASA;
        x[i] = (azar.uniforme() < 0.5 ? 1.f : -1.f) * dec(t, 0.01) * vel * 0.35f;
    }
    return x;
}

}  // namespace inst

}  // namespace generador
