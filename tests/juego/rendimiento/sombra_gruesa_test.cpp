// Coarse shadow copies of an enemy's meshes: convex rigid parts become hulls
// that stay within the tolerance of the part, anything else keeps its shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node3d.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/performance/sombra_gruesa.h"

namespace {

using engine::ArrayMesh;
using engine::PrimitiveType;
using engine::SurfaceArrays;
using engine::Vector3;

// Appends `parte`'s arrays moved by `desde`, every vertex on bone `hueso`
// alone, as the figure generator lays its pieces.
void anadir(SurfaceArrays& a, const engine::PrimitiveMesh& parte, int hueso, const Vector3& desde = Vector3()) {
    const SurfaceArrays& p = parte.get_mesh_arrays();
    const auto base = static_cast<int32_t>(a.vertices.size());
    for (size_t i = 0; i < p.vertices.size(); ++i) {
        a.vertices.push_back(p.vertices[i] + desde);
        a.normals.push_back(p.normals[i]);
        a.uvs.push_back(p.uvs[i]);
        a.bones.insert(a.bones.end(), {hueso, 0, 0, 0});
        a.weights.insert(a.weights.end(), {1.0, 0.0, 0.0, 0.0});
    }
    for (int32_t i : p.indices) a.indices.push_back(base + i);
}

std::shared_ptr<ArrayMesh> malla(const SurfaceArrays& a) {
    auto m = std::make_shared<ArrayMesh>();
    EXPECT_TRUE(m->add_surface_from_arrays(PrimitiveType::Triangles, a));
    return m;
}

size_t triangulos(const SurfaceArrays& a) { return a.primitive_count(PrimitiveType::Triangles); }

// The copy of one convex part: closed, wound outward, made of the part's own
// points on its bone, and no point of the part farther outside it than the
// tolerance (so its outline differs by no more).
void espera_casco(const SurfaceArrays& fuente, const SurfaceArrays& casco, int hueso) {
    std::set<std::tuple<double, double, double>> puntos;
    for (const Vector3& v : fuente.vertices) puntos.insert({v.x, v.y, v.z});
    Vector3 centro;
    for (const Vector3& v : casco.vertices) {
        EXPECT_TRUE(puntos.count({v.x, v.y, v.z})) << "a point of the part";
        centro += v / static_cast<double>(casco.vertices.size());
    }
    for (size_t i = 0; i < casco.vertex_count(); ++i) {
        EXPECT_EQ(casco.bones[4 * i], hueso);
        EXPECT_EQ(casco.weights[4 * i], 1.0);
    }
    std::map<std::pair<int, int>, int> aristas;
    double peor = -1.0;
    for (size_t t = 0; t + 2 < casco.indices.size(); t += 3) {
        const Vector3 a = casco.vertices[casco.indices[t]], b = casco.vertices[casco.indices[t + 1]],
                      c = casco.vertices[casco.indices[t + 2]];
        const Vector3 n = (b - a).cross(c - a).normalized();
        EXPECT_GT(n.dot(a - centro), 0.0) << "wound outward";
        for (const Vector3& v : fuente.vertices) peor = std::max(peor, n.dot(v - a));
        for (int k = 0; k < 3; ++k) aristas[{casco.indices[t + k], casco.indices[t + (k + 1) % 3]}] += 1;
    }
    EXPECT_LE(peor, SombraGruesa::TOLERANCIA + 1e-9);
    EXPECT_GT(peor, 0.0) << "some point was dropped";
    for (const auto& [arista, veces] : aristas) {
        EXPECT_EQ(veces, 1);
        EXPECT_EQ(aristas.count({arista.second, arista.first}), 1u) << "closed: every edge met from both sides";
    }
}

TEST(SombraGruesa, ConvexPartsBecomeLighterHullsWithinTheTolerance) {
    engine::SphereMesh esfera;  // a joint of the generator's cut
    esfera.set_radius(0.07);
    esfera.set_height(0.14);
    esfera.set_radial_segments(14);
    esfera.set_rings(8);
    engine::SphereMesh ojo;  // the primitives' default cut on a larger ball
    ojo.set_radius(0.3);
    ojo.set_height(0.6);
    engine::CapsuleMesh capsula;
    capsula.set_radius(0.055);
    capsula.set_height(0.4);
    capsula.set_radial_segments(12);
    capsula.set_rings(3);
    engine::CylinderMesh cilindro;
    cilindro.set_top_radius(0.12);
    cilindro.set_bottom_radius(0.12);
    cilindro.set_height(0.16);
    cilindro.set_radial_segments(14);
    cilindro.set_rings(1);
    struct Caso {
        const char* que;
        const engine::PrimitiveMesh* parte;
    };
    for (const Caso& c : {Caso{"sphere", &esfera}, Caso{"ball", &ojo}, Caso{"capsule", &capsula},
                          Caso{"cylinder", &cilindro}}) {
        SCOPED_TRACE(c.que);
        SurfaceArrays a;
        anadir(a, *c.parte, 3);
        const auto gruesa = SombraGruesa::copia(malla(a));
        ASSERT_NE(gruesa, nullptr);
        ASSERT_EQ(gruesa->get_surface_count(), 1);
        const SurfaceArrays& b = gruesa->surface_get_arrays(0);
        EXPECT_LT(triangulos(b) * 10, triangulos(a) * 8) << triangulos(b) << " of " << triangulos(a);
        EXPECT_LT(b.vertex_count() * 2, a.vertex_count());
        espera_casco(a, b, 3);
    }
}

// Within one mesh each rigid part stands alone: a concave part keeps its
// triangles, and equal parts at one place on two bones stay two parts.
TEST(SombraGruesa, ConcavePartsAndPartsOfOtherBonesKeepTheirOwnShape) {
    engine::TorusMesh aro;
    aro.set_inner_radius(0.1);
    aro.set_outer_radius(0.2);
    engine::SphereMesh bola;
    bola.set_radius(0.1);
    bola.set_height(0.2);
    SurfaceArrays a;
    anadir(a, aro, 1);
    anadir(a, bola, 2, Vector3(0, 1, 0));
    anadir(a, bola, 4, Vector3(0, 1, 0));
    const auto gruesa = SombraGruesa::copia(malla(a));
    ASSERT_NE(gruesa, nullptr);
    const SurfaceArrays& b = gruesa->surface_get_arrays(0);
    std::map<int, size_t> por_hueso;
    for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
        const int h = b.bones[4 * static_cast<size_t>(b.indices[t])];
        for (int k = 1; k < 3; ++k) EXPECT_EQ(b.bones[4 * static_cast<size_t>(b.indices[t + k])], h) << "rigid triangles";
        por_hueso[h] += 1;
    }
    EXPECT_EQ(por_hueso[1], triangulos(aro.get_mesh_arrays())) << "the ring keeps every triangle";
    EXPECT_GT(por_hueso[2], 0u);
    EXPECT_EQ(por_hueso[2], por_hueso[4]) << "one ball per bone";
    EXPECT_LT(por_hueso[2], triangulos(bola.get_mesh_arrays()));
}

