// Opens a real window with OpenGL (Xvfb, or SDL's offscreen EGL driver when
// there is no X), draws a small scene and checks the captured frame at
// pixels whose colour the scene decides. Skips when no GL can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/io/file_system.h"
#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/os/application.h"
#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/display.h"
#include "engine/render/environment.h"
#include "engine/render/image.h"
#include "engine/render/label_3d.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/multimesh.h"
#include "engine/render/shader.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/skin.h"
#include "engine/render/surface_tool.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/gl_window.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 360;

std::string artefact_dir() {
    const char* t = std::getenv("JUEGO_TEST_TMP");
    const std::string dir = std::string(t ? t : "/tmp") + "/e2e";
    (void)file_system::make_folders(dir);
    return dir;
}

std::shared_ptr<StandardMaterial3D> colour(const Color& c, bool unshaded = false) {
    auto m = std::make_shared<StandardMaterial3D>();
    m->albedo_color = c;
    m->unshaded = unshaded;
    return m;
}

MeshInstance3D* add_box(Node* parent, const Vector3& size, const Vector3& at, std::shared_ptr<Material> mat) {
    auto* mi = parent->add_child<MeshInstance3D>();
    auto box = std::make_shared<BoxMesh>();
    box->set_size(size);
    mi->set_mesh(box);
    mi->material_override = std::move(mat);
    mi->set_position(at);
    return mi;
}

// A square prism 2 m long up +y, its lower half bound to bone 0, the upper to bone 1.
std::shared_ptr<ArrayMesh> limb_mesh() {
    SurfaceTool st;
    st.begin();
    const double h = 0.15;
    BoxMesh part;
    part.set_size(Vector3(2 * h, 1.0, 2 * h));
    for (int bone = 0; bone < 2; ++bone) {
        const SurfaceArrays& a = part.get_mesh_arrays();
        const int32_t base = static_cast<int32_t>(st.vertex_count());
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            st.set_normal(a.normals[i]);
            st.set_bones({bone, 0, 0, 0});
            st.set_weights({1, 0, 0, 0});
            st.add_vertex(a.vertices[i] + Vector3(0, 0.5 + bone, 0));
        }
        for (int32_t idx : a.indices) st.add_index(base + idx);
    }
    return st.commit();
}

class Panel : public CanvasItem {
public:
    using CanvasItem::CanvasItem;

protected:
    void draw() override {
        RoundedRectStyle s;
        s.bg_color = Color(0.1, 0.2, 0.6, 1.0);
        s.corner_radius = {8, 8, 8, 8};
        s.border_width = {2, 2, 2, 2};
        s.border_color = Color(1, 1, 1, 1);
        draw_rounded_rect(Rect2(10, 10, 220, 60), s);
        TextLayoutOptions o;
        o.font_size = 28;
        draw_text(nullptr, Vector2(24, 22), "Puntos: 10", o, Color(1, 1, 1, 1));
    }
};

struct Sample {
    double r, g, b;
};

Sample at(const Image& img, const Vector2& p) {
    const Color c = img.get_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    return {c.r, c.g, c.b};
}

double luminance(const Sample& s) { return 0.3 * s.r + 0.59 * s.g + 0.11 * s.b; }

// A capture test's hidden kWidth × kHeight window on a display of its own
// (see test::CaptureDisplay); `platform` is null when no GL can be had.
struct CaptureWindow {
    test::CaptureDisplay gl;
    SceneTree tree{std::make_unique<Window>()};
    std::unique_ptr<PlatformBackend> platform = gl.open(tree, kWidth, kHeight);
    Window* root() { return static_cast<Window*>(tree.get_root()); }
};

// A camera 10 m out on +z, looking down -z at the origin.
Camera3D* front_camera(Node* root) {
    auto* cam = root->add_child<Camera3D>("Camara");
    cam->set_position(Vector3(0, 0, 10));
    cam->set_perspective(60.0, 0.1, 100.0);
    return cam;
}

// The camera over the origin and a shadowing sun leaning toward +x.
Camera3D* camera_and_sun(Node* root, double shadow_distance) {
    auto* cam = root->add_child<Camera3D>("Camara");
    cam->set_position(Vector3(0, 6, 10));
    cam->look_at(Vector3(0, 0.5, 0));
    cam->set_perspective(60.0, 0.1, 400.0);
    auto* sun = root->add_child<DirectionalLight3D>("Sol");
    sun->set_basis(Basis::looking_at(Vector3(0.5, -1, 0).normalized(), Vector3(0, 0, 1)));
    sun->shadow_enabled = true;
    sun->directional_shadow_max_distance = shadow_distance;
    return cam;
}

// A square plane `side` metres wide at the origin, facing up.
MeshInstance3D* add_plane(Node* parent, const std::string& name, double side, const Color& c) {
    auto* mi = parent->add_child<MeshInstance3D>(name);
    auto plane = std::make_shared<PlaneMesh>();
    plane->set_size(Vector2(side, side));
    mi->set_mesh(plane);
    mi->material_override = colour(c);
    return mi;
}

// A world environment whose background is a sky program of `body`.
std::shared_ptr<Environment> sky_program(Node* root, const std::string& body) {
    auto env = std::make_shared<Environment>();
    env->background_mode = Environment::Background::Sky;
    env->sky = std::make_shared<Sky>();
    env->sky->sky_material = std::make_shared<ShaderMaterial>();
    env->sky->sky_material->set_shader(Shader::from_source("#pragma kind sky\n" + body));
    root->add_child<WorldEnvironment>("Entorno")->environment = env;
    return env;
}

// A grey 30 m ground with a red 1 × 2 × 1 box standing at the origin.
void ground_and_box(Node* root) {
    add_plane(root, "Suelo", 30, Color(0.7, 0.7, 0.7, 1));
    add_box(root, Vector3(1, 2, 1), Vector3(0, 1, 0), colour(Color(0.9, 0.1, 0.1, 1)));
}

