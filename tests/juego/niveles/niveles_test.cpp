// The street crossing and the pirate port built headless: the terrain
// variants' census of blockers and slow zones, the facade lowering, the spawn
// angles of the street arms, the port's parts, the ship and cloud motion, and
// the static props merged into few meshes.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "engine/render/label_3d.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/resources/package.h"
#include "scripts/environment/cruce_ley_seca.h"
#include "scripts/environment/puerto/puerto_pirata.h"
#include "scripts/environment/puerto/puerto_pirata_propuesta.h"
#include "scripts/environment/terreno_puerto.h"
#include "scripts/environment/terreno_urbano.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::Vector3;

// Shared setup for every level test here. Each test mounts its own level, and the raw pointers it
// holds stay owned by the tree, valid until the destructor frees the nodes.
class Niveles : public juego_test::TreeFixture {
protected:
    Niveles() {
        engine::Package::reset();
        // The first-person flag is static, so it outlives a test. It is cleared both here and in
        // the destructor because one test sets it to true, which would keep every facade standing
        // in the tests after it.
        EstadoPartida::camara_primera_persona = false;
    }
    ~Niveles() override {
        // A derived destructor body runs before its base's, so the levels are freed while the
        // fixture's tree still exists.
        for (engine::Node* n : root()->get_children()) n->free_now();
        EstadoPartida::camara_primera_persona = false;
    }

    // The game scene's layout: the level named `Desierto`, then the terrain.
    template <class Nivel, class Terreno>
    std::pair<Nivel*, Terreno*> montar() {
        // The level enters the tree before the terrain, so a sibling named `Desierto` is already
        // there when the terrain is added. Both returned pointers are non-owning, since ownership
        // moves into the scene node.
        auto* escena = add<engine::Node3D>("Escena");
        auto nivel = std::make_unique<Nivel>();
        nivel->set_name("Desierto");
        auto* n = escena->add_child(std::move(nivel));
        auto* t = escena->add_child(std::make_unique<Terreno>());
        return {n, t};
    }

    // Counts blockers by kind and radius, with the radius as whole centimetres in the key: 0.85
    // gives "mobiliario_urbano/85". Rounding matters, since a product such as 0.29 * 100 falls
    // just short of 29 and a plain cast would drop a centimetre.
    static std::map<std::string, int> por_clase(const terreno_interactivo& t) {
        std::map<std::string, int> cuenta;
        for (const auto& b : t.blockers) cuenta[b.kind + "/" + std::to_string(static_cast<int>(std::lround(b.radius * 100)))]++;
        return cuenta;
    }

    // Counts the mesh instances of a whole subtree, the given node included, so a merged group
    // holding a single mesh gives 1.
    static int mallas(engine::Node* n) {
        int k = dynamic_cast<engine::MeshInstance3D*>(n) ? 1 : 0;
        for (engine::Node* h : n->get_children()) k += mallas(h);
        return k;
    }
};

TEST_F(Niveles, ElCruceDaSesentaYSeisBloqueosYSeisZonasLentas) {
    auto [cruce, terreno] = montar<cruce_ley_seca, terreno_urbano>();
    EXPECT_TRUE(terreno->is_in_group("terreno_interactivo"));
    ASSERT_EQ(terreno->blockers.size(), 66u);
    ASSERT_EQ(terreno->slow_zones.size(), 6u);
    // 40 walls (0.85), 4 lamps and 4 hydrants (0.22), 4 bins (0.35), 4 crates
    // (0.3), 2 cars and 8 car ends (1.05).
    const std::map<std::string, int> esperado{{"mobiliario_urbano/85", 40}, {"mobiliario_urbano/22", 8},
                                              {"mobiliario_urbano/35", 4},  {"mobiliario_urbano/30", 4},
                                              {"mobiliario_urbano/105", 10}};
    // The groups add up to the 66 asserted above: 40 + 8 + 4 + 4 + 10. Comparing whole maps also
    // fails on a kind or radius that is not listed.
    EXPECT_EQ(por_clase(*terreno), esperado);
    for (const auto& b : terreno->blockers) EXPECT_DOUBLE_EQ(b.height, 2.0);
    for (const auto& z : terreno->slow_zones) {
        EXPECT_EQ(z.kind, "basura");
        EXPECT_DOUBLE_EQ(z.radius, 0.6);
        EXPECT_DOUBLE_EQ(z.factor, 0.65);
    }
    // A car's five circles lie along its heading: the one turned a quarter
    // turn runs along x at z = 1.8.
    int a_lo_largo_de_x = 0;
    // A blocker's centre is a 2D point whose y holds the world z. The radius test keeps only the
    // 1.05 m car circles, ten in all, so five on this line are one whole car.
    for (const auto& b : terreno->blockers)
        if (b.radius > 1.0 && std::abs(b.center.y - 1.8) < 1e-9) ++a_lo_largo_de_x;
    EXPECT_EQ(a_lo_largo_de_x, 5);
    // A heap slows a step through it and never blocks it.
    const Vector3 desde(1.8 - 2.0, 0, -5.5), hasta(1.8 + 2.0, 0, -5.5);
    // The step runs from x = -0.2 to x = 3.8 at z = -5.5. The same step is asked both questions,
    // and the factor returned is the one the zone carries, 0.65.
    EXPECT_TRUE(terreno->segment_clear(desde, hasta, 0.3));
    EXPECT_DOUBLE_EQ(terreno->slow_factor(desde, hasta, 0.3), 0.65);
    (void)cruce;
}

