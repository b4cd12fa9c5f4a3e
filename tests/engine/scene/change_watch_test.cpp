#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/transform3d.h"
#include "engine/scene/change_watch.h"
#include "engine/scene/node3d.h"

using engine::Basis;
using engine::ChangeWatch;
using engine::Node3D;
using engine::Transform3D;
using engine::Vector3;

namespace {

struct Caso {
    const char* nombre;
    std::function<void(Node3D& padre, Node3D& hijo)> hacer;
    bool cambia;  // the child's flag is raised
};

TEST(ChangeWatch, RaisesTheFlagOnlyForWhatChangedLocally) {
    const Caso casos[] = {
        {"nothing", [](Node3D&, Node3D&) {}, false},
        {"set_transform", [](Node3D&, Node3D& h) { h.set_transform(Transform3D(Basis(), Vector3(1, 2, 3))); }, true},
        {"set_position", [](Node3D&, Node3D& h) { h.set_position(Vector3(0, 1, 0)); }, true},
        {"set_rotation", [](Node3D&, Node3D& h) { h.set_rotation(Vector3(0, 0.5, 0)); }, true},
        {"set_scale", [](Node3D&, Node3D& h) { h.set_scale(Vector3(2, 2, 2)); }, true},
        {"set_basis", [](Node3D&, Node3D& h) { h.set_basis(Basis::from_euler(Vector3(0.1, 0, 0))); }, true},
        {"set_global_position", [](Node3D&, Node3D& h) { h.set_global_position(Vector3(4, 0, 0)); }, true},
        {"set_global_transform", [](Node3D&, Node3D& h) { h.set_global_transform(Transform3D()); }, true},
        {"rotate_y", [](Node3D&, Node3D& h) { h.rotate_y(0.3); }, true},
        {"translate", [](Node3D&, Node3D& h) { h.translate(Vector3(0, 0, 1)); }, true},
        {"look_at", [](Node3D&, Node3D& h) { h.look_at(Vector3(5, 0, 5)); }, true},
        {"hidden", [](Node3D&, Node3D& h) { h.hide(); }, true},
        {"shown while shown", [](Node3D&, Node3D& h) { h.show(); }, false},
        {"top level", [](Node3D&, Node3D& h) { h.set_as_top_level(true); }, true},
        // Its local transform and own visibility stay: the observer composes the rest.
        {"parent moved", [](Node3D& p, Node3D&) { p.set_position(Vector3(9, 0, 0)); }, false},
        {"parent hidden", [](Node3D& p, Node3D&) { p.hide(); }, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ChangeWatch watch;
        auto padre = std::make_unique<Node3D>("padre");
        auto* hijo = new Node3D("hijo");
        padre->add_child(std::unique_ptr<Node3D>(hijo));
        hijo->set_position(Vector3(1, 0, 0));
        const uint32_t slot_padre = watch.watch(padre.get());
        const uint32_t slot = watch.watch(hijo);
        ASSERT_NE(slot, ChangeWatch::NONE);
        EXPECT_TRUE(watch.changed(slot));  // nothing read yet
        watch.clear(slot);
        watch.clear(slot_padre);
        caso.hacer(*padre, *hijo);
        EXPECT_EQ(watch.changed(slot), caso.cambia);
    }
}

TEST(ChangeWatch, OneWatchPerNodeAndSlotsOutliveWhatTheyWatched) {
    auto watch = std::make_unique<ChangeWatch>();
    ChangeWatch otra;
    auto a = std::make_unique<Node3D>("a");
    const uint32_t slot = watch->watch(a.get());
    EXPECT_EQ(watch->watch(a.get()), ChangeWatch::NONE);
    EXPECT_EQ(otra.watch(a.get()), ChangeWatch::NONE);

    // Freed while watched: the flag is raised and the slot holds no node until let go.
    watch->clear(slot);
    a.reset();
    EXPECT_TRUE(watch->changed(slot));
    EXPECT_EQ(watch->node(slot), nullptr);
    watch->unwatch(slot);
    EXPECT_EQ(watch->size(), 0u);

    // Let go, a node can be watched elsewhere; a reused slot starts raised.
    auto b = std::make_unique<Node3D>("b");
    const uint32_t sb = watch->watch(b.get());
    watch->unwatch(sb);
    b->set_position(Vector3(1, 0, 0));  // no watch any more: nothing to tell
    const uint32_t so = otra.watch(b.get());
    ASSERT_NE(so, ChangeWatch::NONE);
    auto c = std::make_unique<Node3D>("c");
    const uint32_t sc = watch->watch(c.get());
    EXPECT_TRUE(watch->changed(sc));
    EXPECT_EQ(watch->node(sc), c.get());

    // Raised slots are listed once while their flag stays up, with their owner's own values.
    int dueno = 0;
    std::vector<uint32_t> raised;
    watch->take_raised(raised);  // what came before
    auto d = std::make_unique<Node3D>("d");
    const uint32_t sd = watch->watch(d.get(), &dueno, 7);
    watch->take_raised(raised);
    EXPECT_TRUE(raised.empty());  // raised by watch() itself: not listed
    watch->clear(sd);
    d->set_position(Vector3(1, 0, 0));
    d->set_position(Vector3(2, 0, 0));
    watch->take_raised(raised);
    ASSERT_EQ(raised, std::vector<uint32_t>{sd});
    EXPECT_EQ(watch->owner(sd), &dueno);
    EXPECT_EQ(watch->tag(sd), 7u);
    d->hide();  // its flag is still up: not listed again
    watch->take_raised(raised);
    EXPECT_TRUE(raised.empty());
    watch->clear(sd);
    d.reset();  // freed: listed, and its owner stays until let go
    watch->take_raised(raised);
    EXPECT_EQ(raised, std::vector<uint32_t>{sd});
    watch->unwatch(sd);
    EXPECT_EQ(watch->owner(sd), nullptr);

    // A watch that goes first leaves its nodes free of it.
    watch.reset();
    c->set_position(Vector3(2, 0, 0));
    ChangeWatch tercera;
    EXPECT_NE(tercera.watch(c.get()), ChangeWatch::NONE);
}

}  // namespace
