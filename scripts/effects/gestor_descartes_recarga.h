#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/gestor_descartes.h"

namespace engine {
class Material;
class Mesh;
class Shader;
}

// The reload discards of one character: spawns spent cases and dropped
// magazines as pieces (its children) beside the character, and frees itself
// with them once the character is gone. Sits under the character's parent as
// `DescartesRecarga`; reach it with obtener(personaje).
class gestor_descartes_recarga : public engine::Node3D, public GestorDescartes {
public:
    static constexpr const char* NOMBRE = "DescartesRecarga";
    static constexpr int CANTIDAD_CASQUILLOS = 4;
    static constexpr int MAX_REBOTES_CASQUILLO = 2;
    static constexpr int MAX_REBOTES_CARGADOR = 1;

    gestor_descartes_recarga();
    ~gestor_descartes_recarga() override;

    // The manager beside `modelo` (made when missing), now serving it; none
    // for no model or a model without parent.
    static gestor_descartes_recarga* obtener(engine::Node3D* modelo);

    engine::ObjectRef<engine::Node3D> actor;
    engine::RandomNumberGenerator rng;
    std::shared_ptr<engine::Mesh> _malla_casquillo;
    std::shared_ptr<engine::Material> _material_casquillo;

    // Four spent cases from the cylinder `tambor`, thrown along the actor's x times `lado`.
    void expulsar_casquillos(engine::Node3D* tambor, int lado) override;
    // A copy of the magazine `fuente` falls (along the actor's x times `lado`); `fuente` is hidden.
    void soltar_cargador(engine::Node3D* fuente, int lado) override;
    // Floor under a world point: layer-1 bodies, the actor's own bodies left out.
    double _altura_suelo(const engine::Vector3& origen) const;
    // Shader programs by package path, loaded once per manager (null when missing).
    std::shared_ptr<engine::Shader> sombreador(const std::string& ruta);

protected:
    void ready() override;
    void process(double delta) override;

private:
    std::map<std::string, std::shared_ptr<engine::Shader>> sombreadores_;
};
