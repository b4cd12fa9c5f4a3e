/*
 * Mirrors a scene node as one body in a PhysicsWorld. The node's fields hold the lasting state:
 * entering the tree builds a body from them and leaving removes it, so setters store first and
 * forward only while a body exists. Moves made by code go out when the world emits sync_requested,
 * and after_step gives subclasses the way back.
 */
#include "engine/physics/collision_object_3d.h"

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/scene/scene_tree.h"

namespace engine {

namespace {

// Layer 1 is bit 0, layer 32 the top bit. Other numbers give 0, so getters answer false and
// setters change nothing.
uint32_t layer_bit(int layer) { return layer >= 1 && layer <= 32 ? (1u << (layer - 1)) : 0u; }

}  // namespace

CollisionObject3D::~CollisionObject3D() { destroy_body(); }

void CollisionObject3D::add_shape(const CollisionShape& shape) {
    shapes_.push_back(shape);
    rebuild_body();
}

void CollisionObject3D::clear_shapes() {
    shapes_.clear();
    rebuild_body();
}

void CollisionObject3D::set_collision_layer(uint32_t layer) {
    layer_ = layer;
    if (PhysicsWorld* w = get_world()) w->set_collision_layer(body_, layer);
}

void CollisionObject3D::set_collision_mask(uint32_t mask) {
    mask_ = mask;
    if (PhysicsWorld* w = get_world()) w->set_collision_mask(body_, mask);
}

bool CollisionObject3D::get_collision_layer_value(int layer) const { return (layer_ & layer_bit(layer)) != 0; }
bool CollisionObject3D::get_collision_mask_value(int layer) const { return (mask_ & layer_bit(layer)) != 0; }

void CollisionObject3D::set_collision_layer_value(int layer, bool on) {
    set_collision_layer(on ? (layer_ | layer_bit(layer)) : (layer_ & ~layer_bit(layer)));
}

void CollisionObject3D::set_collision_mask_value(int layer, bool on) {
    set_collision_mask(on ? (mask_ | layer_bit(layer)) : (mask_ & ~layer_bit(layer)));
}

// Each node records the other, so whichever body is created later can restore the pair; the world
// is told now only if it holds both bodies.
void CollisionObject3D::add_collision_exception_with(CollisionObject3D* other) {
    if (!other || other == this) return;
    auto has = [](const std::vector<ObjectRef<CollisionObject3D>>& list, const CollisionObject3D* o) {
        return std::any_of(list.begin(), list.end(), [o](const auto& r) { return r.get() == o; });
    };
    if (!has(exceptions_, other)) exceptions_.emplace_back(other);
    if (!has(other->exceptions_, this)) other->exceptions_.emplace_back(this);
    PhysicsWorld* w = get_world();
    if (w && w == other->get_world()) w->add_collision_exception(body_, other->body_);
}

void CollisionObject3D::remove_collision_exception_with(CollisionObject3D* other) {
    if (!other) return;
    std::erase_if(exceptions_, [other](const auto& r) { return !r.get() || r.get() == other; });
    std::erase_if(other->exceptions_, [this](const auto& r) { return !r.get() || r.get() == this; });
    PhysicsWorld* w = get_world();
    if (w && w == other->get_world()) w->remove_collision_exception(body_, other->body_);
}

// Null unless a body exists, so callers may use body_ whenever this returns a world. add_body can
// refuse, as on a non-finite transform, which leaves world_ set without a body.
PhysicsWorld* CollisionObject3D::get_world() const { return body_ ? world_.get() : nullptr; }

void CollisionObject3D::enter_tree() { create_body(); }
void CollisionObject3D::exit_tree() { destroy_body(); }

BodySettings CollisionObject3D::make_body_settings() const {
    BodySettings s;
    s.shapes = shapes_;
    s.collision_layer = layer_;
    s.collision_mask = mask_;
    s.transform = get_global_transform();
    s.owner = this;
    return s;
}

void CollisionObject3D::sync_to_world() {
    PhysicsWorld* w = get_world();
    if (!w) return;
    const Transform3D& now = get_global_transform();
    // Pushing an unchanged transform would count as a change on the body's layers and void
    // remembered ray answers.
    if (now == synced_transform_) return;
    synced_transform_ = now;
    w->set_body_transform(body_, now);
}

// Queries sync only after a mirrored node moved; a clean node was synced
// by then (the sync reads every global transform).
void CollisionObject3D::global_transform_dirtied() {
    if (PhysicsWorld* w = world_.get()) w->request_sync();
}

// The new body gets a new id, and joints attached to the old one are removed with it.
void CollisionObject3D::rebuild_body() {
    if (!body_) return;
    destroy_body();
    create_body();
}

void CollisionObject3D::create_body() {
    if (body_ || !is_inside_tree()) return;
    PhysicsWorld* w = PhysicsWorld::of(get_tree());
    if (!w) return;
    world_ = w;
    synced_transform_ = get_global_transform();
    body_ = w->add_body(make_body_settings());
    // A partner without a body yet is skipped; its own create_body adds the pair.
    for (const auto& ref : exceptions_) {
        CollisionObject3D* other = ref.get();
        if (other && other->get_world() == w) w->add_collision_exception(body_, other->body_);
    }
    sync_connection_ = w->sync_requested.connect(this, [this] { sync_to_world(); });
    watch_global_transform(true);
    step_connection_ = w->after_step.connect(this, [this] { sync_from_world(); });
    body_created();
}

// When the destructor follows exit_tree, world_ is already null, so nothing is removed twice.
void CollisionObject3D::destroy_body() {
    sync_connection_.disconnect();
    step_connection_.disconnect();
    if (PhysicsWorld* w = world_.get()) w->remove_body(body_);
    world_.reset();
    body_ = BodyId{};
}

// Friction and bounce reach the body only through these settings, which is why their setters
// rebuild it.
BodySettings StaticBody3D::make_body_settings() const {
    BodySettings s = CollisionObject3D::make_body_settings();
    s.mode = BodyMode::Static;
    s.friction = friction_;
    s.bounce = bounce_;
    return s;
}

}  // namespace engine
