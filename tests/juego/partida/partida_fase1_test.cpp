// Headless runs of the cowboy's game scene with a fixed seed: a whole phase
// won, and a death at wave 2 followed by a continuation.
#include <map>
#include <memory>
#include <string>

#include "engine/scene/node3d.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/scene_registry.h"
#include "scenes/game/partida_fase1.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/game/moneda_recogible.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/juego/partida/partida_fixture.h"
#include "tests/support/signal_watcher.h"

namespace {

constexpr int SEMILLA = 20260101;
constexpr int MAXIMO_PASOS = 60 * 60 * 15;  // a quarter of an hour of play

class PartidaFase1Test : public partida_test::PartidaFixture {
protected:
    void SetUp() override {
        PartidaFixture::SetUp();
        // The game's own scene with the wave order fixed.
        registrar_escena_sembrada(EstadoPartida::RUTA_JUEGO, escenas::construir_partida_fase1, SEMILLA);
    }

    // Opens the game scene as the game does and seeds the generators drawn
    // from entropy at its start.
    gestor_partida* abrir_actual() { return abrir_sembrada(SEMILLA); }
    gestor_partida* abrir() {
        tree().change_scene_to_file(EstadoPartida::RUTA_JUEGO);
        return abrir_actual();
    }

    // The player's answer to an open card panel: take the first card, or
    // (with `omitir`) skip the choice.
    static void responder_cartas(gestor_partida* g, bool omitir = false) {
        auto* interfaz = g->get_node<controlador_partida>("Interfaz");
        ASSERT_NE(interfaz, nullptr);
        for (int i = 0; i < 20 && interfaz->seleccion()->is_visible(); ++i) {
            if (omitir)
                interfaz->omitir_eleccion();
            else
                interfaz->elegir_tarjeta(0);
        }
    }

    template <class F>
    int pasar_hasta(F hecho, int maximo = MAXIMO_PASOS) {
        for (int i = 0; i < maximo; ++i) {
            if (hecho()) return i;
            step();
        }
        return maximo;
    }
};

TEST_F(PartidaFase1Test, UnVaqueroInmortalCompletaLaFaseConSuJefe) {
    gestor_partida* g = abrir();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->jugador && g->gestor_oleadas && g->progresion && g->bonos && g->enemigos);
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
    GestorOleadas* oleadas = g->gestor_oleadas.get();
    auto jefes = juego_test::watch(oleadas->jefe_aparecido);
    auto derrotados = juego_test::watch(oleadas->jefe_derrotado);
    auto completada = juego_test::watch(oleadas->fase_completada);
    auto* vaquero = g->jugador.get();

    // Every pickup made, with what it is worth.
    std::vector<engine::ObjectRef<moneda_recogible>> recogibles;
    std::map<std::string, double> soltado;
    g->child_entered_tree.connect([&](engine::Node* n) {
        if (auto* m = dynamic_cast<moneda_recogible*>(n)) recogibles.emplace_back(m);
    });
    int paso_completada = -1;
    int paso = 0;
    pasar_hasta([&] {
        // Unkillable; level-up cards are skipped, so every currency is worth 1.
        vaquero->health = vaquero->max_health;
        responder_cartas(g, true);
        for (auto& r : recogibles)
            if (r && !r->has_meta("contado")) {
                r->set_meta("contado", true);
                soltado[r->divisa] += static_cast<double>(r->cantidad);
            }
        if (completada.emitted() && paso_completada < 0) paso_completada = paso;
        ++paso;
        return EstadoPartida::estado_partida != "en_curso";
    });

    EXPECT_EQ(EstadoPartida::estado_partida, "completada");
    EXPECT_EQ(EstadoPartida::mensaje_resultado, gestor_partida::MENSAJE_COMPLETADA);
    EXPECT_EQ(jefes.count(), 1u);
    EXPECT_EQ(derrotados.count(), 1u);
    EXPECT_GE(paso, paso_completada);
    // Every pickup reached the cowboy and was credited at value 1.
    ASSERT_FALSE(recogibles.empty());
    for (auto& r : recogibles) EXPECT_FALSE(r.is_valid());
    EXPECT_EQ(g->botin_pendiente(), 0);
    for (const auto& [divisa, cantidad] : soltado)
        EXPECT_DOUBLE_EQ(EstadoPartida::saldo(divisa), cantidad) << divisa;
    EXPECT_GT(soltado["monedas"], 0.0);

    auto guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    EXPECT_TRUE(guardado->get_bool("fase_pendiente"));
    EXPECT_EQ(guardado->get_int("oleada"), 1);
    EXPECT_EQ(guardado->get_int("fase"), 1);
    EXPECT_EQ(datos_recurso::entero(guardado->get_dictionary("registro_balance").get_dictionary("1"), "completadas", 0), 1);
}

