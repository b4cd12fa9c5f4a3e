/*
 * Plays a test match and writes its progress to `RegistroPrueba` as named events with a dictionary
 * of values. The base class runs the match; this class wraps its start and end and listens to the
 * signals of the wave manager, player, progression and bonus nodes. Start times and the last
 * experience grant are kept in members by one handler and read by a later one, so several events
 * depend on signal order. Handlers look nodes up again when they fire and log neutral values when
 * one is gone.
 */
#include "scripts/game/gestor_partida_prueba.h"

#include <algorithm>

#include "engine/os/os.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/oleada_config.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

// Wraps each string as a list element, keeping the order, so that the offers can be stored as a
// dictionary value.
Array como_lista(const std::vector<std::string>& textos) {
    Array lista;
    for (const std::string& t : textos) lista.emplace_back(t);
    return lista;
}

}  // namespace

// The cast to a signed type lets two readings be subtracted as plain signed numbers.
int64_t gestor_partida_prueba::ahora_ms() { return static_cast<int64_t>(engine::OS::ticks_msec()); }

// Divides as a double, so fractions survive: a start at 1500 ms read at 4000 ms gives 2.5.
double gestor_partida_prueba::segundos_desde(int64_t inicio_ms) {
    return static_cast<double>(ahora_ms() - inicio_ms) / 1000.0;
}

void gestor_partida_prueba::ready() {
    // The test context has to be set up before the base `ready` runs, so that whatever the base
    // reads from `EstadoPartida` is already the test state.
    EstadoPartida::preparar_contexto_prueba();
    gestor_partida::ready();
}

void gestor_partida_prueba::iniciar() {
    // Copied before the base start runs, so `fase_iniciada` reports how the match was asked to
    // start, whatever happens to the request flag afterwards.
    recuperada = EstadoPartida::solicitud_continuar;
    gestor_partida::iniciar();
}

void gestor_partida_prueba::configurar_variante(ConfigOleadas& config) {
    if (!jefe_id.empty()) config.jefe_id = jefe_id;
}

// Without a progression node this reports level 1, no experience, a requirement of 0 and a
// multiplier of 1.0, so the events built on it keep the same keys.
Dictionary gestor_partida_prueba::datos_experiencia() const {
    const ProgresionExperiencia* p = progresion.get();
    return {{"nivel", p ? p->nivel : int64_t{1}},
            {"xp", p ? p->xp : 0.0},
            {"requisito", p ? p->requisito() : int64_t{0}},
            {"multiplicador", p ? p->multiplicador : 1.0}};
}

// Player, weapon and progression values fall back to 0 when their node is missing, and
// `dano_total` needs both weapon and player because the contact damage enters the weapon's
// formula. The values taken from `EstadoPartida` don't depend on the scene and are read in every
// case.
Dictionary gestor_partida_prueba::atributos() const {
    const apuntar_objetivo* j = jugador.get();
    const disparo_prueba* arma = j ? j->shooting.get() : nullptr;
    const ProgresionExperiencia* p = progresion.get();
    return {
        {"vida", j ? j->health : 0.0},
        {"vida_maxima", j ? j->max_health : 0.0},
        {"contacto", j ? j->contact_damage : 0.0},
        {"dano_arma", arma ? arma->weapon_damage : 0.0},
        {"dano_total", arma && j ? arma->dano_total(j->contact_damage) : 0.0},
        {"cadencia", arma ? arma->shots_per_second : 0.0},
        {"recarga", arma ? arma->reload_seconds : 0.0},
        {"alcance", arma ? arma->max_range : 0.0},
        {"velocidad", arma ? arma->projectile_speed : 0.0},
        {"cargador", arma ? arma->magazine_capacity : int64_t{0}},
        {"valor_moneda", EstadoPartida::valor_moneda()},
        {"valor_cristal_personaje", EstadoPartida::valor_cristal("cristales_personaje")},
        {"valor_cristal_juego", EstadoPartida::valor_cristal("cristales_juego")},
        {"frecuencia_cristal_juego", EstadoPartida::frecuencia_botin("cristales_juego")},
        {"suerte", EstadoPartida::caracteristica_personaje("suerte")},
        {"defensa", EstadoPartida::caracteristica_personaje("defensa")},
        {"esquiva", EstadoPartida::caracteristica_personaje("esquiva")},
        {"regeneracion_por_segundo", EstadoPartida::caracteristica_personaje("recuperacion")},
        {"reduccion_requisito", EstadoPartida::total_personaje("requisito")},
        {"requisito_base", p ? p->requisito_base : int64_t{0}},
    };
}

