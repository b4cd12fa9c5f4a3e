#pragma once

#include <memory>
#include <vector>

#include "engine/physics/rigid_body_3d.h"

namespace engine {

// What a ragdoll reads of a skeleton. Any skeleton type fits through
// SkeletonBoneSource below, so this layer needs no renderer.
class BonePoseSource {
public:
    virtual ~BonePoseSource() = default;
    virtual int get_bone_count() const = 0;
    virtual int get_bone_parent(int bone) const = 0;  // -1 for a root
    // Bone placement in the skeleton's space.
    virtual Transform3D get_bone_global_pose(int bone) const = 0;
    // The skeleton's world placement.
    virtual Transform3D get_skeleton_transform() const = 0;
};

// Adapts a skeleton node (get_bone_count, get_bone_parent,
// get_bone_global_pose, get_global_transform) that outlives the adapter.
template <class Skeleton>
class SkeletonBoneSource : public BonePoseSource {
public:
    explicit SkeletonBoneSource(const Skeleton& skeleton) : skeleton_(skeleton) {}
    int get_bone_count() const override { return skeleton_.get_bone_count(); }
    int get_bone_parent(int bone) const override { return skeleton_.get_bone_parent(bone); }
    Transform3D get_bone_global_pose(int bone) const override { return skeleton_.get_bone_global_pose(bone); }
    Transform3D get_skeleton_transform() const override { return skeleton_.get_global_transform(); }

private:
    const Skeleton& skeleton_;
};

// A dynamic body that stands for one bone. It holds still (frozen) until its
// simulator starts. Its joint ties it to the body of its nearest ancestor bone
// that has one; the joint frame is the body's placement × joint_offset.
class PhysicalBone3D : public RigidBody3D {
public:
    enum class JointType { None, Hinge, SixDof };

    PhysicalBone3D();
    explicit PhysicalBone3D(std::string name);

    int get_bone() const { return bone_; }
    void set_bone(int bone) { bone_ = bone; }
    // The body's placement relative to its bone.
    const Transform3D& get_body_offset() const { return body_offset_; }
    void set_body_offset(const Transform3D& offset) { body_offset_ = offset; }
    // The joint's placement relative to the body.
    const Transform3D& get_joint_offset() const { return joint_offset_; }
    void set_joint_offset(const Transform3D& offset) { joint_offset_ = offset; }

    JointType get_joint_type() const { return joint_type_; }
    void set_joint_type(JointType type) { joint_type_ = type; }
    // Hinge: about the joint frame's z axis. Six-degree: about its x, y, z.
    void set_hinge_limits(double lower_degrees, double upper_degrees);
    void set_angular_limits(const Vector3& lower_degrees, const Vector3& upper_degrees);
    double get_hinge_lower() const { return hinge_lower_; }
    double get_hinge_upper() const { return hinge_upper_; }
    const Vector3& get_angular_lower() const { return angular_lower_; }
    const Vector3& get_angular_upper() const { return angular_upper_; }

private:
    int bone_ = -1;
    Transform3D body_offset_;
    Transform3D joint_offset_;
    JointType joint_type_ = JointType::None;
    double hinge_lower_ = -180.0;
    double hinge_upper_ = 180.0;
    Vector3 angular_lower_;
    Vector3 angular_upper_;
};

// Parent of a ragdoll's PhysicalBone3D children (direct children only).
class PhysicalBoneSimulator3D : public Node3D {
public:
    using Node3D::Node3D;
    ~PhysicalBoneSimulator3D() override;

    void set_bone_source(std::unique_ptr<BonePoseSource> source) { source_ = std::move(source); }
    const BonePoseSource* get_bone_source() const { return source_.get(); }

    // Places every bound body on its bone's current pose, makes the joints and
    // lets the bodies move. False (nothing starts) without a source or world.
    bool start_simulation();
    // Removes the joints and freezes the bodies where they are.
    void stop_simulation();
    bool is_simulating() const { return simulating_; }

    // Bodies bound to a bone of the source, in child order.
    std::vector<PhysicalBone3D*> get_bones() const;
    // The body bound to `bone`, or null.
    PhysicalBone3D* find_body(int bone) const;
    // The bone's placement in skeleton space that its body gives:
    // inverse(skeleton) × body × inverse(body offset).
    Transform3D get_bone_pose_from_body(const PhysicalBone3D& body) const;

protected:
    void exit_tree() override;

private:
    void remove_joints();

    std::unique_ptr<BonePoseSource> source_;
    std::vector<JointId> joints_;
    ObjectRef<PhysicsWorld> joint_world_;
    bool simulating_ = false;
};

}  // namespace engine