TEST_F(PartidaFase1Test, MuerteEnLaOleada2YContinuacionDesdeLaOleada1) {
    gestor_partida* g = abrir();
    ASSERT_NE(g, nullptr);
    auto* vaquero = g->jugador.get();
    GestorOleadas* oleadas = g->gestor_oleadas.get();
    auto bajas = juego_test::watch(oleadas->enemigo_eliminado);
    const engine::Dictionary inicio = EstadoPartida::inicio_fase;

    // Unkillable through wave 1; at wave 2, with a free card taken, a lethal hit.
    pasar_hasta([&] {
        vaquero->health = vaquero->max_health;
        responder_cartas(g);
        return oleadas->oleada_actual == 2;
    });
    ASSERT_EQ(oleadas->oleada_actual, 2);
    while (g->bonos->elecciones.empty()) {
        g->progresion->otorgar("centinela_plasma", 1);
        step();
        responder_cartas(g);
    }
    vaquero->receive_contact_damage(vaquero->health + 1.0, nullptr, "Plasma del centinela");
    ASSERT_LE(vaquero->health, 0.0);
    ASSERT_FALSE(vaquero->death->active);

    int fin_animacion = -1;
    int paso = 0;
    pasar_hasta([&] {
        if (fin_animacion < 0 && vaquero->death && vaquero->death->finished) fin_animacion = paso;
        ++paso;
        return EstadoPartida::estado_partida != "en_curso";
    });
    EXPECT_EQ(EstadoPartida::estado_partida, "muerta");
    EXPECT_EQ(EstadoPartida::mensaje_resultado, gestor_partida::MENSAJE_MUERTA);
    ASSERT_GE(fin_animacion, 0);
    EXPECT_GE(paso, fin_animacion);
    // The collapse lasts at least 2.8 s before the result.
    EXPECT_GE(paso, static_cast<int>(muerte_vaquero::DURATION * 60.0));
    EXPECT_TRUE(EstadoPartida::mejoras.empty());
    EXPECT_TRUE(g->bonos->elecciones.empty());

    auto guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->get_int("oleada"), 2);
    EXPECT_FALSE(guardado->get_bool("fase_pendiente"));
    const engine::Dictionary instantanea = guardado->get_dictionary("inicio_fase");
    EXPECT_TRUE(instantanea.get_dictionary("bonos_gratuitos").empty());
    for (const char* clave : {"bonos_caracteristicas", "bonos_frecuencia_divisas", "bonos_valor_cristales"})
        EXPECT_TRUE(instantanea.get_dictionary(clave).empty()) << clave;
    const engine::Dictionary divisas = guardado->get_dictionary("divisas");

    // Continue as the result panel and the preparation screen do.
    const uint64_t id_anterior = g->get_instance_id();
    EstadoPartida::continuar_partida();
    step();
    EstadoPartida::entrar_partida_continuada();
    gestor_partida* otra = abrir_actual();
    ASSERT_NE(otra, nullptr);
    // The old match is freed; its address may be reused, its id never.
    ASSERT_NE(otra->get_instance_id(), id_anterior);
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
    EXPECT_EQ(otra->config_oleadas->fase, 1);
    EXPECT_EQ(otra->gestor_oleadas->oleada_actual, 1);
    EXPECT_EQ(EstadoPartida::divisas, divisas);
    ProgresionExperiencia* p = otra->progresion.get();
    EXPECT_EQ(p->nivel, datos_recurso::entero(inicio, "nivel", -1));
    EXPECT_DOUBLE_EQ(p->xp, datos_recurso::real(inicio, "xp", -1.0));
    EXPECT_EQ(p->requisito(), datos_recurso::entero(inicio, "requisito", -1));
    auto* nuevo = otra->jugador.get();
    EXPECT_DOUBLE_EQ(nuevo->health, nuevo->max_health);
    EXPECT_DOUBLE_EQ(nuevo->max_health, datos_recurso::real(inicio, "vida_maxima", -1.0));
    EXPECT_DOUBLE_EQ(nuevo->shooting->weapon_damage, datos_recurso::real(inicio, "dano", -1.0));
    EXPECT_DOUBLE_EQ(nuevo->shooting->max_range, datos_recurso::real(inicio, "alcance", -1.0));
    EXPECT_EQ(nuevo->shooting->ammunition, nuevo->shooting->magazine_capacity);
    EXPECT_TRUE(otra->bonos->elecciones.empty());
}

}  // namespace
