#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// A value that counts its changes, so an observer that kept the count knows
// without comparing whether the value changed since it last looked. Reads
// convert to the value; assigning a different value counts one change.
// A copy starts its own count at 0.
template <class T>
class Watched {
public:
    Watched() = default;
    Watched(const T& value) : value_(value) {}
    Watched(const Watched& other) : value_(other.value_) {}
    Watched& operator=(const Watched& other) { return *this = other.value_; }
    Watched& operator=(const T& value) {
        if (!(value_ == value)) {
            value_ = value;
            ++changes_;
        }
        return *this;
    }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }
    // The value to change in place (counted as one change).
    T& edit() {
        ++changes_;
        return value_;
    }
    uint64_t changes() const { return changes_; }

    friend bool operator==(const Watched& a, const Watched& b) { return a.value_ == b.value_; }
    friend bool operator==(const Watched& a, const T& b) { return a.value_ == b; }

private:
    T value_{};
    uint64_t changes_ = 0;
};

// A new value from one process-wide rising counter: a stamp taken later is
// always greater, so the greatest of several stamps changes whenever any of
// them is taken again.
uint64_t next_change_stamp();

// A shared reference that stamps every change of what it points to (see
// next_change_stamp), read like the shared pointer it holds. Its owner may
// also be told of every change (the hook stays with the owner: a copy takes
// only the value).
template <class T>
class WatchedRef {
public:
    using Hook = void (*)(void* owner);

    WatchedRef() = default;
    WatchedRef(std::nullptr_t) {}
    WatchedRef(std::shared_ptr<T> value) : value_(std::move(value)) {
        if (value_) stamp_ = next_change_stamp();
    }
    WatchedRef(const WatchedRef& other) : WatchedRef(other.value_) {}
    WatchedRef& operator=(const WatchedRef& other) { return *this = other.value_; }
    WatchedRef& operator=(std::shared_ptr<T> value) {
        if (value_ != value) {
            value_ = std::move(value);
            stamp_ = next_change_stamp();
            if (hook_) hook_(owner_);
        }
        return *this;
    }
    void set_hook(Hook hook, void* owner) {
        hook_ = hook;
        owner_ = owner;
    }
    WatchedRef& operator=(std::nullptr_t) { return *this = std::shared_ptr<T>(); }
    void reset() { *this = nullptr; }

    operator const std::shared_ptr<T>&() const { return value_; }
    const std::shared_ptr<T>& ref() const { return value_; }
    T* get() const { return value_.get(); }
    T* operator->() const { return value_.get(); }
    T& operator*() const { return *value_; }
    explicit operator bool() const { return value_ != nullptr; }
    // 0 until it first points somewhere; changes at every change after that.
    uint64_t stamp() const { return stamp_; }

    friend bool operator==(const WatchedRef& a, std::nullptr_t) { return a.value_ == nullptr; }
    friend bool operator==(const WatchedRef& a, const std::shared_ptr<T>& b) { return a.value_ == b; }
    friend bool operator==(const WatchedRef& a, const WatchedRef& b) { return a.value_ == b.value_; }

private:
    std::shared_ptr<T> value_;
    uint64_t stamp_ = 0;
    Hook hook_ = nullptr;
    void* owner_ = nullptr;
};

}  // namespace engine
