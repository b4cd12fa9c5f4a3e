#include "scripts/environment/ambiente_juego.h"

#include "engine/core/random.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

// Start values are set by reiniciar(), run once at the end of this file.
bool AmbienteJuego::hora_real;
bool AmbienteJuego::hora_aleatoria;
int64_t AmbienteJuego::minutos_manual;
bool AmbienteJuego::usar_ubicacion;
bool AmbienteJuego::ubicacion_valida;
double AmbienteJuego::latitud;
double AmbienteJuego::longitud;
int64_t AmbienteJuego::meteorologia;
double AmbienteJuego::porcentaje_nubes;
bool AmbienteJuego::nubes_aleatorias;
bool AmbienteJuego::viento_activo;
bool AmbienteJuego::viento_aleatorio;
double AmbienteJuego::porcentaje_viento;
double AmbienteJuego::direccion_viento_manual;
bool AmbienteJuego::direccion_viento_aleatoria;
bool AmbienteJuego::calor_activo;
bool AmbienteJuego::calor_aleatorio;
double AmbienteJuego::porcentaje_calor;
bool AmbienteJuego::niebla_activa;
bool AmbienteJuego::niebla_aleatoria;
double AmbienteJuego::porcentaje_niebla;
bool AmbienteJuego::arena_activa;
bool AmbienteJuego::arena_aleatoria;
double AmbienteJuego::porcentaje_arena;
bool AmbienteJuego::tormenta_activa;
bool AmbienteJuego::tormenta_aleatoria;
double AmbienteJuego::porcentaje_tormenta;
bool AmbienteJuego::lluvia_activa;
bool AmbienteJuego::lluvia_aleatoria;
double AmbienteJuego::porcentaje_lluvia;

engine::Dictionary AmbienteJuego::resultado_meteorologico;
double AmbienteJuego::segundos_simulados;
std::string AmbienteJuego::firma_reloj;
int64_t AmbienteJuego::minutos_sorteados;
uint64_t AmbienteJuego::semilla_meteorologia;

void AmbienteJuego::sincronizar_reloj() {
    const std::string firma = std::string(hora_real ? "true" : "false") + ":" + (hora_aleatoria ? "true" : "false") +
                              ":" + std::to_string(minutos_manual);
    if (firma == firma_reloj) return;
    firma_reloj = firma;
    segundos_simulados = 0.0;
    if (hora_aleatoria) {
        engine::RandomNumberGenerator generador;  // freshly seeded from entropy
        minutos_sorteados = generador.randi_range(0, 1439);
    }
}

void AmbienteJuego::actualizar() {
    sincronizar_reloj();
    engine::SceneTree* tree = engine::SceneTree::running();
    if (!tree) return;
    tree->call_group(GRUPO_CONTROLES, [](engine::Node* nodo) {
        if (auto* control = dynamic_cast<ControlAmbiente*>(nodo)) control->refrescar_desde_ajustes();
    });
}

void AmbienteJuego::reiniciar_reloj() {
    firma_reloj.clear();
    sincronizar_reloj();
}

void AmbienteJuego::reiniciar_meteorologia(int64_t semilla) {
    if (semilla >= 0) {
        semilla_meteorologia = static_cast<uint64_t>(semilla);
    } else {
        engine::RandomNumberGenerator generador;
        semilla_meteorologia = generador.seed();
    }
    resultado_meteorologico.clear();
}

void AmbienteJuego::reiniciar() {
    hora_real = false;
    hora_aleatoria = false;
    minutos_manual = 720;
    usar_ubicacion = false;
    ubicacion_valida = false;
    latitud = 0.0;
    longitud = 0.0;
    meteorologia = DESPEJADO;
    porcentaje_nubes = 75.0;
    nubes_aleatorias = false;
    viento_activo = false;
    viento_aleatorio = false;
    porcentaje_viento = 40.0;
    direccion_viento_manual = 20.0;
    direccion_viento_aleatoria = false;
    calor_activo = false;
    calor_aleatorio = false;
    porcentaje_calor = 50.0;
    niebla_activa = false;
    niebla_aleatoria = false;
    porcentaje_niebla = 50.0;
    arena_activa = false;
    arena_aleatoria = false;
    porcentaje_arena = 50.0;
    tormenta_activa = false;
    tormenta_aleatoria = false;
    porcentaje_tormenta = 50.0;
    lluvia_activa = false;
    lluvia_aleatoria = false;
    porcentaje_lluvia = 50.0;
    resultado_meteorologico.clear();
    segundos_simulados = 0.0;
    firma_reloj.clear();
    minutos_sorteados = -1;
    semilla_meteorologia = 0;
}

namespace {

const bool valores_iniciales = (AmbienteJuego::reiniciar(), true);

}  // namespace
