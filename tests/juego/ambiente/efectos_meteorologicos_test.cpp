// The weather effects in a small desert scene: particle counts, the ground's
// wetness, the storm's flashes and thunder, sand, heat, fog and wind strengths,
// the shrubs' sway, pause and replay, and the ground sampler.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_stream_player.h"
#include "engine/math/math_util.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/multimesh.h"
#include "engine/render/primitive_meshes.h"
#include "engine/resources/package.h"
#include "engine/scene/node3d.h"
#include "scripts/audio/canal_sonido.h"
#include "scripts/environment/ambientacion_escena.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/arena_desierto.h"
#include "scripts/environment/calor_desierto.h"
#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/lluvia_desierto.h"
#include "scripts/environment/niebla_desierto.h"
#include "scripts/environment/particulas_meteorologicas.h"
#include "scripts/environment/tormenta_desierto.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/environment/variacion_meteorologica.h"
#include "scripts/environment/viento_desierto.h"
#include "scripts/performance/perfil_movil.h"
#include "tests/support/scene_fixture.h"

namespace {

using A = AmbienteJuego;
using engine::Vector3;
using particulas_meteorologicas::MallaParticulas;
// One frame at 60 frames per second. Timing checks below allow one or two of these, since events
// can be seen only at frame ends.
constexpr double kPaso = 1.0 / 60.0;

// A square grid ground of 3 x 3 vertices over 2 m, flat but for a 1 m bump
// in the middle, so both triangles of a cell show.
std::shared_ptr<engine::ArrayMesh> rejilla() {
    engine::SurfaceArrays a;
    // The height is a condition turned into a number: 1 for the centre vertex, index 4, and 0 for
    // the other eight. Vertices run along x first and then along z, from -1 to 1 on both axes.
    for (int fila = 0; fila < 3; ++fila)
        for (int col = 0; col < 3; ++col) a.vertices.push_back(Vector3(col - 1.0, fila == 1 && col == 1, fila - 1.0));
    // Each cell is cut along the same diagonal. The first has corners 0, 1, 3 and 4 and gives
    // triangles 0-3-1 and 1-3-4, so one is flat and the other climbs to the bump. The heights in
    // the sampler test depend on this cut.
    a.indices = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8};
    auto malla = std::make_shared<engine::ArrayMesh>();
    malla->add_surface_from_arrays(engine::PrimitiveType::Triangles, std::move(a));
    return malla;
}

// A small scene with ground and shrubs, dressed by `ambientacion_escena::construir`. The raw
// pointers lead into the harness's tree and are valid only as long as this object lives.
struct Desierto {
    juego_test::SceneHarness harness;
    engine::Node3D* raiz = nullptr;
    engine::MeshInstance3D* suelo = nullptr;
    std::shared_ptr<engine::ShaderMaterial> material_suelo;
    std::shared_ptr<engine::StandardMaterial3D> hoja;
    engine::MeshInstance3D *mata_a = nullptr, *mata_b = nullptr, *fusionada = nullptr;
    hora_desierto* hora = nullptr;
    lluvia_desierto* lluvia = nullptr;
    tormenta_desierto* tormenta = nullptr;
    arena_desierto* arena = nullptr;
    calor_desierto* calor = nullptr;
    niebla_desierto* niebla = nullptr;
    viento_desierto* viento = nullptr;

