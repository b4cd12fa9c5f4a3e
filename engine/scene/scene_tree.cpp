/*
 * Runs a tree of nodes frame by frame: physics_step and process_frame call the node hooks, then
 * timers, tweens, one-shot functions and a signal, and last the deferred calls and deletions. Code
 * called on the way may free, move or add nodes, so the loops walk shared lists or go by index and
 * test references again before use. Entering and leaving nodes update the groups and the per-hook
 * lists, which are put in order only when read. A requested scene waits in pending_scene_ until
 * the end of process_frame.
 */
#include "engine/scene/scene_tree.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/input_event.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree_timer.h"
#include "engine/scene/tween.h"

namespace engine {

namespace {

// Not owned: set_running only stores the pointer, and the destructor clears it if it still names
// the tree being destroyed.
SceneTree* g_running = nullptr;

// See kTimeEpsilon in tween.cpp: summed fixed deltas fall a hair short.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

int SceneTree::depth_of(const Node* n) {
    // Kept by every enter: a node inside the tree has all its ancestors inside.
    if (n->inside_tree_) return n->tree_depth_;
    int d = 0;
    for (n = n->get_parent(); n; n = n->get_parent()) ++d;
    return d;
}

// Pre-order comparison: lifts the deeper node to the depth of the other, then climbs with both
// until they share a parent. For /root/A/B against /root/C, B is lifted to A, and the index of A
// against that of C decides.
bool SceneTree::tree_order_less(const Node* a, const Node* b) {
    if (a == b) return false;
    int da = depth_of(a), db = depth_of(b);
    const Node* pa = a;
    const Node* pb = b;
    for (; da > db; --da) pa = pa->get_parent();
    for (; db > da; --db) pb = pb->get_parent();
    // One node is an ancestor of the other, and the ancestor comes first. `pa` is still `a` only
    // when `a` was the one not lifted.
    if (pa == pb) return pa == a;
    while (pa->get_parent() != pb->get_parent()) {
        pa = pa->get_parent();
        pb = pb->get_parent();
    }
    return pa->get_index() < pb->get_index();
}

SceneTree::SceneTree(std::unique_ptr<Node> root) : root_(root ? std::move(root) : std::make_unique<Node>()) {
    // Absolute paths in this tree therefore begin with "/root", whatever name the given node had.
    root_->name_ = "root";
    root_->propagate_enter(this);
    if (root_->inside_tree_) root_->propagate_ready();
}

SceneTree::~SceneTree() {
    if (g_running == this) g_running = nullptr;
    pending_scene_.reset();
    if (root_) {
        if (root_->inside_tree_ && !root_->exiting_) {
            root_->propagate_exit();
            root_->propagate_exited();
        }
        root_.reset();
    }
    // Handlers may hold tweens and timers; drop ours before the signals go.
    tweens_.clear();
    timers_.clear();
    deferred_.clear();
}

SceneTree* SceneTree::running() { return g_running; }

void SceneTree::set_running(SceneTree* tree) { g_running = tree; }

// --- scenes

Node* SceneTree::get_current_scene() const { return current_scene_.get(); }

void SceneTree::set_current_scene(Node* scene) {
    if (scene && scene->tree_ != this) {
        log_error("set_current_scene: '" + scene->get_name() + "' is not inside this tree");
        return;
    }
    // Null is accepted and leaves no current scene. The path is cleared because this node was not
    // loaded by path here, so reload_current_scene refuses until a scene change by path has been
    // applied.
    current_scene_ = ObjectRef<Node>(scene);
    current_scene_path_.clear();
    current_scene_changed.emit();
}

// The scene is built at once but enters at the end of process_frame. If building fails, a change
// that is already waiting stays in place.
bool SceneTree::change_scene_to_file(const std::string& path) {
    std::unique_ptr<Node> scene = SceneRegistry::instantiate(path);
    if (!scene) return false;
    change_scene_to_node(std::move(scene));
    // Must follow the call above, which clears the path.
    pending_scene_path_ = path;
    return true;
}

void SceneTree::change_scene_to_node(std::unique_ptr<Node> scene) {
    if (!scene) {
        log_error("change_scene_to_node: null scene");
        return;
    }
    pending_scene_ = std::move(scene);  // a change asked earlier this frame is dropped
    pending_scene_path_.clear();
}

bool SceneTree::reload_current_scene() {
    if (!current_scene_ || current_scene_path_.empty()) {
        log_error("reload_current_scene: the current scene has no path");
        return false;
    }
    return change_scene_to_file(current_scene_path_);
}

void SceneTree::apply_scene_change() {
    // Moved into locals first: callbacks below may ask for another change, which fills the members
    // again and waits its turn.
    std::unique_ptr<Node> next = std::move(pending_scene_);
    std::string path = std::move(pending_scene_path_);
    pending_scene_path_.clear();
    if (Node* old = current_scene_.get()) {
        current_scene_.reset();
        if (old != root_.get() && old->get_parent()) {
            // Freed at the end of this block, so the old scene is gone before the new one enters.
            std::unique_ptr<Node> owned = old->get_parent()->remove_child(old);
        }
    }
    // Current before it enters, so its own ready() already sees itself.
    current_scene_ = ObjectRef<Node>(next.get());
    current_scene_path_ = std::move(path);
    root_->add_child(std::move(next));
    current_scene_changed.emit();
}

void SceneTree::quit(int exit_code) {
    quit_requested_ = true;
    exit_code_ = exit_code;
}

// --- node bookkeeping

void SceneTree::node_entered(Node* node) {
    ++node_count_;
    for (const std::string& g : node->groups_) group_add(g, node);
    mark_lists_dirty_for(node, true);
    // The counterpart of flush_deletes: a node without a parent is dropped from the queue there
    // but keeps its flag, so entering a tree queues it again.
    if (node->queued_for_deletion_) queue_delete(node);
}

// node->groups_ is left alone, so a node that enters again joins the same groups.
void SceneTree::node_exiting(Node* node) {
    --node_count_;
    for (const std::string& g : node->groups_) group_remove(g, node);
    mark_lists_dirty_for(node, false);
}

void SceneTree::forget_node(Node* node) { node_exiting(node); }

// A node may be queued twice: the queue holds references, and the second one reads null once the
// node is freed.
void SceneTree::queue_delete(Node* node) { delete_queue_.emplace_back(node); }

void SceneTree::mark_lists_dirty() {
    for (ProcessList& l : lists_) l.dirty = true;
}

bool SceneTree::in_list(const Node* n, ListKind kind) {
    switch (kind) {
        case ListKind::Process: return n->process_ && !n->process_empty_;
        case ListKind::Physics: return n->physics_process_ && !n->physics_process_empty_;
        case ListKind::Input: return n->input_;
        case ListKind::UnhandledInput: return n->unhandled_input_;
        case ListKind::Count: break;
    }
    return false;
}

// A change to an up-to-date Process or Physics list is only noted here and merged when the list is
// next read. A list that is dirty or not built yet needs no note, as the rebuild walks the tree.
void SceneTree::mark_lists_dirty_for(const Node* node, bool entering) {
    for (int k = 0; k < static_cast<int>(ListKind::Count); ++k) {
        const auto kind = static_cast<ListKind>(k);
        if (!in_list(node, kind)) continue;
        ProcessList& pl = lists_[k];
        // The input lists run in reverse order and rarely change: rebuilt.
        const bool incremental = kind == ListKind::Process || kind == ListKind::Physics;
        if (pl.dirty || !pl.nodes || !incremental) {
            pl.dirty = true;
            continue;
        }
        if (entering)
            pl.added.emplace_back(const_cast<Node*>(node));
        else
            pl.removed.push_back(node);
    }
}

void SceneTree::merge_list_changes(ProcessList& pl, ListKind kind) {
    auto priority = [kind](const Node* n) {
        return kind == ListKind::Process ? n->process_priority_ : n->physics_priority_;
    };
    // A loop still walking the list keeps its copy; else it changes in place.
    std::shared_ptr<NodeList> copy;
    if (pl.nodes.use_count() > 1) copy = std::make_shared<NodeList>(*pl.nodes);
    NodeList& out = copy ? *copy : *pl.nodes;
    // Removals go before additions, so a node that left and came back since the last merge loses
    // its old place and then gets its new one. The removed pointers may belong to freed nodes and
    // are only compared by address.
    std::sort(pl.removed.begin(), pl.removed.end());
    std::erase_if(out, [&](const ObjectRef<Node>& ref) {
        const Node* n = ref.get();
        return !n || std::binary_search(pl.removed.begin(), pl.removed.end(), n);
    });
    for (const auto& ref : pl.added) {
        Node* n = ref.get();
        // The node may have been freed, left the tree or stopped qualifying since its entry was
        // noted.
        if (!n || n->tree_ != this || !in_list(n, kind)) continue;
        // After every entry of a lower priority, or of the same one earlier in the tree.
        auto at = std::upper_bound(out.begin(), out.end(), n, [&](const Node* x, const ObjectRef<Node>& r) {
            const Node* y = r.get();
            if (priority(x) != priority(y)) return priority(x) < priority(y);
            return tree_order_less(x, y);
        });
        // The list is in that strict order, so a node already in it (added
        // twice since the last merge) sits right before its place.
        if (at != out.begin() && std::prev(at)->get() == n) continue;
        out.insert(at, ref);
    }
    if (copy) pl.nodes = std::move(copy);
    pl.added.clear();
    pl.removed.clear();
}

// in_list must already refuse the node when this is called. Otherwise an entry still waiting in
// pl.added would put it back during the same merge, and so would a later rebuild.
void SceneTree::forget_empty_hook(const Node* node, ListKind kind) {
    ProcessList& pl = lists_[static_cast<int>(kind)];
    // A list to be rebuilt leaves the node out by itself.
    if (!pl.dirty && pl.nodes) pl.removed.push_back(node);
}

// The nodes are the same but their order is not, so there is nothing to merge: each list is
// rebuilt and each group sorted when next read.
void SceneTree::mark_tree_order_changed() {
    mark_lists_dirty();
    for (auto& [name, group] : groups_) {
        group.sorted = false;
        ++group.version;
    }
}

// --- groups

void SceneTree::group_add(std::string_view name, Node* node) {
    auto it = groups_.find(name);
    if (it == groups_.end()) it = groups_.emplace(std::string(name), Group{}).first;
    Group& g = it->second;
    // Nodes usually join in tree order (scenes enter pre-order, spawns go last):
    // keep the list sorted without a sort when they do.
    if (g.sorted && !g.nodes.empty() && !tree_order_less(g.nodes.back(), node)) g.sorted = false;
    g.nodes.push_back(node);
    ++g.version;
}

// Erasing keeps the others in order, so `sorted` stays as it is. An empty group is dropped unless
// it is held, because a GroupHandle keeps the address of its Group.
void SceneTree::group_remove(std::string_view name, Node* node) {
    auto it = groups_.find(name);
    if (it == groups_.end()) return;
    auto& nodes = it->second.nodes;
    auto pos = std::find(nodes.begin(), nodes.end(), node);
    if (pos != nodes.end()) {
        nodes.erase(pos);
        ++it->second.version;
    }
    if (nodes.empty() && !it->second.held) groups_.erase(it);
}

void SceneTree::sort_group(Group& group) {
    if (group.sorted) return;
    std::sort(group.nodes.begin(), group.nodes.end(), tree_order_less);
    group.sorted = true;
}

SceneTree::Group* SceneTree::find_group(std::string_view name) {
    auto it = groups_.find(name);
    if (it == groups_.end()) return nullptr;
    sort_group(it->second);
    return &it->second;
}

std::vector<Node*> SceneTree::get_nodes_in_group(std::string_view group) {
    Group* g = find_group(group);
    return g ? g->nodes : std::vector<Node*>{};
}

namespace {
const std::vector<Node*> no_members;
}  // namespace

// The reference is to the live list: joins and leaves change it, and it dies with the group. A
// loop that may change the membership needs the copy from get_nodes_in_group instead.
const std::vector<Node*>& SceneTree::nodes_in_group(std::string_view group) {
    Group* g = find_group(group);
    return g ? g->nodes : no_members;
}

SceneTree::GroupHandle SceneTree::group_handle(std::string_view name) {
    auto it = groups_.find(name);
    if (it == groups_.end()) it = groups_.emplace(std::string(name), Group{}).first;
    it->second.held = true;
    return GroupHandle(&it->second);
}

const std::vector<Node*>& SceneTree::nodes_in_group(GroupHandle group) {
    if (!group.group_) return no_members;
    sort_group(*group.group_);
    return group.group_->nodes;
}

Node* SceneTree::get_first_node_in_group(std::string_view group) {
    Group* g = find_group(group);
    return g && !g->nodes.empty() ? g->nodes.front() : nullptr;
}

int SceneTree::get_node_count_in_group(std::string_view group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 0 : static_cast<int>(it->second.nodes.size());
}

// A held group without members counts as absent, although its entry exists.
bool SceneTree::has_group(std::string_view group) const { return get_node_count_in_group(group) > 0; }

// Takes references before the first call, so `fn` may free or regroup members. A freed member is
// skipped; one that only left the group is still called.
void SceneTree::call_group(std::string_view group, const std::function<void(Node*)>& fn) {
    std::vector<ObjectRef<Node>> members;
    for (Node* n : get_nodes_in_group(group)) members.emplace_back(n);
    for (auto& ref : members)
        if (Node* n = ref.get()) fn(n);
}

// --- metadata

void SceneTree::set_meta(std::string_view key, Variant value) { meta_.set(key, std::move(value)); }

Variant SceneTree::get_meta(std::string_view key, const Variant& fallback) const { return meta_.get(key, fallback); }

bool SceneTree::has_meta(std::string_view key) const { return meta_.has(key); }

void SceneTree::remove_meta(std::string_view key) { meta_.erase(key); }

// --- deferred work

void SceneTree::call_deferred(std::function<void()> fn) { deferred_.push_back({std::move(fn), nullptr}); }

// With a receiver, the call is dropped if that object is gone by the time of the flush. A null
// receiver means there is no such test.
void SceneTree::call_deferred(const Object* receiver, std::function<void()> fn) {
    deferred_.push_back({std::move(fn), receiver ? receiver->life() : nullptr});
}

// process_frame takes this queue at its start, so a function added during a frame waits for the
// next one.
void SceneTree::on_next_frame(std::function<void()> fn) { next_frame_.push_back(std::move(fn)); }

void SceneTree::on_next_physics_frame(std::function<void()> fn) { next_physics_frame_.push_back(std::move(fn)); }

// The tree shares ownership until the timer has fired, so the caller may drop the result.
std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always,
                                                        bool process_in_physics, bool ignore_time_scale) {
    auto timer = std::make_shared<SceneTreeTimer>(seconds, process_always, process_in_physics, ignore_time_scale);
    timers_.push_back(timer);
    return timer;
}

std::shared_ptr<Tween> SceneTree::create_tween() {
    auto tween = std::make_shared<Tween>();
    tweens_.push_back(tween);
    return tween;
}

void SceneTree::flush_deferred() {
    // Index loop: calls queued while flushing run in this same flush.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before it runs, since the function may queue more and make the vector
        // reallocate. One that queues itself again on each run would keep this loop from ending;
        // on_next_frame suits such work.
        DeferredCall call = std::move(deferred_[i]);
        if (call.receiver && !call.receiver->object) continue;
        if (call.fn) call.fn();
    }
    deferred_.clear();
}

