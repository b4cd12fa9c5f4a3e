/*
 * Keeps an ordered list of binds, where the index returned on adding a bind is the slot used by
 * the later getters and setters.
 */
#include "engine/render/skin.h"

namespace engine {

int Skin::add_bind(int bone, const Transform3D& pose) {
    binds_.push_back(Bind{bone, {}, pose});
    return get_bind_count() - 1;
}

int Skin::add_named_bind(std::string name, const Transform3D& pose) {
    binds_.push_back(Bind{-1, std::move(name), pose});
    return get_bind_count() - 1;
}

// Shrinking drops binds from the end, growing appends unbound ones (bone -1, empty name), and a
// negative count empties the list.
void Skin::set_bind_count(int count) { binds_.resize(count < 0 ? 0 : static_cast<size_t>(count)); }

const Skin::Bind& Skin::get_bind(int i) const {
    // Being static, this bind outlives the call, so the returned reference stays valid.
    static const Bind empty;
    return i >= 0 && i < get_bind_count() ? binds_[static_cast<size_t>(i)] : empty;
}

void Skin::set_bind_bone(int i, int bone) {
    if (i >= 0 && i < get_bind_count()) binds_[static_cast<size_t>(i)].bone = bone;
}

void Skin::set_bind_name(int i, std::string name) {
    if (i >= 0 && i < get_bind_count()) binds_[static_cast<size_t>(i)].name = std::move(name);
}

void Skin::set_bind_pose(int i, const Transform3D& pose) {
    if (i >= 0 && i < get_bind_count()) binds_[static_cast<size_t>(i)].pose = pose;
}

}  // namespace engine
