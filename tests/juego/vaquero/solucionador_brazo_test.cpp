// The two-bone arm solver: lengths kept, reach clamps, poles and fallbacks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/quaternion.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/generador_figura.h"
#include "scripts/characters/modelo_vaquero.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// A bare figure with the revolver and an animator bound to it (no character hooks).
struct Brazo : ::testing::Test {
    engine::Node3D personaje{"Personaje"};
    // Declared after the figure, so it is destroyed before the nodes it was set up on.
    std::shared_ptr<desenfundar_pistola> anim = std::make_shared<desenfundar_pistola>();
    engine::Skeleton3D* esq = nullptr;

    // The order matters: the animator is set up on a figure that already has its skeleton and
    // revolver. The fatal assertion stops a test from posing with an animator that did not become
    // active.
    void SetUp() override {
        esq = generador_figura::construir(&personaje, modelo_vaquero::definicion());
        modelo_vaquero::construir_revolver(&personaje);
        anim->setup(&personaje);
        ASSERT_TRUE(anim->activo());
    }
    Vector3 origen(int hueso) const { return esq->get_bone_global_pose(hueso).origin; }
    // Measures the posed bones from joint to joint and compares them with the lengths stored in
    // the chain, so a solver that reached its target by stretching a bone would fail here.
    void esperar_largos(const ArmChain& a) const {
        EXPECT_NEAR(origen(a.upper).distance_to(origen(a.elbow)), a.upper_length(), 1e-6);
        EXPECT_NEAR(origen(a.elbow).distance_to(origen(a.hand)), a.forearm_length(), 1e-6);
    }
};

TEST_F(Brazo, KeepsBothLengthsAndPlacesThePalm) {
    ArmChain& a = anim->arms[0];
    const Quaternion giro = Quaternion::from_euler(Vector3(-1.2, 0.3, 0.1));
    const Vector3 palma(0.15, 1.35, 0.4);
    anim->pose_arm(a, palma, giro, 1.0);
    esperar_largos(a);
    // The turn from the hand's rest orientation to the wanted one. The palm offset is expressed
    // for the resting hand, so it takes this same turn before being added to the wrist to find
    // where the palm ended up.
    const Quaternion d = giro * a.hand_rest.basis.get_rotation_quaternion().inverse();
    EXPECT_LT((origen(a.hand) + d.xform(a.palm_offset)).distance_to(palma), 1e-6);
    EXPECT_TRUE(engine::Basis(giro).is_equal_approx(esq->get_bone_global_pose(a.hand).basis));
}

TEST_F(Brazo, ClampsTheReachBothWays) {
    ArmChain& a = anim->arms[1];
    const double l1 = a.upper_length(), l2 = a.forearm_length();
    // With the rest orientation the hand has no extra turn, so the wrist target is simply the palm
    // minus palm_offset.
    const Quaternion reposo = a.hand_rest.basis.get_rotation_quaternion();
    const Vector3 hombro = origen(a.upper);
    struct Caso { Vector3 palma; double alcance; };
    // The first palm lies about 2.26 from the shoulder, and the arm must stop 0.001 short of
    // straight. The second puts the wrist target only 0.01 below the shoulder, and the arm must
    // stop 0.001 outside its fully folded length.
    const Caso casos[] = {
        {hombro + Vector3(-2.0, 0.3, 1.0), l1 + l2 - 0.001},                      // far beyond
        {hombro + a.palm_offset + Vector3(0.0, -0.01, 0.0), std::fabs(l1 - l2) + 0.001},  // on the shoulder
    };
    for (const Caso& c : casos) {
        anim->pose_arm(a, c.palma, reposo, -1.0);
        esperar_largos(a);
        EXPECT_NEAR(origen(a.hand).distance_to(hombro), c.alcance, 1e-6);
    }
}