    // Ground and shrubs are added before `construir` runs, so the effects find them when they
    // prepare. Passing false for `con_suelo` leaves `suelo` and `material_suelo` null.
    explicit Desierto(std::shared_ptr<engine::Mesh> malla_suelo = rejilla(), bool con_suelo = true) {
        raiz = harness.add<engine::Node3D>("Partida");
        auto* desierto = raiz->add_child<engine::Node3D>("Desierto");
        if (con_suelo) {
            suelo = desierto->add_child<engine::MeshInstance3D>("Suelo");
            suelo->set_mesh(std::move(malla_suelo));
            material_suelo = std::make_shared<engine::ShaderMaterial>();
            material_suelo->set_shader_parameter("humedad", 0.0);
            suelo->material_override = material_suelo;
        }
        auto* arbustos = raiz->add_child<engine::Node3D>("Arbustos");
        hoja = std::make_shared<engine::StandardMaterial3D>();
        hoja->albedo_color = engine::Color(0.5, 0.48, 0.26);
        auto bola = std::make_shared<engine::SphereMesh>();
        auto mata = [&](engine::Node* padre, const char* nombre) {
            auto* m = padre->add_child<engine::MeshInstance3D>(nombre);
            m->set_mesh(bola);
            m->material_override = hoja;
            return m;
        };
        // One shrub sits a level deeper than the others, so a search of direct children alone
        // would miss it. All three share one mesh and one leaf material.
        mata_a = mata(arbustos->add_child<engine::Node3D>("Arbusto_1"), "Mata_0");
        mata_b = mata(arbustos, "Mata_1");
        fusionada = mata(arbustos, "Mata_2");
        // Marks a shrub as the source of a merged mesh; the wind must leave its material as it is.
        fusionada->set_meta("fusion_original", true);
        ambientacion_escena::construir(raiz);
        auto* cupula = raiz->get_node_or_null("CieloOeste");
        // The casts give null if a node is missing or has another type.
        hora = dynamic_cast<hora_desierto*>(cupula->get_node_or_null("HoraDesierto"));
        lluvia = dynamic_cast<lluvia_desierto*>(cupula->get_node_or_null("LluviaDesierto"));
        tormenta = dynamic_cast<tormenta_desierto*>(cupula->get_node_or_null("TormentaDesierto"));
        arena = dynamic_cast<arena_desierto*>(cupula->get_node_or_null("ArenaDesierto"));
        calor = dynamic_cast<calor_desierto*>(cupula->get_node_or_null("CalorDesierto"));
        niebla = dynamic_cast<niebla_desierto*>(cupula->get_node_or_null("NieblaDesierto"));
        viento = dynamic_cast<viento_desierto*>(cupula->get_node_or_null("VientoDesierto"));
        // Tests read prepared state such as `columnas` and `materiales_arbustos` right after
        // construction, so this frame has to run first.
        harness.step_frames(1);  // the deferred preparations
    }

    // Rounding keeps the frame count exact when the division lands just under a whole number: 0.05
    // s gives 3 frames, where cutting off could give 2.
    void pasos(double segundos) { harness.step_frames(static_cast<int>(std::lround(segundos / kPaso)), kPaso); }
    void pausar(bool si) { harness.tree().set_paused(si); }
    // New settings, taken at once by the controller's glides.
    void ajustar() {
        // The order matters: the settings are brought up to date, the controller takes its new
        // targets from them, and then its three glides jump there. Jumping first would land on the
        // old targets. The glides of storm, sand, heat and fog are not touched, so tests either
        // set those themselves or wait about 4 s.
        A::actualizar();
        hora->actualizar();
        hora->clima->fijar(hora->clima->objetivo);
        hora->lluvia->fijar(hora->lluvia->objetivo);
        hora->viento->fijar(hora->viento->objetivo);
    }
};

// The weather settings and the mobile profile are static and outlive each scene, so they are reset
// on both sides of a test. Otherwise one test's rain would fall in the next.
class EfectosMeteorologicos : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Package::reset();
        A::reiniciar();
        PerfilMovil::reiniciar();
    }
    void TearDown() override {
        A::reiniciar();
        PerfilMovil::reiniciar();
    }
};

int instancias(const engine::Node* efecto, const char* malla) {
    auto* m = dynamic_cast<const MallaParticulas*>(efecto->get_node_or_null(malla));
    // A missing node or mesh gives -1, which matches none of the expected counts.
    return m && m->multimesh ? m->multimesh->get_instance_count() : -1;
}

TEST_F(EfectosMeteorologicos, ParticleCountsOnDesktopAndMobileEachOneInstancedSystem) {
    for (bool movil : {false, true}) {
        // Set before the scene is built, so that the effects are constructed under the right
        // profile.
        PerfilMovil::activo = movil;
        Desierto d;
        struct Caso {
            const engine::Node* efecto;
            const char* malla;
            int escritorio, telefono;
            engine::AABB caja;
        };
        // Each box is given as corner and size, so the rain's reaches from -21 to 21 across and
        // from -1 to 9 in height. Most phone counts are half the desktop ones, but the sand veils
        // go from 72 to 40 and the wind dust keeps its 48.
        const Caso casos[] = {
            {d.lluvia, "Gotas", 768, 384, {{-21, -1, -21}, {42, 10, 42}}},
            {d.lluvia, "Salpicaduras", 96, 48, {{-21, -1, -21}, {42, 10, 42}}},
            {d.arena, "VelosArena", 72, 40, {{-18, -1, -18}, {36, 9, 36}}},
            {d.arena, "GranosArena", 256, 128, {{-18, -1, -18}, {36, 9, 36}}},
            {d.calor, "OndasCalor", 16, 8, {{-23, -3, -23}, {46, 10, 46}}},
            {d.niebla, "BancosNiebla", 24, 12, {{-19, -1, -19}, {38, 7, 38}}},
            {d.viento, "PolvoViento", 48, 48, {{-18, -2, -18}, {36, 6, 36}}},
        };
        for (const Caso& c : casos) {
            EXPECT_EQ(instancias(c.efecto, c.malla), movil ? c.telefono : c.escritorio) << c.malla << movil;
            auto* m = dynamic_cast<const MallaParticulas*>(c.efecto->get_node_or_null(c.malla));
            ASSERT_NE(m, nullptr);
            // One quad of six vertices drawn once per particle.
            EXPECT_EQ(m->multimesh->get_mesh()->surface_get_arrays(0).vertex_count(), 6u) << c.malla;
            EXPECT_EQ(m->get_aabb().position, c.caja.position) << c.malla;
            EXPECT_EQ(m->get_aabb().size, c.caja.size) << c.malla;
            // No weather is switched on yet, so every system starts hidden.
            EXPECT_FALSE(m->is_visible()) << c.malla;
            EXPECT_EQ(m->cast_shadow, engine::ShadowCasting::Off);
            EXPECT_TRUE(m->is_in_group("visuales_repeticion")) << c.malla;
        }
        // Every eighth drop splashes, at the same place.
        auto* gotas = dynamic_cast<const MallaParticulas*>(d.lluvia->get_node_or_null("Gotas"));
        auto* salpicaduras = dynamic_cast<const MallaParticulas*>(d.lluvia->get_node_or_null("Salpicaduras"));
        // Splash 3 belongs to drop 3 * 8 = 24. The counts agree with that: 768 / 8 = 96 on desktop
        // and 384 / 8 = 48 on the phone.
        EXPECT_EQ(salpicaduras->multimesh->get_instance_transform(3).origin,
                  gotas->multimesh->get_instance_transform(24).origin);
    }
}

