/*
 * Joins the stored save error and the fixed advice into one note; with no error the text is empty
 * and the label hides.
 */
#include "scripts/ui/aviso_guardado.h"

#include "engine/ui/label.h"
#include "scripts/ui/estado_partida.h"

namespace aviso_guardado {

std::string texto() {
    if (EstadoPartida::error_guardado.empty()) return {};
    return EstadoPartida::error_guardado + ". " + CONSEJO;
}

void aplicar(engine::Label* nota) {
    if (!nota) return;
    const std::string t = texto();
    nota->set_text(t);
    nota->set_visible(!t.empty());
}

}  // namespace aviso_guardado
