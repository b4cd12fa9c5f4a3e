#pragma once

#include "scripts/environment/terreno_interactivo.h"

// The terrain navigation of the pirate port: the cargo and rail markers in
// `Desierto/Obstaculos` as blockers, no slow zones. Spawn angles stay the
// wave manager's uniform ones.
class terreno_puerto : public terreno_interactivo {
public:
    static constexpr const char* SCRIPT = "scripts/environment/terreno_puerto";
    static constexpr double ALTURA_POR_DEFECTO = 1.2;

protected:
    void recoger_obstaculos() override;
};