TEST_F(Brazo, FallbackPoleIsProjectedSoTheArmDoesNotStretch) {
    // A wish pole along the arm leaves nothing after projection: the fallback
    // (0.8, -0.4, 0.2) must be projected too, or the elbow leaves its circle.
    struct PoloFijo : desenfundar_pistola {
        Vector3 polo;
        // Replaces the solver's choice of bend direction, so the test can feed it a degenerate
        // pole through the ordinary pose_arm path.
        Vector3 arm_bend_direction(ArmChain&, double) override { return polo; }
    };
    // A second animator on the same figure: it poses the same skeleton, so origen() still reads
    // its results.
    auto propio = std::make_shared<PoloFijo>();
    propio->setup(&personaje);
    ArmChain& a = propio->arms[0];
    const Vector3 hombro = origen(a.upper);
    // This reach is not perpendicular to the fallback pole: (0.35, -0.25, 0.05) dot (0.8, -0.4,
    // 0.2) is 0.28 + 0.1 + 0.01 = 0.39. Used unprojected, the fallback would therefore push the
    // elbow along the arm as well as sideways.
    const Vector3 palma = hombro + Vector3(0.35, -0.25, 0.05);
    const Quaternion reposo = a.hand_rest.basis.get_rotation_quaternion();
    propio->polo = (palma - a.palm_offset - hombro);  // exactly along shoulder -> wrist
    propio->pose_arm(a, palma, reposo, 1.0);
    EXPECT_NEAR(origen(a.upper).distance_to(origen(a.elbow)), a.upper_length(), 1e-6);
    EXPECT_NEAR(origen(a.elbow).distance_to(origen(a.hand)), a.forearm_length(), 1e-6);
    // The elbow bends toward the fallback's side (+x for side +1).
    const Vector3 u = (origen(a.hand) - hombro).normalized();
    // The elbow's offset from the shoulder with its part along the arm removed, which leaves only
    // the bend.
    const Vector3 flexion = origen(a.elbow) - hombro - u * u.dot(origen(a.elbow) - hombro);
    EXPECT_GT(flexion.normalized().dot(Vector3(0.8, -0.4, 0.2).normalized()), 0.0);
    propio->polo = Vector3();  // a zero pole has its fallback too: never NaN
    propio->pose_arm(a, palma, reposo, 1.0);
    EXPECT_TRUE(esq->get_bone_global_pose(a.elbow).is_finite());
}

// Covers a NaN position, a NaN rotation and a zero quaternion, which has no length to normalize
// by. The whole skeleton is checked, since a bad bone would also spoil the global poses of its
// children.
TEST_F(Brazo, BrokenTargetsNeverWriteNaN) {
    ArmChain& a = anim->arms[0];
    const Quaternion reposo = a.hand_rest.basis.get_rotation_quaternion();
    const double nan = std::nan("");
    anim->pose_arm(a, Vector3(nan, 1, 0), reposo, 1.0);
    anim->pose_arm(a, Vector3(0.2, 1.2, 0.3), Quaternion(nan, 0, 0, 1), 1.0);
    anim->pose_arm(a, Vector3(0.2, 1.2, 0.3), Quaternion(0, 0, 0, 0), 1.0);
    for (int i = 0; i < esq->get_bone_count(); ++i) EXPECT_TRUE(esq->get_bone_global_pose(i).is_finite());
}

TEST(BrazoVaquero, ElbowPoleTurnsAtMostPointThreeRadiansPerSolve) {
    cowboy_humano_base vaquero;
    generador_figura::construir(&vaquero, modelo_vaquero::definicion());
    modelo_vaquero::construir_revolver(&vaquero);
    vaquero.pistol->setup(&vaquero);
    ArmChain& a = vaquero.pistol->arms[0];
    const Vector3 hombro = a.upper_rest.origin;
    const Vector3 muneca = hombro + Vector3(0.0, -0.1, 0.45);
    a.draw_phase = 1.0;
    // With a zero pole there is no earlier direction to turn from, so this first answer is taken
    // as the direction later calls should settle on.
    a.pole = Vector3();
    const Vector3 deseado = vaquero.pole_codo_cowboy(a, 1.0, muneca);
    const Vector3 d = (muneca - hombro).normalized();
    // Start the pole a full turn of 1.5 rad away about the arm.
    a.pole = engine::Basis::from_axis_angle(d, 1.5).xform(deseado);
    Vector3 anterior = a.pole;
    int pasos = 0;
    // The loop never writes a.pole itself: progress depends on each call keeping its turned pole
    // in the chain. The cap of 20 ends the test if the pole never arrives.
    while (pasos < 20) {
        const Vector3 p = vaquero.pole_codo_cowboy(a, 1.0, muneca);
        // Rounding can lift the dot product just above 1, where acos would give NaN, hence the
        // min.
        EXPECT_LE(std::acos(std::min(1.0, anterior.normalized().dot(p))), 0.3 + 1e-9);
        anterior = p;
        ++pasos;
        if (p.dot(deseado) > 1.0 - 1e-9) break;
    }
    // The angle left after each call is 1.2, 0.9, 0.6, 0.3 and then 0, so the fifth call arrives.
    EXPECT_EQ(pasos, 5);  // 1.5 rad at 0.3 per solve
}

TEST(BrazoVaquero, ZeroWristGivesTheFixedPole) {
    cowboy_humano_base vaquero;
    generador_figura::construir(&vaquero, modelo_vaquero::definicion());
    modelo_vaquero::construir_revolver(&vaquero);
    vaquero.pistol->setup(&vaquero);
    ArmChain& a = vaquero.pistol->arms[1];
    // Passing the shoulder as the wrist leaves no arm direction to project against. The exact
    // comparison also shows that the fixed pole comes back unnormalized (its length is 1.1), with
    // x negative for side -1.
    const Vector3 p = vaquero.pole_codo_cowboy(a, -1.0, a.upper_rest.origin);
    EXPECT_EQ(p, Vector3(-0.9, -0.6, -0.2));
}

}  // namespace
