#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"

namespace engine {

class SceneTree;
class Tween;
struct InputEvent;

// Whether a node runs its hooks, given the tree's pause flag. Inherit takes the
// parent's mode; the root (and a detached top node) behaves as Pausable.
enum class ProcessMode : uint8_t { Inherit, Pausable, WhenPaused, Always, Disabled };

// A named node that owns its children. Works detached (children, groups,
// metadata, transforms); the tree hooks and processing only run inside a
// SceneTree.
//
// Lifecycle inside a tree: enter_tree in pre-order (parent first), ready in
// post-order (children first, once per node unless request_ready()), exit_tree
// in post-order (children first, last child first).
//
// Processing: process() and physics_process() are on by default (turn them off
// with set_process(false) / set_physics_process(false)); input hooks are off
// until set_process_input(true) / set_process_unhandled_input(true).
class Node : public Object {
public:
    Node();
    explicit Node(std::string name);
    ~Node() override;

    // --- names
    const std::string& get_name() const { return name_; }
    // Made unique among the siblings ("Name2", "Name3"...); '/' becomes '_'.
    void set_name(std::string name);
    // Class name without namespace, from the dynamic type; names unnamed children.
    virtual std::string get_class_name() const;

    // --- hierarchy
    // Takes ownership and returns the child. A colliding name gets a unique
    // suffix; an empty name becomes the class name. Enters the tree (and gets
    // ready) at once when this node is inside one.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        return static_cast<T*>(add_child(std::unique_ptr<Node>(std::move(child))));
    }
    // add_child<T>(constructor args...).
    template <class T, class... A>
    T* add_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Exits the tree (callbacks run) and hands ownership back. nullptr when
    // `child` is not a child of this node.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves this node under new_parent (exit and enter callbacks run, ready
    // does not). A Node3D keeps its global transform when asked. Needs a
    // parent: a top node is owned by someone else.
    void reparent(Node* new_parent, bool keep_global_transform = true);
    // Negative index counts from the end.
    void move_child(Node* child, int index);

    Node* get_parent() const { return parent_; }
    int get_child_count() const { return static_cast<int>(children_.size()); }
    // Negative index counts from the end; nullptr when out of range.
    Node* get_child(int index) const;
    std::vector<Node*> get_children() const;
    // Position among the siblings; -1 for a node without parent.
    int get_index() const { return parent_ ? index_ : -1; }
    bool is_ancestor_of(const Node* node) const;
    // Changes whenever a node is added below this one, removed from below it,
    // moved among its siblings or renamed: what a search of the descendants
    // found stays right while it reads the same.
    uint64_t get_subtree_version() const { return subtree_version_; }
    // Counts the changes of what an observer reads of this node: entering or
    // leaving a tree and its metadata; a 3D node adds its global transform and
    // visibility in the tree. Equal counts: nothing of that changed.
    uint64_t get_change_count() const { return change_count_; }