TEST_F(EfectosMeteorologicos, GroundSamplerOnTheGridOutsideItAndOnGroundsThatAreNoGrid) {
    Desierto d;
    // Moved after the effects were prepared, so the expected heights also show that the sampler
    // follows the ground's present position.
    d.suelo->set_position(Vector3(0.0, 2.0, 0.0));
    ASSERT_EQ(d.lluvia->columnas, 3);
    struct Caso {
        double x, z, altura;
    };
    // All heights include the ground's lift of 2. At (-0.25, -0.25) the point lies 0.75 along both
    // sides of its cell, past the diagonal, and the slope gives 0.75 + 0.75 - 1 = 0.5, so 2.5. At
    // (0.5, 0) it is halfway down from the bump, again 0.5. The point (5, 0) is pulled back to x =
    // 1, where the ground is flat.
    const Caso casos[] = {
        {0.0, 0.0, 3.0},      // the bump's vertex
        {-0.75, -0.75, 2.0},  // lower triangle of the first cell
        {-0.25, -0.25, 2.5},  // upper triangle, across the b-c diagonal
        {0.5, 0.0, 2.5},      // on a cell edge
        {5.0, 0.0, 2.0},      // outside: the nearest border
        {0.0, -9.0, 2.0},
    };
    for (const Caso& c : casos) EXPECT_NEAR(d.lluvia->altura_suelo(c.x, c.z), c.altura, 1e-9) << c.x << ", " << c.z;

    // Nine vertices that are no grid, a box and no ground: the ground's own
    // flat plane (0 without one), never a read outside the vertices.
    engine::SurfaceArrays revuelto;
    // Nine vertices, as many as the 3 x 3 grid has, but with scrambled positions. A check of the
    // count alone would take them for a grid.
    for (int i = 0; i < 9; ++i) revuelto.vertices.push_back(Vector3((i * 7) % 9 - 4.0, i * 0.3, (i * 5) % 9 - 4.0));
    auto malla_revuelta = std::make_shared<engine::ArrayMesh>();
    malla_revuelta->add_surface_from_arrays(engine::PrimitiveType::Points, std::move(revuelto));
    auto caja = std::make_shared<engine::BoxMesh>();
    for (const std::shared_ptr<engine::Mesh>& malla : {std::shared_ptr<engine::Mesh>(malla_revuelta),
                                                       std::shared_ptr<engine::Mesh>(caja)}) {
        Desierto otro(malla);
        otro.suelo->set_position(Vector3(0.0, 1.5, 0.0));
        // Zero columns mark a ground that was not recognised as a grid; the height is then the
        // node's own, 1.5, however far away the point is.
        EXPECT_EQ(otro.lluvia->columnas, 0);
        EXPECT_DOUBLE_EQ(otro.lluvia->altura_suelo(0.3, -0.2), 1.5);
        EXPECT_DOUBLE_EQ(otro.lluvia->altura_suelo(100.0, 100.0), 1.5);
    }
    Desierto sin_suelo(nullptr, false);
    EXPECT_DOUBLE_EQ(sin_suelo.lluvia->altura_suelo(1.0, 1.0), 0.0);
    A::lluvia_activa = true;
    sin_suelo.ajustar();
    sin_suelo.pasos(1.0);  // rains on nothing without failing
    // The wetness is kept by the rain effect itself and rises even when there is no ground
    // material to show it.
    EXPECT_GT(sin_suelo.lluvia->humedad, 0.0);
}

