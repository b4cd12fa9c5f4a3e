#pragma once

#include "scripts/game/gestor_partida.h"

// The cowboy on the human cowboy model with the manga save.
class gestor_partida_vaquero_manga : public gestor_partida {
public:
    static constexpr const char* SCRIPT = "scripts/game/gestor_partida_vaquero_manga";
    // The scene of the human cowboy it puts in.
    static constexpr const char* RUTA_PERSONAJE = "scenes/characters/vaquero_humano_base";

    // Replaces the child `Vaquero` by a new human cowboy with its transform,
    // as the first child; false (nothing changed) without one.
    static bool sustituir_vaquero(engine::Node* raiz);

protected:
    void enter_tree() override;
};
