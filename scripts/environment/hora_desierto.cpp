/*
 * Drives the look of the desert sky and light from the clock, the wind, the settings and the
 * weather effects. Each frame process advances the random draws, sets the goals of the cloud, rain
 * and wind glides, moves those glides and repaints if clouds or rain moved; every
 * INTERVALO_REFRESCO seconds actualizar also recomputes the hour and sun direction. Both paths end
 * in aplicar_visual, which writes light, ambient, fog and shader parameters and skips the work
 * when nothing changed. None of this runs until preparar has found the scene parts. Replay states
 * and random draws are captured and restored separately.
 */
#include "scripts/environment/hora_desierto.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/os/os.h"
#include "engine/render/environment.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/visual_instance_3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/coordinador_meteorologico.h"
#include "scripts/environment/direccion_viento.h"
#include "scripts/environment/efecto_meteorologico.h"
#include "scripts/environment/posicion_solar.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/environment/valores_en_sitio.h"
#include "scripts/environment/variacion_meteorologica.h"

using engine::Color;
using engine::Dictionary;
using engine::Vector3;
using A = AmbienteJuego;
namespace m = engine::math;

namespace {

// Compared with the summed fog density in aplicar_brumas: sand alone passes it above a strength of
// 0.001 (0.055 * 0.001), fog alone above about 0.0016.
constexpr double UMBRAL_BRUMA = 0.000055;
constexpr double PASO_CIELO = 0.05;

bool aprox(double a, double b) { return m::is_equal_approx(a, b); }
bool aprox(const Vector3& a, const Vector3& b) { return aprox(a.x, b.x) && aprox(a.y, b.y) && aprox(a.z, b.z); }
// The finite check comes first because std::clamp would let NaN through; infinity also becomes 0,
// not 1.
double unidad(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// The level's own environment: the fields and a private sky material, so
// changing it never reaches another scene's copy.
std::shared_ptr<engine::Environment> copia_profunda(const engine::Environment& de) {
    // Copied field by field, so a field not listed here keeps the default of a new Environment. If
    // the level starts to use another one, it has to be added below.
    auto copia = std::make_shared<engine::Environment>();
    copia->background_mode = de.background_mode;
    copia->background_color = de.background_color;
    copia->ambient_light_color = de.ambient_light_color;
    copia->ambient_light_energy = de.ambient_light_energy;
    copia->fog_enabled = de.fog_enabled;
    copia->fog_density = de.fog_density;
    copia->fog_light_color = de.fog_light_color;
    copia->fog_light_energy = de.fog_light_energy;
    copia->fog_sky_affect = de.fog_sky_affect;
    if (de.sky) {
        copia->sky = std::make_shared<engine::Sky>();
        copia->sky->sky_top_color = de.sky->sky_top_color;
        copia->sky->sky_horizon_color = de.sky->sky_horizon_color;
        copia->sky->ground_color = de.sky->ground_color;
        if (de.sky->sky_material)
            copia->sky->sky_material = std::static_pointer_cast<engine::ShaderMaterial>(de.sky->sky_material->duplicate());
    }
    return copia;
}

}  // namespace

hora_desierto::hora_desierto()
    : clima(std::make_shared<ClimaDesierto>()),
      lluvia(std::make_shared<TransicionAmbiental>()),
      viento(std::make_shared<TransicionAmbiental>()),
      direccion_viento(std::make_shared<DireccionViento>(20.0, 60.0)),
      azar_lluvia(std::make_shared<VariacionMeteorologica>(45.0, 120.0)) {
    set_name("HoraDesierto");
}

hora_desierto::~hora_desierto() = default;

void hora_desierto::enter_tree() {
    set_process_mode(engine::ProcessMode::Always);
    add_to_group(A::GRUPO_CONTROLES);
    A::sincronizar_reloj();
    // After the cloud dome has made its private material.
    call_deferred([this] { preparar(); });
}

// Runs deferred from enter_tree. If it returns early, preparado_ stays false, and actualizar and
// process then do nothing.
void hora_desierto::preparar() {
    auto* entorno = get_node<engine::WorldEnvironment>("../../Ambiente");
    auto* luz = get_node<engine::DirectionalLight3D>("../../SolTarde");
    if (!entorno || !luz || !entorno->environment) return;  // inert without them
    ambiente = copia_profunda(*entorno->environment);
    entorno->environment = ambiente;
    sol = luz;
    // The level's own fog, saved before the first repaint changes it. aplicar_brumas starts from
    // these values every time, never from the current ones, so repeated calls do not pile sand and
    // fog on top of each other.
    niebla_base = {{"activa", ambiente->fog_enabled},
                   {"densidad", ambiente->fog_density},
                   {"color", ambiente->fog_light_color},
                   {"energia", ambiente->fog_light_energy},
                   {"cielo", ambiente->fog_sky_affect}};
    // Stays null when the level has no sky or its material is not a shader material; the sky
    // parameters are then skipped.
    cielo = ambiente->sky ? std::dynamic_pointer_cast<engine::ShaderMaterial>(ambiente->sky->sky_material) : nullptr;
    if (auto* cupula = dynamic_cast<engine::GeometryInstance3D*>(get_parent()))
        nubes = std::dynamic_pointer_cast<engine::ShaderMaterial>(cupula->material_override.ref());
    // A missing node, or one of another type, gives an empty reference. That is a normal case: a
    // level may lack an effect, and the users of these references test them first.
    auto efecto = [this](const char* nombre) {
        return engine::ObjectRef<efecto_meteorologico>(
            get_parent() ? dynamic_cast<efecto_meteorologico*>(get_parent()->get_node_or_null(nombre)) : nullptr);
    };
    efecto_viento = efecto("VientoDesierto");
    efecto_lluvia = efecto("LluviaDesierto");
    efecto_tormenta = efecto("TormentaDesierto");
    efecto_arena = efecto("ArenaDesierto");
    efecto_niebla = efecto("NieblaDesierto");
    efecto_calor = efecto("CalorDesierto");
    // Has to be set before the call below, since actualizar returns at once while it is false.
    preparado_ = true;
    actualizar();
}

// The lists are static, so the returned reference stays valid and no list is built per frame.
const std::vector<std::string>& hora_desierto::permitidos() const {
    static const std::vector<std::string> sin_arena = {"lluvia", "tormenta", "niebla", "calor"};
    static const std::vector<std::string> con_arena = {"lluvia", "tormenta", "niebla", "calor", "arena"};
    return efecto_arena ? con_arena : sin_arena;
}

double hora_desierto::fuerza_tormenta() const { return efecto_tormenta ? unidad(efecto_tormenta->intensidad) : 0.0; }
double hora_desierto::fuerza_arena() const { return efecto_arena ? unidad(efecto_arena->intensidad) : 0.0; }
double hora_desierto::fuerza_niebla() const { return efecto_niebla ? unidad(efecto_niebla->intensidad) : 0.0; }

// Sets where clouds, wind and rain glide to, without moving them. Storm and sand act as lower
// limits through max, not as additions: a storm of 0.5 asks for clouds of at least 0.5, wind of
// 0.3 and rain of 0.425, while a stronger setting of its own wins. It reads the rain's random
// target and the weather factors, so those have to be up to date first.
void hora_desierto::fijar_objetivos() {
    double objetivo_lluvia = 0.0;
    if (A::lluvia_activa)
        objetivo_lluvia = A::lluvia_aleatoria ? azar_lluvia->objetivo * A::factor_efecto("lluvia") : A::porcentaje("lluvia");
    const double tormenta = fuerza_tormenta();
    clima->configurar(std::max(A::nubosidad_coordinada(), tormenta));
    viento->configurar(std::max({A::viento_coordinado(), 0.6 * tormenta, 0.9 * fuerza_arena()}));
    lluvia->configurar(std::max(objetivo_lluvia, 0.85 * tormenta));
}

// Hands over the values the glides have reached, not their goals, so the effects change as
// smoothly as the sky. Wind strength goes to the rain too, which needs it besides its own
// strength.
void hora_desierto::entregar_viento_lluvia() {
    if (efecto_viento) {
        efecto_viento->intensidad = viento->valor;
        efecto_viento->direccion = direccion_viento->vector();
    }
    if (efecto_lluvia) {
        efecto_lluvia->intensidad = lluvia->valor;
        efecto_lluvia->direccion = direccion_viento->vector();
        efecto_lluvia->viento = viento->valor;
    }
}

// Re-reads the settings and the clock and repaints. It passes a time step of 0 to the weather
// coordination, so an options change can call it at any moment, also while paused. The glides are
// given new goals here but move only in process.
void hora_desierto::actualizar() {
    if (!preparado_ || !sol) return;
    A::actualizar_meteorologia(0.0, permitidos());
    azar_lluvia->configurar(A::lluvia_activa && A::lluvia_aleatoria, A::lluvia_activa ? A::porcentaje("lluvia") : 0.0);
    direccion_viento->configurar(A::direccion_viento_aleatoria, A::direccion_viento_manual);
    fijar_objetivos();
    for (const auto& efecto : {efecto_arena, efecto_niebla, efecto_calor})
        if (efecto) efecto->actualizar();
    entregar_viento_lluvia();

    double valor = A::hora_simulada();
    Vector3 direccion;
    if (A::hora_real) {
        const engine::DateTime local = engine::OS::local_datetime();
        // Minutes become a fraction of the hour, so 18:30 gives 18.5; seconds are dropped.
        valor = local.hour + local.minute / 60.0;
    }
    if (A::hora_real && A::usar_ubicacion && A::ubicacion_valida) {
        // Rounded down to a whole minute (125 s becomes 120 s), so the instant is the same for all
        // refreshes within a minute and aplicar_visual can skip repeated work.
        const auto instante = static_cast<int64_t>(std::floor(engine::OS::unix_time() / 60.0)) * 60;
        direccion = PosicionSolar::direccion(instante, A::latitud, A::longitud);
    } else {
        direccion = direccion_ecuatorial(valor);
    }
    aplicar_visual(valor, direccion);
}

Vector3 hora_desierto::direccion_ecuatorial(double valor) {
    // Wraps the hour into 0 to 24, so 30 counts as 6 and -1 as 23; a non-finite hour counts as
    // noon. The sun then runs a full circle in the XY plane: 6 gives (1, 0, 0), 12 gives (0, 1,
    // 0), 18 gives (-1, 0, 0) and 0 gives (0, -1, 0).
    const double h = std::isfinite(valor) ? m::fposmod(valor, 24.0) : 12.0;
    const double angulo = (h - 6.0) * m::PI / 12.0;
    return {std::cos(angulo), std::sin(angulo), 0.0};
}

hora_desierto::Valores hora_desierto::valores_direccion(const Vector3& direccion) {
    // For a unit direction, y is the sine of the sun's height, and all light values below depend
    // on it alone. Daylight starts at -0.12, just before sunrise, and is full from 0.22; at 0.05
    // it is one half. The sun's own energy is 0 at the horizon and below.
    const double h = direccion.y;
    Valores v;
    v.dia = m::smoothstep(-0.12, 0.22, h);
    // A band around the horizon: the first factor is 1 up to 0.05 on either side and gone at 0.4,
    // the second cuts the night side off at -0.2. With the sun exactly on the horizon the product
    // is about 0.98.
    v.crepusculo = (1.0 - m::smoothstep(0.05, 0.4, std::fabs(h))) * m::smoothstep(-0.2, 0.02, h);
    v.energia = 1.1 * std::max(0.0, h);
    v.color_sol = Color(1.0, 0.5, 0.25).lerp(Color(1.0, 0.96, 0.86), m::smoothstep(0.0, 0.65, h));
    v.ambiente_color = Color(0.45, 0.55, 0.75).lerp(Color(0.74, 0.81, 0.9), v.dia);
    v.ambiente_energia = m::lerp(0.35, 0.7, v.dia);
    v.direccion = direccion;
    return v;
}

void hora_desierto::aplicar_visual(double valor, const Vector3& direccion, double arena_replay, double niebla_replay) {
    // Callers may pass any hour. The wrapped one is stored and compared, so 24 and 0 count as the
    // same hour.
    const double h = std::isfinite(valor) ? m::fposmod(valor, 24.0) : 12.0;
    const bool hora_cambio = !aplicado || !aprox(hora, h) || !aprox(direccion_actual, direccion);
    // Rain counts as cloud cover at 0.9 of its strength, but not as cloud darkness: clouds 0.2
    // with rain 1 give a cover of 0.9 and a darkness of 0.2, and the rain darkens through its own
    // factor.
    const double cubierta = unidad(std::max(clima->nubosidad(), 0.9 * lluvia->valor));
    const double oscuridad_nubes = unidad(clima->nubosidad());
    const double oscuridad_lluvia = unidad(lluvia->valor);
    // A negative replay value, the default, means the live effect's strength; 0 is a real recorded
    // value and means none.
    const double arena = arena_replay >= 0.0 ? unidad(arena_replay) : fuerza_arena();
    const double niebla = niebla_replay >= 0.0 ? unidad(niebla_replay) : fuerza_niebla();
    // Everything written below derives from the values compared here. A new input has to join this
    // test and the stored copies after it, or a change in it alone would not be drawn.
    if (!hora_cambio && aprox(nubosidad_aplicada, cubierta) && aprox(oscuridad_nubes_aplicada, oscuridad_nubes) &&
        aprox(oscuridad_lluvia_aplicada, oscuridad_lluvia) && aprox(arena_aplicada, arena) &&
        aprox(niebla_aplicada, niebla))
        return;
    hora = h;
    direccion_actual = direccion;
    nubosidad_aplicada = cubierta;
    oscuridad_nubes_aplicada = oscuridad_nubes;
    oscuridad_lluvia_aplicada = oscuridad_lluvia;
    arena_aplicada = arena;
    niebla_aplicada = niebla;
    aplicado = true;

    const Valores v = valores_direccion(direccion);
    if (engine::DirectionalLight3D* luz = sol.get()) {
        luz->set_visible(v.dia > 0.001);
        // The dimming factors multiply, so they never reach zero or go negative: full cloud and
        // full rain together leave 0.18 * 0.55, about a tenth of the sun's energy.
        luz->light_energy = v.energia * m::lerp(1.0, 0.18, oscuridad_nubes) * m::lerp(1.0, 0.55, oscuridad_lluvia) *
                            m::lerp(1.0, 0.5, arena) * m::lerp(1.0, 0.7, niebla);
        luz->light_color = v.color_sol.lerp(Color(0.92, 0.75, 0.51), 0.45 * arena);
        // With the sun overhead, as at simulated noon, the usual up vector would be parallel to
        // the view direction and give no valid basis, so another axis is used.
        const Vector3 arriba = std::fabs(direccion.y) > 0.999 ? Vector3(0.0, 0.0, -1.0) : Vector3(0.0, 1.0, 0.0);
        // The light points away from the sun's position, hence the minus sign. A zero direction
        // has no orientation, so the light keeps the one it had.
        if (direccion.length_squared() > 0.0) luz->set_global_basis(engine::Basis::looking_at(-direccion, arriba));
    }
    if (ambiente) {
        ambiente->ambient_light_color = v.ambiente_color.lerp(Color(0.58, 0.64, 0.73), 0.35 * cubierta)
                                            .lerp(Color(0.66, 0.53, 0.37), 0.45 * arena);
        ambiente->ambient_light_energy = v.ambiente_energia * m::lerp(1.0, 0.78, oscuridad_nubes) *
                                         m::lerp(1.0, 0.8, oscuridad_lluvia) * m::lerp(1.0, 0.85, arena);
    }
    aplicar_brumas(arena, niebla, v.dia);

    if (cielo) {
        // These three depend only on the sun direction, so a repaint caused by clouds, rain, sand
        // or fog leaves them alone.
        if (hora_cambio) {
            cielo->set_shader_parameter("luz_dia", v.dia);
            cielo->set_shader_parameter("crepusculo", v.crepusculo);
            cielo->set_shader_parameter("direccion_sol", direccion);
        }
        // The goal is built from the glide targets with the same formula as cubierta, so
        // enviar_cielo can tell when the glide has arrived.
        enviar_cielo("nubosidad", cubierta, nubosidad_cielo, std::max(clima->objetivo, 0.9 * lluvia->objetivo),
                     hora_cambio);
        enviar_cielo("oscuridad", oscuridad_nubes, oscuridad_cielo, clima->objetivo, hora_cambio);
        enviar_cielo("oscuridad_lluvia", oscuridad_lluvia, oscuridad_lluvia_cielo, lluvia->objetivo, hora_cambio);
    }
    // The cloud dome gets each value directly, without the coarse steps used for the sky.
    if (nubes) {
        nubes->set_shader_parameter("intensidad_niebla", niebla);
        nubes->set_shader_parameter("intensidad_arena", arena);
        nubes->set_shader_parameter("luz_dia", v.dia);
        nubes->set_shader_parameter("nubosidad", cubierta);
        nubes->set_shader_parameter("oscuridad", oscuridad_nubes);
        nubes->set_shader_parameter("oscuridad_lluvia", oscuridad_lluvia);
    }
}

// During a glide the sky moves in steps of at least PASO_CIELO and lands on
// the exact goal; a new hour sends any change at once.
void hora_desierto::enviar_cielo(const char* nombre, double valor, double& ultimo, double objetivo, bool hora_cambio) {
    // With 0.40 sent last and a goal of 0.48, a value of 0.43 waits, 0.46 is sent, and 0.48 is
    // sent on arrival though it is only 0.02 further. The stored values start at -1, so the first
    // value is sent even when it is 0.
    const bool enviar = (valor != ultimo && hora_cambio) || std::fabs(valor - ultimo) >= PASO_CIELO ||
                        (aprox(valor, objetivo) && valor != ultimo);
    if (!enviar) return;
    // Refers to the caller's member for this one parameter; each sky parameter needs its own, or
    // their steps would mix.
    ultimo = valor;
    cielo->set_shader_parameter(nombre, valor);
}

void hora_desierto::aplicar_brumas(double arena, double niebla, double dia) {
    if (!preparado_ || !ambiente) return;
    const bool base_activa = niebla_base.get_bool("activa");
    const double base_densidad = niebla_base.get_real("densidad");
    const Color base_color = niebla_base.get("color").as_color();
    const double base_energia = niebla_base.get_real("energia", 1.0);
    const double base_cielo = niebla_base.get_real("cielo");

    // Each effect adds its own density, and the sum is capped at 0.065 before the level's own fog
    // is added: sand 1 and fog 1 sum to 0.09 and are held at 0.065.
    const double densidad_arena = 0.055 * arena;
    const double densidad_niebla = 0.035 * niebla;
    const double suma = densidad_arena + densidad_niebla;
    const double fuerza = unidad(arena + niebla);
    const bool extra = suma > UMBRAL_BRUMA;
    const double energia_dia = m::lerp(0.1, 0.85, dia);

    ambiente->fog_enabled = base_activa || extra;
    // Without extra haze the level's density comes back unchanged. With it, that density counts
    // only if the level's fog was on, so a value left in a disabled fog does not suddenly show.
    ambiente->fog_density = extra ? (base_activa ? base_densidad : 0.0) + std::min(0.065, suma) : base_densidad;
    // The sand's share of the added density picks the tint: at full sand and full fog it is 0.055
    // / 0.09, about 0.61. The lower limit avoids dividing by zero when both are off.
    const double parte_arena = densidad_arena / std::max(suma, 0.000001);
    const Color tono = Color(0.66, 0.73, 0.8).lerp(Color(0.62, 0.49, 0.32), parte_arena);
    ambiente->fog_light_color = base_color.lerp(tono, fuerza);
    // If the level has no fog of its own, the energy follows the daylight from the start;
    // otherwise it moves there from the level's value as the haze grows.
    ambiente->fog_light_energy =
        extra ? m::lerp(base_activa ? base_energia : energia_dia, energia_dia, fuerza) : base_energia;
    ambiente->fog_sky_affect = m::lerp(base_cielo, 1.0, fuerza);
}

void hora_desierto::process(double delta) {
    engine::SceneTree* arbol = get_tree();
    // Inert without its scene parts; nothing at all while the death replay plays.
    if (!preparado_ || !arbol || arbol->get_meta("repeticion_muerte").as_bool()) return;
    direccion_viento->configurar(A::direccion_viento_aleatoria, A::direccion_viento_manual);
    // The order matters: the clock and coordination first, then the draws that depend on time,
    // then the goals, so the glides below head for this frame's goals.
    if (!arbol->is_paused()) {
        A::avanzar(delta);
        A::actualizar_meteorologia(delta, permitidos());
        azar_lluvia->avanzar(delta);
        direccion_viento->avanzar_plazo(delta);
        fijar_objetivos();
    }
    // From here on the code also runs while paused, so changed options still glide into view.
    direccion_viento->avanzar_transicion(delta);
    const bool nubes_movidas = clima->avanzar(delta);
    // Kept in its own variable: calling it inside the || below would skip the rain's step whenever
    // the clouds moved.
    const bool lluvia_movida = lluvia->avanzar(delta);
    // Reuses the last hour and direction, so only the weather part changes; the hour moves on with
    // the refresh below.
    if (nubes_movidas || lluvia_movida) aplicar_visual(hora, direccion_actual);
    viento->avanzar(delta);
    entregar_viento_lluvia();

    tiempo += delta;
    if (tiempo >= INTERVALO_REFRESCO) {
        // Reset to 0 instead of reduced by the interval, so a long frame causes one refresh and
        // not several.
        tiempo = 0.0;
        actualizar();
    }
}

Dictionary hora_desierto::capturar_estado() const {
    // Before the first repaint direccion_actual holds no sun direction yet, so one is worked out
    // from the hour.
    return {{"hora", hora},
            {"direccion", aplicado ? direccion_actual : direccion_ecuatorial(hora)},
            {"nubosidad", clima->nubosidad()},
            {"lluvia", lluvia->valor},
            {"viento", viento->valor},
            {"arena", fuerza_arena()},
            {"niebla", fuerza_niebla()},
            {"direccion_viento", direccion_viento->actual}};
}

namespace {
// The keys of capturar_estado(), in its order.
constexpr std::string_view CLAVES_ESTADO[] = {"hora",  "direccion", "nubosidad", "lluvia",
                                              "viento", "arena",    "niebla",    "direccion_viento"};
}  // namespace

void hora_desierto::capturar_estado(Dictionary& destino) const {
    using valores_en_sitio::poner;
    // The writes below go by position, so they are valid only if the keys match CLAVES_ESTADO. Any
    // other dictionary, such as an empty one, is rebuilt whole. A new key has to be added to both
    // captures and to that list at the same position.
    if (!valores_en_sitio::mismas_claves(destino, CLAVES_ESTADO)) {
        destino = capturar_estado();
        return;
    }
    poner(destino.value_at(0), hora);
    poner(destino.value_at(1), aplicado ? direccion_actual : direccion_ecuatorial(hora));
    poner(destino.value_at(2), clima->nubosidad());
    poner(destino.value_at(3), lluvia->valor);
    poner(destino.value_at(4), viento->valor);
    poner(destino.value_at(5), fuerza_arena());
    poner(destino.value_at(6), fuerza_niebla());
    poner(destino.value_at(7), direccion_viento->actual);
}

void hora_desierto::restaurar_estado(const Dictionary& datos) {
    // aplicar_visual reads clouds and rain from the glides, so the recorded values are put there
    // for the drawing and the live ones return at the end. Sand and fog go in as arguments
    // instead.
    const double nubes_vivas = clima->nubosidad();
    const double lluvia_viva = lluvia->valor;
    clima->set_nubosidad(unidad(datos.get_real("nubosidad", 0.0)));
    lluvia->valor = unidad(datos.get_real("lluvia", 0.0));
    const double valor = datos.get_real("hora", hora);
    const Vector3 direccion = datos.get("direccion").as_vector3(direccion_ecuatorial(valor));
    // The lower limit of 0 matters: a negative number would make aplicar_visual take the live
    // effect's strength instead of the recording.
    aplicar_visual(valor, direccion, std::max(0.0, datos.get_real("arena", 0.0)),
                   std::max(0.0, datos.get_real("niebla", 0.0)));
    if (cielo) {
        // Straight to the recorded values: a replay step is no glide.
        nubosidad_cielo = unidad(std::max(clima->nubosidad(), 0.9 * lluvia->valor));
        oscuridad_cielo = unidad(clima->nubosidad());
        oscuridad_lluvia_cielo = unidad(lluvia->valor);
        cielo->set_shader_parameter("nubosidad", nubosidad_cielo);
        cielo->set_shader_parameter("oscuridad", oscuridad_cielo);
        cielo->set_shader_parameter("oscuridad_lluvia", oscuridad_lluvia_cielo);
    }
    // Only the glides return to their live values. The hour and the applied values keep what was
    // just drawn, so the next repaint compares against the picture on screen and replaces it.
    clima->set_nubosidad(nubes_vivas);
    lluvia->valor = lluvia_viva;
}

Dictionary hora_desierto::capturar_variaciones() const {
    auto de = [](const engine::ObjectRef<efecto_meteorologico>& efecto) {
        // An absent effect, or one without a random strength, gives an empty dictionary, which
        // restaurar_variaciones skips.
        return efecto && efecto->variacion ? efecto->variacion->capturar() : Dictionary();
    };
    return {{"lluvia", azar_lluvia->capturar()},
            {"calor", de(efecto_calor)},
            {"niebla", de(efecto_niebla)},
            {"arena", de(efecto_arena)},
            {"tormenta", de(efecto_tormenta)},
            {"direccion", direccion_viento->capturar()},
            {"coordinador", A::coordinador().capturar()}};
}

void hora_desierto::restaurar_variaciones(const Dictionary& datos) {
    const Dictionary coordinador = datos.get_dictionary("coordinador");
    // Restored before the effects, because their targets are multiplied by factors from the
    // coordinator; with the old factors they would aim at the wrong strength.
    if (!coordinador.empty()) {
        A::coordinador().restaurar(coordinador);
        A::refrescar_resultado_meteorologico();
    }
    for (const auto& [clave, efecto] : {std::pair{"calor", efecto_calor}, std::pair{"niebla", efecto_niebla},
                                        std::pair{"arena", efecto_arena}}) {
        const Dictionary parte = datos.get_dictionary(clave);
        // A recording from a level with other effects is accepted: what is missing on either side
        // is passed over and keeps its present state.
        if (parte.empty() || !efecto || !efecto->variacion) continue;
        efecto->variacion->restaurar(parte);
        efecto->actualizar();
    }
    const Dictionary tormenta = datos.get_dictionary("tormenta");
    if (!tormenta.empty() && efecto_tormenta && efecto_tormenta->variacion) {
        efecto_tormenta->variacion->restaurar(tormenta);
        // As the running storm computes it: a random storm only shows during
        // its episodes, so the restored target goes through the same factor.
        efecto_tormenta->intensidad =
            A::tormenta_activa ? unidad(efecto_tormenta->variacion->objetivo * A::factor_efecto("tormenta")) : 0.0;
    }
    if (datos.has("lluvia")) azar_lluvia->restaurar(datos.get_dictionary("lluvia"));
    if (datos.has("direccion")) direccion_viento->restaurar(datos.get_dictionary("direccion"));
    // Comes after the storm's strength, the rain's draw and the coordinator are back, since the
    // goals are computed from all of them.
    fijar_objetivos();
    direccion_viento->configurar(A::direccion_viento_aleatoria, A::direccion_viento_manual);
}
