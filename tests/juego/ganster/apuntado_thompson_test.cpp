// The gangster's Thompson in the hands: magazine tiers in fixed slots, one
// magazine drop per gun and reload, arms that stay out of the torso, the
// carry's compact pose and the death collapse.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/basis.h"
#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_tree.h"
#include "entorno_ganster.h"
#include "scripts/characters/modelo_ganster.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/characters/recarga_thompson.h"
#include "scripts/effects/gestor_descartes_recarga.h"

using engine::Transform3D;
using engine::Vector3;

namespace {

using ganster_test::animador;
using ganster_test::arma;

// Counts the magazines the animator hands over, by side.
class DescartesContados : public GestorDescartes {
public:
    // The overrides count and do not call the base class, so no piece is spawned while the tests
    // count.
    void expulsar_casquillos(engine::Node3D*, int) override { ++casquillos; }
    void soltar_cargador(engine::Node3D* fuente, int lado) override {
        (lado > 0 ? derecha : izquierda) += 1;
        // A null source is stored as an empty name, which keeps one entry in the list for each
        // call.
        nombres.push_back(fuente ? fuente->get_name() : "");
    }
    int derecha = 0, izquierda = 0, casquillos = 0;
    std::vector<std::string> nombres;
};

// Replaces the lookup of the drop service with a counter that lives inside the animator, so its
// counts last as long as the gangster's animator does.
class AnimadorContado : public apuntado_ganster_humano {
public:
    DescartesContados descartes;
    GestorDescartes* _gestor_descartes() override { return &descartes; }
};

class ApuntadoThompson : public ganster_test::EntornoGanster {
protected:
    // Ties the physics world to the fixture's tree before a test adds bodies to it.
    ApuntadoThompson() { mundo.attach(tree()); }
    ~ApuntadoThompson() override {
        // The nodes go first, while the world is still attached. The world is a member here and is
        // destroyed before the base fixture, so a body left in the tree would outlive it.
        for (engine::Node* n : root()->get_children()) n->free_now();
        mundo.detach();
    }
    // The gangster with a counting animator, facing a still target.
    ganster_humano* ganster_contado(AnimadorContado** contado, const Vector3& diana = {0.3, 0, -4}) {
        // Animator and target path are set before the gangster enters the tree, so they are in
        // place when it starts up. The path is relative to the gangster, which makes the target
        // its sibling under the name Diana. The pointer handed out stays valid while the gangster
        // holds the animator.
        auto g = escenas::construir_ganster();
        auto animador = std::make_shared<AnimadorContado>();
        *contado = animador.get();
        g->pistol = animador;
        g->target_path = "../Diana";
        ganster_test::poner_diana(*this, diana);
        return add(std::move(g));
    }
    engine::PhysicsWorld mundo;
};

// Deepest intrusion (metres, > 0 inside) of the hand and forearm sample
// points into the torso's cross-section, in the posed torso's own frame.
double intrusion_brazos(ganster* g) {
    apuntado_thompson* a = animador(g);
    engine::Skeleton3D* esq = a->rig.get();
    // Two changes of frame are chained: bone poses go from the skeleton's space to the
    // character's, and from there into the torso's own frame. The cross-section is thus measured
    // upright even when the torso leans.
    const Transform3D a_personaje = a->personaje_a_esqueleto().affine_inverse();
    const Transform3D marco_inv = a->carry->torso_frame().affine_inverse();
    // Also the result when no sample lies at torso height, so a negative value means that the arms
    // are clear.
    double peor = -1.0;
    for (int i = 0; i < 2; ++i) {
        const ArmChain& brazo = a->arms[i];
        const Transform3D mano = esq->get_bone_global_pose(brazo.hand);
        const Vector3 codo = esq->get_bone_global_pose(brazo.elbow).origin;
        std::vector<Vector3> puntos;
        // Samples at the quarter points of the forearm; 1.0 is the hand itself, and the elbow is
        // left out.
        for (double t : {0.25, 0.5, 0.75, 1.0}) puntos.push_back(codo.lerp(mano.origin, t));
        puntos.push_back(mano.xform(a->mesh_palm_offset[i]));
        puntos.push_back(mano.xform(a->mesh_palm_offset[i] * 1.6));
        for (const Vector3& q : puntos) {
            const Vector3 p = marco_inv.xform(a_personaje.xform(q));
            if (p.y < 0.85 || p.y > 1.61) continue;
            // The radii can be zero, as they are above the torso, and the division below needs
            // them positive.
            const auto [rx, rz] = porte_thompson::body_radii(p.y);
            if (rx <= 0.0 || rz <= 0.0) continue;
            // The value is 1 on the ellipse and smaller inside. At height 1.35 the radii are
            // 0.2275 and 0.1475, so a point at x = 0, z = -0.118 gives 0.8 and counts as 0.2 *
            // 0.1475 = 0.0295 m deep. Scaling by the smaller radius makes this an estimate, but
            // its sign is exact.
            const double e = std::hypot(p.x / rx, p.z / rz);
            peor = std::max(peor, (1.0 - e) * std::min(rx, rz));
        }
    }
    return peor;
}

TEST_F(ApuntadoThompson, CadaNivelDeCargadorMuestraSuCargador) {
    struct Caso {
        int compras;
        const char* visible;
    };
    // The -1 stands for having no entry at all, which must look like zero purchases. The 5 shows
    // that counts past the last tier stay on the biggest drum.
    const Caso casos[] = {{-1, "Cargador_recto"}, {0, "Cargador_recto"}, {1, "Tambor_50"}, {2, "Tambor_100"},
                          {5, "Tambor_100"}};
    for (const Caso& c : casos) {
        if (c.compras >= 0)
            EstadoPartida::compras_arma.set("cargadores", int64_t{c.compras});
        else
            EstadoPartida::compras_arma.erase("cargadores");
        // Placed after the purchases are set, with a new gangster for each case, so each one
        // starts up with its own tier.
        auto* g = ganster_test::poner_ganster(*this);
        step();
        engine::Node3D* pistola = animador(g)->gun.get();
        for (int n = 0; n < 3; ++n) {
            engine::Node3D* cargador = apuntado_thompson::cargador_de(pistola, n);
            ASSERT_NE(cargador, nullptr);
            // Checked for all three slots, so the magazines of the other tiers must be hidden as
            // well.
            EXPECT_EQ(cargador->is_visible(), cargador->get_name() == c.visible) << c.compras << " " << n;
        }
        // The human model keeps its support hand in one place for every magazine.
        EXPECT_DOUBLE_EQ(animador(g)->support_grip_z(apuntado_thompson::nivel_cargador()), -0.238);
        g->free_now();
    }
    // The base animator, by contrast, moves the support hand further along the barrel, toward
    // negative z, as the magazine grows.
    apuntado_thompson modelo;
    EXPECT_DOUBLE_EQ(modelo.support_grip_z(0), -0.25);
    EXPECT_DOUBLE_EQ(modelo.support_grip_z(1), -0.29);
    EXPECT_DOUBLE_EQ(modelo.support_grip_z(2), -0.31);
}

TEST_F(ApuntadoThompson, UnCargadorAusenteSoloDejaSinCargadorASuNivel) {
    auto g = escenas::construir_ganster();
    engine::Node* tambor50 = g->find_child("Tambor_50", true);
    ASSERT_NE(tambor50, nullptr);
    // Taken out before the gangster enters the tree, so the animator finds the part missing when
    // it sets itself up.
    tambor50->get_parent()->remove_child(tambor50);
    EstadoPartida::compras_arma.set("cargadores", int64_t{2});
    auto* puesto = add(std::move(g));
    step();
    apuntado_thompson* a = animador(puesto);
    EXPECT_FALSE(a->carry->magazines[0].empty());
    // The missing drum leaves its slot empty. If the later magazines moved up to fill it, level 2
    // would point at the wrong part.
    EXPECT_TRUE(a->carry->magazines[1].empty());
    // The drum of 100 keeps its own slot: its point set, and it is the one shown.
    ASSERT_EQ(a->carry->magazines[2].size(), 27u);
    EXPECT_TRUE(apuntado_thompson::cargador_de(a->gun.get(), 2)->is_visible());
    EXPECT_FALSE(apuntado_thompson::cargador_de(a->gun.get(), 0)->is_visible());
    // The bigger drum reaches lower than the straight magazine.
    double fondo_recto = 0, fondo_tambor = 0;
    // Starting from 0, min keeps the lowest point under the magazine's origin. An empty set would
    // stay at 0 and fail the limits below.
    for (const Vector3& p : a->carry->magazines[0]) fondo_recto = std::min(fondo_recto, p.y);
    for (const Vector3& p : a->carry->magazines[2]) fondo_tambor = std::min(fondo_tambor, p.y);
    EXPECT_LT(fondo_tambor, -0.18);
    EXPECT_LT(fondo_recto, -0.18);
}

TEST_F(ApuntadoThompson, UnCargadorCaePorArmaYRecarga) {
    AnimadorContado* contado = nullptr;
    auto* g = ganster_contado(&contado);
    // Three magazines of 20 at 8 shots a second with 3 s reloads: three reloads in 10 s.
    int recargas = 0;
    bool recargando = false;
    for (int i = 0; i < 600; ++i) {
        step();
        // Counts the step on which a reload begins, not the steps it lasts: the remaining time is
        // positive now and was not on the step before.
        const bool ahora = arma(g)->reload_remaining > 0.0;
        if (ahora && !recargando) ++recargas;
        recargando = ahora;
    }
    ASSERT_GE(recargas, 2);
    // The magazine falls at phase 0.38, so a reload still short of that when the loop ends has
    // dropped nothing yet. With three reloads begun and the last at phase 0.2, two drops are
    // expected.
    EXPECT_EQ(contado->descartes.derecha, recargas - (recargando && animador(g)->reload_phase < 0.38 ? 1 : 0));
    EXPECT_EQ(contado->descartes.izquierda, 0);
    EXPECT_EQ(contado->descartes.casquillos, 0);
    for (const std::string& n : contado->descartes.nombres) EXPECT_EQ(n, "Cargador_recto");

    // Two guns: each reload drops one magazine from each.
    contado->descartes = DescartesContados();
    // The second half starts from a known state: any running reload is cancelled and both guns
    // hold 20 rounds. The reloads counted below therefore all begin inside the loop, matching the
    // cleared counters.
    arma(g)->dual = true;
    arma(g)->reload_remaining = 0.0;
    arma(g)->ammunition = arma(g)->left_ammunition = 20;
    int dobles = 0;
    recargando = false;
    for (int i = 0; i < 600; ++i) {
        step();
        const bool ahora = arma(g)->reload_remaining > 0.0;
        if (ahora && !recargando) ++dobles;
        recargando = ahora;
    }
    ASSERT_GE(dobles, 2);
    const int completas = dobles - (recargando && animador(g)->reload_phase < 0.38 ? 1 : 0);
    EXPECT_EQ(contado->descartes.derecha, completas);
    EXPECT_EQ(contado->descartes.izquierda, completas);
}

TEST_F(ApuntadoThompson, NingunCargadorCaeDuranteLaRepeticion) {
    AnimadorContado* contado = nullptr;
    auto* g = ganster_contado(&contado);
    tree().set_meta("repeticion_muerte", true);
    for (int i = 0; i < 400; ++i) step();
    // A magazine holds 20 rounds, so more than 20 shots means that at least one reload ran its
    // course. The zero below then comes from the replay flag and not from a lack of reloads.
    EXPECT_GT(arma(g)->shots_fired, 20);
    EXPECT_EQ(contado->descartes.derecha, 0);
    tree().set_meta("repeticion_muerte", false);
}

TEST_F(ApuntadoThompson, ElCargadorCaidoEsUnaPiezaDelServicioDeDescartes) {
    auto* g = ganster_test::poner_ganster(*this);
    g->target_path = "../Diana";
    ganster_test::poner_diana(*this, Vector3(0.2, 0, -4));
    // Stops on the step where the first reload begins, or after 5 seconds at the latest.
    for (int i = 0; i < 60 * 5 && arma(g)->reload_remaining <= 0.0; ++i) step();
    // At 60 steps a second this is 1.33 s of a 3 s reload, about phase 0.44 and so beyond 0.38,
    // but well before a second magazine could fall.
    for (int i = 0; i < 80; ++i) step();  // past the drop point of the reload
    auto* descartes =
        dynamic_cast<gestor_descartes_recarga*>(root()->get_node_or_null(gestor_descartes_recarga::NOMBRE));
    ASSERT_NE(descartes, nullptr);
    EXPECT_EQ(descartes->get_child_count(), 1);
}

TEST_F(ApuntadoThompson, LosBrazosNuncaAtraviesanElTorso) {
    // A long run of aiming and reloading at targets all around, near and far,
    // high and low, with one gun and then two.
    auto* g = ganster_test::poner_ganster(*this);
    auto* diana = ganster_test::poner_diana(*this, Vector3(0.5, 0, -4));
    g->target_path = "../Diana";
    const Vector3 sitios[] = {{0.5, 0, -4},  {3, 0, -2},     {-2.5, 0, -3},  {0.1, 0, -0.5}, {4, 0, 4},
                              {-0.3, 0, -1}, {-6, 0, 1},     {0.4, 0, -0.15}, {2, 0, -8},    {-1, 0, 0.6}};
    const double alturas[] = {1.0, 0.3, 1.8, 0.6, 1.4};
    double peor = -1.0;
    for (bool doble : {false, true}) {
        arma(g)->dual = doble;
        for (int vuelta = 0; vuelta < 2; ++vuelta)
            for (std::size_t s = 0; s < std::size(sitios); ++s) {
                diana->set_position(sitios[s]);
                // The second round shifts the heights by one, so each place is tried with two of
                // them: the first place gets 1.0 and then 0.3.
                diana->altura_mira = alturas[(s + vuelta) % std::size(alturas)];
                for (int i = 0; i < 150; ++i) {
                    step();
                    // Measured on each step and not just once the pose has settled, so the swings
                    // between targets count too. Ten places, two rounds and two gun modes of 150
                    // steps give 6000 measurements.
                    peor = std::max(peor, intrusion_brazos(g));
                }
            }
    }
    // Makes sure that the run included plenty of firing, and with it reloads; arms held still
    // would prove little.
    EXPECT_GT(arma(g)->shots_fired, 200);
    EXPECT_LT(peor, 0.0) << "a hand or forearm point lies " << peor << " m inside the torso";
}

TEST_F(ApuntadoThompson, UnBlancoPegadoPliegaElArmaBocaAbajoOArriba) {
    // The low point is too far aside and too near, so its muzzle ends at x = 0.12 and z = -0.205.
    // The high one is limited sideways alone: x goes from -0.3 to -0.12 while z stays at -0.4.
    const Vector3 bajo(0.3, 1.0, -0.1), alto(-0.3, 1.4, -0.4);
    const Transform3D pose_baja = porte_thompson::pose_corta(bajo, false, nullptr);
    const Transform3D pose_alta = porte_thompson::pose_corta(alto, false, nullptr);
    // Muzzle down 0.18 past vertical, or up; never more than 0.12 m aside or nearer than 0.205 m.
    const Vector3 boca_baja = pose_baja.xform(porte_thompson::BOCA);
    EXPECT_NEAR(boca_baja.x, 0.12, 1e-9);
    EXPECT_NEAR(boca_baja.z, -0.205, 1e-9);
    // The barrel points along negative z. Tipped 0.18 rad from straight down, its y is -cos(0.18),
    // about -0.984, just under this limit.
    EXPECT_LT(pose_baja.basis.xform(Vector3(0, 0, -1)).y, -0.98);
    EXPECT_GT(pose_alta.basis.xform(Vector3(0, 0, -1)).y, 0.99);
    EXPECT_NEAR(pose_alta.xform(porte_thompson::BOCA).x, -0.12, 1e-9);
    EXPECT_NEAR(pose_alta.xform(porte_thompson::BOCA).z, -0.4, 1e-9);

    // In play: a target within 0.2 m draws the close pose in.
    auto* g = ganster_test::poner_ganster(*this);
    auto* diana = ganster_test::poner_diana(*this, Vector3(0.1, 0, -0.15));
    g->target_path = "../Diana";
    for (int i = 0; i < 120; ++i) step();
    // The close pose is blended in over time, so two seconds pass before it is read, and two more
    // after the target moves away.
    EXPECT_GT(animador(g)->close_amount, 0.95);
    diana->set_position(Vector3(0.1, 0, -3));
    for (int i = 0; i < 120; ++i) step();
    EXPECT_LT(animador(g)->close_amount, 0.01);
}

TEST_F(ApuntadoThompson, SinBlancoCuelgaEnElPorteBajo) {
    auto* g = ganster_test::poner_ganster(*this);
    for (int i = 0; i < 30; ++i) step();
    apuntado_thompson* a = animador(g);
    EXPECT_EQ(a->progress, 0.0);
    // The low carry's orientation: the corrections only move the gun.
    const Transform3D pose = g->get_global_transform().affine_inverse() * a->gun->get_global_transform();
    // The angle must match almost exactly, while the stock's position below has 0.12 m of room for
    // the corrections that shift the gun.
    EXPECT_LT(pose.basis.get_rotation_quaternion().angle_to(engine::Quaternion::from_euler(porte_thompson::REPOSO)),
              1e-6);
    EXPECT_LT(pose.xform(porte_thompson::CULATA).distance_to(Vector3(0.17, 1.415, -0.11)), 0.12);
}

TEST_F(ApuntadoThompson, ElApunteSeSuavizaYElPasoTrasElDisparoSoloMuestraLaPatada) {
    auto* g = ganster_test::poner_ganster(*this);
    auto* diana = ganster_test::poner_diana(*this, Vector3(0.8, 0, -4));
    // With firing off, the kick triggered by hand further down is the sole recoil in this test.
    g->shooting_enabled = false;
    g->target_path = "../Diana";
    apuntado_thompson* a = animador(g);
    const engine::Quaternion recto = a->aim_rotation;
    step();
    // The first target is eased toward at rate 12, not jumped to.
    const engine::Quaternion meta = a->orientacion_hacia(Vector3(), diana);
    const double falta = a->aim_rotation.angle_to(meta), total = recto.angle_to(meta);
    EXPECT_GT(total, 0.01);
    // One step of 1/60 s leaves exp(-0.2), about 0.82, of the angle still to go. A jump straight
    // to the target would leave 0.
    EXPECT_NEAR(falta / total, std::exp(-12.0 / 60.0), 0.05);
    for (int i = 0; i < 60; ++i) step();
    ASSERT_EQ(a->progress, 1.0);
    const double progreso = a->progress, cerca = a->close_amount;
    const engine::Quaternion apunte = a->aim_rotation;
    const Transform3D antes = a->gun->get_global_transform();
    a->trigger_recoil(false);
    // Advancing by zero time poses the gun again without moving the easing on, so whatever differs
    // from the earlier transform comes from the recoil.
    a->advance(0.0, true, diana);
    EXPECT_EQ(a->progress, progreso);
    EXPECT_EQ(a->close_amount, cerca);
    EXPECT_TRUE(a->aim_rotation.is_equal_approx(apunte));
    // Full kick at once: tipped about the gun's x and pushed toward the stock.
    const Transform3D despues = a->gun->get_global_transform();
    EXPECT_NEAR(antes.basis.get_rotation_quaternion().angle_to(despues.basis.get_rotation_quaternion()), 0.025, 2e-3);
    // The barrel runs along negative z, so a positive share along the gun's z axis is a push back
    // toward the stock.
    EXPECT_GT((despues.origin - antes.origin).dot(antes.basis.z.normalized()), 0.005);
}

TEST_F(ApuntadoThompson, ElPerfilDelTorsoSeInterpolaPorAltura) {
    const auto [a0, p0] = porte_thompson::body_radii(0.5);
    EXPECT_DOUBLE_EQ(a0, 0.16);
    EXPECT_DOUBLE_EQ(p0, 0.10);
    const auto [a1, p1] = porte_thompson::body_radii(1.35);
    // Height 1.35 falls halfway between two rows of the profile, giving 0.2275 across and 0.1475
    // deep.
    EXPECT_NEAR(a1, 0.216 + (0.239 - 0.216) * 0.5, 1e-12);
    EXPECT_NEAR(p1, 0.151 + (0.144 - 0.151) * 0.5, 1e-12);
    const auto [a2, p2] = porte_thompson::body_radii(1.7);
    // Above the torso both radii are exactly zero, the case that intrusion_brazos skips before
    // dividing.
    EXPECT_DOUBLE_EQ(a2, 0.0);
    EXPECT_DOUBLE_EQ(p2, 0.0);
}

TEST_F(ApuntadoThompson, LaLineaDeRecargaSigueSusFases) {
    EXPECT_DOUBLE_EQ(recarga_thompson::presentation(0.5), 1.0);
    EXPECT_DOUBLE_EQ(recarga_thompson::magazine_drop(0.45), 0.23);
    EXPECT_DOUBLE_EQ(recarga_thompson::magazine_drop(0.9), 0.0);
    // The magazine vanishes from the gun at 0.38, the same phase the drop counts above rely on,
    // and is shown again by 0.53.
    EXPECT_TRUE(recarga_thompson::magazine_visible(0.37));
    EXPECT_FALSE(recarga_thompson::magazine_visible(0.38));
    EXPECT_TRUE(recarga_thompson::magazine_visible(0.53));
    EXPECT_NEAR(recarga_thompson::bolt_pull(0.895), 0.045, 1e-12);
    // The support hand waits at the belt, then ends on the grip.
    const Transform3D arma(engine::Basis(), Vector3(0.1, 1.3, -0.4));
    // With identity bases the grip simply adds to the gun's position: at phase 1.0 the hand must
    // be at (0.1, 1.235, -0.638).
    const Transform3D agarre(engine::Basis(), Vector3(0, -0.065, -0.238));
    EXPECT_LT(recarga_thompson::hand_pose(arma, Transform3D(), agarre, 0.5).origin.distance_to({-0.18, 1.04, -0.17}),
              1e-9);
    EXPECT_LT(recarga_thompson::hand_pose(arma, Transform3D(), agarre, 1.0).origin.distance_to((arma * agarre).origin),
              1e-9);
}

TEST_F(ApuntadoThompson, ElGansterCaeYQuedaEnElSuelo) {
    auto* suelo = add<engine::StaticBody3D>("SueloFisico");
    suelo->add_shape(engine::CollisionShape::box({60, 1.0, 60}));
    // Centred half a metre down, the box has its top at y = 0, the level the height limits below
    // refer to.
    suelo->set_position({0, -0.5, 0});
    auto* g = ganster_test::poner_ganster(*this);
    g->target_path = "../Diana";
    ganster_test::poner_diana(*this, Vector3(0.3, 0, -4));
    // Gives the gangster 1.5 s to raise the gun, so the collapse starts from an aiming pose.
    for (int i = 0; i < 90; ++i) step();
    // One more than the health left, so the blow kills whatever that amount is.
    g->receive_contact_damage(g->health + 1.0);
    int pasos = 0;
    // The cap of 6 seconds ends the loop even if the collapse does not finish, and the next check
    // then reports it.
    while (!g->death->finished && pasos < 60 * 6) {
        step();
        ++pasos;
    }
    EXPECT_TRUE(g->death->finished);
    // The longest allowed duration in whole steps, rounded up, with two steps of slack.
    EXPECT_LE(pasos, static_cast<int>(std::ceil(muerte_vaquero::MAX_DURATION * 60)) + 2);
    engine::Skeleton3D* esq = animador(g)->rig.get();
    // A broken solve could leave bones without finite values, so this stops the test before their
    // positions are used.
    for (int i = 0; i < esq->get_bone_count(); ++i) ASSERT_TRUE(esq->get_bone_global_pose(i).is_finite());
    // The Thompson fell out of his hands and lies on the floor.
    auto* caida = dynamic_cast<engine::Node3D*>(g->get_parent()->find_child("PistolaCaida", true));
    ASSERT_NE(caida, nullptr);
    EXPECT_LT(caida->get_global_position().y, 0.2);
    const int cadera = esq->find_bone("Hips");
    // Bone poses are relative to the skeleton, so the hip goes through the skeleton's global
    // transform before its height is compared with the floor.
    EXPECT_LT(esq->get_global_transform().xform(esq->get_bone_global_pose(cadera).origin).y, 0.6);
}

}  // namespace
