#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"

namespace engine {

class Node;
class Tween;
class SceneTreeTimer;
struct InputEvent;

// Owns the root node and drives the frame. The application loop calls
// physics_step() for every fixed step and process_frame() once per frame.
//
// Time scale: the deltas handed to process, physics_process, timers and tweens
// are multiplied by time_scale (unless a timer or tween ignores it); the number
// of fixed steps is the loop's business and does not change.
//
// End of a step: after every physics step and every frame, deferred calls run
// (in order; calls queued meanwhile run in the same flush) and queued frees
// happen. A pending scene change is applied only at the end of a frame.
class SceneTree : public Object {
    struct Group;

public:
    // `root` lets a layer above supply its own root type (a viewport); it is
    // renamed "root". It enters the tree (and gets ready) here.
    explicit SceneTree(std::unique_ptr<Node> root = nullptr);
    ~SceneTree() override;

    // The tree the application runs, for class-level code with no node at
    // hand; null when none. Cleared when that tree is destroyed.
    static SceneTree* running();
    static void set_running(SceneTree* tree);

    Node* get_root() const { return root_.get(); }

    // --- scenes
    Node* get_current_scene() const;
    // Any node inside this tree (or null).
    void set_current_scene(Node* scene);
    // Instantiates from the SceneRegistry now; false (and nothing changes)
    // when the path is unknown. The switch happens at the end of the frame: the
    // old scene stays current and alive until then, is freed, and the new one
    // is added under the root as current (current already during its ready()).
    bool change_scene_to_file(const std::string& path);
    void change_scene_to_node(std::unique_ptr<Node> scene);
    // Switches again to the path of the current scene; false without one.
    bool reload_current_scene();
    // Path the current scene came from; empty when set from a node.
    const std::string& get_current_scene_path() const { return current_scene_path_; }
    bool has_pending_scene_change() const { return pending_scene_ != nullptr; }

    // --- time and quitting
    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }
    void set_time_scale(double scale) { time_scale_ = scale; }
    double get_time_scale() const { return time_scale_; }
    void quit(int exit_code = 0);
    bool is_quit_requested() const { return quit_requested_; }
    int get_exit_code() const { return exit_code_; }
    uint64_t get_frame_count() const { return frame_count_; }
    uint64_t get_physics_frame_count() const { return physics_frame_count_; }
    int get_node_count() const { return node_count_; }

    // --- groups, in tree order (pre-order)
    std::vector<Node*> get_nodes_in_group(std::string_view group);
    // The same members without a copy, for a reader that only walks or
    // compares them at once (a copy of its own is kept where it must stay).
    // Lent: valid until a node joins or leaves that group or the tree order
    // changes; the same empty list for a group with no members.
    const std::vector<Node*>& nodes_in_group(std::string_view group);
    // A group found once by name and read every step without a lookup:
    // valid for this tree's whole life (the group's entry stays while empty).
    class GroupHandle {
    public:
        GroupHandle() = default;
        explicit operator bool() const { return group_ != nullptr; }

    private:
        friend class SceneTree;
        explicit GroupHandle(Group* group) : group_(group) {}
        Group* group_ = nullptr;
    };
    GroupHandle group_handle(std::string_view group);
    // As nodes_in_group(name); an empty handle lends the empty list.
    const std::vector<Node*>& nodes_in_group(GroupHandle group);
    // Changes whenever a node joins or leaves the group or the tree order
    // changes: the same value, the same members in the same order. 0 for an
    // empty handle.
    uint64_t group_version(GroupHandle group) const { return group.group_ ? group.group_->version : 0; }
    Node* get_first_node_in_group(std::string_view group);
    int get_node_count_in_group(std::string_view group) const;
    bool has_group(std::string_view group) const;
    // Calls fn on every member in tree order; members freed meanwhile are skipped.
    void call_group(std::string_view group, const std::function<void(Node*)>& fn);

    // --- metadata
    void set_meta(std::string_view key, Variant value);
    Variant get_meta(std::string_view key, const Variant& fallback = Variant()) const;
    bool has_meta(std::string_view key) const;
    void remove_meta(std::string_view key);

    // --- deferred work
    void call_deferred(std::function<void()> fn);
    // Skipped if `receiver` is gone by then.
    void call_deferred(const Object* receiver, std::function<void()> fn);
    // Runs during the next frame (next physics step), not the current one.
    void on_next_frame(std::function<void()> fn);
    void on_next_physics_frame(std::function<void()> fn);

