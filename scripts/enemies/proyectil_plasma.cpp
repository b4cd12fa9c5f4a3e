/*
 * Moves a bolt in a straight line on each physics step and tests the whole step against a sphere
 * on its target, so a fast bolt cannot jump over it. It ends through terminar() on a hit, at the
 * end of its range, when combat stops, or when the target is gone or has no health left.
 */
#include "scripts/enemies/proyectil_plasma.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/ui/estado_partida.h"

using engine::Vector3;

proyectil_plasma::proyectil_plasma() : engine::Node3D("ProyectilPlasma") {}

proyectil_plasma::~proyectil_plasma() { invalidate_handles(); }

void proyectil_plasma::enter_tree() {
    add_to_group("proyectiles_plasma");
    // Entering the tree again must not add a second "Visual"; joining the group is done on each
    // entry.
    if (visual_hecho_) return;
    visual_hecho_ = true;
    auto malla = std::make_shared<engine::SphereMesh>();
    malla->set_radius(0.07);
    malla->set_height(0.14);
    auto material = std::make_shared<engine::StandardMaterial3D>();
    material->unshaded = true;
    material->albedo_color = engine::Color(0.18, 0.65, 1.0);
    material->disable_shadows = true;
    malla->set_material(material);
    auto* visual = add_child<engine::MeshInstance3D>("Visual");
    visual->set_mesh(malla);
    visual->cast_shadow = engine::ShadowCasting::Off;
    visual->set_scale(Vector3(1.0, 1.0, 1.8));
}

// Solves |desfase + movimiento * t| = radio for t and takes the smaller root, the point of entry.
// Starting 1 in front of a sphere of radius 0.38 with a move of 1 gives a = 1, b = -1, c = 0.8556,
// disc = 0.1444 and t = 0.62. A move of almost no length gives -1 before anything else is
// considered.
double proyectil_plasma::contacto(const Vector3& posicion, const Vector3& movimiento, const Vector3& centro,
                                  double radio) {
    const Vector3 desfase = posicion - centro;
    const double a = movimiento.length_squared();
    const double b = desfase.dot(movimiento);
    const double c = desfase.length_squared() - radio * radio;
    const double disc = b * b - a * c;
    if (!(a > 0.0000001) || !(c <= 0.0 || disc >= 0.0)) return -1.0;
    const double t = c <= 0.0 ? 0.0 : (-b - std::sqrt(disc)) / a;
    return (t >= 0.0 && t <= 1.0) ? t : -1.0;
}

// The flag keeps a further physics step from moving the bolt or doing damage again while the
// queued deletion is pending.
void proyectil_plasma::terminar() {
    finished = true;
    queue_free();
}

void proyectil_plasma::physics_process(double delta) {
    if (finished) return;
    if (!EstadoPartida::combate_activo) return terminar();
    apuntar_objetivo* jugador = target.get();
    if (!jugador || !(jugador->health > 0.0)) return terminar();

    // The last step is cut to the range left. direction must have length 1, or the distance flown
    // and remaining would disagree.
    const double recorrido = std::min(remaining, speed * delta);
    const Vector3 movimiento = direction * recorrido;
    const Vector3 centro = jugador->get_global_position() + Vector3(0.0, ALTURA_CONTACTO, 0.0);
    const Vector3 aqui = get_global_position();
    const double t = contacto(aqui, movimiento, centro, RADIO_CONTACTO);
    if (t >= 0.0) {
        const Vector3 punto = aqui + movimiento * t;
        // The bolt is put at the point of contact before the damage call, which receives that same
        // point.
        set_global_position(punto);
        jugador->receive_contact_damage(damage, atacante.get(), tipo_ataque, id_atacante, origen_disparo, punto);
        return terminar();
    }
    set_global_position(aqui + movimiento);
    remaining -= recorrido;
    if (remaining <= 0.0) terminar();
}
