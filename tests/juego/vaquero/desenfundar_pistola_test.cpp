// Revolver arm animation: draw timeline, reload freeze, cases, recoil, pitch.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "entorno_vaquero.h"

using engine::Vector3;
using vaquero_test::EntornoVaquero;

namespace {

// Steps the revolver animator by hand with a chosen delta, draw wish and target, then checks its
// progress, bone poses and aim. Thrown cases go to a counter through an overridden hook, so no
// real ones are needed. The fixture turns shooting off and the tests set the reload timer
// themselves, which the animator reads on its next advance. A delta of 0 makes it take in a new
// state without letting time pass.
struct Contador : GestorDescartes {
    int lanzados = 0;
    void expulsar_casquillos(engine::Node3D*, int) override { ++lanzados; }
    void soltar_cargador(engine::Node3D*, int) override {}
};
// The counter lives inside the animator, so the pointer handed out stays valid for as long as the
// animator does.
struct AnimadorContado : desenfundar_pistola {
    Contador contador;
    GestorDescartes* _gestor_descartes() override { return &contador; }
};

class Desenfundar : public EntornoVaquero {
protected:
    cowboy_humano_base* v = nullptr;
    diana_practica* diana = nullptr;
    void SetUp() override {
        diana = vaquero_test::poner_diana(*this, Vector3(0, 0, -4));
        v = vaquero_test::poner_vaquero(*this);
        v->shooting_enabled = false;
    }
};

TEST_F(Desenfundar, DrawReachesExactlyOneIn33Or34StepsAndHolstersBack) {
    auto& p = *v->pistol;
    int pasos = 0;
    while (p.progress < 1.0 && pasos < 100) {
        p.advance(juego_test::kStep, true, diana);
        ++pasos;
    }
    EXPECT_EQ(p.progress, 1.0);
    EXPECT_GE(pasos, 33);
    // 33 steps of 1/60 s are 0.55 s. Rounding in the sum may leave progress just under 1 after
    // them, and then a 34th step is needed.
    EXPECT_LE(pasos, 34);
    pasos = 0;
    while (p.progress > 0.0 && pasos < 100) {
        p.advance(juego_test::kStep, false, nullptr);
        ++pasos;
    }
    EXPECT_EQ(p.progress, 0.0);
    EXPECT_LE(pasos, 34);
    // Snapped back to the setup poses at 0.
    for (const ArmChain& a : p.arms) {
        // At progress 0 the stored poses must be back, so that repeated draws do not build up
        // drift in the arm.
        EXPECT_TRUE(p.rig->get_bone_pose(a.upper).is_equal_approx(a.upper_pose));
        EXPECT_TRUE(p.rig->get_bone_pose(a.hand).is_equal_approx(a.hand_pose));
        EXPECT_EQ(a.pole, Vector3());
    }
}

TEST_F(Desenfundar, ReloadFreezesProgressAndThrowsCasesOnceFromAThird) {
    auto anim = std::make_shared<AnimadorContado>();
    v->pistol = anim;
    // The replacement starts with no rig of its own, so it needs setup before the first advance.
    anim->setup(v);
    // Forty steps are more than the 34 a draw may take.
    for (int i = 0; i < 40; ++i) anim->advance(juego_test::kStep, true, diana);
    ASSERT_EQ(anim->progress, 1.0);
    v->shooting->reload_remaining = v->shooting->reload_seconds = 3.0;
    int paso_lanzado = -1;
    for (int i = 0; i < 180; ++i) {
        v->shooting->reload_remaining = std::max(0.0, v->shooting->reload_remaining - juego_test::kStep);
        anim->advance(juego_test::kStep, false, nullptr);  // even undrawn wishes wait for the reload
        EXPECT_EQ(anim->progress, 1.0);
        // Notes only the first step on which the count is 1.
        if (anim->contador.lanzados == 1 && paso_lanzado < 0) paso_lanzado = i;
        if (v->shooting->reload_remaining <= 0.0) break;
    }
    EXPECT_EQ(anim->contador.lanzados, 1);
    // t >= 0.32 of 3 s first holds after 0.96 s: step 57 (0-based).
    EXPECT_EQ(paso_lanzado, 57);

    // A new reload that raises the timer throws again; the death replay throws nothing.
    v->shooting->reload_remaining = 3.0;
    // This call lets the animator see the timer go up, which marks a new reload. At 1.0 of 3 s
    // left, t is 0.67, past the 0.32 mark, so the next call throws.
    anim->advance(0.0, true, diana);
    v->shooting->reload_remaining = 1.0;
    anim->advance(0.0, true, diana);
    EXPECT_EQ(anim->contador.lanzados, 2);
    tree().set_meta("repeticion_muerte", true);
    v->shooting->reload_remaining = 2.5;
    // Raised from 1.0 to 2.5, this would count as a new reload if the replay mark were not set on
    // the tree.
    anim->advance(0.0, true, diana);
    v->shooting->reload_remaining = 1.0;
    anim->advance(0.0, true, diana);
    EXPECT_EQ(anim->contador.lanzados, 2);
}

TEST_F(Desenfundar, ReloadWhileHolsteredShowsNothingAndThrowsNothing) {
    auto anim = std::make_shared<AnimadorContado>();
    v->pistol = anim;
    anim->setup(v);
    v->shooting->reload_remaining = 0.5;
    anim->advance(juego_test::kStep, true, diana);
    // The reload freezes progress at 0 just as it does at 1, so the wish to draw has no effect
    // yet.
    EXPECT_EQ(anim->progress, 0.0);
    EXPECT_EQ(anim->contador.lanzados, 0);
}

TEST_F(Desenfundar, KickShowsInTheSameStepWithoutMovingProgressOrAim) {
    auto& p = *v->pistol;
    // Goes well past the end of the draw so that the smoothed aim has settled, and the difference
    // measured below is the kick alone.
    for (int i = 0; i < 60; ++i) p.advance(juego_test::kStep, true, diana);
    const engine::Transform3D antes = v->get_node<engine::Node3D>("Pistola")->get_global_transform();
    const engine::Quaternion aim = p.last_aim_rotation;
    p.trigger_recoil(false);
    p.advance(0.0, true, diana);
    const engine::Transform3D despues = v->get_node<engine::Node3D>("Pistola")->get_global_transform();
    EXPECT_EQ(p.progress, 1.0);
    // The kick is laid over the aim and must not enter the stored rotation, or the smoothing would
    // carry it into later steps.
    EXPECT_TRUE(p.last_aim_rotation.is_equal_approx(aim));
    EXPECT_NEAR(antes.basis.get_rotation_quaternion().angle_to(despues.basis.get_rotation_quaternion()),
                engine::math::deg_to_rad(7.0), 1e-3);
    // 0.028 m back along the bore and 0.012 m up.
    const Vector3 atras = despues.origin - antes.origin;
    EXPECT_NEAR(atras.length(), std::hypot(0.028, 0.012), 2e-3);
    // The bore points along -Z, so +Z is backwards. This rules out a kick of the right length that
    // goes mostly upwards.
    EXPECT_GT(atras.dot(antes.basis.z.normalized()), 0.02);
}

TEST_F(Desenfundar, PitchNeverExceedsItsLimit) {
    auto& p = *v->pistol;
    for (double altura : {40.0, -40.0}) {
        // A target 40 m up or down and 1 m away calls for nearly 90 degrees, far beyond the limit
        // of 1.1 rad, about 63 degrees.
        diana->set_position(Vector3(0, altura, -1.0));
        for (int i = 0; i < 40; ++i) p.advance(juego_test::kStep, true, diana);
        EXPECT_LE(std::fabs(p.aim_pitch), 1.1 + 1e-12);
        // Reaching the limit as well as staying within it shows that the pitch is clamped and has
        // not merely lagged behind.
        EXPECT_NEAR(std::fabs(p.aim_pitch), 1.1, 1e-9);
    }
}

TEST_F(Desenfundar, FirstAimedStepTakesTheWantedRotationAtOnce) {
    auto& p = *v->pistol;
    for (int i = 0; i < 40; ++i) p.advance(juego_test::kStep, true, diana);
    const engine::Quaternion primero = p.last_aim_rotation;
    diana->set_position(Vector3(1.0, 0, -4));
    p.advance(juego_test::kStep, true, diana);
    const double paso = primero.angle_to(p.last_aim_rotation);
    // Clearing the flag makes the next advance count as the first aimed one, which takes the
    // wanted rotation without smoothing.
    p.aim_rotation_initialized = false;
    p.advance(juego_test::kStep, true, diana);
    const engine::Quaternion de_golpe = p.last_aim_rotation;
    // A smoothed step covers about 18 percent of the way, so the full turn is some 5.5 times
    // larger. A factor of 3 leaves room for the part already turned.
    EXPECT_GT(primero.angle_to(de_golpe), paso * 3.0);  // smoothed step is 1 - exp(-0.2) of the way
}

}  // namespace
