// The mobile profile's marker file and window settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/render/viewport.h"
#include "scripts/performance/perfil_movil.h"
#include "tests/juego/arranque/arranque_fixture.h"

namespace {

using engine::Dictionary;
using engine::Variant;

class PerfilMovilTest : public juego_test::ArranqueFixture {};

// Takes the place of the real removal as the third argument of `configurar`: it reports failure
// and leaves the file where it is.
engine::IoResult borrado_imposible(std::string_view) {
    return engine::IoResult::failure("sistema de solo lectura", 30);
}

// The marker, the platform and whether removal works are the inputs of a row; the remaining flags
// are the results expected after `configurar`.
struct CasoMarcador {
    const char* nombre;
    std::optional<const char*> marcador;  // nullopt: no marker file
    bool android;
    bool se_puede_borrar;
    bool activo;
    bool medir;
    bool queda_marcador;
    bool ventana_movil;  // base size, shadow atlas and filter changed
};

TEST_F(PerfilMovilTest, MarkerFileDecidesProfileAndMeasurement) {
    // A marker counts only if it holds a JSON object and can be removed; otherwise it stays,
    // nothing is measured and the platform's start value stands. In a valid one a missing
    // `optimizado` means on, and numbers count as on unless 0. The window changes only on Android
    // with the profile on, so the desktop row with "{}" leaves it alone.
    const std::vector<CasoMarcador> casos = {
        {"escritorio sin marcador", std::nullopt, false, true, false, false, false, false},
        {"android sin marcador", std::nullopt, true, true, true, false, false, true},
        {"android, medida sin optimizar", R"({"optimizado": false})", true, true, false, true, false, false},
        {"android, medida optimizada", R"({"optimizado": true, "nota": "x"})", true, true, true, true, false, true},
        {"escritorio con {}", "{}", false, true, true, true, false, false},
        {"optimizado 0", R"({"optimizado": 0})", false, true, false, true, false, false},
        {"optimizado 2", R"({"optimizado": 2})", false, true, true, true, false, false},
        {"lista", "[1, 2]", false, true, false, false, true, false},
        {"texto roto", "{\"optimizado\": ", false, true, false, false, true, false},
        {"marcador que no se puede borrar", "{}", false, false, false, false, true, false},
        {"android, marcador que no se puede borrar", R"({"optimizado": false})", true, false, true, false, true, true},
    };
    for (const CasoMarcador& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The profile is class-level state, so without this a row would start with the results of
        // the one before.
        PerfilMovil::reiniciar();
        PerfilMovil::activo = caso.android;  // the platform's start value
        (void)engine::UserData::remove(PerfilMovil::MARCADOR);
        if (caso.marcador) {
            ASSERT_TRUE(engine::UserData::write(PerfilMovil::MARCADOR, *caso.marcador));
        }
        engine::Viewport ventana;
        // Kept for comparison, so the rows that leave the window alone do not depend on what the
        // default size is.
        const int atlas_antes = ventana.directional_shadow_size;

        engine::LogCapture registro;
        PerfilMovil::configurar(&ventana, caso.android,
                                caso.se_puede_borrar ? &engine::UserData::remove : &borrado_imposible);

        EXPECT_EQ(PerfilMovil::activo, caso.activo);
        EXPECT_EQ(PerfilMovil::medir, caso.medir);
        EXPECT_EQ(engine::UserData::exists(PerfilMovil::MARCADOR), caso.queda_marcador);
        if (caso.medir && caso.marcador) {
            const auto leido = engine::parse_json(*caso.marcador);
            // The whole marker is passed on, including keys the profile itself does not need, such
            // as `nota` in one row.
            EXPECT_EQ(PerfilMovil::configuracion_medicion, leido->as_dictionary());
        } else {
            EXPECT_TRUE(PerfilMovil::configuracion_medicion.empty());
        }
        // The marker's name appears in the log only when its removal fails; the broken text and
        // the list are passed over without naming it.
        EXPECT_EQ(registro.contains("medir_rendimiento.json"), !caso.se_puede_borrar);
        if (caso.ventana_movil) {
            EXPECT_EQ(ventana.get_content_scale_size(), engine::Vector2(1280.0, 720.0));
            EXPECT_EQ(ventana.directional_shadow_size, 1024);
            EXPECT_TRUE(ventana.directional_shadow_16_bits);
            EXPECT_EQ(ventana.shadow_filter, engine::ShadowFilter::Hard);
        } else {
            EXPECT_EQ(ventana.get_content_scale_size(), engine::Vector2());
            EXPECT_EQ(ventana.directional_shadow_size, atlas_antes);
            EXPECT_FALSE(ventana.directional_shadow_16_bits);
            EXPECT_EQ(ventana.shadow_filter, engine::ShadowFilter::Soft);
        }
    }
}

TEST_F(PerfilMovilTest, DesktopStartsWithTheProfileOff) {
    EXPECT_FALSE(PerfilMovil::activo);
    EXPECT_FALSE(PerfilMovil::medir);
    // No window is needed here: with no marker and the profile off there is nothing to set on one.
    PerfilMovil::configurar(nullptr);
    EXPECT_FALSE(PerfilMovil::activo);
}

}  // namespace
