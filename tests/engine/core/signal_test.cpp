/*
 * Exercises signals, their connections and weak object handles by letting handlers write to local
 * strings, vectors or counters, then checking that record together with the state of the
 * Connection handles. The first tests cover plain connect, emit and disconnect, and the later ones
 * change the handler list or free the receiver or the emitter while an emit is still running.
 * Handlers run in connection order, so the order of the connect calls in a test decides what its
 * expected log means. Most lambdas capture locals by reference, so those locals have to outlive
 * the last emit that can reach them.
 */
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

using engine::Connection;
using engine::Object;
using engine::ObjectRef;
using engine::Signal;

namespace {

// Each method leaves a distinct text in calls, so one vector comparison shows which methods ran,
// in what order and with which arguments.
struct Receiver : Object {
    std::vector<std::string> calls;
    void on_value(int v) { calls.push_back("v" + std::to_string(v)); }
    // The emitted value arrives first and the bound arguments follow: emit(5) with "b" and 100
    // bound records "b105".
    void on_bound(int v, std::string tag, int extra) { calls.push_back(tag + std::to_string(v + extra)); }
    void on_nothing() { calls.push_back("nada"); }
};

struct Emitter : Object {
    Signal<int> changed;
    Signal<> pinged;
};

}  // namespace

TEST(Object, InstanceIdsAreUniqueAndNeverReused) {
    uint64_t first_id;
    {
        Receiver a;
        first_id = a.get_instance_id();
    }
    // Both are created after the first receiver is gone, so an id handed out again after a free
    // would show up here.
    Receiver b, c;
    EXPECT_NE(b.get_instance_id(), first_id);
    EXPECT_NE(b.get_instance_id(), c.get_instance_id());
    EXPECT_GT(c.get_instance_id(), first_id);
}

TEST(Object, WeakHandleReadsNullOnceFreed) {
    auto obj = std::make_unique<Receiver>();
    ObjectRef<Receiver> ref(obj.get());
    // Copied while the object is alive, so the free has to be seen by every handle and not just by
    // the first one.
    ObjectRef<Receiver> copy = ref;
    const uint64_t id = obj->get_instance_id();
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref.get(), obj.get());
    EXPECT_TRUE(ref == obj.get());
    ref->on_value(1);
    EXPECT_EQ(obj->calls.size(), 1u);

    obj.reset();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy.is_valid());
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(ref.instance_id(), id);  // still tells which object it was

    // Id 0 means no object. A null handle and a reset handle both report it, while a handle whose
    // object was freed keeps the old id.
    ObjectRef<Receiver> none(nullptr);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.instance_id(), 0u);
    ref.reset();
    EXPECT_EQ(ref.instance_id(), 0u);
}

TEST(Signal, ConnectEmitDisconnect) {
    Signal<int> sig;
    std::vector<int> got;
    Connection c = sig.connect([&](int v) { got.push_back(v); });
    EXPECT_TRUE(c.is_connected());
    EXPECT_EQ(sig.connection_count(), 1u);
    sig.emit(1);
    sig.emit(2);
    sig.disconnect(c);
    EXPECT_FALSE(c.is_connected());
    sig.emit(3);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    EXPECT_EQ(sig.connection_count(), 0u);

    Connection empty;
    EXPECT_FALSE(empty.is_connected());
    empty.disconnect();  // harmless
}

TEST(Signal, HandlersRunInConnectionOrder) {
    Signal<> sig;
    std::string order;
    sig.connect([&] { order += "a"; });
    sig.connect([&] { order += "b"; });
    sig.connect([&] { order += "c"; });
    sig.emit();
    EXPECT_EQ(order, "abc");
}

TEST(Signal, OneShotRunsOnceAndReadsDisconnectedFromItsCall) {
    Signal<int> sig;
    int calls = 0;
    // Declared before the connect call so that the lambda can capture it by reference; it is
    // assigned before the first emit runs the handler.
    Connection c;
    c = sig.connect(
        [&](int) {
            ++calls;
            EXPECT_FALSE(c.is_connected());  // disconnected just before the call
        },
        engine::CONNECT_ONE_SHOT);
    EXPECT_TRUE(c.is_connected());
    sig.emit(1);
    sig.emit(2);
    EXPECT_EQ(calls, 1);
}

TEST(Signal, OneShotIsNotReenteredByANestedEmit) {
    Signal<int> sig;
    int calls = 0;
    // If the handler were still connected during its own call, the nested emits would run it for
    // depths 0, 1, 2 and 3 and calls would end at 4.
    sig.connect(
        [&](int depth) {
            ++calls;
            if (depth < 3) sig.emit(depth + 1);
        },
        engine::CONNECT_ONE_SHOT);
    sig.emit(0);
    EXPECT_EQ(calls, 1);
}

TEST(Signal, MemberFunctionsWithBoundArguments) {
    Emitter e;
    Receiver r;
    Connection plain = e.changed.connect(&r, &Receiver::on_value);
    e.changed.connect(&r, &Receiver::on_bound, std::string("b"), 100);
    e.pinged.connect_one_shot(&r, &Receiver::on_nothing);
    EXPECT_TRUE(e.changed.is_connected(&r));
    e.changed.emit(5);
    e.pinged.emit();
    e.pinged.emit();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"v5", "b105", "nada"}));
    EXPECT_FALSE(e.pinged.is_connected(&r));

    // Drops both connections to r in one call, the plain one and the bound one, so the emit of 6
    // adds nothing to the three recorded calls.
    e.changed.disconnect_all(&r);
    EXPECT_FALSE(plain.is_connected());
    EXPECT_FALSE(e.changed.is_connected(&r));
    e.changed.emit(6);
    EXPECT_EQ(r.calls.size(), 3u);
}