void SceneTree::flush_deletes() {
    // By index, because freeing a node can queue further ones, which are then handled in this same
    // pass.
    for (std::size_t i = 0; i < delete_queue_.size(); ++i) {
        Node* node = delete_queue_[i].get();
        // Without a parent the node is owned by someone else: it stays queued
        // and is freed when it enters a tree again.
        if (!node || !node->parent_) continue;
        std::unique_ptr<Node> owned = node->parent_->remove_child(node);
    }
    delete_queue_.clear();
}

// --- frame

std::shared_ptr<const SceneTree::NodeList> SceneTree::list(ListKind kind) {
    ProcessList& pl = lists_[static_cast<int>(kind)];
    // A merge costs a binary search and an insert per change, a rebuild a walk
    // of the whole tree: merging wins up to about half the list (a spawned
    // robot brings a few dozen nodes at once).
    const std::size_t limit = std::max<std::size_t>(96, pl.nodes ? pl.nodes->size() / 2 : 0);
    if (!pl.dirty && pl.nodes && pl.added.size() + pl.removed.size() <= limit) {
        if (!pl.added.empty() || !pl.removed.empty()) merge_list_changes(pl, kind);
        return pl.nodes;
    }

    std::vector<Node*> picked;
    auto walk = [&](const Node* n, auto& self) -> void {
        if (in_list(n, kind)) picked.push_back(const_cast<Node*>(n));
        for (const auto& c : n->children_)
            if (c->inside_tree_) self(c.get(), self);
    };
    // The walk is pre-order and the sorts below are stable, so nodes of equal priority stay in
    // tree order. merge_list_changes needs exactly this order for its binary search.
    walk(root_.get(), walk);

    if (kind == ListKind::Process)
        std::stable_sort(picked.begin(), picked.end(),
                         [](const Node* a, const Node* b) { return a->process_priority_ < b->process_priority_; });
    else if (kind == ListKind::Physics)
        std::stable_sort(picked.begin(), picked.end(),
                         [](const Node* a, const Node* b) { return a->physics_priority_ < b->physics_priority_; });
    else
        std::reverse(picked.begin(), picked.end());

    // A new list, not a refill of the old one, which a loop further up the call stack may still be
    // walking.
    auto out = std::make_shared<NodeList>();
    out->reserve(picked.size());
    for (Node* n : picked) out->emplace_back(n);
    pl.nodes = std::move(out);
    pl.dirty = false;
    pl.added.clear();
    pl.removed.clear();
    return pl.nodes;
}

