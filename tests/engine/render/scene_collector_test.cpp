#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/detail/frame_data.h"
#include "engine/render/detail/glyph_atlas.h"
#include "engine/render/detail/scene_collector.h"
#include "engine/render/font.h"
#include "engine/render/label_3d.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/surface_tool.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"

using namespace engine;
using detail::DrawItem;
using detail::FrameData;

namespace {

class Rects : public CanvasItem {
public:
    explicit Rects(Color c) : colour(c) {}
    Color colour;

protected:
    void draw() override { draw_rect(Rect2(0, 0, 10, 10), colour); }
};

// Rects placed at an offset that cut themselves and their children to a rect.
class Clipper : public Rects {
public:
    Clipper(Vector2 at, Rect2 clip) : Rects(Color(1, 1, 1, 1)), at_(at), clip_(clip) {}
    Transform2D get_transform() const override { return Transform2D(Vector2(1, 0), Vector2(0, 1), at_); }
    bool get_clip_rect(Rect2& local) const override {
        local = clip_;
        return true;
    }

private:
    Vector2 at_;
    Rect2 clip_;
};

// A viewport with a camera at the origin looking down -z, and a collector.
struct Collector : ::testing::Test {
    SceneTree tree{std::make_unique<Viewport>()};
    Viewport* vp = static_cast<Viewport*>(tree.get_root());
    Camera3D* camera = vp->add_child<Camera3D>("Camara");
    detail::GlyphAtlas atlas;
    detail::SceneCollector collector{atlas};
    FrameData frame;

    MeshInstance3D* box_at(const Vector3& p, Node* parent = nullptr) {
        auto* mi = (parent ? parent : vp)->add_child<MeshInstance3D>();
        mi->set_mesh(std::make_shared<BoxMesh>());
        mi->set_position(p);
        return mi;
    }
    const FrameData& collect() {
        collector.collect(*vp, frame);
        return frame;
    }
};

TEST_F(Collector, CullsOutsideTheFrustumButKeepsShadowCasters) {
    box_at(Vector3(0, 0, -10));
    box_at(Vector3(0, 0, 10));  // behind: still casts into the view
    box_at(Vector3(0, 0, 10))->cast_shadow = ShadowCasting::Off;
    const FrameData& f = collect();
    ASSERT_TRUE(f.has_camera);
    EXPECT_EQ(f.objects_visited, 3);
    EXPECT_EQ(f.objects_culled, 2);
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_TRUE(f.items[0].in_view);
    EXPECT_FALSE(f.items[1].in_view);
    EXPECT_GT(f.items[0].view_depth, 9.0);
}

TEST_F(Collector, ExtraCullMarginKeepsANearMissInView) {
    auto* mi = box_at(Vector3(0, 0, 2));  // just behind the near plane
    mi->cast_shadow = ShadowCasting::Off;
    EXPECT_TRUE(collect().items.empty());
    mi->extra_cull_margin = 3.0;
    ASSERT_EQ(collect().items.size(), 1u);
}

TEST_F(Collector, HiddenAncestorsAndForeignLayersDrawNothing) {
    auto* group = vp->add_child<Node3D>("Grupo");
    auto* inner = group->add_child<Node>("Plano");  // a plain node in between still hides
    box_at(Vector3(0, 0, -5), inner);
    group->hide();
    EXPECT_TRUE(collect().items.empty());
    group->show();
    EXPECT_EQ(collect().items.size(), 1u);
    box_at(Vector3(0, 0, -5))->set_layer_mask(2);
    camera->cull_mask = 1;
    EXPECT_EQ(collect().items.size(), 1u);
}

TEST_F(Collector, MaterialsNextPassesShadowModesAndMirroring) {
    auto base = std::make_shared<StandardMaterial3D>();
    auto glow = std::make_shared<StandardMaterial3D>();
    glow->transparency = StandardMaterial3D::Transparency::Alpha;
    base->next_pass = glow;
    auto* a = box_at(Vector3(0, 0, -5));
    a->material_override = base;
    a->set_scale(Vector3(-1, 1, 1));
    box_at(Vector3(2, 0, -5))->cast_shadow = ShadowCasting::ShadowsOnly;

    const FrameData& f = collect();
    ASSERT_EQ(f.items.size(), 3u);
    EXPECT_EQ(f.items[0].material, base.get());
    EXPECT_FALSE(f.items[0].transparent);
    EXPECT_TRUE(f.items[0].mirrored);
    EXPECT_EQ(f.items[1].material, glow.get());
    EXPECT_TRUE(f.items[1].pass_over);
    EXPECT_TRUE(f.items[1].transparent);
    EXPECT_EQ(f.items[1].shadows, ShadowCasting::Off);
    EXPECT_EQ(f.items[2].shadows, ShadowCasting::ShadowsOnly);
    EXPECT_EQ(f.items[2].material, nullptr);
}

TEST_F(Collector, SkinnedMeshesShareTheirSkeletonsBonesAndFollowIt) {
    auto* skeleton = vp->add_child<Skeleton3D>("Esqueleto");
    skeleton->set_position(Vector3(0, 0, -5));
    const int upper = skeleton->add_bone("brazo");
    skeleton->add_bone("antebrazo", upper, Transform3D(Basis(), Vector3(0, 1, 0)));
    skeleton->set_bone_pose_rotation(upper, Quaternion::from_axis_angle(Vector3(0, 0, 1), math::PI * 0.5));
    SurfaceTool st;
    st.begin();
    st.set_bones({1, 0, 0, 0});
    st.set_weights({1, 0, 0, 0});
    for (const Vector3& v : {Vector3(0, 1, 0), Vector3(0.1, 2, 0), Vector3(-0.1, 2, 0)}) st.add_vertex(v);
    auto mesh = st.commit();
    for (int i = 0; i < 2; ++i) {
        auto* mi = skeleton->add_child<MeshInstance3D>();
        mi->set_mesh(mesh);
        mi->set_position(Vector3(100, 0, 0));  // ignored: the skeleton places skinned meshes
    }
    const FrameData& f = collect();
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.bones.size(), 2u * 12u);
    for (const DrawItem& it : f.items) {
        EXPECT_TRUE(it.skinned);
        EXPECT_EQ(it.bone_offset, 0);
        EXPECT_EQ(it.bone_count, 2);
        EXPECT_EQ(it.world.origin, Vector3(0, 0, -5));
        EXPECT_TRUE(it.in_view);
        // The posed tip (-2, 0, 0) in skeleton space lies inside the culling box.
        EXPECT_TRUE(it.world_aabb.grow(1e-6).has_point(Vector3(-2, 0, -5)));
    }
    // Bone 1's matrix is Rz(90°): first row (0, -1, 0, 0).
    EXPECT_NEAR(f.bones[12 + 0], 0.0, 1e-6);
    EXPECT_NEAR(f.bones[12 + 1], -1.0, 1e-6);
    EXPECT_NEAR(f.bones[12 + 3], 0.0, 1e-6);
}

