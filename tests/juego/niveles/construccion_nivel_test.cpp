// The merge of a level's static props: plain colours of one finish become one
// vertex-coloured surface, other looks keep their own, markers and moving
// parts stay, and the baked vertices sit where the pieces stood.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/texture.h"
#include "engine/render/image.h"
#include "engine/scene/node3d.h"
#include "scripts/environment/construccion_nivel.h"

namespace {

using engine::Color;
using engine::Vector3;
namespace cn = construccion_nivel;

TEST(ConstruccionNivel, LosColoresPlanosSeFundenEnUnaSuperficieYLoDemasQueda) {
    engine::Node3D raiz("Raiz");
    auto rojo = cn::material(Color(0.8, 0.1, 0.1), 0.85);
    auto azul = cn::material(Color(0.1, 0.2, 0.9), 0.85);
    auto aspero = cn::material(Color(0.5, 0.5, 0.5), 0.3);  // another finish
    auto textura = cn::material(Color(1, 1, 1), 0.85);
    textura->albedo_texture = engine::Texture2D::create(engine::Image(4, 4, Color(1, 1, 1, 1)));
    auto* marca = raiz.add_child<engine::Node3D>("Marca");
    marca->set_position(Vector3(5, 0, 0));
    marca->set_meta("bloqueo_radio", 0.5);
    cn::caja(marca, "Roja", Vector3(0, 1, 0), Vector3(1, 1, 1), rojo);
    cn::caja(&raiz, "Azul", Vector3(0, 0, 3), Vector3(1, 1, 1), azul);
    cn::cilindro(&raiz, "Aspero", Vector3(), 0.2, 1.0, aspero);
    cn::caja(&raiz, "Tablon", Vector3(), Vector3(2, 0.1, 0.3), textura);
    cn::caja(&raiz, "Bandera", Vector3(0, 7, 0), Vector3(1, 0.5, 0.1), rojo);
    auto* oculta = cn::caja(&raiz, "Oculta", Vector3(), Vector3(1, 1, 1), rojo);
    oculta->set_visible(false);

    const int n = cn::fusionar(&raiz, "Fusion", [](const engine::Node* h) { return h->get_name() == "Bandera"; });
    EXPECT_EQ(n, 4);
    auto* fusion = raiz.get_node<engine::MeshInstance3D>("Fusion");
    ASSERT_NE(fusion, nullptr);
    const engine::Mesh& malla = *fusion->get_mesh();
    ASSERT_EQ(malla.get_surface_count(), 3) << "plain 0.85, plain 0.3, textured";
    // The marker keeps its metadata and loses its mesh; the flag and the hidden box stay.
    EXPECT_TRUE(marca->has_meta("bloqueo_radio"));
    EXPECT_EQ(marca->get_child_count(), 0);
    EXPECT_NE(raiz.get_node_or_null("Bandera"), nullptr);
    EXPECT_NE(raiz.get_node_or_null("Oculta"), nullptr);

    // First surface: the red box (moved by its marker) and the blue box, coloured by vertex.
    auto comun = std::dynamic_pointer_cast<engine::StandardMaterial3D>(malla.surface_get_material(0));
    ASSERT_NE(comun, nullptr);
    EXPECT_TRUE(comun->vertex_color_use_as_albedo);
    EXPECT_DOUBLE_EQ(comun->roughness, 0.85);
    const engine::SurfaceArrays& a = malla.surface_get_arrays(0);
    ASSERT_EQ(a.colors.size(), a.vertices.size());
    int rojos = 0, azules = 0;
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const Vector3& v = a.vertices[i];
        if (a.colors[i].is_equal_approx(Color(0.8, 0.1, 0.1))) {
            ++rojos;
            EXPECT_NEAR(v.x, 5.0, 0.5 + 1e-9);
            EXPECT_NEAR(v.y, 1.0, 0.5 + 1e-9);
        } else if (a.colors[i].is_equal_approx(Color(0.1, 0.2, 0.9))) {
            ++azules;
            EXPECT_NEAR(v.z, 3.0, 0.5 + 1e-9);
        }
    }
    EXPECT_GT(rojos, 0);
    EXPECT_EQ(rojos, azules);
    EXPECT_EQ(malla.surface_get_material(2), textura) << "a textured look keeps its own material";
    EXPECT_FALSE(a.indices.empty());
    // Nothing to merge: nothing added.
    engine::Node3D vacia("Vacia");
    EXPECT_EQ(cn::fusionar(&vacia, "Fusion"), 0);
    EXPECT_EQ(vacia.get_child_count(), 0);
}

// A mesh left out of the merge (lines, not triangles) is neither baked in
// nor freed: it keeps its node and its mesh and still draws.
TEST(ConstruccionNivel, UnaMallaQueNoSeFundeSigueEnSuSitio) {
    engine::Node3D raiz("Raiz");
    auto gris = cn::material(Color(0.5, 0.5, 0.5), 0.85);
    cn::caja(&raiz, "A", Vector3(), Vector3(1, 1, 1), gris);
    cn::caja(&raiz, "B", Vector3(2, 0, 0), Vector3(1, 1, 1), gris);
    engine::SurfaceArrays lineas;
    lineas.vertices = {Vector3(0, 0, 0), Vector3(0, 3, 0)};
    auto malla_lineas = std::make_shared<engine::ArrayMesh>();
    ASSERT_TRUE(malla_lineas->add_surface_from_arrays(engine::PrimitiveType::Lines, lineas, gris));
    auto* cable = raiz.add_child<engine::MeshInstance3D>("Cable");
    cable->set_mesh(malla_lineas);

    EXPECT_EQ(cn::fusionar(&raiz, "Fusion"), 2);
    ASSERT_EQ(raiz.get_node_or_null("Cable"), cable);
    EXPECT_EQ(cable->get_mesh(), malla_lineas);
    EXPECT_EQ(raiz.get_node_or_null("A"), nullptr);
    EXPECT_EQ(raiz.get_node_or_null("B"), nullptr);
    ASSERT_NE(raiz.get_node_or_null("Fusion"), nullptr);

    // Only skipped meshes: nothing merged, nothing freed, nothing added.
    engine::Node3D solo("Solo");
    auto* otro = solo.add_child<engine::MeshInstance3D>("Cable");
    otro->set_mesh(malla_lineas);
    EXPECT_EQ(cn::fusionar(&solo, "Fusion"), 0);
    EXPECT_EQ(solo.get_child_count(), 1);
    EXPECT_EQ(solo.get_node_or_null("Cable"), otro);
}

}  // namespace
