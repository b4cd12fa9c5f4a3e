/*
 * Turns a list of bones and primitive pieces into a skeleton with skinned meshes. huesos_humanos
 * lays out the bones from the proportions, and brazo, anadir_manga and anadir_dedos help to dress
 * them with pieces. anadir_dedos reads the bones already in the definition, so these must be
 * filled in first. construir then creates the skeleton, merges the pieces that share a mesh name
 * into one surface and binds it to the rest pose. Bones and pieces are linked by name alone.
 */
#include "scripts/characters/generador_figura.h"

#include <cmath>
#include <map>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/skin.h"
#include "scripts/characters/cadena_brazo.h"

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;

namespace generador_figura {

Basis base_hueso(const Vector3& direccion) {
    const Vector3 y = vectores::normalizado(direccion);
    // A zero direction has no frame to offer; fall back to the identity.
    if (y == Vector3()) return Basis();
    // A guide nearly parallel to the bone would leave almost nothing after the projection below,
    // so bones within about 26 degrees of the z axis use a vertical one. A foot along +z takes
    // guide -y, which gives x = +x and z = -y.
    Vector3 z_guia = std::fabs(y.z) > 0.9 ? Vector3(0, y.z > 0 ? -1 : 1, 0) : Vector3(0, 0, 1);
    Vector3 z = vectores::normalizado(vectores::sin_componente(z_guia, y));
    // y cross z keeps the frame right-handed: a bone pointing up gets x = +x, one hanging down
    // gets x = -x.
    const Vector3 x = y.cross(z);
    return Basis(x, y, z);
}

// A right finger hanging down with eje_x = -z gets z = -x, toward the thigh; the left one mirrors
// this with z = +x. A positive turn about x moves y toward z, so both hands curl inward with the
// same sign. A zero axis, or one parallel to the bone, falls back to the default frame.
Basis base_hueso(const Vector3& direccion, const Vector3& eje_x) {
    const Vector3 y = vectores::normalizado(direccion);
    const Vector3 x = vectores::normalizado(vectores::sin_componente(eje_x, y));
    if (y == Vector3() || x == Vector3()) return base_hueso(direccion);
    return Basis(x, y, x.cross(y));
}

// The order matters: construir looks each parent up by name among the bones already added.
std::vector<Hueso> huesos_humanos(const Proporciones& p) {
    const Vector3 arriba(0, 1, 0), abajo(0, -1, 0), frente(0, 0, 1);
    std::vector<Hueso> h = {
        {"Hips", "", {0, p.cadera, 0}, arriba},
        {"Spine", "Hips", {0, p.columna, 0}, arriba},
        {"Chest", "Spine", {0, p.pecho, 0}, arriba},
        {"Neck", "Chest", {0, p.cuello, 0}, arriba},
        {"Head", "Neck", {0, p.cabeza, 0}, arriba},
    };
    for (const auto& [lado, s] : {std::pair<const char*, double>{"R", 1.0}, {"L", -1.0}}) {
        const std::string suf = std::string(".") + lado;
        const double x = s * p.hombro_x;
        // With the default proportions the elbow is at 1.44 - 0.32 = 1.12 and the wrist at 1.12 -
        // 0.27 = 0.85.
        const double codo = p.hombro_y - p.brazo;
        const double muneca = codo - p.antebrazo;
        h.push_back({"UpperArm" + suf, "Chest", {x, p.hombro_y, 0}, abajo});
        h.push_back({"Forearm" + suf, "UpperArm" + suf, {x, codo, 0}, abajo});
        h.push_back({"Hand" + suf, "Forearm" + suf, {x, muneca, 0}, abajo});
        // Thumb in front, toward the thigh; the other four in a row from front
        // to back. Their +x runs along the knuckles, so a turn about it curls
        // the finger toward the palm (which faces the thigh).
        const Vector3 nudillos(0, 0, -s);
        for (int d = 1; d <= 5; ++d) {
            // Index to little finger start at z = 0.03, 0.01, -0.01 and -0.03, all 0.085 below the
            // wrist.
            Vector3 base = d == 1 ? Vector3(x - s * 0.012, muneca - 0.03, 0.035)
                                  : Vector3(x, muneca - 0.085, 0.03 - 0.02 * (d - 2));
            const Vector3 dir = d == 1 ? Vector3(-s * 0.3, -1.0, 0.6).normalized() : abajo;
            std::string padre = "Hand" + suf;
            for (int f = 1; f <= 3; ++f) {
                const std::string nombre = "Finger" + std::to_string(d) + "_" + std::to_string(f) + suf;
                h.push_back({nombre, padre, base, dir, nudillos});
                // Each phalanx starts where the last one ended, which needs dir to be of unit
                // length. By default the index finger's joints sit at y = 0.765, 0.72 and 0.69.
                base += dir * (d == 1 ? LARGO_FALANGES[f - 1] * 0.9 : LARGO_FALANGES[f - 1]);
                padre = nombre;
            }
        }
    }
    for (const auto& [lado, s] : {std::pair<const char*, double>{"R", 1.0}, {"L", -1.0}}) {
        const std::string suf = std::string(".") + lado;
        const double x = s * p.pierna_x;
        h.push_back({"Thigh" + suf, "Hips", {x, p.muslo_y, 0}, abajo});
        h.push_back({"Shin" + suf, "Thigh" + suf, {x, p.rodilla_y, 0}, abajo});
        h.push_back({"Foot" + suf, "Shin" + suf, {x, p.tobillo_y, 0}, frente});
    }
    return h;
}

Definicion figura_humana(const Proporciones& p) {
    Definicion d;
    d.huesos = huesos_humanos(p);
    return d;
}

// s also scales the x offsets, so it must be exactly 1 or -1. By default the upper arm's centre is
// at y = 1.28, the forearm's at 0.985 and the palm's at 0.807, about halfway from wrist to
// knuckles.
Brazo brazo(const Proporciones& p, double s) {
    Brazo b;
    b.lado = s > 0 ? ".R" : ".L";
    b.x = s * p.hombro_x;
    b.codo = p.hombro_y - p.brazo;
    b.muneca = b.codo - p.antebrazo;
    b.c_brazo = Vector3(b.x, p.hombro_y - p.brazo / 2, 0);
    b.c_antebrazo = Vector3(b.x, b.codo - p.antebrazo / 2, 0);
    b.c_mano = Vector3(b.x - s * 0.003, b.muneca - 0.043, 0.002);
    return b;
}

void anadir_manga(Definicion& definicion, const std::string& malla, const Brazo& b, const Proporciones& p,
                  double radio_brazo, double radio_antebrazo, double parte) {
    // The default height is 0.32 + 0.06 = 0.38, so the capsule passes shoulder and elbow by 0.03
    // each.
    definicion.piezas.push_back({malla, "UpperArm" + b.lado, Forma::Capsula, {radio_brazo, p.brazo + 0.06, 0},
                                 Transform3D(Basis(), b.c_brazo)});
    // Raised 0.02 toward the elbow, so a short sleeve bares the wrist end. With parte = 0.8 it is
    // 0.216 high and spans y = 0.897 to 1.113, between wrist 0.85 and elbow 1.12.
    definicion.piezas.push_back({malla, "Forearm" + b.lado, Forma::Capsula, {radio_antebrazo, p.antebrazo * parte, 0},
                                 Transform3D(Basis(), b.c_antebrazo + Vector3(0, 0.02, 0))});
}

void anadir_dedos(Definicion& definicion, const std::string& malla) {
    for (const Hueso& h : definicion.huesos) {
        if (h.nombre.rfind("Finger", 0) != 0) continue;
        // Reads digits at fixed places: in "Finger2_3.R" character 6 is the finger and character 8
        // the phalanx. Names must keep this form, and a phalanx outside 1..3 is skipped before it
        // can index LARGO_FALANGES.
        const bool pulgar = h.nombre[6] == '1';
        const int falange = h.nombre[8] - '1';
        if (falange < 0 || falange > 2) continue;
        // The thumb's 0.9 must match the factor in huesos_humanos, or the boxes no longer fit the
        // bone spacing.
        const double largo = LARGO_FALANGES[falange] * (pulgar ? 0.9 : 1.0);
        // A little longer than the bone, so the joints stay closed when bent.
        const double grueso = (pulgar ? 0.019 : 0.016) * (1.0 - 0.08 * falange);
        // The same choice of frame as in construir, so each box lines up with its bone's rest
        // axes.
        const Basis base = h.eje_x == Vector3() ? base_hueso(h.direccion) : base_hueso(h.direccion, h.eje_x);
        const Vector3 centro = h.origen + base.y * (largo * 0.5);
        definicion.piezas.push_back(
            {malla, h.nombre, Forma::Caja, {grueso, largo + 0.006, grueso}, Transform3D(base, centro)});
    }
}

namespace {

// Builds the unplaced mesh of a piece. A height of 0 makes a sphere round, a capsule is never
// shorter than its two caps, and a cylinder's bottom radius of 0 means "same as the top", so a
// point at the bottom can't be asked for that way.
std::shared_ptr<engine::PrimitiveMesh> primitiva(const Pieza& pieza) {
    const Vector3& t = pieza.tamano;
    switch (pieza.forma) {
        case Forma::Caja: {
            auto m = std::make_shared<engine::BoxMesh>();
            m->set_size(t);
            return m;
        }
        case Forma::Esfera: {
            auto m = std::make_shared<engine::SphereMesh>();
            m->set_radius(t.x);
            m->set_height(t.y > 0 ? t.y : 2 * t.x);
            m->set_radial_segments(14);
            m->set_rings(8);
            return m;
        }
        case Forma::Capsula: {
            auto m = std::make_shared<engine::CapsuleMesh>();
            m->set_radius(t.x);
            m->set_height(std::max(t.y, 2 * t.x));
            m->set_radial_segments(12);
            m->set_rings(3);
            return m;
        }
        case Forma::Cilindro: {
            auto m = std::make_shared<engine::CylinderMesh>();
            m->set_top_radius(t.x);
            m->set_bottom_radius(t.z > 0 ? t.z : t.x);
            m->set_height(t.y);
            m->set_radial_segments(14);
            m->set_rings(1);
            return m;
        }
    }
    return nullptr;
}

// Appends one placed primitive to a merged mesh, with every vertex bound fully to one bone.
// Missing normals and texture coordinates get fill-in values, so all arrays keep matching lengths.
void anadir(engine::SurfaceArrays& destino, const engine::SurfaceArrays& a, const Transform3D& xf, int hueso) {
    // Taken before any vertex is added: the primitive's indices count from 0 and must be shifted
    // past those already there.
    const int32_t base = static_cast<int32_t>(destino.vertices.size());
    // The inverse transpose keeps normals square to the surface even if the placement scales its
    // axes unequally.
    const Basis normales = xf.basis.inverse().transposed();
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        destino.vertices.push_back(xf.xform(a.vertices[i]));
        destino.normals.push_back(i < a.normals.size() ? normales.xform(a.normals[i]).normalized() : Vector3(0, 1, 0));
        destino.uvs.push_back(i < a.uvs.size() ? a.uvs[i] : engine::Vector2());
        destino.bones.insert(destino.bones.end(), {hueso, 0, 0, 0});
        destino.weights.insert(destino.weights.end(), {1.0, 0.0, 0.0, 0.0});
    }
    if (a.indices.empty()) {
        // An unindexed primitive gets running indices, since the merged surface is drawn by index
        // throughout.
        for (size_t i = 0; i < a.vertices.size(); ++i) destino.indices.push_back(base + static_cast<int32_t>(i));
    } else {
        for (int32_t i : a.indices) destino.indices.push_back(base + i);
    }
}

}  // namespace

