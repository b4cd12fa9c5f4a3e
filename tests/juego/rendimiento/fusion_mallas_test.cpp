// Mesh merging: what is merged, what the merged mesh holds, the cache and
// the baked meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/file_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skin.h"
#include "engine/resources/package.h"
#include "engine/scene/node3d.h"
#include "scripts/performance/fusion_mallas.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace {

using engine::MeshInstance3D;
using engine::Node3D;
using engine::Transform3D;
using engine::Vector3;

// Each call makes a new object. Pieces share a material only when they are given the same pointer,
// and several cases below depend on that difference.
std::shared_ptr<engine::StandardMaterial3D> material(const engine::Color& c = engine::Color(1, 0, 0, 1)) {
    auto m = std::make_shared<engine::StandardMaterial3D>();
    m->albedo_color = c;
    return m;
}

// A glowing look: not a plain colour, so it merges only with itself.
std::shared_ptr<engine::StandardMaterial3D> brillante(const engine::Color& c = engine::Color(1, 0, 0, 1)) {
    auto m = material(c);
    m->emission_enabled = true;
    m->emission = c;
    return m;
}

// A code-built box mesh (no resource path), as the models build theirs.
std::shared_ptr<engine::ArrayMesh> caja(double lado = 1.0) {
    // The arrays go into a new `ArrayMesh` on each call, so two boxes of one size are equal in
    // content but are different objects.
    engine::BoxMesh b;
    b.set_size(Vector3(lado, lado, lado));
    auto m = std::make_shared<engine::ArrayMesh>();
    m->add_surface_from_arrays(engine::PrimitiveType::Triangles, b.get_mesh_arrays());
    return m;
}

// The material is set as an override on the node's surface 0; the mesh itself is left without one,
// so one mesh can appear with several materials.
MeshInstance3D* pieza(engine::Node* padre, const std::string& nombre, std::shared_ptr<engine::Mesh> malla,
                      std::shared_ptr<engine::Material> mat, const Vector3& donde = Vector3()) {
    auto* mi = padre->add_child<MeshInstance3D>(nombre);
    mi->set_mesh(std::move(malla));
    mi->set_surface_override_material(0, std::move(mat));
    mi->set_position(donde);
    return mi;
}

// Two mergeable pieces "A" and "B" under `r`; returns their one material.
std::shared_ptr<engine::StandardMaterial3D> dos_piezas(Node3D* r) {
    auto m = material();
    pieza(r, "A", caja(), m);
    pieza(r, "B", caja(), m);
    return m;
}

// The fallback of -1 keeps a missing key from passing for a count of 0.
int64_t entero(const engine::Dictionary& d, const char* k) { return d.get_int(k, -1); }

// Finds merged nodes by their mark, at any depth below `n` but not `n` itself. A parent comes
// before its children and siblings keep their order, so the indexes used by the tests follow the
// tree.
std::vector<MeshInstance3D*> fusionadas_bajo(engine::Node* n) {
    std::vector<MeshInstance3D*> out;
    std::function<void(engine::Node*)> ver = [&](engine::Node* x) {
        for (engine::Node* h : x->get_children()) {
            if (auto* mi = dynamic_cast<MeshInstance3D*>(h); mi && mi->has_meta(FusionMallas::MARCA_FUSION))
                out.push_back(mi);
            ver(h);
        }
    };
    ver(n);
    return out;
}

// The cache, the counters and the baking switch are static. Resetting before and after each test
// keeps one test's cached meshes from changing another's build counts.
class FusionMallasTest : public juego_test::TreeFixture {
protected:
    void SetUp() override { FusionMallas::reiniciar(); }
    void TearDown() override { FusionMallas::reiniciar(); }
};

struct CasoFusion {
    const char* nombre;
    bool con_skin;
    bool conservar_padres;
    // Builds the parts under `raiz` and returns the node that must stay
    // apart and visible (or null).
    std::function<MeshInstance3D*(Node3D* raiz)> montar;
    // `originales` counts the pieces that went into a merge and `fusionadas` the meshes that came
    // out. Three pieces joined into one give 3 and 1; a piece that finds no partner adds to
    // neither.
    int64_t originales;
    int64_t fusionadas;
};

