/*
 * Tests the cartridge cases and magazines thrown off while reloading. The fixture builds a ground,
 * a character and a gun cylinder, and gets the manager from gestor_descartes_recarga::obtener. The
 * manager creates each piece as its own child; the piece then falls, bounces a limited number of
 * times, settles, fades on its own material copies and frees itself. Tests hold pieces through
 * ObjectRef wherever they may be freed, and step the tree to move time forward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_tree.h"
#include "scripts/effects/gestor_descartes_recarga.h"
#include "scripts/effects/pieza_descartada.h"
#include "tests/support/scene_fixture.h"

using engine::Vector3;
using juego_test::kStep;

namespace {

// A plain character (a 3D node with one body of its own) on a ground whose
// top is at y = 0, in a tree with a physics world.
class Descartes : public juego_test::TreeFixture {
protected:
    // The ground box is 1.0 thick and centred at −0.5, which puts its top at 0. The generator gets
    // a fixed seed once the manager exists, so the random throws repeat from run to run.
    Descartes() {
        mundo.attach(tree());
        auto* suelo = add<engine::StaticBody3D>("Suelo");
        suelo->add_shape(engine::CollisionShape::box({40, 1.0, 40}));
        suelo->set_position({0, -0.5, 0});
        actor = add<engine::Node3D>("Vaquero");
        // The character's own body right under the gun must not count as floor.
        auto* propio = actor->add_child<engine::StaticBody3D>("Cuerpo");
        propio->add_shape(engine::CollisionShape::box({0.4, 0.2, 0.4}));
        propio->set_position({0.3, 0.6, 0});
        tambor = actor->add_child<engine::Node3D>("Tambor");
        tambor->set_position({0.3, 1.3, -0.4});
        gestor = gestor_descartes_recarga::obtener(actor);
        gestor->rng.set_seed(7);
    }
    // The world is a member of this class and is destroyed before the base fixture, so it has to
    // let go of the tree here, while both still exist.
    ~Descartes() override { mundo.detach(); }

    // Matches by the start of the name, since pieces of one kind share a base name. An empty name
    // matches every piece. The result keeps the order of the manager's children, which the side
    // check of the throw test relies on.
    std::vector<pieza_descartada*> piezas(const char* nombre) {
        std::vector<pieza_descartada*> out;
        for (engine::Node* n : gestor->get_children())
            if (auto* p = dynamic_cast<pieza_descartada*>(n); p && n->get_name().rfind(nombre, 0) == 0) out.push_back(p);
        return out;
    }

    engine::PhysicsWorld mundo;
    engine::Node3D* actor = nullptr;
    engine::Node3D* tambor = nullptr;
    gestor_descartes_recarga* gestor = nullptr;
};

// A magazine with a standard material, and a shader material with a next pass.
engine::Node3D* cargador(engine::Node3D* padre, std::shared_ptr<engine::StandardMaterial3D> metal,
                         std::shared_ptr<engine::ShaderMaterial> pintura) {
    auto* c = padre->add_child<engine::Node3D>("Cargador");
    c->add_to_group("thompson");
    auto caja = std::make_shared<engine::BoxMesh>();
    caja->set_size({0.03, 0.16, 0.05});
    auto* a = c->add_child<engine::MeshInstance3D>("Cargador_metal");
    a->set_mesh(caja);
    // One mesh carries its material as a whole-mesh override and the other on surface 0, so that
    // the copying code is tried on both ways of assigning a material.
    a->material_override = metal;
    auto* b = c->add_child<engine::MeshInstance3D>("Cargador_pintura");
    b->set_mesh(caja);
    b->set_surface_override_material(0, pintura);
    b->set_position({0, 0.02, 0});
    return c;
}

}  // namespace

TEST_F(Descartes, OneThrowIsFourCasesPushedToTheGunsSide) {
    gestor->expulsar_casquillos(tambor, 1);
    gestor->expulsar_casquillos(tambor, -1);
    const auto casquillos = piezas("CasquilloDescartado");
    ASSERT_EQ(casquillos.size(), 8u);
    for (size_t i = 0; i < casquillos.size(); ++i) {
        pieza_descartada* p = casquillos[i];
        // The first throw went to side 1 and the second to −1. Multiplying the sideways speed by
        // this sign lets one range serve both: −0.9 on the left becomes 0.9.
        const double lado = i < 4 ? 1.0 : -1.0;
        EXPECT_EQ(p->tipo, "casquillo");
        EXPECT_EQ(p->max_rebotes, 2);
        EXPECT_TRUE(p->is_in_group("visuales_repeticion"));
        EXPECT_GE(p->velocidad.x * lado, 0.65);
        EXPECT_LE(p->velocidad.x * lado, 1.25);
        EXPECT_GE(p->velocidad.y, 0.7);
        EXPECT_LT(p->velocidad.z, 0.0);  // the character faces -z
        EXPECT_LT(p->get_global_position().distance_to(tambor->get_global_position()), 0.04);
        // The floor is the ground under the gun, not the character's own body.
        EXPECT_NEAR(p->suelo_y, 0.0, 1e-6);
        ASSERT_NE(p->get_node_or_null("Casquillo"), nullptr);
        EXPECT_EQ(p->meshes.size(), 1u);
    }
}

TEST_F(Descartes, CasesBounceSettleFadeAndAreFreedWithoutTouchingTheSharedMaterial) {
    gestor->expulsar_casquillos(tambor, 1);
    auto* compartido = static_cast<engine::StandardMaterial3D*>(gestor->_material_casquillo.get());
    // Pieces free themselves during the loop, so plain pointers would dangle. An ObjectRef turns
    // null instead, and the highest bounce count and lowest point are recorded while the piece is
    // alive.
    std::vector<engine::ObjectRef<pieza_descartada>> vivas;
    for (pieza_descartada* p : piezas("CasquilloDescartado")) vivas.emplace_back(p);
    std::vector<int> rebotes(vivas.size(), 0);
    std::vector<double> mas_bajo(vivas.size(), 1e9);
    bool vio_fundido = false;
    for (int paso = 0; paso < 240; ++paso) {
        step(1);
        for (size_t i = 0; i < vivas.size(); ++i) {
            pieza_descartada* p = vivas[i].get();
            if (!p) continue;
            rebotes[i] = std::max(rebotes[i], p->rebotes);
            mas_bajo[i] = std::min(mas_bajo[i], p->punto_mas_bajo());
            vio_fundido = vio_fundido || (p->fundiendo && p->fundido > 0.2 && p->fundido < 0.8);
        }
        // Checked on every step, because the cases share this material: a fade written into it
        // even briefly would make the others transparent too.
        EXPECT_DOUBLE_EQ(compartido->albedo_color->a, 1.0);
        EXPECT_EQ(compartido->transparency, engine::StandardMaterial3D::Transparency::Disabled);
    }
    EXPECT_TRUE(vio_fundido);
    for (size_t i = 0; i < vivas.size(); ++i) {
        EXPECT_FALSE(vivas[i].is_valid()) << "case " << i << " still alive";
        EXPECT_GE(rebotes[i], 1);
        EXPECT_LE(rebotes[i], 2);
        EXPECT_GT(mas_bajo[i], 0.0);  // never sank through the ground
    }
}

TEST_F(Descartes, APieceStartingBelowItsFloorIsLiftedAtOnce) {
    auto* p = gestor->add_child<pieza_descartada>("CasquilloDescartado");
    auto malla = std::make_unique<engine::MeshInstance3D>("Casquillo");
    auto caja = std::make_shared<engine::BoxMesh>();
    caja->set_size({0.02, 0.02, 0.02});
    malla->set_mesh(caja);
    p->set_global_position({0, -0.3, 0});
    p->iniciar(std::move(malla), {}, {}, 0.0, 2, "casquillo");
    step_physics(1);
    // The box is 0.02 high and centred at −0.3, so its lowest point starts at −0.31. One step must
    // bring it to 0.001 above the floor, without waiting for a fall or a bounce.
    EXPECT_NEAR(p->punto_mas_bajo(), 0.001, 1e-9);
}

TEST_F(Descartes, TheFadeHalvesAtHalfItsTimeAndFreesThePieceAtTheEnd) {
    auto* p = gestor->add_child<pieza_descartada>("CasquilloDescartado");
    auto malla = std::make_unique<engine::MeshInstance3D>("Casquillo");
    auto caja = std::make_shared<engine::BoxMesh>();
    caja->set_size({0.02, 0.02, 0.02});
    malla->set_mesh(caja);
    auto propio = std::make_shared<engine::StandardMaterial3D>();
    propio->albedo_color.edit().a = 0.8;
    malla->material_override = propio;
    // Half of the 0.02 box is 0.01, so its underside starts exactly on the floor and the first
    // step counts as landing.
    p->set_global_position({0, 0.01, 0});
    p->iniciar(std::move(malla), {}, {}, 0.0, 0, "casquillo");
    engine::ObjectRef<pieza_descartada> ref(p);
    step_physics(1, 0.01);  // lands: no bounce allowed, settles
    ASSERT_DOUBLE_EQ(p->asentamiento, pieza_descartada::ASENTAMIENTO);
    step_physics(16, 0.01);  // 0.16 s of settling
    ASSERT_TRUE(p->fundiendo);
    step_physics(17, 0.01);  // half of 0.34 s
    ASSERT_EQ(p->materiales_fade.size(), 1u);
    // This shared pointer keeps the fade copy alive after the piece is gone, so its final alpha
    // can still be read at the end. The fade multiplies the material's own alpha: 0.8 × 0.5 = 0.4.
    auto copia = std::static_pointer_cast<engine::StandardMaterial3D>(p->materiales_fade[0].material);
    EXPECT_NEAR(copia->albedo_color->a, 0.8 * 0.5, 1e-6);
    EXPECT_EQ(copia->transparency, engine::StandardMaterial3D::Transparency::Alpha);
    EXPECT_DOUBLE_EQ(propio->albedo_color->a, 0.8);
    // Now 0.33 s of the 0.34 s have passed, so the piece must still exist with a little alpha
    // left, about 0.02.
    step_physics(16, 0.01);
    ASSERT_TRUE(ref.is_valid());
    EXPECT_GT(copia->albedo_color->a, 0.0);
    // Freed in the step the fade completes (one more for rounding), by the end of that frame.
    int pasos = 0;
    while (ref.is_valid() && pasos < 3) {
        step(1, 0.01);
        ++pasos;
    }
    EXPECT_FALSE(ref.is_valid());
    EXPECT_LE(pasos, 2);
    EXPECT_NEAR(copia->albedo_color->a, 0.0, 1e-9);
}

TEST_F(Descartes, NothingMovesWhileTheGameIsPausedOrTheDeathReplayPlays) {
    gestor->expulsar_casquillos(tambor, 1);
    pieza_descartada* p = piezas("CasquilloDescartado").front();
    const Vector3 antes = p->get_global_position();
    tree().set_paused(true);
    step(10);
    EXPECT_EQ(p->get_global_position(), antes);
    tree().set_paused(false);
    // The tree is no longer paused here, so this metadata flag alone must hold the pieces still
    // during the replay.
    tree().set_meta("repeticion_muerte", true);
    step(10);
    EXPECT_EQ(p->get_global_position(), antes);
    tree().set_meta("repeticion_muerte", false);
    step(1);
    EXPECT_NE(p->get_global_position(), antes);
}

TEST_F(Descartes, AMagazineFallsAsAPlainCopyWithItsOwnFadingMaterials) {
    auto metal = std::make_shared<engine::StandardMaterial3D>();
    auto pintura = std::make_shared<engine::ShaderMaterial>();
    pintura->set_shader(engine::Shader::from_source("uniform float alfa = 1.0;\nvoid fragment() { ALBEDO = vec3(1.0); ALPHA = alfa; }"));
    pintura->next_pass = std::make_shared<engine::StandardMaterial3D>();
    engine::Node3D* fuente = cargador(tambor, metal, pintura);
    gestor->soltar_cargador(fuente, -1);
    EXPECT_FALSE(fuente->is_visible());
    const auto caidos = piezas("CargadorDescartado");
    ASSERT_EQ(caidos.size(), 1u);
    pieza_descartada* p = caidos[0];
    EXPECT_EQ(p->tipo, "cargador");
    EXPECT_EQ(p->max_rebotes, 1);
    EXPECT_LT(p->velocidad.x, 0.0);
    EXPECT_TRUE(p->get_global_transform().is_equal_approx(fuente->get_global_transform()));
    auto* copia = dynamic_cast<engine::Node3D*>(p->get_node_or_null("CargadorDescartado"));
    ASSERT_NE(copia, nullptr);
    EXPECT_TRUE(copia->is_visible());
    EXPECT_FALSE(copia->is_in_group("thompson"));
    // Override, surface override and its next pass: three fade copies.
    EXPECT_EQ(p->materiales_fade.size(), 3u);
    auto* a = static_cast<engine::MeshInstance3D*>(copia->get_node_or_null("Cargador_metal"));
    auto* b = static_cast<engine::MeshInstance3D*>(copia->get_node_or_null("Cargador_pintura"));
    // The copy drops the whole-mesh override and carries its own material on the surface instead,
    // so fading it leaves the gun's metal alone.
    EXPECT_EQ(a->material_override, nullptr);
    EXPECT_NE(a->get_surface_override_material(0), metal);
    EXPECT_NE(b->get_surface_override_material(0), pintura);
    // The next pass needs a copy of its own: if it were shared, fading the fallen magazine would
    // fade that layer on the gun as well.
    EXPECT_NE(b->get_surface_override_material(0)->next_pass, pintura->next_pass);
    p->aplicar_opacidad(0.25);
    auto* pintada = static_cast<engine::ShaderMaterial*>(b->get_surface_override_material(0).get());
    // A shader material has no albedo alpha to lower, so its opacity goes through the alfa
    // parameter. The original must keep 1.0.
    EXPECT_DOUBLE_EQ(pintada->get_shader_parameter("alfa").as_float(), 0.25);
    EXPECT_DOUBLE_EQ(pintura->get_shader_parameter("alfa").as_float(), 1.0);
    EXPECT_EQ(metal->transparency, engine::StandardMaterial3D::Transparency::Disabled);
}

TEST_F(Descartes, ThrowsWithoutCylinderSourceOrActorDoNothing) {
    gestor->expulsar_casquillos(nullptr, 1);
    gestor->soltar_cargador(nullptr, 1);
    EXPECT_TRUE(piezas("").empty());
    EXPECT_EQ(gestor_descartes_recarga::obtener(nullptr), nullptr);
    // A node without a parent gets no manager, because there is nowhere to attach one.
    engine::Node3D suelto("Suelto");
    EXPECT_EQ(gestor_descartes_recarga::obtener(&suelto), nullptr);
}

TEST_F(Descartes, OneManagerPerParentServesTheLatestCharacterAndLeavesWithIt) {
    auto* otro = add<engine::Node3D>("Ganster");
    // The second character has the same parent, so it gets the existing manager, which now follows
    // it in place of the first one.
    EXPECT_EQ(gestor_descartes_recarga::obtener(otro), gestor);
    EXPECT_EQ(gestor->actor.get(), otro);
    gestor->expulsar_casquillos(tambor, 1);
    engine::ObjectRef<gestor_descartes_recarga> ref(gestor);
    engine::ObjectRef<pieza_descartada> pieza(piezas("CasquilloDescartado").front());
    // The first character is still there, but the manager follows the latest one and leaves with
    // it. Its pieces are its children, so they go too.
    otro->queue_free();
    step(2);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_FALSE(pieza.is_valid());
}
