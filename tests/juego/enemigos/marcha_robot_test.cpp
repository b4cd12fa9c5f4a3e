// The procedural walk of the two walking robots: planted feet stay put, one
// foot at a time leaves the ground, and nothing degenerates over a long walk.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math_util.h"
#include "engine/render/skeleton_3d.h"
#include "scenes/enemies/robot_asalto.h"
#include "scenes/enemies/robot_blindado.h"
#include "scripts/enemies/animacion_blindado.h"
#include "scripts/enemies/marcha_robot.h"
#include "scripts/enemies/punetazo_robot.h"
#include "scripts/enemies/robot_asalto.h"
#include "scripts/enemies/robot_blindado.h"
#include "tests/juego/enemigos/enemigos_fixture.h"

using engine::Vector3;
namespace m = engine::math;

namespace {

constexpr double PASO = 1.0 / 60.0;

class MarchaRobotTest : public enemigos_test::EnemigosFixture {
protected:
    // The robot in the tree with its own step off: the test moves the root.
    template <class T>
    T* poner(std::unique_ptr<T> robot) {
        robot->set_process_mode(engine::ProcessMode::Disabled);
        auto* r = escena->add_child(std::move(robot));
        r->set_position(Vector3(2.0, 0.0, 0.0));
        r->set_rotation(Vector3());
        return r;
    }

    struct Recorrido {
        double peor_deslizamiento = 0.0;
        int max_en_el_aire = 0;
        int pasos_dados = 0;
        bool nan = false;
    };

    // A circuit: a circle of 2 m at a speed that rises and falls, with a
    // stop every so often, the robot turning toward its path at 4 rad/s.
    // `avanzar` runs the robot's walk for one step after the root moved.
    Recorrido recorrer(engine::Node3D* robot, marcha_robot& marcha, double velocidad, int pasos,
                       const std::function<void()>& avanzar) {
        Recorrido r;
        engine::Skeleton3D* rig = marcha.rig.get();
        EXPECT_TRUE(marcha.ready && rig);
        if (!rig) return r;
        double angulo = 0.0;
        std::vector<Vector3> antes(2);
        std::vector<bool> plantado(2, false);
        std::vector<engine::Vector2> base(2);
        int despegues = 0;
        int anterior = -1;
        for (int i = 0; i < pasos; ++i) {
            const double t = i * PASO;
            const double ciclo = std::fmod(t, 12.0);
            const double v = ciclo > 10.0 ? 0.0 : velocidad * (0.55 + 0.45 * std::sin(t * 0.7));
            angulo += v * PASO / 2.0;
            const Vector3 nueva(std::cos(angulo) * 2.0, 0.0, std::sin(angulo) * 2.0);
            const Vector3 paso = nueva - robot->get_position();
            robot->set_position(nueva);
            if (paso.length_squared() > 1e-10) {
                const double rumbo = std::atan2(-paso.x, -paso.z);
                const double giro = m::angle_difference(robot->get_rotation().y, rumbo);
                robot->rotate_y(m::clamp(giro, -4.0 * PASO, 4.0 * PASO));
            }
            avanzar();
            int aire = 0;
            for (int k = 0; k < 2; ++k) {
                const marcha_robot::Pierna& p = marcha.legs[k];
                const Vector3 tobillo = rig->get_global_transform().xform(rig->get_bone_global_pose(p.ankle).origin);
                if (p.swing) ++aire;
                if (!p.swing && plantado[k] && p.base == base[k])
                    r.peor_deslizamiento = std::max(r.peor_deslizamiento, tobillo.distance_to(antes[k]));
                plantado[k] = !p.swing;
                base[k] = p.base;
                antes[k] = tobillo;
            }
            if (marcha.swing_index >= 0 && marcha.swing_index != anterior) ++despegues;
            anterior = marcha.swing_index;
            r.max_en_el_aire = std::max(r.max_en_el_aire, aire);
            for (int b = 0; b < rig->get_bone_count(); ++b)
                if (!rig->get_bone_global_pose(b).is_finite()) r.nan = true;
        }
        r.pasos_dados = despegues;
        std::printf("deslizamiento %.6f m, pasos %d, en el aire %d\n", r.peor_deslizamiento, despegues, r.max_en_el_aire);
        return r;
    }
};

TEST_F(MarchaRobotTest, ElRobotDeAsaltoAndaUnCircuitoSinResbalar) {
    suelo_plano();
    auto* robot = poner(escena_robot_asalto::crear());
    robot->march->set_active(true);
    const Recorrido r = recorrer(robot, *robot->march, 2.0, 10000, [&] { robot->march->update(PASO); });
    EXPECT_LT(r.peor_deslizamiento, 0.001);
    EXPECT_LE(r.max_en_el_aire, 1);
    EXPECT_FALSE(r.nan);
    // About 150 s of walking at a stride of a quarter metre.
    EXPECT_GT(r.pasos_dados, 300);
}

TEST_F(MarchaRobotTest, ElRobotBlindadoAndaUnCircuitoSinResbalar) {
    suelo_plano();
    auto* robot = poner(escena_robot_blindado::crear());
    const Recorrido r = recorrer(robot, *robot->motion->march, 1.07, 10000,
                                 [&] { robot->motion->update(PASO, true, 0.0, 0.0); });
    EXPECT_LT(r.peor_deslizamiento, 0.001);
    EXPECT_LE(r.max_en_el_aire, 1);
    EXPECT_FALSE(r.nan);
    EXPECT_GT(r.pasos_dados, 200);
}

}  // namespace