TEST_F(Niveles, ElPuertoDaVeintitresBloqueosYNingunaZonaLenta) {
    auto [puerto, terreno] = montar<puerto_pirata, terreno_puerto>();
    ASSERT_EQ(terreno->blockers.size(), 23u);
    EXPECT_TRUE(terreno->slow_zones.empty());
    int carga = 0, baranda = 0;
    for (const auto& b : terreno->blockers) {
        EXPECT_EQ(b.kind, "carga_puerto");
        // The radii are compared exactly against the literals. A blocker with another radius would
        // enter neither count, and then 7 + 16 could no longer make the 23 asserted above.
        if (b.radius == 0.78) {
            ++carga;
            EXPECT_DOUBLE_EQ(b.height, 1.15);
        } else if (b.radius == 0.35) {
            ++baranda;
            EXPECT_DOUBLE_EQ(b.height, 1.2) << "a rail marker has no height of its own";
            EXPECT_DOUBLE_EQ(std::abs(b.center.x), 19.0);
        }
    }
    EXPECT_EQ(carga, 7);
    EXPECT_EQ(baranda, 16);
    // The rain finds no ground to wet; the port answers no spawn angle.
    EXPECT_EQ(puerto->get_node_or_null("Suelo"), nullptr);
    // Going through the Node base makes this a run-time question about the object itself: a null
    // result means the port's terrain does not implement the spawn-angle interface.
    EXPECT_EQ(dynamic_cast<OrigenApariciones*>(static_cast<engine::Node*>(terreno)), nullptr);
}

TEST_F(Niveles, SinObstaculosNiLaPropuestaDanBloqueos) {
    auto [propuesta, terreno] = montar<puerto_pirata_propuesta, terreno_puerto>();
    EXPECT_EQ(propuesta->get_node_or_null("Obstaculos"), nullptr);
    EXPECT_EQ(propuesta->get_node_or_null("ColisionMuelle"), nullptr);
    // With no obstacle nodes to read, the terrain must end up empty rather than fail or fall back
    // on a default layout.
    EXPECT_TRUE(terreno->blockers.empty());
    EXPECT_TRUE(terreno->slow_zones.empty());
    // Its grids are rebuilt all the same: the centre is walkable.
    EXPECT_TRUE(terreno->segment_clear(Vector3(-5, 0, 0), Vector3(5, 0, 0), 0.4));
}

