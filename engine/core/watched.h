#pragma once

#include <cstdint>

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

}  // namespace engine
