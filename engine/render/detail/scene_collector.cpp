/*
 * Gathers one frame from the scene tree into a FrameData. The camera is read first, because
 * culling, sorting depths and label billboards depend on it; then a single depth-first walk sorts
 * nodes by class. Meshes, lights, labels and the environment are written to the output during the
 * walk, while canvas items are only recorded. Once the walk is over, the recorded items are sorted
 * by layer and tessellated in that order, so vertex order is draw order. The output pointer,
 * camera axes, frustum planes and bone ranges are shared by the methods and belong to the frame
 * being collected.
 */
#include "engine/render/detail/scene_collector.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/math/basis.h"
#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/detail/canvas_tessellator.h"
#include "engine/render/detail/glyph_atlas.h"
#include "engine/render/environment.h"
#include "engine/render/font.h"
#include "engine/render/label_3d.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/multimesh.h"
#include "engine/render/shader.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/viewport.h"

namespace engine::detail {

namespace {

// Asks the material whether it may cast a shadow. A shader material with no shader assigned casts,
// as does a material that is neither of the two kinds.
bool material_casts(const Material* m) {
    if (auto* s = as_standard(m)) return !s->disable_shadows;
    if (auto* sm = as_shader(m)) return !(sm->get_shader() && sm->get_shader()->get_modes().shadows_off);
    return true;
}

// Every light() scales by the light's colour times its energy, so a dark
// light (a flash between strikes) would only cost a pass over every lit pixel.
bool gives_light(const LocalLightData& l) {
    return l.energy != 0.0 && (l.color.r != 0.0 || l.color.g != 0.0 || l.color.b != 0.0) && l.range > 0.0;
}

}  // namespace

void SceneCollector::collect(Viewport& viewport, FrameData& out) {
    out.clear();
    // The helpers write through this pointer, so they may run only between here and the end of
    // collect, where it is set back to null.
    out_ = &out;
    canvas_.clear();
    // Ranges index into the bones of the output, which was just emptied, so entries of the
    // previous frame would point at the wrong matrices. The class cache kinds_ is not frame data
    // and is kept.
    bone_ranges_.clear();
    found_environment_ = false;

    const Vector2 size = viewport.get_size();
    out.width = static_cast<int>(size.x);
    out.height = static_cast<int>(size.y);
    out.time = viewport.get_shader_time();
    out.clear_color = viewport.clear_color;

    if (Camera3D* cam = viewport.get_camera_3d()) {
        out.has_camera = true;
        CameraData& c = out.camera;
        const Transform3D t = cam->get_global_transform();
        // Scale on the camera node is stripped, so it neither distorts the view nor lengthens the
        // right and up axes that billboards multiply by their own scale.
        c.transform = Transform3D(t.basis.orthonormalized(), t.origin);
        // A viewport of zero height falls back to a square aspect instead of dividing by zero.
        c.projection = cam->get_camera_projection(size.y > 0 ? size.x / size.y : 1.0);
        c.z_near = cam->near;
        c.z_far = cam->far;
        c.orthogonal = cam->projection == Camera3D::ProjectionType::Orthogonal;
        c.cull_mask = cam->cull_mask;
        camera_position_ = c.transform.origin;
        // The camera looks along its negative Z axis; depths are measured along this direction.
        camera_forward_ = -c.transform.basis.z;
        camera_right_ = c.transform.basis.x;
        camera_up_ = c.transform.basis.y;
        (c.projection * Projection::from_transform(c.transform.affine_inverse())).clip_planes(planes_);
    }

    const double scale = viewport.get_content_scale_factor();
    const Vector2 offset = viewport.get_content_offset();
    // Must be set before the walk, which uses it to bring clip rects to window pixels. With scale
    // 2 and offset (0, 30), canvas point (10, 10) lands on (20, 50).
    to_window_ = Transform2D(Vector2(scale, 0), Vector2(0, scale), offset);
    visit(&viewport, false, 0, Transform2D(), true, Clip{});

    // Can be decided only after the walk, since the environment is found on the way. It overrides
    // the viewport's own clear colour.
    if (out.environment && out.environment->background_mode == Environment::Background::CustomColor)
        out.clear_color = out.environment->background_color;

    // Canvas: layers by index (the viewport's own items are layer 0), tree order within.
    std::stable_sort(canvas_.begin(), canvas_.end(),
                     [](const CanvasEntry& a, const CanvasEntry& b) { return a.layer < b.layer; });
    const Transform2D& to_window = to_window_;
    CanvasTessellator tess(out, atlas_);
    for (const CanvasEntry& e : canvas_) {
        // The commands are refreshed before they are read, and an item that draws nothing is
        // dropped before any transform is computed.
        e.item->update_draw_commands();
        const auto& commands = e.item->get_draw_commands();
        if (commands.empty()) continue;
        // Applied right to left: item to layer, layer to canvas, canvas to window.
        const Transform2D xform = to_window * e.layer_xform * canvas_transform(*e.item);
        const Color modulate = canvas_modulate(*e.item);
        // Skipping a fully transparent item does not skip its children by itself: each has its own
        // entry and its own product of tints.
        if (modulate.a <= 0.0) continue;
        // The square root of the area scale gives one uniform pixel scale: a plain zoom of 2 has
        // determinant 4 and yields 2, and a stretch of 4 by 1 also yields 2. A collapsed transform
        // falls back to 1.
        const double det = std::abs(xform.determinant());
        // A clip that is active but empty, as left by two rects that do not meet, hides the item
        // completely.
        if (e.clip.active && (e.clip.rect.size.x <= 0.0 || e.clip.rect.size.y <= 0.0)) continue;
        tess.begin_item(xform, modulate, e.item->material.get(), det > 0 ? std::sqrt(det) : 1.0, e.clip.active,
                        e.clip.rect);
        for (const CanvasCommand& c : commands) tess.add(c);
    }
    out_ = nullptr;
}

// Maps a node to its kind through its dynamic type. The casts run in order and the first match
// wins, so a class derived from MeshInstance3D is treated as a mesh. The result also licenses the
// static_casts elsewhere, which do no check of their own.
SceneCollector::Kind SceneCollector::kind_of(Node* node) {
    // A node's class never changes, so the casts are asked once per class.
    const std::type_info* type = &typeid(*node);
    // The key is the most derived type, so each subclass gets its own entry even when it shares a
    // kind with its base.
    if (auto it = kinds_.find(type); it != kinds_.end()) return it->second;
    Kind k = Kind::Other;
    if (auto* n3 = dynamic_cast<Node3D*>(node)) {
        if (dynamic_cast<MeshInstance3D*>(n3)) k = Kind::Mesh;
        else if (dynamic_cast<MultiMeshInstance3D*>(n3)) k = Kind::MultiMesh;
        else if (dynamic_cast<Label3D*>(n3)) k = Kind::Label;
        else if (dynamic_cast<DirectionalLight3D*>(n3)) k = Kind::Sun;
        else if (dynamic_cast<OmniLight3D*>(n3)) k = Kind::Omni;
        else if (dynamic_cast<SpotLight3D*>(n3)) k = Kind::Spot;
        else k = Kind::Spatial;
    } else if (dynamic_cast<CanvasItem*>(node)) {
        k = Kind::Canvas;
    } else if (dynamic_cast<CanvasLayer*>(node)) {
        k = Kind::Layer;
    } else if (dynamic_cast<WorldEnvironment*>(node)) {
        k = Kind::Environment;
    }
    kinds_.emplace(type, k);
    return k;
}

// CanvasItem::get_global_transform and get_global_modulate, in the same
// order of products, with the ancestors' kinds from the class cache.
Transform2D SceneCollector::canvas_transform(const CanvasItem& item) {
    // Each parent is multiplied on the left, so the item's own transform applies first. The climb
    // ends at the first ancestor that is not a canvas item; a layer's transform is therefore not
    // included and callers add it themselves.
    Transform2D t = item.get_transform();
    for (Node* n = item.get_parent(); n && kind_of(n) == Kind::Canvas; n = n->get_parent())
        t = static_cast<const CanvasItem*>(n)->get_transform() * t;
    return t;
}

Color SceneCollector::canvas_modulate(const CanvasItem& item) {
    // self_modulate tints this item alone, so only the plain modulate of the ancestors is
    // multiplied in below.
    Color c = item.modulate * item.self_modulate;
    for (Node* n = item.get_parent(); n && kind_of(n) == Kind::Canvas; n = n->get_parent())
        c = c * static_cast<const CanvasItem*>(n)->modulate;
    return c;
}

// Visits a node, then its children, in tree order. The state is passed by value: what a node
// changes reaches its own subtree and never its siblings.
void SceneCollector::visit(Node* node, bool hidden_3d, int layer, Transform2D layer_xform, bool layer_visible,
                           Clip clip) {
    const Kind kind = kind_of(node);
    // Relies on the kinds of Node3D classes being ordered from Spatial upwards; a kind for another
    // class placed there would be cast wrongly.
    if (kind >= Kind::Spatial) {
        auto* n3 = static_cast<Node3D*>(node);
        // Hiding a 3D node does not stop the walk. The flag travels down to its 3D descendants,
        // while canvas items, layers and environments below it are still collected.
        if (!n3->is_visible()) hidden_3d = true;
        if (!hidden_3d) {
            if (kind == Kind::Mesh) {
                add_mesh(*static_cast<MeshInstance3D*>(n3));
            } else if (kind == Kind::MultiMesh) {
                auto* mmi = static_cast<MultiMeshInstance3D*>(n3);
                ++out_->objects_visited;
                const MultiMesh* mm = mmi->multimesh.get();
                const Mesh* mesh = mm ? mm->get_mesh().get() : nullptr;
                // Without a camera the mask keeps its default of all bits set, so only a layer
                // mask of zero fails this test.
                if (mesh && mm->drawn_instance_count() > 0 && (mmi->get_layer_mask() & out_->camera.cull_mask)) {
                    DrawItem base;
                    base.multimesh = mm;
                    base.mesh = mesh;
                    base.world = mmi->get_global_transform();
                    // One box covers all the instances, so they are culled together. The margin is
                    // added after the transform and is thus in world units.
                    base.world_aabb = mmi->get_aabb().xform(base.world).grow(mmi->extra_cull_margin);
                    base.layers = mmi->get_layer_mask();
                    base.shadows = mmi->cast_shadow;
                    base.mirrored = base.world.basis.determinant() < 0.0;
                    base.in_view = !culled(base.world_aabb);
                    if (!base.in_view) ++out_->objects_culled;
                    for (int s = 0; s < mesh->get_surface_count(); ++s) {
                        base.surface = s;
                        // An override replaces the material of every surface.
                        const Material* m = mmi->material_override ? mmi->material_override.get()
                                                                   : mesh->surface_get_material(s).get();
                        add_items_for(base, m);
                    }
                }
            } else if (kind == Kind::Label) {
                add_label(*static_cast<Label3D*>(n3));
            } else if (kind == Kind::Sun) {
                auto* dl = static_cast<DirectionalLight3D*>(n3);
                // Only the first visible directional light in tree order is used; later ones are
                // ignored. Its energy is not looked at, so a dark one still takes the place.
                if (!out_->has_sun) {
                    out_->has_sun = true;
                    DirectionalLightData& s = out_->sun;
                    s.direction = (-dl->get_global_transform().basis.z).normalized();
                    s.color = dl->light_color;
                    s.energy = dl->light_energy;
                    s.shadow = dl->shadow_enabled;
                    s.shadow_max_distance = dl->directional_shadow_max_distance;
                    s.shadow_bias = dl->shadow_bias;
                    s.shadow_opacity = dl->shadow_opacity;
                    s.cull_mask = dl->light_cull_mask;
                    // If no viewport is found, the shadow map settings keep the defaults of
                    // DirectionalLightData.
                    if (Viewport* vp = Viewport::of(dl)) {
                        s.shadow_map_size = vp->directional_shadow_size;
                        s.soft_shadows = vp->shadow_filter == ShadowFilter::Soft;
                        s.shadow_16_bits = vp->directional_shadow_16_bits;
                    }
                }
            } else if (kind == Kind::Omni) {
                auto* omni = static_cast<OmniLight3D*>(n3);
                LocalLightData l;
                l.position = omni->get_global_position();
                l.color = omni->light_color;
                l.energy = omni->light_energy;
                l.range = omni->omni_range;
                l.attenuation = omni->omni_attenuation;
                if (gives_light(l)) out_->lights.push_back(l);
            } else if (kind == Kind::Spot) {
                auto* spot = static_cast<SpotLight3D*>(n3);
                LocalLightData l;
                l.position = spot->get_global_position();
                l.direction = (-spot->get_global_transform().basis.z).normalized();
                l.color = spot->light_color;
                l.energy = spot->light_energy;
                l.range = spot->spot_range;
                l.attenuation = spot->spot_attenuation;
                l.spot = true;
                // The node holds degrees, the frame data radians: 45 becomes about 0.7854.
                l.spot_angle = spot->spot_angle * 3.14159265358979323846 / 180.0;
                l.spot_attenuation = spot->spot_angle_attenuation;
                if (gives_light(l)) out_->lights.push_back(l);
            }
        }
    } else if (kind == Kind::Canvas) {
        auto* ci = static_cast<CanvasItem*>(node);
        // A hidden item hides its whole subtree of items.
        if (!ci->is_visible() || !layer_visible) return;
        Rect2 local;
        if (ci->get_clip_rect(local)) {
            // The local rect's bounding box in window pixels, cut by any outer clip.
            const Transform2D xform = to_window_ * layer_xform * canvas_transform(*ci);
            // All four corners are needed because the item may be rotated or mirrored; two
            // opposite corners would then not span the box. The clip of a rotated item is
            // therefore its upright bounding box, not the rotated shape.
            const Vector2 corners[4] = {xform.xform(local.position),
                                        xform.xform(local.position + Vector2(local.size.x, 0)),
                                        xform.xform(local.position + Vector2(0, local.size.y)),
                                        xform.xform(local.get_end())};
            Vector2 lo = corners[0], hi = corners[0];
            for (const Vector2& c : corners) {
                lo = Vector2(std::min(lo.x, c.x), std::min(lo.y, c.y));
                hi = Vector2(std::max(hi.x, c.x), std::max(hi.y, c.y));
            }
            Rect2 own(lo, hi - lo);
            if (clip.active) {
                // Intersects the two rects. An outer span of 0 to 100 and an own span of 80 to 150
                // leave 80 to 100, width 20. With an own span of 120 to 150 the width would be -20
                // and is raised to 0, and an empty clip stays empty for everything nested in it.
                const Vector2 a(std::max(own.position.x, clip.rect.position.x), std::max(own.position.y, clip.rect.position.y));
                const Vector2 b(std::min(own.get_end().x, clip.rect.get_end().x), std::min(own.get_end().y, clip.rect.get_end().y));
                own = Rect2(a, Vector2(std::max(0.0, b.x - a.x), std::max(0.0, b.y - a.y)));
            }
            clip = Clip{true, own};
        }
        // Recorded after the clip was updated, so an item's own drawing is cut by its rect along
        // with its children.
        canvas_.push_back(CanvasEntry{layer, static_cast<int>(canvas_.size()), ci, layer_xform, clip});
    } else if (kind == Kind::Layer) {
        auto* cl = static_cast<CanvasLayer*>(node);
        // A layer starts over rather than adding to what it is nested in: index, transform and
        // visibility are replaced, and an outer clip no longer applies.
        layer = cl->layer;
        layer_xform = cl->get_transform();
        layer_visible = cl->visible;
        clip = Clip{};
    } else if (kind == Kind::Environment) {
        auto* we = static_cast<WorldEnvironment*>(node);
        // The first node that really has an environment wins; one without does not block those
        // after it.
        if (!found_environment_ && we->environment) {
            out_->environment = we->environment.get();
            found_environment_ = true;
        }
    }
    for (int i = 0; i < node->get_child_count(); ++i)
        visit(node->get_child(i), hidden_3d, layer, layer_xform, layer_visible, clip);
}

// Tests a world box against the frustum planes, whose inner side is where the plane equation is
// not negative. With no camera everything counts as culled, which also keeps the planes of an
// earlier frame from being used.
bool SceneCollector::culled(const AABB& box) const {
    if (!out_->has_camera) return true;
    for (const auto& p : planes_) {
        // Picks the corner furthest along the plane's normal; if even that one is outside, the
        // whole box is. For the plane x - 5 and a box from x 0 to 3, the corner gives 3 - 5 = -2,
        // so it is culled. A box that straddles planes near a frustum corner may pass though it is
        // not visible, but a visible one is never rejected.
        const Vector3 far_corner(p[0] >= 0 ? box.position.x + box.size.x : box.position.x,
                                 p[1] >= 0 ? box.position.y + box.size.y : box.position.y,
                                 p[2] >= 0 ? box.position.z + box.size.z : box.position.z);
        if (p[0] * far_corner.x + p[1] * far_corner.y + p[2] * far_corner.z + p[3] < 0.0) return true;
    }
    return false;
}

// Returns the index of the first bone and sets count. Meshes sharing both skeleton and skin share
// one range, so their matrices are computed and stored once per frame.
int SceneCollector::bones_for(const Skeleton3D& skeleton, const Skin* skin, int& count) {
    const auto key = std::make_pair(&skeleton, skin);
    auto it = bone_ranges_.find(key);
    if (it != bone_ranges_.end()) {
        count = it->second.second;
        return it->second.first;
    }
    skeleton.compute_skin_matrices(skin, skin_scratch_);
    // Counted in bones, not floats: after a first range of 20 bones the vector holds 240 floats
    // and the next offset is 20.
    const int offset = static_cast<int>(out_->bones.size() / 12);
    for (const Transform3D& t : skin_scratch_)
        for (int r = 0; r < 3; ++r) {
            // The basis is held as columns but written by rows, so the origin lands at places 3, 7
            // and 11 of the twelve. The bone lambda in add_surfaces reads the same layout back, so
            // the two must change together.
            out_->bones.push_back(static_cast<float>(t.basis.x[r]));
            out_->bones.push_back(static_cast<float>(t.basis.y[r]));
            out_->bones.push_back(static_cast<float>(t.basis.z[r]));
            out_->bones.push_back(static_cast<float>(t.origin[r]));
        }
    count = static_cast<int>(skin_scratch_.size());
    bone_ranges_.emplace(key, std::make_pair(offset, count));
    return offset;
}

// Adds one surface to the frame, followed by an item for each further pass of its material. The
// base must already carry its world box, visibility and shadow mode.
void SceneCollector::add_items_for(const DrawItem& base, const Material* material) {
    DrawItem item = base;
    item.material = material;
    if (base.shadows != ShadowCasting::Off && !material_casts(material)) item.shadows = ShadowCasting::Off;
    // Something out of view is kept as long as it casts, since its shadow may still fall into
    // view.
    if (!item.in_view && item.shadows == ShadowCasting::Off) return;
    item.transparent = material && material->is_transparent();
    item.render_priority = material ? material->render_priority : 0;
    item.view_depth = (item.world_aabb.get_center() - camera_position_).dot(camera_forward_);
    out_->items.push_back(item);
    // The next passes draw over it, in order, with no shadow of their own.
    int guard = 0;
    // The limit of 8 further passes also ends a chain of materials that loops back on itself.
    for (const Material* next = material ? material->next_pass.get() : nullptr; next && guard < 8;
         next = next->next_pass.get(), ++guard) {
        // Further passes cast no shadow, so they would add nothing for a surface that is out of
        // view or there for its shadow alone.
        if (base.shadows == ShadowCasting::ShadowsOnly || !item.in_view) break;
        DrawItem pass = item;
        pass.material = next;
        pass.pass_over = true;
        pass.shadows = ShadowCasting::Off;
        pass.transparent = next->is_transparent();
        pass.render_priority = next->render_priority;
        out_->items.push_back(pass);
    }
}

void SceneCollector::add_mesh(MeshInstance3D& mi) {
    ++out_->objects_visited;
    const Mesh* mesh = mi.get_mesh().get();
    if (!mesh || !(mi.get_layer_mask() & out_->camera.cull_mask)) return;
    const Mesh* stand_in = mi.cast_shadow != ShadowCasting::Off ? mi.shadow_mesh.get() : nullptr;
    if (!stand_in) {
        add_surfaces(mi, *mesh, mi.cast_shadow, true);
        return;
    }
    // The stand-in takes the mesh's place in the shadow pass alone.
    if (mi.cast_shadow != ShadowCasting::ShadowsOnly) add_surfaces(mi, *mesh, ShadowCasting::Off, true);
    add_surfaces(mi, *stand_in, ShadowCasting::ShadowsOnly, false);
}

// Emits the surfaces of one mesh for an instance, working out the bones and a world box for each
// before handing over to add_items_for.
void SceneCollector::add_surfaces(MeshInstance3D& mi, const Mesh& drawn, ShadowCasting shadows, bool count_culled) {
    const Mesh* mesh = &drawn;
    const Transform3D own = mi.get_global_transform();
    bool any_skinned = false;
    for (int s = 0; s < mesh->get_surface_count() && !any_skinned; ++s)
        any_skinned = !mesh->surface_get_arrays(s).bones.empty();
    // A path look-up: only meshes with bones need their skeleton.
    Skeleton3D* skeleton = any_skinned ? mi.get_skeleton() : nullptr;

    DrawItem base;
    base.mesh = mesh;
    base.layers = mi.get_layer_mask();
    base.shadows = shadows;
    AABB skinned_box;
    int bone_offset = -1, bone_count = 0;
    // Without a usable skeleton the offset stays -1 and surfaces with bones are drawn unskinned,
    // at the instance's own transform.
    if (any_skinned && skeleton && skeleton->get_bone_count() > 0) {
        bone_offset = bones_for(*skeleton, mi.get_skin().get(), bone_count);
        const auto bone = [&](int b) {
            const float* r = &out_->bones[static_cast<size_t>(bone_offset + b) * 12];
            return Transform3D(Basis(Vector3(r[0], r[4], r[8]), Vector3(r[1], r[5], r[9]), Vector3(r[2], r[6], r[10])),
                               Vector3(r[3], r[7], r[11]));
        };
        // A rigid mesh (each vertex follows one bone) lies in its bones' own
        // boxes, each under its bone; a box set by hand is kept as it is.
        const std::vector<Mesh::BoneBox>& parts = mesh->rigid_bone_boxes();
        // A custom box of zero size means that none was set.
        bool tight = !parts.empty() && mesh->get_custom_aabb().size == Vector3();
        // A part naming a bone beyond the range would read past its matrices, so one such part
        // switches the whole mesh to the looser bound.
        for (const Mesh::BoneBox& p : parts) tight = tight && p.bone < bone_count;
        bool first = true;
        const auto include = [&](const AABB& box, int b) {
            const AABB moved = box.xform(bone(b));
            // The first box replaces the default one; merging with it would stretch the result to
            // take in the origin.
            skinned_box = first ? moved : skinned_box.merge(moved);
            first = false;
        };
        if (tight) {
            for (const Mesh::BoneBox& p : parts) include(p.box, p.bone);
        } else {
            // Every skinned vertex is a blend of bone-carried rest positions,
            // so the union of the rest box under each bone bounds it.
            const AABB rest = mesh->get_aabb();
            for (int b = 0; b < bone_count; ++b) include(rest, b);
        }
    }
    for (int s = 0; s < mesh->get_surface_count(); ++s) {
        const SurfaceArrays& arrays = mesh->surface_get_arrays(s);
        if (arrays.vertices.empty()) continue;
        DrawItem item = base;
        item.surface = s;
        // Decided per surface: in a mesh that mixes both sorts, those without bones still follow
        // the instance.
        const bool skinned = bone_offset >= 0 && !arrays.bones.empty();
        if (skinned) {
            // The bone matrices lead into the skeleton's space, so its transform, not the
            // instance's, takes the vertices and the box on to the world.
            item.world = skeleton->get_global_transform();
            item.skinned = true;
            item.bone_offset = bone_offset;
            item.bone_count = bone_count;
            item.world_aabb = skinned_box.xform(item.world);
        } else {
            item.world = own;
            item.world_aabb = mesh->get_aabb().xform(own);
        }
        item.world_aabb = item.world_aabb.grow(mi.extra_cull_margin);
        // A negative determinant, such as -1 for a scale of (-1, 1, 1), means that the transform
        // reverses triangle winding.
        item.mirrored = item.world.basis.determinant() < 0.0;
        item.in_view = !culled(item.world_aabb);
        if (!item.in_view && count_culled) ++out_->objects_culled;
        add_items_for(item, mi.get_active_material(s).get());
    }
}

// Lays out a label's text and writes its glyphs as world-space quads. It needs the camera for
// depth and billboards, so without one nothing is emitted.
void SceneCollector::add_label(Label3D& label) {
    ++out_->objects_visited;
    if (label.text->empty() || !(label.get_layer_mask() & out_->camera.cull_mask) || !out_->has_camera) return;
    const std::shared_ptr<Font> font = label.get_font();
    if (!font) return;
    const Transform3D t = label.get_global_transform();
    const AABB box = label.get_aabb().xform(t);
    // The box is grown by its own diagonal because a billboard turns the text away from the node's
    // axes. Labels of fixed size skip the test, as their extent is scaled by depth further down.
    if (!label.fixed_size && culled(box.grow(box.size.length()))) {
        ++out_->objects_culled;
        return;
    }
    const TextLayout layout = label.layout();
    const double ps = label.pixel_size;
    double shift_x = 0.0, shift_y = 0.0;
    // The layout starts at its top left corner with y downwards, so centring a width of 200 shifts
    // by -100; left and top alignment need no shift.
    if (label.horizontal_alignment == HorizontalAlignment::Center) shift_x = -layout.size.x * 0.5;
    if (label.horizontal_alignment == HorizontalAlignment::Right) shift_x = -layout.size.x;
    if (label.vertical_alignment == VerticalAlignment::Center) shift_y = -layout.size.y * 0.5;
    if (label.vertical_alignment == VerticalAlignment::Bottom) shift_y = -layout.size.y;
    shift_x += label.offset.x;
    shift_y += label.offset.y;

    // The plane's axes in the world: the node's, or the camera's for billboards.
    const Vector3 origin = t.origin;
    Vector3 ax = t.basis.x, ay = t.basis.y;
    if (label.billboard == BillboardMode::Enabled) {
        // The camera gives the direction and the node keeps its scale, taken from the length of
        // its axes.
        ax = camera_right_ * t.basis.x.length();
        ay = camera_up_ * t.basis.y.length();
    } else if (label.billboard == BillboardMode::FixedY) {
        Vector3 right(camera_right_.x, 0.0, camera_right_.z);
        // A camera rolled onto its side has a right axis that is vertical and flattens to nothing;
        // world X then stands in for it.
        right = right.length_squared() > 1e-12 ? right.normalized() : Vector3(1, 0, 0);
        ax = right * t.basis.x.length();
        ay = Vector3(0, 1, 0) * t.basis.y.length();
    }
    const double depth = (origin - camera_position_).dot(camera_forward_);
    // A label whose anchor is behind the eye (or inside the near plane) has
    // no place on screen: projected anyway its quads flip through the
    // camera and land far from anything, often in the sky.
    if (!out_->camera.orthogonal && depth <= out_->camera.z_near) {
        ++out_->objects_culled;
        return;
    }
    double k = ps;
    // Perspective shrinks things in proportion to depth, so scaling by depth cancels it: a pixel
    // size of 0.005 becomes 0.05 at depth 10 and 0.1 at depth 20. An orthogonal camera does not
    // shrink, and the factor is 1.
    if (label.fixed_size) k *= std::max(depth, 1e-3) * (out_->camera.orthogonal ? 0.0 : 1.0) +
                              (out_->camera.orthogonal ? 1.0 : 0.0);

    auto emit = [&](int outline, const Color& color) {
        for (const TextLine& line : layout.lines)
            for (const LaidGlyph& g : line.glyphs) {
                if (g.codepoint == U' ' || g.codepoint == U'\t') continue;
                const GlyphAtlas::Glyph glyph = atlas_.get(*font, g.codepoint, label.font_size, outline);
                if (glyph.page < 0) continue;
                // A batch has a single atlas page and one unbroken vertex range, so glyphs on
                // pages 0, 1, 0 give three batches.
                if (out_->labels.empty() || out_->labels.back().atlas_page != glyph.page ||
                    out_->labels.back().first_vertex + out_->labels.back().vertex_count != out_->label_vertices.size() ||
                    out_->labels.back().render_priority != label.render_priority || out_->labels.back().view_depth != depth) {
                    LabelBatch b;
                    b.first_vertex = static_cast<uint32_t>(out_->label_vertices.size());
                    b.atlas_page = glyph.page;
                    b.depth_test = !label.no_depth_test;
                    b.fog = label.fog;
                    b.view_depth = depth;
                    b.render_priority = label.render_priority;
                    out_->labels.push_back(b);
                }
                const double x0 = g.position.x + glyph.offset.x + shift_x, y0 = g.position.y + glyph.offset.y + shift_y;
                const double x1 = x0 + glyph.size.x, y1 = y0 + glyph.size.y;
                auto corner = [&](double x, double y, double u, double v) {
                    // Layout pixels become world units through k; y is subtracted because the
                    // layout grows downwards and the up axis upwards.
                    const Vector3 p = origin + ax * (x * k) - ay * (y * k);
                    out_->label_vertices.push_back(LabelVertex{float(p.x), float(p.y), float(p.z), float(u), float(v),
                                                               float(color.r), float(color.g), float(color.b),
                                                               float(color.a)});
                };
                const Vector2 a = glyph.uv0, b = glyph.uv1;
                // Two triangles, counter-clockwise when seen from the front: top left, bottom
                // left, bottom right, then top left, bottom right, top right.
                corner(x0, y0, a.x, a.y);
                corner(x0, y1, a.x, b.y);
                corner(x1, y1, b.x, b.y);
                corner(x0, y0, a.x, a.y);
                corner(x1, y1, b.x, b.y);
                corner(x1, y0, b.x, a.y);
                out_->labels.back().vertex_count += 6;
            }
    };
    // The outline goes first so that the glyphs follow it in draw order and cover its inner part.
    if (label.outline_size > 0 && label.outline_modulate->a > 0.0) emit(label.outline_size, label.outline_modulate);
    emit(0, label.modulate);
}

}  // namespace engine::detail
