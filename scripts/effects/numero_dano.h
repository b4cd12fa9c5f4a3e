#pragma once

#include <memory>

#include "engine/math/vector3.h"
#include "engine/render/label_3d.h"

// The floating number of one hit on an enemy: red, always facing the camera
// and drawn over everything; it rises 0.8 m and fades out within a second.
class numero_dano : public engine::Label3D {
public:
    static constexpr const char* ESCENA = "scenes/effects/numero_dano";
    static constexpr double VIDA = 1.0;
    static constexpr double SUBIDA = 0.8;
    // How far above the hit point the number starts, seen from above.
    static constexpr double ELEVACION = 0.8;
    // Seen from the eyes, the rise spans at most this many metres per metre
    // of distance (about 6 degrees of the view).
    static constexpr double SUBIDA_POR_METRO = 0.1;

    numero_dano();
    ~numero_dano() override;

    // The scene's instance (a plain one when the scene is not registered).
    static std::unique_ptr<numero_dano> crear();
    // A number of `cantidad` for a hit at the world point `punto`, added to
    // `padre`. Over the isometric view it starts ELEVACION above the point;
    // through a perspective camera (first person) it starts on the point and
    // rises only a few degrees of the view, so a near robot's number stays
    // by the robot instead of flying up into the sky. Null without a parent.
    static numero_dano* mostrar(engine::Node* padre, double cantidad, const engine::Vector3& punto);

    double cantidad = 0.0;
    engine::Vector3 posicion_inicial;
    double transcurrido = 0.0;
    // Metres risen over its life.
    double subida = SUBIDA;

protected:
    void enter_tree() override;
    void process(double delta) override;
};
