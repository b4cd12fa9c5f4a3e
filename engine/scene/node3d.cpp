/*
 * Keeps a node's local transform and derives its global transform from it on demand. The transform
 * setters write local_ and flag the node and its dependants below as dirty; the next global read
 * recomputes, bringing the parents up to date first. Euler angles and scale are a second cache
 * beside the local basis, filled when a rotation or scale is asked for. Code that replaces the
 * basis must therefore either clear rotation_scale_valid_ or update euler_ and scale_ itself, and
 * then call transform_changed.
 */
#include "engine/scene/node3d.h"

#include "engine/core/log.h"
#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/scene/change_watch.h"

namespace engine {

Node3D::Node3D() { is_node3d_ = true; }

Node3D::Node3D(std::string name) : Node(std::move(name)) { is_node3d_ = true; }

Node3D::~Node3D() {
    if (change_watch_) change_watch_->node_freed(watch_slot_);
}

// No null test: local_changed comes here only with WATCHED set, so that bit must not outlive
// change_watch_.
void Node3D::raise_in_watch() { change_watch_->raise(watch_slot_); }

Node3D* Node3D::parent_3d() const {
    Node* p = get_parent();
    return p && p->is_node3d_ ? static_cast<Node3D*>(p) : nullptr;
}

// --- caches

// Only for a node not dirty yet: callers test first, so that the common case
// (already dirty) costs no call.
void Node3D::mark_dirty_now() {
    // The flag goes up before the hook runs, so a global_transform_dirtied that reads the global
    // transform gets a fresh one, not the stale cache. The loop still marks the children after
    // that, as it does not look at this node's own flag.
    state_ |= DIRTY;
    count_change();
    if (watch_global_) global_transform_dirtied();
    for (const auto& c : children_) {
        if (!c->is_node3d_) continue;
        auto* child = static_cast<Node3D*>(c.get());
        // A dirty node's dependants are dirty already: nothing below can be
        // clean without having recomputed this node first.
        if (!child->top_level_ && !(child->state_ & DIRTY)) child->mark_dirty_now();
    }
}

inline void Node3D::mark_global_dirty() {
    if (!(state_ & DIRTY)) mark_dirty_now();
}

// Every setter of the local transform ends here, many times a frame: a dirty
// node no watch holds (the common case) costs one test, inline.
void Node3D::local_transform_changed() {
    local_changed();
    mark_global_dirty();
}

// Compares the whole byte, not just the DIRTY bit. With DIRTY = 1 and WATCHED = 2, only state 1
// (dirty, unwatched) skips the work; state 3 goes on, so that the watch is told even when the node
// is dirty already.
inline void Node3D::transform_changed() {
    if (state_ != DIRTY) local_transform_changed();
}

void Node3D::parent_changed() {
    count_change();
    mark_global_dirty();
}

// Must run before euler_ or scale_ is changed alone: after set_transform or rotate the other one
// is stale, and rebuild_basis uses both.
void Node3D::ensure_rotation_scale() const {
    if (rotation_scale_valid_) return;
    scale_ = local_.basis.get_scale();
    euler_ = local_.basis.get_euler();
    rotation_scale_valid_ = true;
}

void Node3D::rebuild_basis() { local_.basis = Basis::from_euler(euler_).scaled_local(scale_); }

// --- local

void Node3D::set_transform(const Transform3D& t) {
    local_ = t;
    rotation_scale_valid_ = false;
    transform_changed();
}

void Node3D::set_position(const Vector3& p) {
    local_.origin = p;
    transform_changed();
}

void Node3D::set_basis(const Basis& b) {
    local_.basis = b;
    rotation_scale_valid_ = false;
    transform_changed();
}

Vector3 Node3D::get_rotation() const {
    ensure_rotation_scale();
    return euler_;
}

void Node3D::set_rotation(const Vector3& euler) {
    ensure_rotation_scale();
    euler_ = euler;
    rebuild_basis();
    transform_changed();
}

Vector3 Node3D::get_rotation_degrees() const {
    const Vector3 r = get_rotation();
    return {math::rad_to_deg(r.x), math::rad_to_deg(r.y), math::rad_to_deg(r.z)};
}

void Node3D::set_rotation_degrees(const Vector3& d) {
    set_rotation({math::deg_to_rad(d.x), math::deg_to_rad(d.y), math::deg_to_rad(d.z)});
}

Vector3 Node3D::get_scale() const {
    ensure_rotation_scale();
    return scale_;
}

void Node3D::set_scale(const Vector3& s) {
    ensure_rotation_scale();
    scale_ = s;
    rebuild_basis();
    transform_changed();
}

Quaternion Node3D::get_quaternion() const { return local_.basis.get_rotation_quaternion(); }

void Node3D::set_quaternion(const Quaternion& q) {
    ensure_rotation_scale();
    const Basis rotation(q);
    // The angles come from the unscaled rotation and scale_ is kept, so the cache stays valid for
    // the basis built next.
    euler_ = rotation.get_euler();
    local_.basis = rotation.scaled_local(scale_);
    transform_changed();
}

// --- global

const Transform3D& Node3D::recompute_global() const {
    // Reading the parent cleans it first, and so on upwards. This keeps the rule that
    // mark_dirty_now prunes by: a clean node does not depend on a dirty ancestor.
    const Node3D* p = top_level_ ? nullptr : parent_3d();
    global_ = p ? p->get_global_transform() * local_ : local_;
    state_ &= static_cast<uint8_t>(~DIRTY);
    return global_;
}

void Node3D::set_global_transform(const Transform3D& t) {
    const Node3D* p = top_level_ ? nullptr : parent_3d();
    local_ = p ? p->get_global_transform().affine_inverse() * t : t;
    rotation_scale_valid_ = false;
    local_changed();
    // This pass is for the dependants and the hook, which must learn of the move. The node's own
    // flag is dropped again below, because its global transform is known without a multiplication.
    mark_global_dirty();
    // Reads back exactly what was set.
    global_ = t;
    state_ &= static_cast<uint8_t>(~DIRTY);
}

void Node3D::set_global_position(const Vector3& point) {
    const Node3D* p = top_level_ ? nullptr : parent_3d();
    local_.origin = p ? p->get_global_transform().xform_inv(point) : point;
    transform_changed();
}

void Node3D::set_global_basis(const Basis& b) {
    Transform3D g = get_global_transform();
    g.basis = b;
    set_global_transform(g);
}

Vector3 Node3D::get_global_rotation() const { return get_global_transform().basis.get_euler(); }

void Node3D::set_global_rotation(const Vector3& euler) {
    Transform3D g = get_global_transform();
    g.basis = Basis::from_euler(euler).scaled_local(g.basis.get_scale());
    set_global_transform(g);
}

void Node3D::set_as_top_level(bool top_level) {
    if (top_level == top_level_) return;
    // Read under the old setting, before top_level_ flips. A child at local x = 2 under an
    // unrotated, unscaled parent at x = 10 has global x = 12, which becomes its local x once it is
    // top level.
    const Transform3D g = get_global_transform();
    top_level_ = top_level;
    local_changed();
    set_global_transform(g);  // stays where it is
}

// --- moves

void Node3D::look_at(const Vector3& target, const Vector3& up) {
    const Transform3D g = get_global_transform();
    const Vector3 dir = target - g.origin;
    if (dir.is_zero_approx()) return;  // no direction to face
    // set_global_transform replaces the whole local basis, scale included, so the local scale is
    // read before it and put back after.
    const Vector3 s = get_scale();
    set_global_transform(Transform3D(Basis::looking_at(dir, up), g.origin));
    set_scale(s);
}

void Node3D::rotate(const Vector3& axis, double angle) {
    local_.basis = local_.basis.rotated(axis, angle);
    rotation_scale_valid_ = false;
    transform_changed();
}

void Node3D::rotate_object_local(const Vector3& axis, double angle) {
    local_.basis = local_.basis.rotated_local(axis, angle);
    rotation_scale_valid_ = false;
    transform_changed();
}

void Node3D::translate(const Vector3& offset) {
    // With an unrotated basis of scale 2, an offset of (1, 0, 0) moves the origin by 2.
    local_.origin += local_.basis.xform(offset);
    transform_changed();
}

void Node3D::global_translate(const Vector3& offset) { set_global_position(get_global_position() + offset); }

Vector3 Node3D::to_local(const Vector3& global_point) const { return get_global_transform().xform_inv(global_point); }

Vector3 Node3D::to_global(const Vector3& local_point) const { return get_global_transform().xform(local_point); }

// --- visibility

void Node3D::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    local_changed();
    propagate_visibility_changed();
}

