/*
 * Hands out instance ids and change stamps from process-wide counters, and clears an object's
 * shared life record at destruction so weak handles read null.
 */
#include "engine/core/object.h"
#include "engine/core/watched.h"

#include <atomic>

namespace engine {

namespace {
// Starts at 1, leaving 0 for empty handles.
std::atomic<uint64_t> next_instance_id{1};
std::atomic<uint64_t> change_stamps{1};
}  // namespace

uint64_t next_change_stamp() { return change_stamps.fetch_add(1, std::memory_order_relaxed); }

Object::Object()
    : instance_id_(next_instance_id.fetch_add(1, std::memory_order_relaxed)),
      life_(std::make_shared<detail::ObjectLife>()) {
    life_->object = this;
}

Object::~Object() { life_->object = nullptr; }

}  // namespace engine
