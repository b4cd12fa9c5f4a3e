#include "engine/scene/change_watch.h"

#include "engine/scene/node3d.h"

namespace engine {

ChangeWatch::~ChangeWatch() {
    for (Node3D* n : nodes_)
        if (n) n->change_watch_ = nullptr;
}

uint32_t ChangeWatch::watch(Node3D* node) {
    if (!node || node->change_watch_) return NONE;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        nodes_[slot] = node;
        flags_[slot] = 1;
    } else {
        slot = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(node);
        flags_.push_back(1);
    }
    node->change_watch_ = this;
    node->watch_slot_ = slot;
    return slot;
}

void ChangeWatch::unwatch(uint32_t slot) {
    if (slot >= nodes_.size()) return;
    if (Node3D* n = nodes_[slot]) {
        n->change_watch_ = nullptr;
        nodes_[slot] = nullptr;
    }
    flags_[slot] = 1;
    free_.push_back(slot);
}

void ChangeWatch::node_freed(uint32_t slot) {
    nodes_[slot] = nullptr;
    flags_[slot] = 1;
}

}  // namespace engine