TEST_F(FusionMallasTest, MergeModesTakeAndLeaveTheRightMeshes) {
    auto skin = std::make_shared<engine::Skin>();
    const auto con_skin = [skin](MeshInstance3D* mi) {
        mi->set_skin(skin);
        return mi;
    };
    const std::vector<CasoFusion> casos = {
        {"dos piezas, un material", false, false,
         [](Node3D* r) {
             auto m = material();
             pieza(r, "A", caja(), m);
             pieza(r, "B", caja(), m, Vector3(2, 0, 0));
             return nullptr;
         },
         2, 1},
        {"una pieza sola queda como está", false, false,
         [](Node3D* r) { return pieza(r, "A", caja(), material()); }, 0, 0},
        {"materiales distintos que no son colores planos no se juntan", false, false,
         [](Node3D* r) {
             // Both glow with the same colour, but each has its own material object. Glowing looks
             // merge by object, so each piece is alone in its group and nothing is merged.
             pieza(r, "A", caja(), brillante());
             return pieza(r, "B", caja(), brillante());
         },
         0, 0},
        {"colores planos distintos de un acabado se juntan", false, false,
         [](Node3D* r) {
             // Two plain colours can share one surface because the colour moves into the vertices.
             pieza(r, "A", caja(), material(engine::Color(1, 0, 0, 1)));
             pieza(r, "B", caja(), material(engine::Color(0, 0, 1, 1)));
             return nullptr;
         },
         2, 1},
        {"otro brillo se junta, otra cara visible no", false, false,
         [](Node3D* r) {
             pieza(r, "A", caja(), material());
             auto pulido = material();
             // Roughness and metal do not split the group, so A and B merge although their finish
             // differs. The cull mode does split it: C would lose its back faces if drawn with the
             // others.
             pulido->roughness = 0.2;
             pulido->metallic = 0.7;
             pieza(r, "B", caja(), pulido);
             auto dos_caras = material();
             dos_caras->cull_mode = engine::CullMode::Disabled;
             return pieza(r, "C", caja(), dos_caras);
         },
         2, 1},
        {"lo que cuelga de una pieza móvil marcada se queda como está", false, false,
         [](Node3D* r) {
             auto m = dos_piezas(r);
             auto* rotor = r->add_child<Node3D>("Helice");
             // The mark sits on the parent only, so the merge has to heed it for everything below.
             // The blades share A's material and would otherwise have joined it; the count of 2
             // covers the blade that is not returned.
             rotor->set_meta(FusionMallas::MARCA_DINAMICA, true);
             pieza(rotor, "Pala_b", caja(), m);
             return pieza(rotor, "Pala_a", caja(), m);
         },
         2, 1},
        {"conservando padres, una pieza móvil se junta sólo consigo misma", false, true,
         [](Node3D* r) {
             auto m = dos_piezas(r);
             auto* rotor = r->add_child<Node3D>("Helice");
             // With parents kept, the blades may merge with each other but not with A and B, which
             // stay still while the propeller turns: two groups of two, hence 4 and 2.
             rotor->set_meta(FusionMallas::MARCA_DINAMICA, true);
             pieza(rotor, "Pala_a", caja(), m);
             pieza(rotor, "Pala_b", caja(), m);
             return nullptr;
         },
         4, 2},
        {"una malla oculta se queda aparte", false, false,
         [](Node3D* r) {
             auto m = dos_piezas(r);
             auto* oculta = pieza(r, "Segunda", caja(), m);
             // Merging a hidden piece would make it appear as part of the visible mesh.
             oculta->hide();
             return oculta;
         },
         2, 1},
        {"sombra distinta, grupo distinto", false, false,
         [](Node3D* r) {
             auto m = dos_piezas(r);
             auto* c = pieza(r, "C", caja(), m);
             // Casting shadows is a setting of the whole node, so one merged node could not serve
             // both kinds.
             c->cast_shadow = engine::ShadowCasting::Off;
             return c;
         },
         2, 1},
        {"un rotor se queda aparte conservando padres", false, true,
         [](Node3D* r) {
             auto m = dos_piezas(r);
             // Mesh, material and place are those of A and B, so here the name alone keeps the
             // piece out.
             return pieza(r, "Rotor_1", caja(), m);
         },
         2, 1},
        {"el mismo rotor se junta en modo simple", false, false,
         [](Node3D* r) {
             auto m = dos_piezas(r);
             // The same three pieces as in the case before; only the keep-parents flag differs,
             // and without it the name has no effect.
             pieza(r, "Rotor_1", caja(), m);
             return nullptr;
         },
         3, 1},
        {"las piezas móviles marcadas no se juntan", false, true,
         [](Node3D* r) {
             auto m = dos_piezas(r);
             auto* canon = pieza(r, "Canon", caja(), m);
             // Here the mark is on the piece itself instead of on a parent.
             canon->set_meta(FusionMallas::MARCA_DINAMICA, true);
             return canon;
         },
         2, 1},
        {"con skin, cabeza y cartuchera aparte", true, false,
         [con_skin](Node3D* r) {
             // The four pieces have the same skin and material and equal boxes, so only their
             // names set the head and the holster apart; torso and legs are the 2 that merge.
             auto m = material();
             con_skin(pieza(r, "Torso", caja(), m));
             con_skin(pieza(r, "Piernas", caja(), m));
             con_skin(pieza(r, "Cartuchera_izq", caja(), m));
             return con_skin(pieza(r, "Cabeza", caja(), m));
         },
         2, 1},
        {"con skin, una pieza movida no se junta", true, false,
         [con_skin](Node3D* r) {
             auto m = material();
             con_skin(pieza(r, "Torso", caja(), m));
             con_skin(pieza(r, "Piernas", caja(), m));
             // Skin, material and box match the others, but the piece has an offset of its own,
             // and that is enough to leave it out.
             return con_skin(pieza(r, "Bota", caja(), m, Vector3(0, 1, 0)));
         },
         2, 1},
        {"sin skin no toma las de skin", false, false,
         [con_skin](Node3D* r) {
             auto m = material();
             // These two would match each other, but a pass without skin must not touch skinned
             // pieces.
             con_skin(pieza(r, "Torso", caja(), m));
             return con_skin(pieza(r, "Piernas", caja(), m));
         },
         0, 0},
    };
    for (const CasoFusion& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto* raiz = add<Node3D>("Raiz");
        MeshInstance3D* aparte = caso.montar(raiz);
        const engine::Dictionary r = FusionMallas::fusionar(raiz, caso.con_skin, caso.conservar_padres);
        EXPECT_EQ(entero(r, "originales"), caso.originales);
        EXPECT_EQ(entero(r, "fusionadas"), caso.fusionadas);
        // The reported number is checked against the marked nodes really present in the tree.
        EXPECT_EQ(static_cast<int64_t>(fusionadas_bajo(raiz).size()), caso.fusionadas);
        if (aparte) {
            EXPECT_FALSE(aparte->has_meta(FusionMallas::MARCA_ORIGINAL));
            // "Segunda" is the one piece that a case hides itself. The others left apart must
            // still be visible, since merging hides only the pieces it has taken.
            EXPECT_EQ(aparte->is_visible(), aparte->get_name() != "Segunda");
        }
        // A second pass finds nothing left: sources and merged nodes are marked.
        const engine::Dictionary otra = FusionMallas::fusionar(raiz, caso.con_skin, caso.conservar_padres);
        EXPECT_EQ(entero(otra, "originales"), 0);
        EXPECT_EQ(entero(otra, "fusionadas"), 0);
        // The root is freed before the next case adds its own, so pieces of two cases never stand
        // in the tree together.
        raiz->free_now();
    }
}

