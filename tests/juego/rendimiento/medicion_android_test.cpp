// The benchmark screen run headless on a stepped clock: its stages, lines,
// report, the match placed where a real one lives, and the player's save.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/io/user_data.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/performance/fusion_mallas.h"
#include "scripts/performance/medicion_android.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/visual/ambientacion_manga.h"
#include "tests/juego/partida/partida_fixture.h"
#include "tests/juego/rendimiento/perfil_fixture.h"

namespace {

// The marker may name the character whose level is measured; anything else
// measures the first phase's desert.
TEST(MedicionEscena, TheMarkerPicksTheLevelOfANamedCharacter) {
    // Covers a marker with no key, three known names, an unknown name and a value that is not
    // text. The last two must fall back to the default scene instead of failing, which is also
    // what an empty marker gives.
    const struct {
        const char* marcador;
        std::string escena;
    } casos[] = {
        {R"({})", medicion_android::ESCENA_PARTIDA},
        {R"({"personaje": "vaquero"})", medicion_android::ESCENA_PARTIDA},
        {R"({"personaje": "ganster"})", EstadoPartida::RUTA_JUEGO_GANSTER},
        {R"({"personaje": "pirata"})", EstadoPartida::RUTA_JUEGO_PIRATA},
        {R"({"personaje": "nadie"})", medicion_android::ESCENA_PARTIDA},
        {R"({"personaje": 3})", medicion_android::ESCENA_PARTIDA},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.marcador);
        const auto datos = engine::parse_json(c.marcador);
        // Checked before the dictionary is read below, so malformed JSON in the table stops the
        // test here.
        ASSERT_TRUE(datos && datos->is_dictionary());
        EXPECT_EQ(medicion_android::escena_partida(datos->as_dictionary()), c.escena);
    }
}

