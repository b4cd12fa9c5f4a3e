#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_enums.h"
#include "engine/render/render_resource.h"
#include "engine/render/shader_value.h"

namespace engine {

enum class ShaderKind : uint8_t { Spatial, Canvas, Sky };

struct ShaderUniform {
    std::string name;
    UniformType type = UniformType::None;
    ShaderValue default_value;  // from "= value" in the source, else zero (white for textures)
};

// Render settings a program asks for with "#pragma mode ...".
struct ShaderModes {
    bool unshaded = false;        // no lighting: ALBEDO (plus EMISSION) is the colour
    bool blend_alpha = false;     // transparent, sorted back to front
    bool blend_add = false;       // additive, drawn with the transparent pass
    bool depth_test_off = false;
    bool depth_write_off = false;
    bool shadows_off = false;     // casts no shadow
    bool fog_off = false;
    CullMode cull = CullMode::Back;
};

// A GLSL program in the engine's small dialect. A source is plain GLSL 3.30
// body code plus:
//   #pragma kind spatial|canvas|sky     (spatial when absent)
//   #pragma mode <flag>...              unshaded cull_front cull_disabled
//                                       blend_alpha blend_add depth_test_off
//                                       depth_write_off shadows_off fog_off
//   uniform <bool|int|float|vec2|vec3|vec4|sampler2D> <name> [= <value>];
// and the entry points it wants (each optional):
//   spatial: void vertex(), void fragment(), void light()
//   canvas:  void vertex(), void fragment()
//   sky:     void sky()
// The built-in names each entry point reads and writes are listed in
// shaders/engine/README.md. TIME (seconds) is available everywhere.
class Shader : public RenderResource {
public:
    static std::shared_ptr<Shader> from_source(std::string code);
    // A package path ("shaders/characters/manga_pantalla", ".glsl" implied)
    // or an absolute file path. Null on failure, with the reason in *error.
    static std::shared_ptr<Shader> load(const std::string& path, std::string* error = nullptr);
    // The file a path given to load() names.
    static std::string resolve_path(const std::string& path);

    void set_code(std::string code);
    const std::string& get_code() const { return code_; }
    ShaderKind get_kind() const { return kind_; }
    const ShaderModes& get_modes() const { return modes_; }
    const std::vector<ShaderUniform>& get_uniform_list() const { return uniforms_; }
    // Null when the program declares no such uniform.
    const ShaderUniform* find_uniform(const std::string& name) const;

    bool has_vertex() const { return has_vertex_; }
    bool has_fragment() const { return has_fragment_; }
    bool has_light() const { return has_light_; }
    bool has_sky() const { return has_sky_; }
    // The program assigns ALPHA: it is drawn as transparent.
    bool writes_alpha() const { return writes_alpha_; }
    bool reads_screen_texture() const { return reads_screen_; }
    bool is_transparent() const { return modes_.blend_alpha || modes_.blend_add || writes_alpha_; }

    // Source with directives removed and uniform defaults dropped, for the backend.
    const std::string& get_body() const { return body_; }
    // Bumped by set_code.
    uint64_t get_version() const { return version_; }
    // Problems found while reading the directives and uniforms (not GLSL errors).
    const std::string& get_parse_warnings() const { return warnings_; }

private:
    std::string code_;
    std::string body_;
    std::string warnings_;
    ShaderKind kind_ = ShaderKind::Spatial;
    ShaderModes modes_;
    std::vector<ShaderUniform> uniforms_;
    bool has_vertex_ = false, has_fragment_ = false, has_light_ = false, has_sky_ = false;
    bool writes_alpha_ = false, reads_screen_ = false;
    uint64_t version_ = 0;
};

}  // namespace engine
