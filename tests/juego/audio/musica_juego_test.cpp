/*
 * Drives the music node through scene changes, character changes, pauses and track ends, and
 * checks which track plays on which of its two channels and how loud. The fixture writes short WAV
 * tracks of distinct lengths into a temporary package, so a test recognises a track by its length.
 * Scene path and EstadoPartida::personaje_actual together decide the context, and a new context
 * cross-fades from one channel to the other. Levels move by 1/48 per frame (0.8 s at 60 frames per
 * second), and the frame counts in the tests follow from that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/musica_juego.h"
#include "scripts/ui/estado_partida.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/juego/audio/sonido_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace {

using engine::Node;

// Short stand-in tracks, each with its own length so a test can tell them apart.
const std::map<std::string, double> PISTAS = {
    {"titulo", 2.0},   {"titulo_3_editado", 2.5}, {"vaquero", 3.0},  {"vaquero_2", 3.5},
    {"ganster", 4.0},  {"ganster_2", 4.5},        {"pirata_2", 5.0}, {"pirata_instrumental", 5.5},
};

constexpr const char* MENU = "scenes/ui/menu_principal";
constexpr const char* PREPARACION = "scenes/ui/preparacion_partida";
constexpr const char* TIENDAS = "scenes/ui/tiendas";
constexpr const char* JUEGO = "scenes/game/partida_fase1";
constexpr const char* OPCIONES = "scenes/ui/otra_pantalla";

class MusicaJuegoTest : public juego_test::SonidoFixture {
protected:
    juego_test::TempUserFolder paquete;
    MusicaJuego* musica = nullptr;

    // The tracks have to be on disk and the package root set before the music node is added. The
    // node's track indices are overwritten after that, because a new instance draws its own.
    void SetUp() override {
        std::filesystem::create_directories(paquete.file("assets/audio/musica"));
        for (const auto& [nombre, segundos] : PISTAS)
            ASSERT_TRUE(juego_test::write_wav16(paquete.file("assets/audio/musica/" + nombre + ".wav"), 1000, 1,
                                                juego_test::tone(1000, 1, segundos)));
        engine::Package::set_root(paquete.path());
        for (const char* ruta : {MENU, PREPARACION, TIENDAS, OPCIONES})
            engine::SceneRegistry::register_scene(ruta, [] { return std::make_unique<Node>("Pantalla"); });
        // Of the scenes registered here, only this one has its root in the group "mundo_manga".
        engine::SceneRegistry::register_scene(JUEGO, [] {
            auto mundo = std::make_unique<Node>("Partida");
            mundo->add_to_group("mundo_manga");
            return mundo;
        });
        EstadoPartida::personaje_actual = "vaquero";
        musica = add<MusicaJuego>();
        // Known starting tracks.
        musica->indice_menu = musica->indice_vaquero = musica->indice_ganster = musica->indice_pirata = 0;
    }
    // The scene registry, the package root and the current character are shared by the whole
    // process, so they are put back here or they would leak into the next test.
    void TearDown() override {
        engine::SceneRegistry::clear();
        engine::Package::reset();
        EstadoPartida::personaje_actual = "vaquero";
    }

    // When this returns, the new scene is in place but the music has not yet run a frame with it.
    // Tests therefore step at least one more frame before they look at the new context.
    void ir_a(const char* ruta) {
        ASSERT_TRUE(tree().change_scene_to_file(ruta));
        step_frames(1);  // the switch happens at the end of this frame
    }
    engine::AudioStreamPlayer* canal(int i) { return musica->reproductores[i].get(); }
    // A channel without a stream counts as length 0.0, which matches none of the tracks.
    double largo(int i) { return canal(i)->get_stream() ? canal(i)->get_stream()->get_length() : 0.0; }
    double db(int i) { return canal(i)->get_volume_db(); }
};

TEST_F(MusicaJuegoTest, ChannelsAreBuiltWhenReadyOnTheMusicBusAndRunUnderPause) {
    EXPECT_EQ(musica->get_process_mode(), engine::ProcessMode::Always);
    EXPECT_NE(bus("Musica"), -1);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(canal(i), nullptr);
        EXPECT_EQ(canal(i)->get_name(), "Tema_" + std::to_string(i));
        EXPECT_EQ(canal(i)->get_bus(), "Musica");
        EXPECT_NEAR(db(i), -80.0, 1e-9);
        EXPECT_FALSE(canal(i)->is_playing());
    }
}

// Menu-like screens give "titulo" whatever the character is, while the character screens and the
// game give the character's own context. An unknown character such as "otro" falls back to
// "vaquero".
TEST_F(MusicaJuegoTest, SceneContextTable) {
    struct Fila {
        const char* ruta;
        const char* personaje;
        const char* contexto;
    } filas[] = {
        {MENU, "pirata", "titulo"},          {PREPARACION, "vaquero", "vaquero"},
        {TIENDAS, "ganster", "ganster"},     {JUEGO, "pirata", "pirata"},
        {JUEGO, "otro", "vaquero"},          {OPCIONES, "pirata", "titulo"},
        {"scenes/ui/tienda_juego", "ganster", "ganster"},
    };
    // Registered for this test only: the fixture does not know this path, and changing to it needs
    // a factory.
    engine::SceneRegistry::register_scene("scenes/ui/tienda_juego", [] { return std::make_unique<Node>("T"); });
    for (const Fila& f : filas) {
        EstadoPartida::personaje_actual = f.personaje;
        ir_a(f.ruta);
        EXPECT_EQ(MusicaJuego::contexto_de_escena(tree()), f.contexto) << f.ruta << " " << f.personaje;
    }
}

TEST_F(MusicaJuegoTest, MenuStartsTheDrawnTitleTrackOnChannelOneFadingInOver08s) {
    // Index 1 selects the second title track, whose 2.5 s tell it apart from the first one's 2.0
    // s.
    musica->indice_menu = 1;
    ir_a(MENU);
    step_frames(1);
    EXPECT_EQ(musica->contexto, "titulo");
    EXPECT_EQ(musica->activo, 1);
    ASSERT_TRUE(canal(1)->is_playing());
    EXPECT_DOUBLE_EQ(largo(1), 2.5);  // titulo_3_editado
    EXPECT_EQ(canal(1)->get_meta("tema").as_string(), "titulo");
    // The track must not loop, since its end is what moves the playlist on.
    EXPECT_FALSE(canal(1)->get_stream()->get_loop());
    step_frames(23);  // 24 frames: 0.4 s
    EXPECT_NEAR(musica->niveles[1], 0.5, 1e-9);
    EXPECT_NEAR(db(1), 20.0 * std::log10(0.5), 1e-9);
    step_frames(24);  // 0.8 s
    EXPECT_NEAR(musica->niveles[1], 1.0, 1e-9);
    EXPECT_NEAR(db(1), 0.0, 1e-9);
}

TEST_F(MusicaJuegoTest, CrossFadeLevelsAtPoint4AndPoint8Seconds) {
    ir_a(MENU);
    // 60 frames are more than the 48 of a full fade, so channel 1 starts the cross-fade at level
    // 1.0. The whole test takes about 110 frames, less than the 120 of the 2 s title track, so
    // channel 1 is stopped by the fade and not by running out.
    step_frames(60);
    EstadoPartida::personaje_actual = "pirata";
    ir_a(JUEGO);  // first frame with the new scene comes next
    step_frames(24);
    EXPECT_EQ(musica->activo, 0);
    EXPECT_DOUBLE_EQ(largo(0), 5.0);  // pirata_2
    EXPECT_NEAR(musica->niveles[0], 0.5, 1e-9);
    EXPECT_NEAR(musica->niveles[1], 0.5, 1e-9);
    step_frames(24);
    EXPECT_NEAR(musica->niveles[0], 1.0, 1e-9);
    EXPECT_NEAR(musica->niveles[1], 0.0, 1e-9);
    step_frames(1);
    EXPECT_NEAR(db(1), -80.0, 1e-9);
    EXPECT_FALSE(canal(1)->is_playing());  // silent and stopped
}

TEST_F(MusicaJuegoTest, ScreensOfTheSameCharacterKeepTheTrackWithoutABreak) {
    ir_a(PREPARACION);
    step_frames(30);
    double en = canal(1)->get_playback_position();
    ir_a(TIENDAS);
    ir_a(JUEGO);
    step_frames(1);
    EXPECT_EQ(musica->activo, 1);
    EXPECT_TRUE(canal(1)->is_playing());
    // Three frames have passed since the position was read: one in each ir_a and the single step
    // after them. A restart would have put the position near zero.
    EXPECT_NEAR(canal(1)->get_playback_position(), en + 3.0 / 60.0, 1e-9);
    EXPECT_FALSE(canal(0)->is_playing());
}

TEST_F(MusicaJuegoTest, AQuickReturnBringsTheTrackBackWithoutRestarting) {
    ir_a(JUEGO);
    step_frames(60);
    ASSERT_EQ(musica->activo, 1);
    ir_a(MENU);
    step_frames(18);  // 0.3 s of fading out
    ir_a(JUEGO);
    // The frame inside ir_a still ran with the menu, so channel 1 has faded for 19 frames: 1 -
    // 19/48 is about 0.60.
    double nivel = musica->niveles[1];
    double en = canal(1)->get_playback_position();
    EXPECT_TRUE(canal(1)->is_playing());
    EXPECT_LT(nivel, 0.7);
    step_frames(1);
    EXPECT_EQ(musica->activo, 1);
    EXPECT_NEAR(canal(1)->get_playback_position(), en + 1.0 / 60.0, 1e-9);  // not restarted
    EXPECT_NEAR(musica->niveles[1], nivel + 1.0 / 48.0, 1e-9);  // back up from where it was
    EXPECT_EQ(musica->destinos[0], 0.0);
}

TEST_F(MusicaJuegoTest, PlaylistAdvancesOnlyWhenTheActiveChannelEnds) {
    ir_a(PREPARACION);                    // vaquero, 3 s, on channel 1
    // 3 s are 180 frames; the two extra ones leave room for the start and for the change of track.
    step_frames(static_cast<int>(3.0 * 60) + 2);
    EXPECT_EQ(musica->indice_vaquero, 1);
    EXPECT_TRUE(canal(1)->is_playing());
    EXPECT_DOUBLE_EQ(largo(1), 3.5);      // straight on to vaquero_2...
    EXPECT_NEAR(musica->niveles[1], 1.0, 1e-9);  // ...at the channel's level
    step_frames(static_cast<int>(3.5 * 60) + 2);
    EXPECT_EQ(musica->indice_vaquero, 0);  // wraps
    EXPECT_DOUBLE_EQ(largo(1), 3.0);

    // A track that runs out while fading out is followed by nothing.
    ir_a(MENU);
    step_frames(10);
    ASSERT_TRUE(canal(1)->is_playing());
    // Called directly for the channel that is fading out. Channel 0 is the active one by now, so
    // neither index may move.
    musica->fin_de_tema(1);
    EXPECT_EQ(musica->indice_vaquero, 0);
    EXPECT_EQ(musica->indice_menu, 0);
}

TEST_F(MusicaJuegoTest, ChangingCharacterOnACharacterScreenCrossFadesAtOnce) {
    ir_a(PREPARACION);
    step_frames(60);
    EstadoPartida::personaje_actual = "ganster";
    // No scene change here: the character is compared on each frame, so one frame is enough to
    // start the fade.
    step_frames(1);
    EXPECT_EQ(musica->contexto, "ganster");
    EXPECT_EQ(musica->activo, 0);
    EXPECT_DOUBLE_EQ(largo(0), 4.0);
    EXPECT_EQ(musica->destinos[1], 0.0);
}

TEST_F(MusicaJuegoTest, KeepsPlayingAndFadingWhilePausedAndRunsSilentlyWhenMuted) {
    ir_a(MENU);
    tree().set_paused(true);
    step_frames(48);
    EXPECT_NEAR(musica->niveles[1], 1.0, 1e-9);
    EXPECT_NEAR(canal(1)->get_playback_position(), 48.0 / 60.0, 1e-9);
    tree().set_paused(false);
    SonidoMusica::activar(false);
    // Muting works on the output gain only; the channel keeps playing, so the music is not
    // restarted when sound returns.
    step_frames(6);
    EXPECT_TRUE(canal(1)->is_playing());
    EXPECT_EQ(canal(1)->get_output_gain(), 0.0);
}

TEST_F(MusicaJuegoTest, LeavingTheTreeStopsBothChannels) {
    ir_a(MENU);
    step_frames(5);
    // The returned handle is kept so that musica can still be read once it is out of the tree.
    auto fuera = root()->remove_child(musica);
    EXPECT_FALSE(musica->reproductores[0]->is_playing());
    EXPECT_FALSE(musica->reproductores[1]->is_playing());
}

TEST_F(MusicaJuegoTest, EachProcessDrawsItsStartingTracks) {
    std::map<int, int> vistos;
    // If both starts are equally likely, 40 draws all agree about twice in 10^12 runs, so seeing
    // both values is a dependable check.
    for (int i = 0; i < 40; ++i) {
        auto* otra = add<MusicaJuego>();
        ++vistos[otra->indice_menu];
        EXPECT_TRUE(otra->indice_vaquero == 0 || otra->indice_vaquero == 1);
        otra->free_now();
    }
    EXPECT_EQ(vistos.size(), 2u);
}

}  // namespace
