/*
 * Holds a tree of bones, each with a rest transform and a pose split into position, rotation and
 * scale, and works out global transforms on demand. A pose write marks the bone and those below it
 * stale; global_pose() later recomputes just the stale chain down to the bone asked for. While
 * layout_dirty_ is set, update_layout() rebuilds the child lists, global rests and cache arrays,
 * so it must run before they are read. compute_skin_matrices() joins global poses with bind
 * transforms for skinning.
 */
#include "engine/render/skeleton_3d.h"

#include <cstring>

#include "engine/math/basis.h"
#include "engine/render/skin.h"

namespace engine {

namespace {

// Scale acts first, then rotation, then the move to p.
Transform3D compose(const Vector3& p, const Quaternion& q, const Vector3& s) {
    return Transform3D(Basis(q) * Basis::from_scale(s), p);
}

// Three parts cannot hold a shear, so one in `t` is lost when compose() puts them together again.
void decompose(const Transform3D& t, Vector3& p, Quaternion& q, Vector3& s) {
    p = t.origin;
    s = t.basis.get_scale();
    q = t.basis.get_rotation_quaternion();
}

// Bit for bit (tells 0.0 from -0.0): writing a pose a bone already holds
// changes nothing, so it neither bumps the version nor stales any global.
template <typename T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

int Skeleton3D::add_bone(std::string name, int parent, const Transform3D& rest) {
    Bone b;
    b.name = std::move(name);
    // Checked before the bone is added, so a bone cannot name itself as parent. An invalid parent
    // makes it a root.
    b.parent = valid(parent) ? parent : -1;
    b.rest = rest;
    // The pose starts out equal to the rest.
    decompose(rest, b.position, b.rotation, b.scale);
    bones_.push_back(std::move(b));
    changed();
    return get_bone_count() - 1;
}

int Skeleton3D::find_bone(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Skeleton3D::get_bone_name(int bone) const { return valid(bone) ? bones_[bone].name : std::string(); }

void Skeleton3D::set_bone_name(int bone, std::string name) {
    if (valid(bone)) bones_[bone].name = std::move(name);
}

bool Skeleton3D::set_bone_parent(int bone, int parent) {
    if (!valid(bone)) return false;
    if (parent != -1 && !valid(parent)) return false;
    // Walk up from the new parent; meeting the bone itself would close a loop, and the climbs in
    // update_layout() and global_pose() rely on every chain ending at -1.
    for (int p = parent; p != -1; p = bones_[p].parent)
        if (p == bone) return false;
    bones_[bone].parent = parent;
    changed();
    return true;
}

std::vector<int> Skeleton3D::get_bone_children(int bone) const {
    std::vector<int> out;
    // Asking for -1 gives an empty list, not the roots; get_parentless_bones() gives those.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].parent == bone && bone != -1) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> Skeleton3D::get_parentless_bones() const {
    std::vector<int> out;
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].parent == -1) out.push_back(static_cast<int>(i));
    return out;
}

void Skeleton3D::clear_bones() {
    bones_.clear();
    changed();
}

Transform3D Skeleton3D::get_bone_rest(int bone) const { return valid(bone) ? bones_[bone].rest : Transform3D(); }

// The current pose is kept; reset_bone_pose() moves it to the new rest.
void Skeleton3D::set_bone_rest(int bone, const Transform3D& rest) {
    if (!valid(bone)) return;
    bones_[bone].rest = rest;
    changed();
}

Transform3D Skeleton3D::get_bone_global_rest(int bone) const {
    if (!valid(bone)) return Transform3D();
    update_layout();
    return global_rests_[bone];
}

void Skeleton3D::set_bone_global_rest(int bone, const Transform3D& rest) {
    if (!valid(bone)) return;
    const int parent = bones_[bone].parent;
    // Undo the parent's global rest to get the local one. Children keep their local rests, so
    // their global rests move along.
    set_bone_rest(bone, parent == -1 ? rest : get_bone_global_rest(parent).affine_inverse() * rest);
}

void Skeleton3D::set_bone_pose_position(int bone, const Vector3& p) {
    if (!valid(bone) || same_bits(bones_[bone].position, p)) return;
    bones_[bone].position = p;
    pose_changed(bone);
}

void Skeleton3D::set_bone_pose_rotation(int bone, const Quaternion& q) {
    if (!valid(bone)) return;
    // Normalize before comparing, so that a longer quaternion for the stored rotation can still
    // count as unchanged.
    const Quaternion unit = q.normalized();
    if (same_bits(bones_[bone].rotation, unit)) return;
    bones_[bone].rotation = unit;
    pose_changed(bone);
}

void Skeleton3D::set_bone_pose_scale(int bone, const Vector3& s) {
    if (!valid(bone) || same_bits(bones_[bone].scale, s)) return;
    bones_[bone].scale = s;
    pose_changed(bone);
}

// The index is not checked here, so callers must pass a valid bone. Writing the three parts
// together bumps the version once, not three times.
void Skeleton3D::store_pose(int bone, const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Bone& b = bones_[bone];
    if (same_bits(b.position, position) && same_bits(b.rotation, rotation) && same_bits(b.scale, scale)) return;
    b.position = position;
    b.rotation = rotation;
    b.scale = scale;
    pose_changed(bone);
}

Transform3D Skeleton3D::get_bone_pose(int bone) const {
    if (!valid(bone)) return Transform3D();
    const Bone& b = bones_[bone];
    return compose(b.position, b.rotation, b.scale);
}

void Skeleton3D::set_bone_pose(int bone, const Transform3D& pose) {
    if (!valid(bone)) return;
    Vector3 p, s;
    Quaternion q;
    decompose(pose, p, q, s);
    store_pose(bone, p, q, s);
}

void Skeleton3D::reset_bone_pose(int bone) {
    if (valid(bone)) set_bone_pose(bone, bones_[bone].rest);
}

void Skeleton3D::reset_bone_poses() {
    for (int i = 0; i < get_bone_count(); ++i) reset_bone_pose(i);
}

void Skeleton3D::set_bone_global_pose(int bone, const Transform3D& pose) {
    if (!valid(bone)) return;
    const int parent = bones_[bone].parent;
    set_bone_pose(bone, parent == -1 ? pose : get_bone_global_pose(parent).affine_inverse() * pose);
}

void Skeleton3D::pose_changed(int bone) {
    ++version_;
    // The rebuild will mark every bone stale anyway, and until then children_ and pose_dirty_ may
    // not match the bone list.
    if (layout_dirty_) return;
    // A dirty bone's subtree is dirty already: stop there.
    if (pose_dirty_[bone]) return;
    pose_dirty_[bone] = 1;
    for (int c : children_[bone]) pose_changed_below(c);
}

void Skeleton3D::pose_changed_below(int bone) const {
    if (pose_dirty_[bone]) return;
    pose_dirty_[bone] = 1;
    for (int c : children_[bone]) pose_changed_below(c);
}

void Skeleton3D::update_layout() const {
    if (!layout_dirty_) return;
    const size_t n = bones_.size();
    children_.assign(n, {});
    for (size_t i = 0; i < n; ++i)
        if (bones_[i].parent != -1) children_[bones_[i].parent].push_back(static_cast<int>(i));
    global_poses_.assign(n, Transform3D());
    global_rests_.assign(n, Transform3D());
    pose_dirty_.assign(n, 1);
    // Parents may come after their children in the list: resolve each chain
    // from its root (cycles are refused by set_bone_parent).
    std::vector<uint8_t> done(n, 0);
    std::vector<int> chain;
    for (size_t i = 0; i < n; ++i) {
        chain.clear();
        // The climb stops at a bone already done, so each is resolved once. If bone 0 has parent 2
        // and bone 2 is a root, the chain is 0, 2 and is worked through backwards: 2, then 0.
        for (int b = static_cast<int>(i); b != -1 && !done[b]; b = bones_[b].parent) chain.push_back(b);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int b = *it;
            const Bone& bone = bones_[b];
            global_rests_[b] = bone.parent == -1 ? bone.rest : global_rests_[bone.parent] * bone.rest;
            done[b] = 1;
        }
    }
    layout_dirty_ = false;
}

