/*
 * Runs one phase step by step: paso spawns the shuffled enemies of the current wave under its live
 * cap, opens the next wave when none is pending or alive, and brings in the boss group after the
 * last one. configurar has to come before comenzar, which opens the first wave. Enemies and bosses
 * share crear_enemigo, which connects the deaths to al_morir; that updates the lists, announces
 * the loot and ends the phase with the last boss. Progress goes out through signals and the
 * EstadoPartida fields.
 */
#include "scripts/game/gestor_oleadas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/unicode.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/effects/llegada_teletransporte.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/escalado_fase.h"
#include "scripts/game/origen_apariciones.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"

namespace {

constexpr const char* SIN_CONFIGURACION = "El gestor de oleadas no tiene configuración";
constexpr const char* ENEMIGO_SIN_ESCENA = "Enemigo sin escena en el catálogo: ";
constexpr const char* JEFE_SIN_ESCENA = "El jefe configurado no tiene escena en el catálogo: ";

// A node that is not an ObjetivoEnemigo counts as alive for as long as it exists; a freed one does
// not.
bool sigue_vivo(engine::Node* nodo) {
    auto* enemigo = dynamic_cast<ObjetivoEnemigo*>(nodo);
    return nodo && (!enemigo || enemigo->alive);
}

}  // namespace

GestorOleadas::GestorOleadas() : engine::Node("GestorOleadas") {}

GestorOleadas::~GestorOleadas() { invalidate_handles(); }

// Replaces the references and nothing else: a wave under way keeps its pending and living enemies.
void GestorOleadas::configurar(std::shared_ptr<ConfigOleadas> configuracion,
                               std::shared_ptr<const CatalogoEnemigos> catalogo_enemigos,
                               engine::Node* contenedor_enemigos, engine::Node* nodo_jugador,
                               ProgresionExperiencia* nodo_progresion) {
    config = std::move(configuracion);
    catalogo = std::move(catalogo_enemigos);
    contenedor = contenedor_enemigos;
    jugador = nodo_jugador;
    progresion = nodo_progresion;
}

// The wave number is clamped: with 5 waves, 9 starts wave 5 and 0 starts wave 1. Catalogue
// problems are logged but do not prevent the start; crear_enemigo refuses the affected ids later.
void GestorOleadas::comenzar(int64_t primera_oleada) {
    if (!config || config->cuantas() == 0) {
        engine::log_error(SIN_CONFIGURACION);
        return;
    }
    // Said once at the start, so a data mistake is not only seen wave by wave.
    for (const std::string& problema : config->problemas_catalogo(catalogo.get()))
        engine::log_error("Oleadas no válidas: " + problema);
    // A seed of 0 means a different run each time; another value makes the shuffles and random
    // angles repeatable.
    if (semilla != 0)
        rng.set_seed(static_cast<uint64_t>(semilla));
    else
        rng.randomize();
    activo = true;
    muertes_atendidas.clear();
    apariciones_por_id.clear();
    jefe_vivo.reset();
    jefes_vivos.clear();
    // Left true from an earlier run, this would silence oleada_completada and keep aparecer_jefes
    // from creating the new group.
    jefes_iniciados = false;
    vida_maxima_jefes = 0.0;
    // With jefe_vivo empty, this clears the boss fields an earlier run may have left in
    // EstadoPartida.
    publicar_jefe();
    iniciar_oleada(std::clamp<int64_t>(primera_oleada, 1, config->cuantas()));
}

// Pending enemies, living enemies and the wait are kept, so reanudar goes on from the same point.
// Physics stops too, unlike at the end of a phase, where the remains go on ageing.
void GestorOleadas::detener() {
    activo = false;
    set_physics_process(false);
}

void GestorOleadas::reanudar() {
    activo = true;
    set_physics_process(true);
}

void GestorOleadas::physics_process(double delta) { paso(delta); }