// The log session opens before the first event is written. Only the session and the
// `fase_iniciada` event depend on `modo_prueba` here; the signal handlers are connected in both
// modes.
void gestor_partida_prueba::antes_de_comenzar() {
    if (EstadoPartida::modo_prueba) {
        RegistroPrueba::iniciar_sesion();
        // Starting point for the phase durations that `finalizar` logs.
        inicio_fase_ms = ahora_ms();
        Dictionary datos = {{"fase", fase()},
                            {"oleada", int64_t{1}},
                            {"recuperada", recuperada},
                            {"atributos", atributos()},
                            {"divisas", EstadoPartida::divisas}};
        // Merges the experience values into the top level, so `nivel` and `xp` sit beside `fase`,
        // whereas the attributes stay nested under `atributos`.
        for (const auto& [clave, valor] : datos_experiencia()) datos.set(clave, valor);
        datos.set("compras_arma", EstadoPartida::compras_arma);
        datos.set("compras_personaje", EstadoPartida::compras_personaje);
        datos.set("compras_permanentes", EstadoPartida::compras_permanentes);
        datos.set("ofertas_personaje", como_lista(EstadoPartida::ofertas_personaje));
        datos.set("ofertas_arma", como_lista(EstadoPartida::ofertas_arma));
        datos.set("refrescos_personaje", EstadoPartida::refrescos_personaje);
        datos.set("refrescos_arma", EstadoPartida::refrescos_arma);
        RegistroPrueba::evento("fase_iniciada", datos);
    }
    conectar_registro();
}