TEST(RenderCapture, SceneDrawsWhereItShould) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();
    EXPECT_FALSE(root->is_headless());
    EXPECT_NE(root->get_adapter_name(), "null");

    Camera3D* cam = camera_and_sun(root, 40.0);

    auto env = std::make_shared<Environment>();
    env->background_mode = Environment::Background::Sky;
    env->sky = std::make_shared<Sky>();
    env->ambient_light_color = Color(1, 1, 1, 1);
    env->ambient_light_energy = 0.25;
    env->fog_enabled = true;
    env->fog_density = 0.02;
    env->fog_light_color = Color(0.6, 0.7, 0.8, 1.0);
    env->fog_sky_affect = 0.0;
    root->add_child<WorldEnvironment>("Entorno")->environment = env;

    root->directional_shadow_size = 2048;

    ground_and_box(root);
    add_box(root, Vector3(10, 10, 10), Vector3(0, 5, -160), colour(Color(1, 1, 0, 1), true));

    // The limb: bone 0 at the shoulder turned 90° about z, so the limb that
    // rests pointing up now points to -x.
    auto* skeleton = root->add_child<Skeleton3D>("Esqueleto");
    skeleton->set_position(Vector3(-3, 1.5, 0));
    const int upper = skeleton->add_bone("brazo");
    skeleton->add_bone("antebrazo", upper, Transform3D(Basis(), Vector3(0, 1, 0)));
    skeleton->set_bone_pose_rotation(upper, Quaternion::from_axis_angle(Vector3(0, 0, 1), math::PI * 0.5));
    auto* limb = skeleton->add_child<MeshInstance3D>("Brazo");
    limb->set_mesh(limb_mesh());
    limb->set_skin(skeleton->create_skin_from_rest_transforms());
    limb->material_override = colour(Color(0.1, 0.9, 0.1, 1), true);

    auto* label = root->add_child<Label3D>("Cartel");
    label->text = "HOLA";
    label->font_size = 64;
    label->pixel_size = 0.01;
    label->outline_size = 0;
    label->billboard = BillboardMode::Enabled;
    label->set_position(Vector3(3.5, 2.5, 0));

    auto* layer = root->add_child<CanvasLayer>("Interfaz");
    layer->add_child<Panel>("Panel");

    Application app(w.tree, std::move(w.platform));
    for (int i = 0; i < 3; ++i) app.iterate(1.0 / 60.0);
    EXPECT_GT(root->get_monitors().draw_calls, 5);
    EXPECT_GT(root->get_monitors().primitives, 100);

    Image img;
    ASSERT_TRUE(root->capture(img));
    ASSERT_EQ(img.get_width(), kWidth);
    ASSERT_EQ(img.get_height(), kHeight);
    const std::string png = artefact_dir() + "/render_scene.png";
    ASSERT_TRUE(img.save_png(png)) << png;

    // The red box, on its sunlit top.
    const Sample box = at(img, cam->unproject_position(Vector3(0, 2, 0)));
    EXPECT_GT(box.r, box.g + 0.25);
    EXPECT_GT(box.r, box.b + 0.25);

    // Ground in the box's shadow (the sun leans toward +x) against lit ground.
    const Sample shadow = at(img, cam->unproject_position(Vector3(1.0, 0, 0.1)));
    const Sample lit = at(img, cam->unproject_position(Vector3(-1.5, 0, 1.5)));
    EXPECT_GT(luminance(lit), luminance(shadow) + 0.2) << luminance(lit) << " vs " << luminance(shadow);
    EXPECT_GT(luminance(lit), 0.4);

    // The limb lies where the pose puts it, not where it rests.
    const Sample limb_posed = at(img, cam->unproject_position(Vector3(-4.5, 1.5, 0)));
    EXPECT_GT(limb_posed.g, 0.7);
    EXPECT_LT(limb_posed.r, 0.3);
    const Sample limb_rest = at(img, cam->unproject_position(Vector3(-3, 3.0, 0)));
    EXPECT_LT(limb_rest.g - limb_rest.r, 0.3);

    // The far yellow box is lost in the fog: close to the fog colour.
    const Sample far = at(img, cam->unproject_position(Vector3(0, 5, -155)));
    EXPECT_NEAR(far.r, 0.6, 0.08);
    EXPECT_NEAR(far.g, 0.7, 0.08);
    EXPECT_NEAR(far.b, 0.8, 0.08);

    // The label: white glyph pixels around its anchor.
    const Vector2 anchor = cam->unproject_position(Vector3(3.5, 2.5, 0));
    int white = 0;
    for (int y = -20; y <= 20; ++y)
        for (int x = -60; x <= 60; ++x) {
            const Sample s = at(img, anchor + Vector2(x, y));
            if (s.r > 0.9 && s.g > 0.9 && s.b > 0.9) ++white;
        }
    EXPECT_GT(white, 80);

    // The canvas panel and its text.
    const Sample panel = at(img, Vector2(14, 66));
    EXPECT_NEAR(panel.r, 0.1, 0.05);
    EXPECT_NEAR(panel.b, 0.6, 0.05);
    int text = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 220; ++x) {
            const Sample s = at(img, Vector2(x, y));
            if (s.r > 0.8 && s.g > 0.8) ++text;
        }
    EXPECT_GT(text, 150);
}

// Casters wholly outside the sun's shadow box (out of view and past the
// shadow distance) cost no shadow draw, while a near caster still shadows.
TEST(RenderCapture, CastersOutsideTheShadowBoxAreNotDrawn) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    Camera3D* cam = camera_and_sun(root, 20.0);
    ground_and_box(root);

    Application app(w.tree, std::move(w.platform));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    const int64_t alone = root->get_monitors().draw_calls;

    // Behind the camera and far beyond the shadow distance, each of its own look.
    for (int i = 0; i < 6; ++i)
        add_box(root, Vector3(1, 2, 1), Vector3(i * 3.0, 1, 300), colour(Color(0.1, 0.1 * i, 0.9, 1)));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, alone);

    Image img;
    ASSERT_TRUE(root->capture(img));
    const Sample shadow = at(img, cam->unproject_position(Vector3(1.0, 0, 0.1)));
    const Sample lit = at(img, cam->unproject_position(Vector3(-1.5, 0, 1.5)));
    EXPECT_GT(luminance(lit), luminance(shadow) + 0.2) << luminance(lit) << " vs " << luminance(shadow);
}

