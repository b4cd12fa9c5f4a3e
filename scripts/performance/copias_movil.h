#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class ArrayMesh;
class Mesh;
class SphereMesh;
}  // namespace engine

// The lighter copies the mobile profile makes of meshes, each shared by every
// node that shows its source. The profile owns them and drops them when it is
// reset, so whatever runs after that builds its own.
struct CopiasMovil {
    // Shadow stand-ins (SombraGruesa): the copy last found for a mesh, while
    // the mesh lives and its arrays stay the same.
    struct Vista {
        std::weak_ptr<const engine::Mesh> malla;
        uint64_t version = 0;
        std::shared_ptr<engine::ArrayMesh> gruesa;  // null: nothing got lighter
    };
    std::map<const engine::Mesh*, Vista> vistas_sombra;
    // Shadow stand-ins by the content of their source: every enemy of a kind
    // builds its own meshes, and equal ones share one copy.
    std::map<std::string, std::shared_ptr<engine::ArrayMesh>> sombras;

    // Coarser spheres (DetallePrimitivas) by source mesh and segments around.
    struct Esfera {
        std::shared_ptr<engine::Mesh> fuente;  // kept, so its address is not reused by another mesh
        std::shared_ptr<engine::SphereMesh> gruesa;
    };
    std::map<std::pair<const engine::Mesh*, int>, Esfera> esferas;

    void vaciar() {
        vistas_sombra.clear();
        sombras.clear();
        esferas.clear();
    }
};