// A rigidly skinned mesh is culled by each bone's own vertices under that
// bone: the whole rest box under every bone would reach into the view here.
TEST_F(Collector, ARigidSkinnedMeshIsCulledByItsBonesOwnVertices) {
    auto* skeleton = vp->add_child<Skeleton3D>("Esqueleto");
    const int a = skeleton->add_bone("a");
    const int b = skeleton->add_bone("b");
    // At rest bone a's vertices lie 20 m ahead, bone b's 20 m behind; posed,
    // bone a carries its own 30 m back, behind the eye as well.
    skeleton->set_bone_pose_position(a, Vector3(0, 0, 30));
    const auto mesh_with = [](std::array<double, 4> weights) {
        SurfaceTool st;
        st.begin();
        for (int bone = 0; bone < 2; ++bone)
            for (const Vector3& v : {Vector3(0, 0, 0), Vector3(0.5, 0, 0), Vector3(0, 0.5, 0)}) {
                st.set_bones({bone, 1 - bone, 0, 0});
                st.set_weights(weights);
                st.add_vertex(v + Vector3(0, 0, bone == 0 ? -20 : 20));
            }
        return st.commit();
    };
    auto* mi = skeleton->add_child<MeshInstance3D>();
    mi->cast_shadow = ShadowCasting::Off;
    struct Case {
        const char* what;
        std::array<double, 4> weights;
        bool in_view;
    };
    for (const Case& c : {Case{"rigid: each vertex on one bone", {1, 0, 0, 0}, false},
                          Case{"blended: the whole box under every bone", {0.75, 0.25, 0, 0}, true}}) {
        SCOPED_TRACE(c.what);
        mi->set_mesh(mesh_with(c.weights));
        const FrameData& f = collect();
        EXPECT_EQ(f.items.size(), c.in_view ? 1u : 0u);
        EXPECT_EQ(f.objects_culled, c.in_view ? 0 : 1);
    }
    // Posed into view, the rigid mesh is drawn, its box around the posed vertices.
    mi->set_mesh(mesh_with({1, 0, 0, 0}));
    skeleton->set_bone_pose_position(a, Vector3(0, 0, 10));
    const FrameData& f = collect();
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_TRUE(f.items[0].world_aabb.grow(1e-6).has_point(Vector3(0.5, 0, -10)));
    EXPECT_TRUE(f.items[0].world_aabb.grow(1e-6).has_point(Vector3(0, 0.5, 20)));
    EXPECT_LT(f.items[0].world_aabb.size.z, 30.5) << "not the rest box under each bone (50 m deep)";
}

