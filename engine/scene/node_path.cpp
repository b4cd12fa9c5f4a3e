// Path resolution and searches by name.
#include <string>

#include "engine/core/log.h"
#include "engine/scene/name_match.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Next '/'-separated component from `pos`; empty components are skipped.
bool next_component(std::string_view path, std::size_t& pos, std::string_view& out) {
    while (pos < path.size() && path[pos] == '/') ++pos;
    // Nothing but slashes was left, so "A/" ends after A, and "/" alone has no component.
    if (pos >= path.size()) return false;
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    out = path.substr(pos, end - pos);
    pos = end;
    return true;
}

// Pre-order: a child is listed before its own descendants. The start node itself is not tested.
void collect_matches(const Node* node, std::string_view pattern, bool recursive, std::vector<Node*>& out) {
    for (int i = 0; i < node->get_child_count(); ++i) {
        Node* c = node->get_child(i);
        if (wildcard_match(pattern, c->get_name())) out.push_back(c);
        if (recursive) collect_matches(c, pattern, true, out);
    }
}

}  // namespace

Node* Node::get_node_or_null(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Node* current = this;
    std::size_t pos = 0;
    std::string_view part;
    if (path.front() == '/') {
        while (current->parent_) current = current->parent_;
        // The first component of an absolute path names the topmost node itself.
        // "/root/Level/../HUD" climbs to the top, matches "root", enters Level, steps back out and
        // finds HUD. A lone "/" gives null.
        if (!next_component(path, pos, part) || part != current->name_) return nullptr;
    }
    while (next_component(path, pos, part)) {
        if (part == ".") continue;
        if (part == "..") {
            // Null above the topmost node; the test below then ends the lookup.
            current = current->parent_;
        } else {
            current = current->find_child_named(part);
        }
        if (!current) return nullptr;
    }
    return const_cast<Node*>(current);
}

Node* Node::get_node(std::string_view path) const {
    Node* found = get_node_or_null(path);
    if (!found) log_error("get_node: no node at '" + std::string(path) + "' from '" + get_path() + "'");
    return found;
}

// Collected upwards and written in reverse, as in "/root/Level/Door": the form an absolute lookup
// takes. A detached node's path starts at its own topmost ancestor.
std::string Node::get_path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->name_;
    }
    return out;
}

// Depth-first: a match deep under the first child wins over the second child, even though that one
// is nearer.
Node* Node::find_child(std::string_view pattern, bool recursive) const {
    for (const auto& c : children_) {
        if (wildcard_match(pattern, c->name_)) return c.get();
        if (recursive)
            if (Node* found = c->find_child(pattern, true)) return found;
    }
    return nullptr;
}

std::vector<Node*> Node::find_children(std::string_view pattern, bool recursive) const {
    std::vector<Node*> out;
    collect_matches(this, pattern, recursive, out);
    return out;
}

}  // namespace engine
