/*
 * Checks the teleport arrival effect from iniciar to its end, whether that comes by time, by
 * finalizar or by the loss of its enemy. The fixture builds an enemy with a box body, and llegar
 * puts an effect in the tree and starts it on that enemy. While the effect lasts, the enemy stays
 * still, out of its groups and drawn with substitute materials; the end has to give all of this
 * back. Tests either step physics along the timeline or call finalizar to jump to the end.
 */
#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/effects/llegada_teletransporte.h"
#include "scripts/tests/enemigo_esfera.h"
#include "tests/juego/enemigos/enemigos_fixture.h"

using engine::Vector3;

namespace {

class LlegadaTest : public enemigos_test::EnemigosFixture {
protected:
    // An enemy whose body is a box `alto` metres tall standing on its origin.
    enemigo_esfera* enemigo(double alto, std::shared_ptr<engine::Material> mat = nullptr) {
        // The body and the group are set before the enemy enters the tree, so they are in place
        // when iniciar measures the model and takes the enemy out of its groups.
        auto e = std::make_unique<enemigo_esfera>();
        e->respawn_automatico = false;
        auto caja = std::make_shared<engine::BoxMesh>();
        caja->set_size(Vector3(0.5, alto, 0.5));
        auto* cuerpo = e->add_child<engine::MeshInstance3D>("Esfera");
        cuerpo->set_mesh(caja);
        // The box is centred on its own node, so its bottom ends up at alto/2 - radius - alto/2,
        // which is radius below the enemy's origin whatever the height.
        cuerpo->set_position(Vector3(0, alto * 0.5 - e->radius, 0));
        cuerpo->material_override = std::move(mat);
        e->add_to_group("centinelas_plasma");
        return escena->add_child(std::move(e));
    }
    llegada_teletransporte* llegar(enemigo_esfera* e) {
        // The effect joins the tree first and is started afterwards; tests read its band and
        // columns straight after iniciar, with no step between.
        auto* efecto = escena->add_child(llegada_teletransporte::crear());
        efecto->iniciar(e);
        return efecto;
    }
    static double radio(engine::MeshInstance3D* m) {
        // The static cast assumes that the mesh is a cylinder, so pass only the beam's columns
        // here.
        return std::static_pointer_cast<engine::CylinderMesh>(m->get_mesh())->get_top_radius();
    }
};

TEST_F(LlegadaTest, CongeladoYFueraDeSusGruposHastaElFinal) {
    enemigo_esfera* e = enemigo(1.0);
    const Vector3 inicio = e->get_position();
    llegada_teletransporte* efecto = llegar(e);
    engine::ObjectRef<llegada_teletransporte> ref(efecto);
    EXPECT_TRUE(efecto->is_in_group("teletransportes_repeticion"));
    EXPECT_TRUE(e->has_meta("materializando"));
    EXPECT_FALSE(e->is_in_group("enemigos_prueba"));
    EXPECT_FALSE(e->is_in_group("centinelas_plasma"));
    EXPECT_EQ(tree().get_node_count_in_group("enemigos_prueba"), 0);
    // The effect is still alive after 65 steps (1.083 s) and gone after 67 (1.117 s), which
    // brackets its length to within two steps. The enemy moves only in the 30 steps that follow.
    step_physics(65);
    EXPECT_EQ(e->get_position(), inicio);
    ASSERT_TRUE(ref.is_valid());
    step_physics(2);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_FALSE(e->has_meta("materializando"));
    EXPECT_TRUE(e->is_in_group("enemigos_prueba"));
    EXPECT_TRUE(e->is_in_group("centinelas_plasma"));
    step_physics(30);
    EXPECT_NE(e->get_position(), inicio);
}

TEST_F(LlegadaTest, ElHazSeAjustaALaAlturaDelModelo) {
    // The band is the model's height plus 0.4 m. The radii fit 0.35 times the band, held between
    // 0.35 and 1.6: 1.4 gives 0.49, 6.4 would give 2.24 and stops at 1.6, and 0.9 would give 0.315
    // and is raised to 0.35.
    struct Caso {
        double alto, banda, radio;
    } casos[] = {{1.0, 1.4, 0.49}, {6.0, 6.4, 1.6}, {0.5, 0.9, 0.35}};
    for (const Caso& c : casos) {
        enemigo_esfera* e = enemigo(c.alto);
        llegada_teletransporte* efecto = llegar(e);
        EXPECT_NEAR(efecto->maximo - efecto->minimo, c.banda, 1e-9) << c.alto;
        EXPECT_NEAR(radio(efecto->haz), c.radio, 1e-9) << c.alto;
        EXPECT_NEAR(radio(efecto->nucleo), 0.18 * c.radio, 1e-9) << c.alto;
        // Ending the effect before freeing the enemy leaves the next case with a scene of its own.
        efecto->finalizar();
        e->free_now();
    }
}

TEST_F(LlegadaTest, SinMallasUsaUnaBandaDeDosMetros) {
    auto e = std::make_unique<enemigo_esfera>();
    enemigo_esfera* vacio = escena->add_child(std::move(e));
    llegada_teletransporte* efecto = llegar(vacio);
    // With nothing to measure, the band starts 0.15 m below the enemy's origin and ends 2.25 m
    // above it: the two metres plus the usual 0.4 m. The radius follows the same rule, 0.35 x 2.4
    // = 0.84.
    EXPECT_NEAR(efecto->minimo, vacio->get_global_position().y - 0.15, 1e-9);
    EXPECT_NEAR(efecto->maximo - efecto->minimo, 2.4, 1e-9);
    EXPECT_NEAR(radio(efecto->haz), 0.84, 1e-9);
}

TEST_F(LlegadaTest, MaterialesSeSustituyenYSeDevuelven) {
    auto propio = std::make_shared<engine::StandardMaterial3D>();
    propio->albedo_color = engine::Color(0.2, 0.4, 0.6);
    propio->metallic = 0.7;
    enemigo_esfera* e = enemigo(1.0, propio);
    auto* cuerpo = e->get_node<engine::MeshInstance3D>("Esfera");
    llegada_teletransporte* efecto = llegar(e);
    ASSERT_EQ(efecto->materiales.size(), 1u);
    // The substitute sits in surface slot 0 and the node-wide override is emptied meanwhile.
    // Colour and metalness are carried over from the enemy's own material, and finalizar has to
    // restore both places, not only the one it wrote to.
    EXPECT_EQ(cuerpo->material_override, nullptr);
    auto* mat = dynamic_cast<engine::ShaderMaterial*>(cuerpo->get_surface_override_material(0).get());
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->get_shader_parameter("color_base").as_color(), propio->albedo_color);
    EXPECT_DOUBLE_EQ(mat->get_shader_parameter("metal").as_float(), 0.7);
    step_physics(30);  // 0.5 s: the cut is partway up the band
    const double corte = mat->get_shader_parameter("altura_corte").as_float();
    EXPECT_GT(corte, efecto->minimo);
    EXPECT_LT(corte, efecto->maximo);
    efecto->finalizar();
    EXPECT_EQ(cuerpo->material_override, propio);
    EXPECT_EQ(cuerpo->get_surface_override_material(0), nullptr);
}