TEST(Signal, ConnectionDiesWithTheReceiver) {
    Emitter e;
    auto r = std::make_unique<Receiver>();
    Connection c = e.changed.connect(r.get(), &Receiver::on_value);
    // The lambda never uses the receiver. Passing r.get() alone ties the connection to that
    // object's life.
    Connection lambda = e.changed.connect(r.get(), [](int) { FAIL() << "receiver is gone"; });
    r.reset();
    EXPECT_FALSE(c.is_connected());
    EXPECT_FALSE(lambda.is_connected());
    EXPECT_EQ(e.changed.connection_count(), 0u);
    e.changed.emit(1);  // would touch freed memory if still called
}

TEST(Signal, ConnectionReadsDisconnectedOnceTheSignalIsGone) {
    Receiver r;
    // Both r and c outlive the emitter's scope, so only the end of the signal can explain the
    // disconnected state afterwards.
    Connection c;
    {
        Emitter e;
        c = e.changed.connect(&r, &Receiver::on_value);
        EXPECT_TRUE(c.is_connected());
    }
    EXPECT_FALSE(c.is_connected());
    c.disconnect();  // harmless after the signal died
}

TEST(Signal, HandlerConnectedDuringEmitWaitsForTheNextEmit) {
    Signal<> sig;
    std::string log;
    sig.connect([&] {
        log += "a";
        // Every run adds one more handler. The first emit logs "a"; the second logs "a" and then
        // "n" from the handler added earlier, while the one it adds itself waits again.
        sig.connect([&] { log += "n"; });
    });
    sig.emit();
    EXPECT_EQ(log, "a");
    sig.emit();
    EXPECT_EQ(log, "aan");
}

TEST(Signal, HandlerDisconnectingItselfAndALaterOne) {
    Signal<> sig;
    std::string log;
    // Declared ahead of the lambdas because the first handler refers to later, which gets its
    // connection only after that handler is connected.
    Connection self, later;
    self = sig.connect([&] {
        log += "s";
        self.disconnect();
        later.disconnect();
    });
    later = sig.connect([&] { log += "L"; });
    sig.connect([&] { log += "z"; });
    sig.emit();
    sig.emit();
    // The first emit gives "s" and "z", with "L" skipped although it was connected when the emit
    // began; the second gives only "z".
    EXPECT_EQ(log, "szz");
}

TEST(Signal, ReceiverFreedByAnEarlierHandlerIsNotCalled) {
    Emitter e;
    auto r = std::make_unique<Receiver>();
    // Connected first so that it frees the receiver before the receiver's own handler has its turn
    // in the same emit.
    e.changed.connect([&](int) { r.reset(); });
    e.changed.connect(r.get(), &Receiver::on_value);
    e.changed.emit(1);
    EXPECT_EQ(r, nullptr);
}

TEST(Signal, EmitterFreedInsideItsOwnHandler) {
    auto e = std::make_unique<Emitter>();
    ObjectRef<Emitter> ref(e.get());
    int later_calls = 0;
    // The handler destroys the object that holds the signal being emitted, so the emit must not
    // touch that signal once the handler returns.
    Connection first = e->changed.connect([&](int) { e.reset(); });
    Connection second = e->changed.connect([&](int) { ++later_calls; });
    e->changed.emit(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(later_calls, 0);  // the emit stopped with its signal
    EXPECT_FALSE(first.is_connected());
    EXPECT_FALSE(second.is_connected());
}

TEST(Signal, EmitterFreedInsideANestedEmit) {
    auto e = std::make_unique<Emitter>();
    int outer_after = 0;
    // The free happens two levels down: pinged calls changed, whose handler resets e. The outer
    // emit has to notice as well, or the third handler would raise outer_after.
    e->pinged.connect([&] { e->changed.emit(0); });
    e->changed.connect([&](int) { e.reset(); });
    e->pinged.connect([&] { ++outer_after; });
    e->pinged.emit();
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(outer_after, 0);
}

TEST(Signal, HandlerFreeingItsEmitterKeepsItsOwnCaptures) {
    // The same signal emitted again from its handler, then freed by the inner
    // call: both running calls still read their captured state afterwards.
    auto e = std::make_unique<Emitter>();
    std::string log;
    int depth = 0;
    e->changed.connect([&, tag = std::string("capturado")](int v) {
        ++depth;
        if (v == 0) e->changed.emit(1);
        else e.reset();
        log += tag.substr(0, 3);
    });
    e->changed.connect([&](int) { log += "X"; });
    e->changed.emit(0);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(depth, 2);
    // One "cap" comes from each of the two nested calls, both appended after the emitter is gone.
    // No "X" shows that neither emit went on to the second handler.
    EXPECT_EQ(log, "capcap");
}

TEST(Signal, DisconnectAllDuringEmitStopsTheRest) {
    Signal<> sig;
    std::string log;
    sig.connect([&] {
        log += "a";
        sig.disconnect_all();
    });
    sig.connect([&] { log += "b"; });
    sig.emit();
    sig.emit();
    EXPECT_EQ(log, "a");
    EXPECT_EQ(sig.connection_count(), 0u);
}

TEST(Signal, ManyConnectDisconnectCyclesDoNotGrow) {
    Signal<> sig;
    for (int i = 0; i < 1000; ++i) {
        Connection c = sig.connect([] {});
        c.disconnect();
    }
    Connection last = sig.connect([] {});
    EXPECT_EQ(sig.connection_count(), 1u);
}