void GestorOleadas::paso(double delta) {
    if (!activo) {
        envejecer_restos(delta);
        return;
    }
    if (!config) return;  // configured away mid-phase: nothing to run, and no false completion
    // Tested before the wave logic, so a step that finds the player dead neither spawns nor
    // completes a wave.
    if (auto* personaje = dynamic_cast<apuntar_objetivo*>(jugador.get()); personaje && personaje->health <= 0.0) {
        detener();
        return;
    }
    // Asks for the id and not for get(), so a boss freed without dying still reaches
    // publicar_jefe, which then clears its fields.
    if (jefe_vivo.instance_id() != 0) publicar_jefe();
    envejecer_restos(delta);
    // Has to precede the emptiness test, or enemies already dead or freed would hold the wave open
    // and fill the cap.
    purgar_vivos();
    if (pendientes.empty() && vivos.empty()) {
        completar_oleada(oleada_actual);
        return;
    }
    if (pendientes.empty()) return;
    const OleadaConfig* oleada = oleada_actual_config();
    if (!oleada) return;
    // The wait does not run down while the cap is full; it continues from where it was once there
    // is room.
    if (static_cast<int64_t>(vivos.size()) >= oleada->max_vivos) return;
    espera -= delta;
    if (espera <= 0.0) {
        const double intervalo = oleada->intervalo;  // read before the spawn's handlers run
        _aparecer();
        // The wait is set anew, not reduced, so a step spawns at most one enemy: an interval of
        // 0.5 and a delta of 2 still give one.
        espera = intervalo;
    }
}

// A number outside the configured waves does nothing and leaves the current wave as it is.
void GestorOleadas::iniciar_oleada(int64_t numero) {
    const OleadaConfig* oleada = config ? config->oleada(numero) : nullptr;
    if (!oleada) return;
    oleada_actual = numero;
    pendientes.clear();
    // One string per enemy: 2 of one kind and 1 of another make three elements, which the shuffle
    // then mixes. _aparecer takes them from the back.
    for (const auto& [id, n] : oleada->cantidades)
        for (int64_t i = 0; i < n; ++i) pendientes.push_back(id);
    rng.shuffle(pendientes);
    // No initial wait: the first enemy appears in the next step.
    espera = 0.0;
    EstadoPartida::fase = config->fase;
    EstadoPartida::oleada = numero;
    EstadoPartida::oleadas_totales = config->cuantas();
    // One line per wave: a run from the terminal shows the waves it plays.
    engine::log_info("Fase " + std::to_string(config->fase) + ", oleada " + std::to_string(numero) + " de " +
                     std::to_string(config->cuantas()) + ", enemigos: " + std::to_string(pendientes.size()));
    oleada_iniciada.emit(numero);
}

void GestorOleadas::completar_oleada(int64_t numero) {
    // While a boss group fights on, this is asked again each step that finds
    // nothing pending or alive (a dying boss is purged before its death
    // arrives): the last wave was already reported then.
    if (!jefes_iniciados) oleada_completada.emit(numero);
    if (config && numero < config->cuantas()) {
        iniciar_oleada(numero + 1);
        return;
    }
    // True while a boss remains, and then al_morir ends the phase. False, for lack of a boss id or
    // because none could be created, ends it right here.
    if (aparecer_jefes()) return;
    activo = false;
    fase_completada.emit();
}

// The first call creates the group; later calls just tell whether a boss is left.
bool GestorOleadas::aparecer_jefes() {
    if (!config || config->jefe_id.empty()) return false;
    if (jefes_iniciados) {
        // Bosses freed without dying (a scene change) no longer hold the phase.
        std::erase_if(jefes_vivos, [](const auto& jefe) { return !jefe.get(); });
        return !jefes_vivos.empty();
    }
    // Set before the loop because crear_enemigo emits signals, and a nested call would create a
    // second group. It also means that failed creations are not retried on the next step.
    jefes_iniciados = true;
    // A copy: crear_enemigo holds it by reference while handlers run that could replace `config`.
    const std::string id = config->jefe_id;
    const int64_t cuantos = cantidad_jefes();
    for (int64_t i = 0; i < cuantos; ++i) crear_enemigo(id, true);
    return !jefes_vivos.empty();
}

