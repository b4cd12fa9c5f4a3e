#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "engine/math/math_util.h"
#include "engine/scene/scene_tree.h"

namespace engine {

namespace {

btVector3 to_bt(const Vector3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }
Vector3 from_bt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

btTransform to_bt(const Transform3D& t) {
    const Basis b = t.basis.orthonormalized();
    btMatrix3x3 m(btScalar(b.x.x), btScalar(b.y.x), btScalar(b.z.x),
                  btScalar(b.x.y), btScalar(b.y.y), btScalar(b.z.y),
                  btScalar(b.x.z), btScalar(b.y.z), btScalar(b.z.z));
    return btTransform(m, to_bt(t.origin));
}

Transform3D from_bt(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    Basis b(Vector3(m[0][0], m[1][0], m[2][0]), Vector3(m[0][1], m[1][1], m[2][1]),
            Vector3(m[0][2], m[1][2], m[2][2]));
    return Transform3D(b, from_bt(t.getOrigin()));
}

// Bullet scales a speed by (1 - d)^dt per step; a per-second rate r wants exp(-r·dt).
btScalar bullet_damping(double rate) {
    if (!(rate > 0.0)) return 0;
    return btScalar(std::clamp(1.0 - std::exp(-rate), 0.0, 1.0));
}

btScalar radians(double degrees) { return btScalar(degrees * math::PI / 180.0); }

// Pairs form when either body's layer meets the other's mask.
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const auto layer_a = uint32_t(a->m_collisionFilterGroup), mask_a = uint32_t(a->m_collisionFilterMask);
        const auto layer_b = uint32_t(b->m_collisionFilterGroup), mask_b = uint32_t(b->m_collisionFilterMask);
        if ((layer_a & mask_b) == 0 && (layer_b & mask_a) == 0) return false;
        const auto* object_a = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* object_b = static_cast<const btCollisionObject*>(b->m_clientObject);
        return object_a->checkCollideWith(object_b) && object_b->checkCollideWith(object_a);
    }
};

std::vector<std::pair<uint64_t, PhysicsWorld*>>& attached_worlds() {
    static std::vector<std::pair<uint64_t, PhysicsWorld*>> worlds;
    return worlds;
}

}  // namespace

// The leaves of a compound with many children (a tiled ground) sorted into
// a grid over the compound's own x-z plane. A vertical ray, the ground probe
// every walker casts each step, reads the one cell it falls in instead of
// walking the tree; each cell keeps its leaves in the order the tree walk
// meets them, so ties between equally near faces resolve as they did.
struct VerticalGrid {
    double x0 = 0.0, z0 = 0.0, inverse_cell = 1.0;
    int nx = 0, nz = 0;
    std::vector<uint32_t> start;  // nx * nz + 1 offsets into leaves
    std::vector<const btDbvtNode*> leaves;

    static constexpr int kMinChildren = 64;

    // The children's world placements, made once for each placement and
    // revision of the compound (a level's does not move): the same products
    // a ray would make at each test.
    mutable std::vector<btTransform> placed;
    mutable std::vector<uint32_t> placed_stamp;
    mutable uint32_t stamp = 0;
    mutable btTransform placed_for;
    mutable int placed_revision = -1;

    void place(const btCompoundShape& compound, const btTransform& placement) const {
        if (stamp != 0 && placed_revision == compound.getUpdateRevision() &&
            std::memcmp(&placed_for, &placement, sizeof(btTransform)) == 0)
            return;
        placed_for = placement;
        placed_revision = compound.getUpdateRevision();
        placed.resize(std::size_t(compound.getNumChildShapes()));
        placed_stamp.resize(placed.size(), 0);
        if (++stamp == 0) {
            std::fill(placed_stamp.begin(), placed_stamp.end(), 0);
            stamp = 1;
        }
    }
    const btTransform& child(const btCompoundShape& compound, int i) const {
        if (placed_stamp[std::size_t(i)] != stamp) {
            placed[std::size_t(i)] = placed_for * compound.getChildTransform(i);
            placed_stamp[std::size_t(i)] = stamp;
        }
        return placed[std::size_t(i)];
    }

