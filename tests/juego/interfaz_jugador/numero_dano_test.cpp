// Where a hit's damage number starts and how far it rises, seen from above
// and from the eyes.
#include <gtest/gtest.h>

#include "engine/render/camera_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/effects/numero_dano.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::Vector3;

// A viewport root (where cameras are current) holding a camera and the
// enemies' parent.
class NumeroDanoTest : public ::testing::Test {
protected:
    // The camera keeps its default transform, so the points the tests place along negative Z lie
    // straight ahead of it. It has to be current before a number is shown, because the expected
    // start and rise depend on its projection and distance.
    void SetUp() override {
        padre = arbol.get_root()->add_child<engine::Node3D>("Enemigos");
        camara = arbol.get_root()->add_child<engine::Camera3D>("Camara");
        camara->make_current();
    }
    void step_frames(int n, double delta) {
        for (int i = 0; i < n; ++i) arbol.process_frame(delta);
    }
    engine::SceneTree arbol{std::make_unique<engine::Viewport>()};
    // Declared after the tree it refers to, so it is destroyed first.
    juego_test::RunningTree en_marcha{arbol};
    engine::Node3D* padre = nullptr;
    engine::Camera3D* camara = nullptr;
};

TEST_F(NumeroDanoTest, AboveTheHitFromAboveOnItFromTheEyes) {
    const Vector3 punto(1.0, 1.2, -2.0);
    camara->projection = engine::Camera3D::ProjectionType::Orthogonal;
    numero_dano* iso = numero_dano::mostrar(padre, 12.5, punto);
    ASSERT_NE(iso, nullptr);
    // The orthogonal view lifts the start by ELEVACION and uses the whole SUBIDA, whatever the
    // distance.
    EXPECT_TRUE(iso->get_global_position().is_equal_approx(punto + Vector3(0, numero_dano::ELEVACION, 0)));
    EXPECT_EQ(iso->subida, numero_dano::SUBIDA);

    struct Caso {
        double distancia;
        double subida;
    };
    camara->projection = engine::Camera3D::ProjectionType::Perspective;
    // In perspective the rise is a tenth of the distance, 1.5 giving 0.15 and 4.0 giving 0.4. At
    // 20.0 a tenth would be 2.0, but the full SUBIDA is expected instead.
    for (const Caso& c : {Caso{1.5, 0.15}, Caso{4.0, 0.4}, Caso{20.0, numero_dano::SUBIDA}}) {
        const Vector3 p = camara->get_global_position() + Vector3(0, 0, -c.distancia);
        numero_dano* n = numero_dano::mostrar(padre, 12.5, p);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->get_global_position().is_equal_approx(p)) << c.distancia;
        EXPECT_NEAR(n->subida, c.subida, 1e-9) << c.distancia;
        // The stored start is in the parent's space, like get_position, not a global point.
        EXPECT_TRUE(n->posicion_inicial.is_equal_approx(n->get_position()));
    }
    EXPECT_EQ(numero_dano::mostrar(nullptr, 1.0, punto), nullptr);
}

TEST_F(NumeroDanoTest, ANearNumberRisesItsOwnShortWay) {
    camara->projection = engine::Camera3D::ProjectionType::Perspective;
    numero_dano* n = numero_dano::mostrar(padre, 3.0, Vector3(0, 0, -2.0));
    ASSERT_NE(n, nullptr);
    const double inicio = n->get_position().y;
    step_frames(30, 1.0 / 60.0);
    // At distance 2.0 the whole rise is 0.2. Thirty frames of 1/60 make half a second, by which
    // time half of it, 0.1, must be covered.
    EXPECT_NEAR(n->get_position().y, inicio + 0.2 * 0.5, 1e-9);
}

}  // namespace
