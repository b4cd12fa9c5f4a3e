/*
 * Stores a dynamically typed value and an insertion-ordered, string-keyed dictionary that can
 * contain each other. A value is a type tag plus either an inline scalar or a heap payload, and
 * the tag and the payload must change together because readers trust one to describe the other.
 * The dictionary keeps its entries in a vector; lookups go through one search routine that scans
 * the vector or, once it is large enough, probes a hash table of positions. Changes that add or
 * move entries must bring that table up to date before the next lookup.
 */
#include "engine/core/variant.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <variant>

#include "engine/core/format.h"

namespace engine {

// ---------------------------------------------------------------- Variant

struct Variant::Impl {
    // Alternative order follows Variant::Type from String on; the scalars are
    // never held here (Variant keeps them inline).
    std::variant<std::string, Vector2, Vector3, Color, Array, Dictionary> value;
};

namespace {

// Gives Dictionary::get something to return by reference when a key is missing. The one object is
// built on first use and shared by all callers, so it has to stay const.
const Variant& nil_variant() {
    static const Variant nil;
    return nil;
}

}  // namespace

// Variant::Impl is private and Variant befriends this struct, so the payload is reached through
// here. The free templates below deduce the pointer type and thus need not name Impl themselves.
struct VariantAccess {
    using Impl = Variant::Impl;

    template <class T>
    static const T* get_if(const std::unique_ptr<Impl>& impl) {
        // A null payload (nil or a scalar) and a payload of another kind both give null, so
        // callers need a single test.
        return impl ? std::get_if<T>(&impl->value) : nullptr;
    }

    template <class T>
    static T* get_if_mut(std::unique_ptr<Impl>& impl) {
        return impl ? std::get_if<T>(&impl->value) : nullptr;
    }

    template <class T>
    static std::unique_ptr<Impl> make(T&& v) {
        // A fresh Impl holds an empty string, the first alternative; the assignment below then
        // switches it to the alternative matching T.
        auto impl = std::make_unique<Impl>();
        impl->value = std::forward<T>(v);
        return impl;
    }
};

namespace {
template <class T>
auto make_impl(T&& v) {
    return VariantAccess::make(std::forward<T>(v));
}
template <class T, class P>
auto get_if(const P& impl) {
    return VariantAccess::get_if<T>(impl);
}
template <class T, class P>
auto get_if_mut(P& impl) {
    return VariantAccess::get_if_mut<T>(impl);
}
}  // namespace

Variant::Variant() = default;
Variant::Variant(std::nullptr_t) {}
Variant::Variant(bool v) : type_(Type::Bool), bool_(v) {}
Variant::Variant(int v) : type_(Type::Int), int_(v) {}
Variant::Variant(int64_t v) : type_(Type::Int), int_(v) {}
// Widening to 64 bits first keeps large values positive: 4294967295 is stored as 4294967295, not
// -1.
Variant::Variant(uint32_t v) : type_(Type::Int), int_(int64_t{v}) {}
Variant::Variant(double v) : type_(Type::Real), real_(v) {}
// A null pointer becomes an empty string, not nil, which also avoids building a std::string from
// null.
Variant::Variant(const char* v) : type_(Type::String), impl_(make_impl(std::string(v ? v : ""))) {}
Variant::Variant(std::string v) : type_(Type::String), impl_(make_impl(std::move(v))) {}
Variant::Variant(std::string_view v) : type_(Type::String), impl_(make_impl(std::string(v))) {}
Variant::Variant(const Vector2& v) : type_(Type::Vector2), impl_(make_impl(v)) {}
Variant::Variant(const Vector3& v) : type_(Type::Vector3), impl_(make_impl(v)) {}
Variant::Variant(const Color& v) : type_(Type::Color), impl_(make_impl(v)) {}
Variant::Variant(Array v) : type_(Type::Array), impl_(make_impl(std::move(v))) {}
Variant::Variant(Dictionary v) : type_(Type::Dictionary), impl_(make_impl(std::move(v))) {}

// A deep copy: copying the payload copies nested arrays and dictionaries through their own copy
// constructors, so the two values share nothing afterwards.
Variant::Variant(const Variant& other)
    : type_(other.type_), impl_(other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr) {
    // The union is copied whole through its widest member (all are trivial).
    std::memcpy(&real_, &other.real_, sizeof(real_));
}

// A moved-from value is nil, as before scalars were held inline.
Variant::Variant(Variant&& other) noexcept : type_(other.type_), impl_(std::move(other.impl_)) {
    std::memcpy(&real_, &other.real_, sizeof(real_));
    // The payload has just been taken, so the tag must follow. A source still tagged String with a
    // null impl_ would make append_debug dereference null.
    other.type_ = Type::Nil;
}

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        // Copy first: `other` may live inside this value (v = v.as_array()[0]).
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        // Detach first for the same reason as the copy: `other` may be owned by this value.
        std::unique_ptr<Impl> taken = std::move(other.impl_);
        // Tag and scalar are read out now because replacing impl_ below may destroy `other`. In v
        // = std::move((*v.array_ptr())[0]) the source is an element of the array that v is about
        // to release.
        const Type type = other.type_;
        double scalar;
        std::memcpy(&scalar, &other.real_, sizeof(scalar));
        other.type_ = Type::Nil;
        // Frees the old payload, and possibly `other` with it; from here on, use the locals and
        // not `other`.
        impl_ = std::move(taken);
        type_ = type;
        std::memcpy(&real_, &scalar, sizeof(real_));
    }
    return *this;
}

