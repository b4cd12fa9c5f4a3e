/*
 * Poses a robot's chest and up to four arms on top of the walk made by marcha_robot. setup tunes
 * the walk, reads the rest poses and claims those bones; update lets the walk move first, then
 * writes the chest and finally the arms. Rotations are kept between updates and rebuilt when their
 * inputs change.
 */
#include "scripts/enemies/animacion_blindado.h"

#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/node3d.h"
#include "scripts/enemies/giro_rigido.h"
#include "scripts/enemies/marcha_robot.h"

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

animacion_blindado::animacion_blindado() : march(std::make_shared<marcha_robot>()) {}

animacion_blindado::~animacion_blindado() = default;

void animacion_blindado::setup(engine::Node3D* actor) {
    model = actor;
    rig.reset();
    arms.clear();
    // Drops the stored chest rotation, which was built on the previous actor's rest pose.
    pecho_valido_ = false;
    marcha_robot& w = *march;
    w.stride_min = 0.1;
    w.stride_max = 0.3;
    w.step_time = 0.23;
    w.foot_lift = 0.04;
    w.crouch_base = 0.035;
    w.crouch_margin = 0.045;
    w.crouch_max = 0.13;
    w.sway_width = 0.012;
    w.setup(actor);
    engine::Skeleton3D* s = w.rig.get();
    // With rig left empty, update returns at once.
    if (!w.ready || !s) return;
    rig = s;
    chest = s->find_bone("Chest");
    chest_rest = s->get_bone_rest(chest);
    chest_rest_rotation = giro_rigido::de(chest_rest.basis);
    for (const char* lado : {"L", "R", "LRear", "RRear"}) {
        Brazo b;
        b.side = lado;
        b.upper = s->find_bone(std::string("UpperArm.") + lado);
        b.fore = s->find_bone(std::string("Forearm.") + lado);
        if (b.upper < 0 || b.fore < 0) continue;
        b.rest = s->get_bone_rest(b.upper);
        b.fore_rest = s->get_bone_rest(b.fore);
        b.rest_rotation = giro_rigido::de(b.rest.basis);
        b.fore_rest_rotation = giro_rigido::de(b.fore_rest.basis);
        Vector3 fuera = s->get_bone_global_rest(b.fore).origin - s->get_bone_global_rest(b.upper).origin;
        // Flattened so that the arm's outward direction is horizontal. Its cross product with
        // straight down gives the axis about which a positive angle lowers the arm, then expressed
        // in the parent bone's rest frame.
        fuera.y = 0.0;
        fuera = fuera.normalized();
        const int padre = s->get_bone_parent(b.upper);
        const Basis padre_reposo = padre >= 0 ? s->get_bone_global_rest(padre).basis : Basis();
        b.axis = padre_reposo.inverse().xform(fuera.cross(Vector3(0.0, -1.0, 0.0))).normalized();
        const double x = w._robot_local_rest(b.upper).x;
        b.phase = x >= 0.0 ? 1.0 : -1.0;
        // Rear arms take the opposite sign of the front arm on their side, so the front left
        // swings together with the rear right.
        if (b.side.size() > 1) b.phase = -b.phase;
        arms.push_back(b);
    }
    // This motion writes the chest and these arms itself after each update.
    w.huesos_ajenos = {chest};
    for (const Brazo& b : arms) w.huesos_ajenos.insert(w.huesos_ajenos.end(), {b.upper, b.fore});
    w.set_active(true);
}

void animacion_blindado::update(double delta, bool walking, double extension, double spin) {
    engine::Skeleton3D* s = rig.get();
    if (!s) return;
    march->set_gait(walking);
    // Runs before any pose is read here, since the frames and cycle distance below come from the
    // walk's current state.
    march->update(delta);
    const Basis mundo = s->get_global_transform().basis;
    const int padre_pecho = s->get_bone_parent(chest);
    const Basis marco_pecho = mundo * (padre_pecho >= 0 ? s->get_bone_global_pose(padre_pecho).basis : Basis());
    // World up seen from the chest's parent, so spin turns about the vertical even if the body
    // leans. The transpose serves as inverse for a rotation; normalizing removes a uniform scale.
    const Vector3 arriba = marco_pecho.transposed().xform(Vector3(0.0, 1.0, 0.0)).normalized();
    if (!pecho_valido_ || !giro_rigido::mismo(arriba, pecho_arriba_) || !giro_rigido::mismo(spin, pecho_giro_)) {
        pecho_ = engine::Quaternion::from_axis_angle(arriba, spin) * chest_rest_rotation;
        pecho_arriba_ = arriba;
        pecho_giro_ = spin;
        pecho_valido_ = true;
    }
    s->set_bone_pose_rotation(chest, pecho_);
    s->set_bone_pose_position(chest, chest_rest.origin);

    // One full swing spans two strides: with a stride of 0.3, a distance of 0.15 is a quarter
    // turn, the peak of the sine. The lower bound avoids dividing by zero.
    const double marcha = 2.0 * m::PI * march->cycle_distance / std::max(0.01, 2.0 * march->stride);
    const engine::Node3D* n = model.get();
    const Vector3 derecha = n ? n->get_global_basis().x.normalized() : Vector3(1.0, 0.0, 0.0);
    // Extension 0 lowers the arms by 1.12 rad, about 64 degrees; extension 1 raises them 0.18 rad
    // above their rest direction.
    const double caida = m::lerp(1.12, -0.18, extension);
    // The arms hang from few bones that these writes do not move: each frame is read once.
    int padre_leido = -2;
    Vector3 eje;
    const double seno = std::sin(marcha);
    for (Brazo& b : arms) {
        const int padre = s->get_bone_parent(b.upper);
        if (padre != padre_leido) {
            const Basis marco = mundo * (padre >= 0 ? s->get_bone_global_pose(padre).basis : Basis());
            eje = marco.transposed().xform(derecha).normalized();
            padre_leido = padre;
        }
        // At most 0.28 rad either way, shrinking as the arms extend: half at 0.5 and none at 1.
        const double vaiven = seno * 0.28 * b.phase * march->motion_blend * (1.0 - extension);
        if (!b.giro_valido || !giro_rigido::mismo(eje, b.giro_eje) || !giro_rigido::mismo(vaiven, b.giro_vaiven) ||
            !giro_rigido::mismo(caida, b.giro_caida)) {
            // The droop has its own cache, so walking with a steady extension rebuilds just the
            // swing.
            if (!b.caida_valida || !giro_rigido::mismo(caida, b.caida_angulo)) {
                b.caida = engine::Quaternion::from_axis_angle(b.axis, caida);
                b.caida_angulo = caida;
                b.caida_valida = true;
            }
            // Applied right to left: rest rotation, droop, then swing about the robot's right
            // axis. Another order would tilt the swing with the droop.
            b.giro = engine::Quaternion::from_axis_angle(eje, vaiven) * b.caida * b.rest_rotation;
            b.giro_eje = eje;
            b.giro_vaiven = vaiven;
            b.giro_caida = caida;
            b.giro_valido = true;
        }
        s->set_bone_pose_rotation(b.upper, b.giro);
        s->set_bone_pose_position(b.upper, b.rest.origin);
        // The forearm returns to its rest pose and so follows the upper arm rigidly.
        s->set_bone_pose_rotation(b.fore, b.fore_rest_rotation);
        s->set_bone_pose_position(b.fore, b.fore_rest.origin);
    }
}
