/*
 * Builds level pieces out of boxes and cylinders and can then merge a finished subtree into a
 * single mesh node. Pieces of equal size share one mesh and carry their material as an override on
 * the node. The merge collects the visible leaf meshes, bakes their transforms and plain colours
 * into vertices grouped by material, and replaces the leaves with the result, so it belongs after
 * the pieces are placed.
 */
#include "scripts/environment/construccion_nivel.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/scene/node3d.h"
#include "scripts/performance/fusion_mallas.h"

using engine::Color;
using engine::Vector3;

namespace construccion_nivel {

namespace {

// One mesh per size: a level asks for the same plank or post many times.
template <typename Clave, typename Hacer>
std::shared_ptr<engine::Mesh> compartida(std::map<Clave, std::weak_ptr<engine::Mesh>>& cache, const Clave& clave,
                                         Hacer hacer) {
    // The cache holds weak references: a mesh dies with its last user, and the expired entry is
    // filled again on the next request. Since users share the object, resizing it through one node
    // would change them all.
    if (auto m = cache[clave].lock()) return m;
    std::shared_ptr<engine::Mesh> m = hacer();
    cache[clave] = m;
    return m;
}

engine::MeshInstance3D* nodo_malla(engine::Node* padre, const std::string& nombre, const Vector3& posicion,
                                   std::shared_ptr<engine::Mesh> malla, std::shared_ptr<engine::Material> mat) {
    auto* n = padre->add_child<engine::MeshInstance3D>(nombre);
    n->set_mesh(std::move(malla));
    n->material_override = std::move(mat);
    n->set_position(posicion);
    return n;
}

// Transform of `n` in the frame of its ancestor `raiz`.
engine::Transform3D relativa(const engine::Node* n, const engine::Node* raiz) {
    engine::Transform3D t;
    // Each ancestor's transform goes in front of what is gathered so far. The walk stops before
    // raiz, whose own transform is left out because the merged node will hang below it.
    for (const engine::Node* p = n; p && p != raiz; p = p->get_parent())
        if (auto* n3 = dynamic_cast<const engine::Node3D*>(p)) t = n3->get_transform() * t;
    return t;
}

bool visible_hasta(const engine::Node* n, const engine::Node* raiz) {
    // The visibility of raiz itself is not looked at, so a hidden root can still be merged.
    for (const engine::Node* p = n; p && p != raiz; p = p->get_parent())
        if (auto* n3 = dynamic_cast<const engine::Node3D*>(p); n3 && !n3->is_visible()) return false;
    return true;
}

// Only a mesh node without children counts as a leaf. One with children is walked through and
// stays unmerged itself, since removing it would take its subtree along. A node that omitir
// accepts is dropped with everything below it.
void recoger(engine::Node* n, engine::Node* raiz, std::vector<engine::MeshInstance3D*>& hojas,
             const std::function<bool(const engine::Node*)>& omitir) {
    for (engine::Node* h : n->get_children()) {
        if (omitir && omitir(h)) continue;
        auto* m = dynamic_cast<engine::MeshInstance3D*>(h);
        if (m && h->get_child_count() == 0) {
            if (m->get_mesh() && visible_hasta(m, raiz)) hojas.push_back(m);
        } else {
            recoger(h, raiz, hojas, omitir);
        }
    }
}

// Appends `fuente` carried by `t` (rotation and uniform scale: the normals are
// only turned) with its vertex colours tinted by `tinte`.
void anadir(engine::SurfaceArrays& destino, const engine::SurfaceArrays& fuente, const engine::Transform3D& t,
            const Color& tinte) {
    // Source indices count from 0, so they are shifted by the vertices already there: with 24
    // present, index 3 becomes 27.
    const auto base = static_cast<int32_t>(destino.vertices.size());
    const size_t n = fuente.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        destino.vertices.push_back(t.xform(fuente.vertices[i]));
        // Missing attributes are filled in, normals up, zero UVs and white, so all arrays keep one
        // entry per vertex even when sources differ.
        destino.normals.push_back(i < fuente.normals.size() ? t.basis.xform(fuente.normals[i]).normalized()
                                                            : Vector3(0, 1, 0));
        destino.uvs.push_back(i < fuente.uvs.size() ? fuente.uvs[i] : engine::Vector2());
        const Color c = i < fuente.colors.size() ? fuente.colors[i] : Color(1, 1, 1, 1);
        destino.colors.push_back(Color(c.r * tinte.r, c.g * tinte.g, c.b * tinte.b, c.a * tinte.a));
    }
    // A source without indices gets consecutive ones, because the merged surface may also hold
    // indexed sources.
    if (fuente.indices.empty()) {
        for (size_t i = 0; i < n; ++i) destino.indices.push_back(base + static_cast<int32_t>(i));
    } else {
        for (int32_t i : fuente.indices) destino.indices.push_back(base + i);
    }
}

}  // namespace

