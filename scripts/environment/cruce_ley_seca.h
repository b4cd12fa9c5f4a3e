#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class Material;
class MeshInstance3D;
}  // namespace engine

// The gangster's street crossing of 1928: two 9 m streets crossing at the
// centre, four brick blocks with signs on the corners, lower blocks behind,
// and street furniture whose markers in `Decoracion` the city terrain turns
// into blockers and slow zones. Built once on entering the tree; each frame
// the block between the camera and the arena drops to a stub.
class cruce_ley_seca : public engine::Node3D {
public:
    static constexpr const char* SCRIPT = "scripts/environment/cruce_ley_seca";
    static constexpr const char* RUTA_ESCENA = "scenes/environments/cruce_ley_seca";
    static constexpr const char* SHADER_ASFALTO = "shaders/environment/asfalto_urbano.glsl";
    static constexpr const char* SHADER_LADRILLO = "shaders/environment/ladrillo_urbano.glsl";
    static constexpr double SEMIANCHO_CALLE = 4.5;

    cruce_ley_seca();
    ~cruce_ley_seca() override;

    engine::Node3D* decor = nullptr;
    std::map<std::string, std::shared_ptr<engine::Material>> mats;

    // Runs the facade lowering for a camera at `camara` (global position).
    void bajar_fachadas(const engine::Vector3& camara);

    engine::MeshInstance3D* box(engine::Node* padre, const std::string& nombre, const engine::Vector3& posicion,
                                const engine::Vector3& tamano, const std::string& mat);
    engine::MeshInstance3D* cylinder(engine::Node* padre, const std::string& nombre, const engine::Vector3& posicion,
                                     double radio, double alto, const std::string& mat);
    engine::Node3D* obstacle(const engine::Vector3& p, double radio, const std::string& nombre);

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    void construir();
    void materiales();
    void suelo();
    void building(int sx, int sz);
    void lamp(const engine::Vector3& p);
    void hydrant(const engine::Vector3& p);
    void trash(const engine::Vector3& p);
    void manhole(const engine::Vector3& p);
    void car(const engine::Vector3& p, double rumbo);
};

// The 1928 sedan, built in code: standing on its origin, length along local z,
// within 5.3 m by 2.1 m. Adds the node `Sedan_1928` under `padre`.
namespace sedan_1928 {
engine::Node3D* construir(engine::Node* padre);
}
