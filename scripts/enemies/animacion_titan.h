#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/basis.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"

namespace engine {
class MeshInstance3D;
}
class titan_asedio;

// Rigid-piece animation of the siege titan: every step it places each mesh
// piece in the world. The body moves as one block (crouch, lean, twist), the
// legs plant and step and are solved as two segments, the punching arm swings
// with an elbow bend and the cannon arm aims at the player. The titan's root
// is never moved here.
class animacion_titan {
public:
    static constexpr double PIVOTE_CUERPO = 1.5;
    static constexpr double DURACION_PASO = 0.26;
    static constexpr double ALTURA_PASO = 0.12;
    static constexpr double ADELANTO_PASO = 0.16;
    static constexpr double UMBRAL_ANDANDO = 0.23;
    static constexpr double UMBRAL_QUIETO = 0.045;
    static constexpr double UMBRAL_GIRO = 0.12;
    static constexpr double GIRO_MAXIMO_PASO = 0.55;
    static constexpr double SUAVIZADO_AIRE = 15.0;
    static constexpr double GIRO_PIE_AIRE = 2.5;

    struct Pieza {
        engine::ObjectRef<engine::MeshInstance3D> node;
        engine::Transform3D rest;  // relative to the titan's root at set-up
    };
    struct Pierna {
        std::string side;
        engine::Vector3 hip, knee, ankle, foot;
        std::vector<Pieza> upper, lower, boot;
        engine::Vector3 anchor, from, to;
        double phase = 1.0;
        engine::Basis basis, from_basis, to_basis;
    };
    struct Brazo {
        engine::Vector3 pivot;
        std::vector<Pieza> parts;
    };

    titan_asedio* actor = nullptr;
    std::vector<Pieza> piezas;
    std::vector<Pierna> piernas;
    std::map<std::string, Brazo> brazos;
    int siguiente = 0;
    engine::Vector3 ultimo;
    double distancia_andada = 0.0;
    engine::Transform3D cuerpo;
    bool listo = false;

    void setup(titan_asedio* owner_actor);
    void update(double delta, bool walking, double crouch, double lean, double punch, bool airborne,
                double air_height, double stance, double twist);
    bool pierna_en_paso() const;

private:
    engine::Vector3 objetivo_pie(const Pierna& p, const engine::Transform3D& t, double stance, double alzado) const;
    void resolver_pierna(const Pierna& p, const engine::Transform3D& t);
    void posar_brazo(const std::string& id, double angulo, const engine::Transform3D& t, bool codo);
    engine::Vector3 codo_reposo_;
};
