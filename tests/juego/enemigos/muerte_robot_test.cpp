/*
 * Checks the death effect that takes a robot's meshes apart, topples and scatters the pieces,
 * fades them and removes itself after 2.8 s. Each test builds a small robot of stacked boxes,
 * calls muerte_robot::capture on it and then steps physics, reading the pieces as they move.
 * Further tests cover skinned sources, whose pieces must appear exactly where the skeleton drew
 * them, and the static cache that captures share. That cache outlives a single effect, so the base
 * fixture clears it before each test.
 */
#include <cmath>
#include <limits>
#include <memory>

#include "engine/math/basis.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/skin.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/tests/enemigo_esfera.h"
#include "tests/juego/enemigos/enemigos_fixture.h"

using engine::Transform3D;
using engine::Vector3;

namespace {

// Returns a new mesh object on each call, even for equal sizes. The cache tests depend on this to
// tell a shared mesh from separate ones.
std::shared_ptr<engine::BoxMesh> caja(double lado) {
    auto c = std::make_shared<engine::BoxMesh>();
    c->set_size(Vector3(lado, lado, lado));
    return c;
}

// Takes the lowest of the eight corners of the local bounds after the global transform. For a box
// these are its real corners, so the result is exact at any rotation; a rounder shape would get a
// value at or below its true lowest point.
double mas_bajo(const engine::MeshInstance3D* m) {
    const engine::AABB b = m->get_mesh()->get_aabb();
    double y = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 8; ++i) y = std::min(y, m->get_global_transform().xform(b.get_corner(i)).y);
    return y;
}

class MuerteRobotTest : public enemigos_test::EnemigosFixture {
protected:
    // A robot standing at `donde` whose model (at "Modelo", or "Vuelo/Modelo"
    // 0.8 m up for a flyer) holds three stacked boxes.
    enemigo_esfera* robot(int64_t numero, bool volador = false, const Vector3& donde = Vector3(2, 0, 1)) {
        // numero decides how the pieces fly, so robots built with the same number and place can be
        // compared. The robot's own physics is switched off, which keeps its root where the test
        // put it.
        auto r = std::make_unique<enemigo_esfera>();
        r->enemy_number = numero;
        r->respawn_automatico = false;
        r->set_physics_process(false);
        engine::Node3D* modelo;
        if (volador) {
            auto* vuelo = r->add_child<engine::Node3D>("Vuelo");
            vuelo->set_position(Vector3(0, 0.8, 0));
            modelo = vuelo->add_child<engine::Node3D>("Modelo");
        } else {
            modelo = r->add_child<engine::Node3D>("Modelo");
        }
        // One material is shared by the three boxes, and its alpha is 0.8 rather than 1 so that a
        // fade which overwrites the alpha can be told from one that scales it.
        auto mat = std::make_shared<engine::StandardMaterial3D>();
        mat->albedo_color = engine::Color(0.3, 0.3, 0.3, 0.8);
        for (int i = 0; i < 3; ++i) {
            auto* m = modelo->add_child<engine::MeshInstance3D>("Parte" + std::to_string(i));
            m->set_mesh(caja(0.3));
            m->material_override = mat;
            // Centres rise from 0.3 to 0.9 m, shifting 0.1 m sideways each time. The lowest box
            // therefore starts with its bottom 0.15 m above the model's origin.
            m->set_position(Vector3(0.1 * i, 0.3 + 0.3 * i, 0));
        }
        auto* r3 = escena->add_child(std::move(r));
        r3->set_global_position(donde);
        r3->set_rotation(Vector3(0, 0.6, 0));
        return r3;
    }
    std::vector<engine::MeshInstance3D*> piezas(muerte_robot* e) {
        std::vector<engine::MeshInstance3D*> out;
        for (auto& p : e->pieces) out.push_back(p.mesh.get());
        return out;
    }
};

