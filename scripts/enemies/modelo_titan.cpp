/*
 * Assembles the titan from separate mesh nodes and empty marker nodes, all of them direct children
 * of "Modelo" and placed in its space. construir() passes one Constructor and the shared materials
 * through the body, the two arms and the two legs; the order among these does not matter.
 * Materials are made once, and meshes are kept by piece name, so later titans use the same
 * resources as the first. That makes a piece name the key to its shape as well as the name of its
 * node.
 */
#include "scripts/enemies/modelo_titan.h"

#include <map>
#include <memory>
#include <string>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/node3d.h"
#include "scripts/enemies/piezas_robot.h"

using engine::Basis;
using engine::Color;
using engine::Vector3;
using piezas_robot::brillo;
using piezas_robot::caja;
using piezas_robot::cilindro;
using piezas_robot::esfera;
using piezas_robot::metal;
using piezas_robot::toro;

namespace {

constexpr double PI = engine::math::PI;

// Shared by every titan, as are the meshes (below): the dismantle caches its
// work per mesh resource, so a second titan's death reuses the first one's.
struct Materiales {
    // Shared pointers to the same seven materials go to each titan, so changing one of them
    // through a single piece changes it on all titans.
    std::shared_ptr<engine::StandardMaterial3D> blindaje, oscuro, franja, junta, plasma, energia, visor;
};

// The static is filled on the first call and kept until the program ends. Later calls return the
// same set.
const Materiales& materiales() {
    static const Materiales m = [] {
        Materiales n;
        n.blindaje = metal(Color(0.58, 0.57, 0.5), 0.55, 0.45);
        n.oscuro = metal(Color(0.17, 0.17, 0.19), 0.6, 0.5);
        n.franja = metal(Color(0.78, 0.36, 0.07), 0.5, 0.25);
        n.junta = metal(Color(0.3, 0.3, 0.32), 0.4, 0.7);
        n.plasma = brillo(Color(0.2, 0.75, 1.0), 2.4);
        n.energia = brillo(Color(1.0, 0.42, 0.1), 1.8);
        n.visor = brillo(Color(1.0, 0.2, 0.12), 2.0);
        return n;
    }();
    return m;
}

class Constructor {
public:
    explicit Constructor(engine::Node3D* modelo) : modelo_(modelo) {}

    engine::MeshInstance3D* pieza(const std::string& nombre, std::shared_ptr<engine::Mesh> malla,
                                  const std::shared_ptr<engine::StandardMaterial3D>& mat, const Vector3& pos,
                                  const Basis& giro = Basis()) {
        // One mesh per piece name for every titan; nothing changes them after.
        static std::map<std::string, std::shared_ptr<engine::Mesh>> mallas;
        // try_emplace keeps the mesh already stored under nombre and ignores the one passed in.
        // Two pieces with the same name therefore get the first one's shape, whatever sizes the
        // second call asks for, and new dimensions need a new name.
        const auto it = mallas.try_emplace(nombre, std::move(malla)).first;
        auto* n = modelo_->add_child<engine::MeshInstance3D>(nombre);
        n->set_mesh(it->second);
        // The material sits on the node, not in the shared mesh, so the mesh cache need not know
        // about materials.
        n->material_override = mat;
        n->set_transform(engine::Transform3D(giro, pos));
        return n;
    }

