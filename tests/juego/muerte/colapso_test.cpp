/*
 * Poses a dying character through its collapse, without a physics world, and compares the
 * resulting bones with poses worked out by hand. Each test places one or more characters, kills
 * them, steps until the death has lasted a given time and then reads the skeleton. Kneeling,
 * slump, ankle targets and the hands on the belly are covered, with and without a character that
 * supplies its own belly point. Bone positions are read in the skeleton's space, so where a
 * character stands does not change them.
 */
#include <gtest/gtest.h>

#include <utility>

#include "figura_prueba.h"

using namespace muerte_test;
using engine::Quaternion;
using juego_test::kStep;

namespace {

// A character that offers the belly hook.
class ConVientre : public apuntar_objetivo, public GanchoManosMuerte {
public:
    // The side arrives as -1 or 1, so the palms go to x = -0.12 and x = 0.12 at the same height
    // and depth.
    std::optional<Vector3> manos_muerte_vientre(double lado) const override { return Vector3(lado * 0.12, 1.05, 0.3); }
};

// One that offers it but cannot tell (no chest bone, say).
class VientreSinRespuesta : public apuntar_objetivo, public GanchoManosMuerte {
public:
    std::optional<Vector3> manos_muerte_vientre(double) const override { return std::nullopt; }
};

// No physics world: the collapse keeps its last pose, which the tests read.
class Colapso : public ::testing::Test, public juego_test::SceneHarness {
protected:
    // Reset here and again in the destructor, so that services set during one test do not reach
    // the next.
    Colapso() { ServiciosJugador::reiniciar(); }
    ~Colapso() override { ServiciosJugador::reiniciar(); }

    // The skeleton and the gun are attached before the character enters the tree. Ownership then
    // moves to the tree, and the returned pointer is just for access.
    template <class T = apuntar_objetivo>
    T* poner() {
        auto p = std::make_unique<T>();
        poner_esqueleto(p.get());
        poner_revolver(p.get(), "Pistola");
        return add(std::move(p));
    }
    static void morir_durante(apuntar_objetivo* p, juego_test::SceneHarness& h, double segundos) {
        // Steps advance the whole scene, so another character killed beforehand collapses
        // alongside this one. The margin of 1e-9 prevents one extra step when the summed time
        // falls a rounding error short.
        p->receive_contact_damage(1e6);
        while (p->death->elapsed < segundos - 1e-9) h.step_physics(1);
    }
    static Vector3 global(apuntar_objetivo* p, const char* hueso) {
        engine::Skeleton3D* e = esqueleto_de(p);
        return e->get_bone_global_pose(e->find_bone(hueso)).origin;
    }
    // The turn of the hand from its rest to its present pose carries palm_offset along. At rest
    // that turn is the identity, and the palm is simply the hand's origin plus the offset.
    static Vector3 palma(apuntar_objetivo* p, const ArmChain& brazo) {
        engine::Skeleton3D* e = esqueleto_de(p);
        const Transform3D mano = e->get_bone_global_pose(brazo.hand);
        const Quaternion giro = mano.basis.get_rotation_quaternion() *
                                brazo.hand_rest.basis.get_rotation_quaternion().inverse();
        return mano.origin + giro.xform(brazo.palm_offset);
    }
};

}  // namespace

TEST_F(Colapso, KneelsWithTheHipsLowAndTheSlumpToTheSide) {
    apuntar_objetivo* p = poner();
    engine::Skeleton3D* e = esqueleto_de(p);
    morir_durante(p, *this, 1.45);
    const int cadera = e->find_bone("Hips");
    const Transform3D H = e->get_bone_global_pose(cadera);
    EXPECT_TRUE(H.origin.is_equal_approx(Vector3(0.035, 0.45, -0.04)));
    // The right factor acts first: the trunk leans 0.24 about x and is then rolled -0.2 about z.
    // Swapping the two would give a different orientation.
    const Quaternion B = Quaternion::from_axis_angle({0, 0, 1}, -0.2) * Quaternion::from_axis_angle({1, 0, 0}, 0.24);
    EXPECT_LT(H.basis.get_rotation_quaternion().angle_to(B * e->get_bone_global_rest(cadera).basis.get_rotation_quaternion()),
              1e-6);
    // The head is tilted 0.2 about x against its parent.
    const int cabeza = e->find_bone("Head");
    EXPECT_LT(e->get_bone_pose(cabeza).basis.get_rotation_quaternion().angle_to(
                  Quaternion::from_axis_angle({1, 0, 0}, 0.2) * e->get_bone_rest(cabeza).basis.get_rotation_quaternion()),
              1e-6);
    for (const auto& [s, signo] : {std::pair<std::string, double>{"L", -1.0}, {"R", 1.0}}) {
        SCOPED_TRACE(s);
        const int muslo = e->find_bone("Thigh." + s), espinilla = e->find_bone("Shin." + s), pie = e->find_bone("Foot." + s);
        // Bone lengths are kept; the ankle reached its target, carried along by the slump.
        const double a = e->get_bone_global_rest(muslo).origin.distance_to(e->get_bone_global_rest(espinilla).origin);
        const double b = e->get_bone_global_rest(espinilla).origin.distance_to(e->get_bone_global_rest(pie).origin);
        const Vector3 rodilla = e->get_bone_global_pose(espinilla).origin;
        const Vector3 tobillo = e->get_bone_global_pose(pie).origin;
        EXPECT_NEAR(e->get_bone_global_pose(muslo).origin.distance_to(rodilla), a, 1e-9);
        EXPECT_NEAR(rodilla.distance_to(tobillo), b, 1e-9);
        // The hips as they were before the sideways slump, with the lean but neither the roll nor
        // the 0.035 shift. The ankle targets are stated against this pose.
        const Transform3D antes_del_giro(Basis(Quaternion::from_axis_angle({1, 0, 0}, 0.24) *
                                               e->get_bone_global_rest(cadera).basis.get_rotation_quaternion()),
                                         Vector3(0, 0.45, -0.04));
        // Undoing the old hip pose and applying the new one moves the target with the slump. For
        // the left leg (-0.12, 0.13, -0.38) lands near (-0.146, 0.160, -0.38), and for the right
        // one (0.12, 0.13, -0.38) lands near (0.089, 0.113, -0.38).
        const Vector3 meta = H * antes_del_giro.affine_inverse() * Vector3(signo * 0.12, 0.13, -0.38);
        EXPECT_LT(tobillo.distance_to(meta), 1e-6);
        // The knee points forward, in front of the hips.
        EXPECT_GT(rodilla.z, H.origin.z);
    }
}

