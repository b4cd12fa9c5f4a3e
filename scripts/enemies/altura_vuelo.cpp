/*
 * Steers a height toward a drifting target with limited speed and acceleration; reiniciar sets the
 * band that avanzar then keeps to.
 */
#include "scripts/enemies/altura_vuelo.h"

#include <algorithm>

#include "engine/math/math_util.h"

namespace m = engine::math;

void altura_vuelo::reiniciar(double base, double amplitud) {
    rng.randomize();
    minimo = std::max(0.55, base - 0.1);
    maximo = base + amplitud;
    altura = destino = base;
    velocidad = 0.0;
    restante = rng.randf_range(0.25, 1.0);
}

double altura_vuelo::avanzar(double delta, bool ataque) {
    restante -= delta;
    if (restante <= 0.0) {
        const double medio = (minimo + maximo) / 2.0;
        // In a band of 0.75 to 1.7, a height of 0.85 draws its next target between 1.225 and 1.7.
        destino = altura < medio ? rng.randf_range(medio, maximo) : rng.randf_range(minimo, medio);
        restante = rng.randf_range(2.5, 4.5);
    }
    const double buscada = ataque ? m::clamp(ALTURA_ATAQUE, minimo, maximo) : destino;
    const double limite = ataque ? 1.1 : 0.42;
    // Speed drops in proportion within 0.21 m of the target, or 0.55 m when attacking.
    const double deseada = m::clamp((buscada - altura) * 2.0, -limite, limite);
    velocidad = m::move_toward(velocidad, deseada, delta * (ataque ? 2.4 : 0.75));
    altura = m::clamp(altura + velocidad * delta, minimo, maximo);
    return altura;
}