void SceneTree::advance_timers(bool physics, double raw_delta, double scaled_delta) {
    // Timers created by a timeout handler start counting next step.
    const std::size_t count = timers_.size();
    bool any_fired = false;
    for (std::size_t i = 0; i < count; ++i) {
        // A copy of the pointer, because a timeout handler may create timers and make the vector
        // reallocate.
        std::shared_ptr<SceneTreeTimer> t = timers_[i];
        if (t->fired_ || t->process_in_physics_ != physics) continue;
        if (paused_ && !t->process_always_) continue;
        t->time_left_ -= t->ignore_time_scale_ ? raw_delta : scaled_delta;
        // Taking 0.1 from 1.0 ten times leaves about 1.4e-16, not zero. The epsilon lets such a
        // timer fire on the tenth step and not the eleventh.
        if (t->time_left_ <= kTimeEpsilon) {
            t->time_left_ = 0.0;
            t->fired_ = true;
            any_fired = true;
            t->timeout.emit();
        }
    }
    // Fired timers are erased only after the loop, so that the indices hold while it runs.
    if (any_fired) std::erase_if(timers_, [](const auto& t) { return t->fired_; });
}

void SceneTree::step_tweens(bool physics, double raw_delta, double scaled_delta) {
    const std::size_t count = tweens_.size();
    bool any_done = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        const bool wants_physics = t->process_mode_ == TweenProcessMode::Physics;
        if (t->is_valid() && wants_physics == physics && t->should_process(paused_))
            t->custom_step(t->ignore_time_scale_ ? raw_delta : scaled_delta);
        // Also notices tweens that became invalid elsewhere, even those this pass does not step.
        any_done = any_done || !t->is_valid();
    }
    if (any_done) std::erase_if(tweens_, [](const auto& t) { return !t->is_valid(); });
}

