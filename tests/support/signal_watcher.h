#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/signal.h"

namespace juego_test {

// Records every emission of one signal with its arguments (decayed copies).
// Not movable: construct it in place with watch(signal).
template <class... Args>
class SignalWatcher {
public:
    using Call = std::tuple<std::decay_t<Args>...>;

    explicit SignalWatcher(engine::Signal<Args...>& signal)
        : calls_(std::make_shared<std::vector<Call>>()) {
        auto calls = calls_;
        connection_ = signal.connect([calls](Args... args) { calls->emplace_back(args...); });
    }
    ~SignalWatcher() { connection_.disconnect(); }
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    std::size_t count() const { return calls_->size(); }
    bool emitted() const { return !calls_->empty(); }
    const std::vector<Call>& calls() const { return *calls_; }
    // Arguments of the latest emission; the watcher must have seen one.
    const Call& last() const { return calls_->back(); }
    // First argument of the latest emission.
    const auto& last_arg() const { return std::get<0>(calls_->back()); }
    void clear() { calls_->clear(); }

private:
    // Shared with the handler so a signal outliving the watcher stays safe.
    std::shared_ptr<std::vector<Call>> calls_;
    engine::Connection connection_;
};

template <class... Args>
SignalWatcher<Args...> watch(engine::Signal<Args...>& signal) {
    return SignalWatcher<Args...>(signal);
}

}  // namespace juego_test

#define EXPECT_EMITTED(watcher) EXPECT_TRUE((watcher).emitted()) << #watcher " was never emitted"
#define EXPECT_NOT_EMITTED(watcher) EXPECT_EQ((watcher).count(), 0u) << #watcher " was emitted"
#define EXPECT_EMITTED_TIMES(watcher, n) EXPECT_EQ((watcher).count(), static_cast<std::size_t>(n))
// Compares the latest emission with the given arguments.
#define EXPECT_EMITTED_WITH(watcher, ...)                                                \
    do {                                                                                 \
        ASSERT_TRUE((watcher).emitted()) << #watcher " was never emitted";               \
        EXPECT_EQ((watcher).last(), std::make_tuple(__VA_ARGS__));                       \
    } while (0)
