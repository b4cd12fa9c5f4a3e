/*
 * Steps the weapon through one frame at a time: advance lets correr_relojes run the clocks, then
 * starts a reload, declines to shoot, or spawns a proyectil_prueba and leaves the bookkeeping to
 * gastar_disparo. Both guns share one cooldown and one reload, while each has its own magazine and
 * flash timer. The flash and the second gun are built on first need and built again if their node
 * is gone.
 */
#include "scripts/characters/disparo_prueba.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/copia_nodos.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/rig_personaje.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/tests/proyectil_prueba.h"

using engine::Vector3;
namespace m = engine::math;

using rig_personaje::hijo3d;
using rig_personaje::horizontal;

disparo_prueba::disparo_prueba() = default;
disparo_prueba::~disparo_prueba() = default;

// A capacity of 0 or less counts as one round; otherwise rellenar would leave the magazine empty
// and advance would start one reload after another.
int64_t disparo_prueba::capacidad_efectiva() const { return std::max<int64_t>(1, magazine_capacity); }

// gastar_disparo divides by this result, so 4 shots per second becomes a cooldown of 0.25 s.
double disparo_prueba::cadencia_efectiva() const {
    // A rate of 0 (or a broken one) from a bad save would give an endless cooldown.
    if (!std::isfinite(shots_per_second) || shots_per_second <= 0.0) return cadencia_por_defecto();
    return shots_per_second;
}

double disparo_prueba::velocidad_valida(double velocidad) {
    // A bullet of speed 0 never reaches its range, and a death waits for it.
    return std::isfinite(velocidad) && velocidad > 0.0 ? velocidad : VELOCIDAD_BASE;
}

double disparo_prueba::velocidad_efectiva() const { return velocidad_valida(projectile_speed); }

// Both magazines are filled even for a single gun, and the right gun takes the next turn.
void disparo_prueba::rellenar() {
    ammunition = left_ammunition = capacidad_efectiva();
    next_left = false;
}

// A positive reload_remaining is what makes correr_relojes hold fire until the refill; the sound
// plays for an instant refill too.
void disparo_prueba::iniciar_recarga(engine::Node3D* model) {
    if (std::isfinite(reload_seconds) && reload_seconds > 0.0) {
        reload_remaining = reload_seconds;
    } else {
        rellenar();  // a zero reload time refills at once instead of never
    }
    if (model)
        ServiciosJugador::reproducir(model, "recarga", model->get_global_position() + Vector3(0, 1.4, 0), 1.0,
                                     std::max(0.0, reload_seconds));
}

bool disparo_prueba::objetivo_cerca(engine::Node3D* model, engine::Node* target) const {
    if (!model || !target) return false;
    const objetivos::Casts& t = objetivo_.de(target);
    const Vector3 d = horizontal(t.punto_mira() - model->get_global_position());
    // The target's radius counts once it passes 0.6: a radius of 0.4 keeps the 1.5 limit, a radius
    // of 1.0 raises it to 1.9.
    return d.length() <= std::max(CUERPO_CERCANO, t.radio() + 0.9);
}

bool disparo_prueba::muzzle_aligned(engine::Node3D* muzzle, engine::Node* target, engine::Node3D* model) const {
    if (!muzzle || !target) return false;
    if (objetivo_cerca(model, target)) return true;
    const objetivos::Casts& t = objetivo_.de(target);
    const Vector3 offset = t.punto_mira() - muzzle->get_global_position();
    const double r = t.radio() + proyectil_prueba::MARGEN_ESFERA;
    if (offset.length() <= r) return true;
    if (offset.length_squared() < 0.000001) return true;
    const Vector3 frente = vectores::normalizado(-muzzle->get_global_basis().z);
    // A dot product of 0.995 accepts a bore up to about 5.7 degrees away from the aim point.
    return frente.dot(offset.normalized()) >= 0.995;
}

// A zero vector here means no usable bore direction, and world -z replaces it so the caller gets
// something it can normalize.
Vector3 disparo_prueba::direccion_disparo(engine::Node3D* muzzle) {
    const Vector3 f = muzzle ? vectores::normalizado(-muzzle->get_global_basis().z) : Vector3();
    return f == Vector3() ? Vector3(0, 0, -1) : f;
}

