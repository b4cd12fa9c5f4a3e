// The gangster's and the pirate's game scenes on their own levels, headless
// and seeded: the level and terrain the match manager puts in place, every
// enemy kind of the catalogue that has a scene spawned through the wave
// manager on the level's permitted angles, and each one reaching the player
// without ever standing inside a blocker.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/scene/scene_registry.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/environment/cruce_ley_seca.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/puerto/puerto_pirata.h"
#include "scripts/environment/terreno_puerto.h"
#include "scripts/environment/terreno_urbano.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/juego/entre_fases/entre_fases_fixture.h"

namespace {

// One fixed seed makes the spawn draws repeat from run to run, so a failure can be reproduced.
constexpr int SEMILLA = 20261231;
constexpr int POR_CLASE = 6;
// Each kind runs for all 2400 steps even once its six enemies have arrived, so the blocker check
// also covers what they do around the player. Run time grows with the number of kinds.
constexpr int PASOS = 60 * 40;
constexpr double ALCANCE = 5.0;  // within the closest orbit or reach of every kind, plus a margin

struct Nivel {
    const char* personaje;
    bool brazos;  // spawns only on the street arms
};

class PartidaNiveles : public entre_fases_test::EntreFasesFixture, public ::testing::WithParamInterface<Nivel> {
protected:
    // The character is set before the new match starts, and a frame is stepped before the current
    // scene is read. The cast gives null if that scene is not a match, which the test asserts
    // first.
    gestor_partida* empezar() {
        EstadoPartida::configurar_personaje(GetParam().personaje);
        EstadoPartida::nueva_partida();
        step();
        return dynamic_cast<gestor_partida*>(tree().get_current_scene());
    }
};

TEST_P(PartidaNiveles, CadaClaseApareceEnSuAnguloYLlegaAlJugadorSinPisarUnBloqueo) {
    gestor_partida* g = empezar();
    ASSERT_NE(g, nullptr);
    engine::Node* nivel = g->get_node_or_null("Desierto");
    auto* terreno = dynamic_cast<terreno_interactivo*>(g->get_node_or_null("TerrenoInteractivo"));
    ASSERT_NE(terreno, nullptr);
    // The level comes first and the terrain second among the scene's children, the same order the
    // level tests mount them in.
    EXPECT_EQ(nivel->get_index(), 0);
    EXPECT_EQ(terreno->get_index(), 1);
    EXPECT_EQ(g->get_node_or_null("CieloOeste/ArenaDesierto"), nullptr);
    EXPECT_NE(g->get_node_or_null("CieloOeste/HoraDesierto"), nullptr) << "the level has its own environment controller";
    if (GetParam().brazos) {
        EXPECT_NE(dynamic_cast<cruce_ley_seca*>(nivel), nullptr);
        EXPECT_NE(dynamic_cast<terreno_urbano*>(terreno), nullptr);
        EXPECT_EQ(terreno->blockers.size(), 66u);
    } else {
        EXPECT_NE(dynamic_cast<puerto_pirata*>(nivel), nullptr);
        EXPECT_NE(dynamic_cast<terreno_puerto*>(terreno), nullptr);
        EXPECT_EQ(terreno->blockers.size(), 23u);
    }

    GestorOleadas* oleadas = g->gestor_oleadas.get();
    ASSERT_NE(oleadas, nullptr);
    // Stopping the wave manager leaves the test's own calls as the source of spawns. The seed is
    // set afterwards, so draws made while the match was starting do not shift the sequence.
    oleadas->detener();
    oleadas->rng.set_seed(SEMILLA);
    auto* jugador = dynamic_cast<engine::Node3D*>(g->jugador.get());
    ASSERT_NE(jugador, nullptr);
    auto* interfaz = g->get_node<controlador_partida>("Interfaz");

    std::vector<std::string> clases;
    // A catalogue slot may be empty, and an entry may name no scene or one that is not registered.
    // Such entries are passed over because nothing could be spawned for them.
    for (const auto& e : oleadas->catalogo->enemigos)
        if (e && !e->escena.empty() && engine::SceneRegistry::has(e->escena)) clases.push_back(e->id);
    ASSERT_FALSE(clases.empty());
    const double limite = std::asin(4.25 / 14.0);
    for (const std::string& id : clases) {
        SCOPED_TRACE(id);
        // Enemies can disappear during the run, so they are held by references that are asked
        // again at each step and skipped when they give null.
        std::vector<engine::ObjectRef<engine::Node3D>> grupo;
        for (int k = 0; k < POR_CLASE; ++k) {
            // Leaving one id pending makes the next spawn this kind. The new enemy is then read
            // from the back of the living list, and its position is taken before any step can move
            // it.
            oleadas->pendientes = {id};
            oleadas->_aparecer();
            ASSERT_FALSE(oleadas->vivos.empty());
            engine::Node3D* e = oleadas->vivos.back().get();
            const engine::Vector3 p = e->get_global_position();
            if (GetParam().brazos) {
                // The angle is measured from x towards z, then folded onto the nearest quarter
                // turn so that one limit serves the four arms.
                const double desvio = std::remainder(std::atan2(p.z, p.x), std::numbers::pi / 2);
                EXPECT_LE(std::abs(desvio), limite + 1e-6) << "spawned at " << p.x << ", " << p.z;
            }
            grupo.emplace_back(e);
        }
        std::vector<double> mas_cerca(grupo.size(), 1e9);
        double peor_dentro = 0.0;
        for (int paso = 0; paso < PASOS; ++paso) {
            // Health is refilled before each step so that the player outlasts the attackers and
            // the match goes on for the whole run.
            if (g->jugador.get()) g->jugador->health = g->jugador->max_health;
            // A bonus choice that opens is skipped before stepping, and several may follow one
            // another. The bound of 20 keeps a screen that stays visible from hanging the test.
            for (int k = 0; k < 20 && interfaz && interfaz->seleccion()->is_visible(); ++k) interfaz->omitir_eleccion();
            step();
            const engine::Vector3 j = jugador->get_global_position();
            for (size_t i = 0; i < grupo.size(); ++i) {
                engine::Node3D* e = grupo[i].get();
                if (!e) continue;
                const engine::Vector3 p = e->get_global_position();
                // Distances ignore height, so an enemy in the air is measured by the point on the
                // ground below it.
                mas_cerca[i] = std::min(mas_cerca[i], std::hypot(p.x - j.x, p.z - j.z));
                // Radius minus distance is the depth inside a circle: 0.80 m from the centre of a
                // 0.85 m wall is 0.05 m in. The enemy counts as a point here, its body width is
                // not added.
                for (const auto& b : terreno->blockers)
                    peor_dentro = std::max(peor_dentro, b.radius - std::hypot(p.x - b.center.x, p.z - b.center.y));
            }
        }
        EXPECT_LE(peor_dentro, 1e-6) << "an enemy stood inside a blocker by " << peor_dentro << " m";
        for (size_t i = 0; i < grupo.size(); ++i) EXPECT_LE(mas_cerca[i], ALCANCE) << "enemy " << i;
        // The survivors are freed and the living list emptied before the next kind, so one kind
        // never crowds or blocks another.
        for (auto& ref : grupo)
            if (engine::Node3D* e = ref.get()) e->free_now();
        oleadas->vivos.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Niveles, PartidaNiveles,
                         ::testing::Values(Nivel{"ganster", true}, Nivel{"pirata", false}),
                         [](const auto& info) { return std::string(info.param.personaje); });

}  // namespace