TEST_F(FusionMallasTest, MergedMeshHoldsThePartsTrianglesBoundsAndMaterial) {
    auto* raiz = add<Node3D>("Raiz");
    raiz->set_position(Vector3(10, 0, 0));  // merged parts are placed relative to the root
    auto* grupo = raiz->add_child<Node3D>("Grupo");
    grupo->set_position(Vector3(0, 1, 0));
    auto m = material();
    std::vector<MeshInstance3D*> fuentes = {
        pieza(grupo, "A", caja(1.0), m, Vector3(1, 0, 0)),
        pieza(grupo, "B", caja(0.5), m, Vector3(-3, 0, 2)),
        pieza(raiz, "C", std::make_shared<engine::SphereMesh>(), m, Vector3(0, 0, -4)),
    };
    // The turn makes the test cover rotation too: with offsets alone, a merge that ignored the
    // rest of the transform would pass.
    fuentes[1]->set_rotation(Vector3(0, 0.7, 0.2));

    // The expected totals and bounds are taken from the parts before the merge, so they do not
    // depend on its result.
    size_t vertices = 0, triangulos = 0;
    engine::AABB caja_fuentes;
    bool primera = true;
    for (MeshInstance3D* f : fuentes) {
        const engine::SurfaceArrays& a = f->get_mesh()->surface_get_arrays(0);
        vertices += a.vertex_count();
        triangulos += a.primitive_count(engine::PrimitiveType::Triangles);
        // Undoes the root's own place. Piece A stands at (11, 1, 0) in the world and the root at
        // (10, 0, 0), so A's centre is expected at (1, 1, 0) in the merged mesh.
        const Transform3D local = raiz->get_global_transform().affine_inverse() * f->get_global_transform();
        for (const Vector3& v : a.vertices) {
            // The first vertex opens the box with size zero and the others widen it, so the box
            // covers the vertices and no arbitrary starting point.
            caja_fuentes = primera ? engine::AABB(local.xform(v), Vector3()) : caja_fuentes.expand(local.xform(v));
            primera = false;
        }
    }

    const engine::Dictionary r = FusionMallas::fusionar(raiz, false);
    EXPECT_EQ(entero(r, "originales"), 3);
    ASSERT_EQ(entero(r, "fusionadas"), 1);
    const std::vector<MeshInstance3D*> nuevas = fusionadas_bajo(raiz);
    ASSERT_EQ(nuevas.size(), 1u);
    MeshInstance3D* f = nuevas[0];
    EXPECT_EQ(f->get_parent(), raiz);
    EXPECT_EQ(f->get_name(), "FusionMovil_0");
    // The parts' places are already in the vertices. A transform on the node as well would apply
    // them twice.
    EXPECT_TRUE(f->get_transform().is_equal_approx(Transform3D()));
    const engine::SurfaceArrays& a = f->get_mesh()->surface_get_arrays(0);
    EXPECT_EQ(a.vertex_count(), vertices);
    EXPECT_EQ(a.primitive_count(engine::PrimitiveType::Triangles), triangulos);
    EXPECT_TRUE(a.is_valid());
    EXPECT_EQ(a.normals.size(), a.vertices.size());
    EXPECT_TRUE(a.compute_aabb().is_equal_approx(caja_fuentes));
    // A plain colour goes into the vertices; the look keeps the finish in white.
    auto activo = std::dynamic_pointer_cast<engine::StandardMaterial3D>(f->get_active_material(0));
    ASSERT_NE(activo, nullptr);
    EXPECT_NE(activo, m);
    EXPECT_TRUE(activo->vertex_color_use_as_albedo);
    // The albedo has to be white because vertex colours multiply it; keeping the red here would
    // tint the colours a second time.
    EXPECT_TRUE(activo->albedo_color->is_equal_approx(engine::Color(1, 1, 1, 1)));
    EXPECT_DOUBLE_EQ(activo->roughness, m->roughness);
    EXPECT_EQ(f->get_mesh()->surface_get_material(0), activo);
    ASSERT_EQ(a.colors.size(), a.vertices.size());
    for (const engine::Color& c : a.colors) EXPECT_TRUE(c.is_equal_approx(m->albedo_color));
    for (MeshInstance3D* s : fuentes) {
        // The sources stay in the tree, hidden and marked, so pointers to them remain valid and a
        // later pass knows to skip them.
        EXPECT_FALSE(s->is_visible());
        EXPECT_TRUE(s->has_meta(FusionMallas::MARCA_ORIGINAL));
    }
}

