#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Variant;

// Ordered sequence of values (value semantics: copying copies the elements).
using Array = std::vector<Variant>;

// String-keyed dictionary that keeps insertion order. Assigning an existing
// key keeps its position; erase preserves the order of the rest. Past a few
// entries a hash index finds keys, so building one of any size is linear.
class Dictionary {
public:
    using Entry = std::pair<std::string, Variant>;

    Dictionary();
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary&);
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(const Dictionary&);
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    bool has(std::string_view key) const;
    // Null Variant when missing.
    const Variant& get(std::string_view key) const;
    Variant get(std::string_view key, const Variant& fallback) const;
    // Inserts a nil value at the end when missing. The reference is invalidated
    // by the next insertion: d["a"] = d["b"] may dangle when "a" is new (use set).
    Variant& operator[](std::string_view key);
    void set(std::string_view key, Variant value);
    bool erase(std::string_view key);
    void clear();

    std::size_t size() const;
    bool empty() const;
    std::vector<std::string> keys() const;
    Array values() const;

    // Typed reads: the fallback when the key is missing or holds another type.
    bool get_bool(std::string_view key, bool fallback = false) const;
    int64_t get_int(std::string_view key, int64_t fallback = 0) const;
    // Accepts int or real values.
    double get_real(std::string_view key, double fallback = 0.0) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    Dictionary get_dictionary(std::string_view key) const;
    Array get_array(std::string_view key) const;

    // Iteration in insertion order.
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    // The value stored under a key, or null when missing: a read that copies nothing.
    const Variant* find_value(std::string_view key) const;
    // The i-th value in insertion order (i < size()), writable in place: keys
    // and order stay as they are, so a fixed layout is refreshed without lookups.
    Variant& value_at(std::size_t i);

    // Deep equality; order matters only for iteration, not for equality.
    bool operator==(const Dictionary& other) const;

private:
    struct Index;
    const Entry* find(std::string_view key) const;
    void index_added_entry();
    void rebuild_index();

    std::vector<Entry> entries_;
    // Null while small: a linear search beats hashing there.
    std::unique_ptr<Index> index_;
};

class Variant {
public:
    enum class Type { Nil, Bool, Int, Real, String, Vector2, Vector3, Color, Array, Dictionary };

    Variant();
    Variant(std::nullptr_t);
    Variant(bool v);
    Variant(int v);
    Variant(int64_t v);
    Variant(uint32_t v);
    // Refused on purpose: a 64-bit unsigned (a generator state, a size) has no
    // lossless kind here. Store static_cast<int64_t>(v); the bits read back.
    Variant(uint64_t v) = delete;
    Variant(double v);
    Variant(const char* v);
    Variant(std::string v);
    Variant(std::string_view v);
    Variant(const Vector2& v);
    Variant(const Vector3& v);
    Variant(const Color& v);
    Variant(Array v);
    Variant(Dictionary v);

    Variant(const Variant&);
    Variant(Variant&&) noexcept;
    Variant& operator=(const Variant&);
    Variant& operator=(Variant&&) noexcept;
    ~Variant();

    Type type() const;
    bool is_nil() const;
    bool is_bool() const;
    bool is_int() const;
    bool is_real() const;
    // Int or real.
    bool is_number() const;
    bool is_string() const;
    bool is_array() const;
    bool is_dictionary() const;

    // Typed reads that never throw: the fallback unless the type matches.
    bool as_bool(bool fallback = false) const;
    int64_t as_int(int64_t fallback = 0) const;
    // Int or real.
    double as_real(double fallback = 0.0) const;
    std::string as_string(std::string_view fallback = {}) const;
    Vector2 as_vector2(const Vector2& fallback = {}) const;
    Vector3 as_vector3(const Vector3& fallback = {}) const;
    Color as_color(const Color& fallback = {}) const;
    Array as_array() const;
    Dictionary as_dictionary() const;

    // Borrowed access; nullptr when the type differs.
    const std::string* string_ptr() const;
    const Array* array_ptr() const;
    Array* array_ptr();
    const Dictionary* dictionary_ptr() const;
    Dictionary* dictionary_ptr();

    // Deep equality. An int and a real are different values (1 != 1.0).
    bool operator==(const Variant& other) const;

    // Short human-readable text, for logs and debugging.
    std::string to_debug_string() const;

private:
    friend struct VariantAccess;  // helpers inside variant.cpp
    struct Impl;
    // Scalars live inline (a number or a flag costs no allocation); every
    // other kind in impl_, which is null for nil and for the scalars.
    Type type_ = Type::Nil;
    union {
        bool bool_;
        int64_t int_;
        double real_ = 0.0;
    };
    std::unique_ptr<Impl> impl_;
};

const char* type_name(Variant::Type type);

}  // namespace engine
