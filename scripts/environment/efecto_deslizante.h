#pragma once

#include <memory>
#include <string>

#include "scripts/environment/efecto_meteorologico.h"

class TransicionAmbiental;

// A weather effect whose strength is its own glide toward the setting of its
// kind (sand, heat, fog): off 0, manual the percentage, random the drawn
// strength times the coordinator's factor for the kind.
class efecto_deslizante : public efecto_meteorologico {
public:
    efecto_deslizante(const char* nombre, std::string tipo, double intervalo_min, double intervalo_max);
    ~efecto_deslizante() override;

    const std::string tipo;
    std::shared_ptr<TransicionAmbiental> transicion;

    double objetivo() const;
    void actualizar() override;

protected:
    // On entering: the glide at 0 so that later targets glide, then the settings.
    void iniciar();
    // The settings, the random strength (while unpaused) and the glide; its value.
    double avanzar(double delta, bool pausado);
};
