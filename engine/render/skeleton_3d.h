#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {

class Skin;

// Bones driven by code. Each bone has a parent (or -1), a rest transform and
// a local pose (position, rotation, scale) relative to its parent; global
// poses and rests are in the skeleton's own space and follow the chain.
class Skeleton3D : public Node3D {
public:
    using Node3D::Node3D;

    // Returns the new bone's index; its rest and pose are `rest`.
    int add_bone(std::string name, int parent = -1, const Transform3D& rest = Transform3D());
    int get_bone_count() const { return static_cast<int>(bones_.size()); }
    // -1 when no bone has that name.
    int find_bone(const std::string& name) const;
    std::string get_bone_name(int bone) const;
    void set_bone_name(int bone, std::string name);
    int get_bone_parent(int bone) const { return valid(bone) ? bones_[bone].parent : -1; }
    // Refused (false) when it would make a bone its own ancestor.
    bool set_bone_parent(int bone, int parent);
    std::vector<int> get_bone_children(int bone) const;
    std::vector<int> get_parentless_bones() const;
    void clear_bones();

    Transform3D get_bone_rest(int bone) const;
    void set_bone_rest(int bone, const Transform3D& rest);
    Transform3D get_bone_global_rest(int bone) const;
    // Sets the local rest so that the global rest becomes `rest`.
    void set_bone_global_rest(int bone, const Transform3D& rest);

    // The three reads are inline: rigs compare whole hands of bones every frame.
    Vector3 get_bone_pose_position(int bone) const { return valid(bone) ? bones_[bone].position : Vector3(); }
    void set_bone_pose_position(int bone, const Vector3& p);
    Quaternion get_bone_pose_rotation(int bone) const { return valid(bone) ? bones_[bone].rotation : Quaternion(); }
    void set_bone_pose_rotation(int bone, const Quaternion& q);
    Vector3 get_bone_pose_scale(int bone) const { return valid(bone) ? bones_[bone].scale : Vector3(1, 1, 1); }
    void set_bone_pose_scale(int bone, const Vector3& s);
    // The three setters above in one call (one dirty mark): for code that
    // writes whole poses of many bones every frame.
    void set_bone_pose_parts(int bone, const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
        if (valid(bone)) store_pose(bone, position, rotation.normalized(), scale);
    }
    // Local pose: translate(position) · rotate(rotation) · scale(scale).
    Transform3D get_bone_pose(int bone) const;
    void set_bone_pose(int bone, const Transform3D& pose);
    void reset_bone_pose(int bone);
    void reset_bone_poses();

    Transform3D get_bone_global_pose(int bone) const { return valid(bone) ? global_pose(bone) : Transform3D(); }
    // Sets the local pose so that the global pose becomes `pose`.
    void set_bone_global_pose(int bone, const Transform3D& pose);

    // A skin whose binds are the bones in order, with the inverse global rests.
    std::shared_ptr<Skin> create_skin_from_rest_transforms() const;
    // Skin matrices (skeleton space): global pose of the bound bone times the
    // bind pose, one per bind. Without a skin, one per bone with the inverse
    // global rest as bind. Unknown bones give the identity.
    void compute_skin_matrices(const Skin* skin, std::vector<Transform3D>& out) const;

    // Bumped by every change of rests, poses or hierarchy.
    uint64_t get_version() const { return version_; }

private:
    struct Bone {
        std::string name;
        int parent = -1;
        Transform3D rest;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
    };
    bool valid(int bone) const { return bone >= 0 && bone < get_bone_count(); }
    // Rests or hierarchy changed: every cached global is stale.
    void changed() {
        ++version_;
        layout_dirty_ = true;
    }
    // A pose that differs from the bone's (bit for bit) replaces it.
    void store_pose(int bone, const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    // Only this bone's pose changed: its subtree is stale.
    void pose_changed(int bone);
    void pose_changed_below(int bone) const;
    void update_layout() const;
    void update_globals() const;
    const Transform3D& global_pose(int bone) const;

    std::vector<Bone> bones_;
    // Global poses are resolved lazily per bone, so that animation code that
    // alternates pose writes and global reads only recomputes what it touched.
    mutable std::vector<Transform3D> global_poses_;
    mutable std::vector<Transform3D> global_rests_;
    mutable std::vector<uint8_t> pose_dirty_;
    mutable std::vector<std::vector<int>> children_;
    mutable bool layout_dirty_ = true;
    uint64_t version_ = 1;

public:
    // Calls f(position, rotation, scale) with every bone's pose in bone order:
    // one pass over the bones for readers that take them all.
    template <typename F>
    void for_each_bone_pose(F&& f) const {
        for (const Bone& b : bones_) f(b.position, b.rotation, b.scale);
    }
};

}  // namespace engine
