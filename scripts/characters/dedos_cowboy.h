#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {
class Skeleton3D;
}
class apuntar_objetivo;

// Finger grip of the human characters: every fixed step each finger bone
// bends by its angle from a table (per finger and phalanx) times the closure
// of its hand, which follows the draw, opens the support hand during a
// single-gun reload and opens both hands after death.
class dedos_cowboy {
public:
    static constexpr const char* RUTA_POSES = "assets/data/poses_agarre_revolver.json";
    static constexpr double VELOCIDAD_CIERRE = 7.0;  // per second: a full close in 1/7 s

    // Bend in degrees of each finger (row 1..5, thumb first) and phalanx (column 1..3).
    using Tabla = std::array<std::array<double, 3>, 5>;
    struct Poses {
        Tabla arma{};   // a hand that holds a gun
        Tabla apoyo{};  // the support hand of a single gun
        double oposicion_pulgar = 0.0;  // degrees, about the thumb base's own y
    };
    struct Dedo {
        int indice = -1;
        int lado = 0;    // 0 for .R, 1 for .L (a character may reassign it)
        int dedo = 1;    // 1 thumb .. 5 little finger
        int falange = 1; // 1 at the knuckle
        engine::Quaternion reposo;
        std::optional<engine::Vector3> eje_flexion;  // (1, 0, 0) when absent
        std::optional<double> signo_pulgar;          // +1 hand 0, -1 hand 1 when absent
    };

    double agarre_minimo = 0.0;
    engine::ObjectRef<engine::Skeleton3D> rig;
    std::array<double, 2> cierre{0.0, 0.0};
    std::vector<Dedo> dedos;
    Poses poses;

    // Reads the angle file and builds one record per finger bone found (.R
    // first, then .L; fingers 1..5, phalanges 1..3). A missing or malformed
    // file leaves no record, so the grip writes no bone.
    void setup(engine::Skeleton3D* esqueleto, const std::string& ruta = RUTA_POSES);
    void advance(apuntar_objetivo* model, double delta);

    // The tables of an angle file: an object with "arma" and "apoyo" (five
    // rows of three finite numbers each) and a finite "oposicion_pulgar".
    // Anything else gives nullopt and the reason in *error.
    static std::optional<Poses> leer_poses(const engine::Variant& datos, std::string* error = nullptr);

private:
    // What each finger bone was last given, and what the skeleton kept of it:
    // a hand that holds still writes its fingers once, not every step, while
    // a bone something else moved meanwhile is written again.
    struct Escrito {
        bool valido = false;
        int indice = -1;
        engine::Vector3 eje;
        double flexion = 0.0, oposicion = 0.0;
        engine::Quaternion reposo;
        engine::Vector3 posicion, escala;
        engine::Quaternion rotacion;
    };
    std::vector<Escrito> escritos_;
};