void GestorOleadas::_aparecer() {
    if (pendientes.empty()) return;
    // Copied because pop_back destroys the element. An id that cannot be created is already off
    // the list, so the wave goes on with one enemy fewer.
    const std::string id = pendientes.back();
    pendientes.pop_back();
    crear_enemigo(id, false);
}

// The order matters: the node is set up and scaled, then added to the graph, then listed and
// connected, and announced last. Null means that it could not be created or was freed along the
// way.
engine::Node3D* GestorOleadas::crear_enemigo(const std::string& id, bool jefe) {
    const EnemigoConfig* entrada = catalogo ? catalogo->por_id(id) : nullptr;
    if (!entrada || entrada->escena.empty() || !engine::SceneRegistry::has(entrada->escena)) {
        engine::log_error(std::string(jefe ? JEFE_SIN_ESCENA : ENEMIGO_SIN_ESCENA) + id);
        return nullptr;
    }
    engine::Node* padre = contenedor.get();
    if (!padre) {
        engine::log_error("El gestor de oleadas no tiene contenedor de enemigos: " + id);
        return nullptr;
    }
    std::unique_ptr<engine::Node> escena = engine::SceneRegistry::instantiate(entrada->escena);
    auto* nodo = dynamic_cast<engine::Node3D*>(escena.get());
    if (!nodo) {
        engine::log_error(std::string(jefe ? "La escena del jefe " : "La escena del enemigo ") + id +
                          " no tiene un nodo 3D como raíz");
        // `escena` still owns the node here, so returning destroys it.
        return nullptr;
    }
    const double angulo = angulo_aparicion();
    auto* enemigo = dynamic_cast<enemigo_esfera*>(nodo);
    if (enemigo) {
        enemigo->spawn_angle = angulo;
        enemigo->enemy_number = siguiente_numero;
    }
    if (jefe) nodo->set_meta("jefe", true);
    if (enemigo) enemigo->respawn_automatico = false;
    // Raised between its two uses: with 4 on entry, enemy_number is 4 and the name ends in "_5".
    siguiente_numero += 1;
    nodo->set_name(id + "_" + std::to_string(siguiente_numero));
    // Before it enters the graph: its start of life derives its health from the scaled values.
    EscaladoFase::aplicar(nodo, config ? config->fase : 1);
    // Ownership passes to the container. From here on the node can be freed by code that runs on
    // entering the graph, so `ref` is tested before further use.
    padre->add_child(std::move(escena));
    engine::ObjectRef<engine::Node3D> ref(nodo);
    if (ref) PerfilMovil::aplicar_actor(nodo);

    // The arrival effect is optional: without its registered scene the enemy appears all the same.
    if (engine::SceneRegistry::has(llegada_teletransporte::ESCENA)) {
        std::unique_ptr<engine::Node> efecto = engine::SceneRegistry::instantiate(llegada_teletransporte::ESCENA);
        if (auto* llegada = dynamic_cast<llegada_teletransporte*>(efecto.get())) {
            padre->add_child(std::move(efecto));
            if (ref) llegada->iniciar(nodo);
        }
    }
    // Nothing has been counted yet, so an enemy lost while entering leaves no trace in the lists
    // or totals.
    if (!ref) return nullptr;
    if (jefe) {
        jefes_vivos.push_back(ref);
        // Read after add_child, once the start of life has derived the maximum. The sum is not
        // lowered when a boss dies, so the group's total health falls against a fixed maximum.
        if (enemigo) vida_maxima_jefes += enemigo->get_max_health();
        if (!jefe_vivo.get()) jefe_vivo = ref;
    }
    // Bosses are listed here too, so paso does not find the field empty while they live.
    vivos.push_back(ref);
    apariciones_totales += 1;
    apariciones_por_id[id] += 1;
    // The handler holds a reference and its own copy of the id, so a signal for a node already
    // freed does nothing. Nodes of other types have no such connection and leave `vivos` through
    // purgar_vivos.
    if (enemigo)
        enemigo->murio.connect(this, [this, ref, id] {
            if (engine::Node3D* muerto = ref.get()) al_morir(muerto, id);
        }, engine::CONNECT_ONE_SHOT);
    enemigo_aparecido.emit(id, nodo);
    // A handler of the previous signal may have freed the boss, hence the new test.
    if (jefe && ref) {
        jefe_aparecido.emit(id, nodo);
        publicar_jefe();
    }
    return ref.get();
}