Variant::~Variant() = default;

Variant::Type Variant::type() const { return type_; }

bool Variant::is_nil() const { return type_ == Type::Nil; }
bool Variant::is_bool() const { return type_ == Type::Bool; }
bool Variant::is_int() const { return type_ == Type::Int; }
bool Variant::is_real() const { return type_ == Type::Real; }
bool Variant::is_number() const { return is_int() || is_real(); }
bool Variant::is_string() const { return get_if<std::string>(impl_) != nullptr; }
bool Variant::is_array() const { return get_if<Array>(impl_) != nullptr; }
bool Variant::is_dictionary() const { return get_if<Dictionary>(impl_) != nullptr; }

// No conversion between kinds: an Int holding 1 read as a bool gives the fallback.
bool Variant::as_bool(bool fallback) const { return type_ == Type::Bool ? bool_ : fallback; }

int64_t Variant::as_int(int64_t fallback) const { return type_ == Type::Int ? int_ : fallback; }

// The one typed read that converts. An Int beyond 2^53 in magnitude may be rounded, since a double
// cannot hold every such integer.
double Variant::as_real(double fallback) const {
    if (type_ == Type::Real) return real_;
    if (type_ == Type::Int) return static_cast<double>(int_);
    return fallback;
}

std::string Variant::as_string(std::string_view fallback) const {
    const std::string* v = get_if<std::string>(impl_);
    return v ? *v : std::string(fallback);
}

Vector2 Variant::as_vector2(const Vector2& fallback) const {
    const Vector2* v = get_if<Vector2>(impl_);
    return v ? *v : fallback;
}

Vector3 Variant::as_vector3(const Vector3& fallback) const {
    const Vector3* v = get_if<Vector3>(impl_);
    return v ? *v : fallback;
}

Color Variant::as_color(const Color& fallback) const {
    const Color* v = get_if<Color>(impl_);
    return v ? *v : fallback;
}

// Copies the whole array, nested values included; array_ptr() reads the same data without a copy.
Array Variant::as_array() const {
    const Array* v = get_if<Array>(impl_);
    return v ? *v : Array{};
}

Dictionary Variant::as_dictionary() const {
    const Dictionary* v = get_if<Dictionary>(impl_);
    return v ? *v : Dictionary{};
}

const std::string* Variant::string_ptr() const { return get_if<std::string>(impl_); }
const Array* Variant::array_ptr() const { return get_if<Array>(impl_); }
Array* Variant::array_ptr() { return get_if_mut<Array>(impl_); }
const Dictionary* Variant::dictionary_ptr() const { return get_if<Dictionary>(impl_); }
Dictionary* Variant::dictionary_ptr() { return get_if_mut<Dictionary>(impl_); }

