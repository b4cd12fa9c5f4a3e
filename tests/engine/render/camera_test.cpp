#include <gtest/gtest.h>

#include <memory>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/camera_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/render/render_test_util.h"

using engine::Camera3D;
using engine::Transform3D;
using engine::Vector2;
using engine::Vector3;
using engine::Viewport;
using render_test::expect_near;

namespace {

// A 1280×720 viewport as the root of a tree, with one camera at `at`
// looking at `target`.
struct CameraScene {
    engine::SceneTree tree{std::make_unique<Viewport>()};
    Viewport* viewport = static_cast<Viewport*>(tree.get_root());
    Camera3D* camera = viewport->add_child<Camera3D>("Camara");

    CameraScene(const Vector3& at, const Vector3& target) {
        camera->set_position(at);
        camera->look_at(target);
    }
};

TEST(Camera3D, CentreOfViewProjectsToScreenCentre) {
    CameraScene s(Vector3(0, 5, 10), Vector3(0, 0, 0));
    EXPECT_EQ(s.viewport->get_camera_3d(), s.camera);
    expect_near(s.camera->unproject_position(Vector3(0, 0, 0)), Vector2(640, 360), 1e-6);
}

TEST(Camera3D, PerspectiveProjectionMatchesHandComputedPoint) {
    // Camera at the origin looking down -z, 90° vertical field of view: a
    // point at depth d and height d sits on the top edge of the screen.
    CameraScene s(Vector3(), Vector3(0, 0, -1));
    s.camera->set_perspective(90.0, 0.1, 100.0);
    expect_near(s.camera->unproject_position(Vector3(0, 4, -4)), Vector2(640, 0), 1e-6);
    // Horizontal reach is scaled by the aspect ratio 16:9.
    expect_near(s.camera->unproject_position(Vector3(4 * 16.0 / 9.0, 0, -4)), Vector2(1280, 360), 1e-6);
    // Right of centre is right on screen, below is down (y grows downward).
    const Vector2 p = s.camera->unproject_position(Vector3(1, -1, -4));
    EXPECT_GT(p.x, 640);
    EXPECT_GT(p.y, 360);
}

TEST(Camera3D, OrthographicSizeIsTheVisibleHeight) {
    CameraScene s(Vector3(0, 0, 10), Vector3());
    s.camera->set_orthogonal(8.0, 0.1, 100.0);
    expect_near(s.camera->unproject_position(Vector3(0, 4, 0)), Vector2(640, 0), 1e-6);
    expect_near(s.camera->unproject_position(Vector3(0, -2, 0)), Vector2(640, 540), 1e-6);
    // Depth does not change an orthographic position.
    expect_near(s.camera->unproject_position(Vector3(1, 1, -30)), s.camera->unproject_position(Vector3(1, 1, 5)),
                1e-6);
    expect_near(s.camera->project_ray_normal(Vector2(100, 100)), Vector3(0, 0, -1), 1e-9);
}

TEST(Camera3D, PositionBehindCamera) {
    CameraScene s(Vector3(0, 0, 0), Vector3(0, 0, -1));
    struct Case {
        Vector3 point;
        bool behind;
    };
    const Case cases[] = {
        {{0, 0, -5}, false}, {{0, 0, 5}, true}, {{100, 0, 1}, true}, {{3, 2, -0.5}, false},
        {{0, 0, -0.01}, true},  // nearer than the near plane
    };
    for (const Case& c : cases) EXPECT_EQ(s.camera->is_position_behind(c.point), c.behind) << c.point.z;
    // Turning the camera around swaps front and back.
    s.camera->rotate_y(engine::math::PI);
    EXPECT_TRUE(s.camera->is_position_behind(Vector3(0, 0, -5)));
    EXPECT_FALSE(s.camera->is_position_behind(Vector3(0, 0, 5)));
}

TEST(Camera3D, ProjectPositionInvertsUnproject) {
    CameraScene s(Vector3(3, 7, 9), Vector3(0, 1, 0));
    for (const Vector3& world : {Vector3(0, 1, 0), Vector3(2, 0, -3), Vector3(-4, 2, 1)}) {
        const Vector2 screen = s.camera->unproject_position(world);
        const double depth = -(s.camera->get_global_transform().affine_inverse().xform(world)).z;
        expect_near(s.camera->project_position(screen, depth), world, 1e-6);
        // The ray through the pixel passes through the point.
        const Vector3 from = s.camera->project_ray_origin(screen);
        const Vector3 dir = s.camera->project_ray_normal(screen);
        expect_near(dir, (world - from).normalized(), 1e-6);
    }
}

TEST(Camera3D, ContentScalingKeepsScreenPositionsInBaseUnits) {
    CameraScene s(Vector3(0, 0, 10), Vector3());
    s.viewport->set_size(Vector2(2560, 1440));
    s.viewport->set_content_scale_size(Vector2(1280, 720));
    expect_near(s.camera->unproject_position(Vector3()), Vector2(640, 360), 1e-6);
    EXPECT_DOUBLE_EQ(s.viewport->get_content_scale_factor(), 2.0);
}

TEST(Camera3D, CurrentCameraHandsOverWhenItLeaves) {
    CameraScene s(Vector3(0, 0, 10), Vector3());
    auto* second = s.viewport->add_child<Camera3D>("Otra");
    EXPECT_TRUE(s.camera->is_current());
    second->make_current();
    EXPECT_EQ(s.viewport->get_camera_3d(), second);
    auto removed = s.viewport->remove_child(second);
    EXPECT_EQ(s.viewport->get_camera_3d(), s.camera);
    // Back in the tree it is current again: the wish travels with the node.
    s.viewport->add_child(std::move(removed));
    EXPECT_EQ(s.viewport->get_camera_3d(), second);
}

}  // namespace
