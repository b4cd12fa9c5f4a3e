/*
 * Turns a skeleton's pose into a ragdoll and reads bone poses back from the bodies. Starting
 * places each bound body on its bone, unfreezes it, syncs the world, then joints it to the nearest
 * ancestor with a body; stopping removes the joints and freezes the bodies again. The simulator
 * remembers its joints and their world together, so cleanup reaches the world that made them.
 */
#include "engine/physics/physical_bone_3d.h"

#include <utility>

#include "engine/physics/physics_world.h"

namespace engine {

PhysicalBone3D::PhysicalBone3D() : PhysicalBone3D(std::string()) {}

PhysicalBone3D::PhysicalBone3D(std::string name) : RigidBody3D(std::move(name)) { set_frozen(true); }

// Only stored: start_simulation copies the limits into the joint, so a change during a simulation
// waits for the next start.
void PhysicalBone3D::set_hinge_limits(double lower_degrees, double upper_degrees) {
    hinge_lower_ = lower_degrees;
    hinge_upper_ = upper_degrees;
}

void PhysicalBone3D::set_angular_limits(const Vector3& lower_degrees, const Vector3& upper_degrees) {
    angular_lower_ = lower_degrees;
    angular_upper_ = upper_degrees;
}

PhysicalBoneSimulator3D::~PhysicalBoneSimulator3D() { remove_joints(); }

// Bodies with the default bone -1 or an index past the source's count are left out; without a
// source the count is 0 and the list is empty.
std::vector<PhysicalBone3D*> PhysicalBoneSimulator3D::get_bones() const {
    std::vector<PhysicalBone3D*> out;
    const int count = source_ ? source_->get_bone_count() : 0;
    for (int i = 0; i < get_child_count(); ++i) {
        auto* bone = dynamic_cast<PhysicalBone3D*>(get_child(i));
        if (bone && bone->get_bone() >= 0 && bone->get_bone() < count) out.push_back(bone);
    }
    return out;
}

// If two bodies name the same bone, the first child wins.
PhysicalBone3D* PhysicalBoneSimulator3D::find_body(int bone) const {
    for (PhysicalBone3D* b : get_bones())
        if (b->get_bone() == bone) return b;
    return nullptr;
}

Transform3D PhysicalBoneSimulator3D::get_bone_pose_from_body(const PhysicalBone3D& body) const {
    const Transform3D skeleton = source_ ? source_->get_skeleton_transform() : Transform3D();
    // Undoes the placement made in start_simulation. With plain x shifts of skeleton 10, bone 2
    // and offset 1, the body sits at 13, and -10 + 13 - 1 gives back 2.
    return skeleton.affine_inverse() * body.get_global_transform() * body.get_body_offset().affine_inverse();
}

bool PhysicalBoneSimulator3D::start_simulation() {
    if (!source_) return false;
    const std::vector<PhysicalBone3D*> bones = get_bones();
    PhysicsWorld* world = nullptr;
    for (PhysicalBone3D* b : bones)
        if (!world) world = b->get_world();
    if (!world) return false;
    // Comes after the checks, so a failed start leaves a running simulation alone, while a restart
    // drops the old joints first.
    stop_simulation();

    const Transform3D skeleton = source_->get_skeleton_transform();
    for (PhysicalBone3D* b : bones) {
        b->set_global_transform(skeleton * source_->get_bone_global_pose(b->get_bone()) * b->get_body_offset());
        b->set_frozen(false);
    }
    world->sync_requested.emit();  // joints are made from the bodies' new places
    joint_world_ = world;
    for (PhysicalBone3D* b : bones) {
        if (b->get_joint_type() == PhysicalBone3D::JointType::None || !b->get_body_id()) continue;
        PhysicalBone3D* ancestor = nullptr;
        // Climbs past bones that have no body: with parents 3 → 2 → 1 and no body on 2, bone 3 is
        // jointed to 1. A bone with no such ancestor gets no joint.
        for (int p = source_->get_bone_parent(b->get_bone()); p >= 0 && !ancestor; p = source_->get_bone_parent(p))
            ancestor = find_body(p);
        if (!ancestor || !ancestor->get_body_id()) continue;
        const Transform3D frame = b->get_global_transform() * b->get_joint_offset();
        JointId joint;
        if (b->get_joint_type() == PhysicalBone3D::JointType::Hinge) {
            HingeJointSettings s;
            s.a = ancestor->get_body_id();
            s.b = b->get_body_id();
            s.frame = frame;
            s.lower_degrees = b->get_hinge_lower();
            s.upper_degrees = b->get_hinge_upper();
            joint = world->add_hinge_joint(s);
        } else {
            SixDofJointSettings s;
            s.a = ancestor->get_body_id();
            s.b = b->get_body_id();
            s.frame = frame;
            s.angular_lower_degrees = b->get_angular_lower();
            s.angular_upper_degrees = b->get_angular_upper();
            joint = world->add_six_dof_joint(s);
        }
        if (joint) joints_.push_back(joint);
    }
    simulating_ = true;
    return true;
}

void PhysicalBoneSimulator3D::stop_simulation() {
    remove_joints();
    for (PhysicalBone3D* b : get_bones()) b->set_frozen(true);
    simulating_ = false;
}

void PhysicalBoneSimulator3D::exit_tree() {
    // The bodies leave the world with their nodes; so do their joints.
    remove_joints();
    simulating_ = false;
}

// Joints the world already dropped along with a body are ignored by remove_joint, since ids are
// never reused. If the world is gone, only the list is cleared.
void PhysicalBoneSimulator3D::remove_joints() {
    if (PhysicsWorld* w = joint_world_.get())
        for (JointId j : joints_) w->remove_joint(j);
    joints_.clear();
    joint_world_.reset();
}

}  // namespace engine
