/*
 * Runs one phase of a match from scene start to its result. `ready` resolves the child nodes and
 * calls `iniciar`, which resets the shared `EstadoPartida`, prepares a private copy of the wave
 * configuration, restores or captures the player's starting stats, connects the wave manager's
 * signals and starts wave 1. From then on signals report kills, loot and waves, while
 * `physics_process` checks the player's health and the loot still pending. Completion and death
 * both end in `finalizar`, which acts once per start and writes the save. The snapshot methods
 * exchange stats with `EstadoPartida` through one Dictionary, so their keys must stay in step.
 */
#include "scripts/game/gestor_partida.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/script_registry.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/estilo_anime_cowboy.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/environment/nivel_desierto.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/botin_partida.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_progresion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/escalado_fase.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/moneda_recogible.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/game/reglas_botin.h"
#include "scripts/tests/proyectil_prueba.h"
#include "scripts/ui/estado_partida.h"

using engine::Dictionary;
using engine::Vector3;

namespace {

constexpr double VIDA_POR_DEFECTO = 300.0;
constexpr int64_t REQUISITO_POR_DEFECTO = 50;
// Set on the weapon at every start before the snapshot is captured, so a fresh phase records 5.0;
// a continued one then overwrites it with the saved range.
constexpr double ALCANCE_INICIAL = 5.0;

Dictionary divisas_vacias() { return Dictionary{{"monedas", 0.0}, {"cristales", 0.0}}; }

// `registro` is a reference, so the new count lands in the phase's own record. A missing key reads
// as 0, which makes the first call store 1.
void sumar_balance(int64_t fase, const char* clave) {
    Dictionary& registro = EstadoPartida::datos_balance_fase(fase);
    registro.set(clave, datos_recurso::entero(registro, clave, 0) + 1);
}

}  // namespace

gestor_partida::gestor_partida() : engine::Node3D("Partida") {
    reglas_botin = ReglasBotin::cargar(ReglasBotin::RUTA);
}

gestor_partida::~gestor_partida() = default;

// --- lifecycle ----------------------------------------------------------------

void gestor_partida::buscar_nodos() {
    // A child that is missing or of another type leaves its reference null, which is why the other
    // methods test each one before use.
    jugador = dynamic_cast<apuntar_objetivo*>(get_node_or_null("Vaquero"));
    enemigos = dynamic_cast<engine::Node3D*>(get_node_or_null("Enemigos"));
    gestor_oleadas = dynamic_cast<GestorOleadas*>(get_node_or_null("GestorOleadas"));
    progresion = dynamic_cast<ProgresionExperiencia*>(get_node_or_null("Progresion"));
    bonos = dynamic_cast<BonosPartida*>(get_node_or_null("Bonos"));
}

// The nodes must be resolved before `iniciar`, which comes last because it sets the waves going.
void gestor_partida::ready() {
    buscar_nodos();
    // Loot draws have their own generator, apart from the wave manager's `rng`, so a fixed
    // `semilla` there does not fix the loot.
    rng_botin.randomize();
    add_to_group(GRUPO_MUNDO);
    // The drawn look, once per game scene, on a fresh look object.
    if (apuntar_objetivo* j = jugador.get(); j && (j->has_meta("cowboy_humano_base") || j->has_meta("pirata")))
        estilo_anime_cowboy().aplicar(j);
    // The terrain has read the desert's props by now: they can become one mesh.
    nivel_desierto::fusionar_decorado(this);
    PerfilMovil::aplicar_escena(this);
    iniciar();
}

// The phase number lives in the configuration copy made by `iniciar`, so it follows a continued
// save. Without a configuration it is 1.
int64_t gestor_partida::fase() const { return config_oleadas ? config_oleadas->fase : 1; }

// Null when no recorder exists, so callers must test the result; the replay is optional.
RepeticionPartida* gestor_partida::grabador() const {
    return dynamic_cast<RepeticionPartida*>(repeticion.get());
}