// Two actors of one build, each with its own mesh and material objects.
Node3D* actor(Node3D* padre, const std::string& nombre, double lado, const engine::Color& color) {
    auto* a = padre->add_child<Node3D>(nombre);
    auto m = material(color);
    pieza(a, "Casco", caja(lado), m);
    pieza(a, "Pecho", caja(lado), m, Vector3(0, -1, 0));
    return a;
}

// Parts of many plain colours (a robot's plates, joints and visor) become one
// vertex-coloured surface: each part's vertices keep its colour, place and
// triangles; a glowing part keeps its own merge.
TEST_F(FusionMallasTest, PlainColoursOfOneFinishBecomeOneVertexColouredSurface) {
    auto* raiz = add<Node3D>("Robot");
    const engine::Color rojo(0.8, 0.1, 0.1, 1), gris(0.4, 0.4, 0.45, 1), negro(0.05, 0.05, 0.05, 1);
    pieza(raiz, "Placa", caja(1.0), material(rojo), Vector3(0, 2, 0));
    pieza(raiz, "Junta", caja(0.5), material(gris), Vector3(3, 0, 0));
    pieza(raiz, "Suela", std::make_shared<engine::SphereMesh>(), material(negro), Vector3(0, 0, -3));
    auto luz = brillante(engine::Color(0, 1, 1, 1));
    // Both lamps use the same material object, which is what lets two glowing pieces merge.
    pieza(raiz, "Visor", caja(0.2), luz, Vector3(0, 3, 0));
    pieza(raiz, "Piloto", caja(0.2), luz, Vector3(0, 3.5, 0));

    const engine::Dictionary r = FusionMallas::fusionar(raiz, false, true);
    EXPECT_EQ(entero(r, "originales"), 5);
    ASSERT_EQ(entero(r, "fusionadas"), 2) << "one plain merge, one glowing merge";
    const std::vector<MeshInstance3D*> nuevas = fusionadas_bajo(raiz);
    ASSERT_EQ(nuevas.size(), 2u);
    const engine::SurfaceArrays& a = nuevas[0]->get_mesh()->surface_get_arrays(0);
    ASSERT_EQ(a.colors.size(), a.vertices.size());
    // `radio` is half the side for the boxes and the radius for the sphere; `vertices` is what the
    // part had before the merge.
    const struct {
        engine::Color color;
        Vector3 centro;
        double radio;
        size_t vertices;
    } esperado[] = {{rojo, Vector3(0, 2, 0), 0.5, caja(1.0)->surface_get_arrays(0).vertex_count()},
                    {gris, Vector3(3, 0, 0), 0.25, caja(0.5)->surface_get_arrays(0).vertex_count()},
                    {negro, Vector3(0, 0, -3), 1.0, engine::SphereMesh().get_mesh_arrays().vertex_count()}};
    size_t total = 0;
    for (const auto& e : esperado) {
        size_t n = 0;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            // The merged arrays do not say which part a vertex came from, so its colour serves as
            // the key; the three colours differ for that reason.
            if (!a.colors[i].is_equal_approx(e.color)) continue;
            ++n;
            // A cube's corner lies sqrt(3) times half its side from the centre: 0.866 for the side
            // of 1. The parts stand more than 3 apart, so a vertex placed with the wrong part
            // would exceed its limit.
            EXPECT_LE(a.vertices[i].distance_to(e.centro), e.radio * std::sqrt(3.0) + 1e-9);
        }
        EXPECT_EQ(n, e.vertices);
        total += e.vertices;
    }
    // Together with the counts per colour, this shows that no vertex was lost and none has a
    // fourth colour.
    EXPECT_EQ(a.vertex_count(), total);
    EXPECT_TRUE(nuevas[0]->get_active_material(0)->get_instance_id() != luz->get_instance_id());
    // A glowing merge keeps its material object as it is and needs no vertex colours, unlike the
    // plain one.
    EXPECT_EQ(nuevas[1]->get_active_material(0), luz);
    EXPECT_TRUE(nuevas[1]->get_mesh()->surface_get_arrays(0).colors.empty());
}