// A caster out of view casts only when its shadow, thrown along the light,
// can land in view: one below the view's lower edge (the light goes down and
// away from the view) leaves the frame exactly as it was, one to the left
// whose shadow reaches across the ground into view still darkens it.
TEST(RenderCapture, CastersOutOfViewCastOnlyWhereTheirShadowCanBeSeen) {
    struct Case {
        const char* what;
        Vector3 size, at;
        bool casts;
        Vector3 shaded;  // ground point its shadow covers (when it casts)
    };
    const Case cases[] = {
        {"below the view, shadow away from it", Vector3(1, 2, 1), Vector3(0, 1, 12), false, {}},
        {"left of the view, shadow into it", Vector3(1, 20, 1), Vector3(-20, 10, 0), true, Vector3(-11, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureWindow w;
        if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
        Window* root = w.root();
        Camera3D* cam = camera_and_sun(root, 40.0);
        ground_and_box(root);
        Application app(w.tree, std::move(w.platform));
        for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
        const int64_t alone = root->get_monitors().draw_calls;
        Image before;
        ASSERT_TRUE(root->capture(before));

        MeshInstance3D* caster = add_box(root, c.size, c.at, colour(Color(0.1, 0.3, 0.9, 1)));
        for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
        ASSERT_FALSE(cam->is_position_in_frustum(c.at)) << "the caster must stand out of view";
        EXPECT_EQ(root->get_monitors().draw_calls, alone + (c.casts ? 1 : 0));
        Image after;
        ASSERT_TRUE(root->capture(after));
        if (!c.casts) {
            EXPECT_TRUE(after.data() == before.data());
            continue;
        }
        const Vector2 p = cam->unproject_position(c.shaded);
        EXPECT_GT(luminance(at(before, p)), luminance(at(after, p)) + 0.2)
            << luminance(at(before, p)) << " vs " << luminance(at(after, p));
        // Hidden, it casts no more: the frame is as before it came.
        caster->set_visible(false);
        for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
        ASSERT_TRUE(root->capture(after));
        EXPECT_TRUE(after.data() == before.data());
    }
}

// One mesh under plain opaque looks of different colours draws once per
// look in view but only once in the shadow map.
TEST(RenderCapture, PlainLooksOfOneMeshShareTheirShadowDraw) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    camera_and_sun(root, 40.0);
    Application app(w.tree, std::move(w.platform));
    auto box = std::make_shared<BoxMesh>();
    box->set_size(Vector3(0.5, 1, 0.5));
    constexpr int kBoxes = 6;
    for (int i = 0; i < kBoxes; ++i) {
        auto* mi = root->add_child<MeshInstance3D>();
        mi->set_mesh(box);
        mi->material_override = colour(Color(0.9, 0.15 * i, 0.1, 1));
        mi->set_position(Vector3(i - 2.5, 0.5, 0));
    }
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, kBoxes + 1);

    // Copies equal to the first look (one per actor) join its draw, until a
    // tint on one copy sets that one apart.
    std::vector<std::shared_ptr<StandardMaterial3D>> copies;
    for (int i = 0; i < 3; ++i) {
        auto* mi = root->add_child<MeshInstance3D>();
        mi->set_mesh(box);
        copies.push_back(colour(Color(0.9, 0.0, 0.1, 1)));
        mi->material_override = copies.back();
        mi->set_position(Vector3(i - 1.0, 0.5, 2));
    }
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, kBoxes + 1);
    copies[1]->albedo_color = Color(1, 1, 1, 1);
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, kBoxes + 2);
}

class ShaderRect : public CanvasItem {
public:
    using CanvasItem::CanvasItem;

protected:
    void draw() override { draw_rect(Rect2(0, 0, 100, 50), Color(1, 1, 1, 1)); }
};

TEST(RenderCapture, ShaderMaterialsInstancesLightsAndBlending) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    Camera3D* cam = front_camera(root);

    // A sky program paints the background from the view ray.
    sky_program(root, "uniform vec3 cielo = vec3(0.0, 0.0, 1.0);\nvoid sky() { COLOR = cielo; }")
        ->ambient_light_color = Color(0, 0, 0, 1);

    // A spatial program with a named parameter.
    auto custom = std::make_shared<ShaderMaterial>();
    custom->set_shader(Shader::from_source(
        "#pragma mode unshaded\nuniform vec4 tinte = vec4(1.0);\nvoid fragment() { ALBEDO = tinte.rgb; }"));
    custom->set_shader_parameter("tinte", Color(1, 0.5, 0, 1));
    auto* shaded = add_box(root, Vector3(2, 2, 2), Vector3(-4, 2, 0), custom);
    (void)shaded;

    // Three instances of one box, coloured per instance.
    auto mm = std::make_shared<MultiMesh>();
    auto small = std::make_shared<BoxMesh>();
    small->set_size(Vector3(1, 1, 1));
    mm->set_mesh(small);
    mm->set_use_colors(true);
    mm->set_instance_count(3);
    for (int i = 0; i < 3; ++i) {
        mm->set_instance_transform(i, Transform3D(Basis(), Vector3(i * 1.5 - 1.5, -2.5, 0)));
        mm->set_instance_color(i, i == 1 ? Color(0, 1, 0, 1) : Color(1, 0, 1, 1));
    }
    auto* mmi = root->add_child<MultiMeshInstance3D>("Cajas");
    mmi->multimesh = mm;
    auto vc = colour(Color(1, 1, 1, 1), true);
    vc->vertex_color_use_as_albedo = true;
    mmi->material_override = vc;

    // A one-sided quad under a mirroring scale still faces the camera.
    auto* mirrored = root->add_child<MeshInstance3D>("Espejo");
    mirrored->set_mesh(std::make_shared<QuadMesh>());
    mirrored->material_override = colour(Color(1, 1, 1, 1), true);
    mirrored->set_position(Vector3(4, 2, 0));
    mirrored->set_scale(Vector3(-1.5, 1.5, 1));

    // Half-transparent red over the white quad's lower half.
    auto glass = colour(Color(1, 0, 0, 0.5), true);
    glass->transparency = StandardMaterial3D::Transparency::Alpha;
    auto* pane = root->add_child<MeshInstance3D>("Vidrio");
    pane->set_mesh(std::make_shared<QuadMesh>());
    pane->material_override = glass;
    pane->set_position(Vector3(4, 1.5, 1));

    // An omni light over a lit grey plate, and no sun.
    auto* plate = add_plane(root, "Placa", 4, Color(0.8, 0.8, 0.8, 1));
    plate->set_position(Vector3(0, 1.5, -2));
    plate->rotate_x(math::PI * 0.5);  // faces the camera
    auto* lamp = root->add_child<OmniLight3D>("Farol");
    lamp->set_position(Vector3(0, 1.5, -1.0));
    lamp->omni_range = 1.5;
    lamp->light_energy = 2.0;

    // A canvas rectangle drawn by a canvas program from its UV.
    auto* layer = root->add_child<CanvasLayer>("Capa");
    auto* rect = layer->add_child<ShaderRect>("Rect");
    auto canvas_mat = std::make_shared<ShaderMaterial>();
    canvas_mat->set_shader(Shader::from_source(
        "#pragma kind canvas\nvoid fragment() { COLOR = vec4(UV.x, 1.0 - UV.x, 0.0, 1.0); }"));
    rect->material = canvas_mat;

    Application app(w.tree, std::move(w.platform));
    app.iterate(1.0 / 60.0);
    Image img;
    ASSERT_TRUE(root->capture(img));
    ASSERT_TRUE(img.save_png(artefact_dir() + "/render_materials.png"));

    auto expect_rgb = [&](const Vector2& p, double r, double g, double b, const char* what) {
        const Sample s = at(img, p);
        EXPECT_NEAR(s.r, r, 0.08) << what;
        EXPECT_NEAR(s.g, g, 0.08) << what;
        EXPECT_NEAR(s.b, b, 0.08) << what;
    };
    expect_rgb(Vector2(kWidth - 5, kHeight / 2), 0, 0, 1, "sky program");
    expect_rgb(cam->unproject_position(Vector3(-4, 2, 1)), 1, 0.5, 0, "spatial program parameter");
    expect_rgb(cam->unproject_position(Vector3(-1.5, -2.5, 0.5)), 1, 0, 1, "instance 0");
    expect_rgb(cam->unproject_position(Vector3(0, -2.5, 0.5)), 0, 1, 0, "instance 1");
    expect_rgb(cam->unproject_position(Vector3(1.5, -2.5, 0.5)), 1, 0, 1, "instance 2");
    expect_rgb(cam->unproject_position(Vector3(4, 2.5, 0)), 1, 1, 1, "mirrored quad");
    expect_rgb(cam->unproject_position(Vector3(4, 1.3, 1)), 1, 0.5, 0.5, "red glass over white");
    // The lamp lights the plate near it and leaves its corner dark.
    const Sample near_lamp = at(img, cam->unproject_position(Vector3(0, 1.5, -2)));
    const Sample corner = at(img, cam->unproject_position(Vector3(1.8, 3.2, -2)));
    EXPECT_GT(luminance(near_lamp), 0.3);
    EXPECT_LT(luminance(corner), 0.05);
    // UV runs left to right over the canvas rectangle.
    expect_rgb(Vector2(5, 25), 0.05, 0.95, 0, "canvas program, left");
    expect_rgb(Vector2(95, 25), 0.95, 0.05, 0, "canvas program, right");
}

