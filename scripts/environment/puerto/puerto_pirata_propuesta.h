#pragma once

#include <vector>

#include "scripts/environment/puerto/puerto_pirata.h"

// A lighter layout of the port: a smaller dock, plain ships with flat sails,
// box houses and a band of drifting clouds; no collision, markers, dock
// details, far shore or lighthouse. No match uses it; a level scene may carry
// it in place of the main layout.
class puerto_pirata_propuesta : public puerto_pirata {
public:
    static constexpr const char* SCRIPT = "scripts/environment/puerto/puerto_pirata_propuesta";
    static constexpr const char* RUTA_ESCENA = "scenes/environments/puerto_pirata_propuesta";
    static constexpr double VELOCIDAD_NUBES = 0.12;

    std::vector<engine::Node3D*> clouds;

protected:
    void process(double delta) override;
    void construir() override;
    void casco(engine::Node3D* barco) override;
    void vela(engine::Node3D* barco, const engine::Vector3& centro) override;
    void detallar_barco(engine::Node3D*) override {}
};
