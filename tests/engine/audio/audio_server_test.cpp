/*
 * Checks how AudioServer mixes: buses form chains of sends that end at Master, and a sound's gain
 * is the product of the volumes along its chain. Most tests build buses and query the server
 * directly. One plays a real clip in the scene tree to show that bus changes reach a running
 * player on the next frame. The server is shared, so it is reset around each test to leave only
 * Master.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::AudioServer;

class AudioServerTest : public juego_test::TreeFixture {
protected:
    void SetUp() override { AudioServer::get().reset(); }
    void TearDown() override { AudioServer::get().reset(); }

    // A bus sending into Master, named `name`.
    static int bus(const char* name) {
        AudioServer& s = AudioServer::get();
        // Setters take this index, while sends, players and gain lookups refer to a bus by name.
        int i = s.add_bus();
        s.set_bus_name(i, name);
        return i;
    }
};

// Inverse of 10^(dB / 20): db(0.8) is about -1.94, which lets a table row expect a plain 0.8.
double db(double linear) { return 20.0 * std::log10(linear); }

TEST_F(AudioServerTest, StartsWithOnlyMasterOnTheNullBackend) {
    AudioServer& s = AudioServer::get();
    EXPECT_EQ(s.get_bus_count(), 1);
    EXPECT_EQ(s.get_bus_name(0), "Master");
    EXPECT_STREQ(s.backend_name(), "null");
    // Master keeps its name and place.
    s.set_bus_name(0, "Otro");
    s.remove_bus(0);
    // One lookup covers both refusals: a renamed Master would not be found, and a removed one
    // would have no index.
    EXPECT_EQ(s.get_bus_index("Master"), 0);
}

TEST_F(AudioServerTest, NewBusesAppendWithUniqueNamesAndSendIntoMaster) {
    AudioServer& s = AudioServer::get();
    int fx = s.add_bus();
    int musica = s.add_bus();
    EXPECT_EQ(fx, 1);
    EXPECT_EQ(musica, 2);
    EXPECT_NE(s.get_bus_name(fx), s.get_bus_name(musica));
    s.set_bus_name(fx, "FX");
    s.set_bus_name(musica, "FX");  // taken: refused
    // A refused rename leaves the generated name in place.
    EXPECT_EQ(s.get_bus_name(musica), "New Bus 2");
    EXPECT_EQ(s.get_bus_send(fx), "Master");
}

TEST_F(AudioServerTest, BusGainIsTheProductAlongTheSendsAndZeroWhenAnyIsMuted) {
    AudioServer& s = AudioServer::get();
    int fx = bus("FX");
    int musica = bus("Musica");
    // Decibels add where gains multiply: Musica at -12 through Master at -6 gives -18 dB, about
    // 0.126.
    s.set_bus_volume_db(0, -6.0);
    s.set_bus_volume_db(fx, db(0.8));
    s.set_bus_volume_db(musica, -12.0);

    struct Row {
        const char* bus;
        bool mute_master, mute_fx;
        double gain;
    } rows[] = {
        {"FX", false, false, 0.8 * std::pow(10.0, -6.0 / 20.0)},
        {"Musica", false, false, std::pow(10.0, -18.0 / 20.0)},
        {"Master", false, false, std::pow(10.0, -6.0 / 20.0)},
        {"Desconocido", false, false, std::pow(10.0, -6.0 / 20.0)},  // plays on Master
        {"FX", false, true, 0.0},
        {"Musica", false, true, std::pow(10.0, -18.0 / 20.0)},
        {"Musica", true, false, 0.0},
    };
    for (const Row& r : rows) {
        // Both mutes are written for each row, so none leaks into the next. Muting FX leaves
        // Musica alone because Musica sends straight to Master.
        s.set_bus_mute(0, r.mute_master);
        s.set_bus_mute(fx, r.mute_fx);
        EXPECT_NEAR(s.get_bus_gain(r.bus), r.gain, 1e-9) << r.bus << " mute " << r.mute_master << r.mute_fx;
    }
    // Muting keeps the volume.
    EXPECT_NEAR(s.get_bus_volume_db(fx), db(0.8), 1e-12);
}

TEST_F(AudioServerTest, SendLoopsEndAtMaster) {
    AudioServer& s = AudioServer::get();
    int a = bus("A");
    int b = bus("B");
    s.set_bus_send(a, "B");
    // The two buses now send to each other, so following sends without a stop would never return.
    // The exact gain is left open; it must only be finite and, with no bus above 0 dB, at most 1.
    s.set_bus_send(b, "A");
    s.set_bus_volume_db(a, -6.0);
    double g = s.get_bus_gain("A");
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_LE(g, 1.0);
}

TEST_F(AudioServerTest, PlayerGainFollowsItsBusEveryFrame) {
    AudioServer& s = AudioServer::get();
    int fx = bus("FX");
    auto* p = add<engine::AudioStreamPlayer>("P");
    // 5000 frames last 5 s, far longer than the few frames stepped here, so the clip cannot end
    // midway.
    p->set_stream(engine::AudioStream::from_samples(1000, 1, std::vector<int16_t>(5000, 100)));
    p->set_bus("FX");
    p->set_volume_db(-6.0);
    p->play();
    step_frames(1);
    EXPECT_NEAR(p->get_output_gain(), std::pow(10.0, -6.0 / 20.0), 1e-6);
    s.set_bus_mute(fx, true);
    step_frames(1);
    EXPECT_EQ(p->get_output_gain(), 0.0);
    EXPECT_TRUE(p->is_playing());  // muted, not stopped
    // Volume, send and the player's own bus all count from the next frame.
    s.set_bus_mute(fx, false);
    s.set_bus_volume_db(fx, -6.0);
    step_frames(1);
    EXPECT_NEAR(p->get_output_gain(), std::pow(10.0, -12.0 / 20.0), 1e-6);
    int otro = bus("Otro");
    s.set_bus_volume_db(otro, -6.0);
    // The chain is now player, FX, Otro, Master: three steps of -6 dB make -18.
    s.set_bus_send(fx, "Otro");
    step_frames(1);
    EXPECT_NEAR(p->get_output_gain(), std::pow(10.0, -18.0 / 20.0), 1e-6);
    // Leaving FX drops both bus volumes at once, so only the player's own -6 dB remains.
    p->set_bus("Master");
    step_frames(1);
    EXPECT_NEAR(p->get_output_gain(), std::pow(10.0, -6.0 / 20.0), 1e-6);
    p->set_volume_db(0.0);
    step_frames(1);
    EXPECT_NEAR(p->get_output_gain(), 1.0, 1e-6);
}

TEST_F(AudioServerTest, WithoutADeviceStaysOnTheNullBackendWithOneLogLine) {
    // Must exist before open_device is called, or the line logged by the failure would be missed.
    engine::LogCapture log;
    EXPECT_FALSE(AudioServer::get().open_device("dispositivo que no existe"));
    EXPECT_STREQ(AudioServer::get().backend_name(), "null");
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