    int column(double x) const { return std::clamp(int(std::floor((x - x0) * inverse_cell)), 0, nx - 1); }
    int row(double z) const { return std::clamp(int(std::floor((z - z0) * inverse_cell)), 0, nz - 1); }

    static std::unique_ptr<VerticalGrid> build(const btCompoundShape& compound) {
        const btDbvt* tree = compound.getDynamicAabbTree();
        if (!tree || !tree->m_root || compound.getNumChildShapes() < kMinChildren) return nullptr;
        // Leaves in the walk's order: children pushed 0 then 1, so 1 comes first.
        std::vector<const btDbvtNode*> order;
        std::vector<const btDbvtNode*> stack{tree->m_root};
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else {
                order.push_back(node);
            }
        }
        double x1 = -std::numeric_limits<double>::infinity(), z1 = x1;
        auto g = std::make_unique<VerticalGrid>();
        g->x0 = g->z0 = std::numeric_limits<double>::infinity();
        for (const btDbvtNode* n : order) {
            g->x0 = std::min(g->x0, double(n->volume.Mins().x()));
            g->z0 = std::min(g->z0, double(n->volume.Mins().z()));
            x1 = std::max(x1, double(n->volume.Maxs().x()));
            z1 = std::max(z1, double(n->volume.Maxs().z()));
        }
        const double area = (x1 - g->x0) * (z1 - g->z0);
        if (!(area > 0.0) || !std::isfinite(area)) return nullptr;
        // About one leaf per cell.
        const double cell = std::sqrt(area / double(order.size()));
        g->inverse_cell = 1.0 / cell;
        g->nx = std::clamp(int(std::ceil((x1 - g->x0) * g->inverse_cell)), 1, 1024);
        g->nz = std::clamp(int(std::ceil((z1 - g->z0) * g->inverse_cell)), 1, 1024);
        std::vector<uint32_t> count(std::size_t(g->nx) * g->nz + 1, 0);
        auto each_cell = [&](const btDbvtNode* n, auto&& fn) {
            const int c0 = g->column(n->volume.Mins().x()), c1 = g->column(n->volume.Maxs().x());
            const int r0 = g->row(n->volume.Mins().z()), r1 = g->row(n->volume.Maxs().z());
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) fn(std::size_t(r) * g->nx + c);
        };
        for (const btDbvtNode* n : order) each_cell(n, [&](std::size_t i) { ++count[i + 1]; });
        for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
        g->start = count;
        g->leaves.resize(count.back());
        for (const btDbvtNode* n : order) each_cell(n, [&](std::size_t i) { g->leaves[count[i]++] = n; });
        return g;
    }
};

struct PhysicsWorld::Impl {
    struct Body {
        std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the body's shape last
        std::unique_ptr<VerticalGrid> grid;                      // of a compound of many children
        std::unique_ptr<btRigidBody> body;
        ObjectRef<Object> owner;
        btScalar mass = 0;
        btVector3 inertia{0, 0, 0};
        bool frozen = false;
        uint32_t layer = 1;
        uint32_t mask = 1;
    };
    struct Joint {
        std::unique_ptr<btTypedConstraint> constraint;
        BodyId a, b;
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerFilter filter;
    // Ordered maps: iteration order never depends on addresses.
    std::map<uint32_t, Body> bodies;
    std::map<uint32_t, Joint> joints;
    uint32_t next_body = 1;
    uint32_t next_joint = 1;
    // Bodies with mass (frozen ones too): without any, a step moves nothing.
    int dynamic_bodies = 0;
    // Reused by every ray cast: walking a compound's tree allocates nothing.
    mutable std::vector<const btDbvtNode*> ray_stack;

    // Changes of bodies on each layer (added, removed, moved, refiltered,
    // frozen or simulated): a ray's answer stands while no layer it looks at
    // changed, so walkers probing the same still ground are answered from a table.
    uint64_t layer_changes[32] = {};
    // The layers of unfrozen dynamic bodies, which every simulated step may move.
    uint32_t moving_layers = 0;
    bool moving_layers_stale = false;
    struct RayMemo {
        uint64_t key[6];
        uint32_t mask = 0;
        bool used = false;
        bool hit = false;
        uint64_t stamp = 0;
        Vector3 position, normal;
        BodyId body;
    };
    static constexpr std::size_t RAY_MEMO_BITS = 12;
    mutable std::vector<RayMemo> ray_memo;

