#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"

namespace engine {
class Node3D;
class Skeleton3D;
class MeshInstance3D;
}

// Builds characters from primitives: a skeleton with human bones and meshes
// rigidly skinned to them. Every point is in skeleton space (y up, the figure
// facing +z, bind pose = rest pose). One generator for every character: a
// character only changes the pieces and colours it dresses the figure with.
namespace generador_figura {

enum class Forma { Caja, Esfera, Capsula, Cilindro };

struct Hueso {
    std::string nombre;
    std::string padre;          // empty for the root
    engine::Vector3 origen;     // global rest origin
    engine::Vector3 direccion;  // where the bone runs (its +y)
    // Wanted +x (made square to +y); zero for the default of base_hueso.
    // Finger bones take the knuckle line, so they bend about their own +x.
    engine::Vector3 eje_x;
};

// One primitive of a mesh, moved onto a bone. `colocacion` places the primitive
// (its own axes as the engine builds it) in skeleton space.
struct Pieza {
    std::string malla;
    std::string hueso;
    Forma forma = Forma::Caja;
    engine::Vector3 tamano;  // box size; sphere/capsule/cylinder: (radius, height, bottom radius or 0)
    engine::Transform3D colocacion;
};

struct Definicion {
    std::vector<Hueso> huesos;
    std::vector<Pieza> piezas;
    // Colour of each mesh by name; white when missing.
    std::vector<std::pair<std::string, engine::Color>> colores;
};

// Proportions of the standard figure, about 1.8 m tall.
struct Proporciones {
    double cadera = 0.95;
    double columna = 1.05;
    double pecho = 1.22;
    double cuello = 1.47;
    double cabeza = 1.54;
    double hombro_x = 0.18;
    double hombro_y = 1.44;
    double brazo = 0.32;
    double antebrazo = 0.27;
    double pierna_x = 0.10;
    double muslo_y = 0.93;
    double rodilla_y = 0.50;
    double tobillo_y = 0.08;
};

// The bones every character provides, parent first: Hips, Spine, Chest, Neck,
// Head, and per side (.R on +x, .L on -x) UpperArm, Forearm, Hand, the 15
// finger bones, Thigh, Shin, Foot. Arms hang with the palms toward the thighs.
std::vector<Hueso> huesos_humanos(const Proporciones& p = Proporciones());

// The bare human figure of `p`: its bones and no pieces yet, for a character
// to dress.
Definicion figura_humana(const Proporciones& p);

// Rest basis of a bone whose +y runs along `direccion`, its +z kept as close
// to the figure's front (or up, for bones along the front) as possible.
engine::Basis base_hueso(const engine::Vector3& direccion);

// Rest basis of a bone along `direccion` whose +x is `eje_x` made square to it.
engine::Basis base_hueso(const engine::Vector3& direccion, const engine::Vector3& eje_x);

// Finger lengths of the standard hand, knuckle first (the thumb's are 0.9 of these).
inline constexpr double LARGO_FALANGES[3] = {0.045, 0.03, 0.022};

// One box per finger bone of both hands, into mesh `malla`: the visible fingers
// of a character's hands (bones as huesos_humanos makes them).
void anadir_dedos(Definicion& definicion, const std::string& malla);

// Where one arm's pieces go (s = 1 for the right arm, -1 for the left): the
// bones' suffix, the shoulder's x, the elbow's and wrist's heights and the
// centres of the upper arm, the forearm and the palm (which ends at the
// knuckles, where the finger bones start).
struct Brazo {
    std::string lado;
    double x, codo, muneca;
    engine::Vector3 c_brazo, c_antebrazo, c_mano;
};
Brazo brazo(const Proporciones& p, double s);

// A sleeve (or a bare arm) of mesh `malla` over one arm: a capsule over the
// upper arm a little longer than the bone, one over `parte` of the forearm.
void anadir_manga(Definicion& definicion, const std::string& malla, const Brazo& b, const Proporciones& p,
                  double radio_brazo, double radio_antebrazo, double parte);

// Makes the skeleton named "Skeleton3D" under a node "Figura" turned half a
// turn about y below `padre` (so the figure faces the parent's -z), with one
// skinned mesh per mesh name of the pieces. Returns the skeleton.
engine::Skeleton3D* construir(engine::Node3D* padre, const Definicion& definicion);

}  // namespace generador_figura
