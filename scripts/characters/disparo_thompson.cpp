/*
 * Makes a scattering weapon of the base class by overriding two steps of its advance:
 * muzzle_aligned, which allows the shot, and direccion_disparo, which picks its path. Both take
 * the cone from dispersion_grados, so the test follows the real spread, while clocks, magazines
 * and reload stay in disparo_prueba.
 */
#include "scripts/characters/disparo_thompson.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/tests/proyectil_prueba.h"

using engine::Vector3;
namespace m = engine::math;

disparo_thompson::disparo_thompson() {
    weapon_damage = 5.0;
    shots_per_second = 8.0;
    reload_seconds = 3.0;
    max_range = 10.0;
    projectile_speed = VELOCIDAD_BASE;
    magazine_capacity = ammunition = left_ammunition = 20;
    dispersion_rng.randomize();
}

double disparo_thompson::dispersion_grados() const {
    const double punteria = ServiciosJugador::valor_caracteristica("punteria");
    // A broken characteristic must not widen the cone past its start.
    if (!std::isfinite(punteria)) return DISPERSION_MAXIMA;
    // An aim of 4 gives 8 degrees, 12 or more gives 0, and a negative aim stays at 12.
    return std::clamp(DISPERSION_MAXIMA - punteria, 0.0, DISPERSION_MAXIMA);
}

bool disparo_thompson::muzzle_aligned(engine::Node3D* muzzle, engine::Node* target, engine::Node3D* model) const {
    // The revolver's tests (point-blank, inside the sphere, the bore) or the cone.
    if (disparo_prueba::muzzle_aligned(muzzle, target, model)) return true;
    if (!muzzle || !target) return false;
    const objetivos::Casts& t = objetivo_.de(target);
    const Vector3 offset = t.punto_mira() - muzzle->get_global_position();
    const double r = t.radio() + proyectil_prueba::MARGEN_ESFERA;
    const Vector3 frente = vectores::normalizado(-muzzle->get_global_basis().z);
    // Within the spread cone: some shot of the spread can still reach the sphere.
    const double along = offset.dot(frente);
    // Half the full angle sets the cone's radius at that distance: 12 degrees at 10 units ahead
    // adds about 1.05.
    const double abierto = std::tan(m::deg_to_rad(dispersion_grados()) * 0.5) * along;
    // The subtraction gives the squared distance from the bore line; without the test on along, a
    // target behind the muzzle could pass.
    return along > 0.0 && offset.length_squared() - along * along <= (r + abierto) * (r + abierto);
}

Vector3 disparo_thompson::direccion_disparo(engine::Node3D* muzzle) {
    const double mitad = m::deg_to_rad(dispersion_grados()) * 0.5;
    const double u1 = dispersion_rng.randf();
    const double u2 = dispersion_rng.randf();
    // Drawing the cosine evenly, not the angle, spreads shots evenly over the cap: at 12 degrees
    // half of them fall within about 4.2 degrees of the bore.
    const double cos_t = m::lerp(1.0, std::cos(mitad), u1);
    const double sin_t = std::sqrt(std::max(0.0, 1.0 - cos_t * cos_t));
    const double fi = u2 * m::TAU;
    if (!muzzle) return Vector3(0, 0, -1);
    const Vector3 local(sin_t * std::cos(fi), sin_t * std::sin(fi), -cos_t);
    const Vector3 d = vectores::normalizado(muzzle->get_global_basis().xform(local));
    return d == Vector3() ? Vector3(0, 0, -1) : d;
}
