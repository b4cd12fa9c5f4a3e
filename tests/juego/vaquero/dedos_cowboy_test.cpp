// The finger grip on the real cowboy rig: closing with the draw, the support
// hand during a reload, the thumb, death, and a broken angle file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/resources/package.h"
#include "engine/resources/resource_loader.h"
#include "entorno_vaquero.h"
#include "scripts/characters/dedos_cowboy.h"
#include "scripts/characters/muerte_vaquero.h"
#include "tests/support/temp_user_folder.h"

using engine::Quaternion;
using engine::Vector3;
using juego_test::kStep;
using namespace vaquero_test;
namespace m = engine::math;

namespace {

// Loads the cowboy from the real package and drives its finger animator directly, without stepping
// the scene. Each test sets the draw progress, reload timer or death flag by hand, advances the
// grip, then reads the closure of a hand (0 right, 1 left; 0 open, 1 closed) or the rotation of a
// bone. The package root and the resource cache outlive a test, so they are reset before the
// cowboy is loaded and again at the end. The shape of the angle file is checked separately, with
// no scene.
class Dedos : public EntornoVaquero {
protected:
    Dedos() {
        // Root and cache must be put right before the cowboy is created, or it could be built from
        // what an earlier test left behind.
        engine::Package::reset();  // the build's own package
        engine::ResourceLoader::clear_cache();
        v = poner_vaquero(*this);
        v->shooting_enabled = false;
        esq = v->pistol->rig.get();
    }
    ~Dedos() override {
        // Runs after the test body has ended. The last test leaves the package root on a temporary
        // folder that is already gone by then, and the reset below takes it back.
        engine::ResourceLoader::clear_cache();
        engine::Package::reset();
    }
    // Local rotation of a finger bone relative to its rest.
    Quaternion flexion(const char* hueso) const {
        const int i = esq->find_bone(hueso);
        // Undoing the rest rotation first leaves only what the grip added, in the bone's own rest
        // axes. An open finger therefore gives the identity.
        return esq->get_bone_rest(i).basis.get_rotation_quaternion().inverse() *
               esq->get_bone_pose(i).basis.get_rotation_quaternion();
    }
    void avanzar(int pasos) {
        // Only the finger animator moves, so progress, timers and flags keep the values the test
        // gave them.
        for (int i = 0; i < pasos; ++i) v->dedos->advance(v, kStep);
    }
    cowboy_humano_base* v = nullptr;
    engine::Skeleton3D* esq = nullptr;
};

}  // namespace

TEST_F(Dedos, EveryFingerBoneOfBothHandsHasARecordAndAMesh) {
    // Two hands of five fingers with three bones each make 30 records, the right hand's first.
    EXPECT_EQ(v->dedos->dedos.size(), 30u);
    EXPECT_EQ(v->dedos->dedos.front().lado, 0);
    EXPECT_EQ(v->dedos->dedos.back().lado, 1);
    // The hands' mesh reaches down to the fingertips, not only the palm.
    auto* manos = dynamic_cast<engine::MeshInstance3D*>(v->find_child("Manos", true));
    ASSERT_NE(manos, nullptr);
    // The last bone starts at the final joint, so the tip is estimated 0.022 below it. The lowest
    // corner of the mesh's box must come within 0.005 of that height.
    const double punta = esq->get_bone_global_rest(esq->find_bone("Finger3_3.R")).origin.y - 0.022;
    EXPECT_LT(manos->get_aabb().position.y, punta + 0.005);
}