// A shadow stand-in replaces the mesh in the shadow pass only, whatever the
// node's shadow mode asks; a node that casts nothing draws its mesh alone.
TEST_F(Collector, AShadowStandInTakesTheMeshsPlaceInTheShadowPassAlone) {
    auto stand_in = std::make_shared<BoxMesh>();
    stand_in->set_size(Vector3(0.5, 0.5, 0.5));
    struct Case {
        const char* what;
        ShadowCasting mode;
        bool mesh_drawn, stand_in_casts;
    };
    auto* mi = box_at(Vector3(0, 0, -5));
    mi->shadow_mesh = stand_in;
    for (const Case& c : {Case{"casting", ShadowCasting::On, true, true},
                          Case{"shadow only", ShadowCasting::ShadowsOnly, false, true},
                          Case{"casting nothing", ShadowCasting::Off, true, false}}) {
        SCOPED_TRACE(c.what);
        mi->cast_shadow = c.mode;
        const FrameData& f = collect();
        ASSERT_EQ(f.items.size(), (c.mesh_drawn ? 1u : 0u) + (c.stand_in_casts ? 1u : 0u));
        if (c.mesh_drawn) {
            EXPECT_EQ(f.items[0].mesh, mi->get_mesh().get());
            EXPECT_EQ(f.items[0].shadows, ShadowCasting::Off);
            EXPECT_TRUE(f.items[0].in_view);
        }
        if (c.stand_in_casts) {
            const DrawItem& s = f.items.back();
            EXPECT_EQ(s.mesh, stand_in.get());
            EXPECT_EQ(s.shadows, ShadowCasting::ShadowsOnly);
            EXPECT_NEAR(s.world_aabb.size.x, 0.5, 1e-9) << "culled by its own box";
        }
        EXPECT_EQ(f.objects_visited, 1);
    }
}

// A skinned node's stand-in follows the same skeleton and bones.
TEST_F(Collector, ASkinnedStandInFollowsTheNodesSkeleton) {
    auto* skeleton = vp->add_child<Skeleton3D>("Esqueleto");
    skeleton->set_position(Vector3(0, 0, -5));
    skeleton->add_bone("hueso");
    const auto triangle = [](double size) {
        SurfaceTool st;
        st.begin();
        st.set_bones({0, 0, 0, 0});
        st.set_weights({1, 0, 0, 0});
        for (const Vector3& v : {Vector3(0, 0, 0), Vector3(size, 0, 0), Vector3(0, size, 0)}) st.add_vertex(v);
        return st.commit();
    };
    auto* mi = skeleton->add_child<MeshInstance3D>();
    mi->set_mesh(triangle(1.0));
    mi->shadow_mesh = triangle(0.5);
    const FrameData& f = collect();
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.bones.size(), 12u) << "one skeleton's bones, once";
    for (const DrawItem& it : f.items) {
        EXPECT_TRUE(it.skinned);
        EXPECT_EQ(it.bone_offset, 0);
        EXPECT_EQ(it.world.origin, Vector3(0, 0, -5));
    }
    EXPECT_EQ(f.items[1].mesh, mi->shadow_mesh.get());
}