// A multimesh's instances go to the GPU once and stay there while only its
// node moves (the node's transform carries them); a change to an instance
// sends them again, and every frame draws them where they are.
TEST(RenderCapture, MultimeshInstancesStayOnTheGpuUntilTheyChange) {
    SceneTree tree(std::make_unique<Window>());
    auto* root = static_cast<Window*>(tree.get_root());
    std::string error;
    test::DriverLeakPause driver_leaks;
    auto platform = test::open_test_window(tree, kWidth, kHeight, error);
    if (!platform) GTEST_SKIP() << "no OpenGL display here: " << error;

    Camera3D* cam = front_camera(root);
    auto mm = std::make_shared<MultiMesh>();
    auto box = std::make_shared<BoxMesh>();
    box->set_size(Vector3(1, 1, 1));
    mm->set_mesh(box);
    mm->set_use_colors(true);
    mm->set_instance_count(2);
    mm->set_instance_transform(0, Transform3D(Basis(), Vector3(-2, 0, 0)));
    mm->set_instance_color(0, Color(1, 0, 0, 1));
    mm->set_instance_transform(1, Transform3D(Basis(), Vector3(2, 0, 0)));
    mm->set_instance_color(1, Color(0, 0, 1, 1));
    auto* mmi = root->add_child<MultiMeshInstance3D>("Cajas");
    mmi->multimesh = mm;
    auto vc = colour(Color(1, 1, 1, 1), true);
    vc->vertex_color_use_as_albedo = true;
    mmi->material_override = vc;
    // A plain box drawn after the instances must not inherit their space.
    auto* plain = add_box(root, Vector3(1, 1, 1), Vector3(0, -2.5, 0), colour(Color(0, 1, 0, 1), true));

    Application app(tree, std::move(platform));
    auto frame = [&] {
        app.iterate(1.0 / 60.0);
        return root->get_render_backend().get_stats().instance_uploads;
    };
    auto expect_rgb = [&](const Vector3& world, double r, double g, double b, const char* what) {
        Image img;
        ASSERT_TRUE(root->capture(img));
        const Sample s = at(img, cam->unproject_position(world));
        EXPECT_NEAR(s.r, r, 0.08) << what;
        EXPECT_NEAR(s.g, g, 0.08) << what;
        EXPECT_NEAR(s.b, b, 0.08) << what;
    };

    EXPECT_EQ(frame(), 1) << "the first frame sends the instances";
    expect_rgb(Vector3(-2, 0, 0.5), 1, 0, 0, "instance 0");
    expect_rgb(Vector3(2, 0, 0.5), 0, 0, 1, "instance 1");
    EXPECT_EQ(frame(), 0);
    // Moving the node moves the instances without sending them again.
    mmi->set_position(Vector3(0, 2, 0));
    EXPECT_EQ(frame(), 0);
    expect_rgb(Vector3(-2, 2, 0.5), 1, 0, 0, "instance 0, node moved");
    expect_rgb(Vector3(2, 2, 0.5), 0, 0, 1, "instance 1, node moved");
    expect_rgb(Vector3(0, -2.5, 0.5), 0, 1, 0, "plain box in its own place");
    // A changed instance is sent again, once.
    mm->set_instance_transform(1, Transform3D(Basis(), Vector3(2, -1, 0)));
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(frame(), 0);
    expect_rgb(Vector3(2, 1, 0.5), 0, 0, 1, "instance 1 moved");
    (void)plain;
}

