#pragma once

// The scenes name the bonus node `Bonos`.
#include "scripts/game/bonos_partida.h"

using Bonos = BonosPartida;