TEST_F(EfectosMeteorologicos, WetnessRisesIn12SecondsDriesIn40AndHoldsWhilePaused) {
    Desierto d;
    A::lluvia_activa = true;
    A::porcentaje_lluvia = 100.0;
    d.ajustar();
    struct Tramo {
        double segundos;
        bool llueve, pausa;
        double humedad;
    };
    // At full rain the wetness gains 1/12 a second: 6 s give 0.5, 12 s give 1, and 3 s more stay
    // at 1. Drying loses 1/40 a second, so 20 s bring it back to 0.5, the 5 s of pause change
    // nothing, and another 20 s reach 0.
    const Tramo tramos[] = {
        {6.0, true, false, 0.5}, {6.0, true, false, 1.0}, {3.0, true, false, 1.0},
        {20.0, false, false, 0.5}, {5.0, false, true, 0.5}, {20.0, false, false, 0.0},
    };
    auto* gotas = dynamic_cast<MallaParticulas*>(d.lluvia->get_node_or_null("Gotas"));
    for (const Tramo& t : tramos) {
        // The glides are made to jump only when the rain switches, so that each stretch begins at
        // full rain or none and the wetness runs at a steady rate.
        if (A::lluvia_activa != t.llueve) {
            A::lluvia_activa = t.llueve;
            d.ajustar();
        }
        d.pausar(t.pausa);
        d.pasos(t.segundos);
        EXPECT_NEAR(d.lluvia->humedad, t.humedad, 0.01) << t.segundos;
        EXPECT_NEAR(d.lluvia->material_suelo->get_shader_parameter("humedad").as_float(), t.humedad, 0.01);
        EXPECT_EQ(gotas->is_visible(), t.llueve);
    }
    // The ground got a private copy of its material; the rain over, the drop
    // material got one last strength 0 and is left alone after it.
    EXPECT_NE(d.lluvia->material_suelo, d.material_suelo);
    // The scene's original material still holds its initial 0, so the wetness was written to the
    // copy alone.
    EXPECT_DOUBLE_EQ(d.material_suelo->get_shader_parameter("humedad").as_float(), 0.0);
    EXPECT_DOUBLE_EQ(gotas->material->get_shader_parameter("intensidad_lluvia").as_float(), 0.0);
    const double tiempo_final = gotas->material->get_shader_parameter("tiempo_lluvia").as_float();
    d.pasos(1.0);
    EXPECT_DOUBLE_EQ(gotas->material->get_shader_parameter("tiempo_lluvia").as_float(), tiempo_final);
    EXPECT_TRUE(d.suelo->is_in_group("visuales_repeticion"));
}

// Frame by frame: when each flash and each thunder came, and at what volume.
struct Registro {
    // Times are in seconds from the start of the recording; `volumenes` has one entry for each
    // entry in `truenos`, as a linear gain.
    std::vector<double> rayos, truenos, volumenes;
};

Registro registrar(Desierto& d, double segundos) {
    Registro r;
    double t = 0.0;
    // Read before the loop, so a thunder already pending when the recording starts is counted too.
    double retardo = d.tormenta->retardo;
    for (int i = 0; i < static_cast<int>(std::lround(segundos / kPaso)); ++i) {
        const double destello = d.tormenta->destello;
        d.harness.step_frames(1, kPaso);
        t += kPaso;
        // Between strikes the flash fades, so a rise from one frame to the next marks a new
        // strike.
        if (d.tormenta->destello > destello) r.rayos.push_back(t);
        // A delay of zero or more means a thunder is on its way, and a negative one means none is.
        // The step from one to the other is the frame in which it sounds.
        if (retardo >= 0.0 && d.tormenta->retardo < 0.0) {
            r.truenos.push_back(t);
            // Decibels become a linear gain: -20 dB gives 0.1, and the expected 0.2 is close to
            // -14 dB.
            r.volumenes.push_back(std::pow(10.0, d.tormenta->trueno->get_volume_db() / 20.0));
        }
        retardo = d.tormenta->retardo;
    }
    return r;
}