// Skinned copies of one mesh under equal looks (one per enemy) draw as one
// instanced draw, each with its own bones; a tint on one copy sets it apart
// and stays on it.
TEST(RenderCapture, SkinnedCopiesOfOneMeshShareADrawEachInItsOwnPose) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    auto* cam = root->add_child<Camera3D>("Camara");
    cam->set_position(Vector3(0, 0, 12));
    cam->set_perspective(60.0, 0.1, 100.0);
    const std::shared_ptr<ArrayMesh> limb = limb_mesh();
    std::vector<std::shared_ptr<StandardMaterial3D>> looks;
    // Three limbs side by side: bent left, straight up, bent right.
    for (int i = 0; i < 3; ++i) {
        auto* skeleton = root->add_child<Skeleton3D>("Esqueleto" + std::to_string(i));
        skeleton->set_position(Vector3(i * 4.0 - 4.0, -1.0, 0));
        const int upper = skeleton->add_bone("brazo");
        skeleton->add_bone("antebrazo", upper, Transform3D(Basis(), Vector3(0, 1, 0)));
        skeleton->set_bone_pose_rotation(upper, Quaternion::from_axis_angle(Vector3(0, 0, 1), (1 - i) * math::PI * 0.5));
        auto* mi = skeleton->add_child<MeshInstance3D>("Brazo");
        mi->set_mesh(limb);
        mi->set_skin(skeleton->create_skin_from_rest_transforms());
        looks.push_back(colour(Color(0.1, 0.9, 0.1, 1), true));
        mi->material_override = looks.back();
    }
    Application app(w.tree, std::move(w.platform));
    const auto poses = [&](double tinted_r, double tinted_g) {
        Image img;
        ASSERT_TRUE(root->capture(img));
        const auto expect_rg = [&](const Vector3& world, double r, double g, const char* what) {
            const Sample s = at(img, cam->unproject_position(world));
            EXPECT_NEAR(s.r, r, 0.1) << what;
            EXPECT_NEAR(s.g, g, 0.1) << what;
        };
        expect_rg(Vector3(-5.5, -1.0, 0), 0.1, 0.9, "left limb bent to -x");
        expect_rg(Vector3(0, 0.5, 0), tinted_r, tinted_g, "middle limb upright");
        expect_rg(Vector3(5.5, -1.0, 0), 0.1, 0.9, "right limb bent to +x");
        for (double x : {-4.0, 4.0})
            EXPECT_LT(at(img, cam->unproject_position(Vector3(x, 0.5, 0))).g, 0.3) << "a side limb at rest, x " << x;
    };
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, 1);
    poses(0.1, 0.9);

    looks[1]->albedo_color = Color(0.9, 0.1, 0.1, 1);
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, 2);
    poses(0.9, 0.1);
}

// A surface whose vertices each follow one bone is skinned reading that bone
// alone, in the colour and the shadow pass; it must draw exactly as the
// weighted sum over four bones draws it. One unused vertex shared between two
// bones keeps the second copy of the limb on the four-bone path.
TEST(RenderCapture, RigidlySkinnedSurfacesDrawAsTheFourBoneSumDoes) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    Camera3D* cam = camera_and_sun(root, 20.0);
    cam->set_position(Vector3(0.5, 2.5, 5));
    cam->look_at(Vector3(0.5, 0.8, 0));
    add_plane(root, "Suelo", 30, Color(0.7, 0.7, 0.7, 1));

    auto* skeleton = root->add_child<Skeleton3D>("Esqueleto");
    const int thigh = skeleton->add_bone("muslo");
    const int shin = skeleton->add_bone("pierna", thigh, Transform3D(Basis(), Vector3(0, 1, 0)));
    // Both bones turned, so both matrices and the normals' matrix matter.
    skeleton->set_bone_pose_rotation(thigh, Quaternion::from_axis_angle(Vector3(0, 0, 1), -0.6));
    skeleton->set_bone_pose_rotation(shin, Quaternion::from_axis_angle(Vector3(0, 0, 1), -0.6));

    const std::shared_ptr<ArrayMesh> rigid = limb_mesh();
    SurfaceArrays shared = rigid->surface_get_arrays(0);
    shared.vertices.push_back(Vector3(0, 0, 0));
    shared.normals.push_back(Vector3(0, 1, 0));
    shared.bones.insert(shared.bones.end(), {0, 1, 0, 0});
    shared.weights.insert(shared.weights.end(), {0.5, 0.5, 0, 0});
    auto four_bones = std::make_shared<ArrayMesh>();
    ASSERT_TRUE(four_bones->add_surface_from_arrays(PrimitiveType::Triangles, shared));
    ASSERT_TRUE(rigid->surface_is_rigid(0));
    ASSERT_FALSE(four_bones->surface_is_rigid(0));

    auto* limb = skeleton->add_child<MeshInstance3D>("Pierna");
    limb->set_skin(skeleton->create_skin_from_rest_transforms());
    limb->material_override = colour(Color(0.9, 0.1, 0.1, 1));
    Application app(w.tree, std::move(w.platform));
    const auto draw = [&](const std::shared_ptr<ArrayMesh>& mesh, Image& img) {
        limb->set_mesh(mesh);
        for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
        ASSERT_TRUE(root->capture(img));
    };
    Image one, four;
    draw(rigid, one);
    draw(four_bones, four);
    ASSERT_TRUE(one.save_png(artefact_dir() + "/render_rigid_skin.png"));

    // The pose shows: the upper half leans out to +x, nothing stands where it rests.
    const Sample upper = at(one, cam->unproject_position(Vector3(1.03, 1.0, 0.15)));
    EXPECT_GT(upper.r, 0.1);  // its front is turned from the sun
    EXPECT_LT(upper.g, upper.r * 0.3);
    const Sample rest = at(one, cam->unproject_position(Vector3(0, 1.7, 0)));
    EXPECT_LT(rest.r, rest.g + 0.1);
    // And so does its shadow, cast toward +x.
    const Sample shadow = at(one, cam->unproject_position(Vector3(1.55, 0, 0)));
    const Sample lit = at(one, cam->unproject_position(Vector3(-1.5, 0, 1.5)));
    EXPECT_GT(luminance(lit), luminance(shadow) + 0.2) << luminance(lit) << " vs " << luminance(shadow);

    ASSERT_EQ(one.get_width(), four.get_width());
    ASSERT_EQ(one.data().size(), four.data().size());
    size_t differing = 0;
    for (size_t i = 0; i < one.data().size(); ++i) differing += one.data()[i] != four.data()[i];
    EXPECT_EQ(differing, 0u) << "bytes that differ between the one-bone and the four-bone draw";
}