TEST_F(FusionMallasTest, CodeBuiltActorsShareAMergedMeshOnlyWhenTheirContentIsEqual) {
    auto* escena = add<Node3D>("Escena");
    const engine::Color rojo(1, 0, 0, 1), azul(0, 0, 1, 1);
    Node3D* primero = actor(escena, "Uno", 1.0, rojo);
    Node3D* gemelo = actor(escena, "Gemelo", 1.0, rojo);     // same kind
    Node3D* grande = actor(escena, "Grande", 2.0, rojo);     // other arrays
    Node3D* azulado = actor(escena, "Azulado", 1.0, azul);   // other material
    const auto malla_de = [](Node3D* a) { return fusionadas_bajo(a).at(0)->get_mesh(); };

    // `construidas` counts meshes really built, so it stays still when a merge is answered from
    // the cache.
    FusionMallas::fusionar(primero, false, true);
    EXPECT_EQ(FusionMallas::construidas, 1);
    FusionMallas::fusionar(gemelo, false, true);
    EXPECT_EQ(FusionMallas::construidas, 1) << "the second of a kind reuses the cached mesh";
    EXPECT_EQ(malla_de(primero), malla_de(gemelo));
    // Each draws with its own material, so a tint on one stays on it.
    auto propio = std::dynamic_pointer_cast<engine::StandardMaterial3D>(fusionadas_bajo(gemelo)[0]->get_active_material(0));
    auto ajeno = std::dynamic_pointer_cast<engine::StandardMaterial3D>(fusionadas_bajo(primero)[0]->get_active_material(0));
    ASSERT_TRUE(propio && ajeno);
    EXPECT_NE(propio, ajeno);
    // Tints the twin's material after the merge; the first actor's must stay white although both
    // draw the same mesh.
    propio->albedo_color = engine::Color(1, 0.2, 0.2, 1);
    EXPECT_TRUE(ajeno->albedo_color->is_equal_approx(engine::Color(1, 1, 1, 1)));
    // The shared mesh must not carry the twin's material either, or the tint could reach whoever
    // draws with the mesh's own.
    EXPECT_NE(malla_de(primero)->surface_get_material(0), propio);

    FusionMallas::fusionar(grande, false, true);
    FusionMallas::fusionar(azulado, false, true);
    // Four actors but three builds: a different size and a different colour each need a new mesh,
    // and the twin needed none. The colour counts because it is stored in the vertices.
    EXPECT_EQ(FusionMallas::construidas, 3);
    EXPECT_NE(malla_de(grande), malla_de(primero));
    EXPECT_NE(malla_de(azulado), malla_de(primero));
    EXPECT_NE(malla_de(azulado), malla_de(grande));
    EXPECT_EQ(FusionMallas::cache.size(), 3u);
}