TEST_F(Dedos, TheHandsCloseWithTheDrawInNineStepsAndNeverJump) {
    // At this point of the draw the hand must still be open, however many steps pass.
    v->pistol->progress = 0.12;
    avanzar(5);
    EXPECT_EQ(v->dedos->cierre[0], 0.0);
    v->pistol->progress = 0.55;
    double antes = 0.0;
    int pasos = 0;
    // The limit of 100 steps lets a grip that never closes fail the count below instead of hanging
    // the test.
    while (v->dedos->cierre[0] < 1.0 && pasos < 100) {
        avanzar(1);
        ++pasos;
        // Progress jumped from 0.12 to 0.55 at once, yet the closure may only move by its speed
        // times the step, about 0.117.
        EXPECT_LE(v->dedos->cierre[0] - antes, dedos_cowboy::VELOCIDAD_CIERRE * kStep + 1e-12);
        antes = v->dedos->cierre[0];
    }
    EXPECT_EQ(pasos, 9);  // 1/7 s at 60 steps a second
    // A full grip bends each phalanx by its table angle about the bone's x.
    const double grados = v->dedos->poses.arma[2][1];
    // Table rows are fingers and columns are phalanges, both from zero: row 2, column 1 is
    // Finger3_2.
    const Quaternion esperado = Quaternion::from_axis_angle(Vector3(1, 0, 0), m::deg_to_rad(grados));
    EXPECT_LT(flexion("Finger3_2.R").angle_to(esperado), 1e-6);
    // The support hand of a single gun uses its own table.
    const Quaternion apoyo = Quaternion::from_axis_angle(Vector3(1, 0, 0), m::deg_to_rad(v->dedos->poses.apoyo[2][1]));
    EXPECT_LT(flexion("Finger3_2.L").angle_to(apoyo), 1e-6);
}

TEST_F(Dedos, TheThumbOppositionIsMirroredBetweenTheHands) {
    v->pistol->progress = 1.0;
    // With two guns the left hand holds one too, so both thumbs take their bend from the gun
    // table.
    v->shooting->dual = true;
    avanzar(12);
    const double op = m::deg_to_rad(v->dedos->poses.oposicion_pulgar);
    const double fl = m::deg_to_rad(v->dedos->poses.arma[0][0]);
    const Quaternion flex = Quaternion::from_axis_angle(Vector3(1, 0, 0), fl);
    // The product applies the bend first and then the opposition about y. Only the opposition
    // changes sign on the left hand; the bend is the same for both.
    EXPECT_LT(flexion("Finger1_1.R").angle_to(Quaternion::from_axis_angle(Vector3(0, 1, 0), op) * flex), 1e-6);
    EXPECT_LT(flexion("Finger1_1.L").angle_to(Quaternion::from_axis_angle(Vector3(0, 1, 0), -op) * flex), 1e-6);
}

TEST_F(Dedos, TheGripHoldsOverAReloadAndOnlyASingleGunsSupportHandRelaxes) {
    v->pistol->progress = 1.0;
    avanzar(12);
    disparo_prueba& arma = *v->shooting;
    for (const bool doble : {false, true}) {
        arma.dual = doble;
        // Starts a reload by hand: the fingers follow the time left on the weapon, which the loop
        // counts down itself.
        arma.reload_remaining = arma.reload_seconds;
        double minimo_izquierda = 1.0, minimo_derecha = 1.0;
        while (arma.reload_remaining > 0.0) {
            // The timer goes down before the fingers advance, as far as exactly 0, so the last
            // pass already sees the reload finished.
            arma.reload_remaining = std::max(0.0, arma.reload_remaining - kStep);
            avanzar(1);
            minimo_derecha = std::min(minimo_derecha, v->dedos->cierre[0]);
            minimo_izquierda = std::min(minimo_izquierda, v->dedos->cierre[1]);
            // Picks the step nearest to half of the reload, where the support hand is at its
            // loosest. It keeps 0.15 of its grip and does not open fully.
            if (std::fabs(arma.reload_remaining - arma.reload_seconds / 2) < kStep / 2 && !doble)
                EXPECT_NEAR(v->dedos->cierre[1], 0.15, 0.01);
        }
        // An exact 1.0 as the minimum means the gun hand did not loosen in even one step.
        EXPECT_EQ(minimo_derecha, 1.0) << "dual " << doble;
        if (doble) {
            EXPECT_EQ(minimo_izquierda, 1.0);
        } else {
            EXPECT_NEAR(minimo_izquierda, 0.15, 0.01);
        }
        // Twelve steps are more than the nine a full closing takes, so the second round also
        // starts with both hands closed.
        avanzar(12);
        EXPECT_EQ(v->dedos->cierre[1], 1.0) << "dual " << doble;
    }
}

