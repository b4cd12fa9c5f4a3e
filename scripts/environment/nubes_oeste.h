#pragma once

#include "engine/math/vector2.h"
#include "engine/render/mesh_instance_3d.h"

// The cloud dome `CieloOeste`: a mesh with its own cloud shader material,
// whose clouds drift with the controller's wind. It stands still while the
// game is paused (and so during the death replay).
class nubes_oeste : public engine::MeshInstance3D {
public:
    static constexpr const char* RUTA = "scripts/environment/nubes_oeste";

    nubes_oeste();

    double tiempo = 0.0;
    double viento = 0.0;
    engine::Vector2 direccion{0.94, 0.34};
    engine::Vector2 desplazamiento;

protected:
    void enter_tree() override;
    void process(double delta) override;
};