TEST_F(MuerteRobotTest, MismoRobotMismoEstallido) {
    // a and b share number and position, so they must match after 100 steps, velocities to the
    // last bit. c differs only in its number, and one differing piece is enough to show that the
    // number matters.
    muerte_robot* a = muerte_robot::capture(robot(4));
    muerte_robot* b = muerte_robot::capture(robot(4));
    muerte_robot* c = muerte_robot::capture(robot(5));
    ASSERT_EQ(a->pieces.size(), 3u);
    step_physics(100);
    bool distinto = false;
    for (std::size_t i = 0; i < a->pieces.size(); ++i) {
        EXPECT_TRUE(a->pieces[i].mesh->get_global_transform().is_equal_approx(b->pieces[i].mesh->get_global_transform()));
        EXPECT_EQ(a->pieces[i].velocity, b->pieces[i].velocity);
        if (!(a->pieces[i].velocity == c->pieces[i].velocity)) distinto = true;
    }
    EXPECT_TRUE(distinto);
}

TEST_F(MuerteRobotTest, ElVoladorCaeAlrededorDeSuRaizYNadaBajaDelSuelo) {
    enemigo_esfera* r = robot(2, true, Vector3(0, 0.4, 0));
    muerte_robot* e = muerte_robot::capture(r, "Vuelo/Modelo");
    // The floor is the height of the robot's root, 0.4, although the model itself hangs 0.8 m
    // higher at 1.2. Taking the model's height instead would leave the pieces lying in the air.
    EXPECT_DOUBLE_EQ(e->floor_y, 0.4);
    EXPECT_TRUE(e->has_meta("registro_desmontaje"));
    EXPECT_TRUE(e->is_in_group("desmontajes_repeticion"));
    engine::ObjectRef<muerte_robot> ref(e);
    // Refs rather than raw pointers, because the pieces are freed with the effect and are checked
    // again after that.
    std::vector<engine::ObjectRef<engine::MeshInstance3D>> refs;
    for (auto* p : piezas(e)) refs.push_back(p);
    double minimo = 1e9;
    // 167 steps is the last count at which the effect still exists, so the minimum covers its
    // whole life. The pieces may come no closer than 0.015 m to the floor, with 1e-9 left for
    // rounding.
    for (int i = 0; i < 167; ++i) {
        step_physics(1);
        for (auto& p : refs)
            if (p) minimo = std::min(minimo, mas_bajo(p.get()));
    }
    EXPECT_GE(minimo, 0.4 + 0.015 - 1e-9);
    EXPECT_TRUE(e->impacted);
    step_physics(2);
    EXPECT_FALSE(ref.is_valid());
    for (auto& p : refs) EXPECT_FALSE(p.is_valid());
}

TEST_F(MuerteRobotTest, SeVuelcaHaciaAtras) {
    enemigo_esfera* r = robot(3);
    // Clears the 0.6 rad turn that the helper gives, so that the robot's back points along the
    // world's +z and the fall can be read from z alone.
    r->set_rotation(Vector3());
    muerte_robot* e = muerte_robot::capture(r);
    step_physics(36);  // the topple is over
    ASSERT_TRUE(e->impacted);
    // The top part lies toward the robot's +z (behind it: it faced -z).
    const Vector3 cima = e->pieces[2].mesh->get_global_position();
    // The top box started 0.9 m up and almost directly over the root, so a z offset above 0.6 m
    // can come only from the model lying down backwards.
    EXPECT_GT(cima.z - r->get_global_position().z, 0.6);
}

TEST_F(MuerteRobotTest, QueMallasDanPieza) {
    // Covers the rules for what becomes a piece. A plainly hidden mesh gives none, but one hidden
    // because it was merged does, by its fusion_original mark. The merged mesh itself is skipped,
    // since its parts already stand for it, as are transient effects and nodes without a mesh.
    enemigo_esfera* r = robot(1);
    auto* modelo = r->get_node<engine::Node3D>("Modelo");
    modelo->get_node<engine::Node3D>("Parte0")->hide();
    auto* fundida = modelo->get_node<engine::Node3D>("Parte1");
    fundida->hide();
    fundida->set_meta("fusion_original", true);
    auto* fusion = modelo->add_child<engine::MeshInstance3D>("FusionMovil_1");
    fusion->set_mesh(caja(1));
    fusion->set_meta("fusion_movil", true);
    auto* llama = modelo->add_child<engine::MeshInstance3D>("Llama");
    llama->set_mesh(caja(0.1));
    llama->set_meta("transient_effect", true);
    modelo->add_child<engine::MeshInstance3D>("SinMalla");
    muerte_robot* e = muerte_robot::capture(r);
    ASSERT_EQ(e->pieces.size(), 2u);  // Parte1 (merged away) and Parte2
}

