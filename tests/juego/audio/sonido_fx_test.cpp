/*
 * Checks the sound effect service: which requests it accepts, where it puts the players it
 * creates, and how reload, teleport and drone engine sounds follow the node they belong to.
 * Accepted one-shot players join the group "fx_activos", and both the cap per id and the overall
 * cap of 28 show up as a null return. Most effects play at once, while reload and teleport sounds
 * wait for their first fixed step and live as children of the node that asked. Step lengths matter
 * throughout: step() runs whole frames and step_physics() only fixed steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player_3d.h"
#include "scripts/audio/efecto_animado_fx.h"
#include "scripts/audio/recarga_fx.h"
#include "tests/juego/audio/actores_prueba.h"
#include "tests/juego/audio/sonido_fixture.h"

namespace {

using engine::AudioPlayer;
using engine::Node;
using engine::Vector3;
using juego_test::PersonajePrueba;

const Vector3 PUNTO(1.0, 0.0, 2.0);

class SonidoFXTest : public juego_test::SonidoFixture {
protected:
    // Runs before each test because the base fixture has just reset the audio server and the
    // effect settings.
    void SetUp() override { SonidoFX::configurar(); }

    // The size of this group is the tests' measure of live effects; a freed player drops out of
    // it.
    int activos() { return tree().get_node_count_in_group("fx_activos"); }
    // AudioPlayer is the interface shared by plain and positional players, so node calls go
    // through as_node(). Null passes through.
    Node* nodo(AudioPlayer* p) { return p ? p->as_node() : nullptr; }
};

// --- refusals

struct Rechazo {
    const char* caso;
    // Brings the services or the tree into the state under test; it runs before the request.
    std::function<void(SonidoFXTest&)> preparar;
    const char* id;
    // Chooses the overload: with a point the sound is positional, without one it is plain.
    bool con_punto;
    // Whether a player is expected; some rows are controls that must still sound.
    bool suena;
};

void PrintTo(const Rechazo& r, std::ostream* os) { *os << r.caso; }

// Reuses the effect fixture and only adds the parameter, so the ordinary tests need no parameter
// of their own.
class RechazoTest : public SonidoFXTest, public ::testing::WithParamInterface<Rechazo> {};

TEST_P(RechazoTest, RefusedRequestsCreateNothing) {
    const Rechazo& r = GetParam();
    r.preparar(*this);
    // Counted after the preparation, so the comparison covers the request alone.
    int antes = activos();
    AudioPlayer* p = r.con_punto ? SonidoFX::reproducir(root(), r.id, PUNTO) : SonidoFX::reproducir(root(), r.id);
    EXPECT_EQ(p != nullptr, r.suena);
    EXPECT_EQ(activos(), antes + (r.suena ? 1 : 0));
}

// The rows mark the borders of refusal. Effects switched off or at volume zero create nothing, but
// switching off the general sound still creates a player. A pause refuses positional sounds and
// lets plain ones through. Unknown and empty ids are refused.
INSTANTIATE_TEST_SUITE_P(
    Tabla, RechazoTest,
    ::testing::Values(
        Rechazo{"normal", [](SonidoFXTest&) {}, "revolver_a", true, true},
        Rechazo{"fx_apagado", [](SonidoFXTest&) { SonidoFX::activar(false); }, "boton", false, false},
        Rechazo{"fx_a_cero", [](SonidoFXTest&) { SonidoFX::cambiar_volumen(0.0); }, "boton", false, false},
        Rechazo{"general_apagado", [](SonidoFXTest&) { SonidoGeneral::activar(false); }, "boton", false, true},
        Rechazo{"posicional_en_pausa", [](SonidoFXTest& t) { t.tree().set_paused(true); }, "impacto", true, false},
        Rechazo{"plano_en_pausa", [](SonidoFXTest& t) { t.tree().set_paused(true); }, "boton", false, true},
        Rechazo{"id_desconocido", [](SonidoFXTest&) {}, "disparo_laser", false, false},
        Rechazo{"id_vacio", [](SonidoFXTest&) {}, "", false, false}),
    [](const auto& info) { return std::string(info.param.caso); });

TEST_F(SonidoFXTest, AContextOutsideTheTreeIsRefused) {
    // This node was never added to a tree, so there is nowhere to attach a player or count the
    // live ones.
    Node suelto("Suelto");
    EXPECT_EQ(SonidoFX::reproducir(&suelto, "boton"), nullptr);
    EXPECT_EQ(SonidoFX::reproducir(nullptr, "boton"), nullptr);
    EXPECT_EQ(activos(), 0);
}

TEST_F(SonidoFXTest, EachIdStopsAtItsCapWithoutCuttingAnything) {
    for (const auto& [id, efecto] : SonidoFX::EFECTOS) {
        const int limite = efecto.limite;
        std::vector<AudioPlayer*> sonando;
        for (int i = 0; i < limite; ++i) {
            AudioPlayer* p = SonidoFX::reproducir(root(), id, PUNTO);
            ASSERT_NE(p, nullptr) << id << " #" << i + 1;
            sonando.push_back(p);
        }
        // Both forms of the request count against the same cap, so switching to a plain sound does
        // not get round it.
        EXPECT_EQ(SonidoFX::reproducir(root(), id, PUNTO), nullptr) << id << " over its cap " << limite;
        EXPECT_EQ(SonidoFX::reproducir(root(), id), nullptr) << id << " plain, over its cap";
        // Freed before the next id is tried: the caps add up to 40, so leaving the players alive
        // would run into the overall cap of 28 and refuse ids that are still under their own.
        for (AudioPlayer* p : sonando) nodo(p)->free_now();
    }
    // The caps the callers rely on.
    EXPECT_EQ(SonidoFX::EFECTOS.at("trabuco").limite, 5);
    EXPECT_EQ(SonidoFX::EFECTOS.at("boton").limite, 2);
    EXPECT_EQ(SonidoFX::EFECTOS.at("recarga").limite, 1);
}

// One row per id holds its clip, its volume and its cap: the effects table.
TEST(SonidoFXTabla, EveryIdHasItsClipVolumeAndCapInOneRow) {
    struct Fila {
        const char* id;
        const char* clip;
        double db;
        int limite;
    };
    const Fila filas[] = {
        {"trabuco", "assets/audio/trabuco/mosquete_chispa_t2", -7, 5},
        {"revolver_a", "assets/audio/fx_cc0/01_revolver_a", -7, 5},
        {"revolver_b", "assets/audio/fx_cc0/02_revolver_b", -7, 5},
        {"recarga", "assets/audio/fx_cc0/03_recarga", -16, 1},
        {"teletransporte", "assets/audio/fx_cc0/04_teletransporte", -16, 3},
        {"impacto", "assets/audio/fx_cc0/05_impacto_metal", -16, 4},
        {"destruccion", "assets/audio/fx_cc0/06_destruccion_robot", -12, 3},
        {"plasma", "assets/audio/fx_cc0/08_disparo_plasma", -12, 4},
        {"cristal", "assets/audio/fx_cc0/09_cristal", -17, 4},
        {"boton", "assets/audio/fx_cc0/10_boton", -17, 2},
        {"mejora", "assets/audio/fx_cc0/11_mejora", -12, 2},
        {"golpe", "assets/audio/fx_cc0/12_punetazo", -11, 2},
    };
    // The loop below only looks up the ids listed here; the size check catches an effect that was
    // added without a row.
    EXPECT_EQ(SonidoFX::EFECTOS.size(), std::size(filas));
    for (const Fila& f : filas) {
        auto it = SonidoFX::EFECTOS.find(f.id);
        ASSERT_NE(it, SonidoFX::EFECTOS.end()) << f.id;
        EXPECT_EQ(it->second.clip, f.clip) << f.id;
        EXPECT_EQ(it->second.ganancia_db, f.db) << f.id;
        EXPECT_EQ(it->second.limite, f.limite) << f.id;
    }
}

TEST_F(SonidoFXTest, The29thEffectIsRefused) {
    // Their caps add up to 30, enough to reach 28 without breaking any of them: the first six ids
    // give 27 and "destruccion" gives the last one.
    const char* ids[] = {"trabuco", "revolver_a", "revolver_b", "impacto", "plasma", "cristal", "destruccion"};
    int creados = 0;
    for (const char* id : ids)
        for (int i = 0; i < SonidoFX::EFECTOS.at(id).limite && creados < 28; ++i)
            if (SonidoFX::reproducir(root(), id, PUNTO)) ++creados;
    ASSERT_EQ(creados, 28);
    // No "boton" is playing and its own cap is 2, so only the overall cap can refuse it.
    EXPECT_EQ(SonidoFX::reproducir(root(), "boton"), nullptr);
    EXPECT_EQ(activos(), 28);
}

TEST_F(SonidoFXTest, FinishedPlayersLeaveTheGroupAndFreeRoom) {
    AudioPlayer* a = SonidoFX::reproducir(root(), "boton");
    AudioPlayer* b = SonidoFX::reproducir(root(), "boton");
    ASSERT_TRUE(a && b);
    // Finished players are freed, so the raw pointer must not be read after the step; this
    // reference can still be asked whether the node exists.
    engine::ObjectRef<Node> ref(nodo(a));
    EXPECT_EQ(SonidoFX::reproducir(root(), "boton"), nullptr);
    // 12 frames are 0.2 s, well past the end of the click.
    step(12);  // the click is 0.09 s long
    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(activos(), 0);
    EXPECT_NE(SonidoFX::reproducir(root(), "boton"), nullptr);
}

// --- the player itself

TEST_F(SonidoFXTest, PlayerCarriesNameIdBusGainAndPositionUnderTheStartUpNode) {
    auto* arranque = add<Node>("ArranqueMovil");
    auto* lejos = add<engine::Node3D>("Lejos");
    // Far from PUNTO on purpose: if the player hung below this node, a point used as a local
    // offset would end up near x = 51.
    lejos->set_position(Vector3(50.0, 0.0, 0.0));
    AudioPlayer* p = SonidoFX::reproducir(lejos, "impacto", PUNTO);
    ASSERT_NE(p, nullptr);
    Node* n = nodo(p);
    // The player goes under the start-up node and not under the caller, which is why it survives
    // the caller's removal further down.
    EXPECT_EQ(n->get_parent(), arranque);
    EXPECT_EQ(n->get_name(), "FX_impacto");
    EXPECT_EQ(n->get_meta("fx_id").as_string(), "impacto");
    EXPECT_TRUE(n->is_in_group("fx_activos"));
    EXPECT_EQ(p->get_bus(), "FX");
    EXPECT_DOUBLE_EQ(p->get_volume_db(), -16.0);
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(n->get_process_mode(), engine::ProcessMode::Always);
    auto* p3 = dynamic_cast<engine::AudioStreamPlayer3D*>(p);
    ASSERT_NE(p3, nullptr);
    EXPECT_DOUBLE_EQ(p3->get_unit_size(), 5.0);
    EXPECT_DOUBLE_EQ(p3->get_max_distance(), 36.0);
    EXPECT_DOUBLE_EQ(p3->get_attenuation_filter_cutoff_hz(), 16000.0);
    EXPECT_TRUE(p3->get_global_position().is_equal_approx(PUNTO));

    // The sound outlives the node that asked for it.
    lejos->free_now();
    step(1);
    EXPECT_TRUE(p->is_playing());
}

TEST_F(SonidoFXTest, WithoutTheStartUpNodePlainSoundsGoUnderTheRoot) {
    AudioPlayer* p = SonidoFX::reproducir(add<Node>("Pantalla"), "mejora");
    ASSERT_NE(p, nullptr);
    // With no node named "ArranqueMovil" in the tree, the root takes its place as parent.
    EXPECT_EQ(nodo(p)->get_parent(), root());
    EXPECT_EQ(dynamic_cast<engine::AudioStreamPlayer3D*>(p), nullptr);
}

TEST_F(SonidoFXTest, PlainSoundsRunOnUnderPause) {
    AudioPlayer* p = SonidoFX::reproducir(root(), "mejora");
    ASSERT_NE(p, nullptr);
    tree().set_paused(true);
    step(30);
    // 30 frames at normal pitch are 0.5 s, all of them played during the pause.
    EXPECT_NEAR(p->get_playback_position(), 0.5, 1e-6);
}

// A positive duration sets the pitch to clip length / duration, held between 0.25 and 4. The 3 s
// reload clip in 6 s gives 0.5, while in 30 s it would give 0.1 and is raised to 0.25. A duration
// of zero or less leaves tono in charge.
TEST_F(SonidoFXTest, PitchIsTonoOrTheClipStretchedToTheDurationWithinAQuarterAndFour) {
    struct Fila {
        const char* id;
        double tono, duracion, esperado;
    } filas[] = {
        {"recarga", 1.0, 0.5, 4.0},   // 3 s into 0.5 s: 6, clamped
        {"recarga", 2.0, 6.0, 0.5},   // tono ignored once a duration is given
        {"recarga", 1.0, 30.0, 0.25},
        {"recarga", 1.3, 3.0, 1.0},
        {"cristal", 0.72, 0.0, 0.72},
        {"cristal", 1.15, -2.0, 1.15},
        {"impacto", 1.0, 0.4, 2.0},   // 0.8 s clip
    };
    for (const Fila& f : filas) {
        auto* personaje = add<PersonajePrueba>();
        AudioPlayer* p = SonidoFX::reproducir(personaje, f.id, PUNTO, f.tono, f.duracion);
        ASSERT_NE(p, nullptr) << f.id;
        EXPECT_NEAR(p->get_pitch_scale(), f.esperado, 1e-9) << f.id << " tono " << f.tono << " duracion " << f.duracion;
        // "recarga" has a cap of 1, so the player must be gone before the next row asks for it.
        nodo(p)->free_now();
        personaje->free_now();
    }
}

// --- reload sound

class RecargaTest : public SonidoFXTest {
protected:
    PersonajePrueba* personaje = nullptr;
    void SetUp() override {
        // The base SetUp configures the effects and has to run first; overriding it without this
        // call would skip that.
        SonidoFXTest::SetUp();
        personaje = add<PersonajePrueba>();
        personaje->set_position(Vector3(3.0, 0.0, -2.0));
    }
    // Asks for the sound at 1.4 above the character's position, with the character's full reload
    // time as the duration.
    AudioPlayer* recargar() {
        return SonidoFX::reproducir(personaje, "recarga", personaje->get_position() + Vector3(0.0, 1.4, 0.0), 1.0,
                                    personaje->segundos);
    }
};

TEST_F(RecargaTest, FollowsTheCharacterAndStartsOnTheFirstFixedStepWhereTheReloadStands) {
    personaje->segundos = 2.0;
    personaje->restante = 0.5;  // three quarters done
    AudioPlayer* p = recargar();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(nodo(p)->get_parent(), personaje);
    EXPECT_FALSE(p->is_playing());
    // The behaviour attached to the player starts the sound, tracks the reload and ends it.
    auto* fx = dynamic_cast<RecargaFx*>(comportamiento_de(p));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->personaje.get(), personaje);
    EXPECT_FALSE(fx->iniciado);
    step_physics(1);
    EXPECT_TRUE(fx->iniciado);
    EXPECT_TRUE(p->is_playing());
    // The start point is the done share of the reload: 1 - 0.5 / 2.0 = 0.75 of the 3 s clip, so
    // 2.25 s. The pitch is 3 / 2 = 1.5.
    EXPECT_NEAR(p->get_playback_position(), 3.0 * 0.75, 1e-9);
    EXPECT_NEAR(p->get_pitch_scale(), 1.5, 1e-9);
    // A reload time that changes is followed on every step.
    personaje->segundos = 1.0;
    step_physics(1);
    EXPECT_NEAR(p->get_pitch_scale(), 3.0, 1e-9);
    // Starting over with the new time would give 3 * (1 - 0.5 / 1.0) = 1.5 s instead. The position
    // stands still here because a fixed step alone does not advance playback.
    EXPECT_NEAR(p->get_playback_position(), 2.25, 1e-9);  // no restart
}

TEST_F(RecargaTest, EndsTheMomentTheReloadEndsOrTheCharacterDies) {
    for (int caso = 0; caso < 2; ++caso) {
        // All three values are set again on each pass, because the previous case left one of them
        // at zero.
        personaje->segundos = 2.0;
        personaje->restante = 2.0;
        personaje->vida = 100.0;
        AudioPlayer* p = recargar();
        ASSERT_NE(p, nullptr);
        engine::ObjectRef<Node> ref(nodo(p));
        step(3);
        EXPECT_TRUE(p->is_playing());
        if (caso == 0) personaje->restante = 0.0;
        else personaje->vida = 0.0;
        // A single fixed step has to be enough to free the player, not just stop it.
        step_physics(1);
        EXPECT_FALSE(ref.is_valid()) << (caso == 0 ? "reload over" : "character dead");
        EXPECT_EQ(activos(), 0);
    }
}

TEST_F(RecargaTest, OneAtATimeAndGoneWithItsCharacter) {
    personaje->segundos = 2.0;
    personaje->restante = 2.0;
    ASSERT_NE(recargar(), nullptr);
    EXPECT_EQ(recargar(), nullptr);
    // The player is a child of the character, so it goes with it at once, without waiting for a
    // step.
    personaje->free_now();
    EXPECT_EQ(activos(), 0);
}

TEST_F(RecargaTest, HoldsWithThePauseAndGoesOnAfterwards) {
    personaje->segundos = 3.0;
    personaje->restante = 3.0;
    AudioPlayer* p = recargar();
    ASSERT_NE(p, nullptr);
    step(31);  // first step starts it; then 30 frames
    double antes = p->get_playback_position();
    tree().set_paused(true);
    step(30);
    EXPECT_DOUBLE_EQ(p->get_playback_position(), antes);
    tree().set_paused(false);
    step(30);
    // The clip and the reload both last 3 s, so the pitch is 1 and 30 frames add exactly half a
    // second.
    EXPECT_NEAR(p->get_playback_position(), antes + 0.5, 1e-6);
}

TEST_F(RecargaTest, AReloadTimeOfZeroNeitherDividesByZeroNorStops) {
    personaje->segundos = 0.0;
    personaje->restante = 1.0;
    AudioPlayer* p = recargar();
    ASSERT_NE(p, nullptr);
    step_physics(1);
    EXPECT_TRUE(p->is_playing());
    // With no reload time to divide by, the pitch takes its upper limit and playback starts at the
    // beginning.
    EXPECT_DOUBLE_EQ(p->get_pitch_scale(), 4.0);
    EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.0);
}

TEST_F(RecargaTest, AContextThatIsNoCharacterEndsTheSoundAtOnce) {
    auto* otro = add<Node>("Otro");
    // The request itself succeeds; the behaviour finds no character to follow on its first step
    // and removes the player.
    AudioPlayer* p = SonidoFX::reproducir(otro, "recarga", PUNTO, 1.0, 2.0);
    ASSERT_NE(p, nullptr);
    step_physics(1);
    EXPECT_EQ(activos(), 0);
}

// --- teleport sound

TEST_F(SonidoFXTest, TeleportStartsOnItsFirstFixedStepUnpausedAndEndsWithItsEffect) {
    auto* efecto = add<engine::Node3D>("Llegada");
    AudioPlayer* p = SonidoFX::reproducir(efecto, "teletransporte", PUNTO);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(nodo(p)->get_parent(), efecto);
    // Pausable, unlike the other one-shot effects, which run under Always and play on through a
    // pause.
    EXPECT_EQ(nodo(p)->get_process_mode(), engine::ProcessMode::Pausable);
    auto* fx = dynamic_cast<EfectoAnimadoFx*>(comportamiento_de(p));
    ASSERT_NE(fx, nullptr);
    // Asked for just before a pause: it waits for the game.
    EXPECT_FALSE(p->is_playing());
    // Freed before the sound ever started: the player must go with its effect even then.
    efecto->free_now();
    EXPECT_EQ(activos(), 0);

    efecto = add<engine::Node3D>("Llegada");
    p = SonidoFX::reproducir(efecto, "teletransporte", PUNTO);
    // Looked up again, because the earlier behaviour was freed along with its player.
    fx = dynamic_cast<EfectoAnimadoFx*>(comportamiento_de(p));
    tree().set_paused(true);
    // Five paused frames must not count as the first step; the sound starts with the first frame
    // after the pause.
    step(5);
    EXPECT_FALSE(fx->iniciado);
    EXPECT_FALSE(p->is_playing());
    tree().set_paused(false);
    step(1);
    EXPECT_TRUE(fx->iniciado);
    EXPECT_TRUE(p->is_playing());
}

// --- drone engine

class MotorDronTest : public SonidoFXTest {
protected:
    juego_test::DronPrueba* dron(const std::string& nombre = "Dron") { return add<juego_test::DronPrueba>(nombre); }
};

TEST_F(MotorDronTest, HumIsALoopingPositionalChildAndAFifthDroneGetsNone) {
    std::vector<juego_test::DronPrueba*> drones;
    for (int i = 0; i < 4; ++i) {
        drones.push_back(dron());
        // Unlike the one-shot sounds, the hum has its own group, "fx_motores", and its own limit
        // of four.
        AudioPlayer* m = SonidoFX::motor_dron(drones.back());
        ASSERT_NE(m, nullptr) << i;
        Node* n = nodo(m);
        EXPECT_EQ(n->get_name(), "MotorFX");
        EXPECT_EQ(n->get_parent(), drones.back());
        EXPECT_TRUE(n->is_in_group("fx_motores"));
        EXPECT_EQ(n->get_process_mode(), engine::ProcessMode::Always);
        EXPECT_TRUE(m->is_playing());
        EXPECT_TRUE(m->get_stream()->get_loop());
        EXPECT_DOUBLE_EQ(m->get_volume_db(), -27.0);
        EXPECT_EQ(m->get_bus(), "FX");
        auto* p3 = dynamic_cast<engine::AudioStreamPlayer3D*>(m);
        ASSERT_NE(p3, nullptr);
        EXPECT_DOUBLE_EQ(p3->get_unit_size(), 4.0);
        EXPECT_DOUBLE_EQ(p3->get_max_distance(), 25.0);
    }
    auto* quinto = dron();
    EXPECT_EQ(SonidoFX::motor_dron(quinto), nullptr);
    EXPECT_EQ(quinto->get_node_or_null("MotorFX"), nullptr);
    // A dead drone's hum stops; the one refused is not asked again by anyone.
    drones[0]->vivo = false;
    step(1);
    // The node stays in place under the dead drone; only playback ends.
    EXPECT_FALSE(dynamic_cast<AudioPlayer*>(drones[0]->get_node_or_null("MotorFX"))->is_playing());
    EXPECT_EQ(quinto->get_node_or_null("MotorFX"), nullptr);
    // The hum plays a private copy of the loop.
    auto* a = dynamic_cast<AudioPlayer*>(drones[1]->get_node_or_null("MotorFX"));
    auto* b = dynamic_cast<AudioPlayer*>(drones[2]->get_node_or_null("MotorFX"));
    // The loop flag belongs to the stream and is switched off during a pause, so a shared stream
    // would let one drone change the loop of another.
    EXPECT_NE(a->get_stream(), b->get_stream());
}

TEST_F(MotorDronTest, SilentWhileArrivingThenHums) {
    auto* d = dron();
    // Set before the hum is requested: the player is created anyway and stays silent until the
    // mark is removed.
    d->set_meta("materializando", true);
    AudioPlayer* m = SonidoFX::motor_dron(d);
    ASSERT_NE(m, nullptr);
    step(1);
    EXPECT_FALSE(m->is_playing());
    d->remove_meta("materializando");
    step(1);
    EXPECT_TRUE(m->is_playing());
}

TEST_F(MotorDronTest, APauseLetsThePassRunOutAndResumeStartsFromTheBeginning) {
    auto* d = dron();
    AudioPlayer* m = SonidoFX::motor_dron(d);
    ASSERT_NE(m, nullptr);
    double largo = m->get_stream()->get_length();
    step(30);
    tree().set_paused(true);
    step(1);
    // Clearing the loop flag lets the sound end at the end of its clip instead of being cut off.
    EXPECT_FALSE(m->get_stream()->get_loop());
    EXPECT_TRUE(m->is_playing());  // the current pass runs on...
    // Longer than one full pass, so the hum has run out wherever in the clip the pause caught it.
    step(static_cast<int>(largo * 60.0) + 2);
    EXPECT_FALSE(m->is_playing());  // ...and ends
    tree().set_paused(false);
    step(1);
    EXPECT_TRUE(m->is_playing());
    EXPECT_TRUE(m->get_stream()->get_loop());
    // One frame after the restart the position is at most about 0.017 s, while resuming an
    // interrupted pass would land further in.
    EXPECT_LT(m->get_playback_position(), 0.05);
}

}  // namespace