// Needs a valid bone. The result refers into global_poses_, so do not hold it across a layout
// rebuild.
const Transform3D& Skeleton3D::global_pose(int bone) const {
    update_layout();
    if (!pose_dirty_[bone]) return global_poses_[bone];
    // Climb to the highest stale ancestor, then resolve back down.
    int top = bone;
    while (bones_[top].parent != -1 && pose_dirty_[bones_[top].parent]) top = bones_[top].parent;
    // Each pass resolves the stale bone nearest the root, whose parent is already current. For a
    // stale chain 0, 1, 2 and a request for 2, the passes handle 0, then 1, then 2. A bone is
    // cleared only after its ancestors, which keeps the rule that pose_changed() relies on.
    for (;;) {
        int b = bone;
        while (b != top && pose_dirty_[bones_[b].parent]) b = bones_[b].parent;
        const Bone& cur = bones_[b];
        const Transform3D local = compose(cur.position, cur.rotation, cur.scale);
        global_poses_[b] = cur.parent == -1 ? local : global_poses_[cur.parent] * local;
        pose_dirty_[b] = 0;
        if (b == bone) return global_poses_[bone];
    }
}

void Skeleton3D::update_globals() const {
    update_layout();
    for (int i = 0; i < get_bone_count(); ++i) global_pose(i);
}

std::shared_ptr<Skin> Skeleton3D::create_skin_from_rest_transforms() const {
    auto skin = std::make_shared<Skin>();
    // The inverse global rest takes a vertex from skeleton space into the bone's space, the same
    // factor compute_skin_matrices() uses without a skin.
    for (int i = 0; i < get_bone_count(); ++i) skin->add_bind(i, get_bone_global_rest(i).affine_inverse());
    return skin;
}

void Skeleton3D::compute_skin_matrices(const Skin* skin, std::vector<Transform3D>& out) const {
    // Bring every global up to date first, since the loops below read the cached arrays directly.
    update_globals();
    out.clear();
    if (!skin) {
        out.reserve(bones_.size());
        // A bone still at its rest gives the identity, up to rounding, so the mesh stays
        // undeformed.
        for (size_t i = 0; i < bones_.size(); ++i) out.push_back(global_poses_[i] * global_rests_[i].affine_inverse());
        return;
    }
    const int n = skin->get_bind_count();
    out.reserve(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const Skin::Bind& bind = skin->get_bind(j);
        // A negative index means the bone is looked up by name.
        const int bone = bind.bone >= 0 ? bind.bone : find_bone(bind.name);
        // A bind whose bone is not found gets the identity instead of being skipped, so out[j]
        // still belongs to bind j.
        out.push_back(valid(bone) ? global_poses_[bone] * bind.pose : Transform3D());
    }
}

}  // namespace engine
