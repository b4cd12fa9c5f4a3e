#pragma once

#include <string>

#include "engine/ui/button.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/menu_resultado.h"
#include "scripts/ui/preparacion_partida.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/juego/entre_fases/entre_fases_fixture.h"

namespace entre_fases_test {

// A headless run of one character's game scene with a fixed seed, the way the
// picker starts it; the character's tests differ only in what they check.
class PartidaPersonajeFixture : public EntreFasesFixture {
protected:
    static constexpr int SEMILLA = 20261231;
    static constexpr int MAXIMO_PASOS = 60 * 60 * 15;

    // The scene `ruta` as `construir` builds it, seeded, and `personaje` picked.
    template <class Construir>
    void preparar(const char* personaje, const char* ruta, Construir construir) {
        registrar_escena_sembrada(ruta, construir, SEMILLA);
        EstadoPartida::configurar_personaje(personaje);
    }

    gestor_partida* partida() { return abrir_sembrada(SEMILLA); }

    // Plays until the phase ends, the character kept alive and the level-up cards skipped.
    int jugar_hasta_el_final(gestor_partida* g) {
        auto* interfaz = g->get_node<controlador_partida>("Interfaz");
        if (!interfaz) return -1;
        int i = 0;
        for (; i < MAXIMO_PASOS && EstadoPartida::estado_partida == "en_curso"; ++i) {
            g->jugador->health = g->jugador->max_health;
            for (int k = 0; k < 20 && interfaz->seleccion()->is_visible(); ++k) interfaz->omitir_eleccion();
            step();
        }
        return i;
    }

    // The way on after a won phase: the result panel, the hub and the
    // coin-upgrade screen (its summary left in `resumen`) into the scene of the
    // next phase (left in `siguiente`).
    void seguir_a_la_siguiente_fase(gestor_partida* g, std::string& resumen, engine::Node*& siguiente) {
        auto* resultado = dynamic_cast<menu_resultado*>(g->find_child("Resultado"));
        ASSERT_NE(resultado, nullptr);
        for (int i = 0; i < 60 * 5 && !resultado->is_visible(); ++i) step();
        ASSERT_TRUE(resultado->is_visible());
        ASSERT_NO_FATAL_FAILURE(pulsar_principal(resultado));
        auto* hub = dynamic_cast<preparacion_partida*>(actual());
        ASSERT_NE(hub, nullptr);
        pulsar(hub, std::string(preparacion_partida::COLUMNA) + "/Continuar");
        auto* mejoras = dynamic_cast<continuacion_personaje*>(actual());
        ASSERT_NE(mejoras, nullptr);
        resumen = texto(mejoras, std::string(continuacion_personaje::COLUMNA) + "/Datos/Informacion");
        pulsar(mejoras, std::string(continuacion_personaje::COLUMNA) + "/Acciones/Continuar");
        siguiente = actual();
    }
};

}  // namespace entre_fases_test
