#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> next_instance_id{1};
}

Object::Object()
    : instance_id_(next_instance_id.fetch_add(1, std::memory_order_relaxed)),
      life_(std::make_shared<detail::ObjectLife>()) {
    life_->object = this;
}

Object::~Object() { life_->object = nullptr; }

}  // namespace engine
