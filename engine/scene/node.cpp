/*
 * Implements a scene node that owns its children and carries them through entering, getting ready
 * in and leaving a tree. Adding a child links it first, then runs enter callbacks down the new
 * subtree, then ready from the leaves up. Removal runs exit callbacks while the links still stand,
 * then unlinks, then announces that the subtree is out. Callbacks may free nodes or edit child
 * lists, so these walks hold ObjectRefs and compare children_version_ around calls. Most setters
 * store their value on the node and notify the tree just when the node is inside one, so they also
 * work detached.
 */
#include "engine/scene/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"

namespace engine {

namespace {

std::string sanitized(std::string name) {
    // A '/' would make the node unreachable by path.
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// An empty string gives false, so a sibling named exactly like the base does not count as a
// numbered one.
bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Node::Node() = default;

Node::Node(std::string name) : name_(sanitized(std::move(name))) {}

Node::~Node() {
    // Handles to a node being destroyed read null, also from its children's
    // destructors.
    invalidate_handles();
    // Children go first, last one first; each still sees this node as parent.
    while (!children_.empty()) {
        // The child leaves the list before it is destroyed, so code run by its destructor finds a
        // list without a half-destroyed entry.
        std::unique_ptr<Node> child = std::move(children_.back());
        children_.pop_back();
        child.reset();
    }
    // Only reached inside a tree when freed without exiting (a free from an
    // exit callback of an ancestor): keep the tree's group lists clean.
    if (tree_) tree_->forget_node(this);
}

// --- names

void Node::set_name(std::string name) {
    name = sanitized(std::move(name));
    if (name.empty()) name = get_class_name();
    // Passing this node as the one to ignore lets it keep its own name: renaming "Part3" to
    // "Part3" yields "Part3" again and returns below without a signal.
    if (parent_) name = parent_->unique_child_name(std::move(name), this);
    if (name == name_) return;
    name_ = std::move(name);
    subtree_changed();
    // Emitted last, when the name and the versions are already updated; no member is touched
    // afterwards.
    renamed.emit();
}

std::string Node::get_class_name() const {
    const char* raw = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with free, which also
    // accepts the null of a failed call. On failure the raw type name is used.
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : raw;
    std::free(demangled);
    // Template arguments go first because they may contain "::" themselves:
    // "game::Slot<game::Item>" becomes "game::Slot" and then "Slot". Searching for the last "::"
    // first would cut inside the arguments.
    if (auto lt = name.find('<'); lt != std::string::npos) name.resize(lt);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name.empty() ? "Node" : name;
}

// Linear scan. Names are unique among siblings, as add_child and set_name both go through
// unique_child_name, so the first match is the sole one.
Node* Node::find_child_named(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

std::string Node::unique_child_name(std::string name, const Node* ignore) const {
    // Siblings' names mostly share a prefix and differ at the end ("Part3",
    // "P1042"): the last character turns most of them down first.
    auto taken = [&](std::string_view candidate) {
        for (const auto& c : children_) {
            const std::string& other = c->name_;
            // Equal sizes are checked first, so when `other` is not empty the candidate is not
            // either and back() is valid on both.
            if (other.size() != candidate.size() || (!other.empty() && other.back() != candidate.back())) continue;
            if (c.get() != ignore && other == candidate) return true;
        }
        return false;
    };
    if (!taken(name)) return name;

    // "Name" -> "Name2"; "Name7" -> one past the highest number in use.
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    // A name made of digits alone is its own base, since an empty base would match every sibling.
    // A second "42" therefore becomes "422": base "42" plus the number 2.
    const std::string base = end == 0 ? name : name.substr(0, end);
    // Starting at 1 makes the first duplicate number 2. With siblings "Part", "Part3" and "Part7",
    // a new "Part3" has base "Part", finds 7 as the highest and becomes "Part8".
    long long highest = 1;
    for (const auto& c : children_) {
        if (c.get() == ignore) continue;
        const std::string& other = c->name_;
        if (other.compare(0, base.size(), base) != 0) continue;
        std::string_view rest = std::string_view(other).substr(base.size());
        // Nine digits at most keep the number well inside the range of long long. Longer suffixes
        // don't raise the highest number, and the loop below still rejects a candidate that is in
        // use.
        if (all_digits(rest) && rest.size() <= 9) highest = std::max(highest, std::atoll(std::string(rest).c_str()));
    }
    std::string candidate;
    do {
        candidate = base + std::to_string(++highest);
    } while (taken(candidate));
    return candidate;
}

// --- hierarchy

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) {
        log_error("add_child: null node");
        return nullptr;
    }
    Node* raw = child.get();
    // The argument already claims a node that its parent holds in another unique_ptr. Releasing it
    // leaves the parent as the single owner; letting it run out would delete the node twice.
    if (raw->parent_) {
        log_error("add_child: '" + raw->name_ + "' already has a parent");
        (void)child.release();  // owned by that parent
        return nullptr;
    }
    // The child has no parent at this point, so a cycle can arise in two ways: it is this node, or
    // it is the top of the chain this node hangs from.
    if (raw == this || raw->is_ancestor_of(this)) {
        // The unique_ptr owns this very node: destroying it here would free us.
        log_error("add_child: '" + raw->name_ + "' would become its own descendant");
        (void)child.release();
        return nullptr;
    }
    std::string name = raw->name_.empty() ? raw->get_class_name() : std::move(raw->name_);
    // The name is settled before the child joins the list, so it is compared with its future
    // siblings and there is nothing to ignore.
    raw->name_ = unique_child_name(std::move(name), nullptr);
    raw->parent_ = this;
    raw->index_ = static_cast<int>(children_.size());
    children_.push_back(std::move(child));
    ++children_version_;
    subtree_changed();
    // Runs with the parent link and index in place but before the tree is entered, so a subclass
    // can update itself ahead of enter_tree().
    raw->parent_changed();

    if (inside_tree_) {
        // Enter callbacks may free this node or the new child, and the references then read null,
        // which the check below relies on.
        ObjectRef<Node> self(this), added(raw);
        raw->propagate_enter(tree_);
        // Ready now only when this node already is; otherwise our own ready
        // propagation reaches the child first.
        if (self && added && raw->inside_tree_ && ready_notified_ && !raw->ready_notified_) raw->propagate_ready();
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) {
        log_error("remove_child: not a child of '" + name_ + "'");
        return nullptr;
    }
    // A child in the middle of propagate_exit still has that function on the stack, so handing it
    // out here could let the caller destroy it too early.
    if (child->exiting_) {
        log_error("remove_child: '" + child->name_ + "' is leaving the tree; use queue_free");
        return nullptr;
    }
    // Remembered now because propagate_exit clears the flag, and the second exit phase below
    // depends on it.
    const bool was_inside = child->inside_tree_;
    if (was_inside) {
        ObjectRef<Node> self(this), removed(child);
        child->propagate_exit();
        // An exit callback may have freed this node or the child, or moved the child elsewhere.
        // Then there is nothing left here to hand over.
        if (!self || !removed || child->parent_ != this) return nullptr;
    }
    std::size_t idx = static_cast<std::size_t>(child->index_);
    // The stored index normally finds the child directly; the scan is the fallback. It ends
    // because a child whose parent is this node is in the list.
    if (idx >= children_.size() || children_[idx].get() != child) {
        idx = 0;
        while (children_[idx].get() != child) ++idx;
    }
    std::unique_ptr<Node> owned = std::move(children_[idx]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(idx));
    renumber_children(idx);
    ++children_version_;
    subtree_changed();
    // Cleared after the child has left the list. `owned` keeps the child alive through the two
    // calls that follow, so tree_exited handlers see it outside the tree and without a parent.
    child->parent_ = nullptr;
    child->parent_changed();
    if (was_inside) child->propagate_exited();
    return owned;
}

void Node::reparent(Node* new_parent, bool keep_global_transform) {
    if (!new_parent) {
        log_error("reparent: null parent");
        return;
    }
    if (!parent_) {
        log_error("reparent: '" + name_ + "' has no parent, so it is owned elsewhere");
        return;
    }
    if (new_parent == this || is_ancestor_of(new_parent)) {
        log_error("reparent: '" + name_ + "' can't move under itself");
        return;
    }
    // Already in place: no callbacks run and the position among the siblings stays.
    if (new_parent == parent_) return;
    reparent_impl(new_parent, keep_global_transform);
}

void Node::reparent_impl(Node* new_parent, bool) {
    ObjectRef<Node> target(new_parent);
    // Removal runs the exit callbacks, which may free the new parent, hence the reference taken
    // before it. A null result means that the node could not be taken out, so nothing is moved.
    std::unique_ptr<Node> self = parent_->remove_child(this);
    if (!self) return;
    if (!target) {
        log_error("reparent: the new parent was freed while '" + name_ + "' left its old one");
        return;  // `self` frees this node on the way out
    }
    // The node is appended as the last child, and its name may gain a number if it collides with a
    // new sibling's. ready() is not repeated, since ready_called_ survives the move.
    target->add_child(std::move(self));
}

void Node::move_child(Node* child, int index) {
    if (!child || child->parent_ != this) {
        log_error("move_child: not a child of '" + name_ + "'");
        return;
    }
    const int count = get_child_count();
    // With four children, -1 becomes 3 and -4 becomes 0; -5 becomes -1 and is refused.
    if (index < 0) index += count;
    if (index < 0 || index >= count) {
        log_error("move_child: index out of range");
        return;
    }
    const int from = child->index_;
    if (from == index) return;
    auto first = children_.begin();
    // Rotating shifts just the children between the two positions. Moving A from 0 to 2 in A B C D
    // gives B C A D; moving D from 3 to 1 gives A D B C.
    if (from < index)
        std::rotate(first + from, first + from + 1, first + index + 1);
    else
        std::rotate(first + index, first + from, first + from + 1);
    renumber_children(static_cast<std::size_t>(std::min(from, index)));
    ++children_version_;
    subtree_changed();
    if (inside_tree_) tree_->mark_tree_order_changed();
}

void Node::subtree_changed() {
    // Climbs to the top node, so a change costs one step per ancestor and the caches of unrelated
    // branches stay valid.
    for (Node* n = this; n; n = n->parent_) ++n->subtree_version_;
}

void Node::renumber_children(std::size_t from) {
    for (std::size_t i = from; i < children_.size(); ++i) children_[i]->index_ = static_cast<int>(i);
}

Node* Node::get_child(int index) const {
    const int count = get_child_count();
    if (index < 0) index += count;
    if (index < 0 || index >= count) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Returns a snapshot, so the caller may add or remove children while looping over it. The pointers
// don't own the nodes and dangle once a node is freed.
std::vector<Node*> Node::get_children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

// A node is not its own ancestor, which is why add_child and reparent test for equality
// separately.
bool Node::is_ancestor_of(const Node* node) const {
    if (!node) return false;
    for (const Node* p = node->parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// --- lifecycle propagation

void Node::propagate_enter(SceneTree* tree) {
    // The state is complete before the first callback, so hooks can already use the tree, depth
    // and processing mode. Parents enter first, so their depth and effective mode are ready to
    // inherit.
    tree_ = tree;
    inside_tree_ = true;
    count_change();
    exiting_ = false;
    tree_depth_ = parent_ ? parent_->tree_depth_ + 1 : 0;
    if (process_mode_ != ProcessMode::Inherit)
        effective_mode_ = process_mode_;
    else
        effective_mode_ = (parent_ && parent_->inside_tree_) ? parent_->effective_mode_ : ProcessMode::Pausable;
    tree->node_entered(this);

    ObjectRef<Node> self(this);
    // Checked after each callback, as it may have freed this node, taken it out or put it in
    // another tree. The rest of this walk is then no longer valid.
    auto still_here = [&] { return self && inside_tree_ && tree_ == tree; };
    enter_tree();
    if (!still_here()) return;
    tree_entered.emit();
    if (!still_here()) return;
    tree->node_added.emit(this);
    if (!still_here()) return;
    if (parent_) parent_->child_entered_tree.emit(this);
    if (!still_here()) return;

    // A child added by a callback above has already entered through add_child and is skipped here.
    for (std::size_t i = 0; i < children_.size();) {
        Node* c = children_[i].get();
        if (!c->inside_tree_) {
            const uint32_t version = children_version_;
            c->propagate_enter(tree);
            if (!still_here()) return;
            if (version != children_version_) {
                i = 0;  // the list changed under us: rescan, entered ones are skipped
                continue;
            }
        }
        ++i;
    }
}

void Node::propagate_ready() {
    ObjectRef<Node> self(this);
    for (std::size_t i = 0; i < children_.size();) {
        Node* c = children_[i].get();
        if (c->inside_tree_ && !c->ready_notified_) {
            const uint32_t version = children_version_;
            // Children finish first, so ready() of this node can rely on those that were in the
            // tree.
            c->propagate_ready();
            if (!self || !inside_tree_) return;
            if (version != children_version_) {
                i = 0;
                continue;
            }
        }
        ++i;
    }
    // Set before ready() so children it adds get ready at once.
    ready_notified_ = true;
    // On a later entry the node counts as ready again without ready() being run, unless
    // request_ready() asked for it.
    if (ready_called_ && !ready_requested_) return;
    ready_called_ = true;
    // Cleared before the call, so a request made inside ready() holds for the next entry.
    ready_requested_ = false;
    ready();
    if (!self) return;
    ready_done.emit();
}

void Node::propagate_exit() {
    // Marks the node as leaving for the whole walk: remove_child refuses it, and a nested exit of
    // an ancestor's subtree skips it.
    exiting_ = true;
    count_change();
    ObjectRef<Node> self(this);
    for (std::size_t i = children_.size(); i > 0;) {
        Node* c = children_[i - 1].get();
        if (c->inside_tree_ && !c->exiting_) {
            const uint32_t version = children_version_;
            c->propagate_exit();
            if (!self) return;
            if (version != children_version_) {
                // The list changed, so start again from the end. Children that have already left
                // are skipped by the check above.
                i = children_.size();
                continue;
            }
        }
        --i;
    }
    // tree_ stays set until the callbacks are done, so exit hooks and handlers can still reach the
    // tree.
    SceneTree* tree = tree_;
    exit_tree();
    if (!self) return;
    tree_exiting.emit();
    if (!self) return;
    if (parent_) parent_->child_exiting_tree.emit(this);
    if (!self) return;
    tree->node_removed.emit(this);
    if (!self) return;
    tree->node_exiting(this);
    tree_ = nullptr;
    inside_tree_ = false;
    // Reset so that the next entry runs propagate_ready again; ready_called_ is kept, which stops
    // a second ready().
    ready_notified_ = false;
    exiting_ = false;
}

void Node::propagate_exited() {
    // Handlers may change the child list, so the walk uses a copy of references. Children that
    // were freed or moved elsewhere in the meantime are passed over.
    std::vector<ObjectRef<Node>> kids;
    kids.reserve(children_.size());
    for (const auto& c : children_) kids.emplace_back(c.get());
    ObjectRef<Node> self(this);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Node* c = it->get();
        if (c && c->parent_ == this) c->propagate_exited();
        if (!self) return;
    }
    tree_exited.emit();
}

// --- freeing

void Node::queue_free() {
    if (queued_for_deletion_) return;
    if (tree_ && tree_->get_root() == this) {
        log_error("queue_free: the root belongs to the tree");
        return;
    }
    // Outside a tree just the flag is set and nothing is queued yet.
    queued_for_deletion_ = true;
    if (inside_tree_) tree_->queue_delete(this);
}

void Node::free_now() {
    if (!parent_) {
        log_error("free_now: '" + name_ + "' has no parent, so it is owned elsewhere");
        return;
    }
    // Exit callbacks run inside this call. If the node is already leaving the tree, the result is
    // null and nothing is destroyed here.
    std::unique_ptr<Node> owned = parent_->remove_child(this);
    // `owned` destroys this node here.
}

// --- groups

void Node::add_to_group(std::string_view group) {
    if (is_in_group(group)) return;
    groups_.emplace_back(group);
    // The node's own list is the lasting record; the tree is told at once only when the node is
    // inside it.
    if (inside_tree_) tree_->group_add(group, this);
}

void Node::remove_from_group(std::string_view group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (inside_tree_) tree_->group_remove(group, this);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

// --- metadata

void Node::set_meta(std::string_view key, Variant value) {
    meta_.set(key, std::move(value));
    // Counted even when the new value equals the old one, so a changed count means a possible
    // change, not a certain one.
    count_change();
}

Variant Node::get_meta(std::string_view key, const Variant& fallback) const { return meta_.get(key, fallback); }

bool Node::has_meta(std::string_view key) const { return meta_.has(key); }

const Variant* Node::find_meta(std::string_view key) const { return meta_.find_value(key); }

void Node::remove_meta(std::string_view key) {
    meta_.erase(key);
    count_change();
}

std::vector<std::string> Node::get_meta_list() const { return meta_.keys(); }

// --- processing

void Node::set_process_mode(ProcessMode mode) {
    if (mode == process_mode_) return;
    process_mode_ = mode;
    // Outside a tree the cached mode is not used; get_effective_process_mode walks up the parents
    // instead.
    if (inside_tree_) propagate_effective_mode();
}

void Node::propagate_effective_mode() {
    if (process_mode_ != ProcessMode::Inherit)
        effective_mode_ = process_mode_;
    else
        effective_mode_ = (parent_ && parent_->inside_tree_) ? parent_->effective_mode_ : ProcessMode::Pausable;
    // A child with a mode of its own shields its subtree. Disabling this node reaches its Inherit
    // children, while an Always child and the nodes inheriting from it keep running.
    for (const auto& c : children_)
        if (c->inside_tree_ && c->process_mode_ == ProcessMode::Inherit) c->propagate_effective_mode();
}

ProcessMode Node::get_effective_process_mode() const {
    if (inside_tree_) return effective_mode_;
    for (const Node* n = this; n; n = n->parent_)
        if (n->process_mode_ != ProcessMode::Inherit) return n->process_mode_;
    return ProcessMode::Pausable;
}

bool Node::can_process() const {
    if (!inside_tree_) return false;
    const bool paused = tree_->is_paused();
    switch (effective_mode_) {
        case ProcessMode::Always: return true;
        case ProcessMode::Disabled: return false;
        case ProcessMode::WhenPaused: return paused;
        // The effective mode is resolved on entering the tree and is not Inherit, so that label
        // just completes the switch.
        case ProcessMode::Pausable:
        case ProcessMode::Inherit: return !paused;
    }
    return false;
}

// The first call that reaches this base version marks the hook as empty. process_ is left alone,
// so is_processing() still reports what was set.
void Node::process(double) {
    if (process_empty_) return;
    process_empty_ = true;
    if (inside_tree_) tree_->forget_empty_hook(this, SceneTree::ListKind::Process);
}

void Node::physics_process(double) {
    if (physics_process_empty_) return;
    physics_process_empty_ = true;
    if (inside_tree_) tree_->forget_empty_hook(this, SceneTree::ListKind::Physics);
}

void Node::set_process(bool enabled) {
    // Setting the same value again leaves the tree's lists untouched. The other processing setters
    // follow the same pattern.
    if (process_ == enabled) return;
    process_ = enabled;
    if (inside_tree_) tree_->mark_lists_dirty();
}

void Node::set_physics_process(bool enabled) {
    if (physics_process_ == enabled) return;
    physics_process_ = enabled;
    if (inside_tree_) tree_->mark_lists_dirty();
}

void Node::set_process_input(bool enabled) {
    if (input_ == enabled) return;
    input_ = enabled;
    if (inside_tree_) tree_->mark_lists_dirty();
}

void Node::set_process_unhandled_input(bool enabled) {
    if (unhandled_input_ == enabled) return;
    unhandled_input_ = enabled;
    if (inside_tree_) tree_->mark_lists_dirty();
}

void Node::set_process_priority(int priority) {
    if (process_priority_ == priority) return;
    process_priority_ = priority;
    // Priority decides the order within the lists, so a new value affects them just as switching a
    // hook on or off does.
    if (inside_tree_) tree_->mark_lists_dirty();
}

void Node::set_physics_process_priority(int priority) {
    if (physics_priority_ == priority) return;
    physics_priority_ = priority;
    if (inside_tree_) tree_->mark_lists_dirty();
}

// --- conveniences

void Node::call_deferred(std::function<void()> fn) {
    if (!tree_) {
        // The function is dropped, not kept for a later entry.
        log_error("call_deferred: '" + name_ + "' is not inside a tree");
        return;
    }
    tree_->call_deferred(this, std::move(fn));
}

std::shared_ptr<Tween> Node::create_tween() {
    if (!tree_) {
        log_error("create_tween: '" + name_ + "' is not inside a tree");
        // Callers get an object in either case and can go on configuring it without a null check.
        auto dead = std::make_shared<Tween>();
        dead->kill();
        return dead;
    }
    auto tween = tree_->create_tween();
    tween->bind_node(this);
    return tween;
}

std::string Node::debug_tree_string() const {
    std::string out;
    // A lambda can't name itself, so it receives itself as an argument to recurse. Each level adds
    // two spaces: a grandchild's name is indented by four.
    auto walk = [&out](const Node* n, int depth, auto& self) -> void {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += n->name_;
        out += '\n';
        for (const auto& c : n->children_) self(c.get(), depth + 1, self);
    };
    walk(this, 0, walk);
    return out;
}

}  // namespace engine