TEST_F(Niveles, LaFachadaQueTapaLaCamaraBajaAUnMunon) {
    auto [cruce, terreno] = montar<cruce_ley_seca, terreno_urbano>();
    (void)terreno;
    // Both lambdas look nodes up by path on every call, and a facade counts as lowered once its
    // vertical scale is under one half.
    auto bloque = [&](const char* n) { return cruce->template get_node<engine::Node3D>(n); };
    auto bajada = [&](engine::Node3D* b) { return b->get_node<engine::Node3D>("Fachada")->get_scale().y < 0.5; };
    struct Caso {
        Vector3 camara;
        const char* bajado;  // null: none
    };
    // The camera's signs in x and z pick the building: (5, 9, -5) lowers `Edificio_1_-1`. A camera
    // on either axis stands over a street and lowers none.
    const Caso casos[] = {
        {{5, 9, 5}, "Edificio_1_1"},     {{-5, 9, 5}, "Edificio_-1_1"}, {{5, 9, -5}, "Edificio_1_-1"},
        {{-5, 9, -5}, "Edificio_-1_-1"}, {{0, 9, 5}, nullptr},          {{5, 9, 0}, nullptr},
        {{0, 20, 0}, nullptr},
    };
    const char* nombres[] = {"Edificio_-1_-1", "Edificio_-1_1", "Edificio_1_-1", "Edificio_1_1"};
    // The cases run one after another on the same level, so each call must also raise what the
    // previous one lowered. The second case fails if `Edificio_1_1` stays down from the first.
    for (const Caso& c : casos) {
        cruce->bajar_fachadas(c.camara);
        for (const char* n : nombres) {
            // The null check comes first because building a std::string from a null pointer is
            // undefined behaviour.
            const bool debe = c.bajado && std::string(c.bajado) == n;
            engine::Node3D* b = bloque(n);
            const double h = b->get_meta("altura").as_real();
            EXPECT_EQ(bajada(b), debe) << n << " camera " << c.camara.x << "," << c.camara.z;
            auto* fachada = b->get_node<engine::Node3D>("Fachada");
            // The height comes from the building's own metadata, so the rule holds for each size.
            // For a height of 8 the facade's y is 4.0 standing and 0.8 lowered.
            EXPECT_DOUBLE_EQ(fachada->get_position().y, debe ? 0.1 * h : 0.5 * h);
            EXPECT_EQ(b->get_node<engine::Node3D>("Ventanas")->is_visible(), !debe);
            EXPECT_EQ(b->get_node<engine::Node3D>("Letrero")->is_visible(), !debe);
            int cornisas_visibles = 0;
            // The rfind call with position 0 is a prefix test, so it matches each numbered
            // cornice. One of the four stays visible on a lowered building.
            for (engine::Node* h2 : b->get_children())
                if (h2->get_name().rfind("Cornisa", 0) == 0 && static_cast<engine::Node3D*>(h2)->is_visible())
                    ++cornisas_visibles;
            EXPECT_EQ(cornisas_visibles, debe ? 1 : 4) << n;
        }
    }
    // With the first-person view every facade stands, wherever the camera is.
    EstadoPartida::camara_primera_persona = true;
    // This camera lowered `Edificio_1_1` in the first case, and the last case left all four
    // standing, so only the flag can account for the result here.
    cruce->bajar_fachadas(Vector3(5, 9, 5));
    for (const char* n : nombres) EXPECT_FALSE(bajada(bloque(n))) << n;
    // Heights and signs by quadrant.
    EXPECT_DOUBLE_EQ(bloque("Edificio_1_1")->get_meta("altura").as_real(), 8.0);
    EXPECT_DOUBLE_EQ(bloque("Edificio_1_-1")->get_meta("altura").as_real(), 10.0);
    EXPECT_EQ(bloque("Edificio_-1_-1")->get_node<engine::Label3D>("Letrero")->text, "HOTEL ROYALE");
    EXPECT_EQ(bloque("Edificio_-1_1")->get_node<engine::Label3D>("Letrero")->text, "SPEAKEASY");
    EXPECT_EQ(bloque("Edificio_1_-1")->get_node<engine::Label3D>("Letrero")->text, "PHARMACY");
    EXPECT_EQ(bloque("Edificio_1_1")->get_node<engine::Label3D>("Letrero")->text, "GRAND BANK");
}

