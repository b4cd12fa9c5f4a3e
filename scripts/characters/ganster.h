#pragma once

#include "scripts/characters/apuntar_objetivo.h"

// The gangster with his Thompson: weaker own blows, a narrow arm cone with
// one gun (wide with two), and no node-level wait for arm alignment: the
// weapon's own muzzle test decides.
class ganster : public apuntar_objetivo {
public:
    static constexpr const char* SHADER_TRAJE = "assets/characters/ganster/traje_rayas";
    static constexpr double DANO_CONTACTO = 5.0;

    ganster();

    bool weapon_aligned(double bore_yaw) const override;

protected:
    void ready() override;
    void physics_process(double delta) override;
};
