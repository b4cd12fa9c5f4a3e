/*
 * Runs the life cycle shared by the enemies: spawn on a ring, walk between random points, take
 * damage, die, wait and spawn again. Entering the tree seeds the generator and calls the virtual
 * respawn(); from then on paso_base() drives everything, with knockback first, then the wait while
 * dead, then movement. The field angle links the parts: respawn_base() turns it into a spawn point
 * and next_destination() advances it. The *_base methods hold the common work, so that a derived
 * class can override the virtual ones and still call it.
 */
#include "scripts/tests/enemigo_esfera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/audio/audio_player.h"
#include "engine/core/format.h"
#include "engine/math/math_util.h"
#include "engine/render/label_3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/core/reglas_alcance.h"
#include "scripts/effects/numero_dano.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/enemies/retroceso_disparo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"

using engine::Vector3;

namespace {
constexpr double ANILLO_INTERIOR = 7.0;
constexpr double ALTURA_RAYO = 5.0;
constexpr double ESCALA_DESTELLO = 1.14;
}  // namespace

enemigo_esfera::enemigo_esfera() : enemigo_esfera("EnemigoEsfera") {}

// The member has the same name as its type, so the type needs the leading :: to be reached.
enemigo_esfera::enemigo_esfera(std::string nombre)
    : engine::Node3D(std::move(nombre)), retroceso_disparo(std::make_shared<::retroceso_disparo>()) {}

enemigo_esfera::~enemigo_esfera() { invalidate_handles(); }

engine::Node* enemigo_esfera::buscar_jugador() const {
    // A sibling named "Vaquero" wins over the group, which is searched only when there is none.
    // The result can be null.
    if (engine::Node* padre = get_parent())
        if (engine::Node* vaquero = padre->get_node_or_null("Vaquero")) return vaquero;
    if (engine::SceneTree* arbol = get_tree()) return arbol->get_first_node_in_group("jugador");
    return nullptr;
}

void enemigo_esfera::enter_tree() {
    add_to_group("enemigos_prueba");
    // Each enemy number gets its own repeatable sequence: number 1 seeds with 160102027 + 37 =
    // 160102064. The seed and angle must be set before respawn(), which reads the angle.
    rng.set_seed(SEMILLA_BASE + SEMILLA_PASO * static_cast<uint64_t>(enemy_number));
    angle = spawn_angle;
    respawn();
}

void enemigo_esfera::respawn() { respawn_base(); }

void enemigo_esfera::respawn_en_suelo(desplazamiento_enemigo& navegacion) {
    respawn_base();
    Vector3 p = get_position();
    // respawn_base() leaves the node at y = radius, so it is brought down to the plane before the
    // mover is reset and asked for a spot near it.
    p.y = 0.0;
    set_position(p);
    navegacion.reset();
    set_position(navegacion.spawn_position(get_position()));
}

void enemigo_esfera::enlazar_jugador() {
    player = buscar_jugador();
    // Null when the node found is not an apuntar_objetivo, even though player itself is set.
    jugador_ = dynamic_cast<apuntar_objetivo*>(player.get());
}

void enemigo_esfera::girar_hacia(double rumbo, double giro, double delta) {
    // After a turn the node holds no angles and get_rotation() would read them
    // all back from this same basis: its yaw alone gives the same bits.
    const engine::Basis& base = get_basis();
    const double actual =
        girada_ && std::memcmp(&base, &base_girada_, sizeof(base)) == 0 ? base.get_euler_y() : get_rotation().y;
    const double diferencia = engine::math::angle_difference(actual, rumbo);
    // The signed difference is limited on both sides, so the turn stops on the heading instead of
    // passing it. With giro 2.0 and a step of 0.016 s it turns at most 0.032 rad.
    rotate_y(engine::math::clamp(diferencia, -giro * delta, giro * delta));
    base_girada_ = get_basis();
    girada_ = true;
}

void enemigo_esfera::respawn_base() {
    health = VIDA_BASE * factor_fase;
    alive = true;
    hit_flash = 0.0;
    if (auto* esfera = dynamic_cast<engine::Node3D*>(get_node_or_null("Esfera"))) esfera->set_scale(Vector3(1, 1, 1));
    set_selected(false);
    show();
    const double r = ReglasAlcance::SPAWN_RADIUS;
    set_position(Vector3(std::cos(angle) * r, radius, std::sin(angle) * r));
    // Same angle as the spawn point, so the first walk runs along the line through the arena
    // centre.
    destination = Vector3(std::cos(angle) * ANILLO_INTERIOR, 0.0, std::sin(angle) * ANILLO_INTERIOR);
    update_label();
}

void enemigo_esfera::update_label() {
    auto* etiqueta = dynamic_cast<engine::Label3D*>(get_node_or_null("Estado"));
    if (!etiqueta) return;
    // Cut to a whole number, so a living enemy with 0.5 health shows 0.
    const double vida = std::isfinite(health) ? std::trunc(health) : 0.0;
    etiqueta->text = engine::format("%lld · %lld", static_cast<long long>(enemy_number), static_cast<long long>(vida));
}