// Does nothing unless flash_parent_ is set, which update_flash does just around its two calls. The
// cone stands along y, so the quarter turn about x lays it on -z and the shift brings its base
// back to the origin: a length of 0.28 is centred at -0.14 and ends at -0.28.
void disparo_prueba::add_flame(double radius, double length, const engine::Color& color, const std::string& label) {
    if (!flash_parent_) return;
    auto cono = std::make_shared<engine::CylinderMesh>();
    cono->set_top_radius(0.0);
    cono->set_bottom_radius(radius);
    cono->set_height(length);
    cono->set_radial_segments(7);
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->unshaded = true;
    mat->albedo_color = color;
    mat->disable_shadows = true;
    auto* malla = flash_parent_->add_child<engine::MeshInstance3D>(label);
    malla->set_mesh(cono);
    malla->material_override = mat;
    malla->cast_shadow = engine::ShadowCasting::Off;
    // Tip ahead along -z, base on the marker.
    malla->set_transform(engine::Transform3D(engine::Basis::from_axis_angle(Vector3(1, 0, 0), -m::PI / 2.0),
                                             Vector3(0, 0, -length / 2.0)));
}

void disparo_prueba::update_flash(double delta, engine::Node3D* model) {
    if (!flash) {
        if (engine::Node3D* boca = hijo3d(model, "Pistola/SalidaProyectil")) {
            auto* llama = boca->add_child<engine::Node3D>("LlamaradaDisparo");
            llama->add_to_group("visuales_repeticion");
            flash_parent_ = llama;
            add_flame(0.085, 0.28, engine::Color(1.0, 0.34, 0.025), "LlamaExterior");
            add_flame(0.04, 0.18, engine::Color(1.0, 0.94, 0.56), "Nucleo");
            flash_parent_ = nullptr;
            flash = llama;
        }
    }
    flash_remaining = std::max(0.0, flash_remaining - delta);
    if (engine::Node3D* f = flash.get()) {
        f->set_visible(flash_remaining > 0.0);
        if (flash_remaining > 0.0) {
            // The flame shrinks as it fades: full size at 0.1 s left, 0.675 at 0.05 s, and close
            // to 0.35 just before it is hidden.
            const double e = m::lerp(0.35, 1.0, flash_remaining / DURACION_LLAMARADA);
            f->set_scale(Vector3(e, e, e));
        }
    }
}

// correr_relojes calls this on every step of a dual weapon; a live left_gun ends it at once.
void disparo_prueba::preparar_doble(engine::Node3D* model) {
    if (left_gun || !model) return;
    // The right gun's flash must exist before the copy below, because the left flash is the one
    // copied along with the pistol. The zero delta leaves the timer as it was.
    update_flash(0.0, model);
    engine::Node* pistola = model->get_node_or_null("Pistola");
    if (!pistola) return;
    auto copia = copiar_nodos(pistola);
    copia->set_name("PistolaIzquierda");
    auto* izquierda = dynamic_cast<engine::Node3D*>(model->add_child(std::move(copia)));
    izquierda->add_to_group("visuales_repeticion");
    left_gun = izquierda;
    if (engine::Node3D* f = hijo3d(izquierda, "SalidaProyectil/LlamaradaDisparo")) {
        f->hide();
        left_flash = f;
    }
    // A newly built second gun starts with a full magazine, whatever the right one holds.
    left_ammunition = capacidad_efectiva();
    if (!model->find_children("Cartuchera*_Izquierda", true).empty()) return;
    for (auto* malla : model->find_children_of_type<engine::MeshInstance3D>("Cartuchera*", true)) {
        const std::string& nombre = malla->get_name();
        if (nombre.size() >= 10 && nombre.compare(nombre.size() - 10, 10, "_Izquierda") == 0) continue;
        engine::Node* padre = malla->get_parent();
        auto c = copiar_nodos(malla);
        // Drops the copy's children so that just this mesh is mirrored under its parent.
        for (engine::Node* hijo : c->get_children()) c->remove_child(hijo);
        auto* espejo = static_cast<engine::MeshInstance3D*>(padre->add_child(std::move(c)));
        espejo->set_name(nombre + "_Izquierda");
        espejo->add_to_group("visuales_repeticion");
        // Multiplying from the left mirrors in the parent's space, so both place and shape flip: a
        // mesh at x 0.2 gets its twin at x -0.2.
        const engine::Transform3D espejo_x(engine::Basis::from_scale(Vector3(-1, 1, 1)), Vector3());
        espejo->set_transform(espejo_x * malla->get_transform());
    }
}