TEST_F(FusionMallasTest, ChangedArraysOfTheSameMeshObjectGiveAnotherFingerprint) {
    auto* escena = add<Node3D>("Escena");
    auto malla = caja(1.0);
    auto m = material();
    auto* a = escena->add_child<Node3D>("A");
    pieza(a, "X", malla, m);
    pieza(a, "Y", malla, m, Vector3(1, 0, 0));
    FusionMallas::fusionar(a, false);
    engine::BoxMesh otra;
    otra.set_size(Vector3(3, 3, 3));
    // The box grows from side 1 to 3 inside the same mesh object. Actor B then uses the same
    // pointers, names and places as A, so a key made from object identity would wrongly return A's
    // mesh.
    ASSERT_TRUE(malla->surface_update_arrays(0, otra.get_mesh_arrays()));
    auto* b = escena->add_child<Node3D>("B");
    pieza(b, "X", malla, m);
    pieza(b, "Y", malla, m, Vector3(1, 0, 0));
    FusionMallas::fusionar(b, false);
    EXPECT_EQ(FusionMallas::construidas, 2);
}

// Points the package at a temporary folder, so baked meshes are written and looked up there. The
// base class sets up first and is torn down last.
class FusionHorneadaTest : public FusionMallasTest {
protected:
    void SetUp() override {
        FusionMallasTest::SetUp();
        engine::Package::set_roots({paquete.path()});
    }
    void TearDown() override {
        engine::Package::reset();
        FusionMallasTest::TearDown();
    }
    // Builds the two-part actor, merges it, returns the merged triangles.
    size_t fusionar_actor(const std::string& nombre) {
        // The name reaches only the nodes; boxes, places and colour are the same in each call.
        // Every actor built here therefore asks for the same baked mesh, which lets one call bake
        // it and another load it.
        auto* a = actor(add<Node3D>("Escena_" + nombre), nombre, 1.0, engine::Color(0, 1, 0, 1));
        const engine::Dictionary r = FusionMallas::fusionar(a, false, true);
        EXPECT_EQ(entero(r, "fusionadas"), 1);
        EXPECT_EQ(entero(r, "originales"), 2);
        return fusionadas_bajo(a).at(0)->get_mesh()->surface_get_arrays(0).primitive_count(
            engine::PrimitiveType::Triangles);
    }
    // A folder that does not exist or cannot be listed counts as holding no files.
    std::vector<std::string> horneados() const {
        return engine::file_system::list(paquete.path() + "/" + FusionMallas::DIRECTORIO)
            .value_or(std::vector<std::string>{});
    }

    juego_test::TempUserFolder paquete;  // stands in for the build's package folder
};