TEST_F(MuerteRobotTest, OpacidadYFinDelEfecto) {
    muerte_robot* e = muerte_robot::capture(robot(1));
    engine::ObjectRef<muerte_robot> ref(e);
    // A step of 0.025 s puts the readings near the ends and at the middle of the fade: 70 steps
    // make 1.75 s, 91 make 2.275 s, 111 make 2.775 s and 113 make 2.825 s.
    const double d = 0.025;
    step_physics(70, d);  // 1.75 s
    EXPECT_DOUBLE_EQ(e->get_meta("opacidad_repeticion").as_real(), 1.0);
    // Three pieces share one material, so there is a single entry to fade, not one for each piece.
    EXPECT_EQ(e->fade_materials.size(), 1u);
    step_physics(21, d);  // 2.275 s
    // 2.275 s is halfway between 1.75 and 2.8 s, hence 0.5. The material's alpha is scaled from
    // its own value: 0.8 x 0.5 = 0.4.
    EXPECT_NEAR(e->get_meta("opacidad_repeticion").as_real(), 0.5, 1e-6);
    EXPECT_NEAR(e->fade_materials[0].material->albedo_color->a, 0.4, 1e-6);
    EXPECT_EQ(e->fade_materials[0].material->transparency, engine::StandardMaterial3D::Transparency::Alpha);
    EXPECT_EQ(e->pieces[0].mesh->cast_shadow, engine::ShadowCasting::Off);
    step_physics(20, d);  // 2.775 s
    ASSERT_TRUE(ref.is_valid());
    step_physics(2, d);
    EXPECT_FALSE(ref.is_valid());
}

TEST_F(MuerteRobotTest, AlPasoDeSesentaSeVaEnElPasoDeLos2_8Segundos) {
    engine::ObjectRef<muerte_robot> ref(muerte_robot::capture(robot(2)));
    // 167 steps come to 2.783 s, just short of the end.
    step_physics(167);
    ASSERT_TRUE(ref.is_valid());
    step_physics(1);  // step 168 = 2.8 s, however the steps summed up
    EXPECT_FALSE(ref.is_valid());
}

TEST_F(MuerteRobotTest, LasPiezasAcabanQuietasEnElSuelo) {
    muerte_robot* e = muerte_robot::capture(robot(9, false, Vector3(0, 0.2, 0)));
    // 160 steps is 2.67 s, late enough for the pieces to settle and early enough for them to
    // exist. The vertical speed must be exactly zero, while sliding may still be dying away below
    // 0.01. The floor is at 0.2 here, so a resting box has its lowest corner at 0.215.
    step_physics(160);
    for (auto& p : e->pieces) {
        EXPECT_EQ(p.velocity.y, 0.0);
        EXPECT_LT(std::hypot(p.velocity.x, p.velocity.z), 0.01);
        EXPECT_NEAR(mas_bajo(p.mesh.get()), 0.2 + 0.015, 1e-6);
    }
}

TEST_F(MuerteRobotTest, UnMaterialDeShaderNoSeDesvanece) {
    enemigo_esfera* r = robot(1);
    auto shader = std::make_shared<engine::ShaderMaterial>();
    // The override replaces the standard material on all three boxes, so nothing is left with an
    // albedo alpha to fade.
    for (auto* m : r->get_node("Modelo")->find_children_of_type<engine::MeshInstance3D>())
        m->material_override = shader;
    muerte_robot* e = muerte_robot::capture(r);
    EXPECT_TRUE(e->fade_materials.empty());
    // At 2.5 s the fade is well under way for standard materials, yet the pieces must still show
    // the very same shader object.
    step_physics(150);
    for (auto& p : e->pieces) EXPECT_EQ(p.mesh->get_active_material(0), shader);
}

// Skinned sources