    void layers_changed(uint32_t layers) {
        for (int i = 0; i < 32; ++i)
            if (layers & (1u << i)) ++layer_changes[i];
    }
    void body_changed(const Body& b) {
        layers_changed(b.layer);
        if (b.mass != 0) moving_layers_stale = true;
    }
    uint64_t stamp(uint32_t mask) const {
        uint64_t sum = 0;
        for (int i = 0; i < 32; ++i)
            if (mask & (1u << i)) sum += layer_changes[i];
        return sum;
    }
    uint32_t dynamic_layers() {
        if (moving_layers_stale) {
            moving_layers = 0;
            for (const auto& [id, b] : bodies)
                if (b.mass != 0 && !b.frozen) moving_layers |= b.layer;
            moving_layers_stale = false;
        }
        return moving_layers;
    }

    Body* find(BodyId id) {
        auto it = bodies.find(id.value);
        return it == bodies.end() ? nullptr : &it->second;
    }
    const Body* find(BodyId id) const {
        auto it = bodies.find(id.value);
        return it == bodies.end() ? nullptr : &it->second;
    }

    void insert(Body& b) { world.addRigidBody(b.body.get(), int(b.layer), int(b.mask)); }

    // Existing broadphase pairs ignore a new layer or mask: re-enter the body.
    void refilter(Body& b) {
        world.removeRigidBody(b.body.get());
        insert(b);
    }

    // A body's layer or mask: only a real change re-enters it.
    void set_filter(BodyId id, uint32_t Body::*field, uint32_t value) {
        Body* b = find(id);
        if (!b || b->*field == value) return;
        body_changed(*b);
        b->*field = value;
        body_changed(*b);
        refilter(*b);
    }

    // Where a joint at `frame` (world space) sits in each body it joins. Without
    // `a`, Bullet's fixed body (at the origin) stands for the world; its
    // one-body constructors would keep the frame's turn in b's axes.
    struct JointFrames {
        btRigidBody* first = nullptr;
        btRigidBody* second = nullptr;
        btTransform in_a, in_b;
    };
    // False when a body is missing or both are one.
    bool joint_frames(BodyId a_id, BodyId b_id, const Transform3D& at, JointFrames& out) {
        Body* a = a_id ? find(a_id) : nullptr;
        Body* b = find(b_id);
        if (!b || (a_id && !a) || a == b) return false;
        const btTransform frame = to_bt(at);
        out.second = b->body.get();
        out.in_b = b->body->getWorldTransform().inverse() * frame;
        out.first = a ? a->body.get() : &btTypedConstraint::getFixedBody();
        out.in_a = out.first->getWorldTransform().inverse() * frame;
        return true;
    }

    void add_constraint(uint32_t id, Joint joint, bool collide_connected) {
        world.addConstraint(joint.constraint.get(), !collide_connected);
        // Jointed bodies usually overlap already: drop the pair they formed.
        if (!collide_connected)
            if (Body* b = find(joint.b)) refilter(*b);
        joints.emplace(id, std::move(joint));
    }

    void erase_joint(std::map<uint32_t, Joint>::iterator it) {
        world.removeConstraint(it->second.constraint.get());
        joints.erase(it);
    }
};

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings()) {}

PhysicsWorld::PhysicsWorld(const Settings& settings) : settings_(settings), impl_(std::make_unique<Impl>()) {
    settings_.substeps = std::max(1, settings_.substeps);
    impl_->world.setGravity(to_bt(settings_.gravity));
    impl_->world.getSolverInfo().m_numIterations = std::max(1, settings_.solver_iterations);
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
}

PhysicsWorld::~PhysicsWorld() {
    invalidate_handles();
    detach();
    while (!impl_->joints.empty()) impl_->erase_joint(impl_->joints.begin());
    for (auto& [id, b] : impl_->bodies) impl_->world.removeRigidBody(b.body.get());
}

// --- bodies

