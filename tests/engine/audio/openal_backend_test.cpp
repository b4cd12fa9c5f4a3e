/*
 * Plays generated sine tones through the audio server and measures the loudness of what the OpenAL
 * backend mixes. Each test adds a player to the scene tree, calls step_frames so that its state
 * reaches the backend, then renders a stretch of the mix with rms. Audio time moves only when rms
 * renders, while tree time moves only with step_frames, so the order of the two calls matters.
 * Most checks compare two levels instead of relying on an absolute one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/audio_stream_player_3d.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::AudioServer;

constexpr int RATE = 44100;

// OpenAL Soft's loopback device: the real backend, mixed on demand, so no
// sound card and no waiting.
class OpenALBackendTest : public juego_test::TreeFixture {
protected:
    // The server is a process-wide singleton, so it is reset before the loopback backend is
    // installed and again in TearDown. Skipping here also keeps the test body from running without
    // a backend.
    void SetUp() override {
        AudioServer::get().reset();
        auto loopback = engine::make_openal_loopback_backend(RATE);
        if (!loopback) GTEST_SKIP() << "OpenAL Soft's loopback device is not available";
        AudioServer::get().use_backend(std::move(loopback));
    }
    void TearDown() override { AudioServer::get().reset(); }

    // A sine at half scale.
    static std::shared_ptr<engine::AudioStream> tono(double seconds, double hz = 440.0) {
        std::vector<int16_t> s(static_cast<std::size_t>(seconds * RATE));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(16000 * std::sin(i * 2 * M_PI * hz / RATE));
        return engine::AudioStream::from_samples(RATE, 1, std::move(s));
    }
    // RMS of the next `seconds` of the mix (both channels).
    static double rms(double seconds) {
        // The mix is interleaved stereo, so the buffer holds two samples per frame and render_mix
        // is given half its size. Every call consumes that stretch of audio, even when the result
        // is ignored.
        std::vector<int16_t> out(static_cast<std::size_t>(seconds * RATE) * 2);
        EXPECT_TRUE(AudioServer::get().backend().render_mix(out.data(), static_cast<int>(out.size() / 2)));
        double sum = 0;
        for (int16_t v : out) sum += (v / 32768.0) * (v / 32768.0);
        return std::sqrt(sum / static_cast<double>(out.size()));
    }
};

TEST_F(OpenALBackendTest, APlayingClipIsInTheMixAndFollowsVolumeAndMute) {
    auto* p = add<engine::AudioStreamPlayer>("P");
    p->set_stream(tono(2.0));
    p->play();
    step_frames(1);
    double lleno = rms(0.1);
    EXPECT_GT(lleno, 0.05);
    // -20 * log10(2) is about -6.02 dB, which is a factor of 0.5 in amplitude and therefore in RMS
    // too.
    p->set_volume_db(-20.0 * std::log10(2.0));  // half the amplitude
    step_frames(1);
    rms(0.05);  // let the gain change settle
    EXPECT_NEAR(rms(0.1) / lleno, 0.5, 0.05);
    AudioServer::get().set_bus_mute(0, true);
    step_frames(1);
    rms(0.05);
    EXPECT_LT(rms(0.1), 0.001);
}

TEST_F(OpenALBackendTest, AClipThatRanOutEndsTheVoice) {
    auto* p = add<engine::AudioStreamPlayer>("P");
    p->set_stream(tono(0.1));
    p->play();
    step_frames(1);
    // Renders 0.3 s, well past the 0.1 s clip. The frame stepped afterwards gives the player the
    // chance to see that its voice has ended.
    rms(0.3);
    step_frames(1);
    EXPECT_FALSE(p->is_playing());
    EXPECT_LT(rms(0.1), 0.001);
}

TEST_F(OpenALBackendTest, StartOffsetAndLoopPlayOn) {
    auto* p = add<engine::AudioStreamPlayer>("P");
    auto clip = tono(0.2);
    clip->set_loop(true);
    // 44100 / 20 = 2205 frames, so the loop restarts at 0.05 s. Playback starts at 0.15 s of a 0.2
    // s clip, which leaves 0.05 s before the first wrap.
    clip->set_loop_begin(RATE / 20);
    p->set_stream(clip);
    p->play(0.15);
    step_frames(1);
    EXPECT_GT(rms(0.5), 0.05);  // well past the clip's end
    step_frames(1);
    EXPECT_TRUE(p->is_playing());
    double at = p->get_playback_position();
    EXPECT_GE(at, 0.0);
    EXPECT_LT(at, 0.2);
}

TEST_F(OpenALBackendTest, APausedTreeHoldsThePlayer) {
    auto* p = add<engine::AudioStreamPlayer>("P");
    p->set_stream(tono(2.0));
    p->play();
    step_frames(1);
    tree().set_paused(true);
    step_frames(1);
    EXPECT_LT(rms(0.1), 0.001);
    // A paused player is silent but still counts as playing, and it becomes audible again without
    // another play().
    EXPECT_TRUE(p->is_playing());
    tree().set_paused(false);
    step_frames(1);
    EXPECT_GT(rms(0.1), 0.05);
}

TEST_F(OpenALBackendTest, AFarPositionalSourceIsQuieterAndSilentBeyondItsMaximum) {
    auto* p = add<engine::AudioStreamPlayer3D>("P");
    p->set_unit_size(5.0);
    p->set_max_distance(36.0);
    p->set_stream(tono(2.0));
    p->play();
    step_frames(1);
    double cerca = rms(0.1);
    // With a unit size of 5, inverse distance gives 5 / 20 = 0.25 of the near level, under the 0.4
    // limit. The later move to 40 passes the maximum of 36, where silence is expected.
    p->set_position(engine::Vector3(0.0, 0.0, -20.0));
    step_frames(1);
    rms(0.05);
    double lejos = rms(0.1);
    EXPECT_LT(lejos, cerca * 0.4);
    EXPECT_GT(lejos, 0.0);
    p->set_position(engine::Vector3(0.0, 0.0, -40.0));
    step_frames(1);
    rms(0.05);
    EXPECT_LT(rms(0.1), 0.001);
}

TEST_F(OpenALBackendTest, DistanceDullsHighFrequenciesThroughTheLowPass) {
    if (!AudioServer::get().backend().has_lowpass()) GTEST_SKIP() << "no filter extension";
    // Far/near level ratio of a tone at `hz`.
    auto ratio = [this](double hz) {
        auto* p = add<engine::AudioStreamPlayer3D>("P");
        p->set_unit_size(5.0);
        p->set_max_distance(36.0);
        p->set_attenuation_filter_cutoff_hz(2000.0);
        p->set_stream(tono(2.0, hz));
        p->play();
        step_frames(1);
        rms(0.05);
        double near = rms(0.1);
        p->set_position(engine::Vector3(0.0, 0.0, -30.0));
        step_frames(1);
        rms(0.05);
        double far = rms(0.1);
        // The player is removed at once so that its 200 Hz tone is not mixed into the 8000 Hz
        // measurement that follows.
        p->free_now();
        return far / near;
    };
    double grave = ratio(200.0);
    double agudo = ratio(8000.0);
    EXPECT_NEAR(grave, 5.0 / 30.0, 0.03);  // the inverse-distance law alone
    // Distance alone would give both tones the same ratio of about 0.167. The extra drop at 8000
    // Hz, far above the 2000 Hz cutoff, must come from the filter.
    EXPECT_LT(agudo, grave * 0.75);
}

}  // namespace
