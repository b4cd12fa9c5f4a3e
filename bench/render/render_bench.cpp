// Render cost of a match-sized scene at 1280×720: 12 skinned humanoids and
// an arena of a few hundred static meshes, with the sun's shadow, fog and a
// HUD. Prints CPU milliseconds per frame for the scene walk (collection,
// culling, skinning matrices, sorting, batching) and for submission (GL
// calls), and the draw calls and primitives per frame.
//
//   bench_render [frames] [width height]
//
// Without an X display it uses SDL's offscreen driver (EGL). On a software
// GL (llvmpipe) the driver rasterises inside the GL calls, so submission
// then includes the fill; a tiny size shows the calls' own cost. Under
// callgrind started with --instr-atstart=no only the measured frames (after
// the warm-up) are instrumented.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/display.h"
#include "engine/render/environment.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/skin.h"
#include "engine/render/surface_tool.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

using namespace engine;

namespace {

// One row per bone, read by both humanoid_mesh and add_humanoid. The row number doubles as the
// bone index, so a parent must stand above its children and both readers must walk the table in
// order. Reordering rows in only one of them would bind body parts to the wrong bones.
struct Part {
    const char* bone;
    const char* parent;
    Vector3 joint;   // bone origin, skeleton space at rest
    Vector3 size;    // box of the body part hanging from the joint
    Vector3 centre;  // part centre relative to the joint
};

// Human proportions, metres, standing on y = 0 facing -z.
const Part kParts[] = {
    {"Caderas", nullptr, {0, 1.0, 0}, {0.34, 0.2, 0.2}, {0, 0, 0}},
    {"Columna", "Caderas", {0, 1.1, 0}, {0.36, 0.45, 0.22}, {0, 0.22, 0}},
    {"Cabeza", "Columna", {0, 1.6, 0}, {0.2, 0.24, 0.22}, {0, 0.12, 0}},
    {"Brazo.I", "Columna", {-0.22, 1.5, 0}, {0.1, 0.3, 0.1}, {0, -0.15, 0}},
    {"Antebrazo.I", "Brazo.I", {-0.22, 1.2, 0}, {0.09, 0.28, 0.09}, {0, -0.14, 0}},
    {"Mano.I", "Antebrazo.I", {-0.22, 0.92, 0}, {0.08, 0.1, 0.05}, {0, -0.05, 0}},
    {"Brazo.D", "Columna", {0.22, 1.5, 0}, {0.1, 0.3, 0.1}, {0, -0.15, 0}},
    {"Antebrazo.D", "Brazo.D", {0.22, 1.2, 0}, {0.09, 0.28, 0.09}, {0, -0.14, 0}},
    {"Mano.D", "Antebrazo.D", {0.22, 0.92, 0}, {0.08, 0.1, 0.05}, {0, -0.05, 0}},
    {"Muslo.I", "Caderas", {-0.1, 0.95, 0}, {0.14, 0.45, 0.14}, {0, -0.22, 0}},
    {"Pierna.I", "Muslo.I", {-0.1, 0.5, 0}, {0.12, 0.42, 0.12}, {0, -0.21, 0}},
    {"Pie.I", "Pierna.I", {-0.1, 0.08, 0}, {0.1, 0.08, 0.24}, {0, -0.04, -0.06}},
    {"Muslo.D", "Caderas", {0.1, 0.95, 0}, {0.14, 0.45, 0.14}, {0, -0.22, 0}},
    {"Pierna.D", "Muslo.D", {0.1, 0.5, 0}, {0.12, 0.42, 0.12}, {0, -0.21, 0}},
    {"Pie.D", "Pierna.D", {0.1, 0.08, 0}, {0.1, 0.08, 0.24}, {0, -0.04, -0.06}},
};

// One skinned mesh for the whole body: each part rigidly bound to its bone.
std::shared_ptr<ArrayMesh> humanoid_mesh(const std::shared_ptr<Material>& mat) {
    SurfaceTool st;
    st.begin();
    st.set_material(mat);
    CapsuleMesh capsule;
    capsule.set_radial_segments(12);
    capsule.set_rings(3);
    // Counts rows of kParts and must match the index that add_bone hands out in add_humanoid,
    // which walks the same table.
    int bone = 0;
    for (const Part& p : kParts) {
        // The radius comes from the thinner horizontal side, and the height is kept at no less
        // than the diameter. A foot of 0.1 x 0.08 x 0.24 gets radius 0.05 and height 0.1, so its
        // capsule is a plain ball before stretching.
        capsule.set_radius(std::min(p.size.x, p.size.z) * 0.5);
        capsule.set_height(std::max(p.size.y, std::min(p.size.x, p.size.z)));
        const SurfaceArrays& a = capsule.get_mesh_arrays();
        // Each capsule numbers its vertices from 0, so its indices are shifted by the vertices
        // already in the tool. Without the shift every part would reuse the first part's
        // triangles.
        const int32_t base = static_cast<int32_t>(st.vertex_count());
        // Widens the round capsule to the part's box; the thinner side keeps factor 1. For the
        // foot, x is 0.1 / 0.1 = 1 and z is 0.24 / 0.1 = 2.4. The height was set exactly, so y
        // stays as it is.
        const Vector3 scale(p.size.x / (capsule.get_radius() * 2), 1, p.size.z / (capsule.get_radius() * 2));
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            st.set_normal(a.normals[i]);
            st.set_bones({bone, 0, 0, 0});
            // The whole weight goes to one bone, so a part turns rigidly with it and does not bend
            // at the joints.
            st.set_weights({1, 0, 0, 0});
            const Vector3 v = a.vertices[i];
            // Vertices are stored in skeleton space at rest, the pose from which add_humanoid
            // builds the skin.
            st.add_vertex(p.joint + p.centre + Vector3(v.x * scale.x, v.y, v.z * scale.z));
        }
        for (int32_t i : a.indices) st.add_index(base + i);
        ++bone;
    }
    return st.commit();
}

