// Headless runs of the pirate's game scene with a fixed seed: a new run from
// the picker's path, a whole phase won by an unkillable pirate, his own save
// with his spread in the phase snapshot, and the way on through the result
// panel, the hub and the coin-upgrade screen into his next phase.
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_registry.h"
#include "scenes/game/partida_pirata.h"
#include "scripts/characters/pirata/disparo_trabuco.h"
#include "scripts/characters/pirata/pirata.h"
#include "scripts/characters/pirata/perdigon.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida_pirata.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/seleccion_bonos.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/menu_resultado.h"
#include "scripts/ui/preparacion_partida.h"
#include "tests/juego/entre_fases/partida_personaje_fixture.h"
#include "tests/support/signal_watcher.h"

namespace {

class PartidaPirata : public entre_fases_test::PartidaPersonajeFixture {
protected:
    void SetUp() override {
        PartidaPersonajeFixture::SetUp();
        preparar("pirata", EstadoPartida::RUTA_JUEGO_PIRATA, escenas::construir_partida_pirata);
    }
};

TEST_F(PartidaPirata, UnPirataInmortalCompletaLaFaseYContinuaEnLaSiguiente) {
    // The picker's new run: the run state names the pirate's scene.
    EXPECT_EQ(EstadoPartida::ruta_juego_activa(), EstadoPartida::RUTA_JUEGO_PIRATA);
    EXPECT_TRUE(engine::SceneRegistry::has(EstadoPartida::ruta_juego_activa()));
    EXPECT_TRUE(engine::SceneRegistry::has(gestor_partida_pirata::RUTA_PERSONAJE));
    EstadoPartida::nueva_partida();
    gestor_partida* g = partida();
    ASSERT_NE(dynamic_cast<gestor_partida_pirata*>(g), nullptr);
    auto* pirata_ = dynamic_cast<pirata*>(g->jugador.get());
    ASSERT_NE(pirata_, nullptr) << "the scene's character is the pirate";
    EXPECT_EQ(pirata_->get_name(), "Vaquero");
    EXPECT_EQ(g->find_children_of_type<apuntar_objetivo>("*", false).size(), 1u);
    // His starting balance: the blunderbuss's stats and his own blow.
    auto* arma = dynamic_cast<disparo_trabuco*>(pirata_->shooting.get());
    ASSERT_NE(arma, nullptr);
    EXPECT_DOUBLE_EQ(arma->weapon_damage, 13.5);
    EXPECT_DOUBLE_EQ(arma->shots_per_second, 1.0);
    EXPECT_EQ(arma->magazine_capacity, 1);
    EXPECT_DOUBLE_EQ(pirata_->contact_damage, 22.5);
    // The character look turned his coat cel-shaded.
    bool cel = false;
    for (auto* malla : pirata_->find_children_of_type<engine::MeshInstance3D>("Casaca", true))
        if (auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(malla->get_active_material(0)))
            cel = m->get_shader() != nullptr;
    EXPECT_TRUE(cel);
    // The phase snapshot carries his pellets and spread.
    EXPECT_EQ(EstadoPartida::inicio_fase.get("perdigones").as_int(), 10);
    EXPECT_DOUBLE_EQ(EstadoPartida::inicio_fase.get("dispersion").as_real(), 20.0);

    GestorOleadas* oleadas = g->gestor_oleadas.get();
    ASSERT_NE(oleadas, nullptr);
    auto jefes = juego_test::watch(oleadas->jefe_derrotado);
    const int pasos = jugar_hasta_el_final(g);
    EXPECT_EQ(EstadoPartida::estado_partida, "completada");
    EXPECT_EQ(jefes.count(), 1u) << "after " << pasos << " steps";
    EXPECT_GE(arma->shots_fired, 10) << "every discharge is 157.5 damage";
    // The save is his own, and the picker reads it.
    EXPECT_TRUE(engine::UserData::exists(EstadoPartida::PRINCIPAL_PIRATA));
    EXPECT_FALSE(engine::UserData::exists(EstadoPartida::PRINCIPAL_VAQUERO));
    const engine::Dictionary info = EstadoPartida::info_personaje("pirata");
    EXPECT_FALSE(info.empty());
    // The saved phase snapshot keeps his spread.
    const engine::Dictionary guardada = EstadoPartida::continuacion.get_dictionary("inicio_fase");
    EXPECT_DOUBLE_EQ(guardada.get("dispersion").as_real(-1.0), 20.0);
    EXPECT_EQ(guardada.get("perdigones").as_int(-1), 10);

    // On through the result panel, the hub (which names his weapon) and the
    // coin-upgrade screen into his next phase.
    std::string resumen;
    engine::Node* escena = nullptr;
    ASSERT_NO_FATAL_FAILURE(seguir_a_la_siguiente_fase(g, resumen, escena));
    EXPECT_NE(resumen.find("Dispersión: 20.00°"), std::string::npos) << resumen;
    auto* siguiente = dynamic_cast<gestor_partida_pirata*>(escena);
    ASSERT_NE(siguiente, nullptr);
    EXPECT_EQ(siguiente->fase(), 2);
    EXPECT_NE(dynamic_cast<pirata*>(siguiente->jugador.get()), nullptr);
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
    EXPECT_EQ(EstadoPartida::personaje_actual, "pirata");
}

}  // namespace