TEST_F(EfectosMeteorologicos, StormFlashesAndThunderFollowTheirTimings) {
    struct Caso {
        double porcentaje, espera_min, espera_max, volumen;
    };
    // A stronger storm strikes more often: the bounds at 100 % are those at 50 % divided by 1.3,
    // 18 / 1.3 = 13.85 and 42 / 1.3 = 32.31.
    for (const Caso& c : {Caso{50.0, 18.0, 42.0, 0.2}, Caso{100.0, 13.85, 32.31, 0.3}}) {
        Desierto d;
        // A fixed seed makes the drawn waits and delays the same on each run.
        d.tormenta->rng.set_seed(7);
        A::tormenta_activa = true;
        A::porcentaje_tormenta = c.porcentaje;
        d.ajustar();
        // `ajustar` leaves the storm's own glide alone, so it is set here to give full strength
        // from the first frame.
        d.tormenta->transicion->fijar(c.porcentaje / 100.0);
        // Even with the longest waits of 42 s after a first strike at 8 s, 400 s hold ten strikes,
        // so the demand for eight leaves room.
        const Registro r = registrar(d, 400.0);
        ASSERT_GE(r.rayos.size(), 8u);
        EXPECT_NEAR(r.rayos[0], 8.0, 2 * kPaso) << "the first strike after 8 s of storm";
        for (size_t i = 1; i < r.rayos.size(); ++i) {
            EXPECT_GE(r.rayos[i] - r.rayos[i - 1], c.espera_min - 2 * kPaso);
            EXPECT_LE(r.rayos[i] - r.rayos[i - 1], c.espera_max + 2 * kPaso);
        }
        // The last flash may come so late that its thunder falls after the end of the recording.
        ASSERT_GE(r.truenos.size(), r.rayos.size() - 1);
        for (size_t i = 0; i < r.truenos.size(); ++i) {
            // Flash and thunder can be matched by index because the longest delay, 3.5 s, is much
            // shorter than the shortest wait between strikes, 13.85 s.
            EXPECT_GE(r.truenos[i] - r.rayos[i], 0.8 - 2 * kPaso);
            EXPECT_LE(r.truenos[i] - r.rayos[i], 3.5 + 2 * kPaso);
            EXPECT_NEAR(r.volumenes[i], c.volumen, 1e-6);
        }
    }
}

TEST_F(EfectosMeteorologicos, StormOffVanishesAtOncePauseFreezesTheFlashRandomStormFadesWithoutStrikes) {
    Desierto d;
    A::tormenta_activa = true;
    A::porcentaje_tormenta = 80.0;
    d.ajustar();
    // The first strike comes after 8 s, so the scene stops just behind it with the flash still
    // bright.
    d.pasos(8.1);
    ASSERT_GT(d.tormenta->destello, 0.0);
    // Paused mid-flash: the flash, the countdowns and the light stand still.
    d.pasos(0.05);
    const double destello = d.tormenta->destello, retardo = d.tormenta->retardo, siguiente = d.tormenta->siguiente;
    const double energia = d.tormenta->luz->light_energy;
    d.pausar(true);
    d.pasos(2.0);
    // Exact equality is meant: a paused frame must not take even a tiny step off the countdowns.
    EXPECT_DOUBLE_EQ(d.tormenta->destello, destello);
    EXPECT_DOUBLE_EQ(d.tormenta->retardo, retardo);
    EXPECT_DOUBLE_EQ(d.tormenta->siguiente, siguiente);
    EXPECT_DOUBLE_EQ(d.tormenta->luz->light_energy, energia);
    EXPECT_TRUE(d.tormenta->relampago->is_visible());
    d.pausar(false);
    d.pasos(0.1);
    EXPECT_LT(d.tormenta->destello, destello);

    // Off: light and bolt gone in the same frame, a playing thunder stopped.
    d.tormenta->trueno->play();
    A::tormenta_activa = false;
    // The storm has to notice the switch by itself within this single frame; no `ajustar` is
    // called.
    d.pasos(kPaso);
    EXPECT_EQ(d.tormenta->luz->light_energy, 0.0);
    EXPECT_FALSE(d.tormenta->relampago->is_visible());
    EXPECT_FALSE(d.tormenta->trueno->is_playing());
    EXPECT_EQ(d.tormenta->visual, 0.0);

    // A random storm whose episode ends: it fades over 4 s, strikes no more,
    // but a thunder already on its way still sounds.
    A::tormenta_activa = true;
    A::tormenta_aleatoria = true;
    // Sets the storm up at full strength, as if in the middle of an episode, so there is something
    // to fade from.
    d.tormenta->variacion->objetivo = 1.0;
    d.tormenta->transicion->fijar(1.0);
    d.pasos(kPaso);
    d.tormenta->retardo = 1.0;
    // A strike would be due after 0.5 s, well inside the 4 s fade, so an empty flash list shows
    // that the fading storm holds its strikes back. The thunder, due after 1 s, must still be
    // heard.
    d.tormenta->siguiente = 0.5;
    const Registro r = registrar(d, 5.0);  // no episode: the factor is 0
    EXPECT_TRUE(r.rayos.empty());
    EXPECT_EQ(r.truenos.size(), 1u);
    EXPECT_EQ(d.tormenta->visual, 0.0);
}