// Shader looks equal in shader and parameters (an effect's copy per actor)
// share a draw; one parameter changed on one copy sets it apart, and its
// colour stays on it.
TEST(RenderCapture, EqualShaderLooksShareADrawAndAChangeStaysOnItsCopy) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    Camera3D* cam = front_camera(root);
    const auto shader = Shader::from_source(
        "#pragma mode unshaded\nuniform vec4 tinte = vec4(1.0);\nvoid fragment() { ALBEDO = tinte.rgb; }");
    auto box = std::make_shared<BoxMesh>();
    box->set_size(Vector3(1, 1, 1));
    std::vector<std::shared_ptr<ShaderMaterial>> looks;
    for (int i = 0; i < 3; ++i) {
        auto* mi = root->add_child<MeshInstance3D>();
        mi->set_mesh(box);
        looks.push_back(std::make_shared<ShaderMaterial>());
        looks.back()->set_shader(shader);
        looks.back()->set_shader_parameter("tinte", Color(0, 0, 1, 1));
        mi->material_override = looks.back();
        mi->set_position(Vector3(i * 2.0 - 2.0, 0, 0));
    }
    Application app(w.tree, std::move(w.platform));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, 1);

    looks[2]->set_shader_parameter("tinte", Color(1, 1, 0, 1));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, 2);
    Image img;
    ASSERT_TRUE(root->capture(img));
    for (int i = 0; i < 3; ++i) {
        const Sample s = at(img, cam->unproject_position(Vector3(i * 2.0 - 2.0, 0, 0.5)));
        EXPECT_NEAR(s.r, i == 2 ? 1.0 : 0.0, 0.08) << "box " << i;
        EXPECT_NEAR(s.b, i == 2 ? 0.0 : 1.0, 0.08) << "box " << i;
    }
}

// A merged static mesh of several plain surfaces draws each surface in view
// and casts its whole shadow in one depth draw; every part still shadows.
TEST(RenderCapture, PlainSurfacesOfOneMeshCastOneShadowDraw) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    Camera3D* cam = camera_and_sun(root, 40.0);
    MeshInstance3D* ground = add_plane(root, "Suelo", 30, Color(0.7, 0.7, 0.7, 1));
    ground->cast_shadow = ShadowCasting::Off;
    // Three posts 3 m apart, one surface and one colour each.
    constexpr int kPosts = 3;
    auto posts = std::make_shared<ArrayMesh>();
    BoxMesh post;
    post.set_size(Vector3(1, 2, 1));
    for (int i = 0; i < kPosts; ++i) {
        SurfaceArrays a = post.get_mesh_arrays();
        for (Vector3& v : a.vertices) v += Vector3(i * 3.0 - 3.0, 1, 0);
        posts->add_surface_from_arrays(PrimitiveType::Triangles, std::move(a), colour(Color(0.9, 0.3 * i, 0.1, 1)));
    }
    root->add_child<MeshInstance3D>("Postes")->set_mesh(posts);

    Application app(w.tree, std::move(w.platform));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    // The ground and the posts in view, and one shadow draw for all posts.
    EXPECT_EQ(root->get_monitors().draw_calls, 1 + kPosts + 1);
    Image img;
    ASSERT_TRUE(root->capture(img));
    for (int i = 0; i < kPosts; ++i) {
        const double x = i * 3.0 - 3.0;
        const Sample shadow = at(img, cam->unproject_position(Vector3(x + 1.0, 0, 0.1)));
        const Sample lit = at(img, cam->unproject_position(Vector3(x - 1.0, 0, 1.0)));
        EXPECT_GT(luminance(lit), luminance(shadow) + 0.2) << "post " << i;
    }
}

// A shadow stand-in casts the shadow in the mesh's place while the colour pass
// draws the full mesh: a coarse copy of a sphere throws the same footprint
// within a few pixels, a small box a much smaller one, and in view the sphere
// covers exactly the same pixels either way.
TEST(RenderCapture, AShadowStandInCastsInPlaceOfTheMeshWhichStillDrawsInView) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();
    root->directional_shadow_size = 2048;

    Camera3D* cam = camera_and_sun(root, 20.0);
    add_plane(root, "Suelo", 30, Color(0.7, 0.7, 0.7, 1))->cast_shadow = ShadowCasting::Off;
    const auto sphere = [](int segments) {
        auto m = std::make_shared<SphereMesh>();
        m->set_radius(1.0);
        m->set_height(2.0);
        m->set_radial_segments(segments);
        m->set_rings(segments / 2);
        return m;
    };
    const std::shared_ptr<SphereMesh> fine = sphere(64), coarse = sphere(16);
    auto small = std::make_shared<BoxMesh>();
    small->set_size(Vector3(0.8, 0.8, 0.8));
    auto* ball = root->add_child<MeshInstance3D>("Bola");
    ball->set_mesh(fine);
    ball->set_position(Vector3(0, 1.5, 0));
    ball->material_override = colour(Color(0.9, 0.1, 0.1, 1), true);  // one colour wherever it is lit

    Application app(w.tree, std::move(w.platform));
    const auto draw = [&](std::shared_ptr<Mesh> stand_in, ShadowCasting mode, Image& img) {
        ball->shadow_mesh = std::move(stand_in);
        ball->cast_shadow = mode;
        for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
        ASSERT_TRUE(root->capture(img));
    };
    Image bare, own, coarse_img, small_img;
    draw(nullptr, ShadowCasting::Off, bare);
    draw(nullptr, ShadowCasting::On, own);
    const int64_t own_primitives = root->get_monitors().primitives;
    draw(coarse, ShadowCasting::On, coarse_img);
    const int64_t coarse_primitives = root->get_monitors().primitives;
    draw(small, ShadowCasting::On, small_img);
    ASSERT_TRUE(coarse_img.save_png(artefact_dir() + "/render_shadow_stand_in.png"));

    const auto tris = [](const Mesh& m) { return static_cast<int64_t>(m.surface_get_arrays(0).primitive_count(PrimitiveType::Triangles)); };
    EXPECT_EQ(own_primitives - coarse_primitives, tris(*fine) - tris(*coarse)) << "the stand-in's triangles in the shadow pass";
    // The ball's pixels (its unshaded red) and the ground it darkens, against the frame without shadows.
    const auto red = [](const Image& img, int x, int y) {
        const Color c = img.get_pixel(x, y);
        return c.r > 0.8 && c.g < 0.2 && c.b < 0.2;
    };
    const auto footprint = [&](const Image& img) {
        size_t n = 0;
        for (int y = 0; y < img.get_height(); ++y)
            for (int x = 0; x < img.get_width(); ++x) {
                const Color a = img.get_pixel(x, y), b = bare.get_pixel(x, y);
                n += !red(img, x, y) && luminance({a.r, a.g, a.b}) < luminance({b.r, b.g, b.b}) - 0.1;
            }
        return n;
    };
    const size_t own_shadow = footprint(own);
    EXPECT_GT(own_shadow, 1000u);
    EXPECT_NEAR(static_cast<double>(footprint(coarse_img)), static_cast<double>(own_shadow), own_shadow * 0.03);
    EXPECT_LT(footprint(small_img), own_shadow / 3) << "the stand-in, not the mesh, casts";
    for (const Image* img : {&own, &coarse_img, &small_img}) {
        size_t differ = 0, ball_pixels = 0;
        for (int y = 0; y < img->get_height(); ++y)
            for (int x = 0; x < img->get_width(); ++x) {
                differ += red(*img, x, y) != red(bare, x, y);
                ball_pixels += red(bare, x, y);
            }
        EXPECT_GT(ball_pixels, 1000u);
        EXPECT_EQ(differ, 0u) << "the ball drawn in view is the full mesh";
    }
}

