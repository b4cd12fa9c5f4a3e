/*
 * Turns one weather kind's settings into a strength that glides within 0 to 1. The settings feed
 * the random variation, the variation's target times the kind's factor becomes the goal of the
 * transition, and avanzar returns the transition's value. iniciar sets the starting point of the
 * glide, so it has to run before the first avanzar.
 */
#include "scripts/environment/efecto_deslizante.h"

#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/particulas_meteorologicas.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/environment/variacion_meteorologica.h"

using A = AmbienteJuego;

efecto_deslizante::efecto_deslizante(const char* nombre, std::string clase, double intervalo_min,
                                     double intervalo_max)
    : tipo(std::move(clase)), transicion(std::make_shared<TransicionAmbiental>()) {
    set_name(nombre);
    variacion = std::make_shared<VariacionMeteorologica>(intervalo_min, intervalo_max);
}

efecto_deslizante::~efecto_deslizante() = default;

double efecto_deslizante::objetivo() const {
    if (!A::activo(tipo)) return 0.0;
    if (!A::aleatorio(tipo)) return A::porcentaje(tipo);
    return particulas_meteorologicas::unidad(variacion->objetivo * A::factor_efecto(tipo));
}

void efecto_deslizante::actualizar() {
    variacion->configurar(A::aleatorio(tipo), A::activo(tipo) ? A::porcentaje(tipo) : 0.0);
    transicion->configurar(objetivo());
}

void efecto_deslizante::iniciar() {
    set_process_mode(engine::ProcessMode::Always);
    if (!transicion->iniciado) transicion->configurar(0.0);
    actualizar();
}

double efecto_deslizante::avanzar(double delta, bool pausado) {
    actualizar();
    if (!pausado) {
        variacion->avanzar(delta);
        // The variation may just have drawn a new target, so the goal is read again; without this
        // the glide would follow it one call late.
        transicion->configurar(objetivo());
    }
    transicion->avanzar(delta);
    return particulas_meteorologicas::unidad(transicion->valor);
}