// One copy per content, found again while a mesh's arrays stay the same;
// none when nothing would get lighter (a lone triangle).
TEST(SombraGruesa, CopiesAreSharedPerMeshAndFollowItsArrays) {
    engine::SphereMesh bola;
    SurfaceArrays a;
    anadir(a, bola, 0);
    const auto m = malla(a);
    const auto primera = SombraGruesa::copia(m);
    ASSERT_NE(primera, nullptr);
    EXPECT_EQ(SombraGruesa::copia(m), primera);
    EXPECT_EQ(SombraGruesa::copia(malla(a)), primera) << "equal arrays, one copy";
    SurfaceArrays movida = a;
    movida.vertices[0] += Vector3(0.001, 0, 0);
    EXPECT_NE(SombraGruesa::copia(malla(movida)), primera);
    SurfaceArrays caja;
    anadir(caja, engine::BoxMesh(), 0);
    ASSERT_TRUE(m->surface_update_arrays(0, caja));
    const auto despues = SombraGruesa::copia(m);
    ASSERT_NE(despues, nullptr);
    EXPECT_NE(despues, primera);
    EXPECT_EQ(despues->surface_get_arrays(0).vertex_count(), 8u) << "a box's corners, once each";
    EXPECT_EQ(triangulos(despues->surface_get_arrays(0)), 12u);

    SurfaceArrays uno;
    uno.vertices = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    EXPECT_EQ(SombraGruesa::copia(malla(uno)), nullptr);
}

