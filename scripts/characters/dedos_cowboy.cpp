/*
 * Bends finger bones by angles read from a data file, scaled by how far each hand is closed. setup
 * has to run first: it loads the tables and records the index and rest rotation of each finger
 * bone found, and without records advance returns at once. Each advance moves the two closures
 * toward goals taken from the character's health, draw progress and reload, then writes the bone
 * rotations. A second list, parallel to the finger records, remembers the last write so that
 * unchanged bones are skipped.
 */
#include "scripts/characters/dedos_cowboy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/render/skeleton_3d.h"
#include "engine/resources/resource_loader.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/muerte_vaquero.h"

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

namespace {

// Values go into the table as they are read, so a failure can leave it half filled; leer_poses
// then returns nullopt and drops it. Rows in the messages count from 1.
bool leer_tabla(const engine::Dictionary& datos, const char* clave, dedos_cowboy::Tabla& tabla, std::string& error) {
    const engine::Variant& v = datos.get(clave);
    if (!v.is_array() || v.as_array().size() != 5) {
        error = std::string("\"") + clave + "\" no tiene cinco filas";
        return false;
    }
    const engine::Array& filas = v.as_array();
    for (size_t d = 0; d < 5; ++d) {
        if (!filas[d].is_array() || filas[d].as_array().size() != 3) {
            error = std::string("\"") + clave + "\" fila " + std::to_string(d + 1) + " no tiene tres valores";
            return false;
        }
        const engine::Array& fila = filas[d].as_array();
        for (size_t f = 0; f < 3; ++f) {
            if (!fila[f].is_number() || !std::isfinite(fila[f].as_real())) {
                error = std::string("\"") + clave + "\" fila " + std::to_string(d + 1) + " tiene un valor no numérico";
                return false;
            }
            tabla[d][f] = fila[f].as_real();
        }
    }
    return true;
}

}  // namespace

std::optional<dedos_cowboy::Poses> dedos_cowboy::leer_poses(const engine::Variant& datos, std::string* error) {
    std::string motivo;
    Poses p;
    if (!datos.is_dictionary()) {
        motivo = "no es un objeto";
    } else {
        const engine::Dictionary& d = datos.as_dictionary();
        const engine::Variant& oposicion = d.get("oposicion_pulgar");
        // The && stops at the first bad table, so the reason names the first problem found.
        if (leer_tabla(d, "arma", p.arma, motivo) && leer_tabla(d, "apoyo", p.apoyo, motivo)) {
            if (oposicion.is_number() && std::isfinite(oposicion.as_real())) {
                p.oposicion_pulgar = oposicion.as_real();
                return p;
            }
            motivo = "\"oposicion_pulgar\" no es un número";
        }
    }
    if (error) *error = motivo;
    return std::nullopt;
}

// Old records and tables go before the file is read, so a failed load cannot leave the previous
// rig's fingers in use. The closures in cierre are not reset.
void dedos_cowboy::setup(engine::Skeleton3D* esqueleto, const std::string& ruta) {
    rig = esqueleto;
    dedos.clear();
    escritos_.clear();
    poses = Poses();
    const std::optional<engine::Variant> datos = engine::ResourceLoader::load(ruta);
    if (!datos) return;  // the loader has logged the missing or broken file
    std::string error;
    const std::optional<Poses> leidas = leer_poses(*datos, &error);
    if (!leidas) {
        engine::log_error("Poses de agarre no válidas (" + ruta + "): " + error + "; los dedos no se mueven");
        return;
    }
    poses = *leidas;
    if (!esqueleto) return;
    for (const char* lado : {"R", "L"})
        for (int d = 1; d <= 5; ++d)
            for (int f = 1; f <= 3; ++f) {
                const std::string nombre = "Finger" + std::to_string(d) + "_" + std::to_string(f) + "." + lado;
                const int i = esqueleto->find_bone(nombre);
                // A rig with fewer fingers or phalanges still works: absent bones simply get no
                // record.
                if (i < 0) continue;
                Dedo dedo;
                dedo.indice = i;
                dedo.lado = lado[0] == 'R' ? 0 : 1;
                dedo.dedo = d;
                dedo.falange = f;
                dedo.reposo = esqueleto->get_bone_rest(i).basis.get_rotation_quaternion();
                dedos.push_back(dedo);
            }
}

