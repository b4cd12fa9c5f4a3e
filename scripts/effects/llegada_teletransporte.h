#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/node3d.h"

namespace engine {
class Material;
class MeshInstance3D;
class ShaderMaterial;
class StandardMaterial3D;
}  // namespace engine

// A freshly spawned enemy materialises in a beam of light: for 1.1 s it is
// frozen and out of all its groups while its surfaces are revealed from the
// bottom up, then everything is put back and it enters play.
class llegada_teletransporte : public engine::Node3D {
public:
    static constexpr const char* ESCENA = "scenes/effects/llegada_teletransporte";
    static constexpr const char* SHADER = "shaders/materializacion.glsl";
    static constexpr double DURACION = 1.1;

    struct Reemplazo {
        engine::ObjectRef<engine::MeshInstance3D> mesh;
        int superficie = 0;
        std::shared_ptr<engine::Material> original;
        std::shared_ptr<engine::Material> override;
        std::shared_ptr<engine::ShaderMaterial> mat;
    };

    llegada_teletransporte();
    ~llegada_teletransporte() override;

    static std::unique_ptr<llegada_teletransporte> crear();

    engine::ObjectRef<engine::Node> enemigo;
    double tiempo = 0.0;
    engine::ProcessMode modo_anterior = engine::ProcessMode::Inherit;
    std::vector<std::string> grupos;
    std::vector<Reemplazo> materiales;
    engine::MeshInstance3D* haz = nullptr;
    engine::MeshInstance3D* nucleo = nullptr;
    engine::MeshInstance3D* anillo = nullptr;
    double minimo = 0.0;
    double maximo = 2.0;
    bool terminado = false;

    void iniciar(engine::Node* actor);
    void finalizar();
    // Radius of the beam for a height band.
    static double radio_haz(double minimo, double maximo);

protected:
    void physics_process(double delta) override;

private:
    void avanzar(double delta);
    std::shared_ptr<engine::StandardMaterial3D> mat_haz_, mat_nucleo_, mat_anillo_;
};