// Can run again on the same nodes: the flags are reset, the configuration is copied anew and the
// signal connections are guarded. The sequence matters, since the phase number must be settled
// before scaling, the stats before the snapshot, and the handlers connected before the first wave.
void gestor_partida::iniciar() {
    EstadoPartida::refrescos_reinicio_pendiente = true;
    finalizado = false;
    muerte_detectada = false;
    esperando_completar_ = false;
    repeticion_en_curso_ = false;

    // A fresh recorder for every start; the replay is optional.
    if (engine::Node* anterior = repeticion.get()) anterior->queue_free();
    // `queue_free` deletes later, so the reference is dropped now. Otherwise `grabador` could
    // still return the old recorder when no new one is created.
    repeticion.reset();
    apuntar_objetivo* j = jugador.get();
    if (engine::ScriptRegistry::has(RepeticionPartida::SCRIPT)) {
        std::unique_ptr<engine::Object> objeto = engine::ScriptRegistry::create(RepeticionPartida::SCRIPT);
        auto* nodo = dynamic_cast<engine::Node*>(objeto.get());
        // Ownership is released only after both casts succeed; an object of another type is
        // destroyed with `objeto`. After `add_child` the tree owns the recorder and `repeticion`
        // merely refers to it.
        if (nodo && dynamic_cast<RepeticionPartida*>(nodo)) {
            (void)objeto.release();
            add_child(std::unique_ptr<engine::Node>(nodo));
            repeticion = nodo;
            grabador()->configurar(this, j);
        }
    }

    if (j && !j->golpe_mortal.is_connected(this)) j->golpe_mortal.connect(this, &gestor_partida::_on_golpe_mortal);

    // The request is used up here, so a later start is a fresh one unless continuing is asked for
    // again. A request with an empty save also counts as a fresh start.
    const bool recuperar = EstadoPartida::solicitud_continuar;
    const Dictionary guardado = EstadoPartida::continuacion;
    EstadoPartida::solicitud_continuar = false;
    const bool continuando = recuperar && !guardado.empty();

    if (!config_oleadas && !original_) {
        engine::log_error(ERROR_RECURSOS);
        return;
    }
    // The first configuration seen is kept unchanged and every start works on a new copy. The
    // variant and scaling steps below write into that copy; applied to the same object twice,
    // their changes would pile up from one start to the next.
    if (!original_) original_ = *config_oleadas;
    config_oleadas = std::make_shared<ConfigOleadas>(*original_);

    // This has to precede the scaling, which receives nothing but the configuration and so must
    // find the phase in it. A saved phase of 0 or -2 becomes 1.
    if (continuando) config_oleadas->fase = std::max<int64_t>(1, datos_recurso::entero(guardado, "fase", 1));
    configurar_variante(*config_oleadas);
    EscaladoFase::aplicar_oleadas(*config_oleadas);
    const int64_t numero_fase = config_oleadas->fase;

    EstadoPartida::limpiar_partida();
    EstadoPartida::en_partida = true;
    EstadoPartida::estado_partida = "en_curso";
    EstadoPartida::tiempo_intento = 0.0;
    sumar_balance(numero_fase, "intentos");
    EstadoPartida::mensaje_resultado = "";
    EstadoPartida::combate_activo = true;

    ProgresionExperiencia* p = progresion.get();
    if (!catalogo || !config_progresion || !p) {
        engine::log_error(ERROR_RECURSOS);
        return;
    }
    p->configurar(config_progresion, catalogo);
    // `requisito_base` is read back through the getter, so it holds the value the progression
    // really kept. A continued run replaces both in `restaurar_inicio_fase`.
    p->set_requisito(config_progresion->requisito_inicial_fase(numero_fase));
    p->requisito_base = p->requisito();

    if (j && j->shooting) j->shooting->max_range = ALCANCE_INICIAL;

    // A continued run takes its currencies and starting stats from the save. A fresh one starts
    // with empty currencies and captures the current stats, so `inicio_fase` is filled either way
    // for a later save.
    if (continuando) {
        EstadoPartida::divisas = datos_recurso::diccionario(guardado, "divisas", divisas_vacias());
        EstadoPartida::inicio_fase = datos_recurso::diccionario(guardado, "inicio_fase", Dictionary());
        restaurar_inicio_fase(EstadoPartida::atributos_recuperados());
    } else {
        EstadoPartida::divisas = divisas_vacias();
        EstadoPartida::inicio_fase = capturar_inicio_fase();
    }
    EstadoPartida::monedas = datos_recurso::real(EstadoPartida::divisas, "monedas", 0.0);
    EstadoPartida::cristales = datos_recurso::real(EstadoPartida::divisas, "cristales", 0.0);

    if (BonosPartida* b = bonos.get()) b->configurar(j, p);
    // A permanent total of 0.2 passes 0.8. The call comes after the snapshot, so the `inicio_fase`
    // of a fresh start is captured before this reduction is applied.
    p->aplicar_reduccion(1.0 - EstadoPartida::total_personaje("requisito"));

    GestorOleadas* g = gestor_oleadas.get();
    if (!g) return;
    g->configurar(config_oleadas, catalogo, enemigos.get(), j, p);
    // The guards keep a second start from connecting a handler twice; here that would count each
    // kill twice and grant its experience twice.
    if (!g->enemigo_eliminado.is_connected(this))
        g->enemigo_eliminado.connect(this, [this](const std::string& tipo) { _on_enemigo_eliminado(tipo); });
    if (!g->fase_completada.is_connected(this)) g->fase_completada.connect(this, [this] { _on_fase_completada(); });
    if (!g->botin_generado.is_connected(this))
        g->botin_generado.connect(this, [this](const std::string& tipo, Vector3 posicion) {
            _on_botin_generado(tipo, posicion);
        });
    if (!g->oleada_iniciada.is_connected(this))
        g->oleada_iniciada.connect(this, [this](int64_t numero) { _on_oleada_iniciada(numero); });
    antes_de_comenzar();
    // A continued run also begins at wave 1: the saved phase, currencies and starting stats are
    // used above, the saved wave number is not. Starting last ensures that the handler for
    // `oleada_iniciada`, which writes the save, is already connected.
    g->comenzar(1);
}