void dedos_cowboy::advance(apuntar_objetivo* model, double delta) {
    engine::Skeleton3D* esqueleto = rig.get();
    if (!esqueleto || !model || dedos.empty()) return;
    const disparo_prueba* arma = model->shooting.get();
    const bool doble = arma && arma->dual;
    const bool vivo = model->health > 0.0 && !(model->death && model->death->active);
    const double progreso = model->pistol ? model->pistol->progress : 0.0;
    // At a draw progress of 0.335, halfway between 0.12 and 0.55, the goal is 0.5. The minimum
    // grip applies only to the living, so after death the goal is 0 and both hands open.
    const double g = vivo ? std::max(agarre_minimo, m::smoothstep(0.12, 0.55, progreso)) : 0.0;
    // A negative or non-finite delta gives a step of 0 and leaves the closures where they are. A
    // delta of 0.02 moves them by at most 0.14.
    const double paso = VELOCIDAD_CIERRE * std::max(0.0, std::isfinite(delta) ? delta : 0.0);
    for (int mano = 0; mano < 2; ++mano) {
        double meta = g;
        // The squared sine is 0 at both ends of the reload and 1 in the middle, so the support
        // hand opens and closes again without a jump. With 1 s left of 2, f is 0.5 and the goal
        // falls to 15 percent.
        if (mano == 1 && !doble && arma && arma->reload_remaining > 0.0) {
            const double f = 1.0 - arma->reload_remaining / std::max(arma->reload_seconds, 1e-6);
            const double s = std::sin(m::PI * f);
            meta *= 1.0 - 0.85 * s * s;
        }
        cierre[mano] = m::move_toward(cierre[mano], meta, paso);
    }
    escritos_.resize(dedos.size());
    for (std::size_t k = 0; k < dedos.size(); ++k) {
        const Dedo& dedo = dedos[k];
        // The records are public and may be edited elsewhere, so index, finger and phalanx are
        // checked before they index the skeleton and the table.
        if (dedo.indice < 0 || dedo.indice >= esqueleto->get_bone_count() || dedo.dedo < 1 || dedo.dedo > 5 ||
            dedo.falange < 1 || dedo.falange > 3)
            continue;
        const int mano = dedo.lado == 1 ? 1 : 0;
        // The left hand uses the support table with a single gun and the gun table with two.
        const Tabla& tabla = mano == 1 && !doble ? poses.apoyo : poses.arma;
        const double c = cierre[mano];
        const double grados = tabla[dedo.dedo - 1][dedo.falange - 1];
        const Vector3 eje_dado = dedo.eje_flexion.value_or(Vector3(1, 0, 0));
        const double angulo = m::deg_to_rad(grados) * c;
        const bool pulgar = dedo.dedo == 1 && dedo.falange == 1;
        const double oposicion =
            pulgar ? m::deg_to_rad(poses.oposicion_pulgar) * dedo.signo_pulgar.value_or(mano == 0 ? 1.0 : -1.0) * c
                   : 0.0;
        Escrito& e = escritos_[k];
        // The comparison is exact on purpose: a change in any input, or a bone moved by something
        // else, forces a new write.
        if (e.valido && e.indice == dedo.indice && e.eje == eje_dado && e.flexion == angulo &&
            e.oposicion == oposicion && e.reposo == dedo.reposo &&
            esqueleto->get_bone_pose_position(dedo.indice) == e.posicion &&
            esqueleto->get_bone_pose_rotation(dedo.indice) == e.rotacion &&
            esqueleto->get_bone_pose_scale(dedo.indice) == e.escala)
            continue;
        const Vector3 eje = vectores::normalizado(eje_dado);
        // An axis that normalises to zero defines no turn, so the bone gets no bend from it.
        Quaternion flexion = eje == Vector3() ? Quaternion() : Quaternion::from_axis_angle(eje, angulo);
        // The right factor acts first: the thumb bends, then turns about y.
        if (pulgar) flexion = Quaternion::from_axis_angle(Vector3(0, 1, 0), oposicion) * flexion;
        engine::Transform3D pose = esqueleto->get_bone_pose(dedo.indice);
        const Vector3 escala = pose.basis.get_scale();
        // The rotation is rebuilt from the rest pose, not added to the current one, so repeated
        // steps cannot drift. The bone's position and scale are kept.
        pose.basis = engine::Basis(dedo.reposo * flexion).scaled_local(escala);
        esqueleto->set_bone_pose(dedo.indice, pose);
        // The values are read back from the skeleton because it may not store exactly what it was
        // given; comparing with the sent pose could then rewrite the bone every step.
        e = {true, dedo.indice, eje_dado, angulo, oposicion, dedo.reposo,
             esqueleto->get_bone_pose_position(dedo.indice), esqueleto->get_bone_pose_scale(dedo.indice),
             esqueleto->get_bone_pose_rotation(dedo.indice)};
    }
}
