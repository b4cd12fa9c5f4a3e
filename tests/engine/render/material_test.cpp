/*
 * Checks how shader source is turned into a list of uniforms, modes and a transparency flag, and
 * how materials build on that. A shader material looks up a parameter among its own values first
 * and then among the defaults parsed from its shader. Duplicated materials own their values but
 * share what they point to, such as the shader, and the tests change one side to see that the
 * other stays put.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/io/file_system.h"
#include "engine/resources/package.h"
#include "tests/support/temp_user_folder.h"

using namespace engine;

namespace {

// Covers the parser's awkward inputs along with the plain ones: a uniform inside a comment, a
// vector built from one number, a uniform with no default and a sampler. Both the parser test and
// the parameter test read it, so changing a default here means changing the expected values in
// both.
const char* kSource = R"(
#pragma mode unshaded cull_disabled
// A comment with uniform float ignorada;
uniform vec4 tinte = vec4(1.0, 0.5, 0.25, 1.0);
uniform float fuerza = 2.5;
uniform int pasos = 3;
uniform bool activo = true;
uniform vec2 escala = vec2(2.0);
uniform vec3 direccion;
uniform sampler2D textura;

void fragment() {
    ALBEDO = tinte.rgb * fuerza;
}
)";

TEST(Shader, ReadsUniformsTypesDefaultsAndModes) {
    auto shader = Shader::from_source(kSource);
    EXPECT_EQ(shader->get_kind(), ShaderKind::Spatial);
    EXPECT_TRUE(shader->get_modes().unshaded);
    EXPECT_EQ(shader->get_modes().cull, CullMode::Disabled);
    EXPECT_TRUE(shader->has_fragment());
    EXPECT_FALSE(shader->has_vertex());
    EXPECT_FALSE(shader->is_transparent());
    EXPECT_TRUE(shader->get_parse_warnings().empty()) << shader->get_parse_warnings();

    const auto& u = shader->get_uniform_list();
    // Seven, because the declaration inside the comment does not count. The check is fatal since
    // the loop below indexes expected by the size of u.
    ASSERT_EQ(u.size(), 7u);
    const std::pair<const char*, UniformType> expected[] = {
        {"tinte", UniformType::Vec4}, {"fuerza", UniformType::Float}, {"pasos", UniformType::Int},
        {"activo", UniformType::Bool}, {"escala", UniformType::Vec2}, {"direccion", UniformType::Vec3},
        {"textura", UniformType::Sampler2D},
    };
    // The list keeps the order of declaration in the source.
    for (size_t i = 0; i < u.size(); ++i) {
        EXPECT_EQ(u[i].name, expected[i].first);
        EXPECT_EQ(u[i].type, expected[i].second);
    }
    EXPECT_EQ(shader->find_uniform("tinte")->default_value.as_color(), Color(1.0, 0.5, 0.25, 1.0));
    // A single argument fills both components, as in GLSL: vec2(2.0) is (2, 2).
    EXPECT_EQ(shader->find_uniform("escala")->default_value.as_vector2(), Vector2(2, 2));
    EXPECT_EQ(shader->find_uniform("pasos")->default_value.as_int(), 3);
    EXPECT_TRUE(shader->find_uniform("activo")->default_value.as_bool());
    EXPECT_EQ(shader->find_uniform("ignorada"), nullptr);
    // Defaults are stripped from the GLSL handed to the backend.
    EXPECT_EQ(shader->get_body().find("= vec4"), std::string::npos);
}

TEST(Shader, AlphaWritesAndSkyKind) {
    auto alpha = Shader::from_source("void fragment() { ALBEDO = vec3(1.0); ALPHA = 0.5; }");
    EXPECT_TRUE(alpha->is_transparent());
    // Reading ALPHA does not make a shader transparent, so the parser has to tell the comparison
    // `==` from the assignment `=`.
    auto compare = Shader::from_source("void fragment() { if (ALPHA == 0.5) ALBEDO = vec3(1.0); }");
    EXPECT_FALSE(compare->is_transparent());
    auto sky = Shader::from_source("#pragma kind sky\nvoid sky() { COLOR = EYEDIR; }");
    EXPECT_EQ(sky->get_kind(), ShaderKind::Sky);
    EXPECT_TRUE(sky->has_sky());
}

TEST(Shader, LoadingAMissingFileFailsWithAReason) {
    std::string error;
    EXPECT_EQ(Shader::load("/nonexistent/efecto.glsl", &error), nullptr);
    // The error text has to name the file that could not be loaded.
    EXPECT_NE(error.find("efecto.glsl"), std::string::npos);
}

TEST(Shader, LoadsAPackagePathWithTheExtensionImplied) {
    const juego_test::TempFolder folder("render_package");
    const std::string root = folder.path();
    ASSERT_TRUE(file_system::make_folders(root + "/assets"));
    ASSERT_TRUE(file_system::make_folders(root + "/shaders/efectos"));
    ASSERT_TRUE(file_system::write(root + "/shaders/efectos/brillo.glsl", "uniform float brillo = 0.5;\nvoid fragment() {}\n"));
    Package::set_root(root);
    auto shader = Shader::load("shaders/efectos/brillo");
    // The package root is shared by the whole process. It is reset before the first fatal check,
    // because a failing ASSERT returns at once and would leave later tests with a root whose
    // folder is gone.
    Package::reset();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->get_path(), "shaders/efectos/brillo");
    ASSERT_NE(shader->find_uniform("brillo"), nullptr);
}

TEST(ShaderMaterial, ParametersFallBackToDefaultsAndDuplicateIndependently) {
    auto mat = std::make_shared<ShaderMaterial>();
    mat->set_shader(Shader::from_source(kSource));
    EXPECT_DOUBLE_EQ(mat->get_shader_parameter("fuerza").as_float(), 2.5);
    // A name that neither the material nor the shader knows gives nil, not an error.
    EXPECT_TRUE(mat->get_shader_parameter("nada").is_nil());
    mat->set_shader_parameter("fuerza", 4.0);
    auto tex = Texture2D::create(Image(2, 2, Color(1, 0, 0, 1)));
    mat->set_shader_parameter("textura", tex);
    EXPECT_EQ(mat->get_shader_parameter("textura").as_texture(), tex);

    auto copy = std::static_pointer_cast<ShaderMaterial>(mat->duplicate());
    copy->set_shader_parameter("fuerza", 1.0);
    EXPECT_DOUBLE_EQ(mat->get_shader_parameter("fuerza").as_float(), 4.0);
    EXPECT_DOUBLE_EQ(copy->get_shader_parameter("fuerza").as_float(), 1.0);
    // The copy points to the same shader object; the parameter values are what it owns separately.
    EXPECT_EQ(copy->get_shader(), mat->get_shader());
    // Setting nil clears back to the default.
    mat->set_shader_parameter("fuerza", ShaderValue());
    EXPECT_DOUBLE_EQ(mat->get_shader_parameter("fuerza").as_float(), 2.5);
}

TEST(StandardMaterial3D, DuplicateCopiesSettingsAndSharesNextPass) {
    auto outline = std::make_shared<StandardMaterial3D>();
    StandardMaterial3D m;
    m.albedo_color = Color(0.2, 0.4, 0.6, 0.5);
    m.transparency = StandardMaterial3D::Transparency::Alpha;
    m.cull_mode = CullMode::Front;
    m.next_pass = outline;
    auto d = std::static_pointer_cast<StandardMaterial3D>(m.duplicate());
    EXPECT_EQ(d->albedo_color, m.albedo_color);
    EXPECT_TRUE(d->is_transparent());
    EXPECT_EQ(d->cull_mode, CullMode::Front);
    // The next pass is shared by pointer, so an edit to the outline shows through both materials.
    EXPECT_EQ(d->next_pass, outline);
    d->albedo_color = Color(1, 1, 1, 1);
    EXPECT_EQ(m.albedo_color, Color(0.2, 0.4, 0.6, 0.5));
}

}  // namespace
