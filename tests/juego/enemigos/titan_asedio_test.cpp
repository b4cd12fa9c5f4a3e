// The siege titan: its scaled values, a seeded duel with both attacks, the
// repetition rule, the landed punch's shove, the rigid-piece animation and
// its place as the phase-3 boss.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh_instance_3d.h"
#include "engine/resources/package.h"
#include "scenes/enemies/registro_escenas_enemigos.h"
#include "scenes/enemies/titan_asedio.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/enemies/animacion_titan.h"
#include "scripts/enemies/proyectil_plasma.h"
#include "scripts/enemies/titan_asedio.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/escalado_fase.h"
#include "scripts/navigation/desplazamiento_enemigo.h"
#include "tests/juego/enemigos/enemigos_fixture.h"
#include "tests/juego/oleadas/oleadas_fixture.h"

using engine::Vector3;
using Estado = titan_asedio::State;

namespace {

constexpr double PASO = 1.0 / 60.0;

class TitanTest : public enemigos_test::EnemigosEnTerreno {
protected:
    void SetUp() override {
        EnemigosEnTerreno::SetUp();
        vaquero->max_health = vaquero->health = 1.0e7;
        vaquero->dano_recibido.connect([this](double d) { golpes.push_back(d); });
    }
    // A titan at `donde` with its decisions seeded.
    titan_asedio* poner(const Vector3& donde, uint64_t semilla, int64_t fase = 1) {
        auto t = escena_titan_asedio::crear();
        t->respawn_automatico = false;
        if (fase > 1) EscaladoFase::aplicar(t.get(), fase);
        titan_asedio* titan = escena->add_child(std::move(t));
        titan->decision_rng.set_seed(semilla);
        titan->respawn();
        titan->set_global_position(donde);
        titan->suelo();
        return titan;
    }
    void correr(double segundos, const std::function<void()>& cada_paso = {}) {
        for (int i = 0; i < static_cast<int>(segundos / PASO); ++i) {
            step_physics(1);
            if (cada_paso) cada_paso();
        }
    }
    // A blocker circle on the ground plane, as a level marker gives one.
    void bloqueo(double x, double z, double radio) {
        terreno->blockers.push_back({engine::Vector2(x, z), radio, "carga_puerto", 1.2});
        terreno->rebuild();
    }
    // A titan about to land its punch on the player at `donde`, 1.35 m ahead of it.
    titan_asedio* golpe_listo(const Vector3& donde) {
        vaquero->set_global_position(donde);
        titan_asedio* t = poner(Vector3(0, 0, 0), 5);
        t->state = Estado::PUNCH;
        t->elapsed = 0.0;
        t->punch_applied = false;
        return t;
    }
    std::vector<double> golpes;
};

TEST_F(TitanTest, EnLaFaseTresTieneTresMilDoscientosDeVidaYGolpeaConVeinticuatroYCuarentaYOcho) {
    titan_asedio* t = poner(Vector3(0, 0, 8), 1, 3);
    EXPECT_DOUBLE_EQ(t->max_health, 3200.0);
    EXPECT_DOUBLE_EQ(t->health, 3200.0);
    EXPECT_DOUBLE_EQ(t->ranged_damage, 24.0);
    EXPECT_DOUBLE_EQ(t->punch_damage, 48.0);
    EXPECT_NEAR(t->approach_speed, 2.304, 1e-12);
    EXPECT_DOUBLE_EQ(t->radius, 0.9);
    EXPECT_DOUBLE_EQ(t->movement->radius, 1.25);
    // No field `navigation`: the knockback takes its ray fallback.
    EXPECT_EQ(t->campo_navigation(), nullptr);

    titan_asedio* base = poner(Vector3(0, 0, -8), 2);
    EXPECT_DOUBLE_EQ(base->max_health, 800.0);
    // Orbiting is bounded by the radius, not by orbit_speed.
    EXPECT_GE(base->velocidad_orbita(), 1.0125 - 1e-9);
    EXPECT_LE(base->velocidad_orbita(), 1.1875 + 1e-9);
    EXPECT_NEAR(base->velocidad_orbita(), base->personal_radius * 0.25, 1e-12);
}

// A still player, a seeded titan: both attacks happen, bolts carry the ranged
// damage and landed punches the punch damage, and no kind is chosen three
// times in a row unless the jump could not be prepared.
TEST_F(TitanTest, UnDueloSembradoTieneDisparosDePlasmaYPunetazosConSalto) {
    for (uint64_t semilla : {3u, 11u, 42u}) {
        golpes.clear();
        titan_asedio* t = poner(Vector3(0, 0, 9), semilla);
        std::vector<Estado> vistos;
        double peor_encaro = 1.0;
        std::vector<std::string> ataques;
        Estado antes = t->state;
        correr(45.0, [&] {
            if (t->state != antes) {
                vistos.push_back(t->state);
                if (t->state == Estado::WINDUP || t->state == Estado::CHARGE) ataques.push_back(t->last_attack);
                antes = t->state;
            }
            // Past the first turn it keeps facing the player (the model looks along -z).
            if (vistos.size() > 2) {
                const Vector3 hacia = (vaquero->get_global_position() - t->get_global_position()) * Vector3(1, 0, 1);
                const Vector3 frente = -t->get_global_basis().z * Vector3(1, 0, 1);
                if (hacia.length() > 0.5) peor_encaro = std::min(peor_encaro, hacia.normalized().dot(frente.normalized()));
            }
        });
        EXPECT_GT(peor_encaro, 0.8) << semilla;
        EXPECT_GT(t->shots_fired, 0) << semilla;
        EXPECT_GT(t->attacks_landed, 0) << semilla;
        EXPECT_NE(std::find(vistos.begin(), vistos.end(), Estado::JUMP), vistos.end()) << semilla;
        EXPECT_NE(std::find(vistos.begin(), vistos.end(), Estado::LAND), vistos.end()) << semilla;
        EXPECT_NE(std::find(golpes.begin(), golpes.end(), 12.0), golpes.end()) << semilla;
        EXPECT_NE(std::find(golpes.begin(), golpes.end(), 6.0), golpes.end()) << semilla;
        for (double g : golpes) EXPECT_TRUE(g == 12.0 || g == 6.0) << g;
        for (std::size_t i = 2; i < ataques.size(); ++i)
            EXPECT_FALSE(ataques[i] == "punetazo" && ataques[i - 1] == "punetazo" && ataques[i - 2] == "punetazo");
        // A standing player is within reach of every jump punch.
        const auto saltos = std::count(vistos.begin(), vistos.end(), Estado::PUNCH);
        EXPECT_EQ(t->attacks_landed, saltos) << semilla;
        // The titan comes back to the ground after each jump.
        EXPECT_NEAR(t->get_global_position().y, 0.0, 1e-6);
        t->free_now();
        for (auto* b : escena->find_children_of_type<proyectil_plasma>("*")) b->free_now();
    }
}

// The landed punch shoves the player outward even with nothing for a ray to
// hit, and along the titan's facing when the player stands inside it.
TEST_F(TitanTest, ElPunetazoEmpujaAlJugadorSinDependerDeUnRayo) {
    struct Caso {
        Vector3 jugador;
        Vector3 esperado;  // direction of the shove
    };
    for (const Caso& c : {Caso{Vector3(0, 0, -1.35), Vector3(0, 0, -1)}, Caso{Vector3(0, 0, 0), Vector3(0, 0, -1)}}) {
        golpes.clear();
        vaquero->set_global_position(c.jugador);
        titan_asedio* t = poner(Vector3(0, 0, 0), 5);
        t->state = Estado::PUNCH;
        t->elapsed = 0.0;
        t->punch_applied = false;
        correr(0.5);
        ASSERT_EQ(golpes.size(), 1u);
        EXPECT_DOUBLE_EQ(golpes[0], 12.0);
        EXPECT_EQ(t->attacks_landed, 1);
        const Vector3 movido = vaquero->get_global_position() - c.jugador;
        EXPECT_NEAR(movido.length(), titan_asedio::EMPUJE_JUGADOR, 1e-6);
        EXPECT_GT(movido.normalized().dot(c.esperado), 0.999);
        t->free_now();
    }
    // Out of reach: no damage, no count, no shove.
    golpes.clear();
    vaquero->set_global_position(Vector3(0, 0, -3));
    titan_asedio* t = poner(Vector3(0, 0, 0), 5);
    t->state = Estado::PUNCH;
    t->punch_applied = false;
    correr(0.5);
    EXPECT_TRUE(golpes.empty());
    EXPECT_EQ(t->attacks_landed, 0);
    EXPECT_NEAR((vaquero->get_global_position() - Vector3(0, 0, -3)).length(), 0.0, 1e-9);
}

// The shove meets the level as an enemy would: it stops at a blocker circle,
// follows the ground's height, and leaves a player the punch killed in place.
TEST_F(TitanTest, ElEmpujeDelPunetazoRespetaBloqueosSueloYMuerte) {
    // A crate 0.4 m behind the player: he stops at its edge, not inside it.
    bloqueo(0.0, -2.2, 0.4);
    titan_asedio* t = golpe_listo(Vector3(0, 0, -1.35));
    double mas_cerca = 1e9;
    correr(0.5, [&] { mas_cerca = std::min(mas_cerca, (vaquero->get_global_position() - Vector3(0, 0, -2.2)).length()); });
    ASSERT_EQ(t->attacks_landed, 1);
    EXPECT_GE(mas_cerca, 0.4 + 0.3);  // crate radius + the player's body
    EXPECT_GT((vaquero->get_global_position() - Vector3(0, 0, -1.35)).length(), 0.1) << "the shove still moves him";
    t->free_now();
    terreno->blockers.clear();
    terreno->rebuild();

    // A raised flagstone where the shove ends: he stands on it, not sunk in it.
    auto* losa = escena->add_child<engine::StaticBody3D>("Losa");
    losa->add_shape(engine::CollisionShape::box(Vector3(4, 0.3, 1.5),
                                                engine::Transform3D(engine::Basis(), Vector3(0, 0.0, -2.75))));
    t = golpe_listo(Vector3(0, 0, -1.35));
    correr(0.5);
    EXPECT_NEAR(vaquero->get_global_position().z, -1.35 - titan_asedio::EMPUJE_JUGADOR, 1e-6);
    EXPECT_NEAR(vaquero->get_global_position().y, 0.15, 1e-6);
    t->free_now();
    losa->free_now();

    // A killing punch: the dead player is not moved.
    golpes.clear();
    t = golpe_listo(Vector3(0, 0, -1.35));
    vaquero->health = t->punch_damage * 0.5;
    correr(0.5);
    ASSERT_EQ(golpes.size(), 1u);
    EXPECT_LE(vaquero->health, 0.0);
    EXPECT_NEAR((vaquero->get_global_position() - Vector3(0, 0, -1.35)).length(), 0.0, 1e-12);
}

// A blocker over the approach point: the titan heads for the nearest free
// point, which leads it round the blocker to its radius without ever pressing
// against it.
TEST_F(TitanTest, AlAcercarseVaAlPuntoLibreMasCercanoYNoEmpujaElBloqueo) {
    bloqueo(0.0, 3.6, 1.0);  // covers the approach point at 4.05..4.75 m on +z
    titan_asedio* t = poner(Vector3(0, 0, 9), 7);
    const Vector3 pedido(0, 0, t->personal_radius);
    ASSERT_GT((t->movement->free_goal(pedido) - pedido).length(), 0.5) << "the approach point must lie inside the blocker";
    int tocando = 0;
    double estancado = 0.0;
    int pasos = 0;
    while (t->state == Estado::APPROACH && pasos++ < 600) {
        step_physics(1);
        if (!t->movement->clear(t->get_global_position(), t->get_global_position())) ++tocando;
        estancado = std::max(estancado, t->stalled_seconds);
    }
    EXPECT_EQ(tocando, 0) << "steps the titan pressed against the blocker";
    EXPECT_EQ(estancado, 0.0);
    EXPECT_EQ(t->state, Estado::ORBIT);
    EXPECT_LT((t->get_global_position() - vaquero->get_global_position()).length(), t->personal_radius + 0.25);
}

TEST_F(TitanTest, ElModeloCumpleSuContratoYLaAnimacionColocaLasPiezas) {
    titan_asedio* t = poner(Vector3(0, 0, 6), 9);
    ASSERT_TRUE(t->model.get());
    ASSERT_TRUE(t->muzzle.get());
    ASSERT_EQ(t->limbs.size(), 2u);
    EXPECT_GE(t->limbs["golpe"].parts.size(), 10u);
    EXPECT_GE(t->limbs["canon"].parts.size(), 10u);
    ASSERT_TRUE(t->motion->listo);
    ASSERT_EQ(t->motion->piernas.size(), 2u);
    for (const auto& p : t->motion->piernas) {
        EXPECT_FALSE(p.upper.empty());
        EXPECT_FALSE(p.lower.empty());
        EXPECT_FALSE(p.boot.empty());
    }
    EXPECT_TRUE(t->get_attack_contact_position().has_value());
    EXPECT_NEAR(t->get_aim_position()->y, 1.9, 1e-9);

    // Crouching plants the feet; the body drops.
    animacion_titan& a = *t->motion;
    a.update(PASO, false, 0.045, 0.0, 0.0, false, 0.0, 0.0, 0.0);
    for (int i = 0; i < 60; ++i) a.update(PASO, false, 0.045, 0.0, 0.0, false, 0.0, 0.0, 0.0);
    const Vector3 pie = a.piernas[0].anchor;
    auto* cabeza = dynamic_cast<engine::Node3D*>(t->model->find_child("Cabeza"));
    const double alto = cabeza->get_global_position().y;
    for (int i = 0; i < 30; ++i) a.update(PASO, false, 0.31, -0.4, -0.65, false, 0.0, 0.0, 0.0);
    EXPECT_NEAR((a.piernas[0].anchor - pie).length(), 0.0, 1e-9);
    EXPECT_LT(cabeza->get_global_position().y, alto - 0.2);

    // A player above the muzzle raises the cannon; the body's lean does not change its pitch.
    auto cabeceo = [&] {
        const Vector3 z = t->muzzle->get_global_basis().y.normalized();  // the barrel lies along the piece's y
        return std::asin(std::clamp(-z.y, -1.0, 1.0));
    };
    // (a far player, so that the muzzle's own drop with the lean hardly matters)
    vaquero->set_global_position(Vector3(0, 0, -80));
    a.update(PASO, false, 0.045, 0.0, 0.0, false, 0.0, 0.0, 0.0);
    const double llano = cabeceo();
    a.update(PASO, false, 0.045, -0.4, 0.0, false, 0.0, 0.0, 0.0);
    EXPECT_NEAR(cabeceo(), llano, 0.01);
    vaquero->set_global_position(Vector3(0, 6, 0));
    a.update(PASO, false, 0.045, 0.0, 0.0, false, 0.0, 0.0, 0.0);
    EXPECT_GT(std::fabs(cabeceo() - llano), 0.3);
}

TEST_F(TitanTest, UnGolpeMortalLoDesmontaYComoJefeLosPerdigonesLoEmpujanUnCuarto) {
    titan_asedio* jefe = poner(Vector3(0, 0, 6), 4);
    jefe->set_meta("jefe", true);
    const Vector3 antes = jefe->get_global_position();
    for (int i = 0; i < 10; ++i) jefe->aplicar_retroceso(77, Vector3(0, 0, 1), 0.1);
    const Estado estado = jefe->state;
    correr(0.2);
    EXPECT_NEAR((jefe->get_global_position() - antes).length(), 0.25, 1e-6);
    EXPECT_EQ(jefe->state, estado);

    jefe->take_damage(1.0e9);
    EXPECT_FALSE(jefe->alive);
    EXPECT_EQ(escena->find_children_of_type<muerte_robot>("*").size(), 1u);
}

TEST(TitanJefe, EsElJefeDeCadaFaseConSuEscenaEnElCatalogo) {
    engine::Package::reset();
    registrar_escenas_enemigos();
    auto catalogo = CatalogoEnemigos::cargar(CatalogoEnemigos::RUTA);
    ASSERT_TRUE(catalogo && catalogo->por_id("titan_asedio"));
    EXPECT_EQ(catalogo->por_id("titan_asedio")->escena, escena_titan_asedio::RUTA);
    ConfigOleadas config = *ConfigOleadas::cargar(ConfigOleadas::RUTA_FASE1);
    for (int64_t fase : {1, 4, 9}) {
        ConfigOleadas crecida = config;
        crecida.fase = fase;
        EscaladoFase::aplicar_oleadas(crecida);
        EXPECT_EQ(crecida.jefe_id, "titan_asedio") << fase;
        EXPECT_TRUE(crecida.problemas_catalogo(catalogo.get()).empty()) << fase;
    }
}

}  // namespace