    // An empty node that only carries a position under a name. Markers and pieces are siblings, so
    // their names must differ: the knee marker is "Rodilla_L" and its ball is "Rodilla_L_junta".
    void marca(const std::string& nombre, const Vector3& pos) {
        modelo_->add_child<engine::Node3D>(nombre)->set_position(pos);
    }

private:
    engine::Node3D* modelo_;
};

// A cylinder's axis is y; this lays it along z (the cannon's barrel).
const Basis A_LO_LARGO = Basis::from_axis_angle(Vector3(1, 0, 0), PI * 0.5);

// Front is -z, and layers overlap so that no gap shows. The torso's front is at 0.02 - 0.5 =
// -0.48; the chest plate runs from -0.44 to -0.60, and the core disc from -0.58 to -0.64, so it
// stands 0.04 clear of the plate.
void cuerpo(Constructor& c, const Materiales& m) {
    c.pieza("Pelvis", caja(0.95, 0.32, 0.62), m.oscuro, {0, 1.32, 0});
    c.pieza("Torso", caja(1.5, 0.95, 1.0), m.blindaje, {0, 1.95, 0.02});
    c.pieza("Pecho_blindaje", caja(1.2, 0.55, 0.16), m.blindaje, {0, 2.02, -0.52});
    c.pieza("Franja_pecho", caja(1.22, 0.08, 0.17), m.franja, {0, 1.76, -0.53});
    c.pieza("Nucleo_pecho", cilindro(0.13, 0.13, 0.06), m.energia, {0, 2.06, -0.61}, A_LO_LARGO);
    c.pieza("Mochila", caja(1.0, 0.7, 0.4), m.oscuro, {0, 2.0, 0.68});
    c.pieza("Escape_L", cilindro(0.08, 0.1, 0.4, 10), m.junta, {-0.3, 2.5, 0.72});
    c.pieza("Escape_R", cilindro(0.08, 0.1, 0.4, 10), m.junta, {0.3, 2.5, 0.72});
    c.pieza("Cuello", cilindro(0.2, 0.26, 0.16), m.junta, {0, 2.5, 0});
    c.pieza("Cabeza", caja(0.62, 0.4, 0.58), m.blindaje, {0, 2.74, -0.06});
    c.pieza("Visor", caja(0.5, 0.1, 0.05), m.visor, {0, 2.77, -0.36});
    c.pieza("Hombrera_L", caja(0.5, 0.24, 0.62), m.franja, {-0.88, 2.5, 0});
    c.pieza("Hombrera_R", caja(0.5, 0.24, 0.62), m.franja, {0.88, 2.5, 0});
}

// Left arm, the punching one: it hangs straight; the animation bends the elbow.
void brazo_golpe(Constructor& c, const Materiales& m) {
    // Negative x is the robot's left, since the model faces -z with +x on its right.
    const double x = -0.92;
    c.marca("Hombro_L", {x, 2.32, 0});
    c.pieza("Brazo_izquierdo_hombro", esfera(0.24), m.junta, {x, 2.32, 0});
    c.pieza("Brazo_izquierdo_superior", caja(0.32, 0.62, 0.34), m.blindaje, {x, 1.95, 0});
    // The upper arm reaches 0.16 from its centre, so a rod of radius 0.05 placed 0.2 out runs
    // along its outer side.
    c.pieza("Hidraulico_puno", cilindro(0.05, 0.05, 0.55, 8), m.junta, {x - 0.2, 1.95, 0.1});
    c.pieza("Codo_L", esfera(0.19), m.junta, {x, 1.6, 0});
    c.pieza("Antebrazo_impacto", caja(0.4, 0.62, 0.42), m.blindaje, {x, 1.25, 0});
    // A hundredth wider and deeper than the forearm, so the band stands 0.005 proud on each side
    // and its faces do not coincide with those underneath.
    c.pieza("Antebrazo_impacto_franja", caja(0.41, 0.08, 0.43), m.franja, {x, 1.4, 0});
    c.pieza("Puno_impacto", caja(0.5, 0.42, 0.5), m.oscuro, {x, 0.78, 0});
    // The fist ends at y = 0.78 - 0.21 = 0.57 and the knuckles reach down to 0.48, so they stick
    // out below the hanging fist. They sit at z = -0.16, 0 and 0.16, and their names count from 1.
    for (int i = 0; i < 3; ++i) {
        const double z = -0.16 + 0.16 * i;
        c.pieza("Nudillo_" + std::to_string(i + 1), caja(0.14, 0.12, 0.12), m.junta, {x, 0.54, z});
        // Shifted 0.08 outwards, the light reaches 0.105 from the knuckle's centre, past the
        // knuckle's own 0.07.
        c.pieza("Energia_nudillo_" + std::to_string(i + 1), caja(0.05, 0.03, 0.08), m.energia, {x - 0.08, 0.55, z});
    }
}

// Right arm, the cannon: the upper arm hangs, the barrel points forward.
void brazo_canon(Constructor& c, const Materiales& m) {
    const double x = 0.92;
    c.marca("Hombro_R", {x, 2.32, 0});
    c.pieza("Brazo_derecho_hombro", esfera(0.24), m.junta, {x, 2.32, 0});
    c.pieza("Brazo_derecho_superior", caja(0.32, 0.6, 0.34), m.blindaje, {x, 1.98, 0});
    c.pieza("Codo_R", esfera(0.19), m.junta, {x, 1.64, 0});
    c.pieza("Culata_canon", caja(0.42, 0.42, 0.5), m.oscuro, {x, 1.6, -0.12});
    // One unit long and centred on -0.78, so the jacket covers z from -0.28 to -1.28. The coils
    // and rings below are spaced along that stretch.
    c.pieza("Camisa_canon", cilindro(0.16, 0.18, 1.0), m.blindaje, {x, 1.6, -0.78}, A_LO_LARGO);
    // The coils sit at z = -0.5, -0.72 and -0.94. Their inner radius of 0.17 lies between the
    // jacket's two end radii, 0.16 and 0.18, so they hug it.
    for (int i = 0; i < 3; ++i)
        c.pieza("Bobina_canon_" + std::to_string(i + 1), toro(0.17, 0.23), m.plasma, {x, 1.6, -0.5 - 0.22 * i},
                A_LO_LARGO);
    for (int i = 0; i < 2; ++i)
        c.pieza("Aro_canon_" + std::to_string(i + 1), cilindro(0.21, 0.21, 0.06), m.franja,
                {x, 1.6, -0.36 - 0.8 * i}, A_LO_LARGO);
    // The muzzle is layered towards -z so each part shows in front of the last: the brake ends at
    // -1.39, the dark disc at -1.40 and the plasma disc at -1.425. Moving one means moving the
    // others.
    c.pieza("Freno_boca", caja(0.44, 0.18, 0.18), m.oscuro, {x, 1.6, -1.3});
    c.pieza("Borde_boca", toro(0.12, 0.19), m.junta, {x, 1.6, -1.4}, A_LO_LARGO);
    c.pieza("Hueco_boca", cilindro(0.12, 0.12, 0.04), m.oscuro, {x, 1.6, -1.38}, A_LO_LARGO);
    c.pieza("Plasma_interior", cilindro(0.09, 0.09, 0.03), m.plasma, {x, 1.6, -1.41}, A_LO_LARGO);
}

// Builds one leg from four joint positions; the sign of x decides which side is the outer one. The
// markers use the same points as the pieces, so joints and shapes cannot drift apart.
void pierna(Constructor& c, const Materiales& m, const std::string& lado, double x) {
    const Vector3 cadera(x, 1.22, 0), rodilla(x, 0.72, -0.1), tobillo(x, 0.24, 0), pie(x, 0.1, -0.06);
    c.marca("Cadera_" + lado, cadera);
    c.marca("Rodilla_" + lado, rodilla);
    c.marca("Tobillo_" + lado, tobillo);
    c.marca("Pie_" + lado, pie);
    const Vector3 muslo = (cadera + rodilla) * 0.5;
    // The tilt that lays the box's y axis along the line from knee to hip. From hip to knee, y
    // changes by -0.5 and z by -0.1; atan2 gives about -2.944, and adding PI leaves 0.197 radians,
    // or 11.3 degrees.
    const Basis inclinado = Basis::from_axis_angle(Vector3(1, 0, 0), std::atan2(-0.1, -0.5) + PI);
    c.pieza("Muslo_" + lado, caja(0.36, 0.56, 0.4), m.blindaje, muslo, inclinado);
    // Moves the rod to the outer side of the leg. The tilt turns about x, so an offset along x
    // needs no correction.
    c.pieza("Vastago_muslo_" + lado, cilindro(0.05, 0.05, 0.5, 8), m.junta, muslo + Vector3(x > 0 ? 0.2 : -0.2, 0, 0),
            inclinado);
    const Vector3 espinilla = (rodilla + tobillo) * 0.5;
    const Basis atras = Basis::from_axis_angle(Vector3(1, 0, 0), std::atan2(0.1, 0.48));
    c.pieza("Rodilla_" + lado + "_junta", esfera(0.17), m.junta, rodilla);
    c.pieza("Escudo_rodilla_" + lado, caja(0.3, 0.26, 0.1), m.franja, rodilla + Vector3(0, 0.02, -0.17));
    c.pieza("Espinilla_" + lado, caja(0.32, 0.52, 0.36), m.blindaje, espinilla, atras);
    c.pieza("Blindaje_tibia_" + lado, caja(0.28, 0.36, 0.08), m.oscuro, espinilla + Vector3(0, 0, -0.2), atras);
    c.pieza("Luz_tibia_" + lado, caja(0.06, 0.18, 0.03), m.energia, espinilla + Vector3(0, 0.02, -0.25), atras);
    c.pieza("Piston_exterior_" + lado, cilindro(0.045, 0.045, 0.5, 8), m.junta,
            espinilla + Vector3(x > 0 ? 0.2 : -0.2, 0, 0.05), atras);
    c.pieza("Tobillo_" + lado + "_junta", esfera(0.13), m.junta, tobillo);
    c.pieza("Pie_" + lado + "_placa", caja(0.44, 0.18, 0.72), m.oscuro, pie);
    // The foot plate ends at z = -0.42 and the toe cap reaches -0.56, so it juts out in front.
    c.pieza("Puntera_" + lado, caja(0.46, 0.12, 0.16), m.franja, pie + Vector3(0, -0.02, -0.42));
    // Centred on the plate's top face, 0.09 above its middle, so half of the strip's thickness
    // shows.
    c.pieza("Ranura_pie_" + lado, caja(0.3, 0.03, 0.5), m.energia, pie + Vector3(0, 0.09, 0));
}

}  // namespace

namespace modelo_titan {

engine::Node3D* construir(engine::Node3D* titan) {
    auto* modelo = titan->add_child<engine::Node3D>("Modelo");
    const Materiales& m = materiales();
    Constructor c(modelo);
    cuerpo(c, m);
    brazo_golpe(c, m);
    brazo_canon(c, m);
    pierna(c, m, "L", -0.45);
    pierna(c, m, "R", 0.45);
    return modelo;
}

}  // namespace modelo_titan