void GestorOleadas::al_morir(engine::Node3D* nodo, const std::string& id) {
    const uint64_t identidad = nodo->get_instance_id();
    // A second death of the same node is ignored, so its loot is not generated twice.
    if (!muertes_atendidas.insert(identidad).second) return;
    engine::ObjectRef<engine::Node3D> ref(nodo);
    std::erase_if(vivos, [identidad](const auto& v) { return v.instance_id() == identidad; });
    // Taken before the signals, because a handler may free the node and the loot still needs its
    // position.
    const engine::Vector3 posicion = nodo->get_global_position();
    enemigo_eliminado.emit(id);
    botin_generado.emit(id, posicion);
    // The body stays until envejecer_restos has used up tiempo_restos. If a handler already freed
    // it, the entry simply expires.
    restos.push_back(Resto{engine::ObjectRef<engine::Node>(ref.get()), tiempo_restos});
    const auto era_jefe = std::find_if(jefes_vivos.begin(), jefes_vivos.end(),
                                       [identidad](const auto& j) { return j.instance_id() == identidad; });
    // Ordinary enemies end here; paso notices the finished wave on a later step.
    if (era_jefe == jefes_vivos.end()) return;
    jefes_vivos.erase(era_jefe);
    // Another living boss takes over the reference that jefe_en_curso and publicar_jefe depend on.
    jefe_vivo = jefes_vivos.empty() ? engine::ObjectRef<engine::Node3D>() : jefes_vivos.front();
    // Published before jefe_derrotado, so its handlers already see the reduced group.
    publicar_jefe();
    jefe_derrotado.emit(id);
    if (jefes_vivos.empty()) {
        // Cleared before the signal, so that paso does not report the same phase as completed
        // again.
        activo = false;
        fase_completada.emit();
    }
}