BodyId PhysicsWorld::add_body(const BodySettings& s) {
    // A non-finite value would spread through the solver to every touching body.
    if (!s.transform.is_finite()) return {};
    for (const CollisionShape& shape : s.shapes)
        if (!shape.size.is_finite() || !std::isfinite(shape.radius) || !std::isfinite(shape.height) ||
            !shape.offset.is_finite())
            return {};
    Impl::Body b;
    for (const CollisionShape& shape : s.shapes) {
        if (shape.kind == CollisionShape::Kind::Box) {
            const Vector3 half = shape.size.abs() * 0.5;
            b.shapes.push_back(std::make_unique<btBoxShape>(to_bt(half)));
        } else {
            const double r = std::max(shape.radius, 0.001);
            const double cylinder = std::max(shape.height - 2.0 * r, 0.0);
            b.shapes.push_back(std::make_unique<btCapsuleShape>(btScalar(r), btScalar(cylinder)));
        }
    }
    btCollisionShape* shape = nullptr;
    const bool single = s.shapes.size() == 1 && s.shapes[0].offset.is_equal_approx(Transform3D());
    if (single) {
        shape = b.shapes[0].get();
    } else {
        // Also for no shape at all: an empty compound collides with nothing.
        auto compound = std::make_unique<btCompoundShape>();
        for (std::size_t i = 0; i < s.shapes.size(); ++i)
            compound->addChildShape(to_bt(s.shapes[i].offset), b.shapes[i].get());
        // Built one child at a time the tree grows lopsided (a tiled ground
        // has thousands of children): rebuild it balanced for the ray casts.
        if (btDbvt* tree = compound->getDynamicAabbTree()) tree->optimizeTopDown();
        b.grid = VerticalGrid::build(*compound);
        compound->setUserPointer(b.grid.get());
        shape = compound.get();
        b.shapes.push_back(std::move(compound));
    }

    const bool dynamic = s.mode == BodyMode::Dynamic;
    const btScalar mass = dynamic ? btScalar(std::max(s.mass, 0.001)) : btScalar(0);
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = to_bt(s.transform);
    info.m_friction = btScalar(std::max(s.friction, 0.0));
    info.m_restitution = btScalar(std::clamp(s.bounce, 0.0, 1.0));
    info.m_linearDamping = bullet_damping(s.linear_damp);
    info.m_angularDamping = bullet_damping(s.angular_damp);
    b.body = std::make_unique<btRigidBody>(info);
    b.mass = mass;
    b.inertia = inertia;
    if (dynamic && !s.can_sleep) b.body->setActivationState(DISABLE_DEACTIVATION);
    b.owner = s.owner;
    b.layer = s.collision_layer;
    b.mask = s.collision_mask;

    const uint32_t id = impl_->next_body++;
    b.body->setUserIndex(int(id));
    auto& stored = impl_->bodies.emplace(id, std::move(b)).first->second;
    if (dynamic) ++impl_->dynamic_bodies;
    impl_->body_changed(stored);
    impl_->insert(stored);
    return BodyId{id};
}

void PhysicsWorld::remove_body(BodyId id) {
    auto it = impl_->bodies.find(id.value);
    if (it == impl_->bodies.end()) return;
    for (auto j = impl_->joints.begin(); j != impl_->joints.end();) {
        auto next = std::next(j);
        if (j->second.a == id || j->second.b == id) impl_->erase_joint(j);
        j = next;
    }
    // Others may still name it as an exception; Bullet keeps raw pointers there.
    btRigidBody* gone = it->second.body.get();
    for (auto& [other_id, other] : impl_->bodies)
        if (other.body.get() != gone) other.body->setIgnoreCollisionCheck(gone, false);
    impl_->world.removeRigidBody(gone);
    impl_->body_changed(it->second);
    if (it->second.mass != 0) --impl_->dynamic_bodies;
    impl_->bodies.erase(it);
}

bool PhysicsWorld::has_body(BodyId id) const { return impl_->find(id) != nullptr; }
int PhysicsWorld::get_body_count() const { return int(impl_->bodies.size()); }

Transform3D PhysicsWorld::get_body_transform(BodyId id) const {
    const auto* b = impl_->find(id);
    return b ? from_bt(b->body->getWorldTransform()) : Transform3D();
}

void PhysicsWorld::set_body_transform(BodyId id, const Transform3D& t) {
    auto* b = impl_->find(id);
    if (!b || !t.is_finite()) return;
    impl_->body_changed(*b);
    b->body->setWorldTransform(to_bt(t));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    impl_->world.updateSingleAabb(b->body.get());
}

