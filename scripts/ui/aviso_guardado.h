#pragma once

#include <string>

namespace engine {
class Label;
}

// The note the screens show when the run's last save could not be written
// (`EstadoPartida::error_guardado`): the run goes on in memory, and the
// player learns that leaving now may lose it.
namespace aviso_guardado {

inline constexpr const char* CONSEJO = "El progreso sigue en memoria: revisa el espacio libre y los permisos de la carpeta de datos.";

// Empty while the last save went through.
std::string texto();
// Shows the note on `nota`, or hides it when there is nothing to say.
void aplicar(engine::Label* nota);

}  // namespace aviso_guardado