bool Variant::operator==(const Variant& other) const {
    // An int never equals a real: the kinds are compared first.
    if (type_ != other.type_) return false;
    // Reals follow floating-point rules, so a NaN differs even from its own copy, and 0.0 equals
    // -0.0.
    switch (type_) {
        case Type::Nil: return true;
        case Type::Bool: return bool_ == other.bool_;
        case Type::Int: return int_ == other.int_;
        case Type::Real: return real_ == other.real_;
        // Comparing the payloads comes back to this operator for each array element, and goes to
        // Dictionary's order-blind comparison for dictionaries.
        default: return impl_ && other.impl_ && impl_->value == other.impl_->value;
    }
}

namespace {

void append_debug(std::string& out, const Variant& v, bool quote_strings);

std::string real_text(double d) {
    std::string s = real_to_shortest(d);
    // A whole number such as "3" becomes "3.0", so it can't be mistaken for an Int. Text with a
    // point or an exponent is left alone, and the 'n' does the same for "nan" and "inf".
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // keep reals visibly real
    return s;
}

// Recurses through containers, appending to a single string. A string at the top level is written
// bare, but elements are quoted, so an array of 1 and "a" reads [1, "a"]. Characters inside
// strings and keys are not escaped.
void append_debug(std::string& out, const Variant& v, bool quote_strings) {
    switch (v.type()) {
        case Variant::Type::Nil: out += "null"; break;
        case Variant::Type::Bool: out += v.as_bool() ? "true" : "false"; break;
        case Variant::Type::Int: out += std::to_string(v.as_int()); break;
        case Variant::Type::Real: out += real_text(v.as_real()); break;
        case Variant::Type::String:
            if (quote_strings) out += '"';
            // Dereferenced without a check: the String tag implies that the payload holds a
            // string. The array and dictionary cases rely on the same rule.
            out += *v.string_ptr();
            if (quote_strings) out += '"';
            break;
        case Variant::Type::Vector2: {
            Vector2 p = v.as_vector2();
            out += "(" + real_text(p.x) + ", " + real_text(p.y) + ")";
            break;
        }
        case Variant::Type::Vector3: {
            Vector3 p = v.as_vector3();
            out += "(" + real_text(p.x) + ", " + real_text(p.y) + ", " + real_text(p.z) + ")";
            break;
        }
        case Variant::Type::Color: {
            Color c = v.as_color();
            out += "(" + real_text(c.r) + ", " + real_text(c.g) + ", " + real_text(c.b) + ", " + real_text(c.a) + ")";
            break;
        }
        case Variant::Type::Array: {
            out += '[';
            bool first = true;
            for (const Variant& e : *v.array_ptr()) {
                if (!first) out += ", ";
                first = false;
                append_debug(out, e, true);
            }
            out += ']';
            break;
        }
        case Variant::Type::Dictionary: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : *v.dictionary_ptr()) {
                if (!first) out += ", ";
                first = false;
                out += '"' + key + "\": ";
                append_debug(out, value, true);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string Variant::to_debug_string() const {
    std::string out;
    append_debug(out, *this, false);
    return out;
}

const char* type_name(Variant::Type type) {
    switch (type) {
        case Variant::Type::Nil: return "Nil";
        case Variant::Type::Bool: return "Bool";
        case Variant::Type::Int: return "Int";
        case Variant::Type::Real: return "Real";
        case Variant::Type::String: return "String";
        case Variant::Type::Vector2: return "Vector2";
        case Variant::Type::Vector3: return "Vector3";
        case Variant::Type::Color: return "Color";
        case Variant::Type::Array: return "Array";
        case Variant::Type::Dictionary: return "Dictionary";
    }
    // Reached only when the value is none of the listed enumerators, for instance after a cast
    // from an integer.
    return "Unknown";
}

// ------------------------------------------------------------- Dictionary

// Open addressing over entry positions, at most half full. It holds no keys,
// so moving the entries (a vector growing) never invalidates it.
struct Dictionary::Index {
    // Marks a free slot, so it can't also serve as an entry position.
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    std::vector<std::uint32_t> slots;

    // Works as a cheap modulo only while the slot count is a power of two, which rebuild_index
    // ensures. With 128 slots the mask is 127, and a hash of 200 starts at slot 72.
    std::size_t mask() const { return slots.size() - 1; }
    static std::size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
};

namespace {

// Up to this many entries a dictionary is searched linearly.
constexpr std::size_t kIndexFrom = 16;

}  // namespace

Dictionary::Dictionary() = default;

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    // The repeated key also keeps its first position: a=1, b=2, a=3 yields a=3, then b=2.
    for (const Entry& e : entries) set(e.first, e.second);  // a repeated key keeps the last value
}

// The table can be copied as it is, because it stores positions and the copied entries keep
// theirs.
Dictionary::Dictionary(const Dictionary& other)
    : entries_(other.entries_), index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}
Dictionary::Dictionary(Dictionary&&) noexcept = default;

Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this != &other) {
        // `other` may live inside this dictionary: copy before replacing.
        std::vector<Entry> copy = other.entries_;
        // Both copies are complete before either member changes, so an allocation failure leaves
        // this dictionary as it was.
        std::unique_ptr<Index> index = other.index_ ? std::make_unique<Index>(*other.index_) : nullptr;
        entries_ = std::move(copy);
        index_ = std::move(index);
    }
    return *this;
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
    if (this != &other) {
        std::vector<Entry> taken = std::move(other.entries_);
        std::unique_ptr<Index> index = std::move(other.index_);
        // Must come before entries_ is replaced: that frees the old entries, and `other` too if it
        // was nested in one of them.
        other.entries_.clear();
        entries_ = std::move(taken);
        index_ = std::move(index);
    }
    return *this;
}