// --- per step -----------------------------------------------------------------

void gestor_partida::physics_process(double delta) {
    apuntar_objetivo* j = jugador.get();
    if (!j) return;
    // Once the phase has ended, nothing here may change its outcome: a death
    // after completion keeps the completed phase and its save.
    if (finalizado) return;
    // Health is tested before the pending completion, so a player who dies with loot still on the
    // ground takes the death path. With three pieces left, the flag stays set until the count
    // reaches 0, and then the phase completes.
    if (j->health > 0.0) {
        j->regenerar_vida(delta);
        EstadoPartida::tiempo_intento += delta;
        EstadoPartida::registrar_tiempo_balance(delta, "combate", fase());
        if (esperando_completar_ && botin_pendiente() == 0) {
            esperando_completar_ = false;
            finalizar("completada", MENSAJE_COMPLETADA);
        }
        return;
    }
    paso_muerte();
}

// Reached from every step after death and from `_on_fase_completada`, but its work is done once
// per start. Clearing `esperando_completar_` keeps a phase already lost from completing when the
// last loot disappears.
void gestor_partida::detener_por_muerte() {
    if (muerte_detectada) return;
    muerte_detectada = true;
    esperando_completar_ = false;
    apuntar_objetivo* j = jugador.get();
    // A negative `instante_muerte` means the recorder has no death yet. This fills in a generic
    // one at the player's position, and leaves alone the attacker and point that
    // `_on_golpe_mortal` may have recorded.
    if (RepeticionPartida* r = grabador(); r && r->instante_muerte() < 0.0 && j)
        r->registrar_muerte(nullptr, j->get_global_position(), TEXTO_IMPACTO_MORTAL, j->id_ultimo_atacante);
    EstadoPartida::combate_activo = false;
    if (GestorOleadas* g = gestor_oleadas.get()) g->detener();
}

