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
    // when a watch holds it already. `owner` and `tag` are the observer's own
    // (what the slot is to it), kept with the slot.
    uint32_t watch(Node3D* node, void* owner = nullptr, uint32_t tag = 0);
    // Lets the slot's node go (a freed node's too); the slot may be reused.
    void unwatch(uint32_t slot);
    bool changed(uint32_t slot) const { return flags_[slot] != 0; }
    // Lowers the flag: the next change raises it again.
    void clear(uint32_t slot) { flags_[slot] = 0; }
    void* owner(uint32_t slot) const { return owners_[slot]; }
    uint32_t tag(uint32_t slot) const { return tags_[slot]; }
    // The slots whose flag was raised since the last call, into `out` (its
    // buffer is swapped in): so an observer finds the changed nodes without
    // looking at every slot. A slot unwatched or freed since may be among
    // them (its owner then null, or a new one's); a flag raised by watch()
    // itself is not listed.
    void take_raised(std::vector<uint32_t>& out);
    // The slot's node; null once it was freed.
    Node3D* node(uint32_t slot) const { return nodes_[slot]; }
    std::size_t size() const { return nodes_.size() - free_.size(); }

private:
    friend class Node3D;
    void raise(uint32_t slot) {
        if (flags_[slot]) return;
        flags_[slot] = 1;
        raised_.push_back(slot);
    }
    void node_freed(uint32_t slot);

    std::vector<uint8_t> flags_;
    std::vector<Node3D*> nodes_;
    std::vector<void*> owners_;
    std::vector<uint32_t> tags_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> raised_;
};

}  // namespace engine
