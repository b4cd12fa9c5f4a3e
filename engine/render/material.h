#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/watched.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/render_enums.h"
#include "engine/render/render_resource.h"
#include "engine/render/shader_value.h"

namespace engine {

class Shader;
class Texture2D;
class StandardMaterial3D;
class ShaderMaterial;

class Material : public RenderResource {
public:
    // The two kinds the renderer draws, asked for every draw without a cast.
    virtual const StandardMaterial3D* as_standard() const { return nullptr; }
    virtual const ShaderMaterial* as_shader() const { return nullptr; }

    // Drawn again over this material, on the same geometry (outlines, glows);
    // stamped, so an observer tells a pass replaced without comparing.
    WatchedRef<Material> next_pass;
    // Order among transparent surfaces at the same depth: higher later.
    int render_priority = 0;

    virtual bool is_transparent() const = 0;
    // Counts the changes of the values a kind names as its animated ones
    // (the next pass is not among them).
    virtual uint64_t get_change_count() const { return 0; }
    // Copy of the settings; textures, shaders and the next pass are shared.
    virtual std::shared_ptr<Material> duplicate() const = 0;

protected:
    void copy_material_fields(const Material& from);
};

// Fixed-function look: colour, texture, roughness, emission and a few modes.
// Fields are read by the backend every frame, so changing one needs no call.
class StandardMaterial3D : public Material {
public:
    enum class Transparency : uint8_t { Disabled, Alpha, AlphaScissor };

    // Counted (get_change_count): albedo colour, emission, its energy, transparency.
    Watched<Color> albedo_color{Color(1.0, 1.0, 1.0, 1.0)};
    std::shared_ptr<Texture2D> albedo_texture;
    Vector3 uv1_scale{1.0, 1.0, 1.0};
    Vector3 uv1_offset;
    bool vertex_color_use_as_albedo = false;
    double roughness = 1.0;
    double metallic = 0.0;
    double specular = 0.5;
    bool emission_enabled = false;
    Watched<Color> emission{Color(0.0, 0.0, 0.0, 1.0)};
    Watched<double> emission_energy_multiplier{1.0};
    bool unshaded = false;
    Watched<Transparency> transparency{Transparency::Disabled};
    double alpha_scissor_threshold = 0.5;
    CullMode cull_mode = CullMode::Back;
    bool no_depth_test = false;
    BillboardMode billboard_mode = BillboardMode::Disabled;
    // With a billboard: keep the node's scale instead of dropping it.
    bool billboard_keep_scale = false;
    bool disable_fog = false;
    // Unlit materials and alpha blends may still cast; this switches casting off.
    bool disable_shadows = false;

    const StandardMaterial3D* as_standard() const override { return this; }
    bool is_transparent() const override { return transparency == Transparency::Alpha; }
    uint64_t get_change_count() const override {
        return albedo_color.changes() + emission.changes() + emission_energy_multiplier.changes() +
               transparency.changes();
    }
    std::shared_ptr<Material> duplicate() const override;
};

// A material drawn by a program of the engine's GLSL dialect (see Shader)
// with named parameters. Parameters the program does not declare are kept
// (so they survive a change of program) but not sent.
class ShaderMaterial : public Material {
public:
    const std::shared_ptr<Shader>& get_shader() const { return shader_; }
    void set_shader(std::shared_ptr<Shader> shader) {
        shader_ = std::move(shader);
        ++changes_;
    }

    void set_shader_parameter(const std::string& name, ShaderValue value);
    // The value set, else the program's default, else nil.
    ShaderValue get_shader_parameter(const std::string& name) const;
    bool has_shader_parameter(const std::string& name) const { return params_.count(name) != 0; }
    void clear_shader_parameter(const std::string& name) { changes_ += params_.erase(name); }
    const std::map<std::string, ShaderValue>& get_parameters() const { return params_; }

    const ShaderMaterial* as_shader() const override { return this; }
    bool is_transparent() const override;
    // The program and the parameters set.
    uint64_t get_change_count() const override { return changes_; }
    std::shared_ptr<Material> duplicate() const override;

private:
    std::shared_ptr<Shader> shader_;
    std::map<std::string, ShaderValue> params_;
    uint64_t changes_ = 0;
};

// The material's kind without a cast; null for a null material.
inline const StandardMaterial3D* as_standard(const Material* m) { return m ? m->as_standard() : nullptr; }
inline const ShaderMaterial* as_shader(const Material* m) { return m ? m->as_shader() : nullptr; }

}  // namespace engine
