#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Node3D;

// Tells an observer which of the 3D nodes it watches changed what it reads of
// them locally since it last looked: the local transform replaced (by any
// setter), the node's own visibility or its top-level mode changed, the node
// freed, and for drawn geometry its material override, mesh or a surface's
// override material replaced (not a mesh's own materials: a mesh is shared).
// The node raises its flag itself, so the unchanged ones are never touched. A
// node is held by one watch at a time.
class ChangeWatch {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    ChangeWatch() = default;
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;
    ~ChangeWatch();

    // The node's slot, its flag raised (nothing was read of it yet); NONE
    // when a watch holds it already.
    uint32_t watch(Node3D* node);
    // Lets the slot's node go (a freed node's too); the slot may be reused.
    void unwatch(uint32_t slot);
    bool changed(uint32_t slot) const { return flags_[slot] != 0; }
    // Every slot's flag, by slot (valid until a node is watched).
    const uint8_t* flags() const { return flags_.data(); }
    void clear(uint32_t slot) { flags_[slot] = 0; }
    // The slot's node; null once it was freed.
    Node3D* node(uint32_t slot) const { return nodes_[slot]; }
    std::size_t size() const { return nodes_.size() - free_.size(); }

private:
    friend class Node3D;
    void raise(uint32_t slot) { flags_[slot] = 1; }
    void node_freed(uint32_t slot);

    std::vector<uint8_t> flags_;
    std::vector<Node3D*> nodes_;
    std::vector<uint32_t> free_;
};

}  // namespace engine