std::shared_ptr<engine::StandardMaterial3D> material(const engine::Color& color, double rugosidad) {
    auto m = std::make_shared<engine::StandardMaterial3D>();
    m->albedo_color = color;
    m->roughness = rugosidad;
    return m;
}

engine::MeshInstance3D* caja(engine::Node* padre, const std::string& nombre, const Vector3& posicion,
                             const Vector3& tamano, std::shared_ptr<engine::Material> mat) {
    static std::map<std::tuple<double, double, double>, std::weak_ptr<engine::Mesh>> cache;
    // The key is the exact size, so boxes differing by a rounding error get separate meshes.
    auto malla = compartida(cache, std::make_tuple(tamano.x, tamano.y, tamano.z), [&] {
        auto b = std::make_shared<engine::BoxMesh>();
        b->set_size(tamano);
        return std::shared_ptr<engine::Mesh>(b);
    });
    return nodo_malla(padre, nombre, posicion, std::move(malla), std::move(mat));
}

engine::MeshInstance3D* cilindro(engine::Node* padre, const std::string& nombre, const Vector3& posicion, double radio,
                                 double alto, std::shared_ptr<engine::Material> mat, double radio_superior,
                                 int segmentos) {
    // A negative upper radius means a straight cylinder, while 0 is kept and gives a cone.
    const double arriba = radio_superior >= 0.0 ? radio_superior : radio;
    static std::map<std::tuple<double, double, double, int>, std::weak_ptr<engine::Mesh>> cache;
    auto malla = compartida(cache, std::make_tuple(radio, arriba, alto, segmentos), [&] {
        auto c = std::make_shared<engine::CylinderMesh>();
        c->set_bottom_radius(radio);
        c->set_top_radius(arriba);
        c->set_height(alto);
        c->set_radial_segments(segmentos);
        c->set_rings(1);
        return std::shared_ptr<engine::Mesh>(c);
    });
    return nodo_malla(padre, nombre, posicion, std::move(malla), std::move(mat));
}

engine::MeshInstance3D* cabo(engine::Node* padre, const Vector3& a, const Vector3& b, double grosor,
                             std::shared_ptr<engine::Material> mat) {
    const Vector3 d = b - a;
    const double largo = d.length();
    // Points closer than 0.001 give no direction to divide by, so nothing is created and the
    // caller gets null.
    if (largo < 0.001) return nullptr;
    auto* n = cilindro(padre, "", (a + b) * 0.5, grosor, largo, std::move(mat));
    const Vector3 arriba(0, 1, 0);
    const Vector3 dir = d / largo;
    const Vector3 eje = arriba.cross(dir);
    const double seno = eje.length();
    const double coseno = arriba.dot(dir);
    // The cylinder stands along Y and is turned onto dir. For a dir of +X the axis is -Z with sine
    // 1 and cosine 0, a quarter turn. Parallel directions have no usable axis: upwards needs no
    // turn, and downwards takes a half turn about X.
    if (seno > 1e-9) n->set_basis(engine::Basis::from_axis_angle(eje / seno, std::atan2(seno, coseno)));
    else if (coseno < 0.0) n->set_basis(engine::Basis::from_axis_angle(Vector3(1, 0, 0), std::acos(-1.0)));
    return n;
}

