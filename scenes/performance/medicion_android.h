#pragma once

namespace escenas {

// The benchmark screen, opened at start-up when the marker file asks for a
// measurement; back to the main menu when done.
void registrar_escena_medicion();

}  // namespace escenas
