// Headless runs of the gangster's and the pirate's game scenes with a fixed
// seed: a new run from the picker's path, a whole phase won by an unkillable
// character, his own save, and the way on through the result panel, the hub
// and the coin-upgrade screen into his next phase. One row per character:
// his scene, his weapon's starting stats and what only he carries.
#include <memory>
#include <ostream>
#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_registry.h"
#include "scenes/game/partida_ganster.h"
#include "scenes/game/partida_pirata.h"
#include "scripts/characters/disparo_thompson.h"
#include "scripts/characters/ganster_humano.h"
#include "scripts/characters/pirata/disparo_trabuco.h"
#include "scripts/characters/pirata/pirata.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida_ganster.h"
#include "scripts/game/gestor_partida_pirata.h"
#include "tests/juego/entre_fases/partida_personaje_fixture.h"
#include "tests/support/signal_watcher.h"

namespace {

struct Personaje {
    const char* id;
    const char* ruta;            // his game scene
    const char* ruta_personaje;  // his character scene
    const char* principal;       // his save
    std::unique_ptr<gestor_partida> (*construir)();
    bool (*es_su_partida)(engine::Node*);
    bool (*es_el)(engine::Node*);
    bool (*es_su_arma)(disparo_prueba*);
    // The weapon's starting stats and his own blow.
    double dano_arma, disparos_por_segundo;
    int64_t cargador;
    double golpe;
    // The mesh the character look dresses in a cel shader (any shader when
    // `shader_cel` is null).
    const char* malla_cel;
    const char* shader_cel;
    int64_t disparos_minimos;
    const char* nota_disparos;
    // A line of the coin-upgrade screen's summary.
    const char* resumen;
    // What only he carries, checked once the run has started and once it is saved.
    void (*al_empezar)(apuntar_objetivo* jugador);
    void (*al_guardar)();
};

// Named in the test's listing by its id.
void PrintTo(const Personaje& p, std::ostream* os) { *os << p.id; }

template <class T>
bool es(engine::Node* n) {
    return dynamic_cast<T*>(n) != nullptr;
}
template <class T>
bool es_arma(disparo_prueba* a) {
    return dynamic_cast<T*>(a) != nullptr;
}

const Personaje GANSTER{
    "ganster",
    EstadoPartida::RUTA_JUEGO_GANSTER,
    gestor_partida_ganster::RUTA_PERSONAJE,
    EstadoPartida::PRINCIPAL_GANSTER,
    []() -> std::unique_ptr<gestor_partida> { return escenas::construir_partida_ganster(); },
    es<gestor_partida_ganster>,
    es<ganster_humano>,
    es_arma<disparo_thompson>,
    5.0,
    8.0,
    20,
    5.0,
    "Chaqueta",
    ganster_humano::SHADER_TRAJE_ANIME,
    51,
    "",
    "Thompson: 5.00 daño de arma + 5.00 de personaje",
    [](apuntar_objetivo* g) { EXPECT_TRUE(g->has_meta("cowboy_humano_base")); },
    nullptr,
};

const Personaje PIRATA{
    "pirata",
    EstadoPartida::RUTA_JUEGO_PIRATA,
    gestor_partida_pirata::RUTA_PERSONAJE,
    EstadoPartida::PRINCIPAL_PIRATA,
    []() -> std::unique_ptr<gestor_partida> { return escenas::construir_partida_pirata(); },
    es<gestor_partida_pirata>,
    es<pirata>,
    es_arma<disparo_trabuco>,
    13.5,
    1.0,
    1,
    22.5,
    "Casaca",
    nullptr,
    10,
    "every discharge is 157.5 damage",
    "Dispersión: 20.00°",
    // The phase snapshot carries his pellets and spread.
    [](apuntar_objetivo*) {
        EXPECT_EQ(EstadoPartida::inicio_fase.get("perdigones").as_int(), 10);
        EXPECT_DOUBLE_EQ(EstadoPartida::inicio_fase.get("dispersion").as_real(), 20.0);
    },
    // The saved phase snapshot keeps his spread.
    [] {
        const engine::Dictionary guardada = EstadoPartida::continuacion.get_dictionary("inicio_fase");
        EXPECT_DOUBLE_EQ(guardada.get("dispersion").as_real(-1.0), 20.0);
        EXPECT_EQ(guardada.get("perdigones").as_int(-1), 10);
    },
};

class PartidaPersonaje : public entre_fases_test::PartidaPersonajeFixture,
                         public ::testing::WithParamInterface<Personaje> {
protected:
    void SetUp() override {
        PartidaPersonajeFixture::SetUp();
        preparar(GetParam().id, GetParam().ruta, GetParam().construir);
    }
};

TEST_P(PartidaPersonaje, UnPersonajeInmortalCompletaLaFaseYContinuaEnLaSiguiente) {
    const Personaje& c = GetParam();
    // The picker's new run: the run state names his scene.
    EXPECT_EQ(EstadoPartida::ruta_juego_activa(), c.ruta);
    EXPECT_TRUE(engine::SceneRegistry::has(EstadoPartida::ruta_juego_activa()));
    EXPECT_TRUE(engine::SceneRegistry::has(c.ruta_personaje));
    EstadoPartida::nueva_partida();
    gestor_partida* g = partida();
    ASSERT_TRUE(c.es_su_partida(g));
    apuntar_objetivo* jugador = g->jugador.get();
    ASSERT_TRUE(c.es_el(jugador)) << "the scene's character is the " << c.id;
    EXPECT_EQ(jugador->get_name(), "Vaquero");
    EXPECT_EQ(g->find_children_of_type<apuntar_objetivo>("*", false).size(), 1u);
    // His starting balance: the weapon's stats and his own blow.
    disparo_prueba* arma = jugador->shooting.get();
    ASSERT_TRUE(c.es_su_arma(arma));
    EXPECT_DOUBLE_EQ(arma->weapon_damage, c.dano_arma);
    EXPECT_DOUBLE_EQ(arma->shots_per_second, c.disparos_por_segundo);
    EXPECT_EQ(arma->magazine_capacity, c.cargador);
    EXPECT_DOUBLE_EQ(jugador->contact_damage, c.golpe);
    // The character look dressed his clothes in their cel counterpart.
    bool cel = false;
    for (auto* malla : jugador->find_children_of_type<engine::MeshInstance3D>(c.malla_cel, true))
        if (auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(malla->get_active_material(0)))
            cel = m->get_shader() && (!c.shader_cel || m->get_shader()->get_path() == c.shader_cel);
    EXPECT_TRUE(cel);
    if (c.al_empezar) c.al_empezar(jugador);

    GestorOleadas* oleadas = g->gestor_oleadas.get();
    ASSERT_NE(oleadas, nullptr);
    auto jefes = juego_test::watch(oleadas->jefe_derrotado);
    const int pasos = jugar_hasta_el_final(g);
    EXPECT_EQ(EstadoPartida::estado_partida, "completada");
    EXPECT_EQ(jefes.count(), 1u) << "after " << pasos << " steps";
    EXPECT_GE(arma->shots_fired, c.disparos_minimos) << c.nota_disparos;
    // The save is his own, and the picker reads it.
    EXPECT_TRUE(engine::UserData::exists(c.principal));
    EXPECT_FALSE(engine::UserData::exists(EstadoPartida::PRINCIPAL_VAQUERO));
    const engine::Dictionary info = EstadoPartida::info_personaje(c.id);
    EXPECT_FALSE(info.empty());
    if (c.al_guardar) c.al_guardar();

    // On through the result panel, the hub (which names his weapon) and the
    // coin-upgrade screen into his next phase.
    std::string resumen;
    engine::Node* escena = nullptr;
    ASSERT_NO_FATAL_FAILURE(seguir_a_la_siguiente_fase(g, resumen, escena));
    EXPECT_NE(resumen.find(c.resumen), std::string::npos) << resumen;
    ASSERT_TRUE(c.es_su_partida(escena));
    auto* siguiente = static_cast<gestor_partida*>(escena);
    EXPECT_EQ(siguiente->fase(), 2);
    EXPECT_TRUE(c.es_el(siguiente->jugador.get()));
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
    EXPECT_EQ(EstadoPartida::personaje_actual, c.id);
}

INSTANTIATE_TEST_SUITE_P(Personajes, PartidaPersonaje, ::testing::Values(GANSTER, PIRATA),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace
