/*
 * Holds the game-wide environment settings, the simulated clock and the latest weather result, all
 * as static state. After settings change, actualizar() cleans them, brings the clock in line and
 * tells the controls in the running scene tree. avanzar() moves the clock, and
 * actualizar_meteorologia() steps the shared coordinator and writes its result into a dictionary,
 * from which the cloud and wind readers take their random values. Clock and control variations can
 * be captured and restored separately.
 */
#include "scripts/environment/ambiente_juego.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/random.h"
#include "engine/math/math_util.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "scripts/environment/coordinador_meteorologico.h"
#include "scripts/environment/direccion_viento.h"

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

// Copy of the coordinator's last output. Random clouds and wind read this copy, while
// factor_efecto() asks the coordinator directly.
engine::Dictionary AmbienteJuego::resultado_meteorologico;
double AmbienteJuego::segundos_simulados;
// The settings the clock was last started with. Empty forces a restart at the next check, because
// a built signature always contains its colons.
std::string AmbienteJuego::firma_reloj;
// Start minute drawn for the random hour; -1 means none, and the manual minute is used instead.
int64_t AmbienteJuego::minutos_sorteados;

// Restarts the clock only when one of the three settings differs from the last signature, such as
// "false:true:720". With no change it returns early, so frequent calls neither reset the time nor
// draw a new hour.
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

// Cleaning comes first so that the signature is built from valid minutes: 2000 becomes 1439 before
// it is compared. Without a running tree the settings and clock are still brought up to date.
void AmbienteJuego::actualizar() {
    sanear_ajustes();
    sincronizar_reloj();
    engine::SceneTree* tree = engine::SceneTree::running();
    if (!tree) return;
    tree->call_group(GRUPO_CONTROLES, [](engine::Node* nodo) {
        if (auto* control = dynamic_cast<ControlAmbiente*>(nodo)) control->actualizar();
    });
}

// Forces a restart even with unchanged settings, which also draws a new start when the hour is
// random.
void AmbienteJuego::reiniciar_reloj() {
    firma_reloj.clear();
    sincronizar_reloj();
}

// Copies the result straight after the reset, so readers do not keep seeing the previous weather.
void AmbienteJuego::reiniciar_meteorologia(int64_t semilla) {
    coordinador().reiniciar(semilla);
    resultado_meteorologico = coordinador().resultado();
}

// Built on first use rather than as a file-level object, because reiniciar() already needs it
// during program start.
CoordinadorMeteorologico& AmbienteJuego::coordinador() {
    static CoordinadorMeteorologico compartido;  // seeded from entropy
    return compartido;
}

void AmbienteJuego::avanzar(double delta) {
    // Done before the real-time exit, so a switch to or from real time is noticed even while the
    // simulated clock stands still.
    sincronizar_reloj();
    if (hora_real) return;
    if (std::isfinite(delta) && delta > 0.0) segundos_simulados += delta;
}

// Sixty accumulated seconds make one game minute. From 720 with 150 s it counts 2 whole minutes,
// 722 in all, or about 12.03 hours; from 1430 with 1200 s it passes midnight to minute 10.
double AmbienteJuego::hora_simulada() {
    const int64_t inicio = hora_aleatoria && minutos_sorteados >= 0 ? minutos_sorteados : minutos_manual;
    const double segundos = std::isfinite(segundos_simulados) ? std::max(0.0, segundos_simulados) : 0.0;
    // Whole game minutes, wrapped into [0, 24).
    const double minutos = std::fmod(static_cast<double>(inicio) + std::floor(segundos / 60.0), 1440.0);
    return engine::math::fposmod(minutos / 60.0, 24.0);
}

engine::Dictionary AmbienteJuego::capturar_reloj() {
    // Makes the saved signature match the current settings, so the three values belong together.
    sincronizar_reloj();
    return {{"firma", firma_reloj}, {"segundos", segundos_simulados}, {"sorteados", minutos_sorteados}};
}

// Brings back signature, seconds and drawn minute, keeping the present value for a missing key.
// The settings themselves must be restored beforehand: if they do not match the signature,
// actualizar() restarts the clock and the restored time is lost.
void AmbienteJuego::restaurar_reloj(const engine::Dictionary& datos) {
    firma_reloj = datos.get_string("firma", firma_reloj);
    const double segundos = datos.get_real("segundos", segundos_simulados);
    segundos_simulados = std::isfinite(segundos) ? std::max(0.0, segundos) : 0.0;
    const int64_t sorteados = datos.get_int("sorteados", minutos_sorteados);
    minutos_sorteados = sorteados >= 0 && sorteados <= 1439 ? sorteados : -1;
    actualizar();
}

namespace {

// Points at the static settings instead of copying them, so the table always shows their current
// values.
struct Tipo {
    std::string_view clave;
    bool* activo;
    bool* aleatorio;
    double* porcentaje;
};

using A = AmbienteJuego;
constexpr Tipo tabla_tipos[] = {
    {"lluvia", &A::lluvia_activa, &A::lluvia_aleatoria, &A::porcentaje_lluvia},
    {"tormenta", &A::tormenta_activa, &A::tormenta_aleatoria, &A::porcentaje_tormenta},
    {"arena", &A::arena_activa, &A::arena_aleatoria, &A::porcentaje_arena},
    {"niebla", &A::niebla_activa, &A::niebla_aleatoria, &A::porcentaje_niebla},
    {"calor", &A::calor_activo, &A::calor_aleatorio, &A::porcentaje_calor},
};

// Looked up many times a frame: length and first letter sort out the others
// before a whole compare.
const Tipo* tipo(const std::string& clave) {
    // The size test comes first, which also keeps an empty key from going further. Keys of equal
    // length, lluvia and niebla or arena and calor, differ in their first letter.
    for (const Tipo& t : tabla_tipos)
        if (clave.size() == t.clave.size() && clave[0] == t.clave[0] && std::string_view(clave) == t.clave) return &t;
    return nullptr;
}

bool manual(const Tipo& t) { return *t.activo && !*t.aleatorio; }

// The clamp would let NaN through, so callers test for a finite value first.
double fraccion(double porcentaje) { return std::clamp(porcentaje, 0.0, 100.0) / 100.0; }

}  // namespace

bool AmbienteJuego::activo(const std::string& clave) {
    const Tipo* t = tipo(clave);
    return t && *t->activo;
}

// Random counts only while the effect is switched on.
bool AmbienteJuego::aleatorio(const std::string& clave) {
    const Tipo* t = tipo(clave);
    return t && *t->activo && *t->aleatorio;
}

// Ignores whether the effect is on; an unknown key or a non-finite value gives 0.
double AmbienteJuego::porcentaje(const std::string& clave) {
    const Tipo* t = tipo(clave);
    return t && std::isfinite(*t->porcentaje) ? fraccion(*t->porcentaje) : 0.0;
}

std::vector<std::string> AmbienteJuego::fuentes_meteorologicas_aleatorias() {
    std::vector<std::string> fuentes;
    for (const Tipo& t : tabla_tipos)
        if (*t.activo && *t.aleatorio) fuentes.emplace_back(t.clave);
    return fuentes;
}

// Tells whether a manually set effect is in force. Sand counts only if the allowed list is empty
// or names it: with sand alone set by hand and only "lluvia" allowed, the answer is false.
bool AmbienteJuego::manual_principal_activo(const std::vector<std::string>& permitidos) {
    for (const Tipo& t : tabla_tipos) {
        if (!manual(t)) continue;
        if (t.clave != "arena") return true;
        if (permitidos.empty() || std::find(permitidos.begin(), permitidos.end(), "arena") != permitidos.end())
            return true;
    }
    return false;
}

// The returned reference is to the shared dictionary, which the next update overwrites; copy it to
// keep a result.
const engine::Dictionary& AmbienteJuego::actualizar_meteorologia(double delta, const std::vector<std::string>& permitidos) {
    coordinador().avanzar_estado(delta, fuentes_meteorologicas_aleatorias(), permitidos,
                                 manual_principal_activo(permitidos));
    coordinador().escribir_resultado(resultado_meteorologico);
    return resultado_meteorologico;
}

void AmbienteJuego::refrescar_resultado_meteorologico() { coordinador().escribir_resultado(resultado_meteorologico); }