// Feeds fixed frame times and totals to resultado, so the arithmetic is checked without opening a
// scene.
TEST(MedicionResultado, PercentilesAndMeansOfAStage) {
    struct Caso {
        const char* nombre;
        std::vector<double> tiempos;
        double segundos;
        double fps, p50, p95;
    };
    std::vector<double> cien;
    // The times go in descending, 100 down to 1, so the percentiles come out right only if
    // resultado orders them itself. Counting from zero in ascending order, index 50 holds 51 and
    // index 95 holds 96, the values expected below. The rate is 100 frames / 2.0 s = 50.
    for (int i = 100; i >= 1; --i) cien.push_back(i);
    const std::vector<Caso> casos = {
        {"cien cuadros", cien, 2.0, 50.0, 51.0, 96.0},
        {"uno", {16.0}, 0.016, 62.5, 16.0, 16.0},
        {"ninguno", {}, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const engine::Dictionary r = medicion_android::resultado(c.tiempos, c.segundos, 10.0, 20.0, 300.0, 4000.0);
        EXPECT_DOUBLE_EQ(r.get("fps").as_real(), c.fps);
        EXPECT_DOUBLE_EQ(r.get("frame_p50_ms").as_real(), c.p50);
        EXPECT_DOUBLE_EQ(r.get("frame_p95_ms").as_real(), c.p95);
        // Totals are divided by the number of frames: 300 draw calls over 100 frames give 3 per
        // frame. With no frames the divisor is taken as 1, so the stage reports the totals
        // themselves, not a division by zero.
        const double n = c.tiempos.empty() ? 1.0 : static_cast<double>(c.tiempos.size());
        EXPECT_DOUBLE_EQ(r.get("draw_calls").as_real(), 300.0 / n);
        EXPECT_DOUBLE_EQ(r.get("cpu_ms").as_real(), 10.0 / n);
        for (const char* k : {"fisica_ms", "primitivas"}) EXPECT_TRUE(r.has(k)) << k;
    }
}

// Adds a hand-driven clock to the profile fixture. The inherited SetUp has already reset the
// profile, so a test that needs it on must switch it on before opening the scene.
class MedicionAndroidTest : public rendimiento_test::PerfilFixture {
protected:
    // One frame of 1/60 s on the screen's clock.
    void cuadro() {
        // The clock counts microseconds, and 16667 is 1/60 s rounded up. It moves before the step,
        // so whatever the screen reads during that step already includes the new frame.
        reloj += 16667;
        step();
    }

    uint64_t reloj = 1000000;
};

TEST_F(MedicionAndroidTest, RunsThreeStagesPrintsAndReportsThenReturnsToTheMenuWithTheSaveUntouched) {
    // Written before the benchmark opens, so the comparison at the end can show that the whole run
    // left it alone.
    const std::string guardado = R"({"fase": 2, "oleada": 3, "monedas": 41})";
    ASSERT_TRUE(engine::UserData::write(EstadoPartida::PRINCIPAL_VAQUERO, guardado));
    // Copied now because the run redirects the continue path. The last checks need the value from
    // before the redirection.
    const std::string ruta_normal = EstadoPartida::ruta_continuacion_normal;

    ASSERT_TRUE(tree().change_scene_to_file(medicion_android::ESCENA));
    step();
    // This reference turns false once the screen frees itself, and both the loop and the check
    // after it depend on that. A plain pointer would be left dangling.
    engine::ObjectRef<medicion_android> pantalla(dynamic_cast<medicion_android*>(root()->get_node_or_null("MedicionAndroid")));
    ASSERT_TRUE(pantalla);
    // The screen's time now advances only through cuadro, so the measured rates don't depend on
    // the speed of the machine.
    pantalla->reloj_us = [this] { return reloj; };
    pantalla->calentamiento = 0.1;
    // Short stages keep the run inside the loop's limit of 600 frames, which is 10 s on the
    // stepped clock.
    pantalla->muestreo = 0.25;

    testing::internal::CaptureStdout();
    bool vista_etapa_4 = false;
    // The screen frees itself with the match once it is done.
    for (int i = 0; i < 600 && pantalla; ++i) {
        cuadro();
        // The step just taken may have freed the screen, so the reference is tested again before
        // it is used.
        if (!pantalla) break;
        gestor_partida* g = pantalla->partida.get();
        // The screen can exist while no match is loaded, and such frames have nothing to check.
        if (!g) continue;
        // Where a real match lives: the current scene, seen by the screen look.
        EXPECT_EQ(tree().get_current_scene(), g);
        EXPECT_EQ(g->get_parent(), root());
        EXPECT_TRUE(g->is_in_group(ambientacion_manga::GRUPO));
        // While the match is live its continue path must point at the benchmark's own file.
        // Otherwise progress made here could land in the player's slot.
        EXPECT_EQ(EstadoPartida::ruta_continuacion, "rendimiento/normal.json");
        apuntar_objetivo* j = g->jugador.get();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->max_health, medicion_android::VIDA_JUGADOR);
        // One stored sample means the stage without enemies is over and the second is running. The
        // flag limits these checks to the first frame that has enemies.
        if (pantalla->muestras.size() == 1 && !vista_etapa_4) {
            // The 4-enemy stage: one of each kind that exists, 90 degrees apart
            // (on a catalogue with missing kinds, only the present ones).
            GestorOleadas* o = g->gestor_oleadas.get();
            ASSERT_NE(o, nullptr);
            if (o->vivos.empty()) continue;
            vista_etapa_4 = true;
            EXPECT_TRUE(j->shooting_enabled);
            EXPECT_LE(o->vivos.size(), 4u);
            for (const auto& ref : o->vivos) {
                auto* e = dynamic_cast<enemigo_esfera*>(ref.get());
                ASSERT_NE(e, nullptr);
                // The player is already shooting, so some health may be gone; the margin of 1000
                // allows for that.
                EXPECT_GE(e->health, medicion_android::VIDA_ENEMIGO - 1000.0);
                const engine::Vector3 p = e->get_global_position();
                // Distance is taken on the ground plane from the origin. Height is left out, so an
                // enemy above the ground still counts as on the circle.
                EXPECT_NEAR(std::hypot(p.x, p.z), medicion_android::RADIO, 1.0);
            }
        }
        // No stored sample means the first stage, where the player must hold fire. The first four
        // frames are skipped to let the match settle.
        if (pantalla->muestras.empty() && i > 3) {
            EXPECT_FALSE(j->shooting_enabled);
        }
    }
    // Ends the capture before the next assertions, so their own failure messages reach the
    // console.
    const std::string salida = testing::internal::GetCapturedStdout();
    // Tells a finished run from one that merely used up the 600 frames.
    ASSERT_FALSE(pantalla);
    EXPECT_TRUE(vista_etapa_4);

    std::istringstream lineas(salida);
    std::string linea;
    std::vector<engine::Dictionary> etapas;
    int finales = 0;
    while (std::getline(lineas, linea)) {
        if (linea.rfind("STATIC_BENCH_ETAPA ", 0) == 0) {
            // 19 is the length of the prefix with its trailing space, so the JSON starts right
            // there.
            auto d = engine::parse_json(linea.substr(19));
            ASSERT_TRUE(d && d->is_dictionary());
            etapas.push_back(d->as_dictionary());
        } else if (linea.rfind("STATIC_BENCH_FIN ", 0) == 0) {
            finales += 1;
        }
    }
    // Must stop the test on a wrong count, because the loop below indexes three entries.
    ASSERT_EQ(etapas.size(), 3u);
    EXPECT_EQ(finales, 1);
    const int esperados[] = {0, 4, 12};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(etapas[i].get_int("enemigos"), esperados[i]);
        // One step of 16.667 ms gives 59.999 frames per second, hence the tolerance around 60.
        EXPECT_NEAR(etapas[i].get("fps").as_real(), 60.0, 1.0);
        EXPECT_NEAR(etapas[i].get("frame_p95_ms").as_real(), 16.667, 0.01);
    }

    // Profile off: "base.json", no merges, zero counters.
    const auto texto = engine::UserData::read("rendimiento/base.json");
    ASSERT_TRUE(texto);
    const auto informe = engine::parse_json(*texto);
    ASSERT_TRUE(informe && informe->is_dictionary());
    const engine::Dictionary& d = informe->as_dictionary();
    // The fallback is the opposite of the expected value, so a missing key fails as well. The -1
    // defaults below work the same way.
    EXPECT_FALSE(d.get_bool("optimizado", true));
    EXPECT_TRUE(d.get("fusion").as_dictionary().empty());
    EXPECT_EQ(d.get_int("baked_hits", -1), 0);
    EXPECT_EQ(d.get_int("baked_misses", -1), 0);
    EXPECT_EQ(d.get("etapas").as_array().size(), 3u);
    for (const char* k : {"dispositivo", "renderer", "pantalla", "viewport"}) EXPECT_TRUE(d.has(k)) << k;
    EXPECT_FALSE(engine::UserData::exists("rendimiento/optimizado.json"));

    // The player's save is byte for byte what it was; the run state points home again.
    EXPECT_EQ(engine::UserData::read(EstadoPartida::PRINCIPAL_VAQUERO).value_or(""), guardado);
    EXPECT_EQ(EstadoPartida::ruta_continuacion_normal, ruta_normal);

    EXPECT_EQ(tree().get_current_scene_path(), EstadoPartida::RUTA_MENU);
    // The match hung from the root beside the screen, so changing to the menu is not enough: its
    // node has to be gone too.
    EXPECT_EQ(root()->get_node_or_null("PartidaFase1"), nullptr);
}

