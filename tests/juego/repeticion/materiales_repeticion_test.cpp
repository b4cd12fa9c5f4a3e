// The replay's material snapshots: shared states for unchanged materials,
// blending between samples and the weather phases blended across their wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "scripts/replay/materiales_repeticion.h"

namespace {

TEST(MaterialesRepeticion, PeriodicPhasesBlendTheShorterWayRoundTheWrap) {
    struct Caso {
        double x, y, periodo, peso, esperado;
    };
    const Caso casos[] = {
        {6.0, 0.2, engine::math::TAU, 0.5, 6.0 + (0.2 + engine::math::TAU - 6.0) * 0.5},  // 6.2416
        {0.98, 0.02, 1.0, 0.5, 0.0},
        {0.02, 0.98, 1.0, 0.5, 0.0},
        {0.2, 0.4, 1.0, 0.5, 0.3},
        {27.9, 0.1, 28.0, 0.5, 0.0},
        {0.5, 0.6, 28.0, 2.0, 0.6},  // the weight is clamped
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(materiales_repeticion::mezcla_periodica(c.x, c.y, c.periodo, c.peso), c.esperado, 1e-9)
            << c.x << " -> " << c.y;
    EXPECT_NEAR(materiales_repeticion::mezcla_periodica(6.0, 0.2, engine::math::TAU, 0.5), 6.2416, 1e-4);
}

TEST(MaterialesRepeticion, ShaderValuesBlendAndTheWindOffsetWrapsPerComponent) {
    auto shader = engine::Shader::from_source(
        "shader_type spatial;\nuniform float fase_calor;\nuniform vec2 desplazamiento_viento;\n"
        "uniform float ciclo_viento;\nuniform vec4 tinte;\nuniform float brillo;\nvoid fragment() { ALBEDO = tinte.rgb; }\n");
    auto m = std::make_shared<engine::ShaderMaterial>();
    m->set_shader(shader);
    materiales_repeticion mat;
    auto poner = [&](double calor, engine::Vector2 viento, double ciclo, double brillo) {
        m->set_shader_parameter("fase_calor", calor);
        m->set_shader_parameter("desplazamiento_viento", viento);
        m->set_shader_parameter("ciclo_viento", ciclo);
        m->set_shader_parameter("tinte", engine::Color(0, 0, 0, 1));
        m->set_shader_parameter("brillo", brillo);
        mat.comenzar_muestra();
        return mat.capturar(m);
    };
    auto a = poner(6.0, {27.9, 0.5}, 0.98, 1.0);
    auto b = poner(0.2, {0.1, 0.6}, 0.02, 3.0);
    ASSERT_NE(a, b);
    auto copia = std::dynamic_pointer_cast<engine::ShaderMaterial>(mat.reproducir(a, b, 0.5));
    ASSERT_NE(copia, nullptr);
    EXPECT_NE(copia, m);
    EXPECT_NEAR(copia->get_shader_parameter("fase_calor").as_float(), 6.2416, 1e-4);
    const engine::Vector2 viento = copia->get_shader_parameter("desplazamiento_viento").as_vector2();
    EXPECT_NEAR(viento.x, 0.0, 1e-9);
    EXPECT_NEAR(viento.y, 0.55, 1e-9);
    EXPECT_NEAR(copia->get_shader_parameter("ciclo_viento").as_float(), 0.0, 1e-9);
    EXPECT_NEAR(copia->get_shader_parameter("brillo").as_float(), 2.0, 1e-9);
    // The game's material keeps its own values.
    EXPECT_DOUBLE_EQ(m->get_shader_parameter("brillo").as_float(), 3.0);
}

TEST(MaterialesRepeticion, AnUnchangedMaterialKeepsOneStateAndOneCopy) {
    auto m = std::make_shared<engine::StandardMaterial3D>();
    m->albedo_color = engine::Color(0.2, 0.4, 0.6, 1.0);
    m->next_pass = std::make_shared<engine::StandardMaterial3D>();
    materiales_repeticion mat;
    materiales_repeticion::EstadoPtr primero;
    for (int i = 0; i < 40; ++i) {
        mat.comenzar_muestra();
        auto e = mat.capturar(m);
        if (!primero) primero = e;
        EXPECT_EQ(e, primero);
        EXPECT_EQ(mat.capturar(m), e);  // twice in one sample: the same state
        mat.depurar_no_vistos();
        EXPECT_NE(mat.reproducir(e, e, 0.5), nullptr);
    }
    EXPECT_EQ(mat.estados_conocidos(), 2u);  // the material and its next pass
    EXPECT_EQ(mat.copias_activas(), 2u);
    // A change makes a new state; the copy blends toward it.
    m->albedo_color = engine::Color(1.0, 0.4, 0.6, 0.5);
    mat.comenzar_muestra();
    auto cambiado = mat.capturar(m);
    EXPECT_NE(cambiado, primero);
    auto copia = std::dynamic_pointer_cast<engine::StandardMaterial3D>(mat.reproducir(primero, cambiado, 0.5));
    ASSERT_NE(copia, nullptr);
    EXPECT_NEAR(copia->albedo_color->r, 0.6, 1e-9);
    EXPECT_NEAR(copia->albedo_color->a, 0.75, 1e-9);
    ASSERT_NE(copia->next_pass, nullptr);
    EXPECT_NE(copia->next_pass, m->next_pass);
    // Kept while a quiet track may still show it, forgotten once no recent sample did.
    for (uint64_t i = 0; i < materiales_repeticion::MUESTRAS_RETENIDAS; ++i) {
        mat.comenzar_muestra();
        mat.depurar_no_vistos();
    }
    EXPECT_EQ(mat.estados_conocidos(), 2u);
    EXPECT_EQ(mat.copias_activas(), 2u);
    // Past that, a state some sample still holds is kept; once none does, it goes.
    mat.comenzar_muestra();
    mat.depurar_no_vistos();
    EXPECT_EQ(mat.estados_conocidos(), 2u);
    EXPECT_EQ(mat.reproducir(nullptr, cambiado, 0.5), nullptr);
    primero.reset();
    cambiado.reset();
    // The next pass's state is held by its material's state until that goes.
    for (int i = 0; i < 2; ++i) {
        mat.comenzar_muestra();
        mat.depurar_no_vistos();
    }
    EXPECT_EQ(mat.estados_conocidos(), 0u);
    EXPECT_EQ(mat.copias_activas(), 0u);
}

}  // namespace
