#pragma once

#include <string_view>

// One input of the reply reader's fuzz target: false when an invariant breaks.
bool probar_respuesta(std::string_view cuerpo);
