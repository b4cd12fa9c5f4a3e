/*
 * Range and spawn arithmetic on the horizontal plane, with weapon range capped by the aiming
 * radius.
 */
#include "scripts/core/reglas_alcance.h"

#include <algorithm>
#include <cmath>

double ReglasAlcance::alcance_efectivo(double alcance_arma) {
    return std::min(MAX_RADIUS, alcance_arma);
}

// Height is ignored. A weapon range of 15 is cut to 10, so an offset of (6, 8) gives 100 <= 100
// and counts as reachable.
bool ReglasAlcance::en_alcance(const engine::Vector3& origen, const engine::Vector3& objetivo, double alcance_arma) {
    const double dx = objetivo.x - origen.x;
    const double dz = objetivo.z - origen.z;
    const double alcance = alcance_efectivo(alcance_arma);
    // Squared lengths keep the boundary exact for exact inputs.
    return dx * dx + dz * dz <= alcance * alcance;
}

engine::Vector3 ReglasAlcance::punto_aparicion(double angulo, double radio_enemigo) {
    return engine::Vector3(SPAWN_RADIUS * std::cos(angulo), radio_enemigo, SPAWN_RADIUS * std::sin(angulo));
}