    // One-shot timer. process_always=false stands still while paused.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = true,
                                                 bool process_in_physics = false,
                                                 bool ignore_time_scale = false);
    // A tween bound to no node.
    std::shared_ptr<Tween> create_tween();

    // --- loop entry points
    void physics_step(double delta);
    void process_frame(double delta);

    // --- input: `input` hooks (reverse tree order: last, deepest first), then
    // the interface handler, then `unhandled_input` hooks, stopping once handled.
    void push_input(InputEvent& event);
    void set_input_as_handled();
    bool is_input_handled() const;
    // Returns true when the interface consumed the event.
    void set_gui_input_handler(std::function<bool(InputEvent&)> handler);

    // --- signals
    Signal<Node*> node_added;
    Signal<Node*> node_removed;
    Signal<> frame_processed;  // once per process_frame, before the end of frame
    Signal<> physics_frame;    // once per physics_step
    Signal<> current_scene_changed;

private:
    friend class Node;

    using NodeList = std::vector<ObjectRef<Node>>;
    struct ProcessList {
        // Shared with a loop walking it; changed in place when nobody is.
        std::shared_ptr<NodeList> nodes;
        bool dirty = true;
        // Nodes that entered or left since the list was built, or whose hook
        // turned out empty: merged into it instead of walking the whole tree
        // again.
        std::vector<ObjectRef<Node>> added;
        std::vector<const Node*> removed;
    };
    struct Group {
        std::vector<Node*> nodes;
        uint64_t version = 1;
        bool sorted = true;
        bool held = false;  // a handle points at it: kept while empty
    };
    struct DeferredCall {
        std::function<void()> fn;
        std::shared_ptr<detail::ObjectLife> receiver;  // null: unbound
    };
    enum class ListKind { Process, Physics, Input, UnhandledInput, Count };

    // Called by Node.
    void node_entered(Node* node);
    void node_exiting(Node* node);
    void forget_node(Node* node);
    void queue_delete(Node* node);
    void group_add(std::string_view group, Node* node);
    void group_remove(std::string_view group, Node* node);
    void mark_lists_dirty();
    // Only the lists `node` belongs to: a node in none of them leaves every
    // list as it is when it enters or leaves (list order is tree order).
    void mark_lists_dirty_for(const Node* node, bool entering);
    void merge_list_changes(ProcessList& pl, ListKind kind);
    static bool in_list(const Node* node, ListKind kind);
    // Pre-order position: a before b when a is an ancestor of b or sits in an
    // earlier sibling branch.
    static bool tree_order_less(const Node* a, const Node* b);
    static int depth_of(const Node* n);
    // A node turned out not to override process or physics_process.
    void forget_empty_hook(const Node* node, ListKind kind);
    void mark_tree_order_changed();

    std::shared_ptr<const NodeList> list(ListKind kind);
    Group* find_group(std::string_view group);
    static void sort_group(Group& group);
    void advance_timers(bool physics, double raw_delta, double scaled_delta);
    void step_tweens(bool physics, double raw_delta, double scaled_delta);
    void flush_deferred();
    void flush_deletes();
    void apply_scene_change();
    void dispatch_input(ListKind kind, InputEvent& event);

    std::unique_ptr<Node> root_;
    ObjectRef<Node> current_scene_;
    std::string current_scene_path_;
    std::unique_ptr<Node> pending_scene_;
    std::string pending_scene_path_;

    // Looked up by name several times a step: hashed, and by string_view
    // without building a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, Group, NameHash, std::equal_to<>> groups_;
    ProcessList lists_[static_cast<int>(ListKind::Count)];
    Dictionary meta_;

    std::vector<DeferredCall> deferred_;
    std::vector<ObjectRef<Node>> delete_queue_;
    std::vector<std::function<void()>> next_frame_;
    std::vector<std::function<void()>> next_physics_frame_;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
    std::vector<std::shared_ptr<Tween>> tweens_;

    std::function<bool(InputEvent&)> gui_input_handler_;
    InputEvent* current_input_ = nullptr;

    double time_scale_ = 1.0;
    uint64_t frame_count_ = 0;
    uint64_t physics_frame_count_ = 0;
    int node_count_ = 0;
    int exit_code_ = 0;
    bool paused_ = false;
    bool quit_requested_ = false;
};

}  // namespace engine
