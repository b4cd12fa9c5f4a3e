// The blunderbuss carry geometry on the pirate's skeleton: the profile stance
// at weight 0 and 1, feet that never rise for the pirate, the butt on the
// shoulder, the carry pose and the hand arc's end points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math_util.h"
#include "scripts/characters/pirata/porte_trabuco.h"
#include "tests/juego/pirata/entorno_pirata.h"

using engine::Transform3D;
using engine::Vector3;
using P = porte_trabuco;

namespace {

class PorteTrabuco : public pirata_test::EntornoPirata {
protected:
    void SetUp() override {
        p = pirata_test::poner_pirata(*this);
        esq = pirata_test::animador(p)->rig.get();
        esq->reset_bone_poses();
    }
    Vector3 pie_modelo(const char* nombre) {
        return P::esqueleto_a_modelo(p, esq, esq->get_bone_global_pose(esq->find_bone(nombre)).origin);
    }
    Vector3 pie_reposo(const char* nombre) {
        return P::esqueleto_a_modelo(p, esq, esq->get_bone_global_rest(esq->find_bone(nombre)).origin);
    }
    double giro(const char* nombre) {
        const int b = esq->find_bone(nombre);
        return esq->get_bone_pose(b).basis.get_rotation_quaternion().angle_to(
            esq->get_bone_rest(b).basis.get_rotation_quaternion());
    }
    pirata* p = nullptr;
    engine::Skeleton3D* esq = nullptr;
};

TEST_F(PorteTrabuco, PerfilCompletoYSinPeso) {
    P::perfilar(p, esq, 0.0);
    for (const char* hueso : {"Hips", "Spine", "Chest"}) EXPECT_NEAR(giro(hueso), 0.0, 1e-9) << hueso;
    for (const char* pie : {"Foot.R", "Foot.L"}) EXPECT_LT(pie_modelo(pie).distance_to(pie_reposo(pie)), 0.0015) << pie;

    esq->reset_bone_poses();
    P::perfilar(p, esq, 1.0);
    EXPECT_NEAR(giro("Hips"), 0.35, 1e-6);
    EXPECT_NEAR(giro("Spine"), 0.15, 1e-6);
    EXPECT_NEAR(giro("Chest"), 0.24, 1e-6);
    const int cadera = esq->find_bone("Hips");
    EXPECT_NEAR(esq->get_bone_pose(cadera).origin.y, esq->get_bone_rest(cadera).origin.y - 0.012, 1e-9);
    // By position: the foot on the model's +x goes out and back, the other out and forward.
    for (const char* pie : {"Foot.R", "Foot.L"}) {
        const Vector3 reposo = pie_reposo(pie), ahora = pie_modelo(pie);
        const bool derecho = reposo.x > 0.0;
        EXPECT_NEAR(std::fabs(ahora.x) - std::fabs(reposo.x), 0.035, 0.002) << pie;
        EXPECT_NEAR(ahora.z - reposo.z, derecho ? 0.14 : -0.12, 0.002) << pie;
    }
}

TEST_F(PorteTrabuco, LosPiesDelPirataNoSeLevantan) {
    double mas_alto = -1.0;
    for (int i = 0; i <= 40; ++i) {
        esq->reset_bone_poses();
        P::perfilar(p, esq, i / 40.0);
        for (const char* pie : {"Foot.R", "Foot.L"})
            mas_alto = std::max(mas_alto, pie_modelo(pie).y - pie_reposo(pie).y);
    }
    // No lift; only the straight leg falling short of a goal beyond its reach (a few mm).
    EXPECT_LT(mas_alto, 0.006);
    // Any other character lifts the first foot at mid-step.
    p->remove_meta("pirata");
    double alzado = 0.0;
    for (int i = 0; i <= 40; ++i) {
        esq->reset_bone_poses();
        P::perfilar(p, esq, i / 40.0);
        for (const char* pie : {"Foot.R", "Foot.L"}) alzado = std::max(alzado, pie_modelo(pie).y - pie_reposo(pie).y);
    }
    EXPECT_GT(alzado, 0.03);
}

TEST_F(PorteTrabuco, CulataEnElHombroReposoYArco) {
    const ArmChain& brazo = pirata_test::animador(p)->arms[0];
    Transform3D t = P::arma_al_hombro(p, esq, brazo, Vector3(0.2, -0.3, 0.1));
    t.basis = t.basis.scaled(Vector3(1, 1, 1) * P::ESCALA_ARMA);
    const Vector3 hombro = P::esqueleto_a_modelo(p, esq, esq->get_bone_global_pose(brazo.upper).origin);
    EXPECT_LT(t.xform(Vector3(0, -0.055, 0.299)).distance_to(hombro + Vector3(0, -0.035, -0.085)), 1e-9);
    EXPECT_TRUE(P::arma_reposo(true, 1.0) == P::arma_reposo(false, 1.0));
    EXPECT_NEAR(P::arma_reposo(false, -1.0).origin.x, -0.24, 1e-12);
    const Vector3 a(0.1, 1.0, -0.2), b(-0.3, 1.2, -0.4);
    EXPECT_LT(P::arco_mano(a, b, 0.0, p, 1.0).distance_to(a), 1e-12);
    EXPECT_LT(P::arco_mano(a, b, 1.0, p, 1.0).distance_to(b), 1e-12);
    EXPECT_GT(P::arco_mano(a, b, 0.5, p, 1.0).distance_to((a + b) * 0.5), 0.05);
    EXPECT_DOUBLE_EQ(P::peso_apoyo(0.1), 0.0);
    EXPECT_DOUBLE_EQ(P::peso_apoyo(0.95), 1.0);
}

}  // namespace
