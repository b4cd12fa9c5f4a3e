/*
 * Walks a node tree and gives spheres a coarser mesh when their size in the world does not call
 * for the segments they have. The mesh's larger half-extent times the node's largest scale gives a
 * radius in metres, segmentos_necesarios turns that into a segment count, and a count below the
 * present one leads to a swap. The copies sit in PerfilMovil::copias.esferas, outside the call, so
 * later calls reuse them.
 */
#include "scripts/performance/detalle_primitivas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/scene/node3d.h"
#include "scripts/performance/perfil_movil.h"

namespace {

// The longest axis decides, so a stretched sphere is judged by its widest outline; abs() covers
// mirrored scales.
double escala_mayor(const engine::Node3D& n) {
    const engine::Vector3 s = n.get_global_transform().basis.get_scale().abs();
    return std::max({s.x, s.y, s.z});
}

void recorrer(engine::Node* nodo, int& cambiados) {
    if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(nodo)) {
        const auto* esfera = dynamic_cast<const engine::SphereMesh*>(mi->get_mesh().get());
        if (esfera) {
            const double escala = escala_mayor(*mi);
            const double radio = std::max(esfera->get_radius(), esfera->get_height() * 0.5) * escala;
            const int lados = DetallePrimitivas::segmentos_necesarios(radio);
            if (lados < esfera->get_radial_segments()) {
                // The count is in the key too, as one source mesh shown at two scales may need two
                // copies.
                CopiasMovil::Esfera& c = PerfilMovil::copias.esferas[{esfera, lados}];
                if (!c.gruesa) {
                    c.fuente = mi->get_mesh();
                    c.gruesa = std::make_shared<engine::SphereMesh>();
                    c.gruesa->set_radius(esfera->get_radius());
                    c.gruesa->set_height(esfera->get_height());
                    c.gruesa->set_is_hemisphere(esfera->get_is_hemisphere());
                    c.gruesa->set_radial_segments(lados);
                    // Rings keep their share of the segments, so both ways are cut alike.
                    const double parte = static_cast<double>(lados) / esfera->get_radial_segments();
                    // A 64 by 32 sphere cut to 24 segments keeps ceil(32 * 24 / 64) = 12 rings.
                    c.gruesa->set_rings(std::max(4, static_cast<int>(std::ceil(esfera->get_rings() * parte))));
                    c.gruesa->set_material(esfera->get_material());
                }
                mi->set_mesh(c.gruesa);
                ++cambiados;
            }
        }
    }
    for (int i = 0; i < nodo->get_child_count(); ++i) recorrer(nodo->get_child(i), cambiados);
}

}  // namespace

int DetallePrimitivas::segmentos_necesarios(double radio) {
    // For a radius of 0.1 m, 20 segments leave 1.2 mm and 24 leave 0.86 mm, so 24 is returned. The
    // 4096 bound ends the loop for huge radii.
    int lados = MINIMO_SEGMENTOS;
    // The sagitta of one segment's chord: how far its middle falls inside the circle.
    while (radio * (1.0 - std::cos(std::numbers::pi / lados)) > TOLERANCIA && lados < 4096) lados += 4;
    return lados;
}

int DetallePrimitivas::ajustar(engine::Node3D* raiz) {
    int cambiados = 0;
    if (raiz) recorrer(raiz, cambiados);
    return cambiados;
}