// A light that adds nothing (no energy, black, no reach) would still cost a
// pass over every lit pixel; a dim one is still light.
TEST_F(Collector, LightsThatGiveNoLightAreLeftOut) {
    auto* apagada = vp->add_child<OmniLight3D>("Relampago");
    apagada->light_energy = 0.0;
    auto* negra = vp->add_child<SpotLight3D>("Negra");
    negra->light_color = Color(0, 0, 0, 1);
    auto* corta = vp->add_child<OmniLight3D>("Corta");
    corta->omni_range = 0.0;
    auto* tenue = vp->add_child<OmniLight3D>("Tenue");
    tenue->light_energy = 0.01;
    tenue->set_position(Vector3(4, 0, 0));
    const FrameData& f = collect();
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_EQ(f.lights[0].position, Vector3(4, 0, 0));
    // The same light lit again is gathered again.
    apagada->light_energy = 2.0;
    EXPECT_EQ(collect().lights.size(), 2u);
}

TEST_F(Collector, LightsAndTheFirstSunAreGathered) {
    auto* sun = vp->add_child<DirectionalLight3D>("Sol");
    sun->rotate_x(-math::PI * 0.5);  // -z turned to point down
    sun->shadow_enabled = true;
    vp->add_child<DirectionalLight3D>("Otro");
    auto* omni = vp->add_child<OmniLight3D>("Farol");
    omni->set_position(Vector3(1, 2, 3));
    omni->omni_range = 7;
    auto* spot = vp->add_child<SpotLight3D>("Foco");
    spot->spot_angle = 30;
    const FrameData& f = collect();
    ASSERT_TRUE(f.has_sun);
    EXPECT_NEAR(f.sun.direction.y, -1.0, 1e-9);
    EXPECT_TRUE(f.sun.shadow);
    ASSERT_EQ(f.lights.size(), 2u);
    EXPECT_EQ(f.lights[0].position, Vector3(1, 2, 3));
    EXPECT_DOUBLE_EQ(f.lights[0].range, 7.0);
    EXPECT_TRUE(f.lights[1].spot);
    EXPECT_NEAR(f.lights[1].spot_angle, math::PI / 6, 1e-12);
}

TEST_F(Collector, CanvasLayersDrawByIndexWithInheritedModulateAndScaling) {
    vp->set_size(Vector2(2560, 1440));
    vp->set_content_scale_size(Vector2(1280, 720));
    auto* top = vp->add_child<CanvasLayer>("Arriba");
    top->layer = 2;
    top->add_child<Rects>(Color(1, 0, 0, 1));
    auto* below = vp->add_child<CanvasLayer>("Abajo");
    below->layer = -1;
    auto* parent = below->add_child<Rects>(Color(0, 1, 0, 1));
    parent->modulate = Color(1, 1, 1, 0.5);
    parent->add_child<Rects>(Color(0, 0, 1, 1));
    vp->add_child<Rects>(Color(1, 1, 1, 1));  // the viewport's own layer 0

    const FrameData& f = collect();
    ASSERT_EQ(f.canvas_vertices.size(), 4u * 6u);
    auto colour_of = [&](int rect) {
        const auto& v = f.canvas_vertices[static_cast<size_t>(rect) * 6];
        return Color(v.r, v.g, v.b, v.a);
    };
    EXPECT_EQ(colour_of(0), Color(0, 1, 0, 0.5));  // layer -1 first
    EXPECT_EQ(colour_of(1), Color(0, 0, 1, 0.5));  // its child, over it, with the parent's modulate
    EXPECT_EQ(colour_of(2), Color(1, 1, 1, 1));    // layer 0
    EXPECT_EQ(colour_of(3), Color(1, 0, 0, 1));    // layer 2 on top
    // Canvas units are doubled to window pixels.
    float max_x = 0;
    for (int i = 0; i < 6; ++i) max_x = std::max(max_x, f.canvas_vertices[static_cast<size_t>(i)].x);
    EXPECT_FLOAT_EQ(max_x, 20.0f);
    // Plain colour rects share one batch per run.
    EXPECT_EQ(f.canvas.size(), 1u);

    below->hide();
    EXPECT_EQ(collect().canvas_vertices.size(), 2u * 6u);
}