// Returns how many mesh nodes were merged, not how many surfaces came out; 0 means the tree was
// left unchanged.
int fusionar(engine::Node3D* raiz, const std::string& nombre, const std::function<bool(const engine::Node*)>& omitir) {
    if (!raiz) return 0;
    std::vector<engine::MeshInstance3D*> hojas;
    recoger(raiz, raiz, hojas, omitir);
    if (hojas.empty()) return 0;
    // Groups in the order first met, so the result is the same every run.
    struct Grupo {
        std::shared_ptr<engine::Material> material;
        engine::SurfaceArrays arrays;
    };
    std::vector<Grupo> grupos;
    std::map<const engine::Material*, size_t> por_material;
    std::map<std::string, size_t> por_acabado;
    // Only what went into the merge is freed: a skipped mesh keeps drawing.
    std::vector<engine::MeshInstance3D*> fundidas_nodos;
    for (engine::MeshInstance3D* m : hojas) {
        const engine::Transform3D t = relativa(m, raiz);
        const engine::Mesh& malla = *m->get_mesh();
        // A mesh goes in whole or not at all: its node is removed afterwards, so a line or point
        // surface left behind would vanish.
        bool entera = malla.get_surface_count() > 0;
        for (int s = 0; s < malla.get_surface_count(); ++s)
            if (malla.surface_get_primitive_type(s) != engine::PrimitiveType::Triangles) entera = false;
        if (!entera) continue;
        for (int s = 0; s < malla.get_surface_count(); ++s) {
            std::shared_ptr<engine::Material> mat = m->get_active_material(s);
            auto* plano = dynamic_cast<const engine::StandardMaterial3D*>(mat.get());
            size_t g = 0;
            Color tinte(1, 1, 1, 1);
            if (FusionMallas::material_plano(plano)) {
                // Plain colours of one finish share a material: the colour goes into the vertices.
                auto [it, nuevo] = por_acabado.try_emplace(FusionMallas::clave_acabado(*plano), grupos.size());
                // The index was taken from grupos.size() before this push, so it points at the
                // group added here; with three groups present the new one is number 3.
                if (nuevo) grupos.push_back({FusionMallas::material_paleta(*plano), {}});
                g = it->second;
                // The tint keeps the piece's own colour, so a red and a blue plank of the same
                // finish end up in one surface.
                tinte = plano->albedo_color;
            } else {
                // Other materials are told apart by address, so equal looking copies stay in
                // separate surfaces.
                auto [it, nuevo] = por_material.try_emplace(mat.get(), grupos.size());
                if (nuevo) grupos.push_back({mat, {}});
                g = it->second;
            }
            anadir(grupos[g].arrays, malla.surface_get_arrays(s), t, tinte);
        }
        fundidas_nodos.push_back(m);
    }
    if (fundidas_nodos.empty()) return 0;
    auto resultado = std::make_shared<engine::ArrayMesh>();
    for (Grupo& g : grupos)
        if (!g.arrays.vertices.empty())
            resultado->add_surface_from_arrays(engine::PrimitiveType::Triangles, std::move(g.arrays), g.material);
    // Removal waits until every leaf has been read, because relativa needs the parents still
    // linked. Parents emptied by this stay in the tree.
    for (engine::MeshInstance3D* m : fundidas_nodos) (void)m->get_parent()->remove_child(m);
    // The vertices are already in the frame of raiz, so the node needs no transform of its own. A
    // second merge of the same root would collect this node as a leaf too, unless omitir skips it.
    auto* nodo = raiz->add_child<engine::MeshInstance3D>(nombre);
    nodo->set_mesh(resultado);
    return static_cast<int>(fundidas_nodos.size());
}

}  // namespace construccion_nivel
