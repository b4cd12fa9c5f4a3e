/*
 * Joins the enemy group with a zero radius and, when told to die, hides before emitting murio.
 */
#include "scripts/tests/enemigo_falso.h"

enemigo_falso::enemigo_falso() : engine::Node3D("EnemigoFalso") { radius = 0.0; }

enemigo_falso::~enemigo_falso() { invalidate_handles(); }

void enemigo_falso::enter_tree() { add_to_group("enemigos_prueba"); }

void enemigo_falso::recibir_dano() {
    if (!alive) return;
    alive = false;
    hide();
    murio.emit();
}