// Called again each step until the result is set. It waits for the death animation, the bullets in
// flight, the loot and then the replay. A player without a `death` object counts as having
// finished the animation.
void gestor_partida::paso_muerte() {
    detener_por_muerte();
    apuntar_objetivo* j = jugador.get();
    const bool animacion_terminada = !j || !j->death || j->death->finished;
    if (!animacion_terminada || balas_pendientes() > 0 || botin_pendiente() > 0) return;
    if (RepeticionPartida* r = grabador(); r && !r->completada()) {
        // Started once; while it plays the result waits for its end.
        if (repeticion_en_curso_) return;
        // When the replay cannot start, control falls through to `finalizar`, so the result is not
        // held back.
        if (r->iniciar()) {
            repeticion_en_curso_ = true;
            return;
        }
    }
    finalizar("muerta", MENSAJE_MUERTA);
}

// --- handlers -----------------------------------------------------------------

void gestor_partida::_on_golpe_mortal(engine::Node* atacante, Vector3 punto, std::string tipo) {
    apuntar_objetivo* j = jugador.get();
    if (RepeticionPartida* r = grabador())
        r->registrar_muerte(atacante, punto, tipo, j ? j->id_ultimo_atacante : 0);
}

void gestor_partida::_on_enemigo_eliminado(std::string tipo) {
    // Kills after the end give nothing. Waiting after the player's death changes neither
    // condition, so a kill reported during that wait still counts and grants experience.
    if (finalizado || EstadoPartida::estado_partida != "en_curso") return;
    sumar_balance(fase(), "bajas");
    if (ProgresionExperiencia* p = progresion.get()) p->otorgar(tipo, fase());
}

void gestor_partida::_on_fase_completada() {
    apuntar_objetivo* j = jugador.get();
    // The last boss and the player can fall at nearly the same time. With health already at 0 the
    // death wins, and `paso_muerte` sets the result later.
    if (j && j->health <= 0.0) {
        detener_por_muerte();
        return;
    }
    if (finalizado) return;
    // The result waits for the last pickup; the physics step checks it.
    if (botin_pendiente() == 0) {
        finalizar("completada", MENSAJE_COMPLETADA);
        return;
    }
    esperando_completar_ = true;
}

void gestor_partida::_on_botin_generado(std::string tipo, Vector3 posicion) {
    botin_partida::soltar_botin(this, jugador.get(), reglas_botin.get(), rng_botin, tipo, posicion);
}

// The save is renewed at each wave start, under the current phase and the wave that has just
// begun.
void gestor_partida::_on_oleada_iniciada(int64_t numero) {
    EstadoPartida::registrar_oleada_maxima(fase(), numero);
    EstadoPartida::guardar_continuacion(numero, fase());
}

// --- ending -------------------------------------------------------------------

void gestor_partida::finalizar(const std::string& estado, const std::string& mensaje) {
    // Once ended, the phase stays ended: a death after completion must not turn
    // the completed phase (and its save) into a lost one.
    if (finalizado) return;
    // Set before anything else, so a nested or later call returns at the guard above.
    finalizado = true;
    esperando_completar_ = false;
    const int64_t numero_fase = fase();
    sumar_balance(numero_fase, estado == "muerta" ? "muertes" : "completadas");
    EstadoPartida::combate_activo = false;
    // On completion the current stats become the new `inicio_fase` before the save is written, so
    // they carry over together with the free bonuses. On a loss the free bonuses are removed
    // first, so the save does not keep them.
    if (estado == "completada" && gestor_oleadas) {
        EstadoPartida::inicio_fase = capturar_inicio_fase();
        EstadoPartida::fase_pendiente = true;
        EstadoPartida::guardar_continuacion(1, numero_fase);
    } else {
        EstadoPartida::fase_pendiente = false;
        descartar_bonos_gratuitos();
        EstadoPartida::guardar_continuacion(oleada_en_curso(), numero_fase, true);
    }
    EstadoPartida::estado_partida = estado;
    EstadoPartida::mensaje_resultado = mensaje;
}

// `oleada_actual` is 0 until a wave runs; the save then gets wave 1.
int64_t gestor_partida::oleada_en_curso() const {
    const GestorOleadas* g = gestor_oleadas.get();
    return g && g->oleada_actual > 0 ? g->oleada_actual : 1;
}

// --- snapshot -----------------------------------------------------------------

