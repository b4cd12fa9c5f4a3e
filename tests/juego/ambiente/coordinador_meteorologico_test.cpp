// The weather episode coordinator's seeded rules.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "scripts/environment/configuracion_meteorologia.h"
#include "scripts/environment/coordinador_meteorologico.h"

namespace {

using Fase = CoordinadorMeteorologico::Fase;
using Tipos = CoordinadorMeteorologico::Tipos;
// "arena" is absent from this list, so a sand source alone has no kind it may start. The sand test
// further down depends on that gap.
const Tipos PERMITIDOS = {"lluvia", "tormenta", "niebla", "calor"};

// Steps a coordinator in whole seconds until the phase changes; the seconds spent.
double hasta_cambio(CoordinadorMeteorologico& c, const Tipos& fuentes, double limite = 2000.0) {
    const Fase antes = c.fase;
    double t = 0.0;
    // The phase is compared after whole seconds, so the count rounds up: a phase with 61.3 s left
    // returns 62, and the other 0.7 s is already spent in the next phase. If the phase stays as it
    // is, the limit ends the loop and the caller gets 2000.
    while (c.fase == antes && t < limite) {
        c.avanzar(1.0, fuentes, PERMITIDOS);
        t += 1.0;
    }
    return t;
}

TEST(CoordinadorMeteorologico, NoSourcesMeansInactiveAndNoFactors) {
    CoordinadorMeteorologico c(1);
    // 1000 s is far longer than the longest first calm of 420 s, so a coordinator that counted
    // down without sources would show an episode here.
    const engine::Dictionary r = c.avanzar(1000.0, {}, PERMITIDOS);
    EXPECT_TRUE(r.get_bool("inactivo"));
    for (const char* tipo : {"lluvia", "tormenta", "arena", "niebla", "calor"}) EXPECT_EQ(c.factor(tipo), 0.0);
}

TEST(CoordinadorMeteorologico, FirstCalmThenRainEpisodesWithinTheirRanges) {
    for (int64_t semilla = 0; semilla < 40; ++semilla) {
        CoordinadorMeteorologico c(semilla);
        // A step of zero seconds is enough to leave the inactive phase and draw the calm, and it
        // spends none of it, so `restante` then holds the full drawn length.
        c.avanzar(0.0, {"lluvia"}, PERMITIDOS);
        ASSERT_EQ(c.fase, Fase::CALMA);
        const double calma = c.restante;
        EXPECT_GE(calma, 240.0);
        EXPECT_LE(calma, 420.0);
        c.avanzar(239.0, {"lluvia"}, PERMITIDOS);
        EXPECT_EQ(c.fase, Fase::CALMA) << "no episode before 240 s";
        // The two steps add up to half a second more than the calm. With a calm of 300 s they are
        // 239 and 61.5, which leaves 0.5 s to be spent on the new episode.
        c.avanzar(calma - 239.0 + 0.5, {"lluvia"}, PERMITIDOS);
        ASSERT_EQ(c.fase, Fase::EPISODIO) << "started when the calm ran out";
        EXPECT_EQ(c.principal, "lluvia");
        EXPECT_GE(c.nubosidad_episodio, 0.78);
        EXPECT_LE(c.nubosidad_episodio, 0.95);
        EXPECT_GE(c.viento_episodio, 0.25);
        EXPECT_LE(c.viento_episodio, 0.45);
        // What is left of the episode after the half second spent on it.
        const double episodio = c.restante + 0.5;
        // The margin of 1e-9 absorbs the rounding from taking half a second off the drawn length
        // and adding it back.
        EXPECT_GE(episodio, 60.0 - 1e-9);
        EXPECT_LE(episodio, 180.0 + 1e-9);
        // The later calms.
        for (int k = 0; k < 3; ++k) {
            // This call runs out the current episode and the next one measures the calm after it.
            // The first may already have used part of a second of that calm, and the second rounds
            // up, hence one second of slack at each end.
            hasta_cambio(c, {"lluvia"});
            ASSERT_EQ(c.fase, Fase::CALMA);
            const double siguiente = hasta_cambio(c, {"lluvia"});
            EXPECT_GE(siguiente, 300.0 - 1.0);
            EXPECT_LE(siguiente, 600.0 + 1.0);
        }
    }
}

TEST(CoordinadorMeteorologico, MainKindsAlternateAndSecondariesFollowTheirRules) {
    int con_secundario = 0;
    for (int64_t semilla = 0; semilla < 30; ++semilla) {
        CoordinadorMeteorologico c(semilla);
        const Tipos fuentes = {"lluvia", "niebla"};
        std::string anterior;
        int sin_secundario = 0;
        for (int n = 0; n < 40; ++n) {
            // In the first round the coordinator is inactive, so the zero step draws a calm and
            // the next line spends it. Later rounds begin in a calm, and spending it here already
            // starts the episode.
            c.avanzar(c.fase == Fase::INACTIVO ? 0.0 : c.restante, fuentes, PERMITIDOS);
            if (c.fase != Fase::EPISODIO) c.avanzar(c.restante, fuentes, PERMITIDOS);
            ASSERT_EQ(c.fase, Fase::EPISODIO);
            ASSERT_NE(c.principal, anterior) << "main kinds alternate";
            // The counter starts again at zero for each seed and after each secondary, so the
            // earliest episode that may carry one is the sixth of a run.
            if (!c.secundario.empty()) {
                EXPECT_GE(sin_secundario, 5) << "five episodes without before a secondary";
                EXPECT_TRUE(ConfiguracionMeteorologia::compatible(c.principal, c.secundario));
                EXPECT_NE(c.secundario, c.principal);
                sin_secundario = 0;
                ++con_secundario;
            } else {
                ++sin_secundario;
            }
            anterior = c.principal;
            c.avanzar(c.restante, fuentes, PERMITIDOS);  // to its end exactly
            ASSERT_EQ(c.fase, Fase::CALMA);
        }
    }
    // About 20 % of the eligible episodes of 30 runs; far from none and from all.
    EXPECT_GT(con_secundario, 20);
    EXPECT_LT(con_secundario, 200);
}

TEST(CoordinadorMeteorologico, StormCloudsAreFullAndASecondaryRaisesTheWind) {
    CoordinadorMeteorologico c(2);
    c.avanzar(0.0, {"tormenta"}, PERMITIDOS);
    c.avanzar(c.restante, {"tormenta"}, PERMITIDOS);
    ASSERT_EQ(c.fase, Fase::EPISODIO);
    // With the storm as the one source there is no other kind to serve as a secondary, so these
    // are the storm's own values: clouds fixed at 1.0 and wind from 0.55 to 0.8.
    EXPECT_EQ(c.nubosidad_episodio, 1.0);
    EXPECT_GE(c.viento_episodio, 0.55);
    EXPECT_LE(c.viento_episodio, 0.8);

    // A storm with a rain secondary: the larger of the two draws of each value.
    CoordinadorMeteorologico s(4);
    // Five episodes without a secondary make the next one eligible, and rain as the last main kind
    // leaves the storm as the one candidate. Both must hold for the replayed draws below to line
    // up.
    s.desde_secundario = 5;
    s.fase = Fase::CALMA;
    s.ultimo_principal = "lluvia";
    bool visto = false;
    for (int n = 0; n < 400 && !visto; ++n) {
        // Taken before the step, so it holds the generator state from which the episode's draws
        // start.
        const engine::Dictionary antes = s.capturar();
        // An exhausted calm makes the next step start an episode at once, and half a second is too
        // short to finish it.
        s.restante = 0.0;
        s.avanzar(0.5, {"tormenta", "lluvia"}, PERMITIDOS);
        if (s.principal == "tormenta" && s.secundario == "lluvia") {
            visto = true;
            // Replay the draws by hand: index, chance, index, 4 values, duration.
            engine::RandomNumberGenerator g;
            g.set_state(static_cast<uint64_t>(antes.get_int("estado_rng")));
            (void)g.randi_range(0, 0);  // one candidate: "tormenta" (rain was last)
            (void)g.randf();
            (void)g.randi_range(0, 0);
            // The order matters: storm clouds, storm wind, rain clouds, rain wind. Swapping two
            // draws would pair a random number with the wrong range.
            const double nubes = g.randf_range(1.0, 1.0);
            const double viento = g.randf_range(0.55, 0.8);
            const double nubes2 = g.randf_range(0.78, 0.95);
            const double viento2 = g.randf_range(0.25, 0.45);
            // The storm wins both comparisons: 1.0 against at most 0.95 for the clouds, and at
            // least 0.55 against at most 0.45 for the wind.
            EXPECT_EQ(s.nubosidad_episodio, std::max(nubes, nubes2));
            EXPECT_EQ(s.viento_episodio, std::max(viento, viento2));
        }
        // Restoring also rewinds the generator, so without the extra draw that follows, every try
        // would repeat the same failed episode.
        s.restaurar(antes);
        s.rng.randi();  // another chance at the next try
        s.desde_secundario = 5;
        s.ultimo_principal = "lluvia";
        s.fase = Fase::CALMA;
        s.principal.clear();
        s.secundario.clear();
    }
    EXPECT_TRUE(visto);
}

TEST(CoordinadorMeteorologico, SandWithoutItsNodeStaysCalmWithoutCountingDown) {
    CoordinadorMeteorologico c(6);
    c.avanzar(0.0, {"arena"}, PERMITIDOS);
    ASSERT_EQ(c.fase, Fase::CALMA);
    const double restante = c.restante;
    EXPECT_GE(restante, 300.0);
    EXPECT_LE(restante, 600.0);
    // The step is many times the longest calm, so an unchanged remainder shows that the countdown
    // is held while no source is permitted.
    c.avanzar(10000.0, {"arena"}, PERMITIDOS);
    EXPECT_EQ(c.fase, Fase::CALMA);
    EXPECT_EQ(c.restante, restante);
}

TEST(CoordinadorMeteorologico, SwitchedOffManualOrOneLargeStep) {
    CoordinadorMeteorologico c(8);
    c.avanzar(0.0, {"lluvia"}, PERMITIDOS);
    // One step past the calm starts the episode and spends the rest on it.
    const double calma = c.restante;
    // An episode lasts at least 60 s, so the ten seconds left over cannot finish it.
    c.avanzar(calma + 10.0, {"lluvia"}, PERMITIDOS);
    ASSERT_EQ(c.fase, Fase::EPISODIO);
    const double episodio = c.capturar().get_real("restante");

    // A manual main kind ends it at once, and the calm then stands still.
    CoordinadorMeteorologico m = c;
    // The last argument reports a manual main kind. It acts on a copy, so `c` keeps its running
    // episode for the checks further down.
    m.avanzar(0.0, {"lluvia"}, PERMITIDOS, true);
    EXPECT_EQ(m.fase, Fase::CALMA);
    const double quieta = m.restante;
    m.avanzar(50.0, {"lluvia"}, PERMITIDOS, true);
    EXPECT_EQ(m.restante, quieta);

    // The main kind switched off: ended at the next update, even with no time.
    c.avanzar(0.0, {"niebla"}, PERMITIDOS);
    // Rain is the running kind but is no longer among the sources. The calm that follows comes
    // from the later range of 300 to 600 s, not from the first one.
    EXPECT_EQ(c.fase, Fase::CALMA);
    EXPECT_GE(c.restante, 300.0);
    EXPECT_LE(c.restante, 600.0);
    EXPECT_GT(episodio, 0.0);
    c.avanzar(5.0, {}, PERMITIDOS);
    EXPECT_EQ(c.fase, Fase::INACTIVO);
    EXPECT_EQ(c.restante, 0.0);
}

TEST(CoordinadorMeteorologico, NegativeOrBrokenTimesNeverRunTheLoopBackwards) {
    CoordinadorMeteorologico c(10);
    c.avanzar(0.0, {"lluvia"}, PERMITIDOS);
    engine::Dictionary foto = c.capturar();
    // A negative remainder in a snapshot is raised to zero by `restaurar`; the direct assignment
    // further down bypasses that guard and leaves the correction to `avanzar`.
    foto.set("restante", -5000.0);
    c.restaurar(foto);
    EXPECT_EQ(c.restante, 0.0);
    c.avanzar(1.0, {"lluvia"}, PERMITIDOS);  // an exhausted calm starts the episode
    EXPECT_EQ(c.fase, Fase::EPISODIO);

    CoordinadorMeteorologico d(10);
    d.avanzar(0.0, {"lluvia"}, PERMITIDOS);
    d.restante = -1e12;  // set by hand, as a bad value would
    d.avanzar(std::numeric_limits<double>::infinity(), {"lluvia"}, PERMITIDOS);
    d.avanzar(std::numeric_limits<double>::quiet_NaN(), {"lluvia"}, PERMITIDOS);
    d.avanzar(-100.0, {"lluvia"}, PERMITIDOS);
    // 600 s is the longest calm and 180 s the longest episode, so this range holds whichever phase
    // the odd steps end in.
    EXPECT_GE(d.restante, 0.0);
    EXPECT_LE(d.restante, 600.0);
    // A huge step is bounded by the step limit and leaves a sane state.
    d.avanzar(1e15, {"lluvia", "niebla"}, PERMITIDOS);
    EXPECT_GE(d.restante, 0.0);
    // Even at the longest calm and episode, 780 s together, 1e15 s would hold over 1e12 episodes.
    // The cap is what lets the call return.
    EXPECT_LE(d.episodios, 10000);
}

TEST(CoordinadorMeteorologico, SameSeedSameEpisodesAndSnapshotsReplayTheDraws) {
    CoordinadorMeteorologico a(77), b(77);
    const Tipos fuentes = {"lluvia", "tormenta", "niebla", "calor"};
    for (int i = 0; i < 200; ++i) {
        // Whole result dictionaries are compared at each step, so a difference shows at the step
        // where it arises.
        EXPECT_EQ(a.avanzar(37.0, fuentes, PERMITIDOS), b.avanzar(37.0, fuentes, PERMITIDOS));
    }
    const engine::Dictionary foto = a.capturar();
    std::vector<engine::Dictionary> despues;
    for (int i = 0; i < 100; ++i) despues.push_back(a.avanzar(41.0, fuentes, PERMITIDOS));
    // The other seed would give other episodes, so equal results show that the snapshot carries
    // the generator state along with the phase.
    CoordinadorMeteorologico c(1);
    c.restaurar(foto);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(c.avanzar(41.0, fuentes, PERMITIDOS), despues[i]);

    CoordinadorMeteorologico vacio(3);
    vacio.restaurar({});
    EXPECT_EQ(vacio.fase, Fase::INACTIVO);
    EXPECT_EQ(vacio.principal, "");
}

}  // namespace