// The storm held off from the start and then switched on glides in over 4 s
// as every later change does; it does not jump to full strength.
TEST_F(EfectosMeteorologicos, AStormSwitchedOnForTheFirstTimeGlidesInOverFourSeconds) {
    Desierto d;
    d.pasos(1.0);  // off: its glide held at 0
    EXPECT_EQ(d.tormenta->visual, 0.0);
    A::tormenta_activa = true;
    A::porcentaje_tormenta = 100.0;
    d.pasos(kPaso);
    // A straight ramp would already stand at 1/240, about 0.0042, after one frame. The bound of
    // 0.001 therefore also asks for a gentle start.
    EXPECT_LT(d.tormenta->visual, 0.001);
    // Together with the first frame this makes exactly 2 s, the middle of the glide, where the
    // value is one half.
    d.pasos(2.0 - kPaso);
    EXPECT_NEAR(d.tormenta->visual, 0.5, 1e-6);
    d.pasos(2.0);
    EXPECT_NEAR(d.tormenta->visual, 1.0, 1e-9);
}

TEST_F(EfectosMeteorologicos, SandReachesFullIn4SecondsAndAWetGroundHoldsItAtAFifth) {
    struct Caso {
        bool lluvia;
        double humedad, fuerza;
    };
    // Falling rain on ground that starts dry and soaked ground without rain must each hold the
    // sand down on their own.
    for (const Caso& c : {Caso{false, 0.0, 1.0}, Caso{true, 0.0, 0.2}, Caso{false, 1.0, 0.2}}) {
        Desierto d;
        A::arena_activa = true;
        A::porcentaje_arena = 100.0;
        A::lluvia_activa = c.lluvia;
        A::porcentaje_lluvia = 100.0;
        d.ajustar();
        d.lluvia->humedad = c.humedad;
        // Halfway through the 4 s glide the strength must be clearly between its ends, which rules
        // out a jump.
        d.pasos(2.0);
        EXPECT_GT(d.arena->intensidad, 0.1 * c.fuerza);
        EXPECT_LT(d.arena->intensidad, 0.9 * c.fuerza);
        d.pasos(2.05 - kPaso);
        // In the third case the ground has dried by about a tenth over the 4 s, at 1/40 a second.
        // It is soaked again just before the last frame, so that the strength read below belongs
        // to a full wetness.
        d.lluvia->humedad = std::max(d.lluvia->humedad, c.humedad);  // a soaked ground, not yet drying
        d.pasos(kPaso);
        EXPECT_NEAR(d.arena->intensidad, c.fuerza, 0.02) << c.lluvia << c.humedad;
        // The hour controller must report the strength actually shown, already reduced by the wet
        // ground.
        EXPECT_NEAR(d.hora->fuerza_arena(), d.arena->intensidad, 1e-12);
        EXPECT_TRUE(d.arena->get_node<MallaParticulas>("VelosArena")->is_visible());
    }
}

