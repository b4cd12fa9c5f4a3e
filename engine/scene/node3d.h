#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"
#include "engine/scene/node.h"

namespace engine {

class ChangeWatch;

// A node with a place in 3D. Its global transform is its direct parent's
// global transform (when the parent is a Node3D and this node is not top
// level) times its local one; it is cached and recomputed only after this node
// or an ancestor moved.
//
// Rotation is Euler (x, y, z) composed as Ry·Rx·Rz. The rotation and scale last
// set are kept as given, so reading them back returns exactly what was written.
class Node3D : public Node {
public:
    Node3D();
    explicit Node3D(std::string name);
    ~Node3D() override;

    // --- local
    const Transform3D& get_transform() const { return local_; }
    void set_transform(const Transform3D& t);
    const Vector3& get_position() const { return local_.origin; }
    void set_position(const Vector3& p);
    const Basis& get_basis() const { return local_.basis; }
    void set_basis(const Basis& b);
    Vector3 get_rotation() const;
    void set_rotation(const Vector3& euler);
    Vector3 get_rotation_degrees() const;
    void set_rotation_degrees(const Vector3& degrees);
    Vector3 get_scale() const;
    void set_scale(const Vector3& s);
    Quaternion get_quaternion() const;
    void set_quaternion(const Quaternion& q);

    // --- global
    // Inline while up to date: read many times a step.
    const Transform3D& get_global_transform() const { return (state_ & DIRTY) ? recompute_global() : global_; }
    void set_global_transform(const Transform3D& t);
    Vector3 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(const Vector3& p);
    const Basis& get_global_basis() const { return get_global_transform().basis; }
    void set_global_basis(const Basis& b);
    Vector3 get_global_rotation() const;
    void set_global_rotation(const Vector3& euler);

    // Global transform ignores the parent's.
    void set_as_top_level(bool top_level);
    bool is_set_as_top_level() const { return top_level_; }

    // --- moves
    // Turns so that -z points at the global `target`, keeping position and
    // scale. Nothing happens when the target is (almost) at the node's position.
    void look_at(const Vector3& target, const Vector3& up = Vector3(0.0, 1.0, 0.0));
    // Rotations about the parent-frame axes through the node's origin.
    void rotate(const Vector3& axis, double angle);
    void rotate_x(double angle) { rotate(Vector3(1.0, 0.0, 0.0), angle); }
    void rotate_y(double angle) { rotate(Vector3(0.0, 1.0, 0.0), angle); }
    void rotate_z(double angle) { rotate(Vector3(0.0, 0.0, 1.0), angle); }
    // About one of the node's own axes.
    void rotate_object_local(const Vector3& axis, double angle);
    // Along the node's own axes (so scaled by its scale).
    void translate(const Vector3& offset);
    // Along the parent-frame axes.
    void global_translate(const Vector3& offset);

    Vector3 to_local(const Vector3& global_point) const;
    Vector3 to_global(const Vector3& local_point) const;

    // --- visibility
    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Inside a tree, and this node and its Node3D ancestors are visible.
    bool is_visible_in_tree() const;
    // The parent when it is a Node3D, else null (without a cast).
    Node3D* get_parent_node_3d() const { return parent_3d(); }

    // Emitted on this node and on its visible Node3D descendants when their
    // effective visibility may have changed.
    Signal<> visibility_changed;

protected:
    void parent_changed() override;
    // Called when the global transform goes out of date, once
    // watch_global_transform(true) was set (off by default: it is hot).
    virtual void global_transform_dirtied() {}
    void watch_global_transform(bool on) { watch_global_ = on; }
    void reparent_impl(Node* new_parent, bool keep_global_transform) override;
    // Raises this node's flag in its change watch, if any (see ChangeWatch).
    // Inline: every local transform change comes here.
    void local_changed() {
        if (state_ & WATCHED) raise_in_watch();
    }

private:
    friend class ChangeWatch;
    void raise_in_watch();
    Node3D* parent_3d() const;
    const Transform3D& recompute_global() const;
    void transform_changed();  // local transform replaced: caches out of date
    void mark_global_dirty();
    void mark_dirty_now();
    void local_transform_changed();
    void ensure_rotation_scale() const;
    void rebuild_basis();
    void propagate_visibility_changed();

    Transform3D local_;
    mutable Transform3D global_;
    mutable Vector3 euler_;
    mutable Vector3 scale_{1.0, 1.0, 1.0};
    // DIRTY: the global transform is out of date; WATCHED: a change watch
    // holds the node. One byte, so a local change to a dirty node no watch
    // holds costs one test.
    static constexpr uint8_t DIRTY = 1, WATCHED = 2;
    mutable uint8_t state_ = DIRTY;
    mutable bool rotation_scale_valid_ = true;
    bool visible_ = true;
    bool top_level_ = false;
    bool watch_global_ = false;
    ChangeWatch* change_watch_ = nullptr;
    uint32_t watch_slot_ = 0;
};

}  // namespace engine
