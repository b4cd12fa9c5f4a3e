/*
 * Maps a reload phase to offsets and a hand transform, with no stored state, so any phase can be
 * evaluated directly and in any order. hand_pose reuses the magazine and bolt curves, which keeps
 * the hand on the part it is moving.
 */
#include "scripts/characters/recarga_thompson.h"

#include <algorithm>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"

using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

double recarga_thompson::phase_blend(double t, double a, double b) {
    return m::smootherstep(a, b, t);
}

double recarga_thompson::presentation(double t) {
    return phase_blend(t, 0.0, 0.16) * (1.0 - phase_blend(t, 0.88, 1.0));
}

// Fully out from 0.34 to 0.56; at 0.25, midway through the slide, it gives 0.115.
double recarga_thompson::magazine_drop(double t) {
    return 0.23 * phase_blend(t, 0.16, 0.34) * (1.0 - phase_blend(t, 0.56, 0.76));
}

// Hidden while the hand travels to the belt, and back before the hand leaves it at 0.56.
bool recarga_thompson::magazine_visible(double t) { return t < 0.38 || t >= 0.53; }

double recarga_thompson::bolt_pull(double t) {
    return 0.045 * phase_blend(t, 0.83, 0.89) * (1.0 - phase_blend(t, 0.90, 0.94));
}

// Each stretch starts at the target where the previous one ended, so changing one limit means
// changing its neighbour, or the hand jumps.
Transform3D recarga_thompson::hand_pose(const Transform3D& weapon, const Transform3D& model, const Transform3D& grip,
                                        double t) {
    const Transform3D agarre = weapon * grip;
    auto en = [&](const Vector3& p) { return Transform3D(agarre.basis, p); };
    const Transform3D cargador = en(weapon.xform(Vector3(0, -0.14 - magazine_drop(t), -0.105)));
    const Transform3D cinturon = en(model.xform(Vector3(-0.18, 1.04, -0.17)));
    const Transform3D palanca = en(weapon.xform(Vector3(0, 0.055, 0.012 + bolt_pull(t))));
    auto mezcla = [](const Transform3D& a, const Transform3D& b, double w) { return a.interpolate_with(b, w); };
    if (t < 0.16) return mezcla(agarre, cargador, phase_blend(t, 0.0, 0.16));
    if (t < 0.34) return cargador;
    if (t < 0.48) return mezcla(cargador, cinturon, phase_blend(t, 0.34, 0.48));
    if (t < 0.56) return cinturon;
    if (t < 0.76) return mezcla(cinturon, cargador, phase_blend(t, 0.56, 0.76));
    if (t < 0.82) return cargador;
    if (t < 0.87) return mezcla(cargador, palanca, phase_blend(t, 0.82, 0.87));
    if (t < 0.94) return palanca;
    return mezcla(palanca, agarre, phase_blend(t, 0.94, 1.0));
}