Dictionary gestor_partida::capturar_inicio_fase() const {
    using E = EstadoPartida;
    // Without a weapon or a progression node their own keys are left out, and
    // `restaurar_inicio_fase` fills the gaps with its defaults. A key added here also needs a read
    // there, and in `descartar_bonos_gratuitos` if free bonuses can change the stat.
    const apuntar_objetivo* j = jugador.get();
    const disparo_prueba* arma = j ? j->shooting.get() : nullptr;
    const ProgresionExperiencia* p = progresion.get();

    Dictionary datos;
    datos.set("bonos_caracteristicas", E::bonos_caracteristicas);
    datos.set("bonos_frecuencia_divisas", E::bonos_frecuencia_divisas);
    datos.set("bono_valor_moneda", E::bono_valor_moneda);
    datos.set("bonos_valor_cristales", E::bonos_valor_cristales);
    datos.set("bonos_gratuitos", bonos ? bonos->elecciones : Dictionary());
    // The `_incluida` entries note the permanent totals in force at the moment of capture.
    // `restaurar_inicio_fase` does not read them back itself.
    datos.set("personaje_permanente_incluida", Dictionary{{"vida", E::total_personaje("vida")},
                                                          {"dano", E::total_personaje("dano")},
                                                          {"experiencia", E::total_personaje("experiencia")}});
    datos.set("requisito_base", p ? p->requisito_base : REQUISITO_POR_DEFECTO);
    datos.set("factor_requisito", p ? p->factor_requisito : 1.0);
    datos.set("vida", j ? j->health : VIDA_POR_DEFECTO);
    datos.set("vida_maxima", j ? j->max_health : VIDA_POR_DEFECTO);
    Dictionary arma_incluida;
    for (const char* id : {"alcance", "cadencia", "cargador", "dano", "recarga", "velocidad"})
        arma_incluida.set(id, E::total_arma(id));
    datos.set("arma_permanente_incluida", arma_incluida);
    datos.set("permanentes_incluidas",
              Dictionary{{"fuerza", E::total_permanente("fuerza")}, {"vida", E::total_permanente("vida")}});
    datos.set("contacto", j ? j->contact_damage : E::dano_personaje_inicial());
    if (arma) {
        datos.set("dano", arma->weapon_damage);
        datos.set("cadencia", arma->shots_per_second);
        datos.set("recarga", arma->reload_seconds);
        datos.set("alcance", arma->max_range);
        datos.set("velocidad", arma->projectile_speed);
        datos.set("cargador", arma->magazine_capacity);
    }
    if (p) {
        datos.set("nivel", p->nivel);
        datos.set("xp", p->xp);
        datos.set("requisito", p->requisito());
        datos.set("multiplicador", p->multiplicador);
    }
    // Only a weapon with pellets stores them; its spread joins when the
    // blunderbuss carries one.
    if (const auto* perdigones = dynamic_cast<const ArmaPerdigones*>(arma)) {
        datos.set("perdigones", perdigones->perdigones);
        datos.set("dispersion", perdigones->dispersion);
    }
    return datos;
}

