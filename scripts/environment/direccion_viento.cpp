/*
 * Turns a wind heading in degrees smoothly towards a target that is either set by hand or drawn at
 * random after a wait. configurar picks the mode, avanzar_plazo runs the wait and draws targets,
 * and avanzar_transicion moves `actual` from `desde` to `objetivo`. A turn is under way exactly
 * while `transcurrido` is below DURACION.
 */
#include "scripts/environment/direccion_viento.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"

namespace m = engine::math;

DireccionViento::DireccionViento(double intervalo_min_, double intervalo_max_)
    : intervalo_min(intervalo_min_), intervalo_max(intervalo_max_) {}

// Brings an angle into one turn, so -90 becomes 270 and 725 becomes 5; a non-finite one becomes 0.
double DireccionViento::envolver(double grados) {
    return std::isfinite(grados) ? m::fposmod(grados, 360.0) : 0.0;
}

void DireccionViento::configurar(bool aleatoria_nueva, double manual_nueva) {
    manual = envolver(manual_nueva);
    // The first call takes the manual heading at once, with no turn towards it.
    if (!iniciado) {
        actual = objetivo = desde = manual;
        transcurrido = DURACION;
        iniciado = true;
    }
    if (aleatoria_nueva) {
        aleatoria = true;
        // Repeated calls in random mode must not draw the wait again, or it might never run out.
        if (!activo) {
            activo = true;
            restante = rng.randf_range(intervalo_min, intervalo_max);
        }
    } else {
        aleatoria = false;
        activo = false;
        fijar_objetivo(manual);
    }
}

void DireccionViento::fijar_objetivo(double grados) {
    const double nuevo = envolver(grados);
    const bool en_curso = transcurrido < DURACION;
    if (!en_curso && m::is_equal_approx(actual, nuevo)) {
        objetivo = desde = nuevo;
        return;
    }
    // Asking again for the target already being approached must not restart the turn.
    if (en_curso && m::is_equal_approx(objetivo, nuevo)) return;
    desde = actual;
    objetivo = nuevo;
    transcurrido = 0.0;
}

void DireccionViento::avanzar_plazo(double delta) {
    if (!aleatoria) return;
    restante -= delta > 0.0 ? delta : 0.0;
    if (restante > 0.0) return;
    const double grados = rng.randf() * 360.0;
    // Starts from the present heading, so a draw in mid-turn causes no jump.
    desde = actual;
    objetivo = envolver(grados);
    transcurrido = 0.0;
    restante = rng.randf_range(intervalo_min, intervalo_max);
}

void DireccionViento::avanzar_transicion(double delta) {
    if (transcurrido >= DURACION) {
        actual = objetivo;
        return;
    }
    transcurrido = std::min(DURACION, transcurrido + (delta > 0.0 ? delta : 0.0));
    // Shortest signed difference in (-180, 180]; an exact half turn goes the positive way.
    const double d = m::rad_to_deg(m::angle_difference(m::deg_to_rad(desde), m::deg_to_rad(objetivo)));
    // From 350 to 10 the difference is 20, so halfway gives 360, wrapped to 0.
    actual = envolver(desde + d * m::smoothstep(0.0, 1.0, transcurrido / DURACION));
}

engine::Vector2 DireccionViento::vector() const {
    const double a = m::deg_to_rad(actual);
    return {std::cos(a), std::sin(a)};
}

engine::Dictionary DireccionViento::capturar() const {
    return {{"manual", manual},       {"aleatoria", aleatoria},
            {"actual", actual},       {"objetivo", objetivo},
            {"desde", desde},         {"transcurrido", transcurrido},
            {"restante", restante},   {"activo", activo},
            {"iniciado", iniciado},   {"estado_rng", static_cast<int64_t>(rng.state())}};
}

void DireccionViento::restaurar(const engine::Dictionary& datos) {
    manual = envolver(datos.get_real("manual", manual));
    aleatoria = datos.get_bool("aleatoria", aleatoria);
    actual = envolver(datos.get_real("actual", actual));
    objetivo = envolver(datos.get_real("objetivo", objetivo));
    desde = envolver(datos.get_real("desde", desde));
    const double t = datos.get_real("transcurrido", transcurrido);
    transcurrido = std::isfinite(t) ? std::clamp(t, 0.0, DURACION) : DURACION;
    const double espera = datos.get_real("restante", restante);
    restante = std::isfinite(espera) ? std::max(0.0, espera) : 0.0;
    activo = datos.get_bool("activo", activo);
    // Defaults to true so that the next configurar does not overwrite the restored heading.
    iniciado = datos.get_bool("iniciado", true);
    if (datos.has("estado_rng")) rng.set_state(static_cast<uint64_t>(datos.get_int("estado_rng")));
}
