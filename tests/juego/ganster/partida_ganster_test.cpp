// Headless runs of the gangster's game scene with a fixed seed: a new run
// from the picker's path, a whole phase won by an unkillable gangster, his
// own save, and the way on through the result panel, the hub and the
// coin-upgrade screen into his next phase.
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_registry.h"
#include "scenes/game/partida_ganster.h"
#include "scripts/characters/apuntado_thompson.h"
#include "scripts/characters/disparo_thompson.h"
#include "scripts/characters/ganster_humano.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida_ganster.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/seleccion_bonos.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/menu_resultado.h"
#include "scripts/ui/preparacion_partida.h"
#include "tests/juego/entre_fases/partida_personaje_fixture.h"
#include "tests/support/signal_watcher.h"

namespace {

class PartidaGanster : public entre_fases_test::PartidaPersonajeFixture {
protected:
    void SetUp() override {
        PartidaPersonajeFixture::SetUp();
        preparar("ganster", EstadoPartida::RUTA_JUEGO_GANSTER, escenas::construir_partida_ganster);
    }
};

TEST_F(PartidaGanster, UnGansterInmortalCompletaLaFaseYContinuaEnLaSiguiente) {
    // The picker's new run: the run state names the gangster's scene.
    EXPECT_EQ(EstadoPartida::ruta_juego_activa(), EstadoPartida::RUTA_JUEGO_GANSTER);
    EXPECT_TRUE(engine::SceneRegistry::has(EstadoPartida::ruta_juego_activa()));
    EXPECT_TRUE(engine::SceneRegistry::has(gestor_partida_ganster::RUTA_PERSONAJE));
    EstadoPartida::nueva_partida();
    gestor_partida* g = partida();
    ASSERT_NE(dynamic_cast<gestor_partida_ganster*>(g), nullptr);
    auto* ganster = dynamic_cast<ganster_humano*>(g->jugador.get());
    ASSERT_NE(ganster, nullptr) << "the scene's character is the gangster";
    EXPECT_EQ(ganster->get_name(), "Vaquero");
    EXPECT_EQ(g->find_children_of_type<apuntar_objetivo>("*", false).size(), 1u);
    // His starting balance: the Thompson's stats and his own blow.
    auto* arma = dynamic_cast<disparo_thompson*>(ganster->shooting.get());
    ASSERT_NE(arma, nullptr);
    EXPECT_DOUBLE_EQ(arma->weapon_damage, 5.0);
    EXPECT_DOUBLE_EQ(arma->shots_per_second, 8.0);
    EXPECT_EQ(arma->magazine_capacity, 20);
    EXPECT_DOUBLE_EQ(ganster->contact_damage, 5.0);
    EXPECT_TRUE(ganster->has_meta("cowboy_humano_base"));
    // The character look dressed the suit in its cel counterpart.
    bool traje_cel = false;
    for (auto* malla : ganster->find_children_of_type<engine::MeshInstance3D>("Chaqueta", true))
        if (auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(malla->get_active_material(0)))
            traje_cel = m->get_shader() && m->get_shader()->get_path() == ganster_humano::SHADER_TRAJE_ANIME;
    EXPECT_TRUE(traje_cel);

    GestorOleadas* oleadas = g->gestor_oleadas.get();
    ASSERT_NE(oleadas, nullptr);
    auto jefes = juego_test::watch(oleadas->jefe_derrotado);
    const int pasos = jugar_hasta_el_final(g);
    EXPECT_EQ(EstadoPartida::estado_partida, "completada");
    EXPECT_EQ(jefes.count(), 1u) << "after " << pasos << " steps";
    EXPECT_GT(arma->shots_fired, 50);
    // The save is his own, and the picker reads it.
    EXPECT_TRUE(engine::UserData::exists(EstadoPartida::PRINCIPAL_GANSTER));
    EXPECT_FALSE(engine::UserData::exists(EstadoPartida::PRINCIPAL_VAQUERO));
    const engine::Dictionary info = EstadoPartida::info_personaje("ganster");
    EXPECT_FALSE(info.empty());

    // On through the result panel, the hub (which names his weapon) and the
    // coin-upgrade screen into his next phase.
    std::string resumen;
    engine::Node* escena = nullptr;
    ASSERT_NO_FATAL_FAILURE(seguir_a_la_siguiente_fase(g, resumen, escena));
    EXPECT_NE(resumen.find("Thompson: 5.00 daño de arma + 5.00 de personaje"), std::string::npos) << resumen;
    auto* siguiente = dynamic_cast<gestor_partida_ganster*>(escena);
    ASSERT_NE(siguiente, nullptr);
    EXPECT_EQ(siguiente->fase(), 2);
    EXPECT_NE(dynamic_cast<ganster_humano*>(siguiente->jugador.get()), nullptr);
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
    EXPECT_EQ(EstadoPartida::personaje_actual, "ganster");
}

}  // namespace