// Needs a non-null model, which advance checks beforehand.
void disparo_prueba::gastar_disparo(apuntar_objetivo* model, engine::Node* target, bool izquierda, const char* sonido,
                                    const Vector3& salida) {
    if (izquierda)
        left_ammunition = std::max<int64_t>(0, left_ammunition - 1);
    else
        ammunition = std::max<int64_t>(0, ammunition - 1);
    ServiciosJugador::reproducir(model, sonido, salida);
    shots_fired += 1;
    // Listeners get the counts after this round was spent, but the cooldown and any reload of this
    // shot have not started yet.
    disparo_realizado.emit(izquierda, ammunition, left_ammunition);
    if (izquierda) {
        left_flash_remaining = DURACION_LLAMARADA;
        if (engine::Node3D* lf = left_flash.get()) {
            lf->set_scale(Vector3(1, 1, 1));
            lf->show();
        }
    } else {
        flash_remaining = DURACION_LLAMARADA;
    }
    if (engine::Node3D* f = flash.get()) {
        f->set_scale(Vector3(1, 1, 1));
        // After a left shot the right flame shows only if its own timer is still running.
        f->set_visible(flash_remaining > 0.0);
    }
    if (model->pistol) {
        model->pistol->trigger_recoil(izquierda);
        // The zero delta passes the recoil to the animator within this step without adding time.
        model->pistol->advance(0.0, true, target);
    }
    cooldown = 1.0 / cadencia_efectiva();
    // The guns take turns, so halving keeps each one's own rate: at 1 shot per second a shot
    // leaves every 0.5 s, and each gun fires once a second.
    if (dual) cooldown *= 0.5;
}

bool disparo_prueba::correr_relojes(double delta, apuntar_objetivo* model) {
    update_flash(delta, model);
    if (dual) preparar_doble(model);
    if (engine::Node3D* lf = left_flash.get()) {
        left_flash_remaining = std::max(0.0, left_flash_remaining - delta);
        lf->set_visible(left_flash_remaining > 0.0);
    }
    // The cooldown also runs during a reload, so the two waits overlap instead of adding up.
    cooldown = std::max(0.0, cooldown - delta);
    if (reload_remaining > 0.0) {
        reload_remaining = std::max(0.0, reload_remaining - delta);
        if (reload_remaining <= 0.0) rellenar();
        // The step that finishes the reload also returns true, so the first shot comes on the next
        // step at the earliest.
        return true;
    }
    return false;
}

void disparo_prueba::advance(double delta, apuntar_objetivo* model, engine::Node* target, bool ready_to_fire) {
    if (correr_relojes(delta, model)) return;
    // An empty magazine with no reload running (a bad save) reloads, never fires.
    if (ammunition <= 0 || (dual && left_ammunition <= 0)) {
        iniciar_recarga(model);
        return;
    }
    if (!ready_to_fire || !target || !objetivo_.de(target).vivo() || cooldown > 0.0 || !model) return;
    const bool izquierda = dual && next_left;
    engine::Node3D* muzzle = izquierda ? hijo3d(left_gun.get(), "SalidaProyectil") : hijo3d(model, "Pistola/SalidaProyectil");
    if (!muzzle || !muzzle_aligned(muzzle, target, model)) return;
    Vector3 dir = direccion_disparo(muzzle);
    // direccion_disparo can be overridden, so its result is checked again: first the model's
    // forward, then world -z, stand in for a direction that normalized() could not use.
    if (!dir.is_finite() || dir.length_squared() < 0.000001) dir = -model->get_global_basis().z;
    if (!dir.is_finite() || dir.length_squared() < 0.000001) dir = Vector3(0, 0, -1);
    dir = dir.normalized();
    if (engine::Node* padre = model->get_parent()) {
        // The bullet hangs from the model's parent, so it does not move along with the model after
        // leaving the gun.
        auto* bala = padre->add_child<proyectil_prueba>();
        bala->set_global_position(muzzle->get_global_position());
        bala->direction = dir;
        bala->origen_barrido = model->get_global_position();
        bala->damage = bala->base_damage = dano_total(model->contact_damage);
        bala->base_range = bala->remaining = max_range;
        bala->bounce_damage = bounce_damage;
        bala->bounce_range = bounce_range;
        bala->speed = velocidad_efectiva();
        // looking_at needs an up vector that is not parallel to the direction, so a nearly
        // vertical shot uses x instead of y.
        bala->set_basis(engine::Basis::looking_at(dir, std::fabs(dir.y) > 0.99 ? Vector3(1, 0, 0) : Vector3(0, 1, 0)));
    }
    gastar_disparo(model, target, izquierda, "revolver_a", muzzle->get_global_position());
    // The turn passes only after a shot; a gun that was not aligned keeps it.
    if (dual) next_left = !next_left;
    // One empty magazine reloads both guns: with 8 rounds each and the right gun first, the right
    // one runs out on the 15th shot while the left still holds one.
    if (ammunition <= 0 || (dual && left_ammunition <= 0)) iniciar_recarga(model);
}