void GestorOleadas::envejecer_restos(double delta) {
    // Goes backwards so that erasing does not shift the elements still to visit; the test before
    // the decrement ends the unsigned index at 0 without wrapping.
    for (std::size_t i = restos.size(); i-- > 0;) {
        restos[i].restante -= delta;
        if (restos[i].restante > 0.0) continue;
        if (engine::Node* nodo = restos[i].nodo.get()) nodo->queue_free();
        restos.erase(restos.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GestorOleadas::purgar_vivos() {
    std::erase_if(vivos, [](const auto& v) { return !sigue_vivo(v.get()); });
}

void GestorOleadas::publicar_jefe() {
    engine::Node3D* jefe = jefe_vivo.get();
    if (!jefe || !config) {
        EstadoPartida::jefe_nombre.clear();
        EstadoPartida::jefe_vida.reset();
        EstadoPartida::jefe_vida_maxima.reset();
        return;
    }
    const EnemigoConfig* entrada = catalogo ? catalogo->por_id(config->jefe_id) : nullptr;
    std::string nombre = engine::to_upper(entrada ? entrada->nombre : config->jefe_id);
    // For a group the name carries the number still listed, as in "NOMBRE · 2 JEFES".
    if (cantidad_jefes() > 1) {
        const auto cuantos = static_cast<long long>(jefes_vivos.size());
        nombre += engine::format(" · %lld %s", cuantos, cuantos == 1 ? "JEFE" : "JEFES");
    }
    double vida = 0.0;
    // Freed bosses add nothing. With two bosses of 300, one dead and the other at 150, the fields
    // read 150 of 600.
    for (const auto& j : jefes_vivos)
        if (auto* enemigo = dynamic_cast<enemigo_esfera*>(j.get())) vida += enemigo->health;
    EstadoPartida::jefe_nombre = std::move(nombre);
    EstadoPartida::jefe_vida = vida;
    EstadoPartida::jefe_vida_maxima = vida_maxima_jefes;
}

int64_t GestorOleadas::cantidad_jefes() const {
    if (!config || config->jefe_id.empty()) return 0;
    // Integer division adds a boss every three phases: 1 in phases 1 and 2, 2 in phases 3 to 5, 3
    // in phase 6. Phases below 1 count as 1.
    return 1 + std::max<int64_t>(1, config->fase) / 3;
}

double GestorOleadas::angulo_aparicion() {
    // A terrain that knows its spawn places chooses the angle; otherwise it is a random one of the
    // full circle, in radians. Both draw from `rng`.
    if (engine::SceneTree* arbol = get_tree())
        if (auto* origen = dynamic_cast<OrigenApariciones*>(arbol->get_first_node_in_group("terreno_interactivo")))
            return origen->angulo_aparicion(rng);
    return rng.randf() * 2.0 * std::numbers::pi;
}

const OleadaConfig* GestorOleadas::oleada_actual_config() const {
    return config ? config->oleada(oleada_actual) : nullptr;
}

bool GestorOleadas::en_curso() const { return activo && (!pendientes.empty() || !vivos.empty()); }

bool GestorOleadas::jefe_en_curso() const {
    auto* enemigo = dynamic_cast<ObjetivoEnemigo*>(jefe_vivo.get());
    return enemigo && enemigo->alive;
}

engine::Dictionary GestorOleadas::estadisticas_aparicion() const {
    const OleadaConfig* oleada = oleada_actual_config();
    // Also covers a missing configuration, for which there is no current wave, so `config` can be
    // dereferenced below.
    if (!oleada) return {};
    const bool jefe = jefe_en_curso();
    const int64_t jefes = cantidad_jefes();
    const auto n_pendientes = static_cast<int64_t>(pendientes.size());
    int64_t n_vivos = 0;
    // Counted one by one because `vivos` may hold dead enemies until the next purge, and this
    // const method cannot remove them.
    for (const auto& v : vivos) n_vivos += sigue_vivo(v.get()) ? 1 : 0;
    // The eliminated count is derived from this total: 20 in all, 5 pending and 6 alive make 9.
    const int64_t total = jefe ? jefes : oleada->total();

    engine::Dictionary programados;
    if (jefe)
        programados.set(config->jefe_id, jefes);
    else
        programados = oleada->cantidades_diccionario();
    engine::Dictionary pendientes_tipo;
    for (const std::string& id : pendientes) pendientes_tipo.set(id, pendientes_tipo.get_int(id) + 1);
    engine::Dictionary total_fase;
    int64_t pendientes_fase = n_pendientes;
    // The total covers all waves, the pending sum just those after the current one, whose
    // remainder it starts from: waves of 5, 8 and 10, with 3 left in the second, give 3 + 10 = 13.
    for (int64_t n = 1; n <= config->cuantas(); ++n) {
        const OleadaConfig* o = config->oleada(n);
        for (const auto& [id, cantidad] : o->cantidades) total_fase.set(id, total_fase.get_int(id) + cantidad);
        if (n > oleada_actual) pendientes_fase += o->total();
    }
    if (jefes > 0) {
        // Added to what is there, since the boss kind may also take part in ordinary waves.
        total_fase.set(config->jefe_id, total_fase.get_int(config->jefe_id) + jefes);
        // The bosses all come at once after the last wave; counting the kind's
        // spawns instead would take its wave members for bosses.
        if (!jefes_iniciados) pendientes_fase += jefes;
    }
    return engine::Dictionary{
        {"oleada", oleada_actual},
        {"oleadas", config->cuantas()},
        {"jefe", jefe},
        {"total", total},
        {"pendientes", n_pendientes},
        {"vivos", n_vivos},
        {"eliminados", std::max<int64_t>(0, total - n_pendientes - n_vivos)},
        {"max_vivos", jefe ? jefes : oleada->max_vivos},
        {"intervalo", oleada->intervalo},
        {"espera", std::max(0.0, espera)},
        {"bloqueado_tope", n_vivos >= oleada->max_vivos},
        {"activo", activo},
        {"programados", programados},
        {"pendientes_tipo", pendientes_tipo},
        {"total_fase", total_fase},
        {"pendientes_fase", pendientes_fase},
    };
}