namespace {

// As the boss of phase 3: two titans at 3200 each, shown on one boss bar.
class TitanJefeFase : public oleadas_test::OleadasFixture {};

TEST_F(TitanJefeFase, DosTitanesEnLaFaseTresLlenanLaBarraDeJefe) {
    suelo_plano();
    jugador();
    catalogo = CatalogoEnemigos::cargar(CatalogoEnemigos::RUTA);
    empezar({oleada({{"robot_asalto", 0}})}, "titan_asedio", 3);
    step(2);
    std::vector<titan_asedio*> titanes = enemigos->find_children_of_type<titan_asedio>("*", false);
    ASSERT_EQ(titanes.size(), 2u);
    for (titan_asedio* t : titanes) {
        EXPECT_TRUE(t->get_meta("jefe", false).as_bool());
        EXPECT_DOUBLE_EQ(t->health, 3200.0);
        EXPECT_DOUBLE_EQ(t->punch_damage, 48.0);
    }
    EXPECT_EQ(EstadoPartida::jefe_nombre, "TITÁN DE ASEDIO · 2 JEFES");
    EXPECT_DOUBLE_EQ(*EstadoPartida::jefe_vida_maxima, 6400.0);
    titanes[0]->take_damage(1.0e9);
    step(1);
    EXPECT_DOUBLE_EQ(*EstadoPartida::jefe_vida, 3200.0);
    EXPECT_EQ(EstadoPartida::jefe_nombre, "TITÁN DE ASEDIO · 1 JEFE");
}

}  // namespace
