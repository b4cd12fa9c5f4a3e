/*
 * Checks the looping weather sound: its setup, its fades, and when it starts, stops or freezes.
 * The tests play the part of the weather effect by calling actualizar once per frame with a
 * strength and a gain, whose product is the target level. The linear level approaches that target
 * by 0.4 per second, and nivel() recovers it from the volume in decibels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "scripts/audio/sonido_ambiental.h"
#include "tests/juego/audio/sonido_fixture.h"

namespace {

constexpr double PASO = 1.0 / 60.0;

class SonidoAmbientalTest : public juego_test::SonidoFixture {
protected:
    SonidoAmbiental* lluvia() {
        auto* s = add<SonidoAmbiental>("LluviaFX");
        s->configurar("assets/audio/ambiente/lluvia_ligera_l2", "lluvia");
        return s;
    }
    // One frame of the weather effect calling the loop.
    void cuadro(SonidoAmbiental* s, double intensidad, double ganancia = 0.3) {
        // The level is updated before the tree advances, as a caller inside the frame would do it.
        s->actualizar(intensidad, PASO, ganancia);
        step(1);
    }
    // Inverse of 20 * log10(level): -80 dB gives 0.0001, the level a fade-in starts from.
    static double nivel(const SonidoAmbiental* s) { return std::pow(10.0, s->get_volume_db() / 20.0); }
};

TEST_F(SonidoAmbientalTest, ConfiguredSilentLoopingOnFxForTheReplayToFind) {
    SonidoAmbiental* s = lluvia();
    ASSERT_NE(s->get_stream(), nullptr);
    EXPECT_TRUE(s->get_stream()->get_loop());
    EXPECT_EQ(s->get_stream()->get_loop_begin(), 0);
    EXPECT_EQ(s->get_bus(), "FX");
    EXPECT_NE(bus("FX"), -1);
    EXPECT_NEAR(s->get_volume_db(), -80.0, 1e-9);
    EXPECT_TRUE(s->is_in_group("fx_ambiente"));
    EXPECT_EQ(s->get_meta("fx_id").as_string(), "lluvia");
    EXPECT_EQ(s->get_process_mode(), engine::ProcessMode::Always);
    EXPECT_FALSE(s->is_playing());
}

TEST_F(SonidoAmbientalTest, WavLoopEndsAtTheLastFrameOfItsData) {
    // Uses the WAV clip because the loop end is compared with the clip's frame count.
    auto* s = add<SonidoAmbiental>("TruenoFX");
    s->configurar("assets/audio/ambiente/trueno_generado", "trueno");
    ASSERT_NE(s->get_stream(), nullptr);
    EXPECT_EQ(s->get_stream()->format(), engine::AudioFormat::Wav);
    EXPECT_EQ(s->get_stream()->get_loop_end(), s->get_stream()->frame_count());
}

TEST_F(SonidoAmbientalTest, AMissingClipLeavesASilentPlayer) {
    engine::LogCapture log;
    auto* s = add<SonidoAmbiental>("X");
    s->configurar("assets/audio/ambiente/no_existe", "x");
    EXPECT_TRUE(log.contains("no_existe"));
    // Full strength must not start a player that has no stream.
    for (int i = 0; i < 10; ++i) cuadro(s, 1.0);
    EXPECT_FALSE(s->is_playing());
}

TEST_F(SonidoAmbientalTest, FadesInAtPointFourPerSecondReachingPointFifteenAfterAbout037s) {
    SonidoAmbiental* s = lluvia();
    // The target is 0.5 * 0.3 = 0.15 and a frame adds 0.4 / 60, about 0.0067. After 22 frames the
    // level is about 0.1468; the 23rd would overshoot to 0.1534 and is held at 0.15.
    cuadro(s, 0.5);
    EXPECT_TRUE(s->is_playing());
    for (int i = 1; i < 22; ++i) cuadro(s, 0.5);
    EXPECT_NEAR(nivel(s), 0.0001 + 22 * PASO * 0.4, 1e-9);  // 0.367 s: not there yet
    EXPECT_LT(nivel(s), 0.15);
    cuadro(s, 0.5);
    EXPECT_NEAR(nivel(s), 0.15, 1e-9);
    for (int i = 0; i < 30; ++i) cuadro(s, 0.5);
    EXPECT_NEAR(nivel(s), 0.15, 1e-9);
    // Down toward a weaker strength at the same rate.
    cuadro(s, 0.1);
    EXPECT_NEAR(nivel(s), 0.15 - PASO * 0.4, 1e-9);
}

TEST_F(SonidoAmbientalTest, StopsOnlyOnceStrengthAndLevelAreBothGone) {
    SonidoAmbiental* s = lluvia();
    for (int i = 0; i < 30; ++i) cuadro(s, 1.0);
    cuadro(s, 0.0);
    EXPECT_TRUE(s->is_playing());  // still fading out
    // 30 frames at full strength reached about 0.2, which takes about 30 frames to fade, so 60
    // leave a margin.
    for (int i = 0; i < 60; ++i) cuadro(s, 0.0);
    EXPECT_FALSE(s->is_playing());
    EXPECT_NEAR(s->get_volume_db(), -80.0, 1e-9);
}

TEST_F(SonidoAmbientalTest, PauseFadesToSilenceAndTheReplayFreezesIt) {
    SonidoAmbiental* s = lluvia();
    for (int i = 0; i < 60; ++i) cuadro(s, 1.0);
    double antes = nivel(s);
    tree().set_paused(true);
    // The strength is still 1.0, so the drop comes from the pause alone.
    cuadro(s, 1.0);
    EXPECT_NEAR(nivel(s), antes - PASO * 0.4, 1e-9);
    tree().set_paused(false);

    tree().set_meta("repeticion_muerte", true);
    double congelado = s->get_volume_db();
    // Strength 0 would normally fade the sound out, which shows that the replay flag holds the
    // level.
    for (int i = 0; i < 30; ++i) cuadro(s, 0.0);
    EXPECT_DOUBLE_EQ(s->get_volume_db(), congelado);
    EXPECT_TRUE(s->is_playing());
    tree().set_meta("repeticion_muerte", false);
    cuadro(s, 0.0);
    EXPECT_LT(s->get_volume_db(), congelado);
}

TEST_F(SonidoAmbientalTest, NegativeOrBrokenDeltasDoNotMoveTheLevel) {
    SonidoAmbiental* s = lluvia();
    // A NaN that reached the level would stay there, since arithmetic on NaN gives NaN again.
    for (double delta : {-1.0, std::nan(""), 0.0}) {
        s->actualizar(1.0, delta, 0.3);
        EXPECT_NEAR(s->get_volume_db(), -80.0, 1e-9) << delta;
    }
}

}  // namespace