class MuerteEsqueletoTest : public MuerteRobotTest {
protected:
    // A skeleton of two bones (Hips, Spine) in a bent pose with one mesh.
    engine::MeshInstance3D* malla_con_pesos(enemigo_esfera* r, bool mezclada) {
        // Added after the three boxes, so the skinned mesh comes fourth among the pieces. Both
        // bones are bent about different axes, so a piece placed by the rest pose, or by one bone
        // alone, would miss its expected position.
        auto* esqueleto = r->get_node("Modelo")->add_child<engine::Skeleton3D>("Esqueleto");
        esqueleto->set_position(Vector3(0, 0.1, 0));
        const int cadera = esqueleto->add_bone("Hips", -1, Transform3D(engine::Basis(), Vector3(0, 0.5, 0)));
        const int torso = esqueleto->add_bone("Spine", cadera, Transform3D(engine::Basis(), Vector3(0, 0.4, 0)));
        esqueleto->set_bone_pose_rotation(cadera, engine::Quaternion::from_axis_angle(Vector3(0, 0, 1), 0.4));
        esqueleto->set_bone_pose_rotation(torso, engine::Quaternion::from_axis_angle(Vector3(1, 0, 0), 0.7));
        // Binds come from the rest transforms, so the bent pose set above does not leak into them.
        auto skin = esqueleto->create_skin_from_rest_transforms();
        engine::SurfaceArrays a = caja(0.2)->get_mesh_arrays();
        for (std::size_t v = 0; v < a.vertices.size(); ++v) {
            // The rests add up to 0.5 + 0.4 = 0.9 m, so this centres the box on the Spine joint in
            // the skeleton's space.
            a.vertices[v] += Vector3(0, 0.9, 0);
            // Four bone slots are written for each vertex, with the unused ones pointing at bone 0
            // with zero weight. In the rigid case cadera is listed too but weighs nothing, so the
            // weights and not the indices decide whether one bone carries the mesh.
            a.bones.insert(a.bones.end(), {torso, cadera, 0, 0});
            if (mezclada)
                a.weights.insert(a.weights.end(), {0.6, 0.4, 0.0, 0.0});
            else
                a.weights.insert(a.weights.end(), {1.0, 0.0, 0.0, 0.0});
        }
        auto malla = std::make_shared<engine::ArrayMesh>();
        malla->add_surface_from_arrays(engine::PrimitiveType::Triangles, a);
        auto* m = esqueleto->add_child<engine::MeshInstance3D>("Cuerpo");
        m->set_mesh(malla);
        m->set_skin(skin);
        return m;
    }
    // Where the skinned vertex v of `m` is drawn in the world.
    static Vector3 en_mundo(const engine::MeshInstance3D* m, std::size_t v) {
        // Linear blend skinning done by hand: each bone moves the vertex by its global pose times
        // its bind pose, and the results are summed by weight. The same index b serves for pose
        // and bind, which holds because the skin was made from this skeleton's own bones.
        const engine::SurfaceArrays& a = m->get_mesh()->surface_get_arrays(0);
        const engine::Skeleton3D* s = m->get_skeleton();
        Vector3 p;
        for (int k = 0; k < 4; ++k) {
            const double w = a.weights[v * 4 + k];
            if (w <= 0) continue;
            const int b = a.bones[v * 4 + k];
            p += (s->get_bone_global_pose(b) * m->get_skin()->get_bind_pose(b)).xform(a.vertices[v]) * w;
        }
        return s->get_global_transform().xform(p);
    }
};

TEST_F(MuerteEsqueletoTest, UnSoloHuesoConservaLaMallaYLaPoneElHueso) {
    for (bool mezclada : {false, true}) {
        enemigo_esfera* r = robot(1);
        engine::MeshInstance3D* fuente = malla_con_pesos(r, mezclada);
        // The rigid mesh reports bone 1, the Spine; the 0.6/0.4 blend has no single carrier and
        // gives -1.
        EXPECT_EQ(muerte_robot::hueso_rigido(*fuente->get_mesh()), mezclada ? -1 : 1);
        // Expected positions are taken from the source before the capture and compared before a
        // step runs, so the effect has not yet moved anything.
        std::vector<Vector3> esperado;
        for (std::size_t v = 0; v < fuente->get_mesh()->surface_get_arrays(0).vertices.size(); ++v)
            esperado.push_back(en_mundo(fuente, v));
        muerte_robot* e = muerte_robot::capture(r);
        ASSERT_EQ(e->pieces.size(), 4u);
        engine::MeshInstance3D* pieza = e->pieces[3].mesh.get();
        EXPECT_EQ(pieza->get_skin(), nullptr);
        const engine::SurfaceArrays& a = pieza->get_mesh()->surface_get_arrays(0);
        ASSERT_EQ(a.vertices.size(), esperado.size());
        // The two cases reach the same picture by different ways. A rigid mesh keeps its arrays,
        // bone data included, and the piece's transform does the work; a blended one is baked in
        // its current pose, so its bone data is gone.
        EXPECT_EQ(a.bones.empty(), mezclada) << "a single-bind piece keeps its source's data";
        for (std::size_t v = 0; v < esperado.size(); ++v)
            EXPECT_TRUE(pieza->get_global_transform().xform(a.vertices[v]).is_equal_approx(esperado[v])) << v;
        r->free_now();
        e->free_now();
    }
}

