/*
 * Reads a shader parameter as a bool, integer or float whatever type it holds, compares two
 * values, and gives the GLSL names of the types. The type tag picks the storage: i_ for Bool and
 * Int, v_ for floats and vectors, texture_ for samplers.
 */
#include "engine/render/shader_value.h"

#include "engine/render/texture.h"

namespace engine {

const char* uniform_type_name(UniformType type) {
    switch (type) {
        case UniformType::None: return "none";
        case UniformType::Bool: return "bool";
        case UniformType::Int: return "int";
        case UniformType::Float: return "float";
        case UniformType::Vec2: return "vec2";
        case UniformType::Vec3: return "vec3";
        case UniformType::Vec4: return "vec4";
        case UniformType::Sampler2D: return "sampler2D";
    }
    return "none";
}

// A null texture still gets the Sampler2D type, so is_nil() is false for it.
ShaderValue::ShaderValue(std::shared_ptr<Texture2D> t) : type_(UniformType::Sampler2D), texture_(std::move(t)) {}

bool ShaderValue::as_bool() const {
    switch (type_) {
        case UniformType::Bool:
        case UniformType::Int: return i_ != 0;
        case UniformType::Sampler2D: return texture_ != nullptr;
        case UniformType::None: return false;
        // Vectors are judged by x alone: (0, 1, 0) reads as false.
        default: return v_[0] != 0.0;
    }
}

int64_t ShaderValue::as_int() const {
    switch (type_) {
        case UniformType::Bool:
        case UniformType::Int: return i_;
        case UniformType::None:
        case UniformType::Sampler2D: return 0;
        // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        default: return static_cast<int64_t>(v_[0]);
    }
}

double ShaderValue::as_float() const {
    switch (type_) {
        case UniformType::Bool:
        case UniformType::Int: return static_cast<double>(i_);
        case UniformType::None:
        case UniformType::Sampler2D: return 0.0;
        default: return v_[0];
    }
}

// Nothing is converted, so Int 1 differs from Float 1.0. Textures match by pointer, not by
// content.
bool ShaderValue::operator==(const ShaderValue& o) const {
    if (type_ != o.type_) return false;
    if (type_ == UniformType::Sampler2D) return texture_ == o.texture_;
    if (type_ == UniformType::Bool || type_ == UniformType::Int) return i_ == o.i_;
    return v_[0] == o.v_[0] && v_[1] == o.v_[1] && v_[2] == o.v_[2] && v_[3] == o.v_[3];
}

}  // namespace engine
