/*
 * Runs the plasma sentinel against a cowboy on interactive terrain and checks its orbit, firing
 * rhythm, hovering, nozzle flames, knockback and death. The fixture listens for nodes entering the
 * scene and stamps each plasma bolt with its own clock, so firing tests read a list of shots
 * instead of following bolts. That clock moves only in correr(); tests that use step_physics()
 * directly or call physics_process() by hand leave it still. Where an exact number of steps
 * matters, the sentinel's automatic physics is switched off and the test drives it alone.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/scene_registry.h"
#include "scenes/enemies/centinela_plasma.h"
#include "scenes/enemies/registro_escenas_enemigos.h"
#include "scripts/effects/llegada_teletransporte.h"
#include "scripts/effects/numero_dano.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/effects/propulsion_centinela.h"
#include "scripts/enemies/altura_vuelo.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/enemies/proyectil_plasma.h"
#include "scripts/enemies/retroceso_disparo.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"
#include "tests/juego/enemigos/enemigos_fixture.h"

using engine::Vector3;

namespace {

// The sentinel with its fixed step at hand.
class CentinelaPrueba : public centinela_plasma {
public:
    using centinela_plasma::physics_process;
};

// One bolt seen entering the scene. t is the clock at the start of the step that fired it, because
// correr() adds to reloj after stepping: a bolt fired in the 119th step carries 118/60.
struct Disparo {
    double t;
    Vector3 donde;
};

class CentinelaTest : public enemigos_test::EnemigosEnTerreno {
protected:
    // The base SetUp() must run first, since it provides the scene whose signal is connected here.
    // The dynamic_cast lets other nodes, such as damage numbers, enter without being counted as
    // shots.
    void SetUp() override {
        EnemigosEnTerreno::SetUp();
        escena->child_entered_tree.connect([this](engine::Node* n) {
            if (auto* b = dynamic_cast<proyectil_plasma*>(n)) disparos.push_back({reloj, b->get_global_position()});
        });
    }
    // Builds the sentinel's scene, optionally without the node named quitar, and hands it to the
    // test scene, which then owns it. The node is removed before add_child(), so the sentinel
    // enters the tree without that part and never collects it. quitar must name an existing node,
    // because the search result is used unchecked.
    CentinelaPrueba* centinela(const Vector3& donde = Vector3(0, 0, 3.5), const char* quitar = nullptr) {
        auto c = std::make_unique<CentinelaPrueba>();
        escena_centinela_plasma::montar(*c);
        if (quitar) c->find_child(quitar)->free_now();
        auto* s = escena->add_child(std::move(c));
        s->set_global_position(donde);
        return s;
    }
    // Rounding rather than truncating keeps correr(1.0 / 60.0) at exactly one step even if the
    // product falls a hair below 1.
    void correr(double segundos) {
        for (int i = 0; i < static_cast<int>(std::round(segundos * 60)); ++i) {
            step_physics(1);
            reloj += 1.0 / 60.0;
        }
    }
    double hover_level(centinela_plasma* c) { return c->altura_vuelo->altura; }

    std::vector<Disparo> disparos;
    double reloj = 0.0;
};

// Values are read straight after entering the tree, before any step. The flight band follows from
// base 0.78 and amplitude 0.65: the floor is 0.78 - 0.10 = 0.68 and the ceiling 0.78 + 0.65 =
// 1.43.
TEST_F(CentinelaTest, EntraConSusValores) {
    centinela_plasma* c = centinela();
    EXPECT_DOUBLE_EQ(c->radius, 0.38);
    EXPECT_DOUBLE_EQ(c->speed, 1.47);
    EXPECT_DOUBLE_EQ(c->health, 200.0);
    EXPECT_TRUE(c->is_in_group("enemigos_prueba"));
    EXPECT_TRUE(c->is_in_group("centinelas_plasma"));
    EXPECT_EQ(c->navigation->terrain.get(), terreno);
    EXPECT_TRUE(c->navigation->flying);
    EXPECT_DOUBLE_EQ(c->navigation->radius, 0.78);
    ASSERT_EQ(c->guns.size(), 2u);
    EXPECT_EQ(c->guns[0].side, "L");
    EXPECT_EQ(c->propulsion->jets.size(), 6u);
    EXPECT_EQ(c->player.get(), vaquero);
    EXPECT_TRUE(c->get_aim_position()->is_equal_approx(c->get_node<engine::Node3D>("Vuelo")->get_global_position()));
    EXPECT_NEAR(c->altura_vuelo->minimo, 0.68, 1e-12);
    EXPECT_NEAR(c->altura_vuelo->maximo, 1.43, 1e-12);
}

// The scene has to be registered before instantiate() can find it by path. The parts are looked up
// while the test still owns the node; the guns are counted after add_child(), once the sentinel
// has entered the tree.
TEST_F(CentinelaTest, LaEscenaRegistradaCumpleSuContrato) {
    registrar_escenas_enemigos();
    std::unique_ptr<engine::Node> nodo = engine::SceneRegistry::instantiate("scenes/enemies/centinela_plasma");
    auto* c = dynamic_cast<centinela_plasma*>(nodo.get());
    ASSERT_NE(c, nullptr);
    for (const char* ruta : {"Objetivo", "Vuelo/Modelo", "Vuelo/Modelo/ToberaInferior_L", "Vuelo/Modelo/ToberaTrasera_R"})
        EXPECT_NE(c->get_node_or_null(ruta), nullptr) << ruta;
    // These are searched by name at any depth, unlike the fixed paths above, so the gun parts may
    // move within the model but must keep their names.
    for (const char* nombre : {"Canon_L_Orientacion", "Canon_R_Orientacion", "SalidaPlasma_L", "SalidaPlasma_R"})
        EXPECT_NE(c->find_child(nombre), nullptr) << nombre;
    auto* s = escena->add_child(std::move(nodo));
    ASSERT_EQ(static_cast<centinela_plasma*>(s)->guns.size(), 2u);
    EXPECT_NE(dynamic_cast<numero_dano*>(engine::SceneRegistry::instantiate(numero_dano::ESCENA).get()), nullptr);
    EXPECT_NE(dynamic_cast<llegada_teletransporte*>(engine::SceneRegistry::instantiate(llegada_teletransporte::ESCENA).get()),
              nullptr);
}

// get_orbit_goal() also sets the state, which is why state is read right after it with no step
// between. The orbit has radius 3.5 and a 0.45 margin: at 3.96 the goal is the nearest point of
// the circle, at 3.95 it is a point 0.3 rad further round, in the direction given by orbit_sign.
TEST_F(CentinelaTest, AcercarseUOrbitar) {
    centinela_plasma* c = centinela();
    c->set_global_position(Vector3(3.96, 0, 0));
    EXPECT_TRUE(c->get_orbit_goal().is_equal_approx(Vector3(3.5, 0, 0)));
    EXPECT_EQ(c->state, centinela_plasma::State::APPROACH);
    c->set_global_position(Vector3(3.95, 0, 0));
    const Vector3 meta = c->get_orbit_goal();
    EXPECT_EQ(c->state, centinela_plasma::State::ORBIT);
    EXPECT_NEAR(meta.length(), 3.5, 1e-9);
    EXPECT_NEAR(std::atan2(meta.z, meta.x), 0.3, 1e-9);
    c->orbit_sign = -1.0;
    EXPECT_NEAR(std::atan2(c->get_orbit_goal().z, c->get_orbit_goal().x), -0.3, 1e-9);
}

// Checks the cadence over 20 s, room for about ten periods of 119 / 60 = 1.983 s.
TEST_F(CentinelaTest, DisparaConCanonesAlternosCadaDosSegundos) {
    centinela_plasma* c = centinela(Vector3(0, 0, 3.5));
    correr(20.0);
    // In fixed steps: 84 steps of shot clock, then 36 of charge whose first
    // step is the one in which the clock runs out, 119 steps in all.
    const double periodo = 119.0 / 60.0;
    // The first bolt may be stamped one step below the period, since the clock starts at 0 and is
    // advanced after each step: 118/60 is the earliest value allowed.
    ASSERT_GE(disparos.size(), 4u);
    EXPECT_GE(disparos[0].t, periodo - 1.0 / 60.0 - 1e-9);
    // A shot may come late but not early, so the period is a lower bound for each interval, and at
    // least one interval must match it exactly to show that the bound is really reached.
    bool exacto = false;
    for (std::size_t i = 1; i < disparos.size(); ++i) {
        const double intervalo = disparos[i].t - disparos[i - 1].t;
        EXPECT_GE(intervalo, periodo - 1e-6) << i;
        if (intervalo < periodo + 1e-6) exacto = true;
    }
    // next_gun starts at 0 and flips with each shot, so its value is the parity of the shot count.
    EXPECT_TRUE(exacto);
    // Alternate guns: consecutive bolts leave from opposite flanks.
    EXPECT_EQ(c->next_gun, static_cast<int>(disparos.size() % 2));
    EXPECT_LT(vaquero->health, 300.0);
    // It stayed on its orbit.
    const Vector3 p = c->get_global_position();
    EXPECT_NEAR(std::hypot(p.x, p.z), 3.5, 0.5);
}

// A blocked line freezes the charge; it neither fires nor resets.
TEST_F(CentinelaTest, UnBloqueoEnLaLineaDetieneLaCargaSinPerderla) {
    CentinelaPrueba* c = centinela(Vector3(0, 0, 3.5));
    // Charge partway.
    for (int i = 0; i < 600 && !(c->charging && c->charge_elapsed > 0.2); ++i) correr(1.0 / 60.0);
    // The loop above also ends after 600 steps, so this makes sure that a charge is really under
    // way before its value is taken as the reference.
    ASSERT_TRUE(c->charging);
    const double cargado = c->charge_elapsed;
    const std::size_t antes = disparos.size();
    // The rock sits at the centre of the orbit, so the line stays blocked wherever the sentinel
    // travels during the next 5 s. The terrain is rebuilt after each change to blockers.
    terreno->blockers.push_back({engine::Vector2(0, 0), 0.4, "rock", 1.0});
    terreno->rebuild();
    correr(5.0);
    EXPECT_EQ(disparos.size(), antes);
    EXPECT_TRUE(c->charging);
    EXPECT_DOUBLE_EQ(c->charge_elapsed, cargado);
    EXPECT_EQ(c->state, centinela_plasma::State::ORBIT);
    terreno->blockers.clear();
    terreno->rebuild();
    correr(1.0 / 60.0);
    // The charge resumes from what it had gathered.
    ASSERT_TRUE(c->charging);
    EXPECT_NEAR(c->charge_elapsed, cargado + 1.0 / 60.0, 1e-9);
}

// The turning threshold lies between 0.006 and 0.05 rad. A positive error fires the left rear
// nozzle and gives positive yaw velocity; a negative one fires the right nozzle and turns the
// other way.
TEST_F(CentinelaTest, PulsoDeGiroSoloConErrorMayorQueElUmbral) {
    struct Caso {
        double error;
        bool pulso;
    } casos[] = {{0.0, false}, {0.006, false}, {0.05, true}, {-0.05, true}};
    for (const Caso& k : casos) {
        CentinelaPrueba* c = centinela(Vector3(0, 0, 3.5));
        // Exactly one step is run by hand, so the yaw velocity and the nozzle state come from a
        // single decision.
        c->set_physics_process(false);
        engine::Node3D* boca = c->guns[0].muzzle.get();
        const Vector3 bore = (-boca->get_global_basis().z).normalized();
        // The bore is flattened to the horizontal and turned by the wanted error, then the cowboy
        // is put 2 m along it. Lowering him by 1 m brings the point 1 m above his origin level
        // with the muzzle.
        const Vector3 hacia = engine::Basis::from_axis_angle(Vector3(0, 1, 0), k.error).xform(Vector3(bore.x, 0, bore.z)) * 2.0;
        vaquero->set_global_position(boca->get_global_position() + hacia - Vector3(0, 1, 0));
        c->physics_process(1.0 / 60.0);
        const auto& izq = c->propulsion->jets["ToberaTrasera_L"];
        const auto& der = c->propulsion->jets["ToberaTrasera_R"];
        if (!k.pulso) {
            EXPECT_EQ(c->yaw_velocity, 0.0) << k.error;
            EXPECT_EQ(der.fires, 0) << k.error;
        } else if (k.error > 0) {
            EXPECT_GT(c->yaw_velocity, 0.0);
            EXPECT_DOUBLE_EQ(izq.duration, 0.07);
        } else {
            EXPECT_LT(c->yaw_velocity, 0.0);
            EXPECT_EQ(der.fires, 1);
            EXPECT_DOUBLE_EQ(der.duration, 0.07);
        }
        // Freed at once, so each case starts with a fresh sentinel, with no yaw velocity or pulse
        // count carried over.
        c->free_now();
    }
}

// Starts 6 m out, beyond the 3.95 m orbit limit, so the sentinel is travelling while it hovers.
// The level is read after each step, as it drifts with altura_vuelo. The limits cover climbing
// speed, roll (z) and pitch (x).
TEST_F(CentinelaTest, NuncaBajaDelNivelYSaltaConCadaPulsoInferior) {
    CentinelaPrueba* c = centinela(Vector3(0, 0, 6.0));
    c->set_physics_process(false);
    auto* vuelo = c->get_node<engine::Node3D>("Vuelo");
    for (int i = 0; i < 204; ++i) {  // 3.4 s
        c->physics_process(1.0 / 60.0);
        EXPECT_GE(vuelo->get_position().y, hover_level(c) - 1e-12) << i;
        EXPECT_LE(c->vertical_velocity, 0.9 + 1e-12);
        EXPECT_LE(std::fabs(vuelo->get_rotation().z), 0.09 + 1e-12);
        EXPECT_LE(std::fabs(vuelo->get_rotation().x), 0.3 + 1e-12);
    }
    // Ten bottom pulses in 204 steps, about one every 0.34 s.
    EXPECT_EQ(c->bottom_side, 10);
}

// Checks the flight band without a sentinel. The floor is the base less 0.10 and the ceiling the
// base plus the amplitude: 0.85 and 0.9 give 0.75 to 1.75.
TEST_F(CentinelaTest, BandasDeAlturaYAlturaDeAtaque) {
    struct Caso {
        double base, amplitud, minimo, maximo;
    } casos[] = {{0.78, 0.65, 0.68, 1.43}, {0.85, 0.9, 0.75, 1.75}};
    for (const Caso& k : casos) {
        altura_vuelo a;
        a.reiniciar(k.base, k.amplitud);
        EXPECT_NEAR(a.minimo, k.minimo, 1e-12);
        EXPECT_NEAR(a.maximo, k.maximo, 1e-12);
        // Both start outside any band tested, so the first sample replaces them.
        double mas_bajo = 9, mas_alto = -9;
        for (int i = 0; i < 6000; ++i) {
            const double h = a.avanzar(1.0 / 60.0);
            mas_bajo = std::min(mas_bajo, h);
            mas_alto = std::max(mas_alto, h);
        }
        EXPECT_GE(mas_bajo, k.minimo);
        EXPECT_LE(mas_alto, k.maximo);
        // With the attack flag set, the height leaves its drift and settles at 0.98 whatever the
        // band; 600 steps give it 10 s to get there.
        for (int i = 0; i < 600; ++i) a.avanzar(1.0 / 60.0, true);
        EXPECT_NEAR(a.altura, 0.98, 1e-3);
    }
}

// Follows one 0.13 s pulse on a model with a single nozzle, so setup() must cope with the others
// being absent.
TEST_F(CentinelaTest, LlamaVisibleDuranteSuPulsoYMenguante) {
    engine::Node3D* modelo = escena->add_child<engine::Node3D>("Modelo");
    modelo->add_child<engine::Node3D>("ToberaInferior_L");
    propulsion_centinela p;
    p.setup(modelo);
    ASSERT_EQ(p.jets.size(), 1u);
    engine::Node3D* llama = p.jets["ToberaInferior_L"].visual.get();
    ASSERT_NE(llama, nullptr);
    EXPECT_FALSE(llama->is_visible());
    for (auto* m : llama->find_children_of_type<engine::Node3D>()) EXPECT_TRUE(m->get_meta("transient_effect", false).as_bool());
    p.fire("ToberaInferior_L", 0.13);
    // Firing an unknown nozzle has to be harmless.
    p.fire("NoExiste", 0.13);
    double escala = 1.0;
    int visibles = 0;
    for (int i = 0; i < 10; ++i) {
        p.advance(0.01);
        if (!llama->is_visible()) continue;
        ++visibles;
        // The flame may only shrink from one advance to the next.
        EXPECT_LE(llama->get_scale().x, escala + 1e-12);
        escala = llama->get_scale().x;
    }
    EXPECT_EQ(visibles, 10);
    p.advance(0.02);
    EXPECT_TRUE(llama->is_visible());
    // After 0.12 s, 0.01 s of the pulse is left. The scale depends on the remaining share: 0.25 +
    // 0.75 * sin(0.077 * PI / 2), about 0.34, falling towards 0.25 at the end.
    EXPECT_NEAR(llama->get_scale().x, 0.25 + 0.75 * std::sin(0.01 / 0.13 * engine::math::PI / 2), 1e-9);
    // Slightly more than the 0.01 s left, so rounding cannot keep the flame lit.
    p.advance(0.011);
    EXPECT_FALSE(llama->is_visible());
    EXPECT_EQ(p.jets["ToberaInferior_L"].fires, 1);
}

TEST_F(CentinelaTest, SinUnaToberaSigueVolandoYDisparando) {
    centinela_plasma* c = centinela(Vector3(0, 0, 3.5), "ToberaInferior_L");
    EXPECT_EQ(c->propulsion->jets.size(), 5u);
    correr(8.0);
    EXPECT_FALSE(disparos.empty());
}

// A scene missing one gun fires from the other one, again and again.
TEST_F(CentinelaTest, ConUnSoloCanonSigueDisparando) {
    // Removing a muzzle or a whole gun mount must both leave one usable gun. next_gun then stays
    // at 0, the only valid index.
    for (const char* quitar : {"SalidaPlasma_L", "Canon_R_Orientacion"}) {
        // Shots and clock are shared by the fixture, so they are cleared for each case.
        disparos.clear();
        reloj = 0.0;
        centinela_plasma* c = centinela(Vector3(0, 0, 3.5), quitar);
        ASSERT_EQ(c->guns.size(), 1u) << quitar;
        correr(12.0);
        EXPECT_GE(disparos.size(), 4u) << quitar;
        EXPECT_EQ(c->next_gun, 0) << quitar;
        c->free_now();
    }
}

TEST_F(CentinelaTest, AlMorirSeDesmontaYSeOculta) {
    centinela_plasma* c = centinela();
    // Lights a flame first; otherwise the check that death hides the flames would pass without
    // testing anything.
    c->propulsion->fire("ToberaInferior_L", 1.0);
    c->propulsion->advance(0.01);
    c->take_damage(1000.0);
    EXPECT_FALSE(c->alive);
    EXPECT_FALSE(c->is_visible());
    for (auto& [n, j] : c->propulsion->jets) EXPECT_FALSE(j.visual->is_visible()) << n;
    const auto restos = escena->find_children_of_type<muerte_robot>("*", false);
    ASSERT_EQ(restos.size(), 1u);
    // Hull, skirt, dome, eye, trim; per gun mount, tube, mouth, core; four nozzles.
    EXPECT_EQ(restos[0]->pieces.size(), 5u + 2u * 4u + 4u);
}

TEST_F(CentinelaTest, LasMuertesDeCentinelasReutilizanLasCachesDelDesmontaje) {
    // Every sentinel shows the same mesh resources, so the dismantle prepares
    // them at the first death and later deaths add nothing to the caches.
    centinela_plasma* a = centinela(Vector3(2, 0, 3));
    centinela_plasma* b = centinela(Vector3(-2, 0, 3));
    EXPECT_EQ(a->get_node<engine::MeshInstance3D>("Vuelo/Modelo/Casco")->get_mesh(),
              b->get_node<engine::MeshInstance3D>("Vuelo/Modelo/Casco")->get_mesh());
    a->take_damage(1000.0);
    const std::size_t pivotes = muerte_robot::tamano_cache_pivotes();
    // Guards the comparison below, which would mean nothing if the cache had stayed empty.
    EXPECT_GT(pivotes, 0u);
    b->take_damage(1000.0);
    EXPECT_EQ(muerte_robot::tamano_cache_pivotes(), pivotes);
}

TEST_F(CentinelaTest, UnEmpujeHaciaUnBloqueoParaAntesDelContacto) {
    centinela_plasma* c = centinela(Vector3(0, 0, 3.5));
    // A rock 1.5 m to the side: a full charge of ten pellets (1.0 m) would
    // carry the body well into its reach (0.3 + 0.78).
    terreno->blockers = {{engine::Vector2(1.5, 3.5), 0.3, "rock", 1.0}};
    terreno->rebuild();
    // The ten pellets share shot number 4, so they add up to one push of 1.0 m.
    for (int i = 0; i < 10; ++i) c->aplicar_retroceso(4, Vector3(1, 0, 0), 0.1);
    const double alcance = 0.3 + centinela_plasma::HOLGURA;
    // Fifteen steps are 0.25 s, the whole push and its hold. The distance is checked at each step,
    // so an overlap midway is caught too.
    for (int paso = 0; paso < 15; ++paso) {
        step_physics(1);
        const Vector3 p = c->get_global_position();
        ASSERT_GE(std::hypot(p.x - 1.5, p.z - 3.5), alcance) << paso;
    }
    EXPECT_FALSE(c->retroceso_disparo->activo);
    // It stopped just short of the contact (the sweep's margin), without sliding.
    EXPECT_NEAR(c->get_global_position().x, 1.5 - alcance - 0.015, 0.01);
    EXPECT_NEAR(c->get_global_position().z, 3.5, 1e-9);
}

// Unlike a blocked line, a dead cowboy makes the sentinel drop its charge. Four seconds exceed two
// firing periods, enough for a shot to show up. Height is not compared, since it goes on floating.
TEST_F(CentinelaTest, JugadorMuertoFlotaSinViajarNiDisparar) {
    centinela_plasma* c = centinela(Vector3(0, 0, 3.5));
    correr(3.0);
    vaquero->health = 0.0;
    const std::size_t antes = disparos.size();
    const Vector3 p = c->get_global_position();
    correr(4.0);
    EXPECT_EQ(disparos.size(), antes);
    EXPECT_NEAR(c->get_global_position().x, p.x, 1e-9);
    EXPECT_NEAR(c->get_global_position().z, p.z, 1e-9);
    EXPECT_FALSE(c->charging);
}

}  // namespace