Vector3 PhysicsWorld::get_linear_velocity(BodyId id) const {
    const auto* b = impl_->find(id);
    return b ? from_bt(b->body->getLinearVelocity()) : Vector3();
}

void PhysicsWorld::set_linear_velocity(BodyId id, const Vector3& v) {
    auto* b = impl_->find(id);
    if (b && v.is_finite() && !b->body->isStaticOrKinematicObject()) b->body->setLinearVelocity(to_bt(v));
}

Vector3 PhysicsWorld::get_angular_velocity(BodyId id) const {
    const auto* b = impl_->find(id);
    return b ? from_bt(b->body->getAngularVelocity()) : Vector3();
}

void PhysicsWorld::set_angular_velocity(BodyId id, const Vector3& v) {
    auto* b = impl_->find(id);
    if (b && v.is_finite() && !b->body->isStaticOrKinematicObject()) b->body->setAngularVelocity(to_bt(v));
}

void PhysicsWorld::set_body_frozen(BodyId id, bool frozen) {
    auto* b = impl_->find(id);
    if (!b || b->frozen == frozen || b->mass == 0) return;
    impl_->body_changed(*b);
    b->frozen = frozen;
    btRigidBody& body = *b->body;
    impl_->world.removeRigidBody(&body);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    if (frozen) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body.setMassProps(b->mass, b->inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body.updateInertiaTensor();
    impl_->insert(*b);
    body.activate(true);
}

bool PhysicsWorld::is_body_frozen(BodyId id) const {
    const auto* b = impl_->find(id);
    return b && b->frozen;
}

uint32_t PhysicsWorld::get_collision_layer(BodyId id) const {
    const auto* b = impl_->find(id);
    return b ? b->layer : 0;
}

void PhysicsWorld::set_collision_layer(BodyId id, uint32_t layer) { impl_->set_filter(id, &Impl::Body::layer, layer); }

uint32_t PhysicsWorld::get_collision_mask(BodyId id) const {
    const auto* b = impl_->find(id);
    return b ? b->mask : 0;
}

void PhysicsWorld::set_collision_mask(BodyId id, uint32_t mask) { impl_->set_filter(id, &Impl::Body::mask, mask); }

void PhysicsWorld::add_collision_exception(BodyId a, BodyId b) {
    auto *ba = impl_->find(a), *bb = impl_->find(b);
    if (!ba || !bb || ba == bb) return;
    ba->body->setIgnoreCollisionCheck(bb->body.get(), true);
    bb->body->setIgnoreCollisionCheck(ba->body.get(), true);
    // A pair that already touches keeps its old contacts: drop it.
    impl_->refilter(*ba);
}

void PhysicsWorld::remove_collision_exception(BodyId a, BodyId b) {
    auto *ba = impl_->find(a), *bb = impl_->find(b);
    if (!ba || !bb || ba == bb) return;
    ba->body->setIgnoreCollisionCheck(bb->body.get(), false);
    bb->body->setIgnoreCollisionCheck(ba->body.get(), false);
    impl_->refilter(*ba);
}

// --- joints

JointId PhysicsWorld::add_hinge_joint(const HingeJointSettings& s) {
    Impl::JointFrames j;
    if (!impl_->joint_frames(s.a, s.b, s.frame, j)) return {};
    auto hinge = std::make_unique<btHingeConstraint>(*j.first, *j.second, j.in_a, j.in_b);
    // Bullet measures the turn of its first body relative to its second; ours
    // is b's turn relative to a.
    const double lo = -std::max(s.lower_degrees, s.upper_degrees);
    const double hi = -std::min(s.lower_degrees, s.upper_degrees);
    // Firm limits: the default softness lets a heavy limb sink past them.
    hinge->setLimit(radians(lo), radians(hi), btScalar(0.9), btScalar(0.6), btScalar(1.0));
    const uint32_t id = impl_->next_joint++;
    impl_->add_constraint(id, {std::move(hinge), s.a, s.b}, s.collide_connected);
    return JointId{id};
}

JointId PhysicsWorld::add_six_dof_joint(const SixDofJointSettings& s) {
    Impl::JointFrames j;
    if (!impl_->joint_frames(s.a, s.b, s.frame, j)) return {};
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(*j.first, *j.second, j.in_a, j.in_b, RO_XYZ);
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    // As for the hinge: Bullet limits a's turn relative to b.
    const Vector3 lo = -s.angular_lower_degrees.max(s.angular_upper_degrees);
    const Vector3 hi = -s.angular_lower_degrees.min(s.angular_upper_degrees);
    joint->setAngularLowerLimit(btVector3(radians(lo.x), radians(lo.y), radians(lo.z)));
    joint->setAngularUpperLimit(btVector3(radians(hi.x), radians(hi.y), radians(hi.z)));
    const uint32_t id = impl_->next_joint++;
    impl_->add_constraint(id, {std::move(joint), s.a, s.b}, s.collide_connected);
    return JointId{id};
}

void PhysicsWorld::remove_joint(JointId id) {
    auto it = impl_->joints.find(id.value);
    if (it != impl_->joints.end()) impl_->erase_joint(it);
}

bool PhysicsWorld::has_joint(JointId id) const { return impl_->joints.count(id.value) != 0; }

// --- queries

namespace {

// A segment from `from` along `dir` (t in 0..1), in double precision.
struct Segment {
    Vector3 from;
    Vector3 dir;
};

// Into the frame of a rigid placement (Bullet's are orthonormal).
Segment to_local(const Segment& seg, const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    const Vector3 o = from_bt(t.getOrigin());
    const auto inv = [&m](const Vector3& v) {
        return Vector3(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                       m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z);
    };
    return {inv(seg.from - o), inv(seg.dir)};
}

Vector3 rotate(const btTransform& t, const Vector3& v) { return from_bt(t.getBasis() * to_bt(v)); }

// Where the segment enters the box of half extents `half` centred on the
// origin: the exact slab test, where Bullet's convex cast only converges on
// the surface. A segment that starts inside (or on the far side) does not enter.
bool enter_box(const Segment& seg, const Vector3& half, double& t, Vector3& normal) {
    double t_in = -std::numeric_limits<double>::infinity();
    double t_out = std::numeric_limits<double>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const double o = seg.from[i], d = seg.dir[i];
        if (d == 0.0) {
            if (o < -half[i] || o > half[i]) return false;
            continue;
        }
        double a = (-half[i] - o) / d, b = (half[i] - o) / d;
        if (a > b) std::swap(a, b);
        if (a > t_in) {
            t_in = a;
            axis = i;
        }
        t_out = std::min(t_out, b);
    }
    if (axis < 0 || t_in > t_out || t_in < 0.0 || t_in > 1.0) return false;
    t = t_in;
    normal = Vector3();
    normal[axis] = seg.dir[axis] > 0.0 ? -1.0 : 1.0;
    return true;
}

struct ClosestHit {
    double t = 1.0;
    bool hit = false;
    Vector3 normal;
    const btCollisionObject* object = nullptr;

    void offer(double at, const Vector3& n, const btCollisionObject* o) {
        if (hit && at >= t) return;
        t = at;
        hit = true;
        normal = n;
        object = o;
    }
};

// A segment prepared for many box tests: the inverse of its direction per
// axis (infinite along an axis it does not move on).
struct SlabSegment {
    double from[3];
    double inverse[3];
    explicit SlabSegment(const Segment& s) {
        for (int i = 0; i < 3; ++i) {
            from[i] = s.from[i];
            inverse[i] = 1.0 / s.dir[i];
        }
    }
};

// Segment against an axis-aligned box, clipped to 0..t_max (inline: a ray
// tests dozens of boxes).
[[gnu::always_inline]] inline bool crosses_aabb(const SlabSegment& seg, const btVector3& lo, const btVector3& hi, double t_max) {
    double t0 = 0.0, t1 = t_max;
    for (int i = 0; i < 3; ++i) {
        const double inv = seg.inverse[i], o = seg.from[i];
        if (std::isinf(inv)) {
            if (o < lo[i] || o > hi[i]) return false;
            continue;
        }
        double a = (lo[i] - o) * inv, b = (hi[i] - o) * inv;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

struct PhysicsWorld::RayCaster : btBroadphaseRayCallback {
    const Impl& impl;
    const RayQuery& query;
    Segment seg;
    btTransform bt_from, bt_to;
    ClosestHit best;

    RayCaster(const Impl& i, const RayQuery& q) : impl(i), query(q), seg{q.from, q.to - q.from} {
        bt_from.setIdentity();
        bt_to.setIdentity();
        bt_from.setOrigin(to_bt(q.from));
        bt_to.setOrigin(to_bt(q.to));
        // The broadphase walks its trees with these, as Bullet's own ray does.
        btVector3 dir = to_bt(q.to) - to_bt(q.from);
        dir.normalize();
        for (int k = 0; k < 3; ++k) {
            m_rayDirectionInverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0.0;
        }
        m_lambda_max = dir.dot(to_bt(q.to) - to_bt(q.from));
    }

    bool wanted(const btBroadphaseProxy* proxy) const {
        if ((uint32_t(proxy->m_collisionFilterGroup) & query.collision_mask) == 0) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const BodyId id{uint32_t(object->getUserIndex())};
        return std::find(query.exclude.begin(), query.exclude.end(), id) == query.exclude.end();
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!wanted(proxy)) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        test_shape(object, object->getCollisionShape(), object->getWorldTransform());
        return true;
    }

    void test_shape(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& placement) {
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(shape);
            double t = 0.0;
            Vector3 n;
            if (enter_box(to_local(seg, placement), from_bt(box->getHalfExtentsWithMargin()), t, n))
                best.offer(t, rotate(placement, n), object);
        } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            test_compound(object, static_cast<const btCompoundShape*>(shape), placement);
        } else {
            test_convex(object, shape, placement);
        }
    }

    void test_compound(const btCollisionObject* object, const btCompoundShape* compound, const btTransform& placement) {
        const btDbvt* tree = compound->getDynamicAabbTree();
        if (!tree || !tree->m_root) {
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test_shape(object, compound->getChildShape(i), placement * compound->getChildTransform(i));
            return;
        }
        // The children's boxes in the compound's frame; nodes beyond the
        // closest hit so far are skipped.
        const SlabSegment local(to_local(seg, placement));
        const auto* grid = static_cast<const VerticalGrid*>(compound->getUserPointer());
        if (grid && std::isinf(local.inverse[0]) && std::isinf(local.inverse[2])) {
            const double x = local.from[0], z = local.from[2];
            // Off the grid every leaf's box misses the ray.
            if (!(x >= grid->x0 && z >= grid->z0)) return;
            const double cx = (x - grid->x0) * grid->inverse_cell, cz = (z - grid->z0) * grid->inverse_cell;
            if (!(cx < grid->nx + 1.0 && cz < grid->nz + 1.0)) return;
            const std::size_t cell = std::size_t(grid->row(z)) * grid->nx + grid->column(x);
            grid->place(*compound, placement);
            for (uint32_t k = grid->start[cell]; k < grid->start[cell + 1]; ++k) {
                const btDbvtNode* node = grid->leaves[k];
                if (!crosses_aabb(local, node->volume.Mins(), node->volume.Maxs(), best.hit ? best.t : 1.0)) continue;
                const int i = node->dataAsInt;
                test_shape(object, compound->getChildShape(i), grid->child(*compound, i));
            }
            return;
        }
        auto& stack = impl.ray_stack;
        const size_t base = stack.size();  // a nested compound walks above ours
        stack.push_back(tree->m_root);
        while (stack.size() > base) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!crosses_aabb(local, node->volume.Mins(), node->volume.Maxs(), best.hit ? best.t : 1.0)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            const int i = node->dataAsInt;
            test_shape(object, compound->getChildShape(i), placement * compound->getChildTransform(i));
        }
    }

    // Round shapes: Bullet's convex cast, with GJK (the default one misses
    // them by millimetres).
    void test_convex(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& placement) {
        btCollisionWorld::ClosestRayResultCallback result(bt_from.getOrigin(), bt_to.getOrigin());
        result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btCollisionWorld::rayTestSingle(bt_from, bt_to, const_cast<btCollisionObject*>(object), shape, placement,
                                        result);
        if (result.hasHit()) best.offer(result.m_closestHitFraction, from_bt(result.m_hitNormalWorld), object);
    }
};

