/*
 * Drives the three sound channels through their volume and on/off functions and reads the result
 * back from the buses of the one shared AudioServer. A table gives the channels a common shape, so
 * the volume and switch tests put each of them through the same steps. Volume and switch are
 * class-level state, which is why the start-value test holds only when the channels have been
 * reset before it. The last test goes one step further and plays an effect through a muted Master.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/audio_player.h"
#include "tests/juego/audio/sonido_fixture.h"

namespace {

using engine::AudioServer;

class CanalesSonidoTest : public juego_test::SonidoFixture {};

struct Canal {
    const char* bus;
    std::function<void()> configurar;
    std::function<void(double)> cambiar_volumen;
    std::function<void(bool)> activar;
    // Fixed offset added to the decibels of the volume. For the music it is -12, so full volume, 0
    // dB, puts its bus at -12 dB.
    double ganancia_db;
};

const Canal CANALES[] = {
    {"Master", SonidoGeneral::configurar, SonidoGeneral::cambiar_volumen, SonidoGeneral::activar, 0.0},
    {"FX", SonidoFX::configurar, SonidoFX::cambiar_volumen, SonidoFX::activar, 0.0},
    {"Musica", SonidoMusica::configurar, SonidoMusica::cambiar_volumen, SonidoMusica::activar,
     SonidoMusica::GANANCIA_DB},
};

TEST_F(CanalesSonidoTest, StartValuesPutFxAtAbout194dBDownAndMusicAt12) {
    EXPECT_DOUBLE_EQ(SonidoGeneral::volumen, 1.0);
    EXPECT_DOUBLE_EQ(SonidoFX::volumen, 0.8);
    EXPECT_DOUBLE_EQ(SonidoMusica::volumen, 1.0);
    EXPECT_TRUE(SonidoGeneral::activado && SonidoFX::activado && SonidoMusica::activado);
    for (const Canal& c : CANALES) c.configurar();
    AudioServer& s = AudioServer::get();
    EXPECT_NEAR(s.get_bus_volume_db(bus("Master")), 0.0, 1e-9);
    // The start volume of 0.8 gives 20 * log10(0.8), about -1.938 dB.
    EXPECT_NEAR(s.get_bus_volume_db(bus("FX")), -1.938, 1e-3);
    EXPECT_NEAR(s.get_bus_volume_db(bus("Musica")), -12.0, 1e-9);
    for (const char* b : {"Master", "FX", "Musica"}) EXPECT_FALSE(s.is_bus_mute(bus(b))) << b;
}

TEST_F(CanalesSonidoTest, MissingBusesAreAppendedAndSendIntoMaster) {
    SonidoMusica::configurar();
    SonidoFX::configurar();
    SonidoFX::configurar();  // once only
    AudioServer& s = AudioServer::get();
    ASSERT_EQ(s.get_bus_count(), 3);
    // Master holds index 0 and the others follow in the order they were first configured, so
    // Musica comes before FX here.
    EXPECT_EQ(s.get_bus_name(1), "Musica");
    EXPECT_EQ(s.get_bus_name(2), "FX");
    EXPECT_EQ(s.get_bus_send(1), "Master");
    EXPECT_EQ(s.get_bus_send(2), "Master");
}

TEST_F(CanalesSonidoTest, VolumeIsClampedAndGivesTheBusItsDecibels) {
    struct Fila {
        // The last row shows the floor: 0.00001 would be -100 dB and is held at -80, but the bus
        // is not muted, because only a volume of exactly 0 mutes it.
        double valor, volumen, db;
        bool silenciado;
    } filas[] = {
        {2.0, 1.0, 0.0, false},  {0.5, 0.5, 20.0 * std::log10(0.5), false},
        {-1.0, 0.0, -80.0, true}, {0.0, 0.0, -80.0, true},
        {0.00001, 0.00001, -80.0, false},
    };
    AudioServer& s = AudioServer::get();
    for (const Canal& c : CANALES) {
        for (const Fila& f : filas) {
            c.cambiar_volumen(f.valor);
            // Looked up after the change, as no `configurar` call comes before it in this test.
            int i = bus(c.bus);
            EXPECT_NEAR(s.get_bus_volume_db(i), c.ganancia_db + f.db, 1e-9) << c.bus << " " << f.valor;
            EXPECT_EQ(s.is_bus_mute(i), f.silenciado) << c.bus << " " << f.valor;
        }
    }
    EXPECT_DOUBLE_EQ(SonidoFX::volumen, 0.00001);
}

TEST_F(CanalesSonidoTest, SwitchingOffMutesAndKeepsTheVolumeAndOnStaysMutedAtZero) {
    AudioServer& s = AudioServer::get();
    for (const Canal& c : CANALES) {
        c.cambiar_volumen(0.6);
        c.activar(false);
        EXPECT_TRUE(s.is_bus_mute(bus(c.bus))) << c.bus;
        // Off touches only the mute flag: the music bus still stands at -12 - 4.437, about -16.437
        // dB.
        EXPECT_NEAR(s.get_bus_volume_db(bus(c.bus)), c.ganancia_db + 20.0 * std::log10(0.6), 1e-9);
        c.activar(true);
        EXPECT_FALSE(s.is_bus_mute(bus(c.bus)));
        c.cambiar_volumen(0.0);
        c.activar(true);
        EXPECT_TRUE(s.is_bus_mute(bus(c.bus))) << c.bus << ": on at volume 0 stays muted";
        // Raising the volume is enough to lift the mute, since the channel was left switched on.
        c.cambiar_volumen(0.3);
        EXPECT_FALSE(s.is_bus_mute(bus(c.bus)));
    }
}

TEST_F(CanalesSonidoTest, EffectsOnTheMutedMasterPlaySilently) {
    SonidoGeneral::activar(false);
    SonidoFX::configurar();
    engine::AudioPlayer* p = SonidoFX::reproducir(root(), "boton");
    ASSERT_NE(p, nullptr);
    step_frames(1);
    // The player runs on as usual; the silence comes from the output gain, which the muted Master
    // brings to exactly 0.
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(p->get_output_gain(), 0.0);
}

}  // namespace
