// Headless scenario in the cowboy's desert: three plasma sentinels arrive on
// the ring, orbit the cowboy and fire; the cowboy shoots them down; each
// falls apart and its remains go 2.8 s after its death.
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "scenes/characters/vaquero_humano_base.h"
#include "scenes/enemies/centinela_plasma.h"
#include "engine/scene/scene_tree_timer.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/effects/llegada_teletransporte.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/enemies/proyectil_plasma.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/environment/nivel_desierto.h"
#include "scripts/environment/terreno_interactivo.h"
#include "tests/juego/enemigos/enemigos_fixture.h"

using engine::Vector3;

namespace {

// The level is built before the terrain node is added. The first test reads the terrain's blockers
// and slow zones before a step has run, so both lists have to be complete when SetUp returns.
class EscenarioDesiertoTest : public enemigos_test::EnemigosFixture {
protected:
    void SetUp() override {
        EnemigosFixture::SetUp();
        nivel_desierto::construir(escena);
        terreno = escena->add_child<terreno_interactivo>();
    }
    terreno_interactivo* terreno = nullptr;
};

TEST_F(EscenarioDesiertoTest, ElNivelDaSusObstaculosYSuSuelo) {
    auto* decoracion = escena->get_node("Desierto/Decoracion");
    ASSERT_NE(decoracion, nullptr);
    int cactus = 0, rocas = 0;
    for (engine::Node* n : decoracion->get_children()) {
        // rfind limited to position 0 can match only at the start of the name, so this is a prefix
        // test that does not search the rest.
        if (n->get_name().rfind("Cactus_", 0) == 0) ++cactus;
        if (n->get_name().rfind("Roca_", 0) == 0) ++rocas;
    }
    EXPECT_GT(cactus, 0);
    EXPECT_GT(rocas, 0);
    // Every cactus part but its ribs is a blocker; rocks split by size.
    int grandes = 0;
    for (const auto& b : terreno->blockers) grandes += b.kind == "rock";
    EXPECT_GT(grandes, 0);
    EXPECT_GT(terreno->blockers.size(), static_cast<std::size_t>(cactus));
    int arbustos = 0, piedras = 0;
    for (const auto& z : terreno->slow_zones) {
        arbustos += z.kind == "shrub";
        piedras += z.kind == "small_rock";
        if (z.kind == "shrub") {
            EXPECT_DOUBLE_EQ(z.factor, 0.85);
        }
    }
    EXPECT_EQ(arbustos, escena->get_node("Arbustos")->get_child_count());
    EXPECT_GT(piedras, 0);
    // find returns 0 only for a kind that begins with "Estria"; a kind without that word returns
    // npos and passes.
    for (const auto& b : terreno->blockers) EXPECT_NE(b.kind.find("Estria"), 0u);

    auto* suelo = escena->get_node<engine::MeshInstance3D>("Desierto/Suelo");
    ASSERT_NE(suelo, nullptr);
    EXPECT_NE(dynamic_cast<engine::ShaderMaterial*>(suelo->material_override.get()), nullptr);
    auto* colision = escena->get_node<engine::StaticBody3D>("Desierto/SueloFisico");
    ASSERT_NE(colision, nullptr);
    EXPECT_EQ(colision->get_collision_layer(), 1u);
    // The collider follows the navigation's height: flat in the middle.
    EXPECT_EQ(terreno_interactivo::altura_desierto(1.5, 0.8), 0.0);
    // Thirty vertical rays, six x by five z, run from y = 5 down to y = -5 and compare the
    // collider with the height function at the same spot. A miss stops the test at the ASSERT,
    // because golpe is dereferenced right after it.
    for (double x : {-18.3, -7.1, 0.0, 4.4, 11.9, 20.5}) {
        for (double z : {-16.2, -3.3, 0.0, 9.7, 21.1}) {
            auto golpe = rayo_mundo::lanzar(escena, Vector3(x, 5, z), Vector3(x, -5, z));
            ASSERT_TRUE(golpe.has_value()) << x << "," << z;
            EXPECT_NEAR(golpe->y, terreno_interactivo::altura_desierto(x, z), 0.02) << x << "," << z;
        }
    }
}

TEST_F(EscenarioDesiertoTest, TresCentinelasLleganOrbitanDisparanYCaen) {
    cowboy_humano_base* vaquero = escena->add_child(escenas::construir_vaquero_humano_base());
    // A sturdy cowboy with a light revolver: it outlives the bolts, and each
    // sentinel takes long enough to die that it reaches its orbit and fires.
    vaquero->max_health = vaquero->health = 5000.0;
    vaquero->shooting->weapon_damage = 5.0;
    vaquero->shooting->shots_per_second = 2.0;
    auto* enemigos = escena->add_child<engine::Node3D>("Enemigos");

    // Negative times mean "not yet". The two refs turn empty once their object is freed, which is
    // how the loop notices a removal, while id is a plain copy that can be compared with a bolt's
    // shooter without touching the sentinel.
    struct Seguimiento {
        engine::ObjectRef<centinela_plasma> nodo;
        uint64_t id = 0;
        double muerte = -1.0;
        engine::ObjectRef<muerte_robot> restos;
        double restos_fin = -1.0;
        bool orbito = false;
        int disparos = 0;
    };
    // Sized once and never resized, because the handlers below reach into it by reference and
    // index for the rest of the run.
    std::vector<Seguimiento> seguidos(3);
    // Time at the end of the step being run, so signal handlers read the
    // moment their step completes.
    double t = 0.0;
    // Bolts are counted as they enter the tree under enemigos. The shooter's id is read at that
    // moment, so it has to be on the bolt before the bolt is added, or the shot is credited to
    // nobody.
    enemigos->child_entered_tree.connect([&](engine::Node* n) {
        if (auto* bala = dynamic_cast<proyectil_plasma*>(n))
            for (Seguimiento& s : seguidos) s.disparos += s.id == static_cast<uint64_t>(bala->id_atacante);
    });
    for (int i = 0; i < 3; ++i) {
        auto c = escena_centinela_plasma::crear();
        // Gives 0.5, 2.59 and 4.69 rad, a third of a turn apart.
        c->spawn_angle = 0.5 + i * engine::math::TAU / 3.0;
        c->enemy_number = i + 1;
        c->respawn_automatico = false;
        centinela_plasma* s = enemigos->add_child(std::move(c));
        enemigos->add_child(llegada_teletransporte::crear())->iniciar(s);
        seguidos[i].nodo = s;
        seguidos[i].id = s->get_instance_id();
        const Vector3 p = s->get_global_position();
        EXPECT_NEAR(std::hypot(p.x, p.z), 14.0, 0.01);
        EXPECT_TRUE(s->has_meta("materializando"));
        // i is captured by value since the loop variable is gone when the signal fires. The
        // remains must already be under enemigos by then, and the last match is taken as this
        // sentinel's. A failed ASSERT in here leaves only the lambda, so the timer would not be
        // started.
        s->murio.connect([&, i] {
            seguidos[i].muerte = t;
            auto restos = enemigos->find_children_of_type<muerte_robot>("*", false);
            ASSERT_FALSE(restos.empty());
            seguidos[i].restos = restos.back();
            // The wave manager frees the hidden node 3.0 s later.
            tree().create_timer(3.0, false, true)->timeout.connect([&, i] {
                if (centinela_plasma* n = seguidos[i].nodo.get()) n->queue_free();
            });
        });
    }

    for (int paso = 0; paso < 60 * 150; ++paso) {
        t += juego_test::kStep;
        step(1);
        int vivos = 0;
        for (Seguimiento& s : seguidos) {
            // muerte is tested as well because restos is also empty before the death. The check
            // comes after the step, so the time stored is the end of the step that removed the
            // remains.
            if (s.restos_fin < 0 && s.muerte >= 0 && !s.restos) s.restos_fin = t;
            centinela_plasma* c = s.nodo.get();
            if (!c || !c->alive) continue;
            ++vivos;
            const Vector3 p = c->get_global_position();
            // center is a 2D point, so its y is compared with the world z.
            for (const auto& b : terreno->blockers)
                ASSERT_GE(std::hypot(p.x - b.center.x, p.z - b.center.y), b.radius + centinela_plasma::HOLGURA)
                    << "sentinel " << c->enemy_number << " inside a blocker at t=" << t;
            // The radius is measured from the world origin: 3.2 to 3.8 m counts as having reached
            // the orbit, and one such step is enough.
            if (c->state == centinela_plasma::State::ORBIT && std::fabs(std::hypot(p.x, p.z) - 3.5) < 0.3) s.orbito = true;
        }
        // Looked at once every 60 steps. The loop runs on past the last death until the remains
        // (2.8 s) and the hidden node (3.0 s) are both gone, with 150 s as the upper limit.
        if (vivos == 0 && paso % 60 == 0) {
            bool todo = true;
            for (Seguimiento& s : seguidos) todo = todo && s.restos_fin >= 0 && !s.nodo;
            if (todo) break;
        }
    }
    EXPECT_LT(vaquero->health, vaquero->max_health);
    for (std::size_t i = 0; i < seguidos.size(); ++i) {
        const Seguimiento& s = seguidos[i];
        EXPECT_TRUE(s.orbito) << i;
        EXPECT_GT(s.disparos, 0) << i;
        ASSERT_GE(s.muerte, 0.0) << "sentinel " << i << " never died";
        // Both times fall on step ends, so a step and a half, 0.025 s, is allowed between them.
        EXPECT_NEAR(s.restos_fin - s.muerte, 2.8, 1.5 / 60.0) << i;
        EXPECT_FALSE(s.nodo.is_valid()) << i;
    }
}

}  // namespace
