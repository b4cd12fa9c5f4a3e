#pragma once

#include "dsp.h"

namespace generador {

// Short effects (mono, so they can be placed in the world).
Mono revolver_a();
Mono revolver_b();
Mono trabuco();
Mono recarga();
Mono teletransporte();
Mono impacto_metal();
Mono destruccion_robot();
Mono disparo_plasma();
Mono cristal();
Mono boton();
Mono mejora();
Mono punetazo();
Mono motor_dron_bucle();

// Weather ambience (stereo).
Estereo lluvia_ligera();
Estereo viento_suave();
Estereo trueno();

}  // namespace generador
