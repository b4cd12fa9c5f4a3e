#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

enum ConnectFlags : unsigned {
    CONNECT_DEFAULT = 0,
    CONNECT_ONE_SHOT = 1u << 0,  // disconnected just before its first call
};

namespace detail {
struct SlotBase {
    bool connected = true;
    bool one_shot = false;
    // Set when the connection is tied to a receiver: it dies with it.
    std::shared_ptr<ObjectLife> receiver;

    bool receiver_alive() const { return !receiver || receiver->object != nullptr; }
    bool live() const { return connected && receiver_alive(); }
};
}  // namespace detail

// Handle to one connection. Reads disconnected once the signal, the receiver
// or the connection itself is gone.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}

    bool is_connected() const {
        auto s = slot_.lock();
        return s && s->live();
    }
    void disconnect() {
        if (auto s = slot_.lock()) s->connected = false;
    }

private:
    std::weak_ptr<detail::SlotBase> slot_;
};

// Typed signal. Emitting is safe while handlers connect, disconnect, or free
// the receiver or the emitter itself: handlers connected during an emit are
// first called on the next emit.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        for (auto& s : slots_) s->connected = false;
        // Emits still running (a handler is freeing us): each keeps the slot
        // it is calling and stops after it.
        for (EmitGuard* g = guard_; g; g = g->outer) {
            g->signal_gone = true;
            g->keep = slots_[g->current];
        }
    }

    Connection connect(Handler fn, unsigned flags = CONNECT_DEFAULT) {
        return add(nullptr, std::move(fn), flags);
    }

    // The connection dies with `receiver`.
    Connection connect(const Object* receiver, Handler fn, unsigned flags = CONNECT_DEFAULT) {
        return add(receiver, std::move(fn), flags);
    }

    // Member function of `receiver` (or of one of its bases); extra `bound`
    // arguments are appended after the signal's own.
    template <class T, class C, class... Method, class... Bound>
    Connection connect(T* receiver, void (C::*method)(Method...), Bound... bound) {
        return add(receiver, member_handler(receiver, method, bound...), CONNECT_DEFAULT);
    }

    template <class T, class C, class... Method, class... Bound>
    Connection connect_one_shot(T* receiver, void (C::*method)(Method...), Bound... bound) {
        return add(receiver, member_handler(receiver, method, bound...), CONNECT_ONE_SHOT);
    }

    void disconnect(Connection& c) { c.disconnect(); }

    // Disconnects every connection tied to `receiver`.
    void disconnect_all(const Object* receiver) {
        for (auto& s : slots_)
            if (s->receiver && s->receiver->object == receiver) s->connected = false;
    }

    void disconnect_all() {
        for (auto& s : slots_) s->connected = false;
    }

    bool is_connected(const Object* receiver) const {
        for (auto& s : slots_)
            if (s->live() && s->receiver && s->receiver->object == receiver) return true;
        return false;
    }

    std::size_t connection_count() const {
        std::size_t n = 0;
        for (auto& s : slots_) n += s->live() ? 1 : 0;
        return n;
    }

    void emit(Args... args) {
        const std::size_t count = slots_.size();
        if (count == 0) return;
        // Slots added during this emit go after `count` and wait for the next
        // one; none is removed before the outermost emit ends (prune waits
        // for it), so the first `count` stay in place without a copy.
        EmitGuard guard(this);
        for (std::size_t i = 0; i < count; ++i) {
            Slot& s = *slots_[i];
            if (!s.live()) continue;
            if (s.one_shot) s.connected = false;
            guard.current = i;
            s.fn(args...);
            if (guard.signal_gone) return;  // the signal died inside a handler
        }
    }

private:
    struct Slot : detail::SlotBase {
        Handler fn;
    };

    // Keeps the emit depth right even when a handler throws, and chains the
    // emits running on this signal so its destructor can reach them.
    struct EmitGuard {
        Signal* signal;
        EmitGuard* outer;
        std::size_t current = 0;
        std::shared_ptr<Slot> keep;  // set only when the signal dies mid-call
        bool signal_gone = false;
        explicit EmitGuard(Signal* s) : signal(s), outer(s->guard_) {
            s->guard_ = this;
            ++s->emitting_;
        }
        EmitGuard(const EmitGuard&) = delete;
        EmitGuard& operator=(const EmitGuard&) = delete;
        ~EmitGuard() {
            if (signal_gone) return;
            signal->guard_ = outer;
            if (--signal->emitting_ == 0) signal->prune();
        }
    };

    template <class T, class C, class... Method, class... Bound>
    static Handler member_handler(T* receiver, void (C::*method)(Method...), Bound... bound) {
        return [receiver, method, bound...](Args... args) { (receiver->*method)(args..., bound...); };
    }

    Connection add(const Object* receiver, Handler fn, unsigned flags) {
        auto s = std::make_shared<Slot>();
        s->fn = std::move(fn);
        s->one_shot = (flags & CONNECT_ONE_SHOT) != 0;
        if (receiver) s->receiver = receiver->life();
        if (emitting_ == 0) prune();
        slots_.push_back(s);
        return Connection(std::weak_ptr<detail::SlotBase>(s));
    }

    void prune() {
        slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->live(); }),
                     slots_.end());
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    EmitGuard* guard_ = nullptr;  // innermost emit running, if any
    int emitting_ = 0;
};

}  // namespace engine