Dictionary::~Dictionary() = default;

// The returned pointer aims into entries_, so an insertion or an erase can invalidate it.
const Dictionary::Entry* Dictionary::find(std::string_view key) const {
    if (!index_) {
        for (const Entry& e : entries_)
            if (e.first == key) return &e;
        return nullptr;
    }
    const std::vector<std::uint32_t>& slots = index_->slots;
    // Starts at the key's hashed slot and steps forward, wrapping from the last slot to 0. The
    // loop ends because the table keeps at least half its slots free.
    for (std::size_t slot = Index::hash(key) & index_->mask();; slot = (slot + 1) & index_->mask()) {
        const std::uint32_t at = slots[slot];
        // A free slot proves the key absent, since insertion would have used it. This holds
        // because slots are not freed one at a time; erase rebuilds the table instead.
        if (at == Index::kEmpty) return nullptr;
        if (entries_[at].first == key) return &entries_[at];
    }
}

// Called after a push_back: indexes the new last entry, growing the table (or
// creating it) when needed.
void Dictionary::index_added_entry() {
    if (!index_) {
        // The 16th entry is still found by scanning; the 17th creates the table.
        if (entries_.size() > kIndexFrom) rebuild_index();
        return;
    }
    // With 128 slots, the 64th entry still fits (128 is not above 128), while the 65th triggers a
    // rebuild, which also indexes the new entry.
    if (entries_.size() * 2 > index_->slots.size()) {
        rebuild_index();
        return;
    }
    const std::size_t mask = index_->mask();
    // No check for an equal key is needed here: operator[] appends only after find has missed.
    std::size_t slot = Index::hash(entries_.back().first) & mask;
    while (index_->slots[slot] != Index::kEmpty) slot = (slot + 1) & mask;
    index_->slots[slot] = static_cast<std::uint32_t>(entries_.size() - 1);
}