// Connects each source at most once per object: one signal per node is tested and stands for the
// whole group connected with it, so a repeated call adds no duplicate log lines. A signal added to
// a group must go inside that group's check. Missing nodes are skipped.
void gestor_partida_prueba::conectar_registro() {
    GestorOleadas* g = gestor_oleadas.get();
    // Tests `oleada_completada` because the base class has start handlers of its own for
    // `oleada_iniciada` and `enemigo_eliminado`; a test on one of those could find the base's
    // connection and skip the logging.
    if (g && !g->oleada_completada.is_connected(this)) {
        g->oleada_iniciada.connect(this, [this](int64_t numero) {
            // Restarts the wave clock, from which `oleada_completada` and the death event take
            // their durations.
            inicio_oleada_ms = ahora_ms();
            const GestorOleadas* go = gestor_oleadas.get();
            // The manager is fetched again through the reference instead of capturing `g`. Without
            // a current wave configuration the event carries zeros and an empty composition.
            const OleadaConfig* o = go ? go->oleada_actual_config() : nullptr;
            const Dictionary composicion = o ? o->cantidades_diccionario() : Dictionary();
            RegistroPrueba::evento("oleada_iniciada", {{"fase", fase()},
                                                       {"numero", numero},
                                                       {"total", o ? o->total() : int64_t{0}},
                                                       {"intervalo", o ? o->intervalo : 0.0},
                                                       {"max_vivos", o ? o->max_vivos : int64_t{0}},
                                                       {"composicion", composicion}});
        });
        g->oleada_completada.connect(this, [this](int64_t numero) {
            RegistroPrueba::evento("oleada_completada",
                                   {{"fase", fase()}, {"numero", numero}, {"duracion_s", segundos_desde(inicio_oleada_ms)}});
        });
        // Goes through a method because each new enemy also needs its own damage subscription, not
        // just a log line.
        g->enemigo_aparecido.connect(
            this, [this](const std::string& tipo, engine::Node3D* nodo) { _on_enemigo_aparecido_registro(tipo, nodo); });
        g->jefe_aparecido.connect(this, [this](const std::string& tipo, engine::Node3D* nodo) {
            // The boss clock starts at this signal; a boss that appears at 10 s and falls at 24.5
            // s is logged with `duracion_s` 14.5.
            inicio_jefe_ms = ahora_ms();
            // Only an `enemigo_esfera` can report its maximum health; for another node type the
            // event says 0.0.
            const auto* robot = dynamic_cast<enemigo_esfera*>(nodo);
            RegistroPrueba::evento("jefe_aparecido",
                                   {{"tipo", tipo},
                                    {"fase", fase()},
                                    {"oleada", gestor_oleadas ? gestor_oleadas->oleada_actual : int64_t{0}},
                                    {"vida_maxima", robot ? robot->get_max_health() : 0.0},
                                    {"posicion", nodo ? nodo->get_global_position() : engine::Vector3()}});
        });
        g->jefe_derrotado.connect(this, [this](const std::string& tipo) {
            RegistroPrueba::evento("jefe_derrotado", {{"tipo", tipo},
                                                      {"fase", fase()},
                                                      {"duracion_s", segundos_desde(inicio_jefe_ms)},
                                                      {"botin_pendiente", botin_pendiente()}});
        });
        // After the manager's own handler, so the grant of this kill is known.
        g->enemigo_eliminado.connect(this, [this](const std::string& tipo) { _on_eliminado_registro(tipo); });
    }
    // `j` is used only to connect. The handler reads `jugador` again, so a player that is gone by
    // then is logged with a health of 0.0.
    if (apuntar_objetivo* j = jugador.get(); j && !j->dano_recibido.is_connected(this))
        j->dano_recibido.connect(this, [this](double cantidad) {
            const apuntar_objetivo* jj = jugador.get();
            RegistroPrueba::evento("dano_recibido",
                                   {{"cantidad", cantidad},
                                    {"vida", jj ? jj->health : 0.0},
                                    {"fase", fase()},
                                    {"oleada", gestor_oleadas ? gestor_oleadas->oleada_actual : int64_t{0}}});
        });
    if (ProgresionExperiencia* p = progresion.get(); p && !p->subio_nivel.is_connected(this)) {
        p->subio_nivel.connect(this, [this](int64_t nivel) {
            Dictionary datos = datos_experiencia();
            // The level carried by the signal replaces the one read from the node, so the line
            // names the level being announced even if the node's field differs at that moment.
            datos.set("nivel", nivel);
            RegistroPrueba::evento("nivel", datos);
        });
        // Writes no event itself; it keeps the amount and the level-ups of the latest grant until
        // `_on_eliminado_registro` uses them for the kill line.
        p->xp_otorgada.connect(this, [this](const std::string&, double cantidad, int64_t, double, int64_t subidas) {
            ultima_xp = cantidad;
            ultimas_subidas = subidas;
        });
    }
    if (BonosPartida* b = bonos.get(); b && !b->bono_elegido.is_connected(this))
        b->bono_elegido.connect(this, [this](const std::string& id, double antes, double despues, int64_t rareza,
                                             int64_t eleccion) {
            RegistroPrueba::evento("bono_elegido", {{"id", id},
                                                    {"antes", antes},
                                                    {"despues", despues},
                                                    {"rareza", rareza},
                                                    {"eleccion", eleccion},
                                                    {"nivel", progresion ? progresion->nivel : int64_t{1}}});
        });
}