void SceneTree::physics_step(double delta) {
    ++physics_frame_count_;
    // With a delta of 0.02 and a time_scale_ of 0.5 the nodes receive 0.01. Timers and tweens are
    // handed both values, as each may ignore the scale.
    const double scaled = delta * time_scale_;
    std::vector<std::function<void()>> due;
    due.swap(next_physics_frame_);

    auto nodes = list(ListKind::Physics);
    for (const auto& ref : *nodes) {
        Node* n = ref.get();
        // Tested at each node's turn, since an earlier hook may have freed, removed or disabled it
        // after the list was made.
        if (n && n->tree_ == this && n->physics_process_ && n->can_process()) n->physics_process(scaled);
    }
    advance_timers(true, delta, scaled);
    step_tweens(true, delta, scaled);
    for (auto& fn : due)
        if (fn) fn();
    physics_frame.emit();
    flush_deferred();
    flush_deletes();
}

void SceneTree::process_frame(double delta) {
    ++frame_count_;
    const double scaled = delta * time_scale_;
    std::vector<std::function<void()>> due;
    due.swap(next_frame_);

    auto nodes = list(ListKind::Process);
    for (const auto& ref : *nodes) {
        Node* n = ref.get();
        if (n && n->tree_ == this && n->process_ && n->can_process()) n->process(scaled);
    }
    advance_timers(false, delta, scaled);
    step_tweens(false, delta, scaled);
    for (auto& fn : due)
        if (fn) fn();
    frame_processed.emit();

    flush_deferred();
    flush_deletes();
    // One scene change per frame: a change asked by the new scene's own
    // callbacks waits for the next frame.
    if (pending_scene_) {
        apply_scene_change();
        // Entering may have queued calls and deletions; this second flush runs them within the
        // same frame.
        flush_deferred();
        flush_deletes();
    }
}