// Builds one skeleton from kParts and hangs the shared mesh under it. The returned pointer does
// not own the node: it was created as a child of the parent.
Skeleton3D* add_humanoid(Node* parent, const std::shared_ptr<ArrayMesh>& mesh, const Vector3& at) {
    auto* sk = parent->add_child<Skeleton3D>();
    sk->set_position(at);
    for (const Part& p : kParts) {
        // Finds the parent among the bones added so far; the hips have no parent name and get -1.
        const int par = p.parent ? sk->find_bone(p.parent) : -1;
        const Vector3 parent_joint = par >= 0 ? kParts[par].joint : Vector3();
        // Rests are relative to the parent, while the table holds skeleton-space joints. With no
        // rotation at rest a subtraction is enough: the left forearm (-0.22, 1.2, 0) less the
        // upper arm (-0.22, 1.5, 0) gives (0, -0.3, 0).
        sk->add_bone(p.bone, par, Transform3D(Basis(), p.joint - parent_joint));
    }
    auto* mi = sk->add_child<MeshInstance3D>("Cuerpo");
    mi->set_mesh(mesh);
    // Has to follow the loop, since the skin is made from the rests of the bones present.
    mi->set_skin(sk->create_skin_from_rest_transforms());
    return sk;
}

// Poses a walk from the time alone, without stored state. At 6 radians a second a cycle lasts
// about 1.05 s; left and right thighs swing in opposition, as do the arms.
void animate(Skeleton3D& sk, double t, double phase) {
    const double s = std::sin(t * 6.0 + phase);
    auto swing = [&](const char* bone, double angle) {
        sk.set_bone_pose_rotation(sk.find_bone(bone), Quaternion::from_axis_angle(Vector3(1, 0, 0), angle));
    };
    swing("Muslo.I", 0.5 * s);
    swing("Muslo.D", -0.5 * s);
    swing("Pierna.I", 0.4 * std::max(0.0, -s));
    swing("Pierna.D", 0.4 * std::max(0.0, s));
    swing("Brazo.I", -0.4 * s);
    swing("Brazo.D", 0.4 * s);
    swing("Antebrazo.I", -0.3);
    swing("Antebrazo.D", -0.3);
}

