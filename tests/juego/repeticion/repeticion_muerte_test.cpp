// The death replay on a small scene: a bare player with a body mesh, one
// enemy, an interface layer, the game camera, a playing sound and the desert's
// environment controller, so the window, the thinning, the playback time and
// the full restore each show in a few steps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/render/camera_3d.h"
#include "engine/render/light_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/label_3d.h"
#include "engine/render/shader.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/environment/ambientacion_escena.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/replay/repeticion_muerte.h"
#include "scripts/tests/diana_practica.h"
#include "tests/juego/partida/partida_fixture.h"
#include "tests/support/scene_fixture.h"

using engine::Vector3;

namespace {

// One frame at 60 Hz. The tests expect samples 0.05 s apart, so three frames make one sample; that
// is why so many steps below run frames(3) or a multiple of it.
constexpr double DT = 1.0 / 60.0;

// Mono samples at one constant level: 2.0 s gives 44100 of them. The loop keeps a player sounding
// however long a test runs, so a check of is_playing does not depend on the stream's length.
std::shared_ptr<engine::AudioStream> tono(double segundos) {
    std::vector<int16_t> muestras(static_cast<size_t>(22050 * segundos), 1000);
    auto s = engine::AudioStream::from_samples(22050, 1, std::move(muestras));
    s->set_loop(true);
    return s;
}

// A tree under a (headless) window, so cameras can be current.
class RepeticionTest : public ::testing::Test {
protected:
    // The game state, the weather and the sounds live in statics that outlast a test, so they are
    // reset first. The scene is then built detached and enters the tree whole. What needs the tree
    // (the current camera, playback, the group lookup) comes after that, and the recorder comes
    // last, when the nodes it is to read exist.
    void SetUp() override {
        engine::Package::reset();
        EstadoPartida::reiniciar();
        AmbienteJuego::reiniciar();
        SonidoFX::reiniciar();
        auto raiz = std::make_unique<engine::Node3D>("Partida");
        jugador = raiz->add_child<apuntar_objetivo>();
        jugador->set_name("Vaquero");
        jugador->shooting_enabled = false;
        auto* cuerpo = jugador->add_child<engine::MeshInstance3D>("Cuerpo");
        cuerpo->set_mesh(std::make_shared<engine::BoxMesh>());
        // The fixture keeps its own handle to this material, so a test can edit its colour in
        // place or check that the body still wears this very object.
        material = std::make_shared<engine::StandardMaterial3D>();
        material->albedo_color = engine::Color(0.8, 0.2, 0.1, 1.0);
        cuerpo->material_override = material;

        enemigo = raiz->add_child<diana_practica>();
        enemigo->set_name("Enemigo");
        enemigo->set_position(Vector3(4.0, 0.0, 0.0));
        enemigo->add_child<engine::MeshInstance3D>("Malla")->set_mesh(std::make_shared<engine::SphereMesh>());

        interfaz = raiz->add_child<engine::CanvasLayer>("Interfaz");
        camara = raiz->add_child<engine::Camera3D>("Camara");
        sonido = raiz->add_child<engine::AudioStreamPlayer>("Motor");
        sonido->set_stream(tono(2.0));
        // Membership in this group is what puts the sound among the recorded ones. The pitch of
        // 1.2 below lets a slowed copy be told apart: it must play at 1.2 * 0.4 = 0.48, not at a
        // bare 0.4.
        sonido->add_to_group("fx_activos");
        sonido->set_pitch_scale(1.2);
        boton = raiz->add_child<engine::AudioStreamPlayer>("Clic");
        boton->set_stream(tono(2.0));
        // This id marks an interface sound. It sits in the same group as the other player, so its
        // absence from the samples can come from the id alone.
        boton->set_meta("fx_id", std::string("boton"));
        boton->add_to_group("fx_activos");
        ambientacion_escena::construir(raiz.get());

        // The tree takes ownership here. The pointers gathered above stay valid because the nodes
        // move in with their parent, and they last until TearDown frees them.
        partida = arbol.get_root()->add_child(std::move(raiz));
        camara->make_current();
        sonido->play(0.3);
        boton->play();
        // Found through its group rather than by name, once the scene is in the tree. The cast
        // gives null if the first node of the group is of another type.
        control = dynamic_cast<hora_desierto*>(tree().get_first_node_in_group(AmbienteJuego::GRUPO_CONTROLES));
        repeticion = partida->add_child<repeticion_muerte>();
        repeticion->configurar(partida, jugador);
    }

    // The reverse order of SetUp: the nodes go first, at once and not at the end of a frame, as no
    // further frame runs. The statics they may still read are reset after them.
    void TearDown() override {
        for (engine::Node* n : arbol.get_root()->get_children()) n->free_now();
        EstadoPartida::reiniciar();
        AmbienteJuego::reiniciar();
        engine::Package::reset();
    }