// The profile's reset drops the copies: the same mesh, and an equal one,
// then get a copy of their own, and nothing made before is held.
TEST(SombraGruesa, AProfileResetDropsTheCopies) {
    SurfaceArrays a;
    anadir(a, engine::SphereMesh(), 0);
    const auto m = malla(a);
    std::weak_ptr<ArrayMesh> antes = SombraGruesa::copia(m);
    ASSERT_FALSE(antes.expired());
    PerfilMovil::reiniciar();
    EXPECT_TRUE(antes.expired()) << "the profile held the only reference";
    const auto nueva = SombraGruesa::copia(m);
    ASSERT_NE(nueva, nullptr);
    EXPECT_EQ(SombraGruesa::copia(malla(a)), nueva);
    PerfilMovil::reiniciar();
    EXPECT_NE(SombraGruesa::copia(malla(a)), nueva) << "equal arrays after a reset: a new copy";
    PerfilMovil::reiniciar();
}

// Only nodes that draw a shadow with looks whose depth needs positions alone
// take a copy.
TEST(SombraGruesa, OnlyCastingNodesOfPlainOpaqueLooksTakeACopy) {
    engine::Node3D raiz("Enemigo");
    const auto bola = std::make_shared<engine::SphereMesh>();
    const auto textura = std::make_shared<engine::StandardMaterial3D>();
    textura->albedo_texture = engine::Texture2D::create(engine::Image());
    const auto transparente = std::make_shared<engine::StandardMaterial3D>();
    transparente->transparency = engine::StandardMaterial3D::Transparency::Alpha;
    struct Caso {
        const char* que;
        std::function<void(engine::MeshInstance3D&)> preparar;
        bool copia;
    };
    const Caso casos[] = {
        {"plain", [](engine::MeshInstance3D&) {}, true},
        {"casting nothing", [](engine::MeshInstance3D& n) { n.cast_shadow = engine::ShadowCasting::Off; }, false},
        {"hidden", [](engine::MeshInstance3D& n) { n.hide(); }, false},
        {"textured", [&](engine::MeshInstance3D& n) { n.material_override = textura; }, false},
        {"transparent", [&](engine::MeshInstance3D& n) { n.set_surface_override_material(0, transparente); }, false},
    };
    std::vector<engine::MeshInstance3D*> nodos;
    for (const Caso& c : casos) {
        auto* n = raiz.add_child<engine::Node3D>("Parte")->add_child<engine::MeshInstance3D>(c.que);
        n->set_mesh(bola);
        c.preparar(*n);
        nodos.push_back(n);
    }
    EXPECT_EQ(SombraGruesa::aplicar(&raiz), 1);
    for (size_t i = 0; i < nodos.size(); ++i) {
        SCOPED_TRACE(casos[i].que);
        EXPECT_EQ(nodos[i]->shadow_mesh != nullptr, casos[i].copia);
    }
    EXPECT_EQ(nodos[0]->shadow_mesh, SombraGruesa::copia(bola));
}

}  // namespace