// Neighbours in the blending order under one look join one draw, in order;
// a different look between them keeps them apart.
TEST(RenderCapture, NeighbouringTransparentCopiesShareADraw) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    Camera3D* cam = front_camera(root);
    auto glass = colour(Color(1, 0, 0, 0.5), true);
    glass->transparency = StandardMaterial3D::Transparency::Alpha;
    auto quad = std::make_shared<QuadMesh>();
    std::vector<MeshInstance3D*> panes;
    // Panes stacked toward the camera: each one's blend falls on the one behind.
    for (int i = 0; i < 4; ++i) {
        auto* mi = root->add_child<MeshInstance3D>();
        mi->set_mesh(quad);
        mi->material_override = glass;
        mi->set_position(Vector3(0, 0, i * 0.5));
        panes.push_back(mi);
    }
    Application app(w.tree, std::move(w.platform));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, 1);
    Image img;
    ASSERT_TRUE(root->capture(img));
    // Four half-red layers over black: 1 - 0.5^4 of red.
    EXPECT_NEAR(at(img, cam->unproject_position(Vector3(0, 0, 0))).r, 0.9375, 0.03);

    auto blue = colour(Color(0, 0, 1, 0.5), true);
    blue->transparency = StandardMaterial3D::Transparency::Alpha;
    panes[2]->material_override = blue;
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    EXPECT_EQ(root->get_monitors().draw_calls, 3);
    ASSERT_TRUE(root->capture(img));
    // Red, red, blue, then red on top: the order is kept.
    const Sample s = at(img, cam->unproject_position(Vector3(0, 0, 0)));
    EXPECT_NEAR(s.r, 0.5 + 0.5 * 0.375, 0.03);
    EXPECT_NEAR(s.b, 0.25, 0.03);
}

// Opaque draws go nearest first; a look that writes no depth still shows
// over the wider, farther one behind it, which would otherwise paint over it.
TEST(RenderCapture, AnOpaqueLookWithoutDepthWritesStaysOverWhatIsBehindIt) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    Camera3D* cam = front_camera(root);
    add_box(root, Vector3(12, 12, 0.2), Vector3(0, 0, -3), colour(Color(0, 1, 0, 1), true));
    auto near_look = std::make_shared<ShaderMaterial>();
    near_look->set_shader(
        Shader::from_source("#pragma mode unshaded depth_write_off\nvoid fragment() { ALBEDO = vec3(1.0, 0.0, 0.0); }"));
    add_box(root, Vector3(1, 1, 1), Vector3(-2, 0, 0), near_look);
    // A plain near box as well: nearest first, it hides the wall behind it.
    add_box(root, Vector3(1, 1, 1), Vector3(2, 0, 0), colour(Color(0, 0, 1, 1), true));

    Application app(w.tree, std::move(w.platform));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    Image img;
    ASSERT_TRUE(root->capture(img));
    const Sample red = at(img, cam->unproject_position(Vector3(-2, 0, 0.5)));
    EXPECT_NEAR(red.r, 1.0, 0.05);
    EXPECT_NEAR(red.g, 0.0, 0.05);
    const Sample blue = at(img, cam->unproject_position(Vector3(2, 0, 0.5)));
    EXPECT_NEAR(blue.b, 1.0, 0.05);
    EXPECT_NEAR(blue.g, 0.0, 0.05);
    EXPECT_NEAR(at(img, cam->unproject_position(Vector3(0, 3, -2.9))).g, 1.0, 0.05);
}

// The sky is painted after the geometry that writes depth, only where that
// left the screen bare: what it covers keeps its colour, and an opaque look
// without depth writes, drawn after the sky, still stands over it.
TEST(RenderCapture, TheSkyFillsOnlyWhatTheGeometryLeftBare) {
    CaptureWindow w;
    if (!w.platform) GTEST_SKIP() << "no OpenGL display here: " << w.gl.error();
    Window* root = w.root();

    Camera3D* cam = front_camera(root);
    sky_program(root, "void sky() { COLOR = vec3(1.0, 1.0, 0.0); }");
    add_box(root, Vector3(1, 1, 1), Vector3(2, 0, 0), colour(Color(0, 0, 1, 1), true));
    auto no_depth = std::make_shared<ShaderMaterial>();
    no_depth->set_shader(
        Shader::from_source("#pragma mode unshaded depth_write_off\nvoid fragment() { ALBEDO = vec3(1.0, 0.0, 0.0); }"));
    add_box(root, Vector3(1, 1, 1), Vector3(-2, 0, 0), no_depth);
    auto no_test = colour(Color(0, 1, 0, 1), true);
    no_test->no_depth_test = true;
    add_box(root, Vector3(1, 1, 1), Vector3(0, 2, 0), no_test);

    Application app(w.tree, std::move(w.platform));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    Image img;
    ASSERT_TRUE(root->capture(img));
    struct Spot {
        const char* what;
        Vector3 where;
        double r, g, b;
    };
    const Spot spots[] = {
        {"a box that writes depth", Vector3(2, 0, 0.5), 0, 0, 1},
        {"a look without depth writes", Vector3(-2, 0, 0.5), 1, 0, 0},
        {"a look without the depth test", Vector3(0, 2, 0.5), 0, 1, 0},
        {"the bare sky", Vector3(0, -2, 0), 1, 1, 0},
    };
    for (const Spot& spot : spots) {
        const Sample s = at(img, cam->unproject_position(spot.where));
        EXPECT_NEAR(s.r, spot.r, 0.05) << spot.what;
        EXPECT_NEAR(s.g, spot.g, 0.05) << spot.what;
        EXPECT_NEAR(s.b, spot.b, 0.05) << spot.what;
    }
}

}  // namespace