TEST_F(Dedos, AfterDeathTheFingersOpenAtTheSameRate) {
    v->pistol->progress = 1.0;
    avanzar(12);
    v->death->active = true;
    avanzar(4);
    // Progress is still 1.0, so death overrides the draw. Four steps of 7/60 take off 0.467 and
    // leave 0.533.
    EXPECT_NEAR(v->dedos->cierre[0], 1.0 - 4 * dedos_cowboy::VELOCIDAD_CIERRE * kStep, 1e-9);
    avanzar(6);
    // Six more steps could take off 0.7, more than is left, so the closure has to stop at 0 and
    // not go negative.
    EXPECT_EQ(v->dedos->cierre[0], 0.0);
    EXPECT_LT(flexion("Finger4_1.R").angle_to(Quaternion()), 1e-9);
}

TEST(PosesAgarre, FilesOfTheWrongShapeAreRefusedWithAReason) {
    const char* casos[] = {
        R"([1, 2])",
        R"({"arma": [[1,2,3],[1,2,3],[1,2,3],[1,2,3]], "apoyo": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3]], "oposicion_pulgar": 3})",
        R"({"arma": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2]], "apoyo": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3]], "oposicion_pulgar": 3})",
        R"({"arma": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3,4]], "apoyo": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3]], "oposicion_pulgar": 3})",
        R"({"arma": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3]], "apoyo": [[1,2,3],[1,2,3],[1,"x",3],[1,2,3],[1,2,3]], "oposicion_pulgar": 3})",
        R"({"arma": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3]], "apoyo": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3]]})",
        R"({"arma": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3]], "apoyo": 5, "oposicion_pulgar": 3})",
    };
    for (const char* texto : casos) {
        auto datos = engine::parse_json(texto);
        // Every text is valid JSON, so a refusal below comes from the shape: no object, four
        // fingers, a row too short or too long, a string for a number, no thumb angle, or a number
        // for a table.
        ASSERT_TRUE(datos) << texto;
        std::string error;
        EXPECT_FALSE(dedos_cowboy::leer_poses(*datos, &error)) << texto;
        EXPECT_FALSE(error.empty()) << texto;
    }
    auto bueno = engine::parse_json(
        R"({"arma": [[1,2,3],[4,5,6],[7,8,9],[10,11,12],[13,14,15]], "apoyo": [[1,2,3],[1,2,3],[1,2,3],[1,2,3],[1,2,3]], "oposicion_pulgar": 30})");
    auto poses = dedos_cowboy::leer_poses(*bueno);
    ASSERT_TRUE(poses);
    // The last value of the last row shows that rows and columns are read in the file's order.
    EXPECT_EQ(poses->arma[4][2], 15.0);
    EXPECT_EQ(poses->oposicion_pulgar, 30.0);
    // The game's own file has the right shape.
    engine::Package::reset();  // the build's own package
    auto propio = engine::ResourceLoader::load(dedos_cowboy::RUTA_POSES);
    // Reset before the assertion, which leaves the test at once when it fails.
    engine::Package::reset();
    ASSERT_TRUE(propio);
    EXPECT_TRUE(dedos_cowboy::leer_poses(*propio));
}

TEST_F(Dedos, ABrokenAngleFileLeavesTheFingersAloneWithOneError) {
    juego_test::TempUserFolder paquete;
    std::filesystem::create_directories(paquete.path() + "/assets/data");
    std::ofstream(paquete.path() + "/assets/data/poses_rotas.json") << R"({"arma": [[1,2,3]], "apoyo": [], "oposicion_pulgar": 1})";
    // The fixture has already loaded the cowboy, so changing the root affects only the load made
    // by setup below.
    engine::Package::set_root(paquete.path());
    engine::ResourceLoader::clear_cache();
    // A second animator on the same skeleton. The cowboy's own one is not advanced here, so any
    // movement of the bones would come from this one.
    dedos_cowboy dedos;
    // The capture has to be in place before setup, which is where the error is logged.
    engine::LogCapture registro;
    dedos.setup(esq, "assets/data/poses_rotas.json");
    EXPECT_TRUE(dedos.dedos.empty());
    ASSERT_EQ(registro.lines().size(), 1u);
    EXPECT_TRUE(registro.contains("Poses de agarre no válidas"));
    const engine::Transform3D antes = esq->get_bone_pose(esq->find_bone("Finger2_2.R"));
    v->pistol->progress = 1.0;
    for (int i = 0; i < 12; ++i) dedos.advance(v, kStep);
    // An exact match shows that advance writes nothing to the bone, not even its rest pose, when
    // there are no records.
    EXPECT_EQ(esq->get_bone_pose(esq->find_bone("Finger2_2.R")), antes);
}
