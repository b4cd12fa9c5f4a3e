/*
 * Builds a ragdoll of physical bones on the test figure and checks its bodies, its collisions,
 * when it counts as settled and the poses it hands back. A test starts it with iniciar, then steps
 * the world, calls registrar_pose to write the bones and asks asentado whether the quiet time is
 * long enough; detener ends it. The bodies are kept by bone index, and the recorded poses sit as
 * metadata on the skeleton, where they outlast the ragdoll. The last two tests need no ground: one
 * covers the pose list alone, the other a start that must fail.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/physics/physical_bone_3d.h"
#include "figura_prueba.h"

using namespace muerte_test;
using engine::PhysicalBone3D;
using juego_test::kStep;

namespace {

// The test figure standing on the ground, its ragdoll built from the rest pose.
class Ragdoll : public EntornoMuerte {
protected:
    // The ragdoll is not started here, so a test can change the pose first and have the bodies
    // start from it.
    Ragdoll() {
        auto* nodo = add<engine::Node3D>("Personaje");
        esq = poner_esqueleto(nodo);
    }
    // Gives null for a bone without a body, so callers can assert on it instead of adding an empty
    // entry to the map.
    PhysicalBone3D* cuerpo(const std::string& hueso) {
        auto it = ragdoll.cuerpos.find(esq->find_bone(hueso));
        return it == ragdoll.cuerpos.end() ? nullptr : it->second.get();
    }
    engine::Skeleton3D* esq = nullptr;
    cuerpo_sin_fuerza ragdoll;
};

// The last two fields are symmetric joint limits: xz for swinging, y for twisting about the bone's
// length. They are not read for rows with a hinge or no joint, which is why those hold 0.
struct FilaEsperada {
    const char* hueso;
    double length, radius, mass;
    PhysicalBone3D::JointType junta;
    double xz, y;
};

}  // namespace

TEST_F(Ragdoll, SixteenBodiesWithTheirShapesJointsAndLayers) {
    ASSERT_TRUE(ragdoll.iniciar(esq));
    EXPECT_TRUE(ragdoll.activo);
    auto* sim = dynamic_cast<engine::PhysicalBoneSimulator3D*>(esq->find_child("CuerpoSinFuerza", false));
    ASSERT_NE(sim, nullptr);
    EXPECT_TRUE(sim->is_simulating());
    EXPECT_EQ(sim->get_bones().size(), 16u);
    EXPECT_EQ(ragdoll.cuerpos.size(), 16u);
    using J = PhysicalBone3D::JointType;
    // Four trunk and head bones plus six limb bones on two sides make the sixteen bodies. The
    // table takes one side of each limb.
    const FilaEsperada filas[] = {
        {"Hips", 0.16, 0.12, 12, J::None, 0, 0},          {"Spine", 0.22, 0.12, 13, J::SixDof, 20, 12},
        {"Chest", 0.21, 0.14, 15, J::SixDof, 18, 12},     {"Head", 0.21, 0.10, 5, J::SixDof, 35, 30},
        {"UpperArm.L", 0.27, 0.045, 2.5, J::SixDof, 70, 35}, {"Forearm.R", 0.24, 0.04, 1.5, J::Hinge, 0, 0},
        {"Hand.L", 0.10, 0.035, 1.0, J::SixDof, 25, 0},  {"Thigh.R", 0.39, 0.065, 7, J::SixDof, 65, 25},
        {"Shin.L", 0.41, 0.055, 4, J::Hinge, 0, 0},       {"Foot.R", 0.16, 0.055, 1, J::SixDof, 25, 0},
    };
    for (const FilaEsperada& f : filas) {
        SCOPED_TRACE(f.hueso);
        PhysicalBone3D* c = cuerpo(f.hueso);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->get_name(), cuerpo_sin_fuerza::nombre_cuerpo(f.hueso));
        EXPECT_EQ(c->get_parent(), sim);
        EXPECT_DOUBLE_EQ(c->get_mass(), f.mass);
        EXPECT_DOUBLE_EQ(c->get_friction(), 0.85);
        EXPECT_DOUBLE_EQ(c->get_bounce(), 0.0);
        EXPECT_DOUBLE_EQ(c->get_linear_damp(), 0.4);
        // Hands and feet (their twist locked) all but stop turning on their own.
        const std::string hueso = f.hueso;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test that covers both sides.
        const bool mano = hueso.rfind("Hand", 0) == 0;
        const bool extremo = mano || hueso.rfind("Foot", 0) == 0;
        EXPECT_DOUBLE_EQ(c->get_angular_damp(), extremo ? 20.0 : 4.0);
        EXPECT_EQ(c->get_collision_layer(), 128u);
        // 129 is the ragdoll's own layer 128 plus layer 1, and the hands look for layer 1 alone. A
        // hand and the chest still push apart in a later test, because the chest's mask includes
        // the hand's layer.
        EXPECT_EQ(c->get_collision_mask(), mano ? 1u : 129u);
        EXPECT_FALSE(c->is_frozen());
        EXPECT_TRUE(c->get_body_offset().origin.is_equal_approx(Vector3(0, f.length / 2, 0)));
        // The body's centre is half a length along the bone and the joint half a length back, so
        // the joint sits at the bone's origin. For the hips that is 0.08 forth and 0.08 back.
        EXPECT_TRUE(c->get_joint_offset().origin.is_equal_approx(Vector3(0, -f.length / 2, 0)));
        ASSERT_EQ(c->get_shapes().size(), 1u);
        EXPECT_EQ(c->get_shapes()[0].kind, engine::CollisionShape::Kind::Capsule);
        EXPECT_DOUBLE_EQ(c->get_shapes()[0].radius, f.radius);
        // The height includes the round ends, so it cannot be less than two radii. The hips, 0.16
        // long with a radius of 0.12, get 0.24, while the thigh keeps its 0.39.
        EXPECT_DOUBLE_EQ(c->get_shapes()[0].height, std::max(f.length, 2 * f.radius));
        EXPECT_EQ(c->get_joint_type(), f.junta);
        if (f.junta == J::Hinge) {
            // The hinge bends up to 115 one way and just 8 the other, so the sign of its axis
            // matters as much as its direction.
            EXPECT_EQ(c->get_hinge_lower(), -115.0);
            EXPECT_EQ(c->get_hinge_upper(), 8.0);
            // The hinge axis (the frame's z) is the bone's x.
            EXPECT_TRUE(c->get_joint_offset().basis.z.is_equal_approx(Vector3(1, 0, 0)));
        } else if (f.junta == J::SixDof) {
            EXPECT_TRUE(c->get_angular_upper().is_equal_approx(Vector3(f.xz, f.y, f.xz)));
            EXPECT_TRUE(c->get_angular_lower().is_equal_approx(Vector3(-f.xz, -f.y, -f.xz)));
        }
    }
    // The body's centre is halfway along its bone.
    const Transform3D mundo_esq = esq->get_global_transform();
    const int muslo = esq->find_bone("Thigh.R");
    // 0.195 is half the thigh's length of 0.39, taken along the bone's y and then brought into
    // world space.
    EXPECT_TRUE(cuerpo("Thigh.R")->get_global_position().is_equal_approx(
        mundo_esq.xform(esq->get_bone_global_pose(muslo).xform(Vector3(0, 0.195, 0)))));
}

// Pushed out sideways in a few steps when the two bodies may touch; falling
// straight through when they ignore each other.
// The pair is taken away from the other bodies first.
double empuje_lateral(engine::SceneTree& arbol, PhysicalBone3D* suelto, PhysicalBone3D* dentro, const Vector3& lugar) {
    const Transform3D antes_suelto = suelto->get_global_transform();
    const Transform3D antes_dentro = dentro->get_global_transform();
    dentro->set_global_transform(Transform3D(Basis(), lugar));
    // The shift of 0.01 makes the bodies overlap off centre, which gives the push a sideways
    // direction. It is taken off again when the movement is measured.
    suelto->set_global_transform(Transform3D(Basis(), lugar + Vector3(0.01, 0, 0)));
    suelto->set_frozen(false);
    for (int i = 0; i < 3; ++i) arbol.physics_step(kStep);
    const Vector3 d = suelto->get_global_position() - lugar - Vector3(0.01, 0, 0);
    // Frozen before it is put back, so the body stays put while the next pair is tried.
    suelto->set_frozen(true);
    suelto->set_global_transform(antes_suelto);
    dentro->set_global_transform(antes_dentro);
    // The fall is left out by dropping y: gravity pulls the loose body down whether or not the two
    // collide.
    return Vector3(d.x, 0, d.z).length();
}

TEST_F(Ragdoll, EachBodyIgnoresItsNearestAncestorWithABody) {
    ASSERT_TRUE(ragdoll.iniciar(esq));
    // The neck has no body, so the head ignores the chest; the upper arm hangs from the chest.
    const std::pair<const char*, const char*> pares[] = {
        {"Spine", "Hips"},       {"Chest", "Spine"},   {"Head", "Chest"},   {"UpperArm.R", "Chest"},
        {"Forearm.L", "UpperArm.L"}, {"Hand.L", "Forearm.L"}, {"Thigh.L", "Hips"}, {"Shin.R", "Thigh.R"},
        {"Foot.R", "Shin.R"},
    };
    auto* sim = dynamic_cast<engine::PhysicalBoneSimulator3D*>(esq->find_child("CuerpoSinFuerza", false));
    ASSERT_NE(sim, nullptr);
    // Without joints, every body held still but the one that is let go.
    sim->stop_simulation();
    double x = 10.0;
    for (const auto& [hijo, padre] : pares) {
        SCOPED_TRACE(hijo);
        ASSERT_NE(cuerpo(hijo), nullptr);
        // Each pair gets its own place, 2 further along x and 5 up, away from the rest of the
        // figure and from earlier pairs.
        EXPECT_LT(empuje_lateral(tree(), cuerpo(hijo), cuerpo(padre), Vector3(x += 2.0, 5, 0)), 1e-6);
    }
    // Pairs without an exception do push apart.
    EXPECT_GT(empuje_lateral(tree(), cuerpo("Hand.R"), cuerpo("Chest"), Vector3(x += 2.0, 5, 0)), 0.002);
    // The spine is two bodies above the head, with the chest in between, so this shows that the
    // exception stops at the nearest ancestor.
    EXPECT_GT(empuje_lateral(tree(), cuerpo("Head"), cuerpo("Spine"), Vector3(x += 2.0, 5, 0)), 0.002);
}

TEST_F(Ragdoll, AMissingBoneGetsNoBodyAndOthersJoinTheNextAncestor) {
    auto* otro = add<engine::Node3D>("SinPecho");
    std::vector<HuesoPrueba> huesos;
    for (HuesoPrueba h : huesos_prueba()) {
        if (h.nombre == "Chest") continue;
        // The chest's children are handed to the spine, so that no bone names a parent that was
        // left out of the list.
        if (h.padre == "Chest") h.padre = "Spine";
        huesos.push_back(h);
    }
    engine::Skeleton3D* sin_pecho = poner_esqueleto(otro, huesos);
    cuerpo_sin_fuerza r;
    ASSERT_TRUE(r.iniciar(sin_pecho));
    EXPECT_EQ(r.cuerpos.size(), 15u);
    EXPECT_EQ(r.cuerpos.count(sin_pecho->find_bone("Chest")), 0u);
}

TEST_F(Ragdoll, ItLandsOnTheGroundAndSettles) {
    ASSERT_TRUE(ragdoll.iniciar(esq));
    bool asentado = false;
    // At most 600 steps are allowed. The order inside is step, record, ask, so the answer belongs
    // to the state the world has just reached.
    for (int i = 0; i < 600 && !asentado; ++i) {
        step_physics(1);
        ragdoll.registrar_pose();
        asentado = ragdoll.asentado(kStep);
    }
    EXPECT_TRUE(asentado);
    for (const auto& [hueso, ref] : ragdoll.cuerpos) {
        SCOPED_TRACE(esq->get_bone_name(hueso));
        const double radio = ref->get_shapes()[0].radius;
        // A capsule lying on the ground has its centre one radius up, and 0.03 of sinking is
        // allowed: the head, with radius 0.10, may go down to 0.07. The upper bound catches bodies
        // thrown into the air.
        EXPECT_GT(ref->get_global_position().y, radio - 0.03);
        EXPECT_LT(ref->get_global_position().y, 1.9);
    }
}

TEST_F(Ragdoll, OneFastBodyResetsTheQuietTime) {
    ASSERT_TRUE(ragdoll.iniciar(esq));
    // No world step in between: only the velocities set here count.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(ragdoll.asentado(kStep));
    // Together with the lower speeds further down this brackets the limits: 0.13 linear is too
    // fast and 0.1 is not, 0.36 angular is too fast and 0.3 is not.
    cuerpo("Foot.L")->set_linear_velocity({0, 0, 0.13});
    EXPECT_FALSE(ragdoll.asentado(kStep));
    EXPECT_EQ(ragdoll.reposo, 0.0);
    // The foot is stilled before the head is turned, so the second reset can come from the head
    // alone.
    cuerpo("Foot.L")->set_linear_velocity({});
    cuerpo("Head")->set_angular_velocity({0.36, 0, 0});
    EXPECT_FALSE(ragdoll.asentado(kStep));
    EXPECT_EQ(ragdoll.reposo, 0.0);
    cuerpo("Head")->set_angular_velocity({0.3, 0, 0});
    cuerpo("Foot.L")->set_linear_velocity({0.1, 0, 0});
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(ragdoll.asentado(kStep)) << i;
    bool asentado = false;
    // Eleven quiet calls are not enough and the thirteenth must be. The twelfth result is
    // overwritten unchecked, which leaves room for rounding in the summed time.
    for (int i = 0; i < 2; ++i) asentado = ragdoll.asentado(kStep);
    EXPECT_TRUE(asentado);
}

TEST_F(Ragdoll, PosesFollowTheBodiesAndBonesWithoutBodyKeepTheirStart) {
    const int brazo = esq->find_bone("UpperArm.R");
    // Bent before the start, so that bodies built from the rest pose and not the current one would
    // fail the comparison below.
    esq->set_bone_pose_rotation(brazo, engine::Quaternion::from_axis_angle({1, 0, 0}, -0.6));
    const int cuello = esq->find_bone("Neck");
    const Transform3D cuello_inicial = esq->get_bone_pose(cuello);
    ASSERT_TRUE(ragdoll.iniciar(esq));
    // Before any step the bodies give back the pose they started from.
    const auto iniciales = ragdoll.poses_actuales();
    ASSERT_EQ(static_cast<int>(iniciales.size()), esq->get_bone_count());
    for (int i = 0; i < esq->get_bone_count(); ++i) {
        SCOPED_TRACE(esq->get_bone_name(i));
        EXPECT_TRUE(iniciales[i].origin.is_equal_approx(ragdoll.pose_inicial[i].origin) ||
                    iniciales[i].origin.distance_to(ragdoll.pose_inicial[i].origin) < 1e-4);
        EXPECT_LT(iniciales[i].basis.get_rotation_quaternion().angle_to(
                      ragdoll.pose_inicial[i].basis.get_rotation_quaternion()),
                  1e-4);
    }
    // Starting the ragdoll and reading its poses write no metadata; it appears once registrar_pose
    // has run.
    EXPECT_FALSE(esq->has_meta("poses_fisicas"));
    step_physics(30);
    ragdoll.registrar_pose();
    const auto poses = cuerpo_sin_fuerza::leer_poses(esq->get_meta("poses_fisicas"));
    ASSERT_TRUE(poses.has_value());
    ASSERT_EQ(static_cast<int>(poses->size()), esq->get_bone_count());
    // The neck has no body, so its pose relative to its parent stays the one it had at the start,
    // even while the chest under it moves.
    EXPECT_TRUE((*poses)[cuello].is_equal_approx(cuello_inicial));
    // A bone with a body sits where its body says.
    const int cabeza = esq->find_bone("Head");
    // A body's world transform is skeleton times bone times body offset. Taking off the skeleton
    // on the left and the offset on the right leaves the bone's pose in the skeleton's space.
    const Transform3D esperado = esq->get_global_transform().affine_inverse() *
                                 cuerpo("Head")->get_global_transform() *
                                 cuerpo("Head")->get_body_offset().affine_inverse();
    EXPECT_TRUE(esq->get_bone_global_pose(cabeza).origin.distance_to(esperado.origin) < 1e-6);
    ragdoll.detener();
    EXPECT_FALSE(ragdoll.activo);
    ragdoll.registrar_pose();  // nothing once stopped
    step_physics(1);
    // Looked for after one more step, which gives the simulator node time to leave the tree.
    EXPECT_EQ(esq->find_child("CuerpoSinFuerza", false), nullptr);
    // The recorded poses stay on the skeleton after the stop, so they can still be read without
    // any bodies.
    EXPECT_TRUE(esq->has_meta("poses_fisicas"));
}

TEST(PosesFisicas, ListRoundTripAndMalformedLists) {
    const std::vector<Transform3D> poses = {
        Transform3D(),
        Transform3D(Basis::from_euler({0.2, -0.4, 1.1}), Vector3(0.1, -2, 3)),
    };
    const auto leidas = cuerpo_sin_fuerza::leer_poses(cuerpo_sin_fuerza::lista_poses(poses));
    ASSERT_TRUE(leidas.has_value());
    ASSERT_EQ(leidas->size(), 2u);
    // Compared exactly, so the list must keep rotation and position without any loss.
    EXPECT_EQ((*leidas)[1], poses[1]);
    EXPECT_FALSE(cuerpo_sin_fuerza::leer_poses(engine::Variant()).has_value());
    // One faulty entry makes the whole read fail, here by being too short and next by holding a
    // number in the fourth place. A caller gets no partial list.
    EXPECT_FALSE(cuerpo_sin_fuerza::leer_poses(engine::Array{engine::Array{Vector3()}}).has_value());
    EXPECT_FALSE(
        cuerpo_sin_fuerza::leer_poses(engine::Array{engine::Array{Vector3(), Vector3(), Vector3(), 1.0}}).has_value());
}

// The harness has no physics world attached, so iniciar must return false and leave no simulator
// under the skeleton. A null skeleton is refused in the same way.
TEST(RagdollSinMundo, NothingStartsAndNothingIsLeftBehind) {
    juego_test::SceneHarness h;
    auto* nodo = h.add<engine::Node3D>("Personaje");
    engine::Skeleton3D* esq = poner_esqueleto(nodo);
    cuerpo_sin_fuerza r;
    EXPECT_FALSE(r.iniciar(esq));
    EXPECT_FALSE(r.activo);
    EXPECT_EQ(esq->find_child("CuerpoSinFuerza", false), nullptr);
    EXPECT_FALSE(r.iniciar(nullptr));
}