// Every vertex of each parked sedan lies inside the union of the level's
// blocker circles, so no bumper or wing sticks out of its footprint.
TEST_F(Niveles, CadaSedanCabeEnSusCirculosDeBloqueo) {
    auto [cruce, terreno] = montar<cruce_ley_seca, terreno_urbano>();
    int coches = 0;
    for (engine::Node* n : cruce->get_node("Decoracion")->get_children()) {
        auto* marca = dynamic_cast<engine::Node3D*>(n);
        // Decoracion also holds children that are not cars. The cast yields null for a child
        // without a 3D transform, which is skipped before its name is read.
        if (!marca || marca->get_name().find("Automovil") == std::string::npos) continue;
        ++coches;
        // The model built alone, placed as the marker places it.
        auto* suelto = add<engine::Node3D>("Suelto");
        // The loose copy takes the marker's world transform, so the vertices it yields are in the
        // same world space as the blocker circles.
        suelto->set_global_transform(marca->get_global_transform());
        sedan_1928::construir(suelto);
        // Starting from zero means vertices inside a circle, which give negative values, never
        // count. The result is positive only if some vertex lies outside them all.
        double peor = 0.0;  // how far the worst vertex reaches beyond its nearest circle
        for (auto* malla : suelto->find_children_of_type<engine::MeshInstance3D>("*", true)) {
            const engine::Transform3D t = malla->get_global_transform();
            for (int k = 0; k < malla->get_mesh()->get_surface_count(); ++k)
                for (const Vector3& v : malla->get_mesh()->surface_get_arrays(k).vertices) {
                    const Vector3 p = t.xform(v);
                    // Signed distance to the nearest circle edge, seen from above: a vertex 1.00 m
                    // from the centre of a 1.05 m circle gives -0.05, one at 1.20 m gives 0.15.
                    // Taking the minimum over the blockers is what makes this a test against their
                    // union.
                    double fuera = 1e9;
                    for (const auto& b : terreno->blockers)
                        fuera = std::min(fuera, engine::Vector2(p.x, p.z).distance_to(b.center) - b.radius);
                    peor = std::max(peor, fuera);
                }
        }
        EXPECT_LE(peor, 0.0) << marca->get_name() << " sticks out by " << peor << " m";
        suelto->free_now();
    }
    // Without this count the test would pass with no car found, since the loop body would never
    // run.
    EXPECT_EQ(coches, 2);
}

TEST_F(Niveles, ElCruceSeConstruyeUnaSolaVez) {
    auto [cruce, terreno] = montar<cruce_ley_seca, terreno_urbano>();
    (void)terreno;
    const int hijos = cruce->get_child_count();
    engine::Node* escena = cruce->get_parent();
    // Removing the level hands its ownership back, and adding it again makes the same object enter
    // the tree a second time. The pointer `cruce` therefore stays valid, and parts built again on
    // that second entry would show up as extra children.
    std::unique_ptr<engine::Node> fuera = escena->remove_child(cruce);
    escena->add_child(std::move(fuera));
    EXPECT_EQ(cruce->get_child_count(), hijos);
    int decoraciones = 0;
    for (engine::Node* h : cruce->get_children()) decoraciones += h->get_name() == "Decoracion";
    EXPECT_EQ(decoraciones, 1);
}

TEST_F(Niveles, LosAngulosDeAparicionCaenEnLosCuatroBrazos) {
    terreno_urbano t;
    // On a ring of radius 14 a sideways offset of 4.25 is reached at asin(4.25 / 14), about 0.308
    // radians or 17.7 degrees either side of an arm's axis.
    const double limite = std::asin(4.25 / 14.0);
    EXPECT_NEAR(limite, 0.3084, 1e-4);
    std::set<int> brazos;
    for (uint64_t semilla = 1; semilla <= 400; ++semilla) {
        // Two generators with the same seed yield the same sequence, so the second one replays the
        // draws made inside `angulo_aparicion`. The check therefore fixes the order and ranges of
        // the draws as well as the formula.
        engine::RandomNumberGenerator rng(semilla), espejo(semilla);
        const double a = t.angulo_aparicion(rng);
        // The offset is the first draw, the arm the second.
        const double l = espejo.randf_range(-4.25, 4.25);
        const int64_t n = espejo.randi_range(0, 3);
        EXPECT_DOUBLE_EQ(a, n * std::numbers::pi / 2 + std::asin(l / 14.0));
        brazos.insert(static_cast<int>(n));
        // The remainder folds the angle onto the nearest quarter turn, so the four arms share one
        // limit: 3 * pi / 2 + 0.2 comes back as 0.2.
        const double desvio = std::remainder(a, std::numbers::pi / 2);
        EXPECT_LE(std::abs(desvio), limite + 1e-12);
        // On the ring the enemy stands on the street, 0.25 m inside the kerb at most.
        const double x = 14 * std::cos(a), z = 14 * std::sin(a);
        // The smaller coordinate is the one across the street, and it equals the drawn offset. At
        // the extreme of 4.25 the other coordinate is about 13.34.
        EXPECT_LE(std::min(std::abs(x), std::abs(z)), 4.25 + 1e-9);
    }
    // Over 400 seeds each arm has to come up at least once, so a draw stuck on fewer arms is
    // caught.
    EXPECT_EQ(brazos.size(), 4u);
}

