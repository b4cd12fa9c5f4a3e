#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every weak handle to it; cleared on death.
struct ObjectLife {
    Object* object = nullptr;  // engine::Object (an elaborated `class Object*` here would name detail::Object)
};
}  // namespace detail

// Base of everything that can be pointed at across frames. Each object gets an
// instance id that is never handed out again in this process.
class Object {
public:
    Object();
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t get_instance_id() const { return instance_id_; }

    // Token that reads null once this object is destroyed.
    const std::shared_ptr<detail::ObjectLife>& life() const { return life_; }

protected:
    // Makes every weak handle (and every signal connection tied to this
    // object) read dead now. Derived classes call it first in their
    // destructor, so nothing reaches a half-destroyed object.
    void invalidate_handles() { life_->object = nullptr; }

private:
    uint64_t instance_id_;
    std::shared_ptr<detail::ObjectLife> life_;
};

// Weak handle: get() is null once the object is freed.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const T* object) {
        if (object) {
            life_ = object->life();
            id_ = object->get_instance_id();
        }
    }

    T* get() const {
        if (!life_ || !life_->object) return nullptr;
        return static_cast<T*>(life_->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    // Id of the object this handle was made from, even after it died (0 if none).
    uint64_t instance_id() const { return id_; }
    void reset() { life_.reset(); id_ = 0; }

    bool operator==(const ObjectRef& other) const { return id_ == other.id_; }
    bool operator==(const T* other) const { return get() == other; }

private:
    std::shared_ptr<detail::ObjectLife> life_;
    uint64_t id_ = 0;
};

}  // namespace engine