// Counterpart of `capturar_inicio_fase`. Each missing key has a default, so a partial Dictionary
// still yields a complete set of stats.
void gestor_partida::restaurar_inicio_fase(const Dictionary& datos) {
    using E = EstadoPartida;
    namespace d = datos_recurso;
    E::bonos_caracteristicas = d::diccionario(datos, "bonos_caracteristicas", Dictionary());
    E::bonos_frecuencia_divisas = d::diccionario(datos, "bonos_frecuencia_divisas", Dictionary());
    E::bonos_valor_cristales = d::diccionario(datos, "bonos_valor_cristales", Dictionary());
    E::bono_valor_moneda = d::real(datos, "bono_valor_moneda", 0.0);

    if (apuntar_objetivo* j = jugador.get()) {
        // A snapshot without `vida_maxima` uses `vida` as the maximum. Health is then refilled:
        // 120 of 300 at capture comes back as 300 of 300.
        j->max_health = d::real(datos, "vida_maxima", d::real(datos, "vida", VIDA_POR_DEFECTO));
        j->health = j->max_health;
        j->contact_damage = d::real(datos, "contacto", E::dano_personaje_inicial());
        if (disparo_prueba* arma = j->shooting.get()) {
            arma->weapon_damage = d::real(datos, "dano", 10.0);
            arma->shots_per_second = d::real(datos, "cadencia", 1.0);
            arma->reload_seconds = d::real(datos, "recarga", 3.0);
            arma->max_range = d::real(datos, "alcance", ALCANCE_INICIAL);
            arma->projectile_speed =
                disparo_prueba::velocidad_valida(d::real(datos, "velocidad", disparo_prueba::VELOCIDAD_BASE));
            arma->magazine_capacity = d::entero(datos, "cargador", disparo_prueba::CARGADOR);
            // Both magazines start full, since the snapshot holds the capacity but no round count.
            arma->ammunition = arma->magazine_capacity;
            arma->left_ammunition = arma->magazine_capacity;
            // The second gun and the bounce values are not in the snapshot; they are derived again
            // from the purchases and factors held in `EstadoPartida`.
            arma->dual = E::compras_de(E::compras_arma, "doble") > 0;
            arma->bounce_damage = E::factores_rebote("dano_rebote");
            arma->bounce_range = E::factores_rebote("alcance_rebote");
            if (auto* perdigones = dynamic_cast<ArmaPerdigones*>(arma)) {
                perdigones->perdigones = d::entero(datos, "perdigones", E::perdigones_pirata());
                perdigones->dispersion = d::real(datos, "dispersion", E::concentracion_pirata());
            }
        }
    }

    if (ProgresionExperiencia* p = progresion.get()) {
        p->nivel = d::entero(datos, "nivel", 1);
        p->xp = d::real(datos, "xp", 0.0);
        // Falls back in two steps: with no `requisito_base` but a `requisito` of 80 the base is
        // 80, and with neither it is 50.
        p->requisito_base = d::entero(datos, "requisito_base", d::entero(datos, "requisito", REQUISITO_POR_DEFECTO));
        p->factor_requisito = d::real(datos, "factor_requisito", 1.0);
        p->set_requisito(d::entero(datos, "requisito", REQUISITO_POR_DEFECTO));
        p->multiplicador = d::real(datos, "multiplicador", 1.0);
    }

    Dictionary elecciones;
    // The list and the counts are rebuilt together. A bonus chosen three times gets a count of 3
    // in `elecciones` but a single entry in `mejoras`; a negative count becomes 0.
    E::mejoras.clear();
    for (const auto& [id, veces] : d::diccionario(datos, "bonos_gratuitos", Dictionary())) {
        elecciones.set(id, std::max<int64_t>(0, d::a_entero(veces, 0)));
        E::mejoras.push_back(id);
    }
    if (BonosPartida* b = bonos.get()) b->elecciones = elecciones;
    // Published last, once the level, experience, requirement and choices are all in place.
    if (ProgresionExperiencia* p = progresion.get()) p->publicar();
}

// --- leaving ------------------------------------------------------------------

