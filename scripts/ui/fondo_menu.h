#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/ui/control.h"

// The menu's still science-fiction backdrop, drawn in code: gradient, floor
// grid, lit columns and shards, the ring reactor with its beam, circuit
// traces and a vignette. Ignores the pointer; redraws only on a size change.
class fondo_menu : public engine::Control {
public:
    static constexpr engine::Color FONDO_ARRIBA{0.062, 0.078, 0.098};
    static constexpr engine::Color FONDO_ABAJO{0.016, 0.022, 0.03};
    static constexpr engine::Color CIAN{0.27, 0.87, 0.94};
    static constexpr engine::Color VIOLETA{0.52, 0.33, 0.95};

    explicit fondo_menu(std::string name = "FondoMenu");

protected:
    void draw() override;

private:
    void _degradado(double w, double h);
    void _estructuras(double w, double h);
    void _reactor(double w, double h);
    void _circuitos(double w, double h);
    void _vineta(double w, double h);
};
