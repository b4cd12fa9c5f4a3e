#pragma once

#include <string>
#include <vector>

#include "engine/math/transform3d.h"
#include "engine/render/render_resource.h"

namespace engine {

// Binds mesh bone slots to skeleton bones. Slot i of the mesh's bone
// indices uses bind i: a bone index, or a bone name looked up in the
// skeleton when the index is -1, and the bind pose that carries mesh space
// into that bone's rest space (the inverse of the bone's global rest).
class Skin : public RenderResource {
public:
    struct Bind {
        int bone = -1;
        std::string name;
        Transform3D pose;
    };

    int add_bind(int bone, const Transform3D& pose);
    int add_named_bind(std::string name, const Transform3D& pose);
    int get_bind_count() const { return static_cast<int>(binds_.size()); }
    void set_bind_count(int count);
    void clear_binds() { binds_.clear(); }
    // Out-of-range binds read as an empty bind.
    const Bind& get_bind(int i) const;
    int get_bind_bone(int i) const { return get_bind(i).bone; }
    const std::string& get_bind_name(int i) const { return get_bind(i).name; }
    const Transform3D& get_bind_pose(int i) const { return get_bind(i).pose; }
    void set_bind_bone(int i, int bone);
    void set_bind_name(int i, std::string name);
    void set_bind_pose(int i, const Transform3D& pose);

private:
    std::vector<Bind> binds_;
};

}  // namespace engine
