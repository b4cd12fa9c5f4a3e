#pragma once

#include <memory>

#include "scripts/characters/apuntar_objetivo.h"

class pasos_giro_pirata;

// The pirate with his blunderbuss: heavier own blows, the pellet weapon, the
// long-gun arm animator and turning steps that run after his stance is posed.
class pirata : public apuntar_objetivo {
public:
    static constexpr double DANO_CONTACTO = 22.5;
    static constexpr double MARGEN_CULLING = 4.0;

    std::shared_ptr<pasos_giro_pirata> pasos_pirata;

    // Marks and hides the first-person meshes below Modelo; the camera shows
    // them for its eye view. Calling it again leaves the same marks.
    void preparar_variantes_primera();
    // Makes the muzzle marker from Boca_disparo when the gun has none.
    void _preparar_boca();

protected:
    void ready() override;
    void physics_process(double delta) override;
};