void gestor_partida::descartar_bonos_gratuitos() {
    using E = EstadoPartida;
    namespace d = datos_recurso;
    // Removes the free choices from a run in progress and sets the stats again from the recovered
    // attributes. Unlike `restaurar_inicio_fase` it does not refill health or ammunition, and it
    // leaves level and experience alone.
    if (BonosPartida* b = bonos.get()) {
        b->elecciones.clear();
        b->pendientes = 0;
        b->ofertas.clear();
    }
    E::limpiar_bonos_gratuitos();
    E::inicio_fase = E::normalizar_inicio_fase_si_necesario(E::inicio_fase);
    // An empty `continuacion` means there is nothing to continue, and `iniciar` tests exactly
    // that. Adding a key to it would make it look like a save.
    if (!E::continuacion.empty()) E::continuacion.set("inicio_fase", E::inicio_fase);

    // Read only after the bonuses are cleared and `inicio_fase` is normalized, so the stats below
    // come from the updated state.
    const Dictionary datos = E::atributos_recuperados();
    if (apuntar_objetivo* j = jugador.get()) {
        j->max_health = d::real(datos, "vida_maxima", VIDA_POR_DEFECTO);
        j->contact_damage = d::real(datos, "contacto", E::dano_personaje_inicial());
        if (disparo_prueba* arma = j->shooting.get()) {
            arma->weapon_damage = d::real(datos, "dano", 10.0);
            arma->shots_per_second = d::real(datos, "cadencia", 1.0);
            // The old duration is kept to scale a reload under way: 1.5 s left of 3.0 becomes 1.0
            // s when the new duration is 2.0. The test for a positive old value avoids dividing by
            // zero.
            const double recarga_anterior = arma->reload_seconds;
            arma->reload_seconds = d::real(datos, "recarga", 3.0);
            if (arma->reload_remaining > 0.0 && recarga_anterior > 0.0)
                arma->reload_remaining *= arma->reload_seconds / recarga_anterior;
            arma->max_range = d::real(datos, "alcance", ALCANCE_INICIAL);
            arma->projectile_speed =
                disparo_prueba::velocidad_valida(d::real(datos, "velocidad", disparo_prueba::VELOCIDAD_BASE));
            arma->magazine_capacity = d::entero(datos, "cargador", disparo_prueba::CARGADOR);
            // Rounds are only cut to the new capacity: with 6, a magazine holding 9 drops to 6 and
            // one holding 4 stays at 4.
            arma->ammunition = std::min(arma->ammunition, arma->magazine_capacity);
            arma->left_ammunition = std::min(arma->left_ammunition, arma->magazine_capacity);
            arma->bounce_damage = E::factores_rebote("dano_rebote");
            arma->bounce_range = E::factores_rebote("alcance_rebote");
        }
    }
    if (ProgresionExperiencia* p = progresion.get()) {
        p->multiplicador = d::real(datos, "multiplicador", 1.0);
        p->publicar();
    }
}

// The bonuses must go before the save is written, or it would still contain them. The result is
// that of the save.
bool gestor_partida::guardar_salida() {
    descartar_bonos_gratuitos();
    return EstadoPartida::guardar_continuacion(oleada_en_curso(), fase(), true);
}

// A lost phase already had its bonuses removed and its save written by `finalizar`, so nothing is
// repeated. A phase still running, or completed with `fase_pendiente` set, goes through
// `guardar_salida`.
bool gestor_partida::preparar_salida_guardado() {
    if (finalizado && !EstadoPartida::fase_pendiente) return true;
    return guardar_salida();
}

// --- waits --------------------------------------------------------------------

int64_t gestor_partida::balas_pendientes() const {
    // Outside the tree there is nothing to wait for, so the count is 0.
    engine::SceneTree* arbol = get_tree();
    if (!arbol) return 0;
    int64_t n = 0;
    for (engine::Node* nodo : arbol->get_nodes_in_group("proyectiles_prueba")) {
        if (nodo->is_queued_for_deletion()) continue;
        const auto* bala = dynamic_cast<const proyectil_prueba*>(nodo);
        // A group member of another type has no `finished` flag to read and counts until it is
        // queued for deletion. With one node queued, one finished bullet, one in flight and one of
        // another type, the result is 2.
        if (!bala || !bala->finished) ++n;
    }
    return n;
}

// Both endings depend on this count: completion and death are each held back while it is above 0.
int64_t gestor_partida::botin_pendiente() const { return botin_partida::botin_pendiente(this); }

// --- loot -----------------------------------------------------------------------

int64_t gestor_partida::crear_lote_botin(std::string_view escena, const Vector3& posicion, int64_t cantidad) {
    return botin_partida::crear_lote_botin(this, jugador.get(), escena, posicion, cantidad);
}

moneda_recogible* gestor_partida::crear_botin(std::string_view escena, const Vector3& posicion) {
    return botin_partida::crear_botin(this, jugador.get(), escena, posicion);
}

// Both crystal draws use the rules loaded in the constructor and the generator that `ready`
// randomizes, the same pair `_on_botin_generado` hands on.
bool gestor_partida::sortear_cristal() { return botin_partida::sortear_cristal(reglas_botin.get(), rng_botin); }

bool gestor_partida::sortear_cristal_personaje() {
    return botin_partida::sortear_cristal_personaje(reglas_botin.get(), rng_botin);
}