// Logs the spawn and then follows the damage this enemy takes. The boss flag is true only if the
// node is already in `jefes_vivos` when the signal arrives, matched by identity and not by type
// name.
void gestor_partida_prueba::_on_enemigo_aparecido_registro(const std::string& tipo, engine::Node3D* nodo) {
    const GestorOleadas* g = gestor_oleadas.get();
    const bool jefe = g && nodo &&
                      std::any_of(g->jefes_vivos.begin(), g->jefes_vivos.end(),
                                  [nodo](const auto& ref) { return ref.get() == nodo; });
    RegistroPrueba::evento("enemigo_aparecido",
                           {{"tipo", tipo}, {"fase", fase()}, {"oleada", g ? g->oleada_actual : int64_t{0}}, {"jefe", jefe}});
    auto* robot = dynamic_cast<enemigo_esfera*>(nodo);
    if (!robot) return;
    // The handler keeps this reference instead of the raw pointer, so it can test whether the
    // enemy still exists before reading its health.
    engine::ObjectRef<enemigo_esfera> ref(robot);
    robot->dano_recibido.connect(this, [this, ref, tipo](double cantidad) {
        const enemigo_esfera* r = ref.get();
        const GestorOleadas* go = gestor_oleadas.get();
        // Boss status is worked out again on each hit, not remembered from the spawn, so it
        // follows the manager's list; `jefe_vivo` must be set as well.
        const bool es_jefe = r && go && go->jefe_vivo &&
                             std::any_of(go->jefes_vivos.begin(), go->jefes_vivos.end(),
                                         [r](const auto& x) { return x.get() == r; });
        RegistroPrueba::evento("dano_causado", {{"tipo", tipo},
                                                {"cantidad", cantidad},
                                                {"jefe", es_jefe},
                                                {"vida_restante", r ? r->health : 0.0}});
    });
}

// Relies on `xp_otorgada` having fired for this kill beforehand. A grant of 12.5 with one level-up
// gives `xp_concedida` 12.5, `xp_aplicada` true and `subidas` 1.
void gestor_partida_prueba::_on_eliminado_registro(const std::string& tipo) {
    const ProgresionExperiencia* p = progresion.get();
    RegistroPrueba::evento("enemigo_eliminado", {{"tipo", tipo},
                                                 {"xp_concedida", ultima_xp},
                                                 {"xp_aplicada", ultima_xp > 0.0},
                                                 {"subidas", ultimas_subidas},
                                                 {"nivel", p ? p->nivel : int64_t{1}},
                                                 {"xp_actual", p ? p->xp : 0.0},
                                                 {"fase", fase()}});
    // Clears the stored grant, so a following kill without experience logs 0.0 and false instead
    // of repeating this one.
    ultima_xp = 0.0;
    ultimas_subidas = 0;
}

// The base does the real ending; this adds one event with the final figures, written after it so
// that currency and progression are read as the base left them.
void gestor_partida_prueba::finalizar(const std::string& estado, const std::string& mensaje) {
    const std::string anterior = EstadoPartida::estado_partida;
    gestor_partida::finalizar(estado, mensaje);
    // Logs only when the call really changed the state. A second `finalizar` with "muerta" finds
    // `anterior` already equal and writes nothing, and neither does a call after which the base
    // has left another state in place.
    if (EstadoPartida::estado_partida != estado || anterior == estado) return;
    const ProgresionExperiencia* p = progresion.get();
    // A currency missing from the dictionary counts as 0.0.
    const double monedas = datos_recurso::real(EstadoPartida::divisas, "monedas", 0.0);
    const double cristales = datos_recurso::real(EstadoPartida::divisas, "cristales", 0.0);
    if (estado == "muerta") {
        RegistroPrueba::evento("muerte", {{"fase", fase()},
                                          {"oleada", gestor_oleadas ? gestor_oleadas->oleada_actual : int64_t{0}},
                                          {"nivel", p ? p->nivel : int64_t{1}},
                                          {"xp", p ? p->xp : 0.0},
                                          {"monedas", monedas},
                                          {"cristales", cristales},
                                          {"balas_pendientes", balas_pendientes()},
                                          {"botin_pendiente", botin_pendiente()},
                                          {"duracion_fase_s", segundos_desde(inicio_fase_ms)},
                                          {"duracion_oleada_s", segundos_desde(inicio_oleada_ms)}});
    } else if (estado == "completada") {
        RegistroPrueba::evento("fase_completada", {{"fase", fase()},
                                                   {"duracion_s", segundos_desde(inicio_fase_ms)},
                                                   {"nivel", p ? p->nivel : int64_t{1}},
                                                   {"xp", p ? p->xp : 0.0},
                                                   {"monedas", monedas},
                                                   {"cristales", cristales},
                                                   {"botin_pendiente", botin_pendiente()}});
    }
}
