#pragma once

#include "engine/scene/node3d.h"
#include "scripts/audio/actores_sonoros.h"

namespace juego_test {

// A character with a reload under way, as the reload sound reads it.
class PersonajePrueba : public engine::Node3D, public PersonajeConRecarga {
public:
    explicit PersonajePrueba(std::string nombre = "Personaje") : Node3D(std::move(nombre)) {}
    double vida = 100.0;
    double restante = 0.0;
    double segundos = 0.0;
    double vida_actual() const override { return vida; }
    double recarga_restante() const override { return restante; }
    double recarga_total() const override { return segundos; }
};

// An enemy with the field `alive`.
class DronPrueba : public engine::Node3D, public ActorConVida {
public:
    explicit DronPrueba(std::string nombre = "Dron") : Node3D(std::move(nombre)) {}
    bool vivo = true;
    bool sigue_vivo() const override { return vivo; }
};

}  // namespace juego_test