engine::Node3D* enemigo_esfera::marca_objetivo() {
    // The player selects every enemy each step: keep the marker found once,
    // and look again only when it is gone, renamed or moved elsewhere.
    // The name is checked with a fixed-length compare the compiler inlines.
    static constexpr std::string_view nombre = "Objetivo";
    engine::Node3D* marca = marca_.get();
    if (marca && marca->get_parent() == this) {
        const std::string& actual = marca->get_name();
        if (actual.size() == nombre.size() && std::memcmp(actual.data(), nombre.data(), nombre.size()) == 0)
            return marca;
    }
    marca = dynamic_cast<engine::Node3D*>(get_node_or_null(nombre));
    marca_ = marca;
    return marca;
}

void enemigo_esfera::set_selected(bool selected) {
    if (engine::Node3D* marca = marca_objetivo()) marca->set_visible(selected && alive);
}

void enemigo_esfera::aplicar_retroceso(int64_t shot_id, const Vector3& direccion, double cantidad) {
    retroceso_disparo->aplicar(this, shot_id, direccion, cantidad);
}

void enemigo_esfera::take_damage(double damage) { take_damage_base(damage); }

void enemigo_esfera::take_damage_base(double damage) {
    if (!alive || !std::isfinite(damage) || damage <= 0.0) return;
    // Only the health really lost is shown and emitted: 25 damage on 10 health gives 10.
    const double efectivo = std::min(health, damage);

    if (engine::Node* padre = get_parent()) {
        const auto mira = get_aim_position();
        numero_dano::mostrar(padre, efectivo, mira ? *mira : get_global_position() + Vector3(0.0, 0.5, 0.0));
    }

    health = std::max(0.0, health - damage);
    dano_recibido.emit(efectivo);
    update_label();
    hit_flash = DESTELLO;
    // Everything below happens once per life, because alive turns false and the check at the top
    // refuses further hits until a respawn.
    if (health > 0.0) return;

    alive = false;
    hide();
    respawn_remaining = ESPERA_REAPARICION;
    SonidoFX::reproducir(this, "destruccion", get_global_position());
    if (engine::Node* motor = get_node_or_null("MotorFX")) {
        if (auto* reproductor = dynamic_cast<engine::AudioPlayer*>(motor)) reproductor->stop();
        motor->remove_from_group("fx_motores");
    }
    murio.emit();
}

void enemigo_esfera::next_destination() {
    // The angle only grows, by about 37 to 69 degrees each time, so the walk circles the centre in
    // one direction while its distance varies between 4 and 9.
    angle += rng.randf_range(0.65, 1.2);
    const double distancia = rng.randf_range(4.0, 9.0);
    destination = Vector3(std::cos(angle) * distancia, 0.0, std::sin(angle) * distancia);
}

void enemigo_esfera::physics_process(double delta) { paso_base(delta); }

void enemigo_esfera::paso_base(double delta) {
    // While the knockback reports true it owns the whole step: no walking, no flash countdown and
    // no respawn countdown.
    if (retroceso_disparo->avanzar(delta, this)) return;
    if (!alive) {
        if (!respawn_automatico) return;
        respawn_remaining -= delta;
        if (respawn_remaining <= 0.0) {
            // The new angle must be drawn before respawn(), which places the enemy from it.
            angle = rng.randf() * engine::math::TAU;
            respawn();
        }
        return;
    }
    hit_flash = std::max(0.0, hit_flash - delta);
    if (auto* esfera = dynamic_cast<engine::Node3D*>(get_node_or_null("Esfera"))) {
        const double s = hit_flash > 0.0 ? ESCALA_DESTELLO : 1.0;
        esfera->set_scale(Vector3(s, s, s));
    }
    Vector3 p = get_position();
    Vector3 plano(p.x, 0.0, p.z);
    const Vector3 hacia = Vector3(destination.x, 0.0, destination.z);
    // Height is left out of the walk, and move_toward() stops at the goal. At speed 2.0 a step of
    // 1/60 s covers about 0.033.
    plano = plano.move_toward(hacia, speed * delta);
    p.x = plano.x;
    p.z = plano.z;
    set_position(p);
    const Vector3 g = get_global_position();
    // The ray spans 5 above to 5 below the node. Ground found at height 1.2 puts the centre at 1.2
    // + radius; with no ground in that span the height stays as it was.
    if (auto golpe = rayo_mundo::lanzar(this, g + Vector3(0, ALTURA_RAYO, 0), g - Vector3(0, ALTURA_RAYO, 0))) {
        Vector3 h = g;
        h.y = golpe->y + radius;
        set_global_position(h);
    }
    if (Vector3(p.x - destination.x, 0.0, p.z - destination.z).length() <= 0.05) next_destination();
}
