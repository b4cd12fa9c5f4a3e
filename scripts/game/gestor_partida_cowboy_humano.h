#pragma once

#include <optional>

#include "engine/core/variant.h"
#include "scripts/game/gestor_partida.h"

// The developer sandbox for the human cowboy: temporary saves, debug keys
// (F7 dual pistols, F8 first-person camera, F9 death) and the whole run state
// put back when the scene is left.
class gestor_partida_cowboy_humano : public gestor_partida {
public:
    static constexpr const char* SCRIPT = "scripts/game/gestor_partida_cowboy_humano";
    static constexpr const char* PREFIJO_TEMPORAL = "prueba_cowboy_humano_base_temporal";

    gestor_partida_cowboy_humano();

    // Puts the run state back as it was when the sandbox opened; only once.
    void restaurar_estado();

protected:
    void enter_tree() override;
    void ready() override;
    void exit_tree() override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    std::optional<engine::Dictionary> estado_previo_;
};
