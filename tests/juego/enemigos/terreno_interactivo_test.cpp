/*
 * Checks the terrain service that enemies move on and the movement companion that steers by it.
 * The tests place round blockers and query two models of them: grids with points 0.2 m apart,
 * behind paths and free goals, and exact circle distances, behind segments and sweeps. The models
 * keep different margins, so a place can be clear for one and solid for the other. Segment and
 * sweep queries follow a changed blocker list without a rebuild. Positions are Vector3, but
 * distances use x and z alone, and z becomes y in a Vector2.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"
#include "tests/support/scene_fixture.h"

using engine::GridPoint;
using engine::Vector2;
using engine::Vector3;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

class TerrenoTest : public juego_test::TreeFixture {
protected:
    // The list goes in before rebuild(), because the grids are built from it. Called without
    // arguments, it gives an empty arena.
    terreno_interactivo* terreno(std::vector<terreno_interactivo::Bloqueo> bloqueos = {}) {
        auto* t = add<terreno_interactivo>();
        t->blockers = std::move(bloqueos);
        t->rebuild();
        return t;
    }
    static terreno_interactivo::Bloqueo bloqueo(double x, double z, double r) { return {Vector2(x, z), r, "rock", 1.0}; }
};

TEST_F(TerrenoTest, RejillasMarcanElAlcanceDeCadaHolgura) {
    // An offset is worth 0.2 m, so (4, 3) lies 1.0 m out. The ground grid is solid at (3, 3), 0.85
    // m, and free at (5, 0), 1.0 m. The air grid has the larger clearance: it is still solid at
    // (5, 1), 1.02 m, and free at (5, 2), 1.08 m.
    terreno_interactivo* t = terreno({bloqueo(0, 0, 0.5)});
    // Points (i, j) as offsets from the centre point (120, 120).
    struct Caso {
        int di, dj;
        bool suelo, aire;
    } casos[] = {
        {0, 0, true, true},  {4, 0, true, true},   {0, -4, true, true}, {3, 3, true, true},
        {5, 0, false, true}, {5, 1, false, true},  {4, 3, false, true}, {6, 0, false, false},
        {5, 2, false, false}, {4, 4, false, false},
    };
    for (const Caso& c : casos) {
        const GridPoint p{120 + c.di, 120 + c.dj};
        EXPECT_EQ(t->ground_grid.is_point_solid(p), c.suelo) << c.di << "," << c.dj;
        EXPECT_EQ(t->air_grid.is_point_solid(p), c.aire) << c.di << "," << c.dj;
    }
    EXPECT_EQ(t->ground_grid.width(), 241);
    EXPECT_EQ(t->ground_grid.point_position({0, 240}), Vector2(-24, 24));
}

TEST_F(TerrenoTest, RocasPequenasFrenanYLasGrandesBloquean) {
    struct Caso {
        const char* tipo;
        double radio, alto;
        bool bloquea;
    } casos[] = {
        {"rock", 0.3, 0.2, false}, {"rock", 0.3, 0.25, true}, {"rock", 0.33, 0.2, true}, {"cactus", 0.1, 0.1, true},
    };
    // Rocks stay passable only while both low and narrow: at radius 0.3 a height of 0.2 slows and
    // 0.25 blocks, and at height 0.2 a radius of 0.33 blocks. A cactus blocks even at 0.1.
    for (const Caso& c : casos) {
        terreno_interactivo* t = terreno();
        auto caja = std::make_shared<engine::BoxMesh>();
        caja->set_size(Vector3(2 * c.radio, c.alto, 2 * c.radio));
        auto* m = add<engine::MeshInstance3D>();
        m->set_mesh(caja);
        m->set_position(Vector3(3, 0.1, -2));
        t->register_mesh(m, c.tipo);
        ASSERT_EQ(t->blockers.size() + t->slow_zones.size(), 1u);
        EXPECT_EQ(!t->blockers.empty(), c.bloquea) << c.radio << " " << c.alto;
        if (!c.bloquea) {
            EXPECT_DOUBLE_EQ(t->slow_zones[0].factor, 0.65);
            EXPECT_EQ(t->slow_zones[0].kind, "small_rock");
            EXPECT_NEAR(t->slow_zones[0].center.x, 3.0, 1e-12);
            EXPECT_NEAR(t->slow_zones[0].center.y, -2.0, 1e-12);
        }
        t->free_now();
        m->free_now();
    }
}

TEST_F(TerrenoTest, RejillaPorHolgura) {
    terreno_interactivo* t = terreno({bloqueo(0, 0, 0.5)});
    // A given clearance outranks the flying flag: 0.235 yields the ground grid even for a flier. A
    // negative one leaves the choice to the flag.
    EXPECT_EQ(&t->grid_for(false, 0.23), &t->ground_grid);
    EXPECT_EQ(&t->grid_for(true, 0.235), &t->ground_grid);
    EXPECT_EQ(&t->grid_for(false, 0.395), &t->air_grid);
    EXPECT_EQ(&t->grid_for(true, -1), &t->air_grid);
    EXPECT_EQ(&t->grid_for(false, -1), &t->ground_grid);
    // Other clearances get a grid of their own, made on demand and shared by close values: 0.58
    // and 0.584 both use key 58, whatever the flag says.
    engine::GridAStar* g58 = &t->grid_for(true, 0.58);
    EXPECT_EQ(&t->grid_for(false, 0.584), g58);
    EXPECT_EQ(t->extra_grids.count(58), 1u);
    // Built with 0.58: reach 1.23 m.
    EXPECT_TRUE(g58->is_point_solid({126, 120}));
    EXPECT_FALSE(g58->is_point_solid({127, 120}));
    // Drops the extra grids, so `g58` must not be used after it.
    t->rebuild();
    EXPECT_TRUE(t->extra_grids.empty());
}

TEST_F(TerrenoTest, MetaLibre) {
    terreno_interactivo* t = terreno({bloqueo(0, 0, 0.5)});
    const Vector3 libre(3.05, 1.7, 2.0);
    EXPECT_EQ(t->free_goal(libre, false), libre);
    // Inside: the nearest free point (0.894 m out), the first found on a tie.
    const Vector3 dentro = t->free_goal(Vector3(0.0, 1.3, 0.0), false);
    EXPECT_DOUBLE_EQ(dentro.y, 1.3);
    // Eight grid points tie at that distance, and the lowest in x, then in z, wins: (-0.8, -0.4)
    // and not (-0.4, -0.8). Another scan order would pick a different side.
    EXPECT_NEAR(dentro.x, -0.8, 1e-9);
    EXPECT_NEAR(dentro.z, -0.4, 1e-9);
    // Beyond the grid: pulled to its clamped edge.
    const Vector3 fuera = t->free_goal(Vector3(40, 0, 0), false);
    EXPECT_NEAR(fuera.x, 24.0, 1e-9);
}

TEST_F(TerrenoTest, SegmentoLibreEnElLimiteExacto) {
    terreno_interactivo* t = terreno({bloqueo(0, 0, 0.5)});
    const double alcance = 0.5 + 0.23 + 0.05;
    EXPECT_TRUE(t->segment_clear(Vector3(-2, 0, alcance), Vector3(2, 0, alcance), 0.23));
    // The next double below 0.78. It is blocked while 0.78 itself is clear, so the comparison is
    // strict and touching counts as free.
    const double dentro = std::nextafter(alcance, 0.0);
    EXPECT_FALSE(t->segment_clear(Vector3(-2, 0, dentro), Vector3(2, 0, dentro), 0.23));
    // A body standing still is tested where it stands.
    EXPECT_FALSE(t->segment_clear(Vector3(0.7, 0, 0), Vector3(0.7, 0, 0), 0.23));
    EXPECT_TRUE(t->segment_clear(Vector3(0.9, 0, 0), Vector3(0.9, 0, 0), 0.23));
}

// The queries look only at blockers near them, through an index of the list:
// every kind of change of the list reaches the next query, and blockers
// outside the arena or without a finite place still count.
TEST_F(TerrenoTest, CadaCambioDeLosBloqueosLlegaALaSiguienteConsulta) {
    const Vector3 desde(-1, 0, 0), hasta(1, 0, 0);
    struct Caso {
        const char* cambio;
        std::function<void(terreno_interactivo&)> aplicar;
        bool libre;
    };
    const std::vector<Caso> casos = {
        {"añadido en la línea", [](terreno_interactivo& t) { t.blockers.push_back(bloqueo(0, 0, 0.3)); }, false},
        {"lista de igual tamaño movida a la línea", [](terreno_interactivo& t) { t.blockers = {bloqueo(0, 0.1, 0.3)}; },
         false},
        {"vaciada", [](terreno_interactivo& t) { t.blockers.clear(); }, true},
        {"copiada de otra lista", [](terreno_interactivo& t) {
             terreno_interactivo::Bloqueos otra;
             otra.push_back(bloqueo(0.5, 0, 0.2));
             t.blockers = otra;
         }, false},
    };
    for (const Caso& c : casos) {
        terreno_interactivo* t = terreno({bloqueo(0, 5, 0.3)});
        // This query comes before the change so that an index already exists and could be stale
        // afterwards; no rebuild() follows. The list of equal size matters because comparing
        // lengths alone would miss it.
        ASSERT_TRUE(t->segment_clear(desde, hasta, 0.2)) << c.cambio;
        c.aplicar(*t);
        EXPECT_EQ(t->segment_clear(desde, hasta, 0.2), c.libre) << c.cambio;
        EXPECT_EQ(t->sweep(desde, hasta, 0.2) == hasta, c.libre) << c.cambio;
    }
    // Far outside the arena, and across most of it.
    terreno_interactivo* t = terreno({bloqueo(60, 60, 0.5), bloqueo(0, 0, 30.0)});
    // The first segment starts 0.28 m from the centre at (60, 60); the second starts 28.3 m from
    // the origin, inside the 30 m radius.
    EXPECT_FALSE(t->segment_clear(Vector3(59.8, 0, 59.8), Vector3(59.9, 0, 59.9), 0.1));
    EXPECT_FALSE(t->segment_clear(Vector3(20, 0, 20), Vector3(20.1, 0, 20), 0.1));
    EXPECT_EQ(t->sweep(Vector3(70, 0, 60), Vector3(50, 0, 60), 0.1).x > 60.0, true);
}

// Against a walk of the whole list: seeded blockers and segments of every
// length, the near-blocker index answers the same.
TEST_F(TerrenoTest, ElIndiceDeBloqueosResponderComoLaListaEntera) {
    std::vector<terreno_interactivo::Bloqueo> lista;
    uint64_t semilla = 12345;
    auto azar = [&](double lo, double hi) {
        // Unsigned arithmetic wraps, and the fixed seed makes a failure repeatable. The shift
        // keeps the top 53 bits and the divisor is 2^53, so the fraction falls in [0, 1).
        semilla = semilla * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<double>(semilla >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < 150; ++i) lista.push_back(bloqueo(azar(-26, 26), azar(-26, 26), azar(0.05, 1.5)));
    terreno_interactivo* t = terreno(lista);
    int bloqueados = 0;
    for (int q = 0; q < 3000; ++q) {
        const Vector3 a(azar(-27, 27), 0, azar(-27, 27));
        const double largo = q % 3 == 0 ? 30.0 : q % 3 == 1 ? 3.0 : 0.2;
        const Vector3 b = a + Vector3(azar(-largo, largo), 0, azar(-largo, largo));
        const double radio = azar(0.0, 0.6);
        bool libre = true;
        for (const auto& bl : lista) {
            const Vector2 p(a.x, a.z), d = Vector2(b.x, b.z) - p;
            const double l2 = d.length_squared();
            // Nearest point of the segment to the blocker's centre: the projection, clamped to the
            // two ends. A segment of no length would divide by zero, so it is measured from its
            // start.
            const double s = l2 > 0.0 ? engine::math::clamp((bl.center - p).dot(d) / l2, 0.0, 1.0) : 0.0;
            if ((p + d * s).distance_to(bl.center) < bl.radius + radio + 0.05) libre = false;
        }
        bloqueados += libre ? 0 : 1;
        ASSERT_EQ(t->segment_clear(a, b, radio), libre) << q;
    }
    // Both answers must be common among the 3000 queries, or the agreement would prove little.
    EXPECT_GT(bloqueados, 300);
    EXPECT_LT(bloqueados, 2700);
}

TEST_F(TerrenoTest, FactorLentoMasBajoYVoladorSinFreno) {
    terreno_interactivo* t = terreno();
    t->slow_zones = {{Vector2(0, 0), 0.5, 0.85, "shrub"}, {Vector2(0.3, 0), 0.5, 0.65, "small_rock"}};
    // Overlapping zones do not multiply (0.85 * 0.65 would be 0.55); the lowest factor holds. The
    // second line passes 2 m away, beyond 0.5 + 0.2.
    EXPECT_DOUBLE_EQ(t->slow_factor(Vector3(-1, 0, 0), Vector3(1, 0, 0), 0.2), 0.65);
    EXPECT_DOUBLE_EQ(t->slow_factor(Vector3(-3, 0, 2), Vector3(3, 0, 2), 0.2), 1.0);

    desplazamiento_enemigo caminante, volador;
    caminante.setup(t, false, 0.2);
    volador.setup(t, true, 0.2);
    const Vector3 a = caminante.move(Vector3(-0.4, 0, 0), Vector3(1, 0, 0), 0.1, 1.0 / 60);
    const Vector3 b = volador.move(Vector3(-0.4, 0, 0), Vector3(1, 0, 0), 0.1, 1.0 / 60);
    EXPECT_NEAR(a.x, -0.4 + 0.065, 1e-9);
    EXPECT_NEAR(b.x, -0.4 + 0.1, 1e-9);
}

TEST_F(TerrenoTest, BarridoSacaDelBloqueoYParaAntesDelContacto) {
    terreno_interactivo* t = terreno({bloqueo(0, 0, 0.5)});
    const double alcance = 0.5 + 0.23 + 0.015;
    const Vector3 fuera = t->sweep(Vector3(0.2, 0.7, 0), Vector3(0.2, 0.7, 0), 0.23);
    EXPECT_NEAR(fuera.x, alcance, 1e-9);
    EXPECT_DOUBLE_EQ(fuera.y, 0.7);
    // At the exact centre there is no outward direction to follow, so the sweep falls back to +x.
    const Vector3 centro = t->sweep(Vector3(0, 0, 0), Vector3(0, 0, 0), 0.23);
    EXPECT_NEAR(centro.x, alcance, 1e-9);
    // Toward a point beyond the blocker: stops just short, no sliding.
    const Vector3 parada = t->sweep(Vector3(-3, 0, 0.1), Vector3(3, 0, 0.1), 0.23);
    EXPECT_NEAR(parada.z, 0.1, 1e-12);
    EXPECT_LT(parada.x, 0.0);
    EXPECT_GT(std::hypot(parada.x, parada.z), alcance);
    EXPECT_LT(std::hypot(parada.x, parada.z), alcance + 0.02);
    // With the full 0.23 this would fail: segment_clear keeps a margin of 0.05 and wants 0.78,
    // while the sweep keeps 0.015 and stops near 0.745. Taking off 0.04 lowers the demand to 0.74.
    EXPECT_TRUE(t->segment_clear(parada, parada, 0.23 - 0.04));
    // Past the blocker: reaches the target.
    EXPECT_EQ(t->sweep(Vector3(-3, 0, 2), Vector3(3, 0, 2), 0.23), Vector3(3, 0, 2));
}

TEST_F(TerrenoTest, CaminoNuncaEntraEnSolidoNiCortaEsquinas) {
    std::vector<terreno_interactivo::Bloqueo> muro;
    // 21 blockers of radius 0.2, set 0.3 m apart, overlap into a wall from z = -3.2 to 3.2, so the
    // path has to go round an end.
    for (int k = -10; k <= 10; ++k) muro.push_back(bloqueo(0, k * 0.3, 0.2));
    terreno_interactivo* t = terreno(muro);
    const auto camino = t->path(Vector3(-4, 0, 0.3), Vector3(4, 0, -0.2), false);
    ASSERT_GT(camino.size(), 2u);
    const engine::GridAStar& g = t->ground_grid;
    for (std::size_t i = 0; i < camino.size(); ++i) {
        const GridPoint p = *g.nearest_point(camino[i]);
        EXPECT_FALSE(g.is_point_solid(p)) << i;
        if (i == 0) continue;
        const GridPoint q = *g.nearest_point(camino[i - 1]);
        ASSERT_LE(std::abs(p.x - q.x), 1);
        ASSERT_LE(std::abs(p.y - q.y), 1);
        // A diagonal step needs both cells beside it free, or a body following it would clip the
        // corner.
        if (p.x != q.x && p.y != q.y) {
            EXPECT_FALSE(g.is_point_solid({p.x, q.y})) << i;
            EXPECT_FALSE(g.is_point_solid({q.x, p.y})) << i;
        }
    }
    // Only x is compared: the start's z of 0.3 lies between two grid points, and the path begins
    // on one.
    EXPECT_NEAR(camino.front().x, -4.0, 1e-9);
    EXPECT_NEAR(camino.back().x, 4.0, 1e-9);
}

TEST_F(TerrenoTest, PosicionesNoFinitasNoLleganALaRejilla) {
    terreno_interactivo* t = terreno({bloqueo(0, 0, 0.5)});
    const Vector3 malo(NaN, 0, 1);
    // Converting NaN or infinity to an integer is undefined in C++, so to_cell gives no cell at
    // all. The other queries have fixed answers for such input: no path, not clear, no slowing,
    // and a sweep or move that stays at its start.
    EXPECT_FALSE(t->to_cell(Vector2(NaN, 0)).has_value());
    EXPECT_FALSE(t->to_cell(Vector2(std::numeric_limits<double>::infinity(), 0)).has_value());
    EXPECT_TRUE(t->path(malo, Vector3(3, 0, 0), false).empty());
    EXPECT_TRUE(t->path(Vector3(3, 0, 0), malo, true, 0.78).empty());
    EXPECT_FALSE(t->segment_clear(malo, Vector3(3, 0, 0), 0.23));
    EXPECT_DOUBLE_EQ(t->slow_factor(malo, Vector3(3, 0, 0), 0.23), 1.0);
    EXPECT_EQ(t->sweep(Vector3(2, 0, 0), malo, 0.23), Vector3(2, 0, 0));
    EXPECT_TRUE(std::isnan(t->free_goal(malo, false).x));

    desplazamiento_enemigo d;
    d.setup(t, false, 0.23);
    EXPECT_EQ(d.move(Vector3(2, 0, 0), malo, 1.0, 0.1), Vector3(2, 0, 0));
    EXPECT_TRUE(std::isnan(d.move(malo, Vector3(2, 0, 0), 1.0, 0.1).x));
    EXPECT_EQ(d.move(Vector3(2, 0, 0), Vector3(3, 0, 0), NaN, 0.1), Vector3(2, 0, 0));
}

// Movement companion

TEST_F(TerrenoTest, SinServicioSeMueveEnLineaRecta) {
    desplazamiento_enemigo d;
    // No terrain can be found from root(), so nothing blocks: queries let the body through and
    // move() takes a plain 0.5 m step.
    d.setup(root(), false, 0.23);
    EXPECT_FALSE(d.terrain.is_valid());
    EXPECT_TRUE(d.clear(Vector3(), Vector3(5, 0, 0)));
    EXPECT_EQ(d.sweep(Vector3(), Vector3(5, 0, 0)), Vector3(5, 0, 0));
    EXPECT_EQ(d.free_goal(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_EQ(d.move(Vector3(), Vector3(5, 0, 0), 0.5, 0.1), Vector3(0.5, 0, 0));
}

TEST_F(TerrenoTest, AparicionPruebaMasUnoYMenosUnGrado) {
    const double d = 14.0, th = 0.7;
    auto punto = [&](double grados) {
        const double a = th + engine::math::deg_to_rad(grados);
        return Vector3(std::cos(a) * d, 0.3, std::sin(a) * d);
    };
    struct Caso {
        double bloqueo_grados, esperado_grados;
    } casos[] = {{0.0, 1.0}, {0.5, -1.0}, {30.0, 0.0}};
    // At 14 m one degree is 0.244 m, and the reach is 0.05 + 0.05 + 0.05 = 0.15 m. A blocker at 0
    // degrees leaves +1 free, which is preferred to -1. One at 0.5 is 0.12 m from both 0 and +1,
    // so -1 is taken.
    for (const Caso& c : casos) {
        const Vector3 b = punto(c.bloqueo_grados);
        terreno_interactivo* t = terreno({bloqueo(b.x, b.z, 0.05)});
        desplazamiento_enemigo mov;
        mov.setup(t, false, 0.05);
        const Vector3 r = mov.spawn_position(punto(0.0));
        const Vector3 e = punto(c.esperado_grados);
        EXPECT_NEAR(r.x, e.x, 1e-9) << c.bloqueo_grados;
        EXPECT_NEAR(r.z, e.z, 1e-9) << c.bloqueo_grados;
        EXPECT_DOUBLE_EQ(r.y, 0.3);
        t->free_now();
    }
}

TEST_F(TerrenoTest, LineaLibreIgnoraLaRutaYBloqueadaSigueLaRuta) {
    terreno_interactivo* t = terreno({bloqueo(0, 0, 1.0)});
    desplazamiento_enemigo d;
    d.setup(t, false, 0.23);
    // A planted route, with time left on its timer: if move() followed it, the step would bend
    // toward (9, 9).
    d.route = {Vector2(9, 9), Vector2(10, 10)};
    d.timer = 10.0;
    const Vector3 recto = d.move(Vector3(-3, 0, 3), Vector3(3, 0, 3), 0.5, 0.1);
    EXPECT_NEAR(recto.x, -2.5, 1e-9);
    EXPECT_NEAR(recto.z, 3.0, 1e-9);

    d.reset();
    const Vector3 desde(-3, 0, 0), meta(3, 0, 0);
    const Vector3 paso = d.move(desde, meta, 0.2, 0.1);
    ASSERT_FALSE(d.route.empty());
    ASSERT_LT(d.index, static_cast<int>(d.route.size()));
    // The point steered to is in clear line, and the next one is not.
    const Vector2 objetivo = d.route[d.index];
    EXPECT_TRUE(d.clear(desde, Vector3(objetivo.x, 0, objetivo.y)));
    if (d.index + 1 < static_cast<int>(d.route.size())) {
        EXPECT_FALSE(d.clear(desde, Vector3(d.route[d.index + 1].x, 0, d.route[d.index + 1].y)));
    }
    EXPECT_NEAR((paso - desde).length(), 0.2, 1e-9);
    EXPECT_TRUE(t->segment_clear(paso, paso, 0.23 - 0.04));
    // The new route comes with a full 0.5 s timer, not yet reduced by this step's 0.1.
    EXPECT_DOUBLE_EQ(d.timer, 0.5);
}

TEST_F(TerrenoTest, BalanceoSoloConLineaLibre) {
    terreno_interactivo* t = terreno({bloqueo(0, 1.0, 0.3)});
    desplazamiento_enemigo d;
    d.setup(t, true, 0.23);
    const Vector3 lado(0, 0, 1);
    // Straight line clear, curved step clear: swayed.
    const Vector3 a = d.move(Vector3(-3, 0, -2), Vector3(3, 0, -2), 0.5, 0.1, lado);
    EXPECT_NEAR(a.z, -2.0 + 0.5, 1e-9);
    // Straight line clear, curved step into the blocker: not swayed.
    const Vector3 b = d.move(Vector3(-0.2, 0, 0.2), Vector3(3, 0, 0.2), 0.2, 0.1, lado * 2.0);
    // Swayed, the step would end at z = 0.2 + 0.2 * 2 = 0.6, only 0.4 m from the blocker's centre,
    // where 0.3 + 0.23 + 0.05 = 0.58 is needed.
    EXPECT_NEAR(b.z, 0.2, 1e-9);
}

}  // namespace