void Dictionary::rebuild_index() {
    // Erasing from 17 entries down to 16 lands here and returns the dictionary to linear search.
    if (entries_.size() <= kIndexFrom) {
        index_.reset();
        return;
    }
    if (!index_) index_ = std::make_unique<Index>();
    // Doubling from 64 keeps the size a power of two, as mask() needs. 17 entries ask for 68 slots
    // and get 128; 65 ask for 260 and get 512.
    std::size_t capacity = 64;
    while (capacity < entries_.size() * 4) capacity *= 2;  // half full at most until the next rebuild
    // Resets every slot, so no position from before an erase survives.
    index_->slots.assign(capacity, Index::kEmpty);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = Index::hash(entries_[i].first) & mask;
        while (index_->slots[slot] != Index::kEmpty) slot = (slot + 1) & mask;
        index_->slots[slot] = static_cast<std::uint32_t>(i);
    }
}

bool Dictionary::has(std::string_view key) const { return find(key) != nullptr; }

const Variant* Dictionary::find_value(std::string_view key) const {
    const Entry* e = find(key);
    return e ? &e->second : nullptr;
}

// The index is not checked; the caller must keep i below size().
Variant& Dictionary::value_at(std::size_t i) { return entries_[i].second; }

// A missing key and a key that stores nil look the same here; has() or find_value() tells them
// apart.
const Variant& Dictionary::get(std::string_view key) const {
    const Entry* e = find(key);
    return e ? e->second : nil_variant();
}

// Returns a copy, so a temporary may be passed as the fallback. The fallback covers a missing key
// only: a stored nil comes back as nil.
Variant Dictionary::get(std::string_view key, const Variant& fallback) const {
    const Entry* e = find(key);
    return e ? e->second : fallback;
}

Variant& Dictionary::operator[](std::string_view key) {
    // Dropping const is allowed because entries_ is not const in this method; find is simply
    // shared with the const readers.
    if (const Entry* e = find(key)) return const_cast<Entry*>(e)->second;
    // May reallocate the entries, which invalidates references handed out earlier. The entry has
    // to be in place before index_added_entry, which hashes the last one.
    entries_.emplace_back(std::string(key), Variant());
    index_added_entry();
    return entries_.back().second;
}

// The value arrives as a finished object of its own before anything is inserted, so passing
// d.get("b") for a new key works even if the entries then move.
void Dictionary::set(std::string_view key, Variant value) { (*this)[key] = std::move(value); }

bool Dictionary::erase(std::string_view key) {
    const Entry* e = find(key);
    if (!e) return false;
    // The pointer's distance from the start of the storage is the entry's position, which is
    // turned into an iterator here.
    entries_.erase(entries_.begin() + (e - entries_.data()));
    // The positions after it moved down; erasing is linear anyway.
    if (index_) rebuild_index();
    return true;
}

void Dictionary::clear() {
    entries_.clear();
    index_.reset();
}
std::size_t Dictionary::size() const { return entries_.size(); }
bool Dictionary::empty() const { return entries_.empty(); }

// Follows entry order, as values() does, so keys()[i] belongs to values()[i].
std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.first);
    return out;
}

Array Dictionary::values() const {
    Array out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.second);
    return out;
}

// These readers need no test for a missing key: get() then yields nil, which no as_ method
// accepts, so the fallback applies.
bool Dictionary::get_bool(std::string_view key, bool fallback) const { return get(key).as_bool(fallback); }
int64_t Dictionary::get_int(std::string_view key, int64_t fallback) const { return get(key).as_int(fallback); }
double Dictionary::get_real(std::string_view key, double fallback) const { return get(key).as_real(fallback); }
std::string Dictionary::get_string(std::string_view key, std::string_view fallback) const {
    return get(key).as_string(fallback);
}
// Copies the nested dictionary; find_value() followed by dictionary_ptr() borrows it instead.
Dictionary Dictionary::get_dictionary(std::string_view key) const { return get(key).as_dictionary(); }
Array Dictionary::get_array(std::string_view key) const { return get(key).as_array(); }

std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const { return entries_.begin(); }
std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const { return entries_.end(); }

// Checking one direction is enough: sizes match and keys are unique on both sides, so if every key
// here is found there, none is left over. {a: 1, b: 2} equals {b: 2, a: 1}.
bool Dictionary::operator==(const Dictionary& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (const Entry& e : entries_) {
        const Entry* o = other.find(e.first);
        if (!o || !(o->second == e.second)) return false;
    }
    return true;
}

}  // namespace engine
