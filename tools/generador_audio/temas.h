#pragma once

#include <string>

#include "dsp.h"

namespace generador {

// One music track by name ("titulo", "vaquero", ...); empty when unknown.
Estereo tema(const std::string& nombre);

}  // namespace generador
