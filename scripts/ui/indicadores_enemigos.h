#pragma once

#include <cstdint>
#include <map>

#include "engine/core/object.h"
#include "engine/ui/control.h"

namespace engine {
class ProgressBar;
}

// A small red life bar above every living enemy (group "enemigos_prueba"),
// placed each frame from the active 3D camera. Bars are made once per
// enemy and freed when their enemy dies or leaves.
class indicadores_enemigos : public engine::Control {
public:
    static constexpr double ANCHO = 46.0;
    static constexpr double ALTO = 7.0;
    // Life shown for an enemy that does not say its maximum.
    static constexpr double VIDA_MAXIMA_POR_DEFECTO = 40.0;

    indicadores_enemigos();
    explicit indicadores_enemigos(std::string nombre);

    // The stored bar of an enemy (by its instance id), or null.
    engine::ProgressBar* barra_de(uint64_t id_enemigo) const;
    std::size_t numero_barras() const { return barras_.size(); }

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    engine::ProgressBar* crear_barra(uint64_t id_enemigo);

    std::map<uint64_t, engine::ObjectRef<engine::ProgressBar>> barras_;
};
