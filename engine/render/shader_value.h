#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Texture2D;

enum class UniformType : uint8_t { None, Bool, Int, Float, Vec2, Vec3, Vec4, Sampler2D };

const char* uniform_type_name(UniformType type);

// Value of a shader parameter: a number, a vector, a colour (vec4) or a texture.
class ShaderValue {
public:
    ShaderValue() = default;
    ShaderValue(bool v) : type_(UniformType::Bool), i_(v ? 1 : 0) {}
    ShaderValue(int v) : type_(UniformType::Int), i_(v) {}
    ShaderValue(int64_t v) : type_(UniformType::Int), i_(v) {}
    ShaderValue(double v) : type_(UniformType::Float), v_{v, 0, 0, 0} {}
    ShaderValue(float v) : ShaderValue(static_cast<double>(v)) {}
    ShaderValue(const Vector2& v) : type_(UniformType::Vec2), v_{v.x, v.y, 0, 0} {}
    ShaderValue(const Vector3& v) : type_(UniformType::Vec3), v_{v.x, v.y, v.z, 0} {}
    ShaderValue(const Color& c) : type_(UniformType::Vec4), v_{c.r, c.g, c.b, c.a} {}
    ShaderValue(std::shared_ptr<Texture2D> t);
    ShaderValue(const char*) = delete;  // would silently become a bool

    UniformType type() const { return type_; }
    bool is_nil() const { return type_ == UniformType::None; }

    // Reads convert between numbers and vectors where it makes sense
    // (a float read as a vector fills x); a texture read as a number is 0.
    bool as_bool() const;
    int64_t as_int() const;
    double as_float() const;
    Vector2 as_vector2() const { return {v_[0], v_[1]}; }
    Vector3 as_vector3() const { return {v_[0], v_[1], v_[2]}; }
    Color as_color() const { return {v_[0], v_[1], v_[2], v_[3]}; }
    const std::shared_ptr<Texture2D>& as_texture() const { return texture_; }

    bool operator==(const ShaderValue& o) const;

private:
    UniformType type_ = UniformType::None;
    int64_t i_ = 0;
    double v_[4] = {0, 0, 0, 0};
    std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine
