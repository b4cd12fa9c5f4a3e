// The cowboy scene: bones, proportions, mesh names, holster and the revolver.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/scene_registry.h"
#include "entorno_vaquero.h"
#include "scenes/characters/registro_escenas_vaquero.h"
#include "scripts/characters/generador_figura.h"
#include "scripts/characters/muerte_vaquero.h"

using engine::Vector3;
using vaquero_test::EntornoVaquero;

namespace {

class Figura : public EntornoVaquero {
protected:
    cowboy_humano_base* v = nullptr;
    engine::Skeleton3D* esq = nullptr;
    void SetUp() override {
        v = vaquero_test::poner_vaquero(*this);
        esq = v->pistol->rig.get();
        ASSERT_NE(esq, nullptr);
    }
    Vector3 rest(const std::string& hueso) const { return esq->get_bone_global_rest(esq->find_bone(hueso)).origin; }
};

TEST_F(Figura, HasEveryBoneParentFirstEachRunningAlongPlusY) {
    std::vector<std::string> nombres = {"Hips", "Spine", "Chest", "Neck", "Head"};
    for (const char* s : {".R", ".L"}) {
        for (const char* b : {"UpperArm", "Forearm", "Hand", "Thigh", "Shin", "Foot"}) nombres.push_back(b + std::string(s));
        for (int d = 1; d <= 5; ++d)
            for (int p = 1; p <= 3; ++p) nombres.push_back("Finger" + std::to_string(d) + "_" + std::to_string(p) + s);
    }
    EXPECT_EQ(esq->get_bone_count(), static_cast<int>(nombres.size()));
    EXPECT_EQ(nombres.size(), 5u + 2 * (6 + 15));
    for (const std::string& n : nombres) EXPECT_GE(esq->find_bone(n), 0) << n;
    for (int i = 0; i < esq->get_bone_count(); ++i) {
        EXPECT_LT(esq->get_bone_parent(i), i);
        for (int hijo : esq->get_bone_children(i)) {
            const engine::Transform3D r = esq->get_bone_global_rest(i);
            const Vector3 hacia = esq->get_bone_global_rest(hijo).origin - r.origin;
            if (esq->get_bone_children(i).size() == 1 && hacia.length() > 1e-6)
                EXPECT_GT(r.basis.y.normalized().dot(hacia.normalized()), 0.99) << esq->get_bone_name(i);
        }
    }
    // Arms hang: the gun arm on +x.
    EXPECT_GT(rest("UpperArm.R").x, 0.0);
    EXPECT_LT(rest("Hand.R").y, rest("Forearm.R").y);
}

TEST_F(Figura, ProportionsFitTheAnimationConstants) {
    // Eyes about 1.64 (the camera takes the Head bone 0.1 up).
    EXPECT_NEAR(rest("Head").y + 0.1, 1.64, 0.005);
    // The aim point, the holster grip and the support goal are all within reach.
    const ArmChain& a0 = v->pistol->arms[0];
    const double alcance = a0.upper_length() + a0.forearm_length();
    EXPECT_GT(alcance, 0.55);
    EXPECT_LT(alcance, 0.65);
    EXPECT_LT(Vector3(0.23, 1.075, 0.04).distance_to(rest("UpperArm.R")), alcance);
    EXPECT_LT(Vector3(0.145, 1.39, 0.56 - 0.077).distance_to(rest("UpperArm.R")), alcance);
    // Calibrated holster grip is the one the constants assume.
    EXPECT_LT(v->anclaje_funda(1.0).distance_to(Vector3(0.23, 1.075, 0.04)), 0.005);
    EXPECT_LT(v->anclaje_funda(-1.0).distance_to(Vector3(-0.23, 1.075, 0.04)), 0.005);
}

TEST_F(Figura, MeshesCarryTheNamesTheCharacterLooksFor) {
    std::set<std::string> mallas;
    for (auto* m : v->find_children_of_type<engine::MeshInstance3D>("*", true)) mallas.insert(m->get_name());
    for (const char* n : {"Cartuchera_cintura", "Cuerpo_humano_Brazos", "Camisa_ajustada_Mangas", "Cabeza",
                          "Sombrero_ala", "Sombrero_copa", "Ojo_derecho", "Bigote", "Empunadura_en_funda",
                          "Metal_en_funda", "Camisa_torso", "Chaleco", "Pantalon", "Botas"})
        EXPECT_TRUE(mallas.count(n)) << n;
    // Hidden at ready: the holstered model gun and the first-person arms.
    for (const char* n : {"Empunadura_en_funda", "Metal_en_funda", "Cuerpo_humano_Brazos", "Camisa_ajustada_Mangas"})
        EXPECT_FALSE(v->find_child(n)->get_node_or_null(".") && dynamic_cast<engine::Node3D*>(v->find_child(n))->is_visible()) << n;
    EXPECT_TRUE(v->get_meta("cowboy_humano_base", false).as_bool());
    // The revolver and its parts.
    auto* pistola = v->get_node<engine::Node3D>("Pistola");
    ASSERT_NE(pistola, nullptr);
    for (const char* n : {"Tambor", "Yugo", "SalidaProyectil"}) EXPECT_NE(pistola->get_node_or_null(n), nullptr) << n;
    auto* boca = v->get_node<engine::Node3D>("Pistola/SalidaProyectil");
    EXPECT_NEAR(boca->get_position().y, 0.086, 1e-12);
    EXPECT_LT(boca->get_position().z, -0.15);
}

TEST_F(Figura, LeftHolsterAndGunShowOnlyWithTwoGuns) {
    auto* funda = dynamic_cast<engine::Node3D*>(v->find_child("Cartuchera_cintura_Izquierda"));
    ASSERT_NE(funda, nullptr);
    step_physics(1);
    EXPECT_FALSE(funda->is_visible());
    v->shooting->dual = true;
    step_physics(1);
    ASSERT_NE(v->shooting->left_gun.get(), nullptr);
    EXPECT_TRUE(funda->is_visible());
    EXPECT_TRUE(v->shooting->left_gun->is_visible());
    // The weapon's mirrored holster copies are not made: the scene has its own.
    EXPECT_EQ(v->find_children("Cartuchera*_Izquierda", true).size(), 1u);
    v->death->active = true;
    v->_actualizar_fundas();
    EXPECT_FALSE(v->shooting->left_gun->is_visible());
    EXPECT_TRUE(funda->is_visible());
    v->death->active = false;
    v->shooting->dual = false;
    step_physics(1);
    EXPECT_FALSE(funda->is_visible());
    EXPECT_FALSE(v->shooting->left_gun->is_visible());
}

TEST_F(Figura, PalmsAreKeptOutOfTheChest) {
    const Vector3 pecho = rest("Chest");
    const double hombros = (rest("UpperArm.R").y + rest("UpperArm.L").y) / 2;
    // Pushed into the middle of the chest: out to 0.28 in front, up to 0.32 under the shoulders.
    const Vector3 fuera = v->limitar_palma_torso(pecho + Vector3(0, -0.12, 0.05));
    EXPECT_NEAR(fuera.z - pecho.z, 0.28, 1e-9);
    EXPECT_NEAR(fuera.y, std::max(pecho.y - 0.12, hombros - 0.32), 1e-9);
    // At the side the surface is only 0.08 deep.
    EXPECT_NEAR(v->limitar_palma_torso(pecho + Vector3(0.2699, 0.0, 0.0)).z - pecho.z, 0.08 + 0.2 * std::sqrt(1 - std::pow(0.2699 / 0.27, 2)), 1e-9);
    const Vector3 lejos = pecho + Vector3(0.5, 0.0, 0.0);
    EXPECT_EQ(v->limitar_palma_torso(lejos), lejos);
}

TEST_F(Figura, BellyPointOfTheDeathHands) {
    const engine::Transform3D pecho = esq->get_bone_global_pose(esq->find_bone("Chest"));
    EXPECT_LT(v->manos_muerte_vientre(1)->distance_to(pecho.xform(Vector3(0.075, -0.05, 0.28))), 1e-12);
    EXPECT_LT(v->manos_muerte_vientre(-1)->distance_to(pecho.xform(Vector3(-0.075, -0.05, 0.28))), 1e-12);
}

TEST_F(Figura, SkeletonFacesTheCharactersFront) {
    // The skeleton's +z (its front) is the character's -z.
    const engine::Basis b = esq->get_global_basis();
    EXPECT_LT((b.z - Vector3(0, 0, -1)).length(), 1e-9);
    // Holstered: the revolver hangs at the right-hand holster, barrel down.
    auto* pistola = v->get_node<engine::Node3D>("Pistola");
    EXPECT_LT(pistola->get_global_basis().xform(Vector3(0, 0, -1)).distance_to(Vector3(0, -1, 0)), 1e-9);
    EXPECT_LT(pistola->get_global_position().distance_to(esq->get_global_transform().xform(v->anclaje_funda(1))), 1e-9);
}

TEST_F(Figura, ShotAtOneMetreHitsTheCentre) {
    auto* d = vaquero_test::poner_diana(*this, Vector3(0, 0, -1.0), "Diana");
    d->radius = 0.02;  // a small target: only a well-aimed bullet hits it (sphere 0.055)
    // Point-blank would let the weapon fire unaimed: keep it at 1 m but check the bullet.
    step_physics(45);
    ASSERT_GE(v->shooting->shots_fired, 1);
    step_physics(5);
    EXPECT_GE(d->impactos, 1);
}

TEST(EscenasVaquero, RegisteredUnderTheirPaths) {
    engine::SceneRegistry::clear();
    registrar_escenas_vaquero();
    for (const char* ruta : {"scenes/characters/vaquero_humano_base", "scenes/projectiles/bala_pistola_visual",
                             "scenes/tests/prueba_vaquero"})
        EXPECT_TRUE(engine::SceneRegistry::has(ruta)) << ruta;
    auto vaquero = engine::SceneRegistry::instantiate("scenes/characters/vaquero_humano_base");
    EXPECT_NE(dynamic_cast<cowboy_humano_base*>(vaquero.get()), nullptr);
    EXPECT_EQ(vaquero->get_name(), "Vaquero");
    engine::SceneRegistry::clear();
}

}  // namespace
