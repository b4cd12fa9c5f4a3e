#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class MeshInstance3D;
class StandardMaterial3D;
}

// Rings spreading on the character's body where a blow lands; blue with a
// glowing core and a star of sparks for plasma.
class impacto_jugador : public engine::Node3D {
public:
    impacto_jugador();

    struct Fragmento {
        engine::ObjectRef<engine::MeshInstance3D> nodo;
        engine::Vector3 velocidad;
        // Its heading, kept while `velocidad` stays (bit for bit).
        bool orientado = false;
        engine::Vector3 orientado_de;
        engine::Basis orientacion;
    };
    double transcurrido = 0.0;
    double duracion = 0.55;
    bool plasma = false;
    std::vector<engine::ObjectRef<engine::MeshInstance3D>> anillos;
    std::vector<Fragmento> fragmentos;
    engine::ObjectRef<engine::MeshInstance3D> nucleo;

    // The mark must already be a child of `padre` (crear() does both).
    void iniciar(engine::Node* padre, const engine::Vector3& punto, const engine::Vector3& normal, bool es_plasma);
    static impacto_jugador* crear(engine::Node* padre, const engine::Vector3& punto, const engine::Vector3& normal,
                                  bool es_plasma);
    std::shared_ptr<engine::StandardMaterial3D> crear_material(const engine::Color& color) const;
    void aplicar(double t);

protected:
    void physics_process(double delta) override;

private:
    std::vector<std::shared_ptr<engine::StandardMaterial3D>> materiales_anillo_;
    std::shared_ptr<engine::StandardMaterial3D> material_nucleo_;
};