// --- input

void SceneTree::dispatch_input(ListKind kind, InputEvent& event) {
    auto nodes = list(kind);
    for (const auto& ref : *nodes) {
        if (event.handled) return;
        Node* n = ref.get();
        if (!n || n->tree_ != this || !n->can_process()) continue;
        if (kind == ListKind::Input) {
            if (n->input_) n->input(event);
        } else if (n->unhandled_input_) {
            n->unhandled_input(event);
        }
    }
}

// Offers the event in three stages: input hooks, the GUI handler, then unhandled-input hooks,
// stopping once it is handled. The previous event is restored at the end, so a hook may push
// another one; meanwhile set_input_as_handled applies to the inner event.
void SceneTree::push_input(InputEvent& event) {
    InputEvent* previous = current_input_;
    current_input_ = &event;
    dispatch_input(ListKind::Input, event);
    if (!event.handled && gui_input_handler_) {
        auto handler = gui_input_handler_;  // it may replace itself
        if (handler(event)) event.handled = true;
    }
    if (!event.handled) dispatch_input(ListKind::UnhandledInput, event);
    current_input_ = previous;
}

void SceneTree::set_input_as_handled() {
    // Outside push_input there is no current event, and the call does nothing.
    if (current_input_) current_input_->handled = true;
}

bool SceneTree::is_input_handled() const { return current_input_ && current_input_->handled; }

void SceneTree::set_gui_input_handler(std::function<bool(InputEvent&)> handler) {
    gui_input_handler_ = std::move(handler);
}

}  // namespace engine
