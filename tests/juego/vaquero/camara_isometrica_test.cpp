// Game camera: isometric placement and controls, first-person view and its
// spring follower, mesh hiding and restoring.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "entorno_vaquero.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/mirada_objetivo.h"

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;
namespace m = engine::math;

namespace {

// Checks the spring follower on its own with hand-fed deltas, then the camera in a scene with a
// cowboy. The camera tests push input events or set the static first-person flag, then read the
// public fields and transform of the camera. Input acts as soon as it is pushed, while a change of
// the flag shows only after a frame has been stepped. The switch test also walks the cowboy's
// meshes, because changing view hides and restores them.
TEST(Seguimiento, FirstCallTakesTheEyesThenFollowsCappedAtThreeMetresPerSecond) {
    seguimiento_primera_persona s;
    s.actualizar(0.016, Vector3(0, 1.6, 0), 0.2, 0.1);
    EXPECT_EQ(s.posicion, Vector3(0, 1.6, 0));
    EXPECT_EQ(s.yaw, 0.2);
    const Vector3 lejos(10, 1.6, 0);
    // Zero is the x that the first call left, so the first difference measured below is a real
    // step.
    double anterior = 0.0;
    for (int i = 0; i < 60; ++i) {
        s.actualizar(1.0 / 60.0, lejos, 0, 0);
        EXPECT_LE(s.velocidad_posicion.length(), 3.0 + 1e-12);
        // At 3 m/s a step of 1/60 s covers at most 0.05 m. Sixty steps cover at most 3 m of the
        // 10, so the target stays ahead during the whole loop.
        EXPECT_LE(s.posicion.x - anterior, 3.0 / 60.0 + 1e-12);
        anterior = s.posicion.x;
    }
    const Vector3 antes = s.posicion;
    s.actualizar(5.0, lejos, 0, 0);  // a long frame counts as 0.1 s
    // 0.1 s at 3 m/s gives 0.3 m. Were the 5 s taken whole, the cap alone would allow 15 m and the
    // view could jump to the target.
    EXPECT_LE(s.posicion.distance_to(antes), 0.3 + 1e-12);
    s.reiniciar();
    EXPECT_FALSE(s.inicializado);
    EXPECT_EQ(s.velocidad_posicion, Vector3());
    // The angles are zeroed by hand so that the direction has a known answer: no yaw and no pitch
    // look along -Z.
    s.yaw = s.pitch = 0.0;
    EXPECT_LT((s.direccion() - Vector3(0, 0, -1)).length(), 1e-12);
}

class Camara : public vaquero_test::EntornoVaquero {
protected:
    cowboy_humano_base* v = nullptr;
    camara_isometrica* cam = nullptr;
    void SetUp() override {
        v = vaquero_test::poner_vaquero(*this);
        cam = add<camara_isometrica>();
    }
    // Goes through push_input, so the camera meets the event on its normal input path. A drag
    // carries both the new position, used for pinching, and the relative movement.
    void toque(int dedo, Vector2 pos, bool pulsado) {
        InputEvent e = InputEvent::screen_touch(dedo, pos, pulsado);
        push_input(e);
    }
    void arrastre(int dedo, Vector2 pos, Vector2 rel) {
        InputEvent e = InputEvent::screen_drag(dedo, pos, rel);
        push_input(e);
    }
};

TEST_F(Camara, IsometricPlacementLooksDownAboutThirtyFiveDegrees) {
    // At 45 degrees each horizontal offset is 12 * 0.7071 = 8.485, and the height 12 / sqrt(2) is
    // the same. The ground distance is 12, so the downward angle is atan(8.485 / 12), about 35.26
    // degrees.
    const Vector3 esperado = cam->objetivo + Vector3(std::sin(m::PI / 4) * 12, 12 / std::sqrt(2.0), std::cos(m::PI / 4) * 12);
    EXPECT_LT(cam->get_global_position().distance_to(esperado), 1e-9);
    // A camera looks along its own -Z. The vector has unit length, so the arcsine of its downward
    // part is the pitch.
    const Vector3 mira = -cam->get_global_basis().z;
    EXPECT_NEAR(std::asin(-mira.y), std::atan(1 / std::sqrt(2.0)), 1e-9);
    EXPECT_EQ(cam->projection, engine::Camera3D::ProjectionType::Orthogonal);
}

TEST_F(Camara, TouchMouseAndKeys) {
    const double az = cam->azimuth;
    toque(0, Vector2(100, 100), true);
    arrastre(0, Vector2(150, 100), Vector2(50, 0));
    // One finger turns the view by 0.008 rad per pixel, against the drag: 50 px to the right give
    // -0.4.
    EXPECT_NEAR(cam->azimuth, az - 0.4, 1e-12);
    // Pinch apart zooms in; closer than 12 px changes nothing.
    toque(1, Vector2(300, 100), true);
    const double antes = cam->size;
    arrastre(1, Vector2(450, 100), Vector2(150, 0));  // 150 -> 300 px apart
    // The first finger must be remembered at x = 150, where its drag ended, for the old gap to be
    // 300 - 150 = 150 px. The size is scaled by old gap over new, here one half, and stops at the
    // minimum zoom.
    EXPECT_NEAR(cam->size, std::max(cam->zoom_minimo, antes * 150.0 / 300.0), 1e-9);
    const double tras = cam->size;
    arrastre(1, Vector2(155, 100), Vector2(-295, 0));  // 5 px from the other finger
    EXPECT_EQ(cam->size, tras);
    toque(2, Vector2(600, 100), true);
    const double az3 = cam->azimuth;
    // With a single finger these 20 px would have turned the view by 0.16 rad.
    arrastre(0, Vector2(170, 100), Vector2(20, 0));  // three fingers: nothing
    EXPECT_EQ(cam->azimuth, az3);
    EXPECT_EQ(cam->size, tras);
    // Releases are matched by finger number, so the zero position does not matter. A finger left
    // in the map would make the next one-finger drag count as a pinch.
    for (int d = 0; d < 3; ++d) toque(d, Vector2(), false);
    EXPECT_TRUE(cam->toques_isometricos.empty());
    for (int i = 0; i < 50; ++i) {
        InputEvent e = InputEvent::mouse_button(engine::MouseButton::WheelDown, true);
        push_input(e);
    }
    // Fifty notches are meant to overshoot the range, and the exact comparison shows that the size
    // is clamped to the limit itself.
    EXPECT_EQ(cam->size, cam->zoom_maximo);
    for (int i = 0; i < 50; ++i) {
        InputEvent e = InputEvent::mouse_button(engine::MouseButton::WheelUp, true);
        push_input(e);
    }
    EXPECT_EQ(cam->size, cam->zoom_minimo);
    InputEvent mov = InputEvent::mouse_motion(Vector2(), Vector2(10, 0), engine::MOUSE_MASK_RIGHT);
    push_input(mov);
    InputEvent r = InputEvent::key(engine::Key::R, true);
    push_input(r);
    // The wheel left the size at its minimum, so R has to carry it right across to the maximum as
    // well as set the azimuth back to 45 degrees.
    EXPECT_EQ(cam->azimuth, m::PI / 4);
    EXPECT_EQ(cam->size, cam->zoom_maximo);
}

// A cancelled touch forgets its finger as a release does, and a press that
// comes cancelled is never remembered: neither turns the view.
TEST_F(Camara, CancelledTouchesNeitherStayNorTurn) {
    const double az = cam->azimuth;
    toque(0, Vector2(100, 100), true);
    // The last argument marks the touch as cancelled. Here it comes with a release, and below with
    // a press.
    InputEvent cancelado = InputEvent::screen_touch(0, Vector2(100, 100), false, true);
    push_input(cancelado);
    EXPECT_TRUE(cam->toques_isometricos.empty());
    InputEvent presion_cancelada = InputEvent::screen_touch(1, Vector2(100, 100), true, true);
    push_input(presion_cancelada);
    EXPECT_TRUE(cam->toques_isometricos.empty());
    // Had finger 1 been remembered, this 50 px drag would have turned the view by 0.4 rad.
    arrastre(1, Vector2(150, 100), Vector2(50, 0));
    EXPECT_EQ(cam->azimuth, az);
}

TEST_F(Camara, FirstPersonFromTheEyesAndBackToTheSavedView) {
    cam->size = 11.0;
    // The transform and the size are noted before the flag changes, since the return to the
    // isometric view is compared with them.
    const engine::Transform3D iso = cam->get_global_transform();
    EstadoPartida::camara_primera_persona = true;
    tree().set_paused(true);  // the switch happens also while paused
    step_frames(1);
    tree().set_paused(false);
    EXPECT_TRUE(cam->primera_activa);
    EXPECT_EQ(cam->projection, engine::Camera3D::ProjectionType::Perspective);
    EXPECT_EQ(cam->fov, 80.0);
    // Eyes 0.1 above the Head bone and the forward lean of 0.1.
    engine::Skeleton3D* esq = v->pistol->rig.get();
    // The bone pose is relative to the skeleton, so the skeleton's global transform is needed to
    // bring the head into world space.
    const Vector3 cabeza = esq->get_global_transform().xform(esq->get_bone_global_pose(esq->find_bone("Head")).origin);
    // The offset is written in world axes: -Z is forward only because the cowboy faces that way
    // here.
    EXPECT_LT(cam->get_global_position().distance_to(cabeza + Vector3(0, 0.1, -0.1)), 1e-6);
    // Only the arms, sleeves and the gun are drawn; every other mesh is
    // hidden, so the body throws no shadow under the eye either.
    int ocultas = 0;
    for (auto* malla : v->find_children_of_type<engine::MeshInstance3D>("*", true)) {
        const std::string& n = malla->get_name();
        const bool propia = n == "Cuerpo_humano_Brazos" || n == "Camisa_ajustada_Mangas" ||
                            v->get_node_or_null("Pistola")->is_ancestor_of(malla);
        // Meshes carrying this mark are left out of the visibility check.
        if (malla->has_meta("fusion_original")) continue;
        EXPECT_EQ(malla->is_visible(), propia) << n;
        ocultas += !propia;
    }
    // Guards against a loop that passes because it met no mesh to hide.
    EXPECT_GT(ocultas, 0);
    EstadoPartida::camara_primera_persona = false;
    step_frames(1);
    EXPECT_TRUE(cam->get_global_transform().is_equal_approx(iso));
    EXPECT_EQ(cam->size, 11.0);
    for (auto* malla : v->find_children_of_type<engine::MeshInstance3D>("*", true)) {
        EXPECT_NE(malla->cast_shadow, engine::ShadowCasting::ShadowsOnly) << malla->get_name();
        // rfind with position 0 matches only at the start of the name, so it works as a prefix
        // test for the hat and the shirt torso.
        if (malla->get_name().rfind("Sombrero", 0) == 0 || malla->get_name().rfind("Camisa_torso", 0) == 0)
            EXPECT_TRUE(malla->is_visible()) << malla->get_name();
        // The separate arms mesh belongs to first person only, so coming back must hide it instead
        // of showing every mesh.
        if (malla->get_name() == "Cuerpo_humano_Brazos") EXPECT_FALSE(malla->is_visible());
    }
}

TEST_F(Camara, ViewYawNeverLeavesTheNeckLimit) {
    EstadoPartida::camara_primera_persona = true;
    // With physics off, the cowboy's own step cannot replace the yaw set by hand on the next line.
    v->set_physics_process(false);
    v->gaze->yaw = 2.5;  // whatever the gaze says
    step_frames(1);
    const Vector3 mira = -cam->get_global_basis().z;
    // Both signs are flipped so that looking along -Z gives yaw 0 and turning towards -X is
    // positive. The requested 2.5 rad is about 143 degrees and must come out as 55.
    EXPECT_NEAR(std::atan2(-mira.x, -mira.z), m::deg_to_rad(55.0), 1e-6);
}

TEST_F(Camara, CloseLowEnemyPushesTheEyesForward) {
    auto* d = vaquero_test::poner_diana(*this, Vector3(0, 0, -0.5), "D");
    d->altura_mira = 0.2;
    EstadoPartida::camara_primera_persona = true;
    for (int i = 0; i < 5; ++i) step(1);
    // The push is eased in over time, so 240 frames are given for it to settle within 1e-4 of its
    // final value.
    for (int i = 0; i < 240; ++i) step_frames(1);
    EXPECT_NEAR(cam->adelanto_cercano, 0.26, 1e-4);
}

}  // namespace
