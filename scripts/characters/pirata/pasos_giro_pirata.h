#pragma once

#include <map>

#include "scripts/characters/pasos_giro.h"

// The pirate's turning steps: his animator resets the legs every step to pose
// the profile stance, so the step is recorded in `advance` and run later, in
// `aplicar_postura`, with the stance's feet as the rest spots.
class pasos_giro_pirata : public pasos_giro {
public:
    double delta_pendiente = 0.0;
    double giro_pendiente = 0.0;
    // Ankle bone -> world placement of that foot in this step's stance.
    std::map<int, engine::Transform3D> apoyos_postura;

    void advance(double delta, double yaw_delta) override;
    engine::Transform3D rest_world(const Pie& foot) const override;
    void aplicar_postura();
};
