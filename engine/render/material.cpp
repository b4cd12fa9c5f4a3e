/*
 * Copies materials and keeps the parameter table of shader materials. Each duplicate builds a new
 * object, takes the shared base fields through copy_material_fields and then its own. A shader
 * material's change counter moves only when a parameter really changes, so observers can compare
 * counts instead of values.
 */
#include "engine/render/material.h"

#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

void Material::copy_material_fields(const Material& from) {
    copy_resource_fields(from);
    next_pass = from.next_pass;
    render_priority = from.render_priority;
}

// Fields are copied one by one, so a field added to the class must be added here too, or copies
// silently fall back to its default.
std::shared_ptr<Material> StandardMaterial3D::duplicate() const {
    auto m = std::make_shared<StandardMaterial3D>();
    m->copy_material_fields(*this);
    m->albedo_color = albedo_color;
    m->albedo_texture = albedo_texture;
    m->uv1_scale = uv1_scale;
    m->uv1_offset = uv1_offset;
    m->vertex_color_use_as_albedo = vertex_color_use_as_albedo;
    m->roughness = roughness;
    m->metallic = metallic;
    m->specular = specular;
    m->emission_enabled = emission_enabled;
    m->emission = emission;
    m->emission_energy_multiplier = emission_energy_multiplier;
    m->unshaded = unshaded;
    m->transparency = transparency;
    m->alpha_scissor_threshold = alpha_scissor_threshold;
    m->cull_mode = cull_mode;
    m->no_depth_test = no_depth_test;
    m->billboard_mode = billboard_mode;
    m->billboard_keep_scale = billboard_keep_scale;
    m->disable_fog = disable_fog;
    m->disable_shadows = disable_shadows;
    return m;
}

void ShaderMaterial::set_shader_parameter(const std::string& name, ShaderValue value) {
    if (value.is_nil()) {
        // erase returns 0 or 1, so setting nil on a name that was never set counts as no change.
        changes_ += params_.erase(name);
        return;
    }
    // Only a different value counts as a change.
    auto [it, inserted] = params_.try_emplace(name, value);
    if (inserted) {
        ++changes_;
    } else if (!(it->second == value)) {
        // try_emplace was given value as an lvalue and copied from it at most, so it is still
        // intact to move here.
        it->second = std::move(value);
        ++changes_;
    }
}

// A stored value wins even if the program does not declare the name; with no shader and no stored
// value the result is nil.
ShaderValue ShaderMaterial::get_shader_parameter(const std::string& name) const {
    auto it = params_.find(name);
    if (it != params_.end()) return it->second;
    if (shader_)
        if (const ShaderUniform* u = shader_->find_uniform(name)) return u->default_value;
    return {};
}

bool ShaderMaterial::is_transparent() const { return shader_ && shader_->is_transparent(); }

std::shared_ptr<Material> ShaderMaterial::duplicate() const {
    auto m = std::make_shared<ShaderMaterial>();
    m->copy_material_fields(*this);
    // The copy's own change counter starts at 0 and is not carried over.
    m->shader_ = shader_;
    m->params_ = params_;
    return m;
}

}  // namespace engine