TEST_F(EfectosMeteorologicos, HeatTable) {
    struct Caso {
        const char* que;
        double dia, humedad, nubes, niebla, arena, fuerza;
    };
    // Each row changes one condition from the clear noon of the first, so its result is the share
    // of heat that this condition leaves by itself.
    const Caso casos[] = {
        {"noon, dry, clear", 1, 0, 0, 0, 0, 1.0}, {"full cloud cover", 1, 0, 1, 0, 0, 0.3},
        {"full fog", 1, 0, 0, 1, 0, 0.2},         {"full sand", 1, 0, 0, 0, 1, 0.4},
        {"wet ground", 1, 1, 0, 0, 0, 0.05},      {"night", 0, 0, 0, 0, 0, 0.0},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(calor_desierto::fuerza(1.0, c.dia, c.humedad, c.nubes, c.niebla, c.arena), c.fuerza, 1e-12) << c.que;

    // In the scene: full at noon, gone and hidden at night.
    Desierto d;
    A::calor_activo = true;
    A::porcentaje_calor = 100.0;
    d.ajustar();
    // Skips the heat's own glide, which `ajustar` does not cover; from here on only the
    // surroundings change the strength.
    d.calor->transicion->fijar(1.0);
    d.pasos(0.5);
    EXPECT_NEAR(d.calor->intensidad, 1.0, 1e-9);
    EXPECT_TRUE(d.calor->get_node<MallaParticulas>("OndasCalor")->is_visible());
    A::meteorologia = A::NUBLADO;
    A::porcentaje_nubes = 100.0;
    d.ajustar();
    d.pasos(0.5);
    // The same 0.3 as in the table's row for full cloud cover, now reached through the live scene.
    EXPECT_NEAR(d.calor->intensidad, 0.3, 1e-9);
    A::meteorologia = A::DESPEJADO;
    // Minute 0 is midnight, where the day factor is zero and the product vanishes exactly.
    A::minutos_manual = 0;
    d.ajustar();
    d.pasos(0.5);
    EXPECT_EQ(d.calor->intensidad, 0.0);
    EXPECT_FALSE(d.calor->get_node<MallaParticulas>("OndasCalor")->is_visible());
}

TEST_F(EfectosMeteorologicos, FogThinsInTheWind) {
    Desierto d;
    A::niebla_activa = true;
    A::porcentaje_niebla = 100.0;
    A::viento_activo = true;
    A::porcentaje_viento = 100.0;
    d.ajustar();
    // Just longer than the fog's 4 s glide, which runs at its normal pace here.
    d.pasos(4.1);
    // Full wind leaves 55 % of full fog, and the hour controller must report the thinned value as
    // well.
    EXPECT_NEAR(d.niebla->intensidad, 0.55, 1e-6);
    EXPECT_NEAR(d.hora->fuerza_niebla(), 0.55, 1e-6);
}

TEST_F(EfectosMeteorologicos, WindSwaysTheShrubsAtFullStrengthWhileAWetGroundLaysTheDust) {
    Desierto d;
    // One swaying material for the one source, on both visible shrubs; the
    // merged-away source keeps its own.
    ASSERT_EQ(d.viento->materiales_arbustos.size(), 1u);
    auto balanceo = d.viento->materiales_arbustos[0];
    for (auto* mata : {d.mata_a, d.mata_b}) {
        // The override has to be cleared, since it would hide the swaying material found in the
        // surface's slot.
        EXPECT_EQ(mata->material_override, nullptr);
        EXPECT_EQ(mata->get_active_material(0), balanceo);
        // The shader moves vertices beyond the mesh's own box, so without this margin a swaying
        // shrub could be culled while its edge is still in view.
        EXPECT_DOUBLE_EQ(mata->extra_cull_margin, 0.25);
        EXPECT_TRUE(mata->is_in_group("visuales_repeticion"));
    }
    EXPECT_EQ(d.fusionada->material_override, d.hoja);
    // The leaf's colour is carried over to the new material, so the shrubs look the same when
    // still.
    EXPECT_EQ(balanceo->get_shader_parameter("color_base").as_color(), d.hoja->albedo_color);

    A::viento_activo = A::lluvia_activa = true;
    A::porcentaje_viento = A::porcentaje_lluvia = 100.0;
    d.ajustar();
    d.pasos(1.0);
    auto* polvo = d.viento->get_node<MallaParticulas>("PolvoViento");
    EXPECT_DOUBLE_EQ(balanceo->get_shader_parameter("intensidad_viento").as_float(), 1.0);
    EXPECT_NEAR(balanceo->get_shader_parameter("tiempo_viento").as_float(), d.viento->tiempo, 1e-12);
    // Rain lays the dust, yet the shrubs above keep their full sway: the wetness weakens one part
    // of the wind effect and not the other.
    EXPECT_FALSE(polvo->is_visible());
    EXPECT_DOUBLE_EQ(polvo->material->get_shader_parameter("intensidad_viento").as_float(), 0.0);
    A::lluvia_activa = false;
    d.ajustar();
    // One second of rain leaves the ground about 1/12 wet, which would take over 3 s to dry;
    // setting it to zero brings the dust back in the next frame.
    d.lluvia->humedad = 0.0;
    d.pasos(kPaso);
    EXPECT_TRUE(polvo->is_visible());

    // The wind dropping: one last strength 0 for the shrubs.
    A::viento_activo = false;
    d.ajustar();
    d.pasos(2 * kPaso);
    EXPECT_DOUBLE_EQ(balanceo->get_shader_parameter("intensidad_viento").as_float(), 0.0);
    // The gain goes from 0.22 in still air to 0.4 in full wind, so it does not drop to zero
    // without wind.
    EXPECT_DOUBLE_EQ(viento_desierto::ganancia(0.0), 0.22);
    EXPECT_DOUBLE_EQ(viento_desierto::ganancia(1.0), 0.4);
}

TEST_F(EfectosMeteorologicos, CyclesWrapAndStandStillWhilePausedButTheGlidesRun) {
    Desierto d;
    A::arena_activa = A::niebla_activa = A::calor_activo = A::viento_activo = true;
    A::porcentaje_arena = A::porcentaje_niebla = A::porcentaje_calor = A::porcentaje_viento = 60.0;
    d.ajustar();
    d.pasos(300.0);
    // Offsets wrap at 28 and cycles at 1, with the upper end excluded. A missed wrap, or a
    // negative remainder, would leave these ranges.
    for (const engine::Vector2& v : {d.arena->desplazamiento, d.niebla->desplazamiento, d.viento->desplazamiento}) {
        EXPECT_GE(v.x, 0.0);
        EXPECT_LT(v.x, 28.0);
        EXPECT_GE(v.y, 0.0);
        EXPECT_LT(v.y, 28.0);
    }
    for (double ciclo : {d.arena->ciclo, d.niebla->ciclo, d.viento->ciclo}) {
        EXPECT_GE(ciclo, 0.0);
        EXPECT_LT(ciclo, 1.0);
    }
    EXPECT_GE(d.calor->fase, 0.0);
    EXPECT_LT(d.calor->fase, engine::math::TAU);

    d.pausar(true);
    const double ciclo = d.arena->ciclo, fase = d.calor->fase, tiempo = d.viento->tiempo;
    const engine::Vector2 desplazamiento = d.niebla->desplazamiento;
    // Changed without `ajustar`, so the sand must pick up the new target by itself while the tree
    // is paused.
    A::porcentaje_arena = 100.0;
    d.pasos(4.1);  // an option change while paused still shows
    // The glide has gone from 0.6 to 1, while the motion values compared next must be exactly
    // those from before the pause.
    EXPECT_NEAR(d.arena->transicion->valor, 1.0, 1e-9);
    EXPECT_EQ(d.arena->ciclo, ciclo);
    EXPECT_EQ(d.calor->fase, fase);
    EXPECT_EQ(d.viento->tiempo, tiempo);
    EXPECT_EQ(d.niebla->desplazamiento, desplazamiento);
}

// During the death replay the effects stand still and write nothing: the
// replay shows copies of their particles driven by the materials it recorded
// (RepeticionTest.TheRainReplaysOnCopiesOfItsParticlesAtTheSlowPace), and the
// live state is there again for the return.
TEST_F(EfectosMeteorologicos, DuringTheDeathReplayNothingMovesOrIsWritten) {
    Desierto d;
    A::lluvia_activa = A::arena_activa = A::viento_activo = true;
    A::porcentaje_lluvia = A::porcentaje_arena = 100.0;
    A::porcentaje_viento = 50.0;
    d.ajustar();
    d.pasos(3.0);
    auto* gotas = d.lluvia->get_node<MallaParticulas>("Gotas");
    auto* velos = d.arena->get_node<MallaParticulas>("VelosArena");
    auto balanceo = d.viento->materiales_arbustos.at(0);
    // This tag on the tree is how the effects learn that the replay is running; the tree itself is
    // not paused.
    d.harness.tree().set_meta("repeticion_muerte", true);
    // After 3 s of full rain the wetness is about 0.25 and still rising, so a single stray step
    // would show as a difference.
    const double humedad = d.lluvia->humedad, ciclo = d.arena->ciclo, tiempo = d.lluvia->tiempo;
    // Change counters reveal a write to any parameter of a material, which comparing one value at
    // a time could miss.
    const uint64_t cambios_gotas = gotas->material->get_change_count(), cambios_velos = velos->material->get_change_count(),
                   cambios_arbustos = balanceo->get_change_count(),
                   cambios_suelo = d.lluvia->material_suelo->get_change_count();
    d.pasos(1.0);
    EXPECT_EQ(d.lluvia->humedad, humedad);
    EXPECT_EQ(d.lluvia->tiempo, tiempo);
    EXPECT_EQ(d.arena->ciclo, ciclo);
    EXPECT_EQ(gotas->material->get_change_count(), cambios_gotas);
    EXPECT_EQ(velos->material->get_change_count(), cambios_velos);
    EXPECT_EQ(balanceo->get_change_count(), cambios_arbustos);
    EXPECT_EQ(d.lluvia->material_suelo->get_change_count(), cambios_suelo);
    d.harness.tree().set_meta("repeticion_muerte", false);
    d.pasos(kPaso);
    // The first frame after the replay moves time on from where it stood, and the materials must
    // again agree with the live values.
    EXPECT_GT(d.lluvia->tiempo, tiempo);
    EXPECT_NEAR(gotas->material->get_shader_parameter("tiempo_lluvia").as_float(), d.lluvia->tiempo, 1e-12);
    EXPECT_NEAR(d.lluvia->material_suelo->get_shader_parameter("humedad").as_float(), d.lluvia->humedad, 1e-12);
    EXPECT_DOUBLE_EQ(balanceo->get_shader_parameter("intensidad_viento").as_float(), d.viento->intensidad);
}

}  // namespace
