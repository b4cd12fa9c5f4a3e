/*
 * Runs the test match with both pistols active and checks that it leaves the other saves alone. On
 * ready it copies the content of those saves, switches the run state to the two-pistol context and
 * only then hands over to the base match. Before the match begins it arms the player, subscribes
 * to the weapon's shot signal and logs whether the copies still match.
 */
#include "scripts/game/gestor_prueba_dos_pistolas.h"

#include "engine/io/user_data.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/ui/estado_partida.h"

namespace {

std::vector<std::string> rutas_anteriores() {
    std::vector<std::string> rutas = {EstadoPartida::ruta_continuacion_prueba};
    for (const auto& [id, ruta] : EstadoPartida::rutas_personajes)
        if (ruta.is_string()) rutas.push_back(ruta.as_string());
    return rutas;
}

}  // namespace

void gestor_prueba_dos_pistolas::ready() {
    copias_anteriores_.clear();
    // The two-pistol save is left out because this match may write to it. The reading must come
    // before preparar_contexto_doble, or a change made by opening the context would pass for the
    // earlier state.
    for (const std::string& ruta : rutas_anteriores())
        if (ruta != EstadoPartida::ruta_continuacion_doble) copias_anteriores_[ruta] = engine::UserData::read(ruta);
    EstadoPartida::preparar_contexto_doble();
    gestor_partida_prueba::ready();
}

bool gestor_prueba_dos_pistolas::copias_anteriores_intactas() const {
    for (const auto& [ruta, contenido] : copias_anteriores_)
        if (engine::UserData::read(ruta) != contenido) return false;
    return true;
}

void gestor_prueba_dos_pistolas::antes_de_comenzar() {
    EstadoPartida::compras_arma.set("doble", int64_t{1});
    apuntar_objetivo* j = jugador.get();
    if (disparo_prueba* arma = j ? j->shooting.get() : nullptr) {
        arma->dual = true;
        arma->left_ammunition = arma->magazine_capacity;
        arma->preparar_doble(j);
        // A second pass through here must not subscribe again, or each shot would be logged twice.
        if (!arma->disparo_realizado.is_connected(this))
            arma->disparo_realizado.connect(this, [this](bool izquierda, int64_t derecha, int64_t izquierda_municion) {
                RegistroPrueba::evento("disparo_doble",
                                       {{"lado", izquierda ? "izquierda" : "derecha"},
                                        {"municion_derecha", derecha},
                                        {"municion_izquierda", izquierda_municion},
                                        {"fase", fase()},
                                        {"oleada", gestor_oleadas ? gestor_oleadas->oleada_actual : int64_t{0}}});
            });
    }
    gestor_partida_prueba::antes_de_comenzar();
    RegistroPrueba::evento("prueba_dos_pistolas", {{"guardado", EstadoPartida::ruta_continuacion},
                                                   {"fase", fase()},
                                                   {"copias_anteriores_intactas", copias_anteriores_intactas()}});
}