TEST_F(MuerteEsqueletoTest, SinEsqueletoLaMallaMezcladaNoDaPieza) {
    enemigo_esfera* r = robot(1);
    engine::MeshInstance3D* fuente = malla_con_pesos(r, true);
    // Points the mesh at a node that does not exist. Without a pose the blend cannot be baked, so
    // only the three plain boxes become pieces.
    fuente->set_skeleton_path("../NoHay");
    muerte_robot* e = muerte_robot::capture(r);
    EXPECT_EQ(e->pieces.size(), 3u);
}

// Caches

TEST_F(MuerteRobotTest, LasCachesNoCrecenConLasMuertes) {
    // The helper's own meshes are replaced before the capture, so just this one reaches the cache,
    // which started empty: 40 robots with three parts each must leave one entry.
    auto compartida = caja(0.4);
    for (int i = 0; i < 40; ++i) {
        enemigo_esfera* r = robot(i);
        for (auto* m : r->get_node("Modelo")->find_children_of_type<engine::MeshInstance3D>()) m->set_mesh(compartida);
        muerte_robot::capture(r);
        r->free_now();
    }
    EXPECT_EQ(muerte_robot::tamano_cache_pivotes(), 1u);
    // Every robot with meshes of its own: bounded all the same.
    for (int i = 0; i < 300; ++i) {
        enemigo_esfera* r = robot(i);
        muerte_robot::capture(r);
        r->free_now();
        step_physics(1);
    }
    EXPECT_LE(muerte_robot::tamano_cache_pivotes(), muerte_robot::LIMITE_CACHE);
}

TEST_F(MuerteRobotTest, UnaMallaNuevaNuncaTomaLaEntradaDeOtraLiberada) {
    for (double lado : {0.3, 0.9}) {
        enemigo_esfera* r = robot(1);
        auto malla = caja(lado);
        auto* m = r->get_node<engine::MeshInstance3D>("Modelo/Parte0");
        m->set_mesh(malla);
        // Leaves the node as the mesh's owner, so freeing the robot can release it. The 0.9 box of
        // the next round may then be given the same address, and a cache that trusted the address
        // alone would hand back the 0.3 copy.
        malla.reset();
        muerte_robot* e = muerte_robot::capture(r);
        const engine::AABB b = e->pieces[0].mesh->get_mesh()->get_aabb();
        EXPECT_NEAR(b.size.x, lado, 1e-9);
        // The piece's mesh is centred on its own origin, which is the point it turns about.
        EXPECT_TRUE(b.get_center().is_equal_approx(Vector3()));
        r->free_now();
        e->free_now();
    }
    // A mesh edited after its first death gets a fresh centred copy.
    enemigo_esfera* r = robot(1);
    auto malla = caja(0.3);
    r->get_node<engine::MeshInstance3D>("Modelo/Parte0")->set_mesh(malla);
    // Only the effect is freed. The robot and its mesh stay, so the second capture meets the same
    // mesh object with a new size, and an entry matched by identity alone would still measure 0.3.
    muerte_robot::capture(r)->free_now();
    malla->set_size(Vector3(0.5, 0.5, 0.5));
    muerte_robot* e = muerte_robot::capture(r);
    EXPECT_NEAR(e->pieces[0].mesh->get_mesh()->get_aabb().size.x, 0.5, 1e-9);
}

}  // namespace