std::optional<RayHit> PhysicsWorld::cast_ray(const RayQuery& q) const {
    if (!q.from.is_finite() || !q.to.is_finite() || q.from.distance_squared_to(q.to) < 1e-12) return std::nullopt;
    if (sync_pending_) {
        sync_pending_ = false;  // before: a handler may ask again
        sync_requested.emit();
    }
    // Only queries without exclusions are kept; the key is the segment's bits.
    Impl::RayMemo* memo = nullptr;
    uint64_t stamp = 0;
    if (q.exclude.empty()) {
        uint64_t key[6];
        const double parts[6] = {q.from.x, q.from.y, q.from.z, q.to.x, q.to.y, q.to.z};
        std::memcpy(key, parts, sizeof(key));
        uint64_t h = q.collision_mask;
        for (uint64_t k : key) h = (h ^ k) * 0x9E3779B97F4A7C15ull;
        if (impl_->ray_memo.empty()) impl_->ray_memo.resize(std::size_t(1) << Impl::RAY_MEMO_BITS);
        memo = &impl_->ray_memo[h >> (64 - Impl::RAY_MEMO_BITS)];
        stamp = impl_->stamp(q.collision_mask);
        if (memo->used && memo->mask == q.collision_mask && memo->stamp == stamp &&
            std::memcmp(memo->key, key, sizeof(key)) == 0) {
            if (!memo->hit) return std::nullopt;
            RayHit hit;
            hit.position = memo->position;
            hit.normal = memo->normal;
            hit.body = memo->body;
            if (const auto* b = impl_->find(hit.body)) hit.collider = b->owner;
            return hit;
        }
        std::memcpy(memo->key, key, sizeof(key));
        memo->mask = q.collision_mask;
        memo->stamp = stamp;
        memo->used = true;
        memo->hit = false;
    }
    RayCaster ray(*impl_, q);
    impl_->broadphase.rayTest(to_bt(q.from), to_bt(q.to), ray);
    if (!ray.best.hit || !ray.best.object) return std::nullopt;
    RayHit hit;
    hit.position = q.from + (q.to - q.from) * ray.best.t;
    hit.normal = ray.best.normal.normalized();
    hit.body = BodyId{uint32_t(ray.best.object->getUserIndex())};
    if (const auto* b = impl_->find(hit.body)) hit.collider = b->owner;
    if (memo) {
        memo->hit = true;
        memo->position = hit.position;
        memo->normal = hit.normal;
        memo->body = hit.body;
    }
    return hit;
}