TEST_F(LlegadaTest, UnMaterialDeShaderRecibeElDeMaterializacionYLoRecupera) {
    auto shader_propio = std::make_shared<engine::ShaderMaterial>();
    enemigo_esfera* e = enemigo(1.0);
    auto* cuerpo = e->get_node<engine::MeshInstance3D>("Esfera");
    cuerpo->set_surface_override_material(0, shader_propio);
    llegada_teletransporte* efecto = llegar(e);
    auto* mat = dynamic_cast<engine::ShaderMaterial*>(cuerpo->get_surface_override_material(0).get());
    ASSERT_NE(mat, nullptr);
    EXPECT_NE(mat, shader_propio.get());
    // There is no standard material to copy a colour from, so color_base stays unset. The original
    // came from the surface slot and must return to that slot.
    EXPECT_FALSE(mat->has_shader_parameter("color_base"));
    efecto->finalizar();
    EXPECT_EQ(cuerpo->get_surface_override_material(0), shader_propio);
}

TEST_F(LlegadaTest, EnemigoLiberadoDuranteLaLlegada) {
    enemigo_esfera* e = enemigo(1.0);
    // The ref is taken before the enemy is freed, so the effect's own removal can be seen without
    // touching a dead pointer. One step is all it gets to notice the loss.
    engine::ObjectRef<llegada_teletransporte> ref(llegar(e));
    e->free_now();
    step_physics(1);
    EXPECT_FALSE(ref.is_valid());
}

TEST_F(LlegadaTest, HazYAnilloSiguenSuLineaDeTiempo) {
    enemigo_esfera* e = enemigo(1.0);
    llegada_teletransporte* efecto = llegar(e);
    // Start: the columns stand 10 m up, the ring is invisible.
    EXPECT_NEAR(efecto->haz->get_position().y, 10.0, 1e-12);
    // Reads the alpha from the override, which must be a standard material for the static cast to
    // hold.
    auto alfa = [](engine::MeshInstance3D* m) {
        return std::static_pointer_cast<engine::StandardMaterial3D>(m->material_override.ref())->albedo_color->a;
    };
    EXPECT_NEAR(alfa(efecto->anillo), 0.0, 1e-12);
    step_physics(15);  // 0.25 s: down to the ground
    // The column's centre has come down from 10 to 5 m in 15 steps. The next 45 steps bring the
    // clock to 1.0 s, still short of the effect's end, so its nodes can be read.
    EXPECT_NEAR(efecto->haz->get_position().y, 5.0, 1e-9);
    EXPECT_NEAR(efecto->haz->get_scale().y, 10.0, 1e-9);
    EXPECT_NEAR(alfa(efecto->haz), 0.12, 1e-9);
    step_physics(45);  // 1.0 s: fading out
    EXPECT_LT(alfa(efecto->haz), 0.12);
}

}  // namespace
