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

    numero_dano();
    ~numero_dano() override;

    // The scene's instance (a plain one when the scene is not registered).
    static std::unique_ptr<numero_dano> crear();

    double cantidad = 0.0;
    engine::Vector3 posicion_inicial;
    double transcurrido = 0.0;

protected:
    void enter_tree() override;
    void process(double delta) override;
};