// A fixed overlay of one panel, two lines of text and a bar, giving the frame some 2D work.
// Positions are laid out for a height of 720: the bar spans 680 to 696.
class Hud : public CanvasItem {
protected:
    void draw() override {
        RoundedRectStyle s;
        s.bg_color = Color(0, 0, 0, 0.5);
        s.corner_radius = {6, 6, 6, 6};
        draw_rounded_rect(Rect2(16, 16, 320, 90), s);
        TextLayoutOptions o;
        o.font_size = 22;
        draw_text(nullptr, Vector2(28, 24), "Fase 3 · Oleada 7/10", o);
        draw_text(nullptr, Vector2(28, 56), "Monedas 1.250 · Cristales 32", o);
        draw_rect(Rect2(16, 680, 400, 16), Color(0.8, 0.1, 0.1, 1));
    }
};

}  // namespace

int main(int argc, char** argv) {
    // At least one frame, because the totals are divided by this count; atoi gives 0 for text that
    // is not a number.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    // The size is read only when both numbers are given; a width alone leaves 1280x720.
    const int width = argc > 3 ? std::max(16, std::atoi(argv[2])) : 1280;
    const int height = argc > 3 ? std::max(16, std::atoi(argv[3])) : 720;
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display, and a driver chosen by the user is kept. This must
    // come before open_display.
    if (!(display && *display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    SceneTree tree(std::make_unique<Window>());
    // The cast holds because the tree was just given a Window as its root.
    auto* root = static_cast<Window*>(tree.get_root());
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    // Waiting for the screen's refresh would otherwise hold frames back.
    settings.vsync = false;
    std::string error;
    auto platform = open_display(*root, settings, &error);
    if (!platform) {
        std::fprintf(stderr, "bench_render: no OpenGL display: %s\n", error.c_str());
        return 1;
    }
    root->set_size(Vector2(width, height));
    if (const char* s = std::getenv("BENCH_SHADOW_SIZE")) root->directional_shadow_size = std::atoi(s);

    auto* cam = root->add_child<Camera3D>();
    cam->set_position(Vector3(12, 14, 12));
    cam->look_at(Vector3(0, 0, 0));
    cam->set_perspective(50, 0.1, 200);
    auto env = std::make_shared<Environment>();
    env->background_mode = Environment::Background::Sky;
    env->sky = std::make_shared<Sky>();
    env->ambient_light_color = Color(0.6, 0.6, 0.7);
    env->ambient_light_energy = 0.4;
    env->fog_enabled = true;
    env->fog_density = 0.01;
    root->add_child<WorldEnvironment>()->environment = env;
    auto* sun = root->add_child<DirectionalLight3D>();
    // The light points mostly downwards, so Z serves as the up vector, well away from the light's
    // direction.
    sun->set_basis(Basis::looking_at(Vector3(0.4, -1, 0.3).normalized(), Vector3(0, 0, 1)));
    sun->shadow_enabled = true;
    // The camera stands 22 m from the centre and the props reach just under 18 m out, so the whole
    // ring lies within this distance.
    sun->directional_shadow_max_distance = 50;

    // The arena: ground, a ring of rocks, crates, posts and shrubs.
    auto ground = root->add_child<MeshInstance3D>("Suelo");
    auto plane = std::make_shared<PlaneMesh>();
    plane->set_size(Vector2(60, 60));
    ground->set_mesh(plane);
    std::vector<std::shared_ptr<Mesh>> shapes;
    auto box = std::make_shared<BoxMesh>();
    shapes.push_back(box);
    auto cyl = std::make_shared<CylinderMesh>();
    cyl->set_radial_segments(16);
    cyl->set_rings(1);
    shapes.push_back(cyl);
    auto rock = std::make_shared<SphereMesh>();
    rock->set_radial_segments(12);
    rock->set_rings(6);
    shapes.push_back(rock);
    auto cone = std::make_shared<CylinderMesh>();
    cone->set_top_radius(0);
    cone->set_radial_segments(10);
    cone->set_rings(0);
    shapes.push_back(cone);
    std::vector<std::shared_ptr<Material>> mats;
    for (const Color& c : {Color(0.6, 0.45, 0.3), Color(0.4, 0.4, 0.42), Color(0.3, 0.5, 0.2), Color(0.7, 0.65, 0.5)}) {
        auto m = std::make_shared<StandardMaterial3D>();
        m->albedo_color = c;
        mats.push_back(m);
    }
    // Starts at 1 to count the ground; the loop brings it to 361.
    int statics = 1;
    for (int i = 0; i < 360; ++i) {
        // Seven turns in 360 steps, 7 degrees apart; as 7 and 360 share no factor, no two props
        // get the same angle.
        const double a = math::TAU * i / 360.0 * 7.0;
        // Scatters the radius between 8 and 17.9 without a random generator, so each run builds
        // the same arena. For i = 3, 111 % 100 = 11 gives 9.1.
        const double r = 8.0 + 10.0 * ((i * 37) % 100) / 100.0;
        auto* mi = root->add_child<MeshInstance3D>();
        mi->set_mesh(shapes[static_cast<size_t>(i % 4)]);
        // The material changes every four props while the shape changes at each one, so all 16
        // pairs occur. Using i % 4 for both would tie each shape to one colour.
        mi->material_override = mats[static_cast<size_t>((i / 4) % 4)];
        mi->set_position(Vector3(std::cos(a) * r, 0.5, std::sin(a) * r));
        mi->rotate_y(a);
        // Scales run from 0.5 to 1.4: for i = 3, 39 % 10 = 9 gives 1.4.
        const double k = 0.5 + ((i * 13) % 10) / 10.0;
        mi->set_scale(Vector3(k, k, k));
        ++statics;
    }

    auto skin_mat = std::make_shared<StandardMaterial3D>();
    skin_mat->albedo_color = Color(0.8, 0.6, 0.5);
    auto body = humanoid_mesh(skin_mat);
    std::vector<Skeleton3D*> people;
    for (int i = 0; i < 12; ++i) {
        const double a = math::TAU * i / 12.0;
        // A circle of radius 5, inside the props' inner radius of 8.
        people.push_back(add_humanoid(root, body, Vector3(std::cos(a) * 5, 0, std::sin(a) * 5)));
    }
    auto* hud_layer = root->add_child<CanvasLayer>();
    hud_layer->add_child<Hud>();

    // Kept as a reference so that the loop reads the latest frame's figures; a copy would stay at
    // its initial values.
    const RenderStats& stats = root->get_render_stats();
    double walk = 0, submit = 0, walk_max = 0, submit_max = 0;
    int64_t draws = 0, prims = 0;
    const int warmup = 30;
    for (int f = 0; f < frames + warmup; ++f) {
        // Instrumentation starts before this frame's animation, so callgrind's counts also include
        // animate and the event polling, which the printed milliseconds leave out.
        if (f == warmup) CALLGRIND_START_INSTRUMENTATION;
        // Time follows the frame number and not the clock, so a slow machine draws the same poses
        // as a fast one.
        const double t = f / 60.0;
        // The index serves as the phase, one radian apart, so the figures walk out of step.
        for (size_t i = 0; i < people.size(); ++i) animate(*people[i], t, static_cast<double>(i));
        root->draw_frame(1.0 / 60.0);
        std::vector<InputEvent> events;
        bool close = false;
        // Events are drained and then dropped; a close request does not cut the run short.
        platform->poll_events(events, close);
        // Warm-up frames are drawn in full but left out of the totals, so the divisor below is
        // frames alone.
        if (f < warmup) continue;
        walk += stats.scene_walk_ms;
        submit += stats.submit_ms;
        walk_max = std::max(walk_max, stats.scene_walk_ms);
        submit_max = std::max(submit_max, stats.submit_ms);
        draws += stats.draw_calls;
        prims += stats.primitives;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("bench_render: %d frames at %dx%d on %s\n", frames, width, height, root->get_adapter_name().c_str());
    std::printf("  scene: 12 skinned humanoids (%d bones each), %d static meshes, sun shadow, fog, HUD\n",
                static_cast<int>(sizeof(kParts) / sizeof(kParts[0])), statics);
    std::printf("  scene walk   %.3f ms/frame (max %.3f)\n", walk / frames, walk_max);
    std::printf("  submission   %.3f ms/frame (max %.3f)\n", submit / frames, submit_max);
    std::printf("  CPU total    %.3f ms/frame\n", (walk + submit) / frames);
    std::printf("  draw calls   %.1f per frame\n", static_cast<double>(draws) / frames);
    std::printf("  primitives   %.0f per frame\n", static_cast<double>(prims) / frames);
    return 0;
}