// --- time

void PhysicsWorld::step(double delta) {
    if (!simulating_ || !(delta > 0.0) || !std::isfinite(delta)) return;
    sync_pending_ = false;
    sync_requested.emit();
    // Fixed substeps of exactly delta / n: Bullet's own accumulator would
    // round some steps into one substep fewer.
    const btScalar sub = btScalar(delta / settings_.substeps);
    // Only static bodies (the arena's ground while everyone is on foot):
    // nothing can move, so Bullet's own pass is skipped; rays read the
    // static bodies' places, which their moves update at once.
    if (impl_->dynamic_bodies > 0 || !impl_->joints.empty()) {
        for (int i = 0; i < settings_.substeps; ++i) impl_->world.stepSimulation(sub, 0);
        impl_->layers_changed(impl_->dynamic_layers());
    }
    ++step_count_;
    after_step.emit();
}

void PhysicsWorld::attach(SceneTree& tree) {
    detach();
    tree_ = &tree;
    attached_worlds().emplace_back(tree.get_instance_id(), this);
    tree_connection_ = tree.physics_frame.connect(this, [this] {
        SceneTree* t = tree_.get();
        if (!t || t->is_paused()) return;
        step(settings_.step * t->get_time_scale());
    });
}

void PhysicsWorld::detach() {
    tree_connection_.disconnect();
    tree_.reset();
    std::erase_if(attached_worlds(), [this](const auto& entry) { return entry.second == this; });
}

PhysicsWorld* PhysicsWorld::of(const SceneTree* tree) {
    if (!tree) return nullptr;
    for (const auto& [id, world] : attached_worlds())
        if (id == tree->get_instance_id()) return world;
    return nullptr;
}

}  // namespace engine