TEST_F(Colapso, HandsGoToTheBellyOnTheirOwnSide) {
    // Without the hook, and with a hook that gives no point: the default belly point.
    apuntar_objetivo* sin_gancho = poner();
    apuntar_objetivo* sin_respuesta = poner<VientreSinRespuesta>();
    // Killed just before the other one, so the steps that follow carry both through the same
    // stretch of their deaths.
    sin_gancho->receive_contact_damage(1e6);
    morir_durante(sin_respuesta, *this, 0.6);
    for (apuntar_objetivo* p : {sin_gancho, sin_respuesta}) {
        engine::Skeleton3D* e = esqueleto_de(p);
        const Transform3D H = e->get_bone_global_pose(e->find_bone("Hips"));
        // The lean eases in over the first 0.55 seconds. At 0.6 the smoothstep has reached 1, so
        // the full 0.24 applies.
        const Quaternion B =
            Quaternion::from_axis_angle({1, 0, 0}, 0.24 * engine::math::smoothstep(0, 0.55, p->death->elapsed));
        for (const ArmChain& brazo : p->pistol->arms) {
            const double sigma = brazo.upper_rest.origin.x > 0 ? 1.0 : -1.0;
            // Measured from the hips and turned with the lean: 0.055 to each side, 0.25 up and
            // 0.15 forward, which leaves the palms 0.11 apart.
            const Vector3 vientre = H.origin + B.xform(Vector3(sigma * 0.055, 0.25, 0.15));
            EXPECT_LT(palma(p, brazo).distance_to(vientre), 1e-6);
            // Reading from the right, the resting hand is turned 0.3 about y, mirrored by side,
            // then tipped -0.85 about x, and finally leaned with the trunk.
            const Quaternion mano = B * Quaternion::from_axis_angle({1, 0, 0}, -0.85) *
                                    Quaternion::from_axis_angle({0, 1, 0}, sigma * 0.3) *
                                    brazo.hand_rest.basis.get_rotation_quaternion();
            EXPECT_LT(e->get_bone_global_pose(brazo.hand).basis.get_rotation_quaternion().angle_to(mano), 1e-6);
        }
    }
}

TEST_F(Colapso, ArmRecordsTakeTheirSideFromTheirOrder) {
    apuntar_objetivo* normal = poner();
    apuntar_objetivo* invertido = poner();
    // The distance between the two characters has no part in the comparison, since global()
    // returns positions within each skeleton.
    invertido->set_position({3, 0, 0});
    normal->set_position({-3, 0, 0});
    // An animator whose first record is the left arm (as the gangster's): the
    // first record still clutches the +1 side, so the hands cross.
    std::swap(invertido->pistol->arms[0], invertido->pistol->arms[1]);
    normal->receive_contact_damage(1e6);
    morir_durante(invertido, *this, 1.0);
    EXPECT_LT(global(normal, "Hand.L").x, global(normal, "Hand.R").x);
    EXPECT_GT(global(invertido, "Hand.L").x, global(invertido, "Hand.R").x);
}

TEST_F(Colapso, TheCharactersBellyHookPlacesThePalms) {
    ConVientre* p = poner<ConVientre>();
    morir_durante(p, *this, 0.6);
    for (const ArmChain& brazo : p->pistol->arms) {
        const double sigma = brazo.upper_rest.origin.x > 0 ? 1.0 : -1.0;
        // The hook's point is used as given, in the skeleton's space, with neither the hips nor
        // the lean added. For sigma 1 the palm must be at (0.12, 1.05, 0.3).
        EXPECT_LT(palma(p, brazo).distance_to(*p->manos_muerte_vientre(sigma)), 1e-6);
    }
}