TEST_F(FusionHorneadaTest, BakedMeshIsLoadedInsteadOfBuilt) {
    FusionMallas::hornear = true;
    int lods = 0;
    // The hook is replaced by a counter, which shows that levels of detail are generated once for
    // the one mesh baked.
    FusionMallas::generar_lod = [&lods](engine::ArrayMesh&) { ++lods; };
    const size_t triangulos = fusionar_actor("Horno");
    EXPECT_EQ(lods, 1);
    ASSERT_EQ(horneados().size(), 1u);
    // The first run had nothing to load, so the file found above comes from its own build.
    EXPECT_EQ(FusionMallas::baked_hits, 0);

    // A new process: empty cache, baking off.
    FusionMallas::reiniciar();
    EXPECT_EQ(fusionar_actor("Partida"), triangulos);
    EXPECT_EQ(FusionMallas::baked_hits, 1);
    EXPECT_EQ(FusionMallas::baked_misses, 0);
    // A hit without a build shows that the mesh came from the file; equal triangle counts alone
    // would not tell the two apart.
    EXPECT_EQ(FusionMallas::construidas, 0);
}

TEST_F(FusionHorneadaTest, CorruptBakedFileIsIgnoredWithOneErrorAndTheMeshIsBuilt) {
    FusionMallas::hornear = true;
    const size_t triangulos = fusionar_actor("Horno");
    ASSERT_EQ(horneados().size(), 1u);
    const std::string ruta = paquete.path() + "/" + FusionMallas::DIRECTORIO + "/" + horneados()[0];
    // The intact bytes are kept in memory, since each round overwrites the file with a damaged
    // variant made from them.
    const std::string bueno = engine::file_system::read(ruta).value_or("");
    ASSERT_FALSE(bueno.empty());

    struct Dano {
        const char* nombre;
        std::string bytes;
    };
    std::string volteado = bueno;
    // Flips a single bit halfway through. The length stays right, so only a check of the content
    // can notice it.
    volteado[volteado.size() / 2] ^= 0x40;
    std::string enorme_cuenta = bueno;
    // `sizeof` includes the terminating zero, so it gives 12 for the eleven letters and the byte
    // changed is at index 20.
    enorme_cuenta[sizeof("FUSIONMOVIL") + 8] = '\x7f';
    const std::vector<Dano> danos = {
        {"vacío", ""},
        {"cortado", bueno.substr(0, bueno.size() / 3)},
        {"un byte cambiado", volteado},
        {"cuenta enorme", enorme_cuenta},
        {"otro formato", "{\"vertices\": []}"},
    };
    for (const Dano& d : danos) {
        SCOPED_TRACE(d.nombre);
        // The damaged bytes go to the original path, so the lookup finds a file and has to reject
        // it by its content.
        ASSERT_TRUE(engine::file_system::write(ruta, d.bytes));
        // Without this the mesh from the round before would come out of the cache and the damaged
        // file would never be read. It also sets the counters back to zero, so the numbers below
        // belong to one round.
        FusionMallas::reiniciar();
        engine::LogCapture log;
        // The distance from the first element is the index of the case, which gives each actor its
        // own name: "Partida0", "Partida1" and so on.
        EXPECT_EQ(fusionar_actor(std::string("Partida") + std::to_string(&d - danos.data())), triangulos);
        EXPECT_EQ(FusionMallas::baked_hits, 0);
        EXPECT_EQ(FusionMallas::construidas, 1);
        // Exactly one line: the damage is reported, but not once per part or per failed step.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(FusionMallas::ruta_horneada("").substr(0, 10)));
    }
}

TEST_F(FusionHorneadaTest, FailedBakeSaveIsLoggedAndTheMeshStillUsed) {
    // A file where the folder should be: the folder cannot be made.
    ASSERT_TRUE(engine::file_system::make_folders(paquete.path() + "/assets/movil"));
    ASSERT_TRUE(engine::file_system::write(paquete.path() + "/" + FusionMallas::DIRECTORIO, "x"));
    FusionMallas::hornear = true;
    engine::LogCapture log;
    // The merge has to succeed even when saving fails: the helper still expects two sources and
    // one merged node, and the mesh must have triangles.
    EXPECT_GT(fusionar_actor("Horno"), 0u);
    EXPECT_TRUE(log.contains("No se pudo guardar fusión móvil: assets/movil/fusiones/"));
}

}  // namespace
