#pragma once

#include <memory>

namespace engine {
class ArrayMesh;
class Mesh;
class Node3D;
}  // namespace engine

// Coarse shadow casters for the enemies with the mobile profile on. An enemy
// is built of convex parts (boxes, spheres, capsules, cylinders) cut for the
// colour pass; its shadow needs far fewer triangles and vertices for the same
// outline. Each convex part rigid to one bone is drawn into the shadow map as
// a hull of some of its vertices, so that no vertex of the part lies more than
// TOLERANCIA metres outside it; any other part keeps its triangles. Vertices
// that differ only in what the shadow pass does not read (normals, colours,
// UVs) become one. One copy per source mesh, shared by every node that shows
// it; the colour pass still draws the full mesh.
class SombraGruesa {
public:
    SombraGruesa() = delete;

    // Under half a shadow-map texel at the profile's shadow reach (the map
    // covers some 100 m across), and the soft filter blurs wider than that.
    static constexpr double TOLERANCIA = 0.01;

    // The coarse copy of `malla`, built once per mesh; null when it would
    // not be any lighter.
    static std::shared_ptr<engine::ArrayMesh> copia(const std::shared_ptr<engine::Mesh>& malla);

    // Every visible mesh node of `raiz`'s subtree that casts a shadow, with
    // opaque untextured standard looks only (their shadow needs positions and
    // bones alone), casts it from its coarse copy when there is one; returns
    // how many do.
    static int aplicar(engine::Node3D* raiz);
};
