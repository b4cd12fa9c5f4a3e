#pragma once

#include <map>
#include <optional>
#include <string>

#include "scripts/game/gestor_partida_prueba.h"

// The test match with dual pistols forced on and every shot logged, on the
// two-pistol test save.
class gestor_prueba_dos_pistolas : public gestor_partida_prueba {
public:
    static constexpr const char* SCRIPT = "scripts/game/gestor_prueba_dos_pistolas";

    // True when every earlier save (the test save the two-pistol one may be
    // seeded from, and each character's main save) is as it was before this
    // context opened.
    bool copias_anteriores_intactas() const;

protected:
    void ready() override;
    void antes_de_comenzar() override;

private:
    // Contents of the earlier saves when the context opened (nullopt: missing).
    std::map<std::string, std::optional<std::string>> copias_anteriores_;
};
