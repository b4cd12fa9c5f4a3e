/*
 * Keeps the two-way link between nodes and slots: the watch holds a node pointer per slot, and the
 * node holds the watch, its slot number and the WATCHED bit. Slots index parallel vectors, so
 * these grow together and a released slot is reused before they grow.
 */
#include "engine/scene/change_watch.h"

#include "engine/scene/node3d.h"

namespace engine {

ChangeWatch::~ChangeWatch() {
    for (Node3D* n : nodes_)
        if (n) {
            // Nodes may outlive the watch and must not keep a pointer to it.
            n->change_watch_ = nullptr;
            n->state_ &= static_cast<uint8_t>(~Node3D::WATCHED);
        }
}

uint32_t ChangeWatch::watch(Node3D* node, void* owner, uint32_t tag) {
    if (!node || node->change_watch_) return NONE;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        nodes_[slot] = node;
        flags_[slot] = 1;
        owners_[slot] = owner;
        tags_[slot] = tag;
    } else {
        slot = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(node);
        flags_.push_back(1);
        owners_.push_back(owner);
        tags_.push_back(tag);
    }
    node->change_watch_ = this;
    node->watch_slot_ = slot;
    node->state_ |= Node3D::WATCHED;
    return slot;
}

void ChangeWatch::unwatch(uint32_t slot) {
    if (slot >= nodes_.size()) return;
    if (Node3D* n = nodes_[slot]) {
        n->change_watch_ = nullptr;
        n->state_ &= static_cast<uint8_t>(~Node3D::WATCHED);
        nodes_[slot] = nullptr;
    }
    // A raised flag makes raise() return early, so an empty slot is not listed.
    flags_[slot] = 1;
    owners_[slot] = nullptr;
    free_.push_back(slot);
}

void ChangeWatch::take_raised(std::vector<uint32_t>& out) {
    out.clear();
    out.swap(raised_);
}

void ChangeWatch::node_freed(uint32_t slot) {
    // Cleared before raising, so an observer that sees the flag finds a null node. The slot stays
    // taken until unwatch().
    nodes_[slot] = nullptr;
    raise(slot);
}

}  // namespace engine
