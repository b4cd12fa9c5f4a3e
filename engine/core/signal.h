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
        if (alive_) *alive_ = false;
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
        if (slots_.empty()) return;
        // Snapshot: slots added during this emit wait for the next one, and a
        // slot stays valid even if the signal itself is destroyed mid-emit.
        std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        auto alive = alive_flag();
        EmitGuard guard{this, alive};
        for (auto& s : snapshot) {
            if (!s->live()) continue;
            if (s->one_shot) s->connected = false;
            Handler fn = s->fn;  // the handler may disconnect (and so free) itself
            fn(args...);
            if (!*alive) return;  // the signal died inside a handler
        }
    }

private:
    struct Slot : detail::SlotBase {
        Handler fn;
    };

    // Keeps the emit depth right even when a handler throws.
    struct EmitGuard {
        Signal* signal;
        std::shared_ptr<bool> alive;
        EmitGuard(Signal* s, std::shared_ptr<bool> a) : signal(s), alive(std::move(a)) { ++signal->emitting_; }
        ~EmitGuard() {
            if (!*alive) return;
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

    std::shared_ptr<bool> alive_flag() {
        if (!alive_) alive_ = std::make_shared<bool>(true);
        return alive_;
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    std::shared_ptr<bool> alive_;
    int emitting_ = 0;
};

}  // namespace engine
