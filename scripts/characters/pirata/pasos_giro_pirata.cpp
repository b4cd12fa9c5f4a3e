/*
 * Delays the turning step until the pirate's stance is posed. advance merely stores the time and
 * turn; aplicar_postura later captures the posed legs, runs the base rule from them and clears
 * both values, so a stored step is used once.
 */
#include "scripts/characters/pirata/pasos_giro_pirata.h"

#include "engine/render/skeleton_3d.h"

using engine::Transform3D;

void pasos_giro_pirata::advance(double delta, double yaw_delta) {
    delta_pendiente = delta;
    giro_pendiente = yaw_delta;
}

// A foot with no recorded stance, as before the first aplicar_postura, falls back to the base rest
// spot.
Transform3D pasos_giro_pirata::rest_world(const Pie& foot) const {
    auto it = apoyos_postura.find(foot.ankle);
    return it != apoyos_postura.end() ? it->second : pasos_giro::rest_world(foot);
}

void pasos_giro_pirata::aplicar_postura() {
    engine::Skeleton3D* esq = rig.get();
    if (!esq || feet.size() != 2 || !(delta_pendiente > 0.0)) {
        delta_pendiente = giro_pendiente = 0.0;
        return;
    }
    const Transform3D esq_mundo = esq->get_global_transform();
    apoyos_postura.clear();
    for (Pie& pie : feet) {
        apoyos_postura[pie.ankle] = esq_mundo * esq->get_bone_global_pose(pie.ankle);
        pie.upper_pose = esq->get_bone_pose(pie.upper);
        pie.knee_pose = esq->get_bone_pose(pie.knee);
        pie.ankle_pose = esq->get_bone_pose(pie.ankle);
    }
    hips_rest = esq->get_bone_pose(hips);
    regla_de_paso(delta_pendiente, giro_pendiente);
    // The left foot follows its shin as the stance poses it.
    for (Pie& pie : feet) {
        if (esq->get_bone_name(pie.ankle) != "Foot.L") continue;
        const Transform3D tobillo = esq->get_bone_global_pose(pie.ankle);
        // Posed shin, times inverse rest shin, times rest foot: a shin at rest gives back the
        // foot's rest rotation. The ankle's position is kept.
        const engine::Basis base = esq->get_bone_global_pose(pie.knee).basis *
                                   pie.knee_rest.basis.inverse() * pie.rest.basis;
        set_global_bone(pie.ankle, Transform3D(base, tobillo.origin));
    }
    delta_pendiente = giro_pendiente = 0.0;
}
