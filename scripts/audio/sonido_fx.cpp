/*
 * Turns an effect id into a player node in the scene tree and holds the volume and switch of the
 * effects bus. reproducir() finds the id in EFECTOS, checks switch, pause and caps, takes the clip
 * from the cache, then builds a plain or positional player that frees itself when finished. Live
 * sounds are counted from scene groups, so no separate counter has to be kept in step.
 * motor_dron() builds its loop in a similar way, under a group and cap of its own.
 */
#include "scripts/audio/sonido_fx.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/canal_sonido.h"
#include "scripts/audio/efecto_animado_fx.h"
#include "scripts/audio/motor_dron_fx.h"
#include "scripts/audio/recarga_fx.h"
#include "scripts/audio/reproductor_fx.h"

// One row per id: a missing id cannot have a clip without a volume or a cap.
const std::map<std::string, SonidoFX::Efecto, std::less<>> SonidoFX::EFECTOS = {
    {"trabuco", {"assets/audio/trabuco/mosquete_chispa_t2", -7.0, 5}},
    {"revolver_a", {"assets/audio/fx_cc0/01_revolver_a", -7.0, 5}},
    {"revolver_b", {"assets/audio/fx_cc0/02_revolver_b", -7.0, 5}},
    {"recarga", {"assets/audio/fx_cc0/03_recarga", -16.0, 1}},
    {"teletransporte", {"assets/audio/fx_cc0/04_teletransporte", -16.0, 3}},
    {"impacto", {"assets/audio/fx_cc0/05_impacto_metal", -16.0, 4}},
    {"destruccion", {"assets/audio/fx_cc0/06_destruccion_robot", -12.0, 3}},
    {"plasma", {"assets/audio/fx_cc0/08_disparo_plasma", -12.0, 4}},
    {"cristal", {"assets/audio/fx_cc0/09_cristal", -17.0, 4}},
    {"boton", {"assets/audio/fx_cc0/10_boton", -17.0, 2}},
    {"mejora", {"assets/audio/fx_cc0/11_mejora", -12.0, 2}},
    {"golpe", {"assets/audio/fx_cc0/12_punetazo", -11.0, 2}},
};

double SonidoFX::volumen = 0.8;
bool SonidoFX::activado = true;

