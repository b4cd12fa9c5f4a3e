// The pirate's scene and node: his marks and companions, the muzzle marker
// made from Boca_disparo, the first-person variants, the deferred steps, the
// HUD readout and his death.
#include <gtest/gtest.h>

#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/scene_registry.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/characters/pirata/pasos_giro_pirata.h"
#include "scripts/ui/adaptador_vaquero.h"
#include "tests/juego/pirata/entorno_pirata.h"

using engine::Vector3;
using pirata_test::arma;

namespace {

// Builds the real pirate scene and checks what stands in it, then steps physics to follow the
// deferred foot steps, the HUD readout and the death. The weapon, the gun animation and the
// turning steps are reached through the pirate's own members. Upgrades and damage take effect
// through the running scene, so these tests step the tree instead of the weapon alone.
class PirataEscena : public pirata_test::EntornoPirata {};

TEST_F(PirataEscena, ElNodoTraeSusCompanerosSuDanoYSuMarca) {
    pirata* p = pirata_test::poner_pirata(*this);
    EXPECT_EQ(p->get_name(), "Vaquero");
    EXPECT_TRUE(p->has_meta("pirata"));
    EXPECT_DOUBLE_EQ(p->contact_damage, 22.5);
    EXPECT_NE(dynamic_cast<disparo_trabuco*>(p->shooting.get()), nullptr);
    EXPECT_NE(dynamic_cast<animacion_trabuco_juego*>(p->pistol.get()), nullptr);
    EXPECT_NE(dynamic_cast<pasos_giro_pirata*>(p->steps.get()), nullptr);
    EXPECT_FALSE(p->pasos_pirata->feet.empty());
    // The muzzle marker stands where the model's Boca_disparo is.
    auto* salida = p->get_node<engine::Node3D>("Pistola/SalidaProyectil");
    ASSERT_NE(salida, nullptr);
    auto* boca = dynamic_cast<engine::Node3D*>(p->find_child("Boca_disparo", true));
    // A zero distance in world space, so it holds whatever parents the two nodes have.
    EXPECT_LT(salida->get_global_position().distance_to(boca->get_global_position()), 1e-9);
    // A second call adds nothing.
    p->_preparar_boca();
    // Looks only at direct children of the gun node, where a repeated set-up would have put a
    // second marker.
    EXPECT_EQ(p->get_node<engine::Node>("Pistola")->find_children("SalidaProyectil", false).size(), 1u);
}

TEST_F(PirataEscena, LasVariantesDePrimeraPersonaQuedanMarcadasYOcultas) {
    pirata* p = pirata_test::poner_pirata(*this);
    // The second pass repeats every check after the preparation has been called again, so it must
    // neither undo the marks nor show the hidden meshes.
    for (int vez = 0; vez < 2; ++vez) {
        for (const char* nombre : {"Cuerpo_humano_Brazos_Primera", "Mangas_Primera_Persona"}) {
            auto* m = dynamic_cast<engine::MeshInstance3D*>(p->get_node("Modelo")->find_child(nombre, true));
            ASSERT_NE(m, nullptr) << nombre;
            EXPECT_TRUE(m->has_meta("variante_primera_persona"));
            EXPECT_FALSE(m->is_visible());
            EXPECT_DOUBLE_EQ(m->extra_cull_margin, 4.0);
            EXPECT_EQ(m->cast_shadow, engine::ShadowCasting::On);
        }
        for (const char* nombre : {"Puno_vuelto_L", "Puno_vuelto_R"}) {
            auto* m = dynamic_cast<engine::MeshInstance3D*>(p->get_node("Modelo")->find_child(nombre, true));
            ASSERT_NE(m, nullptr) << nombre;
            EXPECT_TRUE(m->has_meta("prenda_compartida"));
            // The cuffs serve both views, so unlike the sleeves and arms above they stay visible.
            EXPECT_TRUE(m->is_visible());
        }
        p->preparar_variantes_primera();  // as the camera does
    }
}

TEST_F(PirataEscena, LosPasosAplazadosNoCorrenTrasLaMuerteNiEnPausa) {
    pirata* p = pirata_test::poner_pirata(*this);
    pirata_test::poner_diana(*this, {3, 0, -3});
    step_physics(10);
    auto* pasos = p->pasos_pirata.get();
    EXPECT_DOUBLE_EQ(pasos->delta_pendiente, 0.0) << "a consumed step is cleared";
    tree().set_paused(true);
    // Called by hand, this leaves time pending for the deferred step, which must not consume it
    // while the tree is paused.
    pasos->advance(1.0 / 60.0, 0.01);
    step_physics(1);
    EXPECT_GT(pasos->delta_pendiente, 0.0);
    tree().set_paused(false);
    // Health drops before any physics step runs unpaused, so the pending time cannot be consumed
    // while he is still alive.
    p->health = 0.0;
    pasos->advance(1.0 / 60.0, 0.01);
    step_physics(1);
    EXPECT_GT(pasos->delta_pendiente, 0.0);
}

TEST_F(PirataEscena, ElHudLeeTrabucoYCargas) {
    pirata* p = pirata_test::poner_pirata(*this);
    adaptador_vaquero hud;
    engine::Dictionary d = hud.leer(p);
    EXPECT_EQ(d.get("arma").as_string(), "TRABUCO");
    EXPECT_EQ(d.get("municion_maxima").as_int(), 1);
    // With one gun the key is absent rather than zero, so readers must test for it.
    EXPECT_FALSE(d.has("municion_izquierda"));
    EstadoPartida::compras_arma.set("doble", int64_t{1});
    // One step lets the weapon take the purchase; only then can the HUD see two guns.
    step_physics(1);
    d = hud.leer(p);
    EXPECT_EQ(d.get("arma").as_string(), "DOS TRABUCOS");
    EXPECT_EQ(d.get("municion_izquierda").as_int(), 1);
}

TEST_F(PirataEscena, CaeSueltaElTrabucoYTermina) {
    pirata* p = pirata_test::poner_pirata(*this);
    pirata_test::poner_diana(*this, {0, 0, -3});
    step_physics(60);
    p->receive_contact_damage(1e6);
    ASSERT_LE(p->health, 0.0);
    int i = 0;
    // At most 360 steps, so a death that never finishes fails the check below instead of hanging
    // the test.
    for (; i < 60 * 6 && !p->death->finished; ++i) step_physics(1);
    EXPECT_TRUE(p->death->finished);
    // Finishing does not clear `active`: a completed death still counts as under way.
    EXPECT_TRUE(p->death->active);
    EXPECT_TRUE(pirata_test::palma(p, 0).is_finite());
}

}  // namespace