TEST_F(Collector, ClippingItemsCutThemselvesAndTheirSubtreeInWindowPixels) {
    vp->set_size(Vector2(2560, 1440));
    vp->set_content_scale_size(Vector2(1280, 720));
    auto* outer = vp->add_child<Clipper>(Vector2(100, 50), Rect2(0, 0, 40, 30));
    outer->add_child<Rects>(Color(1, 0, 0, 1));
    // Nested: its own rect reaches past the outer one, which still bounds it.
    auto* inner = outer->add_child<Clipper>(Vector2(20, 10), Rect2(0, 0, 100, 100));
    inner->add_child<Rects>(Color(0, 1, 0, 1));
    // Nested with nothing left of the outer rect: drawn nowhere.
    outer->add_child<Clipper>(Vector2(500, 500), Rect2(0, 0, 10, 10));
    vp->add_child<Rects>(Color(0, 0, 1, 1));  // a sibling: not clipped

    const FrameData& f = collect();
    // Outer and its child; inner and its child; the sibling.
    ASSERT_EQ(f.canvas_vertices.size(), 5u * 6u);
    ASSERT_EQ(f.canvas.size(), 3u);
    const auto& a = f.canvas[0];
    EXPECT_TRUE(a.clipped);
    EXPECT_EQ(a.vertex_count, 12u);
    EXPECT_EQ(a.clip.position, Vector2(200, 100));  // canvas units doubled
    EXPECT_EQ(a.clip.size, Vector2(80, 60));
    const auto& b = f.canvas[1];
    EXPECT_TRUE(b.clipped);
    EXPECT_EQ(b.clip.position, Vector2(240, 120));
    EXPECT_EQ(b.clip.size, Vector2(40, 40));  // cut by the outer rect's end (280, 160)
    EXPECT_FALSE(f.canvas[2].clipped);

    // Under a canvas layer nothing of the viewport's clipping applies.
    auto* layer = outer->add_child<CanvasLayer>("Capa");
    layer->add_child<Rects>(Color(1, 1, 0, 1));
    EXPECT_FALSE(collect().canvas.back().clipped);
}

TEST_F(Collector, AFixedSizeLabelBehindTheEyeIsNotDrawn) {
    auto* label = vp->add_child<Label3D>("Cartel");
    label->text = "12.50";
    label->fixed_size = true;
    label->billboard = BillboardMode::Enabled;
    label->no_depth_test = true;
    for (const double z : {3.0, 0.01, 0.0}) {
        label->set_position(Vector3(0.2, 0.5, z));
        EXPECT_TRUE(collect().label_vertices.empty()) << "at z = " << z;
    }
    label->set_position(Vector3(0.2, 0.5, -3.0));
    EXPECT_FALSE(collect().label_vertices.empty());
}

TEST_F(Collector, LabelsBecomeGlyphQuadsWithTheirOutlineFirst) {
    auto* label = vp->add_child<Label3D>("Cartel");
    label->text = "A B";
    label->set_position(Vector3(0, 0, -5));
    label->outline_size = 4;
    label->outline_modulate = Color(0, 0, 0, 1);
    label->modulate = Color(1, 1, 0, 1);
    const FrameData& f = collect();
    // Two visible glyphs, outline and fill: four quads.
    ASSERT_EQ(f.label_vertices.size(), 4u * 6u);
    EXPECT_EQ(f.label_vertices[0].r, 0.0f);
    EXPECT_EQ(f.label_vertices[12].r, 1.0f);
    EXPECT_EQ(f.label_vertices[12].b, 0.0f);
    // Centred on the node: glyphs on both sides of x = 0, at z = -5.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : f.label_vertices) {
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
        EXPECT_FLOAT_EQ(v.z, -5.0f);
    }
    EXPECT_LT(lo, 0.0f);
    EXPECT_GT(hi, 0.0f);
    EXPECT_NEAR(lo, -hi, 0.05);
}

TEST(GlyphAtlas, PacksGlyphsOnceAndStartsOverWhenFull) {
    auto font = Font::get_default();
    ASSERT_NE(font, nullptr);
    detail::GlyphAtlas atlas;
    const auto a = atlas.get(*font, U'A', 32);
    EXPECT_EQ(a.page, 0);
    const uint64_t version = atlas.pages()[0].version;
    const auto again = atlas.get(*font, U'A', 32);
    EXPECT_EQ(again.uv0, a.uv0);
    EXPECT_EQ(atlas.pages()[0].version, version);
    EXPECT_EQ(atlas.get(*font, U' ', 32).page, -1);
    // Huge glyphs fill the pages; the atlas then starts over instead of failing.
    const uint64_t generation = atlas.generation();
    for (char32_t c = U'A'; c <= U'Z'; ++c) atlas.get(*font, c, 700);
    EXPECT_GT(atlas.generation(), generation);
    EXPECT_LE(static_cast<int>(atlas.pages().size()), detail::GlyphAtlas::kMaxPages);
    EXPECT_GE(atlas.get(*font, U'Q', 700).page, 0);
}

}  // namespace