namespace {

constexpr const char* GRUPO_ACTIVOS = "fx_activos";
constexpr const char* GRUPO_MOTORES = "fx_motores";
constexpr double TONO_MINIMO = 0.25;
constexpr double TONO_MAXIMO = 4.0;
constexpr double GANANCIA_MOTOR_DB = -27.0;
constexpr double DISTANCIA_UNIDAD_MOTOR = 4.0;
constexpr double DISTANCIA_MAXIMA_MOTOR = 25.0;

// Clips stay loaded once asked for, so a burst of shots decodes nothing.
std::map<std::string, std::shared_ptr<engine::AudioStream>, std::less<>>& clips_cargados() {
    static std::map<std::string, std::shared_ptr<engine::AudioStream>, std::less<>> clips;
    return clips;
}

// Null (logged once per path) when the clip is missing or does not decode.
std::shared_ptr<engine::AudioStream> clip(const std::string& ruta) {
    auto& cargados = clips_cargados();
    auto hallado = cargados.find(ruta);
    if (hallado != cargados.end()) return hallado->second;
    std::string error;
    auto stream = engine::AudioStream::load_resource(ruta, &error);
    if (!stream) engine::log_error("sonido: " + error);
    // A null is stored too, so a failed path is not tried again until reiniciar() empties the map.
    cargados.emplace(ruta, stream);
    return stream;
}

bool es_finito(const engine::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Sounds still playing or waiting to start: finished ones are on their way out.
int contar(engine::SceneTree& arbol, const char* grupo, std::string_view id = {}) {
    int n = 0;
    for (engine::Node* nodo : arbol.get_nodes_in_group(grupo)) {
        if (nodo->is_queued_for_deletion()) continue;
        // An empty id counts the whole group.
        if (!id.empty() && nodo->get_meta("fx_id").as_string() != id) continue;
        ++n;
    }
    return n;
}

}  // namespace

void SonidoFX::configurar() {
    canal_sonido::aplicar(BUS, canal_sonido::decibelios(volumen), volumen, activado, true);
}

void SonidoFX::cambiar_volumen(double valor) {
    // NaN is handled apart because clamp would let it through; 1.7 becomes 1.0 and -0.5 becomes
    // 0.0.
    volumen = std::isnan(valor) ? 0.0 : std::clamp(valor, 0.0, 1.0);
    configurar();
}

void SonidoFX::activar(bool valor) {
    activado = valor;
    configurar();
}

// Changes the stored values only; the bus takes them on the next configurar().
void SonidoFX::reiniciar() {
    volumen = 0.8;
    activado = true;
    clips_cargados().clear();
}

engine::AudioPlayer* SonidoFX::reproducir(engine::Node* contexto, std::string_view id, const engine::Vector3& punto,
                                          double tono, double duracion) {
    if (!contexto || !contexto->is_inside_tree()) return nullptr;
    auto fila = EFECTOS.find(id);
    if (fila == EFECTOS.end()) return nullptr;
    const Efecto& efecto = fila->second;
    // Written as a negated comparison so that a NaN put straight into the public field is refused
    // as well.
    if (!activado || !(volumen > 0.0)) return nullptr;
    engine::SceneTree& arbol = *contexto->get_tree();
    // One non-finite coordinate is enough to make the sound plain. Plain sounds may start during
    // pause, positional ones may not.
    bool posicional = es_finito(punto);
    if (posicional && arbol.is_paused()) return nullptr;
    if (contar(arbol, GRUPO_ACTIVOS) >= MAXIMO_ACTIVOS) return nullptr;
    // With five "trabuco" players alive a sixth is refused, even when the total is far below
    // MAXIMO_ACTIVOS. Both caps are checked before clip(), so a request refused here loads
    // nothing.
    if (contar(arbol, GRUPO_ACTIVOS, id) >= efecto.limite) return nullptr;
    auto stream = clip(efecto.clip);
    if (!stream) return nullptr;

    const std::string nombre = "FX_" + std::string(id);
    std::unique_ptr<engine::Node> nodo;
    engine::AudioPlayer* reproductor = nullptr;
    std::unique_ptr<ComportamientoFx> comportamiento;
    // Decides three things below: the pause mode, the parent node and whether play() is called
    // here.
    bool propio = id == "recarga" || id == "teletransporte";
    if (id == "recarga") {
        auto recarga = std::make_unique<RecargaFx>();
        recarga->personaje = engine::ObjectRef<engine::Node>(contexto);
        comportamiento = std::move(recarga);
    } else if (id == "teletransporte") {
        comportamiento = std::make_unique<EfectoAnimadoFx>();
    }
    if (posicional) {
        auto p = std::make_unique<ReproductorFx3D>(nombre);
        p->set_unit_size(DISTANCIA_UNIDAD);
        p->set_max_distance(DISTANCIA_MAXIMA);
        p->set_attenuation_filter_cutoff_hz(CORTE_FILTRO_HZ);
        p->poner_comportamiento(std::move(comportamiento));
        // The raw pointer stays valid while ownership passes to `nodo` and then to the tree,
        // because only the unique_ptr moves.
        reproductor = p.get();
        nodo = std::move(p);
    } else {
        auto p = std::make_unique<ReproductorFx>(nombre);
        p->poner_comportamiento(std::move(comportamiento));
        reproductor = p.get();
        nodo = std::move(p);
    }
    // The reload and teleport sounds hold with the game; every other effect
    // runs on under pause (buttons, purchases).
    nodo->set_process_mode(propio ? engine::ProcessMode::Pausable : engine::ProcessMode::Always);
    reproductor->set_stream(stream);
    reproductor->set_bus(BUS);
    reproductor->set_volume_db(efecto.ganancia_db);
    double largo = stream->get_length();
    bool estirar = std::isfinite(duracion) && duracion > 0.0;
    // A higher pitch plays faster: a 1.2 s clip asked to last 2.0 s gets 0.6. Asked to last 0.2 s
    // it would need 6.0, is held at 4.0 and lasts 0.3 s. When stretching, `tono` is ignored.
    reproductor->set_pitch_scale(estirar ? std::clamp(largo / duracion, TONO_MINIMO, TONO_MAXIMO) : tono);
    nodo->set_meta("fx_id", std::string(id));
    nodo->add_to_group(GRUPO_ACTIVOS);

    // Own sounds follow and end with their context; the others outlive it
    // under the start-up node (or the root).
    engine::Node* padre = contexto;
    if (!propio) {
        engine::Node* raiz = arbol.get_root();
        engine::Node* arranque = raiz->get_node_or_null("ArranqueMovil");
        padre = arranque ? arranque : raiz;
    }
    engine::Node* anadido = padre->add_child(std::move(nodo));
    // The global position depends on the parent, so it is set after add_child(), and before play()
    // so the sound starts in its place.
    if (posicional) static_cast<engine::Node3D*>(anadido)->set_global_position(punto);
    // The node is still emitting this signal, so its deletion is queued; contar() leaves it out
    // from then on.
    reproductor->finished.connect(anadido, [anadido] { anadido->queue_free(); });
    // Reload and teleport players are returned without play() being called here, yet already count
    // toward the caps.
    if (!propio) reproductor->play();
    return reproductor;
}

// Unlike reproducir(), this does not look at `activado` or `volumen`, so a drone made while
// effects are off still gets its loop. Engines sit in their own group and use up none of
// MAXIMO_ACTIVOS.
engine::AudioPlayer* SonidoFX::motor_dron(engine::Node* actor) {
    if (!actor || !actor->is_inside_tree()) return nullptr;
    if (contar(*actor->get_tree(), GRUPO_MOTORES) >= MAXIMO_MOTORES) return nullptr;
    auto stream = clip(MOTOR);
    if (!stream) return nullptr;
    auto motor = std::make_unique<ReproductorFx3D>("MotorFX");
    motor->poner_comportamiento(std::make_unique<MotorDronFx>());
    motor->set_process_mode(engine::ProcessMode::Always);
    // A private copy: its looping follows the pause on its own.
    auto copia = stream->duplicate();
    copia->set_loop(true);
    motor->set_stream(copia);
    motor->set_bus(BUS);
    motor->set_volume_db(GANANCIA_MOTOR_DB);
    motor->set_unit_size(DISTANCIA_UNIDAD_MOTOR);
    motor->set_max_distance(DISTANCIA_MAXIMA_MOTOR);
    motor->add_to_group(GRUPO_MOTORES);
    auto* anadido = actor->add_child(std::move(motor));
    anadido->play();
    return anadido;
}
