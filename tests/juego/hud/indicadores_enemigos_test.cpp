/*
 * Checks the life bars drawn over enemies: one per living enemy, found again by the enemy's
 * instance id. Each test puts enemies in a 3D scene, runs frames and compares the bar's position,
 * range and visibility with the enemy and the camera's projection. A camera has to be present for
 * bars to be made, moved or freed; while there is none they stay as they are.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/camera_3d.h"
#include "engine/scene/node3d.h"
#include "engine/ui/range.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/indicadores_enemigos.h"
#include "tests/juego/hud/hud_fixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// An enemy that offers neither an aim point nor its maximum life.
class diana_simple : public engine::Node3D, public ObjetivoEnemigo {
public:
    using Node3D::Node3D;
    void take_damage(double) override {}

protected:
    void enter_tree() override { add_to_group("enemigos_prueba"); }
};

class IndicadoresEnemigos : public hud_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        escena = raiz()->add_child<engine::Node3D>("Escena");
        capa = raiz()->add_child<engine::CanvasLayer>("Interfaz");
        indicadores = capa->add_child<indicadores_enemigos>("IndicadoresEnemigos");
    }

    engine::Camera3D* camara() {
        auto* c = escena->add_child<engine::Camera3D>("Camara");
        // Placed before look_at, because the direction is worked out from where the camera stands.
        // It looks down from z = 12 toward -z.
        c->set_position(Vector3(0, 6, 12));
        c->look_at(Vector3(0, 0, 0));
        c->make_current();
        return c;
    }
    enemigo_esfera* enemigo(const Vector3& donde, double vida = 25.0) {
        auto e = std::make_unique<enemigo_esfera>();
        e->respawn_automatico = false;
        auto* puesto = escena->add_child(std::move(e));
        // With physics off the enemy stays where the test puts it, so the expected screen position
        // can be computed from that point.
        puesto->set_physics_process(false);
        puesto->set_position(donde);
        // Written after the enemy enters the tree, so nothing done on entry can replace it.
        puesto->health = vida;
        return puesto;
    }

    engine::Node3D* escena = nullptr;
    engine::CanvasLayer* capa = nullptr;
    indicadores_enemigos* indicadores = nullptr;
};

// First a living enemy without a camera, which must get no bar; then a bar whose camera goes away,
// which must stay frozen even though its enemy moves and dies.
TEST_F(IndicadoresEnemigos, SinCamaraNoSeCreaNiMueveNiLiberaNada) {
    enemigo_esfera* e = enemigo(Vector3(1, 0, 0));
    frames(3);
    EXPECT_EQ(indicadores->numero_barras(), 0u);

    engine::Camera3D* c = camara();
    frames();
    ASSERT_EQ(indicadores->numero_barras(), 1u);
    engine::ProgressBar* barra = indicadores->barra_de(e->get_instance_id());
    c->queue_free();
    frames();  // the camera is freed at the end of this frame
    // Read after the frame that frees the camera, so the last move made with it is already
    // included.
    const Vector2 antes = barra->get_position();
    e->set_position(Vector3(-3, 0, 0));
    // With a camera the move would shift the bar and the death would free it; both must wait.
    e->alive = false;
    frames(2);
    EXPECT_EQ(indicadores->barra_de(e->get_instance_id()), barra) << "kept while there is no camera";
    EXPECT_EQ(barra->get_position(), antes);
}

TEST_F(IndicadoresEnemigos, UnaBarraPorEnemigoVivoSobreSuPuntoDeMira) {
    engine::Camera3D* c = camara();
    enemigo_esfera* a = enemigo(Vector3(2, 0, 0), 30.0);
    enemigo_esfera* b = enemigo(Vector3(-2, 0, 1), 12.5);
    // Doubles the maximum life from 40 to 80, so a bar that used a fixed maximum would be caught
    // further down.
    b->factor_fase = 2.0;
    frames();
    ASSERT_EQ(indicadores->numero_barras(), 2u);
    for (enemigo_esfera* e : {a, b}) {
        engine::ProgressBar* barra = indicadores->barra_de(e->get_instance_id());
        ASSERT_TRUE(barra);
        EXPECT_EQ(barra->get_parent(), indicadores);
        EXPECT_EQ(barra->get_name(), "Vida_" + std::to_string(e->get_instance_id()));
        EXPECT_FALSE(barra->show_percentage());
        EXPECT_EQ(barra->get_size(), Vector2(46, 7));
        EXPECT_EQ(barra->get_mouse_filter(), engine::MouseFilter::Ignore);
        EXPECT_DOUBLE_EQ(barra->get_max(), e->get_max_health());
        EXPECT_DOUBLE_EQ(barra->get_value(), e->health);
        EXPECT_TRUE(barra->is_visible());
        // Centred on the point 0.5 m above the aim point (no aim point: 0.5 m above the body).
        const Vector3 ancla = e->get_aim_position().value_or(e->get_global_position() + Vector3(0, 0.5, 0));
        const Vector2 sobre = c->unproject_position(ancla + Vector3(0, 0.5, 0));
        // 23 is half the bar's width of 46. The top lies 14 pixels above the point, so with a
        // height of 7 its lower edge is 7 pixels above it.
        EXPECT_NEAR(barra->get_position().x, sobre.x - 23, 1e-6);
        EXPECT_NEAR(barra->get_position().y, sobre.y - 14, 1e-6);
    }
    EXPECT_DOUBLE_EQ(indicadores->barra_de(b->get_instance_id())->get_max(), 80.0);

    // Reused every frame, following the enemy and its life.
    engine::ProgressBar* barra = indicadores->barra_de(a->get_instance_id());
    a->health = 5.0;
    a->set_position(Vector3(3, 0, -1));
    frames();
    EXPECT_EQ(indicadores->barra_de(a->get_instance_id()), barra);
    EXPECT_DOUBLE_EQ(barra->get_value(), 5.0);
    // The height 1.0 is the body at 0, plus 0.5 for the missing aim point, plus the 0.5 every bar
    // is raised.
    EXPECT_NEAR(barra->get_position().x, c->unproject_position(Vector3(3, 1.0, -1)).x - 23, 1e-6);
}

// Two ways for an enemy to go: dead but still in the tree, and queued to be freed. Both bars must
// vanish within one frame.
TEST_F(IndicadoresEnemigos, LaBarraSeVaEnElFrameEnQueMuereOSeLibera) {
    camara();
    enemigo_esfera* muerto = enemigo(Vector3(1, 0, 0));
    enemigo_esfera* liberado = enemigo(Vector3(-1, 0, 0));
    frames();
    ASSERT_EQ(indicadores->numero_barras(), 2u);
    // The ids are taken now, since a freed enemy can no longer be asked for its own.
    const uint64_t id_muerto = muerto->get_instance_id();
    const uint64_t id_liberado = liberado->get_instance_id();

    muerto->alive = false;  // its remains still stand
    liberado->queue_free();
    frames();
    EXPECT_FALSE(indicadores->barra_de(id_muerto));
    EXPECT_FALSE(indicadores->barra_de(id_liberado));
    EXPECT_EQ(indicadores->numero_barras(), 0u);
    // One more frame, because bars released with a deferred free are still children until the
    // frame ends.
    frames();
    EXPECT_EQ(indicadores->get_child_count(), 0) << "the bars are freed, not only forgotten";
    EXPECT_TRUE(muerto->is_inside_tree());
}

// A point behind the camera would project to a false place on the screen, so the bar is hidden;
// keeping the node lets the same one come back.
TEST_F(IndicadoresEnemigos, DetrasDeLaCamaraSeOcultaPeroSeConserva) {
    engine::Camera3D* c = camara();
    enemigo_esfera* e = enemigo(Vector3(0, 0, 0));
    frames();
    engine::ProgressBar* barra = indicadores->barra_de(e->get_instance_id());
    ASSERT_TRUE(barra);
    EXPECT_TRUE(barra->is_visible());
    e->set_position(Vector3(0, 6, 20));  // behind the camera at z = 12 looking toward -z
    // Confirms the setup at the bar's own point, 1.0 above the body, and not at the enemy's feet.
    ASSERT_TRUE(c->is_position_behind(Vector3(0, 7, 20)));
    frames();
    EXPECT_EQ(indicadores->barra_de(e->get_instance_id()), barra);
    EXPECT_FALSE(barra->is_visible());
    e->set_position(Vector3(0, 0, 0));
    frames();
    EXPECT_TRUE(barra->is_visible());
}

// diana_simple does not tell its maximum life, so the bar falls back to 40.
TEST_F(IndicadoresEnemigos, SinVidaMaximaSeMideContra40) {
    camara();
    auto* diana = escena->add_child<diana_simple>("Diana");
    diana->set_position(Vector3(1, 0, 0));
    frames();
    engine::ProgressBar* barra = indicadores->barra_de(diana->get_instance_id());
    ASSERT_TRUE(barra);
    EXPECT_DOUBLE_EQ(barra->get_max(), 40.0);
}

}  // namespace
