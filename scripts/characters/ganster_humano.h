#pragma once

#include <memory>

#include "scripts/characters/ganster.h"

namespace engine {
class Texture2D;
}
class dedos_cowboy;

// The human gangster model: grips from the finger bones, the pinstripe suit
// on its own shader (with a cel-shaded counterpart for the character look).
class ganster_humano : public ganster {
public:
    static constexpr const char* SHADER_TRAJE_HUMANO = "shaders/characters/traje_ganster_humano";
    static constexpr const char* SHADER_TRAJE_ANIME = "shaders/characters/traje_ganster_anime";
    static constexpr const char* TEJIDO = "assets/characters/ganster/humano_base/bi_stretch_diff_1k";
    // Materials whose name holds this get the suit shader.
    static constexpr const char* MARCA_TRAJE = "raya_diplomatica";

    ganster_humano();
    ~ganster_humano() override;

    // The finger grip: hands almost closed on the gun, the index finger on
    // the trigger only while engaging.
    std::shared_ptr<dedos_cowboy> dedos;

    void _actualizar_fundas();
    // The suit's fabric: a woven wool picture made in code, named by its package path.
    static std::shared_ptr<engine::Texture2D> tejido_traje();

protected:
    void ready() override;
    void physics_process(double delta) override;

private:
    void preparar_dedos();
};
