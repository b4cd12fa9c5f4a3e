// Gaze limits and turning steps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math_util.h"
#include "entorno_vaquero.h"
#include "scripts/characters/mirada_objetivo.h"
#include "scripts/characters/pasos_giro.h"

using engine::Vector3;
using vaquero_test::EntornoVaquero;
namespace m = engine::math;

namespace {

// Drives the gaze and the turning steps by calling their advance methods by hand on a cowboy whose
// own physics is off, so time passes only when a test says so. Gaze tests move the target and run
// until the smoothed angles settle at their limits. Step tests turn the body themselves and pass
// the turned angle on, since the feet part is told of a turn separately from the body's rotation.
// One test uses a bare node to check that both parts stay idle without a skeleton.
class Mirada : public EntornoVaquero {
protected:
    cowboy_humano_base* v = nullptr;
    diana_practica* d = nullptr;
    void SetUp() override {
        v = vaquero_test::poner_vaquero(*this);
        v->set_physics_process(false);  // only the gaze runs
        d = vaquero_test::poner_diana(*this, Vector3(0, 0, -20), "D");
    }
    void mirar(int pasos) {
        for (int i = 0; i < pasos; ++i) v->gaze->advance(juego_test::kStep, d);
    }
};

TEST_F(Mirada, SideTargetIsClampedToFiftyFiveDegrees) {
    const double a = m::deg_to_rad(80.0);
    // Negative x is the side of positive yaw. The direction lies 80 degrees off the front, well
    // past the limit, so the yaw must stop at 55.
    d->set_position(Vector3(-std::sin(a), 0.64, -std::cos(a)) * 6.0);
    mirar(300);
    EXPECT_NEAR(v->gaze->yaw, m::deg_to_rad(55.0), 1e-6);
}

TEST_F(Mirada, TargetAtTheFeetLeansTheTorsoTwentyTwoDegrees) {
    d->set_position(Vector3(0, -30.0, -0.5));
    d->altura_mira = 0.0;
    mirar(600);
    EXPECT_NEAR(v->gaze->inclinacion_torso, m::deg_to_rad(22.0), 1e-6);
    // Looking down is shared between the parts: 22 degrees of torso lean plus 18 of pitch.
    // Positive pitch is down, so the upward limit in the next test is negative.
    EXPECT_NEAR(v->gaze->pitch, m::deg_to_rad(18.0), 1e-6);
}

TEST_F(Mirada, HighTargetTiltsUpThirtyAtMostWithoutLean) {
    d->set_position(Vector3(0, 40.0, -1.0));
    mirar(600);
    EXPECT_NEAR(v->gaze->pitch, m::deg_to_rad(-30.0), 1e-6);
    EXPECT_EQ(v->gaze->inclinacion_torso, 0.0);
}

TEST_F(Mirada, LostTargetReturnsStraightAhead) {
    d->set_position(Vector3(-3, 0, -3));
    mirar(100);
    EXPECT_GT(v->gaze->yaw, 0.3);
    // A null target is valid input and means none: the yaw eases back to zero over these ten
    // seconds instead of holding its last value.
    for (int i = 0; i < 600; ++i) v->gaze->advance(juego_test::kStep, nullptr);
    EXPECT_NEAR(v->gaze->yaw, 0.0, 1e-6);
}

TEST(MiradaInerte, WithoutSkeletonNothingHappens) {
    engine::Node3D sin_esqueleto;
    mirada_objetivo g;
    g.setup(&sin_esqueleto);
    // A target off to the side and below, which a working gaze turns and bends toward.
    engine::Node3D objetivo;
    objetivo.set_position(Vector3(-3, -2, -3));
    for (int i = 0; i < 60; ++i) g.advance(juego_test::kStep, &objetivo);
    EXPECT_EQ(g.yaw, 0.0);
    EXPECT_EQ(g.pitch, 0.0);
    EXPECT_EQ(g.inclinacion_torso, 0.0);
    pasos_giro p;
    p.setup(&sin_esqueleto);
    // A full second with a full radian of turn would call for a step if there were feet to move.
    p.advance(1.0, 1.0);
    EXPECT_TRUE(p.feet.empty());
}

// Takes over the gaze setup for its cowboy with physics off; here the steps part is advanced and
// the target is not used.
class Pasos : public Mirada {};

TEST_F(Pasos, ZeroDeltaChangesNothingAndSlowTurnsDoNotStep) {
    auto& s = *v->steps;
    ASSERT_EQ(s.feet.size(), 2u);
    // With no time passed the turn has no rate, so the 0.3 rad must be dropped and not added to
    // the accumulated yaw.
    s.advance(0.0, 0.3);
    EXPECT_EQ(s.accumulated_yaw, 0.0);
    // 0.02 rad/s is standing still: no turning step while the feet stay close.
    for (int i = 0; i < 30; ++i) s.advance(juego_test::kStep, 0.02 * juego_test::kStep);
    EXPECT_EQ(s.active_foot, -1);
}

TEST_F(Pasos, SteadyTurnStepsAfterEighteenDegreesAndFeetStayPlanted) {
    auto& s = *v->steps;
    const Vector3 izquierdo = s.feet[0].position;
    const double vel = 2.0;  // rad/s
    int pasos = 0;
    double girado = 0.0;
    while (s.active_foot < 0 && pasos < 200) {
        const double d_yaw = vel * juego_test::kStep;
        // The body turns before the steps part is told, by the same angle, so the feet are judged
        // against the new heading.
        v->rotate_y(d_yaw);
        girado += d_yaw;
        s.advance(juego_test::kStep, d_yaw);
        ++pasos;
        if (s.active_foot < 0) EXPECT_LT(s.feet[0].position.distance_to(izquierdo), 1e-12);
    }
    EXPECT_EQ(s.active_foot, 0);  // the left foot first
    EXPECT_GT(girado, s.step_angle);
    // The step must start on the first advance past the threshold. At 2/60 = 0.033 rad per
    // advance, a threshold of 18 degrees (0.314 rad) is passed on the tenth, at 0.333 rad.
    EXPECT_LT(girado, s.step_angle + vel * juego_test::kStep + 1e-9);
    // A faster turn shortens the step: 2 of 6 rad/s is a third of the way from 0.16 to 0.08, so
    // about 0.133 s.
    EXPECT_NEAR(s.duration, m::lerp(0.16, 0.08, 2.0 / 6.0), 1e-12);
    EXPECT_TRUE(vaquero_test::pose_finita(*v->pistol->rig));
}

TEST_F(Pasos, DisplacedFeetStepBackOneAfterTheOther) {
    auto& s = *v->steps;
    v->rotate_y(0.5);  // the body turned at once: both feet are off their spots
    int primero = -1, segundo = -1;
    for (int i = 0; i < 120; ++i) {
        // The reported turn is zero, so these steps come from the feet being off their spots and
        // not from accumulated yaw.
        s.advance(juego_test::kStep, 0.0);
        if (s.active_foot >= 0 && primero < 0) primero = s.active_foot;
        if (s.active_foot >= 0 && primero >= 0 && s.active_foot != primero) segundo = s.active_foot;
    }
    EXPECT_EQ(primero, 0);
    EXPECT_EQ(segundo, 1);
    EXPECT_FALSE(s.needs_step(0));
    EXPECT_FALSE(s.needs_step(1));
    EXPECT_EQ(s.lower_body, 0.0);
}

}  // namespace