namespace {

// The window's frame after two steps of the scene built in it; empty when it
// cannot be read back.
Image two_frames(CaptureWindow& w) {
    Window* root = w.root();
    Application app(w.tree, std::move(w.platform));
    for (int i = 0; i < 2; ++i) app.iterate(1.0 / 60.0);
    Image img;
    if (!root->capture(img)) return {};
    return img;
}

// Ground, a box and a tinted sphere under the sun's shadow with omni lamps
// around: one whose range reaches them, two others whose ranges end short of
// everything drawn. Soft or hard shadow filtering.
Image lamps_and_shadow(bool with_far_lamps, bool near_lamp, bool soft, bool spot = false) {
    CaptureWindow w;
    if (!w.platform) return {};
    Window* root = w.root();
    root->shadow_filter = soft ? ShadowFilter::Soft : ShadowFilter::Hard;
    camera_and_sun(root, 20.0);
    ground_and_box(root);
    auto ball = std::make_shared<SphereMesh>();
    auto* mi = root->add_child<MeshInstance3D>("Bola");
    mi->set_mesh(ball);
    auto shiny = colour(Color(0.2, 0.5, 0.9, 1));
    shiny->roughness = 0.3;
    shiny->metallic = 0.4;
    mi->material_override = shiny;
    mi->set_position(Vector3(-2, 0.5, 1));
    auto lamp = [&](const Vector3& at, double range, const Color& c) {
        auto* l = root->add_child<OmniLight3D>("Farol");
        l->set_position(at);
        l->omni_range = range;
        l->light_color = c;
        l->light_energy = 2.0;
    };
    if (with_far_lamps) lamp(Vector3(60, 2, -60), 5.0, Color(1, 0, 0, 1));
    if (near_lamp) lamp(Vector3(-1, 2, 2), 6.0, Color(1, 0.8, 0.5, 1));
    if (with_far_lamps) lamp(Vector3(-70, 3, 40), 8.0, Color(0, 1, 0, 1));
    if (spot) {
        auto* s = root->add_child<SpotLight3D>("Foco");
        s->set_position(Vector3(1, 4, 1));
        s->look_at(Vector3(0, 0, 0));
        s->spot_range = 8.0;
        s->light_energy = 3.0;
    }
    return two_frames(w);
}

size_t differing_pixels(const Image& a, const Image& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.data().size() && i + 3 < b.data().size(); i += 4)
        if (std::memcmp(&a.data()[i], &b.data()[i], 3) != 0) ++n;
    return n;
}

}  // namespace

// Lamps loop per pixel up to the frame's count and the shadow filter takes
// its own number of taps: a lamp whose range ends short of everything adds
// nothing, bit for bit, wherever it comes in the list; one in reach still
// lights; and hard filtering still differs from soft only along shadow edges.
TEST(RenderCapture, LampsOutOfReachAddNothingAndTheShadowFilterKeepsItsTaps) {
    {
        test::CaptureDisplay probe;
        SceneTree t{std::make_unique<Window>()};
        if (!probe.open(t, kWidth, kHeight)) GTEST_SKIP() << "no OpenGL display here: " << probe.error();
    }
    for (const bool soft : {true, false}) {
        SCOPED_TRACE(soft ? "soft shadows" : "hard shadows");
        const Image alone = lamps_and_shadow(false, true, soft);
        const Image with_far = lamps_and_shadow(true, true, soft);
        ASSERT_FALSE(alone.is_empty());
        ASSERT_EQ(alone.data().size(), with_far.data().size());
        EXPECT_EQ(differing_pixels(alone, with_far), 0u);
        // The near lamp lights a good part of the frame.
        const Image unlit = lamps_and_shadow(true, false, soft);
        EXPECT_GT(differing_pixels(alone, unlit), alone.data().size() / 4 / 20);
        // A spot among them still lights its cone.
        EXPECT_GT(differing_pixels(with_far, lamps_and_shadow(true, true, soft, true)), alone.data().size() / 4 / 100);
        ASSERT_TRUE(with_far.save_png(artefact_dir() + (soft ? "/render_lamps_soft.png" : "/render_lamps_hard.png")));
    }
    const Image soft = lamps_and_shadow(true, true, true), hard = lamps_and_shadow(true, true, false);
    const size_t edges = differing_pixels(soft, hard);
    EXPECT_GT(edges, 0u);
    EXPECT_LT(edges, soft.data().size() / 4 / 10) << "soft and hard differ only near shadow edges";
}

// A look with its own light() reads the sun's shadow however its pixels face
// the sun (a cel shader's edge lies past N·L = 0), so it keeps the soft
// filter's taps there too: a ground whose normal is turned down, lit by
// SHADOW alone, under a box that only casts.
TEST(RenderCapture, AnOwnLightKeepsTheSoftShadowOnFacesTurnedFromTheSun) {
    const auto draw = [](bool soft) {
        CaptureWindow w;
        if (!w.platform) return Image();
        Window* root = w.root();
        root->shadow_filter = soft ? ShadowFilter::Soft : ShadowFilter::Hard;
        camera_and_sun(root, 20.0);
        auto look = std::make_shared<ShaderMaterial>();
        look->set_shader(Shader::from_source("void fragment() { NORMAL = -NORMAL; ALBEDO = vec3(0.8); }\n"
                                             "void light() { DIFFUSE_LIGHT += LIGHT_COLOR * SHADOW; }\n"));
        add_plane(root, "Suelo", 30, Color(1, 1, 1, 1))->material_override = look;
        add_box(root, Vector3(1, 2, 1), Vector3(0, 1, 0), colour(Color(0.9, 0.1, 0.1, 1)))->cast_shadow =
            ShadowCasting::ShadowsOnly;
        return two_frames(w);
    };
    const Image soft = draw(true);
    if (soft.is_empty()) GTEST_SKIP() << "no OpenGL display here";
    const Image hard = draw(false);
    ASSERT_EQ(soft.data().size(), hard.data().size());
    const size_t edges = differing_pixels(soft, hard);
    EXPECT_GT(edges, 0u) << "the shadow's edge is softened";
    EXPECT_LT(edges, soft.data().size() / 4 / 10) << "and nothing else changes";
}
