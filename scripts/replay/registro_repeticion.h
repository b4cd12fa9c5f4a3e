#pragma once

namespace repeticion {
// Registers the death replay recorder under RepeticionPartida::SCRIPT.
void registrar();
}  // namespace repeticion