TEST_F(MedicionAndroidTest, ProfileOnWritesTheOptimisedReportWithTheMerges) {
    // Set before the scene is opened, so the match is built with the profile on. TearDown puts it
    // back.
    PerfilMovil::activo = true;
    ASSERT_TRUE(tree().change_scene_to_file(medicion_android::ESCENA));
    step();
    engine::ObjectRef<medicion_android> pantalla(dynamic_cast<medicion_android*>(root()->get_node_or_null("MedicionAndroid")));
    ASSERT_TRUE(pantalla);
    pantalla->reloj_us = [this] { return reloj; };
    pantalla->calentamiento = 0.0;
    // With no warm-up, three steps already cover the sampling time: 3 x 16.667 ms = 50.001 ms.
    pantalla->muestreo = 0.05;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 300 && pantalla; ++i) cuadro();
    (void)testing::internal::GetCapturedStdout();
    ASSERT_FALSE(pantalla);
    const auto texto = engine::UserData::read("rendimiento/optimizado.json");
    ASSERT_TRUE(texto);
    const auto informe = engine::parse_json(*texto);
    ASSERT_TRUE(informe && informe->is_dictionary());
    const engine::Dictionary& d = informe->as_dictionary();
    EXPECT_TRUE(d.get_bool("optimizado"));
    const engine::Dictionary fusion = d.get("fusion").as_dictionary();
    EXPECT_TRUE(fusion.has("decorado"));
    EXPECT_TRUE(fusion.has("Vaquero_arma"));
    // Either counter may hold the activity, since a mesh found in the cache is a hit and one that
    // is not is a miss. Only their sum is required to be positive.
    EXPECT_GT(d.get_int("baked_misses") + d.get_int("baked_hits"), 0);
    EXPECT_EQ(d.get("etapas").as_array().size(), 3u);
}

}  // namespace