engine::Skeleton3D* construir(engine::Node3D* padre, const Definicion& definicion) {
    if (!padre) return nullptr;
    auto* figura = padre->add_child<engine::Node3D>("Figura");
    figura->set_rotation(Vector3(0, engine::math::PI, 0));
    auto* esqueleto = figura->add_child<engine::Skeleton3D>("Skeleton3D");
    for (const Hueso& h : definicion.huesos) {
        const int padre_i = h.padre.empty() ? -1 : esqueleto->find_bone(h.padre);
        const int i = esqueleto->add_bone(h.nombre, padre_i);
        const Basis base = h.eje_x == Vector3() ? base_hueso(h.direccion) : base_hueso(h.direccion, h.eje_x);
        esqueleto->set_bone_global_rest(i, Transform3D(base, h.origen));
    }
    esqueleto->reset_bone_poses();
    // Made after the last bone, as it records every bone's rest; all the meshes share it.
    auto skin = esqueleto->create_skin_from_rest_transforms();

    std::map<std::string, engine::SurfaceArrays> mallas;
    // The map sorts by name, so this keeps the order in which the meshes first appear among the
    // pieces.
    std::vector<std::string> orden;
    for (const Pieza& pieza : definicion.piezas) {
        const int hueso = esqueleto->find_bone(pieza.hueso);
        auto prim = primitiva(pieza);
        // A piece with an unknown bone is dropped before its mesh is noted, so a mesh made only of
        // such pieces is not created.
        if (hueso < 0 || !prim) continue;
        if (!mallas.count(pieza.malla)) orden.push_back(pieza.malla);
        anadir(mallas[pieza.malla], prim->get_mesh_arrays(), pieza.colocacion, hueso);
    }
    for (const std::string& nombre : orden) {
        auto material = std::make_shared<engine::StandardMaterial3D>();
        material->roughness = 0.85;
        for (const auto& [malla, color] : definicion.colores)
            if (malla == nombre) material->albedo_color = color;
        auto mesh = std::make_shared<engine::ArrayMesh>();
        // Moving the arrays out is fine because each name occurs once in orden.
        mesh->add_surface_from_arrays(engine::PrimitiveType::Triangles, std::move(mallas[nombre]), material, nombre);
        auto* instancia = esqueleto->add_child<engine::MeshInstance3D>(nombre);
        instancia->set_mesh(mesh);
        instancia->set_skin(skin);
        instancia->set_skeleton_path("..");
    }
    return esqueleto;
}

}  // namespace generador_figura
