// Over-cut spheres swapped for coarser copies with the mobile profile on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/scene/node3d.h"
#include "scripts/performance/detalle_primitivas.h"
#include "scripts/performance/perfil_movil.h"

namespace {

using engine::MeshInstance3D;
using engine::Node3D;
using engine::SphereMesh;
using engine::Vector3;

// The height is set to twice the radius because the two are separate properties; otherwise the
// shape could be stretched or flattened.
std::shared_ptr<SphereMesh> esfera(double radio, int lados, int anillos) {
    auto s = std::make_shared<SphereMesh>();
    s->set_radius(radio);
    s->set_height(radio * 2.0);
    s->set_radial_segments(lados);
    s->set_rings(anillos);
    return s;
}

// The node takes the mesh by shared pointer, so several pieces can show one source mesh, each at
// its own scale.
MeshInstance3D* pieza(Node3D* padre, const std::shared_ptr<engine::Mesh>& malla, double escala = 1.0) {
    auto* n = padre->add_child<MeshInstance3D>("Pieza");
    n->set_mesh(malla);
    n->set_scale(Vector3(escala, escala, escala));
    return n;
}

// The largest gap between a circle and the polygon drawn for it, found at the middle of a side.
// With radius 0.5 and 8 sides it is 0.5 * (1 - cos 22.5°), about 0.038.
double caida(double radio, int lados) { return radio * (1.0 - std::cos(std::numbers::pi / lados)); }

TEST(DetallePrimitivas, SegmentsKeepTheOutlineWithinTheToleranceAndNoFiner) {
    for (const double radio : {0.001, 0.045, 0.17, 0.5, 3.0}) {
        const int n = DetallePrimitivas::segmentos_necesarios(radio);
        SCOPED_TRACE(radio);
        EXPECT_EQ(n % 4, 0);
        EXPECT_GE(n, DetallePrimitivas::MINIMO_SEGMENTOS);
        EXPECT_LE(caida(radio, n), DetallePrimitivas::TOLERANCIA);
        // Four segments fewer must already break the tolerance, which proves `n` is the smallest
        // multiple of four that will do. At the minimum this need not hold, since a tiny sphere
        // would pass with fewer.
        if (n > DetallePrimitivas::MINIMO_SEGMENTOS) EXPECT_GT(caida(radio, n - 4), DetallePrimitivas::TOLERANCIA);
    }
}

TEST(DetallePrimitivas, AnOverCutSphereIsSharedCoarserAndKeepsItsShapeAndBox) {
    Node3D raiz("Actor");
    auto fina = esfera(0.045, 64, 32);  // the generator's default cut on a 9 cm eye
    fina->set_material(std::make_shared<engine::StandardMaterial3D>());
    auto* a = pieza(&raiz, fina);
    auto* b = pieza(raiz.add_child<Node3D>("Brazo"), fina);
    // Equal in every number to `fina` but a separate object, so it must get a copy of its own.
    auto* otra = pieza(&raiz, esfera(0.045, 64, 32));
    // The result counts nodes swapped, not copies made: three nodes here, with two copies between
    // them.
    EXPECT_EQ(DetallePrimitivas::ajustar(&raiz), 3);

    const auto* gruesa = dynamic_cast<const SphereMesh*>(a->get_mesh().get());
    ASSERT_NE(gruesa, nullptr);
    EXPECT_NE(a->get_mesh(), fina);
    EXPECT_EQ(b->get_mesh(), a->get_mesh()) << "one copy per source mesh";
    EXPECT_NE(otra->get_mesh(), a->get_mesh()) << "another source, its own copy";
    EXPECT_EQ(gruesa->get_radial_segments(), DetallePrimitivas::segmentos_necesarios(0.045));
    // The source has 64 segments and 32 rings; the copy must keep that two to one ratio.
    EXPECT_EQ(gruesa->get_rings() * 2, gruesa->get_radial_segments()) << "rings keep their share";
    EXPECT_LT(gruesa->surface_get_arrays(0).indices.size() * 10, fina->surface_get_arrays(0).indices.size());
    EXPECT_EQ(gruesa->get_radius(), fina->get_radius());
    EXPECT_EQ(gruesa->get_height(), fina->get_height());
    EXPECT_EQ(gruesa->get_material(), fina->get_material());
    // The box is compared by position and size, so a coarser cut that shrank or shifted it would
    // show even with the radius and height unchanged.
    const engine::AABB ca = gruesa->get_aabb(), cf = fina->get_aabb();
    EXPECT_NEAR(ca.position.distance_to(cf.position), 0.0, 1e-9);
    EXPECT_NEAR(ca.size.distance_to(cf.size), 0.0, 1e-9);
    // A second pass finds nothing more to do.
    EXPECT_EQ(DetallePrimitivas::ajustar(&raiz), 0);
}

TEST(DetallePrimitivas, ShownSizeDecidesAndOtherMeshesStay) {
    Node3D raiz("Actor");
    // Cut right for its size: kept.
    auto justa = esfera(0.34, 24, 12);
    auto* a = pieza(&raiz, justa);
    // The same small sphere shown ten times larger needs its segments.
    auto pequena = esfera(0.045, 24, 12);
    // The scale counts: 0.045 * 10 is a shown radius of 0.45, for which 24 segments are not too
    // many.
    auto* grande = pieza(&raiz, pequena, 10.0);
    // The same source at scale 1 is over-cut. As `grande` still needs it, the swap has to give
    // this node another mesh and must not alter the shared one.
    auto* normal = pieza(&raiz, pequena);
    auto caja = std::make_shared<engine::BoxMesh>();
    auto* c = pieza(&raiz, caja);
    // A node without a mesh must be passed over, not read.
    auto* vacia = raiz.add_child<MeshInstance3D>("Vacia");
    EXPECT_EQ(DetallePrimitivas::ajustar(&raiz), 1);
    EXPECT_EQ(a->get_mesh(), justa);
    EXPECT_EQ(grande->get_mesh(), pequena);
    EXPECT_NE(normal->get_mesh(), pequena);
    EXPECT_EQ(c->get_mesh(), caja);
    EXPECT_EQ(vacia->get_mesh(), nullptr);
    EXPECT_EQ(DetallePrimitivas::ajustar(nullptr), 0);
}

// The profile's reset drops the copies: a node swapped after it gets a new
// one, and the source is no longer held by the profile.
TEST(DetallePrimitivas, AProfileResetDropsTheCopies) {
    Node3D raiz("Actor");
    auto fina = esfera(0.045, 64, 32);
    // A weak pointer watches the source without keeping it alive.
    std::weak_ptr<SphereMesh> fuente = fina;
    auto* a = pieza(&raiz, fina);
    auto* b = pieza(&raiz, fina);
    // The node passed in is itself a candidate, not only its children, so this swaps `a` and
    // leaves `b` for later.
    ASSERT_EQ(DetallePrimitivas::ajustar(a), 1);
    // Holding the first copy keeps its address from being reused, so the comparison after the
    // reset cannot mistake a new copy for it.
    const std::shared_ptr<engine::Mesh> antes = a->get_mesh();
    PerfilMovil::reiniciar();
    ASSERT_EQ(DetallePrimitivas::ajustar(b), 1);
    EXPECT_NE(b->get_mesh(), antes) << "made after the reset: a new copy";
    // Both nodes show copies by now, so once this pointer is gone only the profile could still
    // hold the source.
    fina.reset();
    PerfilMovil::reiniciar();
    EXPECT_TRUE(fuente.expired()) << "the profile let go of the source";
}

}  // namespace
