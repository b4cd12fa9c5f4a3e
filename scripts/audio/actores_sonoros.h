#pragma once

// What the sound behaviours read of the nodes they voice. The character and
// enemy classes implement these over their own fields; a node that does not
// is taken as having no reload under way and no `alive` field.

// A character whose reload the reload sound follows: its `health` and its
// weapon's `shooting.reload_remaining` and `shooting.reload_seconds`.
class PersonajeConRecarga {
public:
    virtual ~PersonajeConRecarga() = default;
    virtual double vida_actual() const = 0;
    virtual double recarga_restante() const = 0;
    virtual double recarga_total() const = 0;
};

// An actor with the field `alive` (the enemies).
class ActorConVida {
public:
    virtual ~ActorConVida() = default;
    virtual bool sigue_vivo() const = 0;
};
