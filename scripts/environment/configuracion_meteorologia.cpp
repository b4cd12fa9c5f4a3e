/*
 * Answers questions about weather kinds from one fixed table, with a row for each main kind. Every
 * lookup goes through fila, and an unknown kind gives false or a 0..0 range instead of failing.
 */
#include "scripts/environment/configuracion_meteorologia.h"

#include <algorithm>
#include <vector>

namespace {

struct Fila {
    std::string_view tipo;
    std::vector<std::string_view> compatibles;
    ConfiguracionMeteorologia::Rango nubes;
    ConfiguracionMeteorologia::Rango viento;
};

const std::vector<Fila>& tabla() {
    // Built on the first call and never changed, so the row pointers that fila hands out stay
    // valid.
    static const std::vector<Fila> filas = {
        {"lluvia", {"tormenta", "niebla"}, {0.78, 0.95}, {0.25, 0.45}},
        {"tormenta", {"lluvia", "niebla"}, {1.0, 1.0}, {0.55, 0.8}},
        {"arena", {}, {0.05, 0.18}, {0.78, 1.0}},
        {"niebla", {"lluvia", "tormenta"}, {0.35, 0.55}, {0.05, 0.18}},
        {"calor", {}, {0.04, 0.16}, {0.04, 0.18}},
    };
    return filas;
}

const Fila* fila(std::string_view tipo) {
    for (const Fila& f : tabla())
        if (f.tipo == tipo) return &f;
    return nullptr;
}

}  // namespace

bool ConfiguracionMeteorologia::es_principal(std::string_view tipo) {
    return std::find(PRINCIPALES.begin(), PRINCIPALES.end(), tipo) != PRINCIPALES.end();
}

bool ConfiguracionMeteorologia::compatible(std::string_view principal, std::string_view otro) {
    const Fila* f = fila(principal);
    // A kind is never compatible with itself. The rows are symmetric, rain lists fog and fog lists
    // rain, so a new pair has to be entered in both.
    return f && otro != principal && std::find(f->compatibles.begin(), f->compatibles.end(), otro) != f->compatibles.end();
}

ConfiguracionMeteorologia::Rango ConfiguracionMeteorologia::nubes_episodio(std::string_view tipo) {
    const Fila* f = fila(tipo);
    return f ? f->nubes : Rango{0.0, 0.0};
}

ConfiguracionMeteorologia::Rango ConfiguracionMeteorologia::viento_episodio(std::string_view tipo) {
    const Fila* f = fila(tipo);
    return f ? f->viento : Rango{0.0, 0.0};
}
