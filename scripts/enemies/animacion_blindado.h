#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"

namespace engine {
class Node3D;
class Skeleton3D;
}  // namespace engine
class marcha_robot;

// The armoured robot's whole motion: a walk of short, low steps, and after it
// the chest spun about the vertical and four arms that hang and swing with
// the gait or spread out for the sweep.
class animacion_blindado {
public:
    struct Brazo {
        std::string side;
        int upper = -1, fore = -1;
        engine::Transform3D rest, fore_rest;
        engine::Vector3 axis;  // drop axis, in the upper arm's parent frame at rest
        double phase = 1.0;
        engine::Quaternion rest_rotation, fore_rest_rotation;
        // The upper arm's last rotation and what it was made of: a robot
        // standing or sweeping keeps the same angles step after step.
        bool giro_valido = false;
        engine::Vector3 giro_eje;
        double giro_vaiven = 0.0, giro_caida = 0.0;
        engine::Quaternion giro;
        // The drop alone, which changes only with the extension.
        bool caida_valida = false;
        double caida_angulo = 0.0;
        engine::Quaternion caida;
    };

    animacion_blindado();
    ~animacion_blindado();

    std::shared_ptr<marcha_robot> march;
    engine::ObjectRef<engine::Node3D> model;
    engine::ObjectRef<engine::Skeleton3D> rig;
    int chest = -1;
    engine::Transform3D chest_rest;
    engine::Quaternion chest_rest_rotation;
    std::vector<Brazo> arms;

    void setup(engine::Node3D* actor);
    void update(double delta, bool walking, double extension, double spin);

private:
    // The chest's last rotation and its inputs, for the same reason.
    bool pecho_valido_ = false;
    engine::Vector3 pecho_arriba_;
    double pecho_giro_ = 0.0;
    engine::Quaternion pecho_;
};
