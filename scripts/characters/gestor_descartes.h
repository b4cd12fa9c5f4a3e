#pragma once

namespace engine {
class Node3D;
}

// What the arm animators ask of whoever drops the discards of a reload:
// spent cases from a cylinder, the empty magazine of a gun. `lado` is +1 for
// the right gun and -1 for the left one; the piece is pushed along the
// character's x axis times it.
class GestorDescartes {
public:
    virtual ~GestorDescartes() = default;
    virtual void expulsar_casquillos(engine::Node3D* tambor, int lado) = 0;
    virtual void soltar_cargador(engine::Node3D* fuente, int lado) = 0;
};
