#pragma once

#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

class titan_asedio;

// Developer duel: the cowboy against one siege titan, with a live status panel.
class combate_titan : public engine::Node3D {
public:
    combate_titan();

    engine::Vector3 titan_posicion{7.0, 0.0, -5.0};

    titan_asedio* titan() const;
    std::string texto_estado() const;

protected:
    void ready() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;
};