// Gives 0 for an unknown or inactive effect, 1 for a manual one and the coordinator's factor for a
// random one. The percentage setting is not included.
double AmbienteJuego::factor_efecto(const std::string& clave) {
    const Tipo* t = tipo(clave);
    if (!t || !*t->activo) return 0.0;
    if (!*t->aleatorio) return 1.0;
    return coordinador().factor(clave);
}

// Random clouds take precedence over the chosen weather, and give 0 while the coordinator reports
// nothing active.
double AmbienteJuego::nubosidad_coordinada() {
    if (nubes_aleatorias)
        return resultado_meteorologico.get_bool("activo") ? std::clamp(resultado_meteorologico.get_real("nubosidad"), 0.0, 1.0)
                                                          : 0.0;
    if (meteorologia == NUBLADO && std::isfinite(porcentaje_nubes)) return fraccion(porcentaje_nubes);
    return 0.0;
}

double AmbienteJuego::viento_coordinado() {
    if (!viento_activo) return 0.0;
    if (!viento_aleatorio) return std::isfinite(porcentaje_viento) ? fraccion(porcentaje_viento) : 0.0;
    return resultado_meteorologico.get_bool("activo") ? std::clamp(resultado_meteorologico.get_real("viento"), 0.0, 1.0)
                                                      : 0.0;
}

// Keyed by instance id, so the data fits only the same living nodes, not ones created later.
engine::Dictionary AmbienteJuego::capturar_variaciones() {
    engine::Dictionary datos;
    engine::SceneTree* tree = engine::SceneTree::running();
    if (!tree) return datos;
    for (engine::Node* nodo : tree->get_nodes_in_group(GRUPO_CONTROLES))
        if (auto* control = dynamic_cast<ControlAmbiente*>(nodo))
            datos.set(std::to_string(nodo->get_instance_id()), control->capturar_variaciones());
    return datos;
}

void AmbienteJuego::restaurar_variaciones(const engine::Dictionary& datos) {
    engine::SceneTree* tree = engine::SceneTree::running();
    if (!tree) return;
    for (engine::Node* nodo : tree->get_nodes_in_group(GRUPO_CONTROLES)) {
        auto* control = dynamic_cast<ControlAmbiente*>(nodo);
        const std::string id = std::to_string(nodo->get_instance_id());
        // Controls without an entry keep their present variations.
        if (control && datos.has(id)) control->restaurar_variaciones(datos.get_dictionary(id));
    }
}

namespace {

// A non-finite value takes its default before the clamp.
void sanear(double& valor, double defecto, double minimo, double maximo) {
    // Infinity is replaced too, so it ends at the default, not at the upper limit.
    if (!std::isfinite(valor)) valor = defecto;
    valor = std::clamp(valor, minimo, maximo);
}

}  // namespace

void AmbienteJuego::sanear_ajustes() {
    minutos_manual = std::clamp<int64_t>(minutos_manual, 0, 1439);
    meteorologia = std::clamp<int64_t>(meteorologia, DESPEJADO, NUBLADO);
    sanear(latitud, 0.0, -90.0, 90.0);
    sanear(longitud, 0.0, -180.0, 180.0);
    sanear(porcentaje_nubes, 75.0, 0.0, 100.0);
    sanear(porcentaje_viento, 40.0, 0.0, 100.0);
    if (!std::isfinite(direccion_viento_manual)) direccion_viento_manual = 20.0;
    // An angle goes round, so it is passed to envolver() and not cut off at a limit.
    direccion_viento_manual = DireccionViento::envolver(direccion_viento_manual);
    for (const Tipo& t : tabla_tipos) sanear(*t.porcentaje, 50.0, 0.0, 100.0);
}

// Sets the defaults without notifying the controls; actualizar() does that.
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
    coordinador().reiniciar();
}

namespace {

// The comma expression exists to run reiniciar() at program start. It must stay below the static
// members: objects in one file are initialized in order of definition, and the dictionary and
// signature have to be constructed before they are cleared.
const bool valores_iniciales = (AmbienteJuego::reiniciar(), true);

}  // namespace