void Node3D::propagate_visibility_changed() {
    count_change();
    // A handler may free this node. Once `self` reads null no member may be touched, so it is
    // tested after the signal and after each child. The loop goes by index because handlers may
    // also add or remove children.
    ObjectRef<Node> self(this);
    visibility_changed.emit();
    if (!self) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (!c->is_node3d_) continue;
        auto* child = static_cast<Node3D*>(c);
        // A hidden child stays hidden, but what it shows through its parent changed.
        if (child->visible_) child->propagate_visibility_changed();
        else child->count_change();
        if (!self) return;
    }
}

bool Node3D::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    // A parent that is a plain Node ends the walk, so a hidden Node3D above it has no effect here.
    for (const Node3D* n = this; n; n = n->parent_3d())
        if (!n->visible_) return false;
    return true;
}

void Node3D::reparent_impl(Node* new_parent, bool keep_global_transform) {
    if (!keep_global_transform) {
        Node::reparent_impl(new_parent, false);
        return;
    }
    const Transform3D g = get_global_transform();
    // Leaving the old parent can run callbacks that free the new one, so new_parent must not be
    // used after that until `target` has been tested.
    ObjectRef<Node> target(new_parent);
    std::unique_ptr<Node> self = get_parent()->remove_child(this);
    if (!self) return;
    if (!target) {
        log_error("reparent: the new parent was freed while '" + get_name() + "' left its old one");
        return;  // `self` frees this node on the way out
    }
    // Place it before it enters, so its enter callbacks already see the kept place.
    const Node3D* p = (!top_level_ && new_parent->is_node3d_) ? static_cast<const Node3D*>(new_parent) : nullptr;
    set_transform(p ? p->get_global_transform().affine_inverse() * g : g);
    target->add_child(std::move(self));
}

}  // namespace engine