    // Advances the whole tree, the recorder included, by n fixed steps. No real time passes, so 10
    // s of play is 600 calls.
    void frames(int n) {
        for (int i = 0; i < n; ++i) arbol.process_frame(DT);
    }
    // Records `antes` s of play, the death, then `despues` s more.
    void grabar_muerte(double antes, double despues) {
        // Rounded rather than truncated: a quotient such as 3.0 / DT may fall a hair below 180,
        // and a cast alone would then lose a frame and shift the death.
        frames(static_cast<int>(std::lround(antes / DT)));
        // The death is registered between two frames, after the last frame of `antes` has run, so
        // its instant is the recorder's clock at that point. The text is the kind of hit that the
        // overlay later shows.
        repeticion->registrar_muerte(enemigo, enemigo->get_global_position(), "Contacto", 0);
        frames(static_cast<int>(std::lround(despues / DT)));
    }
    // Recorded time from the oldest kept sample to the newest, not the time a playback takes. It
    // needs a history with at least one sample, since front and back of an empty one are
    // undefined.
    double duracion() const {
        return repeticion->historial().back().t - repeticion->historial().front().t;
    }

public:
    // Public because the readers in the table of aspects are free lambdas that receive the fixture
    // from outside the class.
    engine::SceneTree& tree() { return arbol; }
    engine::SceneTree arbol{std::make_unique<engine::Window>()};
    // Declared after the tree it refers to: members are built in order and destroyed in reverse,
    // so the tree exists before this object and outlives it.
    juego_test::RunningTree corriendo{arbol};
    juego_test::TempUserFolder carpeta;
    // These pointers only observe: the nodes belong to the tree. They are null until SetUp fills
    // them.
    engine::Node3D* partida = nullptr;
    apuntar_objetivo* jugador = nullptr;
    diana_practica* enemigo = nullptr;
    engine::CanvasLayer* interfaz = nullptr;
    engine::Camera3D* camara = nullptr;
    engine::AudioStreamPlayer* sonido = nullptr;
    engine::AudioStreamPlayer* boton = nullptr;
    hora_desierto* control = nullptr;
    repeticion_muerte* repeticion = nullptr;
    std::shared_ptr<engine::StandardMaterial3D> material;
};

// The first-person view hides the body around the eye; the replay films it
// from its own camera, so that body is recorded as shown (a plain hide is not).
TEST_F(RepeticionTest, TheBodyHiddenOnlyForTheEyeIsRecordedAsShown) {
    auto* cuerpo = jugador->get_node<engine::MeshInstance3D>("Cuerpo");
    const uint64_t id = jugador->get_instance_id();
    // Finds the body's index among the parts of the player's track, then asks the newest record
    // whether that part shows. The index must come from `originales`, as a record's parts are
    // addressed by position in it.
    auto visible = [&] {
        const auto& originales = repeticion->pistas().at(id).originales;
        for (size_t k = 0; k < originales.size(); ++k)
            if (originales[k].get() == cuerpo) return repeticion->historial().back().actores.at(id)->visible(k);
        // ADD_FAILURE instead of an ASSERT, because an ASSERT returns void and this lambda returns
        // a bool.
        ADD_FAILURE() << "sin estado del cuerpo";
        return false;
    };
    cuerpo->hide();
    // The hide and this mark together mean "hidden for the eye only". The record must then read as
    // shown although the node itself is hidden.
    cuerpo->set_meta("oculta_primera_persona", true);
    frames(3);
    EXPECT_TRUE(visible());
    // The mark alone taken off and put back, each at the sample it happens,
    // after samples in which nothing of the body changed.
    frames(12);
    EXPECT_TRUE(visible());
    // The node's own visibility does not change here, as it stays hidden; the mark alone turns the
    // record from shown to hidden. A recorder that reacted only to hide and show would miss it.
    cuerpo->remove_meta("oculta_primera_persona");
    frames(3);
    EXPECT_FALSE(visible());
    frames(12);
    cuerpo->set_meta("oculta_primera_persona", true);
    frames(3);
    EXPECT_TRUE(visible());
    jugador->hide();  // the whole player hidden: nothing to show
    frames(3);
    EXPECT_FALSE(visible());
    // The player shows again, but the body is still hidden since the start of the test and its
    // mark is now gone, so it counts as an ordinary hide.
    jugador->show();
    cuerpo->remove_meta("oculta_primera_persona");
    frames(3);
    EXPECT_FALSE(visible());
}

// An enemy is read whole every sample (it moves): while nothing but its
// place changes its records share their states, and every reassignment or
// value change of a material is in the sample it happens, as is a part hidden.
TEST_F(RepeticionTest, AMovingActorsStatesAreSharedUntilAMaterialChanges) {
    auto robot = std::make_unique<diana_practica>();
    robot->set_name("Robot");
    auto* cuerpo = robot->add_child<engine::MeshInstance3D>("Cuerpo");
    cuerpo->set_mesh(std::make_shared<engine::SphereMesh>());
    // The robot wears the fixture's material, so the colour case below can edit it in place
    // without replacing the override.
    cuerpo->material_override = material;
    auto* brazo = robot->add_child<engine::MeshInstance3D>("Brazo");
    // The box is kept in a variable because two cases replace the mesh's own material. That
    // changes what the arm looks like without touching the arm node at all.
    auto caja = std::make_shared<engine::BoxMesh>();
    caja->set_material(std::make_shared<engine::StandardMaterial3D>());
    brazo->set_mesh(caja);
    diana_practica* actor = partida->add_child(std::move(robot));
    const uint64_t id = actor->get_instance_id();
    double x = 0.0;
    // Moves the actor and runs exactly one sample, then returns the record that sample made. The
    // actor thus moves in all the cases, and steps of 0.25 add up exactly in binary, which lets
    // the first case compare the recorded x with ==.
    auto muestra = [&] {
        x += 0.25;
        actor->set_position(Vector3(x, 0.0, 2.0));
        frames(3);
        return repeticion->historial().back().actores.at(id);
    };
    // The baseline the first case is compared with. It also makes the track exist, which the
    // lookups below need.
    repeticion_muerte::RegistroPtr antes = muestra();
    ASSERT_TRUE(repeticion->pistas().at(id).cadena);  // read along its chain
    const auto& originales = repeticion->pistas().at(id).originales;
    // Gives a part's position in the track. A node that is not in it yields originales.size(),
    // which the two ASSERT_LT below turn into a failure before the index is used.
    auto indice = [&](const engine::Node* n) {
        return static_cast<size_t>(std::find_if(originales.begin(), originales.end(),
                                                [&](const auto& o) { return o.get() == n; }) -
                                   originales.begin());
    };
    const size_t k_cuerpo = indice(cuerpo), k_brazo = indice(brazo);
    ASSERT_LT(k_cuerpo, originales.size());
    ASSERT_LT(k_brazo, originales.size());
    // The first material of a part's state, or null when the state has no materials.
    auto material_de = [](const repeticion_muerte::RegistroActor& r, size_t k) {
        const auto& materiales = r.estados.at(k).materiales;
        return materiales.empty() ? nullptr : materiales[0].get();
    };
    struct Caso {
        const char* nombre;
        std::function<void()> cambiar;
        bool comparten;  // the new record shares the last one's states
        std::function<bool(const repeticion_muerte::RegistroActor&)> visto;
    };
    auto otra = std::make_shared<engine::StandardMaterial3D>();
    otra->albedo_color = engine::Color(0.1, 0.9, 0.1, 1.0);
    auto contorno = std::make_shared<engine::StandardMaterial3D>();
    auto superficie = std::make_shared<engine::StandardMaterial3D>();
    // The cases run in order and build on each other: the override put in by the third is the one
    // that gets a next pass in the fourth, and that pass changes colour in the fifth. Place and
    // visibility are kept in the record and not in the states, so moving, hiding or showing leaves
    // the states shared, while a change to a material must not.
    const std::vector<Caso> casos = {
        {"only the place", [] {}, true, [&](const auto& r) { return r.posicion.x == x; }},
        {"a colour changed", [&] { material->albedo_color = engine::Color(0.3, 0.3, 0.9, 1.0); }, false,
         [&](const auto& r) { return material_de(r, k_cuerpo)->valores_estandar.albedo.b == 0.9; }},
        {"the override replaced", [&] { cuerpo->material_override = otra; }, false,
         [&](const auto& r) { return material_de(r, k_cuerpo)->id == otra->get_instance_id(); }},
        {"a next pass added", [&] { otra->next_pass = contorno; }, false,
         [&](const auto& r) { return material_de(r, k_cuerpo)->siguiente != nullptr; }},
        {"the next pass's colour", [&] { contorno->albedo_color = engine::Color(0.0, 0.0, 0.0, 1.0); }, false,
         [&](const auto& r) { return material_de(r, k_cuerpo)->siguiente->valores_estandar.albedo.r == 0.0; }},
        {"a mesh's own material replaced", [&] { caja->set_material(superficie); }, false,
         [&](const auto& r) { return material_de(r, k_brazo)->id == superficie->get_instance_id(); }},
        {"a part hidden", [&] { brazo->hide(); }, true, [&](const auto& r) { return !r.visible(k_brazo); }},
        {"and shown", [&] { brazo->show(); }, true, [&](const auto& r) { return r.visible(k_brazo); }},
        {"hidden, and its material replaced", [&] {
             // Hiding alone would share the states; it is the replaced material that must make
             // them new. The next case shows the arm, expects the states to be shared and finds
             // this material in them, so it has to be read while the arm is still hidden.
             brazo->hide();
             caja->set_material(otra);
         }, false, [&](const auto& r) { return !r.visible(k_brazo); }},
        {"shown again, with that material", [&] { brazo->show(); }, true,
         [&](const auto& r) { return r.visible(k_brazo) && material_de(r, k_brazo)->id == otra->get_instance_id(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.cambiar();
        repeticion_muerte::RegistroPtr ahora = muestra();
        // Checks both directions: unchanged states must be the same as the last record's, and
        // changed ones must not be. Sharing too much would replay a stale look, sharing too little
        // would store copies for nothing.
        EXPECT_EQ(ahora->estados.mismos(antes->estados), caso.comparten);
        EXPECT_TRUE(caso.visto(*ahora));
        // Each case is compared with the record just before it, not with the first one, so a
        // change counts in the single sample it happens in.
        antes = ahora;
    }
}

// A hidden part keeps its last recorded state, and is read afresh the sample it shows again.
TEST_F(RepeticionTest, AHiddenPartIsReadAgainWhenItShows) {
    auto* malla = enemigo->get_node<engine::MeshInstance3D>("Malla");
    const uint64_t id = enemigo->get_instance_id();
    // Two samples, so the enemy has a track and its mesh a recorded state before anything is
    // hidden.
    frames(3 * 2);
    const auto& originales = repeticion->pistas().at(id).originales;
    const size_t k = static_cast<size_t>(
        std::find_if(originales.begin(), originales.end(), [&](const auto& o) { return o.get() == malla; }) -
        originales.begin());
    ASSERT_LT(k, originales.size());
    // Both helpers look up the newest record on each call, so the same lambda sees the hidden
    // sample and then the shown one.
    auto estado = [&] { return repeticion->historial().back().actores.at(id)->estados.at(k); };
    auto visible = [&] { return repeticion->historial().back().actores.at(id)->visible(k); };
    // The part is hidden and its parent moved before the same sample, so the new place first
    // appears while the mesh does not show.
    malla->hide();
    enemigo->set_position(Vector3(6.0, 0.0, 1.0));
    frames(3);
    EXPECT_FALSE(visible());
    malla->show();
    frames(3);
    EXPECT_TRUE(visible());
    // The mesh sits at its parent's origin, so its global place must be the enemy's new one, (6,
    // 0, 1), and not the (4, 0, 0) it had when it was last seen.
    EXPECT_EQ(repeticion->historial().back().actores.at(id)->global(k).origin, Vector3(6.0, 0.0, 1.0));
    ASSERT_EQ(estado().materiales.size(), 1u);
}

// A sound's "fx_id" is read again when it changes: marked as an interface
// sound it leaves the samples at once, and comes back when the mark goes.
TEST_F(RepeticionTest, ASoundMarkedAsAnInterfaceSoundLeavesTheSampleItIsMarked) {
    const uint64_t id = sonido->get_instance_id();
    // Counts the player's id in the newest sample's sounds, which is either 0 or 1.
    auto grabado = [&] { return repeticion->historial().back().sonidos->count(id) == 1; };
    frames(3);
    EXPECT_TRUE(grabado());
    // A second id that marks an interface sound, besides the one the fixture gives its button. The
    // player keeps playing and stays in its group, so the mark alone must take it out of the
    // sample.
    sonido->set_meta("fx_id", std::string("mejora"));
    frames(3);
    EXPECT_FALSE(grabado());
    sonido->remove_meta("fx_id");
    frames(3);
    EXPECT_TRUE(grabado());
}

// A test robot with a body, a pivot, an arm with a hand and a top-level loose
// part, built whole before it enters `padre` (a track keeps the parts it was
// made with).
struct RobotArticulado {
    // Plain observers into the robot's tree: the parent given to the builder owns the robot, and
    // the robot owns the rest. The body is not listed because no test moves it.
    diana_practica* robot;
    engine::Node3D* pivote;
    engine::MeshInstance3D *brazo, *mano, *suelta;
};

RobotArticulado robot_articulado(engine::Node* padre) {
    auto nuevo = std::make_unique<diana_practica>();
    nuevo->set_name("Robot");
    // The raw pointer is taken here, before the unique_ptr is moved into the parent at the end.
    RobotArticulado r{nuevo.get(), nullptr, nullptr, nullptr, nullptr};
    r.robot->add_child<engine::MeshInstance3D>("Cuerpo")->set_mesh(std::make_shared<engine::SphereMesh>());
    r.pivote = r.robot->add_child<engine::Node3D>("Pivote");
    // With the offsets below, the arm rests at (0.5, 1, 0) from the robot and the hand at (0.8, 1,
    // 0.2), so an error at any link would show as a different place.
    r.pivote->set_position(Vector3(0.0, 1.0, 0.0));
    r.brazo = r.pivote->add_child<engine::MeshInstance3D>("Brazo");
    r.brazo->set_mesh(std::make_shared<engine::BoxMesh>());
    r.brazo->set_position(Vector3(0.5, 0.0, 0.0));
    r.mano = r.brazo->add_child<engine::MeshInstance3D>("Mano");
    r.mano->set_mesh(std::make_shared<engine::BoxMesh>());
    r.mano->set_position(Vector3(0.3, 0.0, 0.2));
    r.suelta = r.pivote->add_child<engine::MeshInstance3D>("Suelta");
    r.suelta->set_mesh(std::make_shared<engine::BoxMesh>());
    // A top-level node does not follow its parents, so its own transform is already its global
    // one. Composing it with the pivot's would put it in the wrong place.
    r.suelta->set_as_top_level(true);
    padre->add_child(std::move(nuevo));
    return r;
}

// An enemy is recorded by its parts' local transforms: composed again they
// give each part's global transform at every sample, through a plain pivot, a
// top-level part, a part placed by its global transform and a part moved to
// another parent; the playback puts the copies there.
TEST_F(RepeticionTest, AnEnemysPartsAreRecordedWhereTheyAreThroughEveryParent) {
    const auto [robot, pivote, brazo, mano, suelta] = robot_articulado(partida);
    const uint64_t id = robot->get_instance_id();
    frames(3);
    const auto& pista = repeticion->pistas().at(id);
    // Body, arm, hand and loose part. The pivot draws nothing and is no part of its own, yet its
    // transform still has to enter into the parts below it.
    ASSERT_EQ(pista.originales.size(), 4u);
    // Sums the distance between the origins and between each pair of basis axes. A tolerance is
    // needed because composing local transforms can round differently from the scene's own
    // computation.
    auto cerca = [](const engine::Transform3D& a, const engine::Transform3D& b) {
        const double d = (a.origin - b.origin).length() + (a.basis.x - b.basis.x).length() +
                         (a.basis.y - b.basis.y).length() + (a.basis.z - b.basis.z).length();
        return d < 1.0e-9;
    };
    // Compares the newest record with the live nodes, which holds only right after a sample,
    // before anything moves again. Each part is read through its recorded links and set against
    // its present global transform.
    auto comprobar = [&](int muestra) {
        const auto& registro = *repeticion->historial().back().actores.at(id);
        EXPECT_NE(registro.cadena, nullptr);
        for (size_t k = 0; k < pista.originales.size(); ++k) {
            auto* original = static_cast<engine::Node3D*>(pista.originales[k].get());
            ASSERT_NE(original, nullptr);
            EXPECT_TRUE(cerca(registro.global(k), original->get_global_transform()))
                << "sample " << muestra << ", part " << original->get_name();
        }
    };
    // Each pass changes all the links at once, then takes one sample. The arm is placed by its
    // global transform while the pivot above it turns, so its local one comes out different each
    // time.
    for (int i = 0; i < 8; ++i) {
        robot->set_position(Vector3(4.0 + 0.3 * i, 0.0, -0.2 * i));
        robot->set_rotation(Vector3(0.0, 0.4 * i, 0.0));
        pivote->set_rotation(Vector3(0.1 * i, 0.0, 0.2));
        mano->set_rotation(Vector3(0.0, 0.0, 0.3 * i));
        suelta->set_position(Vector3(1.0, 2.0, 3.0 * i));
        brazo->set_global_transform(engine::Transform3D(engine::Basis::from_euler(Vector3(0.0, 0.5 * i, 0.0)),
                                                        Vector3(2.0, 1.0, i)));
        // The hand hangs from the arm for i = 0 to 2 and from the robot from 3 on; the loose part
        // is top level for i = 0 to 4 and follows the pivot from 5 on. Both forms of each are thus
        // recorded on one and the same track.
        if (i == 3) mano->reparent(robot, false);
        if (i == 5) suelta->set_as_top_level(false);
        frames(3);
        comprobar(i);
    }
    frames(3 * 45);  // past the window, so the replay starts on a sample that holds the robot
    repeticion->registrar_muerte(robot, robot->get_global_position(), "Contacto", 0);
    ASSERT_TRUE(repeticion->iniciar());
    // Right after the start, no frame has run and the playback stands on the oldest sample, so the
    // copies are compared with that one and not with the newest.
    const auto& primera = *repeticion->historial().front().actores.at(id);
    // Parts without a copy and parts hidden in that sample are skipped: where a copy that does not
    // show is placed has no visible effect.
    for (size_t k = 0; k < pista.copias.size(); ++k)
        if (pista.copias[k] && primera.visible(k)) {
            EXPECT_TRUE(cerca(pista.copias[k]->get_global_transform(), primera.global(k))) << "copy " << k;
        }
}

// An enemy's bone poses are in every sample as the skeleton had them, bit
// for bit, while none, one or most of its bones move (one moved once and then
// held among them); the playback poses the skeleton's copy as the first
// sample had it.
TEST_F(RepeticionTest, ASkeletonsPosesAreRecordedAtEverySampleAndPlayedBack) {
    auto nuevo = std::make_unique<diana_practica>();
    nuevo->set_name("Robot");
    auto* esq = nuevo->add_child<engine::Skeleton3D>("Esqueleto");
    constexpr int HUESOS = 6;
    // Each bone hangs from the one before it. The first gets parent -1, which makes it the root.
    for (int b = 0; b < HUESOS; ++b) esq->add_bone("h" + std::to_string(b), b - 1);
    diana_practica* robot = partida->add_child(std::move(nuevo));
    const uint64_t id = robot->get_instance_id();
    frames(3);
    const auto& pista = repeticion->pistas().at(id);
    ASSERT_EQ(pista.esqueletos, 1u);
    // Builds the expected pose from the live skeleton in the recorder's own type and compares the
    // bytes. Unlike an approximate check, this catches any loss of precision on the way into the
    // record.
    auto comprobar = [&](const std::string& paso) {
        const auto& poses = repeticion->historial().back().actores.at(id)->poses;
        ASSERT_EQ(poses.size(), 1u) << paso;
        ASSERT_EQ(poses[0].size(), static_cast<size_t>(HUESOS)) << paso;
        for (int b = 0; b < HUESOS; ++b) {
            const repeticion_muerte::PoseHueso esperada{esq->get_bone_pose_position(b), esq->get_bone_pose_rotation(b),
                                                       esq->get_bone_pose_scale(b)};
            EXPECT_EQ(std::memcmp(&poses[0][static_cast<size_t>(b)], &esperada, sizeof(esperada)), 0)
                << paso << ", bone " << b;
        }
    };
    // Each step is repeated for four samples. They go from no bone moving to five of the six, so a
    // scheme that stores only the bones that changed has to be right at both ends.
    const std::vector<std::pair<const char*, std::function<void(int)>>> pasos = {
        {"still", [](int) {}},
        {"one bone turning",
         [&](int i) { esq->set_bone_pose_rotation(1, engine::Quaternion::from_euler(Vector3(0.1 * (i + 1), 0, 0))); }},
        {"another moved once and held", [&](int i) {
             // Bone 3 moves in the first of the four samples and holds still in the other three.
             // Its new pose must stay in the later records although nothing changes any more.
             if (i == 0) esq->set_bone_pose_position(3, Vector3(0.0, 0.5, 0.0));
         }},
        {"most bones moving", [&](int i) {
             // Scales bones 0 to 4 and leaves bone 5 at rest, so even here one bone has to keep
             // its old pose.
             for (int b = 0; b < HUESOS - 1; ++b) esq->set_bone_pose_scale(b, Vector3(1.0 + 0.1 * (i + 1), 1.0, 1.0));
         }},
    };
    comprobar("first");
    for (const auto& [nombre, mover] : pasos)
        for (int i = 0; i < 4; ++i) {
            mover(i);
            frames(3);
            comprobar(std::string(nombre) + " " + std::to_string(i));
        }
    frames(3 * 45);  // past the window: the replay starts on a sample where most bones move
    repeticion->registrar_muerte(robot, robot->get_global_position(), "Contacto", 0);
    // Copied by value before the playback starts, so the comparison below does not depend on what
    // the playback does with the history.
    const std::vector<repeticion_muerte::PoseHueso> primera = repeticion->historial().front().actores.at(id)->poses[0];
    ASSERT_TRUE(repeticion->iniciar());
    // Finds the skeleton's place among the track's visuals. If there is none, k runs to the end
    // and the ASSERT_LT below stops the test before the copy is read.
    size_t k = 0;
    while (k < pista.tipos.size() && pista.tipos[k] != repeticion_muerte::TipoVisual::Esqueleto) ++k;
    ASSERT_LT(k, pista.copias.size());
    auto* copia = dynamic_cast<engine::Skeleton3D*>(pista.copias[k].get());
    ASSERT_NE(copia, nullptr);
    ASSERT_EQ(primera.size(), static_cast<size_t>(HUESOS));
    for (int b = 0; b < HUESOS; ++b) {
        const repeticion_muerte::PoseHueso& p = primera[static_cast<size_t>(b)];
        // Approximate here, where the record itself was compared bit by bit: these values have
        // passed through the copy's pose setters and getters.
        EXPECT_TRUE(copia->get_bone_pose_position(b).is_equal_approx(p.posicion())) << "bone " << b;
        EXPECT_TRUE(copia->get_bone_pose_rotation(b).is_equal_approx(p.rotacion())) << "bone " << b;
        EXPECT_TRUE(copia->get_bone_pose_scale(b).is_equal_approx(p.escala())) << "bone " << b;
    }
}

// An enemy is read along its chain every sample, but a link that did not
// change since is not read again: after still samples, each change of one
// link is in the record of the sample it happened, for its own part and the
// parts below it, and nothing else moves.
TEST_F(RepeticionTest, AnEnemysStillLinksStayAndAChangedOneIsReadAtItsSample) {
    const auto [robot, pivote, brazo, mano, suelta] = robot_articulado(partida);
    const uint64_t id = robot->get_instance_id();
    frames(3);
    const auto& pista = repeticion->pistas().at(id);
    // Checks the parts the change should move and also the ones it should not, hidden ones
    // included, since a hidden part's place has to stay right too.
    auto comprobar = [&](const std::string& paso) {
        const auto& registro = *repeticion->historial().back().actores.at(id);
        ASSERT_NE(registro.cadena, nullptr) << paso;
        for (size_t k = 0; k < pista.originales.size(); ++k) {
            auto* original = static_cast<engine::Node3D*>(pista.originales[k].get());
            ASSERT_NE(original, nullptr);
            const engine::Transform3D g = registro.global(k), esperado = original->get_global_transform();
            EXPECT_TRUE((g.origin - esperado.origin).length() + (g.basis.x - esperado.basis.x).length() +
                            (g.basis.y - esperado.basis.y).length() + (g.basis.z - esperado.basis.z).length() <
                        1.0e-9)
                << paso << ", part " << original->get_name();
            // Compared with the visibility through the parents: with the pivot hidden, the arm,
            // the hand and the loose part must read as hidden although none of them was hidden
            // itself.
            EXPECT_EQ(registro.visible(k), original->is_visible_in_tree()) << paso << ", part " << original->get_name();
        }
    };
    // The steps build on each other. The arm keeps the place it was given by its global transform,
    // and the loose part stops being top level before the pivot is scaled by 1.5, so that the
    // scale has to reach it as well.
    const std::vector<std::pair<const char*, std::function<void()>>> pasos = {
        {"the robot moved", [&] { robot->set_position(Vector3(2.0, 0.0, 1.0)); }},
        {"the hand turned", [&] { mano->set_rotation(Vector3(0.0, 0.0, 0.6)); }},
        {"the pivot hidden", [&] { pivote->hide(); }},
        {"the pivot shown", [&] { pivote->show(); }},
        {"the arm hidden and the robot turned", [&] {
             // The arm is hidden and its ancestor turned before the same sample. Its record has to
             // read as hidden and still follow the turn.
             brazo->hide();
             robot->set_rotation(Vector3(0.0, 0.8, 0.0));
         }},
        {"the arm shown", [&] { brazo->show(); }},
        {"the arm placed by its global", [&] {
             brazo->set_global_transform(engine::Transform3D(engine::Basis::from_euler(Vector3(0.0, 0.5, 0.0)),
                                                             Vector3(2.0, 1.0, 3.0)));
         }},
        {"the loose part moved", [&] { suelta->translate(Vector3(0.0, 0.0, 1.0)); }},
        {"the loose part no longer top level", [&] { suelta->set_as_top_level(false); }},
        {"the pivot scaled", [&] { pivote->set_scale(Vector3(1.5, 1.5, 1.5)); }},
        {"the hand moved to the robot", [&] { mano->reparent(robot, false); }},
    };
    for (const auto& [nombre, cambiar] : pasos) {
        // Four still samples before each change. The check that follows them shows that a link
        // which is not read again still gives the right value.
        frames(3 * 4);  // still samples: nothing is read again
        comprobar(std::string("before: ") + nombre);
        cambiar();
        frames(3);
        comprobar(nombre);
    }
}

// One part's global, composed alone along its links, has the same bits as the
// whole record's globals that playback composes into a reused buffer.
TEST_F(RepeticionTest, OnePartsGlobalHasTheBitsOfTheWholeRecordsGlobals) {
    auto nuevo = std::make_unique<diana_practica>();
    nuevo->set_name("Robot");
    diana_practica* robot = nuevo.get();
    auto* pivote = robot->add_child<engine::Node3D>("Pivote");
    auto* brazo = pivote->add_child<engine::MeshInstance3D>("Brazo");
    brazo->set_mesh(std::make_shared<engine::BoxMesh>());
    auto* mano = brazo->add_child<engine::MeshInstance3D>("Mano");
    mano->set_mesh(std::make_shared<engine::BoxMesh>());
    auto* suelta = pivote->add_child<engine::MeshInstance3D>("Suelta");
    suelta->set_mesh(std::make_shared<engine::BoxMesh>());
    suelta->set_as_top_level(true);
    partida->add_child(std::move(nuevo));
    const uint64_t id = robot->get_instance_id();
    // Declared outside the loop so that the same two buffers serve six samples, as in playback.
    // Anything left over from the sample before would show up in the comparison.
    std::vector<engine::Transform3D> todas, enlaces;
    for (int i = 0; i < 6; ++i) {
        // The odd factors have no exact binary form, so the products get rounded. With round
        // numbers, two different orders of composing could agree by luck.
        robot->set_position(Vector3(1.0 + 0.37 * i, 0.1, -0.23 * i));
        robot->set_rotation(Vector3(0.0, 0.41 * i, 0.0));
        pivote->set_rotation(Vector3(0.13 * i, 0.0, 0.27));
        brazo->set_position(Vector3(0.5, 0.1 * i, 0.0));
        mano->set_rotation(Vector3(0.0, 0.0, 0.31 * i));
        frames(3);
        const auto& registro = *repeticion->historial().back().actores.at(id);
        ASSERT_NE(registro.cadena, nullptr);
        registro.globales(todas, enlaces);
        ASSERT_EQ(todas.size(), registro.estados.size());
        for (size_t k = 0; k < todas.size(); ++k) {
            const engine::Transform3D uno = registro.global(k);
            // Equal bits require both ways to multiply the same links in the same order. A
            // tolerance would hide a difference between them.
            EXPECT_EQ(std::memcmp(&uno, &todas[k], sizeof(uno)), 0) << "sample " << i << ", part " << k;
        }
    }
}

// Every change of what the recorder reads is in the history at the sample it
// happened, however long the scenery stood still before (12 samples here).
TEST_F(RepeticionTest, EveryChangeIsRecordedAtTheSampleItHappens) {
    // A node's state with whether it shows (kept by the record).
    struct Estado : repeticion_muerte::EstadoNodo {
        bool visible = false;
    };
    struct Paso {
        std::function<void()> cambiar;  // done just after a sample
        std::string esperado;           // what the next sample records
    };
    struct Caso {
        const char* nombre;
        std::function<engine::Node3D*(engine::Node3D*)> crear;  // the node of the group; `visual` set below
        std::function<std::string(const Estado&)> leer;
        std::vector<Paso> pasos;
    };
    // This and the material below are declared before the table because its lambdas capture them
    // by reference. They are filled when a case's `crear` runs, so the steps act on the node of
    // that case.
    engine::Node3D* visual = nullptr;  // the original whose state is read
    auto escena = [&] { return partida; };
    const auto shader_calor = engine::Shader::load(engine::Package::path("shaders/environment/calor_desierto.glsl"));
    std::shared_ptr<engine::ShaderMaterial> calor;
    const std::vector<Caso> casos = {
        {"a light's energy raised for 2 samples",
         [&](engine::Node3D* padre) {
             // Three steps: raised to 3.0, left alone, put back to 1.0. The second has no change
             // and must still record 3.00. A state without detail would read as -1.00.
             auto* luz = padre->add_child<engine::OmniLight3D>("Farol");
             visual = luz;
             return luz;
         },
         [](const Estado& e) { return engine::format("%.2f", e.detalle ? e.detalle->energia : -1.0); },
         {{[&] { static_cast<engine::Light3D*>(visual)->light_energy = 3.0; }, "3.00"},
          {[] {}, "3.00"},
          {[&] { static_cast<engine::Light3D*>(visual)->light_energy = 1.0; }, "1.00"}}},
        {"a still child's rotation",
         [&](engine::Node3D* padre) {
             auto* raiz = padre->add_child<engine::Node3D>("Molino");
             auto* aspa = raiz->add_child<engine::MeshInstance3D>("Aspa");
             aspa->set_mesh(std::make_shared<engine::BoxMesh>());
             // The actor in the group is the root, but the part that is read is its child, so the
             // change happens one level below the node the recorder knows.
             visual = aspa;
             return raiz;
         },
         [](const Estado& e) { return engine::format("%.3f", e.transform.basis.get_euler().y); },
         {{[&] { visual->set_rotation(Vector3(0.0, 0.7, 0.0)); }, "0.700"},
          {[&] { visual->set_rotation(Vector3(0.0, 0.2, 0.0)); }, "0.200"}}},
        {"a label's text",
         [&](engine::Node3D* padre) {
             auto* cartel = padre->add_child<engine::Label3D>("Cartel");
             cartel->text = "A";
             visual = cartel;
             return cartel;
         },
         [](const Estado& e) { return e.detalle ? e.detalle->texto : std::string("-"); },
         {{[&] { static_cast<engine::Label3D*>(visual)->text = "B"; }, "B"}}},
        {"a material parameter",
         [&](engine::Node3D* padre) {
             auto* onda = padre->add_child<engine::MeshInstance3D>("Onda");
             onda->set_mesh(std::make_shared<engine::BoxMesh>());
             calor = std::make_shared<engine::ShaderMaterial>();
             calor->set_shader(shader_calor);
             calor->set_shader_parameter("fase_calor", 0.5);
             // The parameter is changed inside this material while the node goes on pointing to
             // the same object. Comparing the pointer alone would see no change.
             onda->material_override = calor;
             visual = onda;
             return onda;
         },
         [](const Estado& e) {
             // "-" stands for a missing material and the "?" below for a material without the
             // parameter, so a failure tells which of the two happened.
             if (e.materiales.empty() || !e.materiales[0]) return std::string("-");
             for (const auto& [nombre, valor] : e.materiales[0]->valores)
                 if (nombre == "fase_calor") return engine::format("%.2f", valor.as_float());
             return std::string("?");
         },
         {{[&] { calor->set_shader_parameter("fase_calor", 1.5); }, "1.50"},
          {[&] { calor->set_shader_parameter("fase_calor", 2.5); }, "2.50"}}},
        {"a node hidden, moved and shown within one sample",
         [&](engine::Node3D* padre) {
             auto* raiz = padre->add_child<engine::Node3D>("Poste");
             auto* farol = raiz->add_child<engine::MeshInstance3D>("Farol");
             farol->set_mesh(std::make_shared<engine::BoxMesh>());
             visual = farol;
             return raiz;
         },
         [](const Estado& e) { return engine::format("%d %.1f", e.visible ? 1 : 0, e.transform.origin.x); },
         {{[&] {
               // The node is visible at the sample before and at the sample after, so its
               // visibility shows no trace of this. The new x of 2.0 is the one thing that tells,
               // and it must be in the record.
               visual->hide();
               visual->set_position(Vector3(2.0, 0.0, 0.0));
               visual->show();
           },
           "1 2.0"}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Builds the case's nodes and sets `visual`. It has to come before the lookup below, which
        // searches the track for that node.
        engine::Node3D* actor = caso.crear(escena());
        actor->add_to_group("visuales_repeticion");
        frames(3 * 12);  // 12 still samples
        const uint64_t id = actor->get_instance_id();
        // Looked up after the still samples, when the track has been made. The index is that of
        // the observed part, which may be a child of the actor.
        const auto& originales = repeticion->pistas().at(id).originales;
        const size_t k = static_cast<size_t>(
            std::find_if(originales.begin(), originales.end(), [&](const auto& o) { return o.get() == visual; }) -
            originales.begin());
        ASSERT_LT(k, originales.size());
        for (size_t i = 0; i < caso.pasos.size(); ++i) {
            // The loop moves in whole samples, so the change falls just after one and the very
            // next one has to show it.
            caso.pasos[i].cambiar();
            const double antes = repeticion->historial().back().t;
            frames(3);  // one sample
            const auto& ultima = repeticion->historial().back();
            // Proves that exactly one new sample was taken: none would give a difference of 0, two
            // would give 0.1. Without it, a change that arrived one sample late could pass.
            ASSERT_NEAR(ultima.t - antes, repeticion_muerte::PASO, 1e-9);
            const repeticion_muerte::RegistroActor& registro = *ultima.actores.at(id);
            // Joins the part's recorded state with its visibility, which the record holds apart,
            // so that a case's reader can look at both.
            EXPECT_EQ(caso.leer(Estado{{registro.estados.at(k)}, registro.visible(k)}), caso.pasos[i].esperado)
                << "step " << i;
        }
        // The actor leaves before the next case, and one more sample is taken without it, which
        // also keeps the frames in step with the sampling.
        actor->free_now();
        frames(3);
    }
}

// The weather's particle systems replay on copies driven by their recorded
// materials: in full rain the drops show and fall at the slow-motion pace,
// the cloud dome shows, and the live ones (hidden under the dome) come back.
TEST_F(RepeticionTest, TheRainReplaysOnCopiesOfItsParticlesAtTheSlowPace) {
    AmbienteJuego::lluvia_activa = true;
    AmbienteJuego::porcentaje_lluvia = 100.0;
    AmbienteJuego::actualizar();
    control->actualizar();
    // Sets the rain's transition straight to its target, so the scene is in full rain from the
    // first frame and not still on its way there.
    control->lluvia->fijar(control->lluvia->objetivo);
    auto* cielo = partida->get_node<engine::MeshInstance3D>("CieloOeste");
    auto* gotas = partida->get_node<engine::MultiMeshInstance3D>("CieloOeste/LluviaDesierto/Gotas");
    ASSERT_TRUE(cielo && gotas);
    grabar_muerte(3.0, 0.5);
    ASSERT_TRUE(gotas->is_visible_in_tree());
    // Searches the tracks for the one that holds this original and returns the copy at the same
    // index; null if no track has it.
    auto copia_de = [&](const engine::Node* original) -> engine::Node3D* {
        for (const auto& [id, pista] : repeticion->pistas())
            for (size_t k = 0; k < pista.originales.size(); ++k)
                if (pista.originales[k].get() == original) return pista.copias[k].get();
        return nullptr;
    };
    auto* copia = dynamic_cast<engine::MultiMeshInstance3D*>(copia_de(gotas));
    engine::Node3D* cupula = copia_de(cielo);
    ASSERT_TRUE(copia && cupula);
    // The copy draws from the same multimesh object as the live drops. What sets the two apart is
    // the material, checked further down.
    EXPECT_EQ(copia->multimesh, gotas->multimesh);
    EXPECT_EQ(copia->get_aabb().size, gotas->get_aabb().size);  // never culled by its collapsed quads

    ASSERT_TRUE(repeticion->iniciar());
    EXPECT_FALSE(gotas->is_visible_in_tree());
    EXPECT_TRUE(copia->is_visible_in_tree());
    EXPECT_TRUE(cupula->is_visible_in_tree());
    // Reads the rain clock from the copy's own shader material. The -1 tells a missing material
    // from a clock that stands at 0.
    auto tiempo = [&] {
        auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(copia->material_override.ref());
        return m ? m->get_shader_parameter("tiempo_lluvia").as_float() : -1.0;
    };
    EXPECT_NE(copia->material_override, gotas->material_override);  // a playback copy, not the game's
    // Both are read before the frames run, so the test compares how far the two clocks advance and
    // not their absolute values.
    const double t0 = tiempo(), cursor0 = repeticion->cursor();
    frames(30);
    // The drops' clock runs with the recorded time: 0.4 s per real second.
    EXPECT_NEAR(tiempo() - t0, repeticion->cursor() - cursor0, 1e-6);
    // 30 frames are 0.5 s of real time, which at 0.4 moves the cursor by 0.2 s of recorded time.
    EXPECT_NEAR(repeticion->cursor() - cursor0, 30 * DT * repeticion_muerte::VELOCIDAD, 1e-9);
    repeticion->finalizar();
    EXPECT_TRUE(gotas->is_visible_in_tree());
    EXPECT_FALSE(copia->is_visible_in_tree());
}

TEST_F(RepeticionTest, WindowStartsTwoSecondsBeforeTheDeathAndSamplesAt20Hz) {
    grabar_muerte(5.0, 1.0);
    const auto& h = repeticion->historial();
    const double muerte = repeticion->instante_muerte();
    EXPECT_NEAR(muerte, 5.0, 1e-6);
    // The oldest kept sample is the last one at or before the window start.
    EXPECT_LE(h.front().t, muerte - repeticion_muerte::ANTES + 1e-9);
    // The second sample is already inside the window, so just one sample is kept from before its
    // start. That one is needed for the playback to have a state at the very start.
    EXPECT_GT(h[1].t, muerte - repeticion_muerte::ANTES);
    // Periodic samples every 0.05 s (the one taken at the death sits in between).
    int periodicas = 0;
    for (size_t i = 1; i < h.size(); ++i) {
        const double d = h[i].t - h[i - 1].t;
        // Starting from index 1, each gap is compared with the sample before it. No gap may be
        // longer than the period, or a stretch of play would be missing.
        EXPECT_LE(d, repeticion_muerte::PASO + 1e-6);
        if (std::abs(d - repeticion_muerte::PASO) < 1e-6) ++periodicas;
    }
    // h samples have h - 1 gaps, so this allows two irregular ones, which leaves room for the
    // extra sample taken at the death.
    EXPECT_GE(periodicas, static_cast<int>(h.size()) - 3);
    // The tolerance is one sample period and a little more, as the newest sample may lie up to one
    // period behind the clock.
    EXPECT_NEAR(h.back().t, 6.0, 0.051);
    // 3 s of recorded time: 60 samples plus the death's and the window start's.
    EXPECT_NEAR(static_cast<double>(h.size()), 3.0 / repeticion_muerte::PASO + 1.0, 2.0);
    // Every sample records the player, the killer and the environment controller.
    for (const auto& m : h) {
        EXPECT_TRUE(m.actores.count(jugador->get_instance_id()));
        EXPECT_TRUE(m.actores.count(enemigo->get_instance_id()));
        EXPECT_TRUE(m.ambiente.count(control->get_instance_id()));
    }
}

TEST_F(RepeticionTest, BeforeTheDeathTheWindowFollowsThePresent) {
    // 4 s of play without a death: the window must start at 2.0, with one sample at or before that
    // point and the next one after it.
    frames(60 * 4);
    const auto& h = repeticion->historial();
    EXPECT_LE(h.front().t, repeticion->reloj() - 2.0 + 1e-9);
    EXPECT_GT(h[1].t, repeticion->reloj() - 2.0);
}

TEST_F(RepeticionTest, ADeathHalfASecondInKeepsEverySampleFromTheStart) {
    // The window would start at 0.5 - 2.0 = -1.5, before the recording began, so no sample is old
    // enough to be dropped and the first stays at 0.
    grabar_muerte(0.5, 0.2);
    EXPECT_DOUBLE_EQ(repeticion->historial().front().t, 0.0);
}

TEST_F(RepeticionTest, PauseTimeNeverEntersTheHistory) {
    frames(60 * 3);
    const double reloj = repeticion->reloj();
    const size_t muestras = repeticion->historial().size();
    tree().set_paused(true);
    // 10 s of paused frames, five times the window. Had they counted, the clock would have moved
    // and the play before the pause would have been pushed out of the history.
    frames(600);
    EXPECT_DOUBLE_EQ(repeticion->reloj(), reloj);
    EXPECT_EQ(repeticion->historial().size(), muestras);
    tree().set_paused(false);
    // The death falls at 4.0 on the recorder's clock, after 3 s before the pause and 1 s since.
    // The window therefore opens at 2.0 and joins the play on both sides of the pause.
    grabar_muerte(1.0, 0.0);
    EXPECT_NEAR(repeticion->historial().back().t - repeticion->historial().front().t, 2.0, 0.051);
}

TEST_F(RepeticionTest, ThinningHalvesTheOlderPartAndKeepsTheEnds) {
    struct Caso {
        size_t antes, despues;
    };
    // From the last sample backwards one in two is kept, and the first stays too. With 321 that
    // keeps 0, 2, ..., 320, which is 161. With 322 it keeps 321, 319, ..., 1 and then 0 as well,
    // which is 162. Three leave the two ends, and two are left as they are.
    for (const Caso c : {Caso{321, 161}, Caso{322, 162}, Caso{3, 2}, Caso{2, 2}}) {
        std::vector<repeticion_muerte::Muestra> m(c.antes);
        // Each sample's time is its old index, so the times that survive say exactly which samples
        // were kept.
        for (size_t i = 0; i < m.size(); ++i) m[i].t = static_cast<double>(i);
        repeticion_muerte::aclarar(m);
        ASSERT_EQ(m.size(), c.despues) << c.antes;
        EXPECT_EQ(m.front().t, 0.0);
        EXPECT_EQ(m.back().t, static_cast<double>(c.antes - 1));
        // Only the second-to-last gap halves: every kept one lies where a step of 2 from the end lands.
        if (c.antes > 3) {
            EXPECT_EQ(m[m.size() - 2].t, static_cast<double>(c.antes - 3));
        }
    }
    // A long wait after the death: thinned as soon as it passes 320 samples.
    grabar_muerte(3.0, 17.0);
    const auto& h = repeticion->historial();
    EXPECT_LE(h.size(), repeticion_muerte::MAXIMO_MUESTRAS);
    // One thinning cuts the history to about half and recording then goes on, so more than half
    // the limit must remain. Fewer would mean that it was thinned too often.
    EXPECT_GT(h.size(), repeticion_muerte::MAXIMO_MUESTRAS / 2);
    // Thinning may not remove the sample that opens the window, or the playback would start later
    // than 2 s before the death.
    EXPECT_LE(h.front().t, repeticion->instante_muerte() - 2.0 + 1e-9);
    EXPECT_NEAR(h.back().t, 20.0, 0.051);
}

TEST_F(RepeticionTest, WithTheOptionOffNothingIsRecordedAndThePlaybackIsRefused) {
    EstadoPartida::repeticion_muerte = false;
    // The recorder made in SetUp was configured with the option on, so a new one takes its place
    // and meets the option already off.
    repeticion->queue_free();
    repeticion = partida->add_child<repeticion_muerte>();
    repeticion->configurar(partida, jugador);
    grabar_muerte(3.0, 1.0);
    EXPECT_TRUE(repeticion->historial().empty());
    // A negative instant means that no death was registered, although grabar_muerte did report one
    // to this recorder.
    EXPECT_LT(repeticion->instante_muerte(), 0.0);
    EXPECT_FALSE(repeticion->iniciar());
    // A refused start must leave the game running. A pause set before the refusal would stop it
    // with no playback there to lift it.
    EXPECT_FALSE(tree().is_paused());
}

TEST_F(RepeticionTest, PlaybackLastsTheSpanOverPointFourAndHappensOnce) {
    grabar_muerte(3.0, 1.2);
    ASSERT_TRUE(repeticion->iniciar());
    const double lapso = duracion();
    EXPECT_NEAR(lapso, 3.2, 0.06);
    int n = 0;
    // The cap ends the loop if the playback never does, and the frame count then fails the check
    // below. The expected count is far lower: 3.2 s at 0.4 last 8 s, or 480 frames.
    while (repeticion->activa() && n < 10000) {
        frames(1);
        ++n;
    }
    EXPECT_NEAR(n * DT, lapso / repeticion_muerte::VELOCIDAD, 2 * DT);
    EXPECT_TRUE(repeticion->completada());
    // A finished replay does not start again, though its history may still be there.
    EXPECT_FALSE(repeticion->iniciar());
}

// What the playback changes, read the same way before, during and after it.
struct Aspecto {
    const char* nombre;
    // Returning a string lets unlike things (a flag, a name, a colour, a light) be compared in one
    // loop and printed in the failure message.
    std::function<std::string(RepeticionTest&)> leer;
};

class RepeticionRestaura : public RepeticionTest, public ::testing::WithParamInterface<int> {
public:
    // 0: end of the history, 1: the skip button, 2: the cancel action.
    void terminar(int modo) {
        if (modo == 1) {
            auto* b = dynamic_cast<engine::Button*>(repeticion->capa()->find_child("Omitir"));
            ASSERT_NE(b, nullptr);
            // Emits the signal itself, so the button's handler runs without a pointer position or
            // a layout being involved.
            b->pressed.emit();
        } else if (modo == 2) {
            // Sent through the tree's input, so it also checks that the key still reaches the
            // playback while the game is paused.
            engine::InputEvent e = engine::InputEvent::key(engine::Key::Escape, true);
            arbol.push_input(e);
        } else {
            // The history spans about 2.6 s, some 390 frames at 0.4, so 2000 leave ample room. If
            // the playback has not ended by then, the caller's check of activa() fails.
            for (int i = 0; i < 2000 && repeticion->activa(); ++i) frames(1);
        }
    }
};

std::string texto(bool v) { return v ? "true" : "false"; }

const std::vector<Aspecto>& aspectos() {
    // Built once and shared by the three runs of the test. Its lambdas capture nothing and take
    // the fixture as an argument, so no run leaves anything behind in it.
    static const std::vector<Aspecto> lista = {
        {"pausa", [](RepeticionTest& t) { return texto(t.partida->get_tree()->is_paused()); }},
        {"meta", [](RepeticionTest& t) { return texto(t.partida->get_tree()->get_meta("repeticion_muerte", false).as_bool()); }},
        {"camara", [](RepeticionTest& t) {
             // The name of the camera that is current in the viewport, not of the fixture's own.
             // It must change when the playback films from its camera and change back at the end.
             engine::Camera3D* c = engine::Viewport::of(t.partida)->get_camera_3d();
             return c ? c->get_name() : std::string("ninguna");
         }},
        {"proceso_camara", [](RepeticionTest& t) { return texto(t.camara->is_processing()); }},
        {"jugador_visible", [](RepeticionTest& t) { return texto(t.jugador->is_visible()); }},
        {"enemigo_visible", [](RepeticionTest& t) { return texto(t.enemigo->is_visible()); }},
        {"interfaz_visible", [](RepeticionTest& t) { return texto(t.interfaz->visible); }},
        {"copias_visibles", [](RepeticionTest& t) { return texto(t.repeticion->visuales()->is_visible()); }},
        {"capa", [](RepeticionTest& t) { return texto(t.repeticion->capa() != nullptr); }},
        {"material", [](RepeticionTest& t) {
             // Joins two facts: whether the body still wears the very material of the fixture, and
             // its red channel. Either a swapped material or an edited one would show.
             auto* m = t.jugador->get_node<engine::MeshInstance3D>("Cuerpo");
             return std::to_string(m->material_override == t.material) + engine::format_real(t.material->albedo_color->r, 4);
         }},
        {"sonido_pausado", [](RepeticionTest& t) { return texto(t.sonido->get_stream_paused()); }},
        {"reproductores", [](RepeticionTest& t) { return std::to_string(t.repeticion->sonidos().reproductores()); }},
        {"sol", [](RepeticionTest& t) {
             // The light's energy and how steeply it points. Both hang on the hour of the day, so
             // they tell the recorded hour from the present one.
             auto* sol = dynamic_cast<engine::Light3D*>(t.partida->find_child("SolTarde"));
             return sol ? engine::format("%.4f %.4f", sol->light_energy.get(), sol->get_global_basis().z.y) : std::string();
         }},
    };
    return lista;
}

TEST_P(RepeticionRestaura, EverythingComesBackAsItWas) {
    grabar_muerte(3.0, 0.6);
    // Dusk comes after the last sample, so the playback shows noon and the restore shows.
    AmbienteJuego::minutos_manual = 1100;
    AmbienteJuego::actualizar();
    frames(20);
    std::vector<std::string> antes;
    // Read just before the start, with the dusk already set. This is what the end of the playback
    // has to give back, not the state at the death.
    for (const Aspecto& a : aspectos()) antes.push_back(a.leer(*this));

    ASSERT_TRUE(repeticion->iniciar());
    frames(30);
    // The aspects that must look different during the playback. The body's material is left out of
    // the list, as it is the game's own and is checked for having come back unchanged.
    const std::vector<std::string> cambian = {"pausa", "meta", "camara", "proceso_camara", "jugador_visible",
                                              "enemigo_visible", "interfaz_visible", "copias_visibles", "capa",
                                              "sonido_pausado", "reproductores", "sol"};
    for (size_t i = 0; i < aspectos().size(); ++i) {
        const std::string ahora = aspectos()[i].leer(*this);
        if (std::find(cambian.begin(), cambian.end(), aspectos()[i].nombre) != cambian.end()) {
            EXPECT_NE(ahora, antes[i]) << aspectos()[i].nombre << " during the playback";
        }
    }
    terminar(GetParam());
    // One more frame, so that whatever is put off to the end of a frame is done before the
    // comparison.
    frames(1);
    EXPECT_FALSE(repeticion->activa());
    EXPECT_TRUE(repeticion->completada());
    for (size_t i = 0; i < aspectos().size(); ++i)
        EXPECT_EQ(aspectos()[i].leer(*this), antes[i]) << aspectos()[i].nombre << " after the playback";
    // The sound was paused and not stopped, so it has to be playing still. A restart would also
    // read as playing, but a stop would not.
    EXPECT_TRUE(sonido->is_playing());
}

// The three ways to end share one test because they must leave the scene in the same state: the
// end of the history, the skip button and the cancel key.
INSTANTIATE_TEST_SUITE_P(Final, RepeticionRestaura, ::testing::Values(0, 1, 2));

TEST_F(RepeticionTest, SoundsArePausedCopiedAtTheSlowPitchAndGivenBack) {
    boton->set_stream_paused(false);
    // A sound that the game had already paused before the death. The playback must not record it,
    // and must not resume it at the end either.
    auto* pausado = partida->add_child<engine::AudioStreamPlayer>("YaPausado");
    pausado->set_stream(tono(1.0));
    pausado->add_to_group("fx_motores");
    pausado->play();
    pausado->set_stream_paused(true);
    grabar_muerte(2.0, 0.5);
    // Interface sounds and held ones are not recorded.
    const auto& ultimo = *repeticion->historial().back().sonidos;
    EXPECT_TRUE(ultimo.count(sonido->get_instance_id()));
    EXPECT_FALSE(ultimo.count(boton->get_instance_id()));
    EXPECT_FALSE(ultimo.count(pausado->get_instance_id()));
    // The record holds a copy of the stream and not the one the live player uses, so the replay's
    // player and the paused one do not share a stream object.
    EXPECT_NE(ultimo.at(sonido->get_instance_id()).stream, sonido->get_stream());

    ASSERT_TRUE(repeticion->iniciar());
    frames(3);
    EXPECT_TRUE(sonido->get_stream_paused());
    // The button's sound is not recorded, yet it is paused with the rest, so it is not heard over
    // the slowed sounds.
    EXPECT_TRUE(boton->get_stream_paused());
    auto* copia = dynamic_cast<engine::AudioStreamPlayer*>(repeticion->sonidos().reproductor(sonido->get_instance_id()));
    ASSERT_NE(copia, nullptr);
    EXPECT_TRUE(copia->is_playing());
    // The sound's own pitch is kept and scaled: 1.2 * 0.4 = 0.48.
    EXPECT_NEAR(copia->get_pitch_scale(), 1.2 * repeticion_muerte::VELOCIDAD, 1e-9);
    EXPECT_EQ(copia->get_bus(), "FX");
    // One copy for the one recorded sound; the button and the held player get none.
    EXPECT_EQ(repeticion->sonidos().reproductores(), 1u);

    repeticion->finalizar();
    frames(1);
    EXPECT_FALSE(sonido->get_stream_paused());
    EXPECT_FALSE(boton->get_stream_paused());
    // Resuming every sound at the end would set this one playing. Only what the playback paused
    // itself may be given back.
    EXPECT_TRUE(pausado->get_stream_paused());
    EXPECT_EQ(repeticion->sonidos().reproductores(), 0u);
    EXPECT_EQ(partida->find_child("SonidoRepeticion", true), nullptr);
}

TEST(SonidosRepeticion, OffsetsBlendForwardButNotAcrossALoop) {
    juego_test::SceneHarness h;
    auto* padre = h.add<engine::Node3D>("Padre");
    sonidos_repeticion s;
    auto stream = tono(3.0);
    // A position at infinity stands for a sound without a place, which is why the cast to a plain,
    // non-positional player below has to succeed.
    const double inf = INFINITY;
    // Makes a record with a single sound, where -3.0 is the volume in dB and the last field the
    // offset into the stream. Only the id and the offset differ between the calls.
    auto registro = [&](uint64_t id, double offset) {
        sonidos_repeticion::Registro r;
        r[id] = {stream, Vector3(inf, inf, inf), 1.0, -3.0, offset};
        return r;
    };
    // Halfway between the two samples: 0.30 + 0.5 * (0.35 - 0.30) = 0.325.
    s.mostrar(padre, registro(1, 0.30), registro(1, 0.35), 0.5, 0.4);
    auto* p = dynamic_cast<engine::AudioStreamPlayer*>(s.reproductor(1));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->get_playback_position(), 0.325, 1e-9);
    EXPECT_DOUBLE_EQ(p->get_volume_db(), -3.0);
    s.terminar();
    // The offset runs backwards, which happens when the stream looped between the two samples. A
    // plain blend would give 0.975, a point that was not playing at either time, so the earlier
    // offset is kept.
    s.mostrar(padre, registro(2, 1.9), registro(2, 0.05), 0.5, 0.4);
    auto* q = dynamic_cast<engine::AudioStreamPlayer*>(s.reproductor(2));
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->get_playback_position(), 1.9, 1e-9);
    // A positional record gets a positional player at the recorded point.
    s.mostrar(padre, {{3, {stream, Vector3(1, 2, 3), 1.0, 0.0, 0.0}}}, {}, 0.0, 0.4);
    // No terminar() came before this call: showing a record without sound 2 is enough to drop its
    // player.
    EXPECT_EQ(s.reproductor(2), nullptr);
    auto* p3 = dynamic_cast<engine::Node3D*>(s.reproductor(3));
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->get_global_position(), Vector3(1, 2, 3));
    s.terminar();
}

TEST(CamaraRepeticion, OrbitsTheMidpointAtTheIntendedDistance) {
    struct Caso {
        Vector3 victima, asesino;
        double segundos, distancia;
    };
    // The second column of the fourth case lies 5 m up and 2 m away, and gives the same 4.5 as the
    // flat case at 2 m. Its 3 s also turn the camera, which must not change the distance.
    const Caso casos[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.0, 3.2},        // together: the nearest distance, not 3.85
        {{0, 0, 0}, {0.05, 0, 0.05}, 0.0, 3.2},  // under 0.1 m apart
        {{0, 0, 0}, {2, 0, 0}, 0.0, 4.5},
        {{0, 0, 0}, {0, 5, 2}, 3.0, 4.5},        // height does not count
        {{1, 0, 1}, {21, 0, 1}, 0.0, 10.0},      // never more than 10 m
    };
    for (const Caso& c : casos) {
        Vector3 centro;
        const Vector3 p = repeticion_muerte::posicion_camara(c.victima, c.asesino, c.segundos, &centro);
        // The point looked at is the midpoint raised by 0.9. For the last case that is (11, 0.9,
        // 1), and the camera stands 1.7 above it, at 2.6.
        EXPECT_EQ(centro, (c.victima + c.asesino) * 0.5 + Vector3(0, 0.9, 0));
        EXPECT_NEAR(p.y - centro.y, 1.7, 1e-9);
        // The height is taken out because the intended distance is measured on the ground. With
        // it, a camera at 3.2 would come out farther than that.
        Vector3 horizontal = p - centro;
        horizontal.y = 0.0;
        EXPECT_NEAR(horizontal.length(), c.distancia, 1e-9) << c.asesino.x;
    }
    // 0.12 rad per recorded second: 0.048 rad per real second at 0.4.
    const Vector3 a = repeticion_muerte::posicion_camara({}, {2, 0, 0}, 0.0);
    const Vector3 b = repeticion_muerte::posicion_camara({}, {2, 0, 0}, 1.0);
    // The centre of a and b worked out by hand: the midpoint of (0, 0, 0) and (2, 0, 0), raised by
    // 0.9. The two calls above leave out the optional output.
    const Vector3 c(1.0, 0.9, 0.0);
    // Multiplying by (1, 0, 1) drops the height, so the angle is that of the orbit seen from
    // above. The arc cosine has no sign, so the direction of the turn is not tested.
    const double angulo = std::acos(((a - c) * Vector3(1, 0, 1)).normalized().dot(((b - c) * Vector3(1, 0, 1)).normalized()));
    EXPECT_NEAR(angulo, 0.12, 1e-9);
}

TEST_F(RepeticionTest, OverlayShowsTheKillTextAndFallsBackWithoutACharacterSheet) {
    // An id with no sheet behind it, as the next line confirms. The overlay then has to fill in
    // its text without one.
    EstadoPartida::personaje_actual = "sin_ficha";
    ASSERT_EQ(EstadoPartida::personaje_ui(), nullptr);
    grabar_muerte(2.0, 0.3);
    ASSERT_TRUE(repeticion->iniciar());
    engine::CanvasLayer* capa = repeticion->capa();
    ASSERT_NE(capa, nullptr);
    EXPECT_EQ(capa->layer, 100);
    // An absent label gives an empty string, so a missing name shows up as a failed comparison
    // rather than a null access.
    auto texto_de = [&](const char* nombre) {
        auto* l = dynamic_cast<engine::Label*>(capa->find_child(nombre));
        return l ? l->get_text() : std::string();
    };
    EXPECT_EQ(texto_de("Titulo"), "REPETICIÓN · CÁMARA LENTA");
    EXPECT_EQ(texto_de("Detalle"), "Golpe mortal: Contacto");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(texto_de("Resumen").rfind("REGISTRO · Monedas 0.00 · Cristales arma 0.00", 0), 0u);
    EXPECT_NE(texto_de("Resumen").find("\nVida 300.00 · Nivel 1 · XP 0.00"), std::string::npos) << texto_de("Resumen");
    auto* omitir = dynamic_cast<engine::Button*>(capa->find_child("Omitir"));
    ASSERT_NE(omitir, nullptr);
    EXPECT_EQ(omitir->get_text(), "OMITIR REPETICIÓN");
    // With the focus already on the button, the replay can be skipped from the keyboard without
    // first moving to it.
    EXPECT_TRUE(omitir->has_focus());
    // The living target has its recorded health bar.
    EXPECT_NE(capa->find_child("BarraVida"), nullptr);
    repeticion->finalizar();
}

}  // namespace

namespace {

TEST_F(RepeticionTest, ADismantleReachedAtHalfOpacityFadesFromItsFullAlpha) {
    auto* efecto = partida->add_child<engine::Node3D>("Desmontaje");
    efecto->set_meta("registro_desmontaje", true);
    // The effect is already half faded when the recorder first meets it: its material has alpha
    // 0.5 at a recorded opacity of 0.5. The full alpha must therefore come out as 0.5 / 0.5 = 1.0.
    // Taking 0.5 as full would fade it twice.
    efecto->set_meta("opacidad_repeticion", 0.5);
    efecto->add_to_group("desmontajes_repeticion");
    auto pieza_material = std::make_shared<engine::StandardMaterial3D>();
    pieza_material->albedo_color.edit().a = 0.5;
    auto* pieza = efecto->add_child<engine::MeshInstance3D>("Pieza");
    pieza->set_mesh(std::make_shared<engine::BoxMesh>());
    pieza->material_override = pieza_material;
    frames(6);
    auto it = repeticion->pistas().find(efecto->get_instance_id());
    ASSERT_NE(it, repeticion->pistas().end());
    ASSERT_EQ(it->second.fundidos.size(), 1u);
    EXPECT_DOUBLE_EQ(it->second.fundidos[0].alfa, 1.0);
    // The track fades a material of its own. Writing the opacity into the game's one would leave
    // the real piece altered after the playback.
    EXPECT_NE(it->second.fundidos[0].material, pieza_material);
    // Shown at the recorded opacity on the track's own material; the game's one is untouched.
    efecto->set_meta("opacidad_repeticion", 0.25);
    grabar_muerte(0.5, 0.2);
    ASSERT_TRUE(repeticion->iniciar());
    EXPECT_FALSE(pieza->is_visible());
    // The samples hold opacities of 0.5 and then 0.25, and the full alpha is 1.0, so the alpha
    // shown lies between those two wherever the playback stands.
    const double alfa = it->second.fundidos[0].material->albedo_color->a;
    EXPECT_GE(alfa, 0.25 - 1e-9);
    EXPECT_LE(alfa, 0.5 + 1e-9);
    EXPECT_DOUBLE_EQ(pieza_material->albedo_color->a, 0.5);
    repeticion->finalizar();
    EXPECT_TRUE(pieza->is_visible());
}

}  // namespace

namespace {

TEST_F(RepeticionTest, AKillerOutsideEveryRecordedGroupIsRecordedFromTheDeathOn) {
    // In none of the recorded groups, so nothing tells the recorder about it until it is named as
    // the killer.
    auto* torreta = partida->add_child<engine::Node3D>("Torreta");
    torreta->set_position(Vector3(0.0, 0.0, 6.0));
    torreta->add_child<engine::MeshInstance3D>("Canon")->set_mesh(std::make_shared<engine::BoxMesh>());
    frames(60);
    EXPECT_FALSE(repeticion->pistas().count(torreta->get_instance_id()));
    // The reported attacker gets a track at this moment. Its records start here, and the earlier
    // samples stay without it.
    repeticion->registrar_muerte(torreta, torreta->get_global_position(), "Disparo", 0);
    EXPECT_EQ(repeticion->atacante_id(), torreta->get_instance_id());
    EXPECT_EQ(repeticion->tipo_golpe(), "Disparo");
    frames(30);
    size_t con_torreta = 0;
    for (const auto& m : repeticion->historial())
        if (m.t > repeticion->instante_muerte()) {
            EXPECT_TRUE(m.actores.count(torreta->get_instance_id())) << m.t;
            ++con_torreta;
        }
    // 30 frames are 0.5 s, so ten samples. The count also keeps the loop above from passing
    // because no sample met its condition.
    EXPECT_GE(con_torreta, 10u);
    // The sample taken at the fatal hit has it too.
    EXPECT_TRUE(std::any_of(repeticion->historial().begin(), repeticion->historial().end(), [&](const auto& m) {
        // The times are compared with ==, as the sample taken by the fatal hit carries exactly the
        // instant stored as the death's.
        return m.t == repeticion->instante_muerte() && m.actores.count(torreta->get_instance_id());
    }));
    // A second fatal hit changes nothing.
    repeticion->registrar_muerte(enemigo, Vector3(), "Otro", 0);
    EXPECT_EQ(repeticion->tipo_golpe(), "Disparo");
}

}  // namespace

namespace {

// Adds nothing to the mesh class. It is there to show that a visual's kind is found by what it
// derives from and not by its exact type.
class MallaPropia : public engine::MeshInstance3D {
public:
    using engine::MeshInstance3D::MeshInstance3D;
};

// Without a path the mesh keeps its default one, which the checks below expect to lead to a
// skeleton only when that is its direct parent.
engine::MeshInstance3D* malla_en(engine::Node* padre, const char* nombre, const char* ruta_esqueleto = nullptr) {
    auto* m = padre->add_child<engine::MeshInstance3D>(nombre);
    m->set_mesh(std::make_shared<engine::BoxMesh>());
    if (ruta_esqueleto) m->set_skeleton_path(ruta_esqueleto);
    return m;
}

// A new track's copies: one per visual in tree order, of its kind and named
// by position, and each skinned copy drawn by the copy of its skeleton,
// whichever track holds it; a mesh whose path meets no skeleton links none.
TEST_F(RepeticionTest, ANewTracksCopiesKeepTheirKindsAndTheirSkeletons) {
    using T = repeticion_muerte::TipoVisual;
    auto* efecto = partida->add_child<engine::Node3D>("Efecto");
    efecto->add_to_group("visuales_repeticion");
    auto* esq = efecto->add_child<engine::Skeleton3D>("Esq");
    esq->add_bone("raiz");
    malla_en(esq, "Piel");
    auto* base = malla_en(efecto, "Base");
    // Its parent is a mesh, so the default path meets no skeleton, even though one exists
    // elsewhere in the same effect.
    malla_en(base, "Hijo");
    malla_en(efecto, "Lejos", "../Esq");
    efecto->add_child<MallaPropia>("Propia")->set_mesh(std::make_shared<engine::BoxMesh>());
    efecto->add_child<engine::Label3D>("Texto")->text = "12";
    efecto->add_child<engine::OmniLight3D>("Luz");
    auto* otro = partida->add_child<engine::Node3D>("Otro");
    otro->add_to_group("visuales_repeticion");
    // Goes up through its own root to the scene and down into the other effect. The link must then
    // cross from one track's copies to the other's.
    malla_en(otro, "Prestada", "../../Efecto/Esq");
    frames(6);

    const auto& pistas = repeticion->pistas();
    ASSERT_TRUE(pistas.count(efecto->get_instance_id()));
    ASSERT_TRUE(pistas.count(otro->get_instance_id()));
    const repeticion_muerte::Pista& p = pistas.at(efecto->get_instance_id());
    const repeticion_muerte::Pista& q = pistas.at(otro->get_instance_id());
    // Tree order: the skeleton, then Piel, Base, Hijo, Lejos and Propia as meshes, then the label
    // and the light. The indices used further down rest on this order.
    EXPECT_EQ(p.tipos, (std::vector<T>{T::Esqueleto, T::Malla, T::Malla, T::Malla, T::Malla, T::Malla, T::Etiqueta,
                                       T::Luz}));
    ASSERT_EQ(p.copias.size(), p.tipos.size());
    ASSERT_EQ(q.copias.size(), 1u);
    EXPECT_EQ(p.raiz->get_parent(), repeticion->visuales());
    EXPECT_EQ(p.raiz->get_name(), "P" + std::to_string(efecto->get_instance_id()));
    for (size_t k = 0; k < p.copias.size(); ++k) {
        // The names count within the track, and the copies hang flat under its root, whatever
        // depth their originals had.
        EXPECT_EQ(p.copias[k]->get_name(), "C" + std::to_string(k));
        EXPECT_EQ(p.copias[k]->get_parent(), p.raiz.get());
    }
    auto esqueleto_de = [](const engine::ObjectRef<engine::Node3D>& copia) {
        // The unchecked cast holds because it is called only with indices whose kind is a mesh: 1
        // to 4 here and 0 in the other track.
        return static_cast<engine::MeshInstance3D*>(copia.get())->get_skeleton();
    };
    engine::Node* esq_copia = p.copias[0].get();
    EXPECT_NE(dynamic_cast<engine::Skeleton3D*>(esq_copia), nullptr);
    EXPECT_EQ(esqueleto_de(p.copias[1]), esq_copia);  // Piel, below its skeleton
    EXPECT_EQ(esqueleto_de(p.copias[2]), nullptr);    // Base
    EXPECT_EQ(esqueleto_de(p.copias[3]), nullptr);    // Hijo, below a mesh
    EXPECT_EQ(esqueleto_de(p.copias[4]), esq_copia);  // Lejos, by its own path
    EXPECT_EQ(esqueleto_de(q.copias[0]), esq_copia);  // in the other track
    EXPECT_EQ(static_cast<engine::Label3D*>(p.copias[6].get())->text, "12");
    EXPECT_NE(dynamic_cast<engine::OmniLight3D*>(p.copias[7].get()), nullptr);
}

// The players of the three groups as their members change between captures:
// gone from the middle, from the end, back again, the first one freed. A
// sound recorded again keeps its stream copy; one that was not gets a new one.
TEST(SonidosRepeticion, EachCaptureHoldsThePlayersInTheGroupsNow) {
    juego_test::SceneHarness h;
    // Makes a player that is in one group and already playing, since a sound that does not play
    // would not show whether the group was read.
    auto jugador = [&](const char* nombre, const char* grupo) {
        auto* p = h.add<engine::AudioStreamPlayer>(nombre);
        p->set_stream(tono(2.0));
        p->add_to_group(grupo);
        p->play();
        return p;
    };
    engine::AudioStreamPlayer* a = jugador("A", "fx_activos");
    engine::AudioStreamPlayer* b = jugador("B", "fx_motores");
    engine::AudioStreamPlayer* c = jugador("C", "fx_ambiente");
    // The ids are taken now because A is freed in the last step and could not be asked for its own
    // after that.
    const uint64_t ia = a->get_instance_id(), ib = b->get_instance_id(), ic = c->get_instance_id();
    sonidos_repeticion s;
    struct Paso {
        const char* que;
        std::function<void()> cambio;
        std::vector<uint64_t> grabados;
    };
    // Steps build on each other. C leaves one group and comes back through another, so what counts
    // is being in any of the three and not in the one it started in.
    const std::vector<Paso> pasos = {
        {"all three", [] {}, {ia, ib, ic}},
        {"the same again", [] {}, {ia, ib, ic}},
        {"one leaves the middle", [&] { b->remove_from_group("fx_motores"); }, {ia, ic}},
        {"the last leaves", [&] { c->remove_from_group("fx_ambiente"); }, {ia}},
        {"one comes back", [&] { c->add_to_group("fx_activos"); }, {ia, ic}},
        {"the first is freed", [&] { a->free_now(); }, {ic}},
    };
    sonidos_repeticion::Registro antes;
    for (const Paso& paso : pasos) {
        paso.cambio();
        const sonidos_repeticion::Registro r = s.capturar(h.tree());
        std::vector<uint64_t> ids;
        for (const auto& [id, fuente] : r) ids.push_back(id);
        // The ids come out of the record in ascending order, so the expected ones are sorted
        // before comparing. The order in which the players were made does not matter.
        std::vector<uint64_t> esperados = paso.grabados;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(ids, esperados) << paso.que;
        // The recorder's own list must shrink with the groups. An entry left behind for a player
        // that went away, or was freed, would make this larger.
        EXPECT_EQ(s.fuentes(), esperados.size()) << paso.que;
        // Compares streams only for sounds present in two captures in a row. When C comes back it
        // is not in the capture before, so it is passed over here and tested after the loop.
        for (const auto& [id, fuente] : r)
            if (auto it = antes.find(id); it != antes.end()) {
                EXPECT_EQ(fuente.stream, it->second.stream) << paso.que;
            }
        antes = r;
    }
    // C was out of the capture before it came back: its copy then was a new one.
    c->remove_from_group("fx_activos");
    EXPECT_TRUE(s.capturar(h.tree()).empty());
    EXPECT_EQ(s.fuentes(), 0u);
    c->add_to_group("fx_ambiente");
    const sonidos_repeticion::Registro r = s.capturar(h.tree());
    ASSERT_TRUE(r.count(ic));
    // `antes` still holds the earlier copy alive, so the new one cannot end up at the same address
    // and the comparison is a real one.
    EXPECT_NE(r.at(ic).stream, antes.at(ic).stream);
}

}  // namespace