TEST_F(Niveles, ElPuertoAnimaBarcosYBanderas) {
    auto [puerto, terreno] = montar<puerto_pirata, terreno_puerto>();
    (void)terreno;
    ASSERT_EQ(puerto->boats.size(), 3u);
    ASSERT_EQ(puerto->flags.size(), 3u);
    EXPECT_DOUBLE_EQ(puerto->boats[2]->get_scale().x, 1.5);
    // The phases 1.2 and 3.6 below are 2.0 times 0.6 and 1.8, and the index shifts each boat and
    // flag so that they do not move in step. Boat 0 ends at about -0.25 + 0.084 = -0.166.
    puerto->animar(2.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(puerto->boats[i]->get_position().y, -0.25 + 0.09 * std::sin(1.2 + i), 1e-9);
        EXPECT_NEAR(puerto->flags[i]->get_rotation().y, 0.1 * std::sin(3.6 + i), 1e-9);
    }
    // Heading and scale stay.
    EXPECT_NEAR(puerto->boats[1]->get_scale().x, 1.0, 1e-9);
    EXPECT_NEAR(puerto->boats[2]->get_scale().y, 1.5, 1e-9);
}

// The eight cones stand centred at y = -1, half under the sea: the tallest
// (20 m) rises 9 m above it, the lowest (8 m) 3 m.
TEST_F(Niveles, LasIslasTienenSuCentroAUnMetroBajoElAgua) {
    auto [puerto, terreno] = montar<puerto_pirata, terreno_puerto>();
    (void)terreno;
    auto* islas = dynamic_cast<engine::Node3D*>(puerto->get_node_or_null("Islas"));
    ASSERT_NE(islas, nullptr);
    // The cones are merged into one mesh, so their positions can only be checked through its
    // bounding box. That is also why child 0 is enough below.
    ASSERT_EQ(mallas(islas), 1);
    auto* malla = dynamic_cast<engine::MeshInstance3D*>(islas->get_child(0));
    ASSERT_NE(malla, nullptr);
    // The box is taken to world space before comparing, since the mesh's own box is relative to
    // its node.
    const engine::AABB caja = malla->get_aabb().xform(malla->get_global_transform());
    EXPECT_NEAR(caja.position.y, -1.0 - 10.0, 1e-6);
    EXPECT_NEAR(caja.position.y + caja.size.y, -1.0 + 10.0, 1e-6);
    // The eight centres stand 28 m apart from x = -100 to x = 96. With 14 m of cone on either side
    // the box runs from -114 to 110.
    EXPECT_NEAR(caja.position.x, -100.0 - 14.0, 1e-6);
    EXPECT_NEAR(caja.position.x + caja.size.x, -100.0 + 28.0 * 7 + 14.0, 1e-6);
}

TEST_F(Niveles, LasNubesDeLaPropuestaDerivanCientoVeinteMetrosEnMilSegundos) {
    auto [propuesta, terreno] = montar<puerto_pirata_propuesta, terreno_puerto>();
    (void)terreno;
    ASSERT_EQ(propuesta->clouds.size(), 7u);
    // Starting positions are kept per cloud and only the difference is checked, so the clouds may
    // start anywhere. A thousand one-second frames at 0.12 m each give 120 m, and a cloud that
    // wrapped round on the way would fail.
    std::vector<double> antes;
    for (auto* n : propuesta->clouds) antes.push_back(n->get_position().x);
    step_frames(1000, 1.0);
    for (size_t i = 0; i < antes.size(); ++i) EXPECT_NEAR(propuesta->clouds[i]->get_position().x - antes[i], 120.0, 1e-6);
}

TEST_F(Niveles, LosAccesoriosEstaticosSeFundenEnPocasMallas) {
    auto [cruce, t1] = montar<cruce_ley_seca, terreno_urbano>();
    (void)t1;
    // The markers stay under Decoracion; their meshes are one merged mesh.
    EXPECT_EQ(mallas(cruce->get_node("Decoracion")), 1);
    // This is a ceiling for the whole level, not an exact census like the merged groups, so a few
    // more separate meshes still fit under it.
    EXPECT_LT(mallas(cruce), 50);
    // The port is mounted here without a terrain and beside the crossing, since only its own
    // subtree is counted.
    auto* puerto = add<puerto_pirata>();
    EXPECT_EQ(mallas(puerto->get_node("Tablones")), 1);
    auto* tablas = dynamic_cast<engine::MeshInstance3D*>(puerto->get_node("Tablones")->get_child(0));
    ASSERT_NE(tablas, nullptr);
    EXPECT_EQ(tablas->get_mesh()->get_surface_count(), 5) << "one surface per plank material";
    EXPECT_LT(mallas(puerto), 40);
}

}  // namespace