    // --- paths: "A/B", "../Foo", ".", absolute "/root/Scene/Node"
    // Absolute paths start at the top node (the tree root when inside a tree).
    Node* get_node_or_null(std::string_view path) const;
    // As get_node_or_null, logging an error when nothing is found.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get_node(std::string_view path) const {
        return dynamic_cast<T*>(get_node_or_null(path));
    }
    // "/root/A/B" (from the top node when detached).
    std::string get_path() const;

    // Depth-first, pre-order search of the descendants by name; `*` matches
    // any run of characters, `?` one character.
    Node* find_child(std::string_view pattern, bool recursive = true) const;
    std::vector<Node*> find_children(std::string_view pattern, bool recursive = true) const;
    template <class T>
    std::vector<T*> find_children_of_type(std::string_view pattern = "*", bool recursive = true) const {
        std::vector<T*> out;
        for (Node* n : find_children(pattern, recursive))
            if (T* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }

    // --- tree
    bool is_inside_tree() const { return inside_tree_; }
    SceneTree* get_tree() const { return tree_; }
    // Inside a tree and ready has reached this node.
    bool is_node_ready() const { return ready_notified_; }
    // ready() runs again the next time the node enters a tree.
    void request_ready() { ready_requested_ = true; }

    // --- freeing
    // Frees the node and its subtree at the end of the current step (or, when
    // outside a tree, at the end of the step in which it enters one). Calling
    // it again, or from a handler of this node's own signals, is safe.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }
    // Exits the tree and destroys the subtree at once. Hazards: every raw
    // pointer to the subtree dangles, so do not touch members afterwards when
    // called from the node's own code. Refused for a node without parent.
    void free_now();

    // --- groups (remembered while detached, registered on entering a tree)
    void add_to_group(std::string_view group);
    void remove_from_group(std::string_view group);
    bool is_in_group(std::string_view group) const;
    const std::vector<std::string>& get_groups() const { return groups_; }

    // --- metadata
    void set_meta(std::string_view key, Variant value);
    Variant get_meta(std::string_view key, const Variant& fallback = Variant()) const;
    bool has_meta(std::string_view key) const;
    // The stored value, or null when missing; nothing is copied.
    const Variant* find_meta(std::string_view key) const;
    void remove_meta(std::string_view key);
    std::vector<std::string> get_meta_list() const;

    // --- processing
    void set_process_mode(ProcessMode mode);
    ProcessMode get_process_mode() const { return process_mode_; }
    // Mode after inheritance (never Inherit).
    ProcessMode get_effective_process_mode() const;
    // Inside a tree and allowed by the effective mode and the pause flag.
    bool can_process() const;

    void set_process(bool enabled);
    bool is_processing() const { return process_; }
    void set_physics_process(bool enabled);
    bool is_physics_processing() const { return physics_process_; }
    void set_process_input(bool enabled);
    bool is_processing_input() const { return input_; }
    void set_process_unhandled_input(bool enabled);
    bool is_processing_unhandled_input() const { return unhandled_input_; }
    // Lower runs first; equal priorities run in tree order.
    void set_process_priority(int priority);
    int get_process_priority() const { return process_priority_; }
    void set_physics_process_priority(int priority);
    int get_physics_process_priority() const { return physics_priority_; }

    // --- conveniences bound to this node's life
    // Runs at the end of the current step of this node's tree, skipped if the
    // node is gone by then. Needs the node inside a tree.
    void call_deferred(std::function<void()> fn);
    // A tween that stops silently when this node is freed and follows its
    // processing (see Tween). Outside a tree it is returned already dead.
    std::shared_ptr<Tween> create_tween();

    // Indented listing of the subtree, for debugging.
    std::string debug_tree_string() const;

    // --- signals
    Signal<> tree_entered;
    Signal<> ready_done;
    Signal<> tree_exiting;
    Signal<> tree_exited;
    Signal<> renamed;
    Signal<Node*> child_entered_tree;
    Signal<Node*> child_exiting_tree;

protected:
    // Hooks. Deltas are already multiplied by the tree's time scale.
    virtual void enter_tree() {}
    virtual void ready() {}
    virtual void exit_tree() {}
    // Reaching these base versions tells the tree the node has nothing to do
    // each frame, and it stops calling them (most nodes override neither), so
    // an override must not call them.
    virtual void process(double delta);
    virtual void physics_process(double delta);
    virtual void input(InputEvent& event) {}
    virtual void unhandled_input(InputEvent& event) {}

    // Called after the parent changed (attached or detached), inside or
    // outside a tree.
    virtual void parent_changed() {}
    // Node3D overrides it to keep its global transform.
    virtual void reparent_impl(Node* new_parent, bool keep_global_transform);

    // Set by Node3D so transform propagation needs no dynamic_cast.
    bool is_node3d_ = false;
    void count_change() { ++change_count_; }

private:
    friend class SceneTree;
    friend class Node3D;

    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void propagate_exited();
    void propagate_effective_mode();
    std::string unique_child_name(std::string name, const Node* ignore) const;
    Node* find_child_named(std::string_view name) const;
    void renumber_children(std::size_t from);
    void subtree_changed();

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    Dictionary meta_;
    int index_ = 0;
    // Bumped by every add, remove and move among the children, so loops that
    // run callbacks can notice the list changed under them.
    uint32_t children_version_ = 0;
    uint64_t subtree_version_ = 0;
    uint64_t change_count_ = 0;
    int tree_depth_ = 0;  // ancestors above this node; valid inside a tree
    int process_priority_ = 0;
    int physics_priority_ = 0;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    ProcessMode effective_mode_ = ProcessMode::Pausable;  // valid inside a tree
    bool inside_tree_ = false;
    bool exiting_ = false;
    bool ready_notified_ = false;
    bool ready_called_ = false;
    bool ready_requested_ = false;
    bool queued_for_deletion_ = false;
    bool process_ = true;
    bool physics_process_ = true;
    // Set when the base hooks above run: the class does not override them.
    bool process_empty_ = false;
    bool physics_process_empty_ = false;
    bool input_ = false;
    bool unhandled_input_ = false;
};

}  // namespace engine
