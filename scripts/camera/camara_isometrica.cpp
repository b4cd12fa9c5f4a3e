/*
 * Switches one camera between an orthographic view of the arena and a view from the character's
 * head. Each frame actualizar() compares the run-state option with primera_activa and lets
 * cambiar_modo() swap projection, framing and mesh visibility. In first person it then works out
 * the eye point and angles and passes them through `seguimiento`. preparar_cabeza() records mesh
 * states before changing them and restaurar_cabeza() puts them back, so the two must stay paired.
 * Touch, mouse and key input acts on the orthographic view alone.
 */
#include "scripts/camera/camara_isometrica.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/pirata/pirata.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/mirada_objetivo.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/ui/estado_partida.h"

using engine::Vector3;
namespace m = engine::math;

namespace {
// Matched against the start of a mesh name, and used just for characters that carry neither the
// "pirata" nor the "cowboy_humano_base" mark.
const char* const PREFIJOS_CABEZA[] = {"Cabeza", "Cuello", "Barbilla", "Oreja",     "Ojo",        "Iris",
                                       "Pupila", "Ceja",   "Bigote",   "Aleta_nariz", "Fosa_nasal", "Patilla",
                                       "Nariz",  "Labio",  "Cabello",  "Sombrero",  "Fedora",     "Boca"};
std::vector<engine::GeometryInstance3D*> mallas_bajo(engine::Node* n) {
    std::vector<engine::GeometryInstance3D*> out;
    if (n) out = n->find_children_of_type<engine::GeometryInstance3D>("*", true);
    return out;
}
}  // namespace

camara_isometrica::camara_isometrica()
    : engine::Camera3D("CamaraIsometrica"), seguimiento(std::make_shared<seguimiento_primera_persona>()) {
    size = 14.0;
}

camara_isometrica::~camara_isometrica() { invalidate_handles(); }

engine::Node* camara_isometrica::jugador() const {
    return get_parent() ? get_parent()->get_node_or_null("Vaquero") : nullptr;
}

void camara_isometrica::ready() {
    // Keeps actualizar() running under pause, so a change of the view option takes effect there
    // too.
    set_process_mode(engine::ProcessMode::Always);
    set_process_input(true);
    set_process_unhandled_input(true);
    projection = ProjectionType::Orthogonal;
    make_current();
    aplicar();
    actualizar(0.0);
    // A second, later pass covers meshes added to the character after the first one. Restoring
    // first keeps the hidden state from being recorded as the original.
    call_deferred([this] {
        if (primera_activa) {
            restaurar_cabeza();
            preparar_cabeza();
        }
    });
}

void camara_isometrica::exit_tree() {
    // The meshes belong to the character, not the camera, and would stay hidden if the camera left
    // without this.
    restaurar_cabeza();
    Camera3D::exit_tree();
}

void camara_isometrica::aplicar() {
    // With the default values each axis is offset by about 8.485 (12 times sin 45°, and `altura`),
    // which looks down at about 35°.
    const Vector3 pos = objetivo + Vector3(std::sin(azimuth) * radio, altura, std::cos(azimuth) * radio);
    set_global_transform(engine::Transform3D(engine::Basis::looking_at(objetivo - pos, Vector3(0, 1, 0)), pos));
}

void camara_isometrica::process(double delta) { actualizar(delta); }

void camara_isometrica::actualizar(double delta) {
    if (primera_activa != EstadoPartida::camara_primera_persona) cambiar_modo(EstadoPartida::camara_primera_persona);
    if (!primera_activa) return;
    engine::SceneTree* arbol = get_tree();
    // Pause freezes the view, except for the first pass after a mode change, which still has to
    // place the camera at the eyes.
    if (arbol && arbol->is_paused() && seguimiento->inicializado) return;
    engine::Node* j = jugador();
    auto* p = dynamic_cast<apuntar_objetivo*>(j);
    auto* p3 = p ? static_cast<engine::Node3D*>(p) : dynamic_cast<engine::Node3D*>(j);
    if (!p3) return;
    const engine::Transform3D g = p3->get_global_transform();
    const bool pirata = p3->has_meta("pirata");
    // Stands in when there is no pistol, rig or "Head" bone; otherwise the eyes sit 0.1 above that
    // bone.
    Vector3 ojos = g.origin + Vector3(0, 1.64, 0);
    if (p && p->pistol) {
        if (engine::Skeleton3D* esq = p->pistol->rig.get()) {
            const int cabeza = esq->find_bone("Head");
            if (cabeza >= 0)
                ojos = esq->get_global_transform().xform(esq->get_bone_global_pose(cabeza).origin) + Vector3(0, 0.1, 0);
        }
    }
    double yaw = 0.0, pitch = 0.0;
    if (p && p->gaze) {
        yaw = p->gaze->yaw;
        pitch = p->gaze->pitch + p->gaze->inclinacion_torso;
    }
    if (pirata) ojos.y -= 0.008;
    const Vector3 frente_jugador = vectores::normalizado(-g.basis.z);
    Vector3 f = engine::Basis::from_axis_angle(Vector3(0, 1, 0), yaw).xform(frente_jugador);
    f.y = 0.0;
    f = vectores::normalizado(f);
    // Positive pitch looks down. `f` was flattened and normalized first, so the result keeps
    // length 1.
    f = f * std::cos(pitch) + Vector3(0, -1, 0) * std::sin(pitch);
    double meta = pirata ? 0.08 : 0.1;
    if (p && p->health > 0.0 && !pirata && p->target_detected && p->target) {
        const Vector3 punto = objetivos::punto_mira(p->target.get());
        const double h = std::hypot(punto.x - g.origin.x, punto.z - g.origin.z);
        // Pushes the eye forward when a target is close and below it. Starts under 2 m and is full
        // at 0.5 m: at 1.25 m with the target 0.4 below the eye both factors are 0.5, so 0.1 grows
        // to 0.14.
        meta += 0.16 * m::clamp((2.0 - h) / 1.5, 0.0, 1.0) * m::clamp((ojos.y - punto.y) / 0.8, 0.0, 1.0);
    }
    adelanto_cercano += (meta - adelanto_cercano) * m::smoothing_factor(6.0, delta);
    // Moves along the body's facing, not the gaze, so turning the head does not swing the eye
    // around.
    ojos += frente_jugador * adelanto_cercano;
    if (pirata) {
        ojos += vectores::normalizado(g.basis.x) * 0.03;
        pitch += 0.15;
    }
    const double rumbo = std::atan2(-frente_jugador.x, -frente_jugador.z);
    double vista = std::atan2(-f.x, -f.z);
    // Holds the view within 55° of the body, measured the short way round. Body at 170° and view
    // at -130° differ by 60°, so the view becomes 225°, the same heading as -135°.
    vista = rumbo + m::clamp(m::angle_difference(rumbo, vista), -m::deg_to_rad(55.0), m::deg_to_rad(55.0));
    seguimiento->actualizar(delta, ojos, vista, pitch);
    // After its first call `seguimiento` smooths the position alone; the angles are written here,
    // so the look follows without lag.
    seguimiento->yaw = vista;
    seguimiento->pitch = pitch;
    const Vector3 dir = seguimiento->direccion();
    // Within about 2.6° of straight up or down the usual up vector is nearly parallel to the view
    // and gives no usable basis, hence the other one.
    set_global_transform(engine::Transform3D(
        engine::Basis::looking_at(dir, std::fabs(dir.y) > 0.999 ? Vector3(0, 0, -1) : Vector3(0, 1, 0)),
        seguimiento->posicion));
}

void camara_isometrica::cambiar_modo(bool primera) {
    // Entering first person twice would overwrite the saved orthographic framing with the
    // first-person one.
    if (primera == primera_activa) return;
    primera_activa = primera;
    toques_isometricos.clear();
    seguimiento->reiniciar();
    adelanto_cercano = 0.1;
    if (primera) {
        // Taken before anything moves the camera, so leaving brings back the same angle and zoom.
        iso_transform = get_global_transform();
        iso_size = size;
        projection = ProjectionType::Perspective;
        auto* j = jugador();
        fov = (j && j->has_meta("pirata")) ? 78.0 : 80.0;
        near = 0.035;
        preparar_cabeza();
    } else {
        projection = ProjectionType::Orthogonal;
        near = 0.05;
        set_global_transform(iso_transform);
        size = iso_size;
        restaurar_cabeza();
    }
}

bool camara_isometrica::es_cabeza(const std::string& nombre) {
    for (const char* prefijo : PREFIJOS_CABEZA)
        if (nombre.starts_with(prefijo)) return true;
    return false;
}

void camara_isometrica::sombra_solo(engine::GeometryInstance3D* malla) {
    // Hidden outright, shadow included: a body around the eye throws its
    // shadow on the sand right under the view, where it shows as a dark
    // smear at the bottom of the screen. Its visibility comes back on leaving.
    visibilidad_manos.push_back({engine::ObjectRef<engine::GeometryInstance3D>(malla), malla->is_visible()});
    malla->hide();
    // The death replay films from its own camera: it shows what is hidden only for the eye.
    malla->set_meta("oculta_primera_persona", true);
}

void camara_isometrica::preparar_cabeza() {
    engine::Node* j = jugador();
    if (!j) return;
    if (j->has_meta("pirata")) {
        // Comes before the walk over the meshes, so that what it changes under "Modelo" is seen
        // there.
        if (auto* p = dynamic_cast<pirata*>(j)) p->preparar_variantes_primera();
        engine::Node* modelo = j->get_node_or_null("Modelo");
        if (!modelo) return;
        // Without this a second pass would record the altered visibility and shadows as the
        // originals.
        if (!prendas_primera.empty()) restaurar_cabeza();
        for (auto* malla : mallas_bajo(modelo)) {
            // Three cases: variants are shown and not recorded, since restaurar_cabeza() finds
            // them by their mark; shared garments are recorded with their shadow mode and shown;
            // the rest is hidden.
            if (malla->has_meta("variante_primera_persona")) {
                malla->cast_shadow = engine::ShadowCasting::On;
                malla->show();
            } else if (malla->has_meta("prenda_compartida")) {
                prendas_primera.push_back({engine::ObjectRef<engine::GeometryInstance3D>(malla), malla->is_visible(),
                                           malla->cast_shadow});
                malla->cast_shadow = engine::ShadowCasting::On;
                malla->show();
            } else {
                sombra_solo(malla);
            }
        }
        return;
    }
    if (j->has_meta("cowboy_humano_base")) {
        preparar_primera_persona_manos(j);
        return;
    }
    for (auto* malla : mallas_bajo(j))
        if (es_cabeza(malla->get_name())) sombra_solo(malla);
}

// Leaves arms, sleeves and weapons in view and hides the remaining meshes. Those marked
// "fusion_original" are passed over, as their merged copy is what gets drawn.
void camara_isometrica::preparar_primera_persona_manos(engine::Node* j) {
    if (!j) return;
    std::vector<engine::Node*> armas;
    if (engine::Node* pistola = j->get_node_or_null("Pistola")) armas.push_back(pistola);
    if (auto* p = dynamic_cast<apuntar_objetivo*>(j); p && p->shooting && p->shooting->left_gun)
        armas.push_back(p->shooting->left_gun.get());
    for (auto* malla : mallas_bajo(j)) {
        if (malla->has_meta("fusion_original")) continue;
        const std::string& nombre = malla->get_name();
        bool de_arma = false;
        // A weapon node may itself be the mesh or hold it further down.
        for (engine::Node* arma : armas) de_arma = de_arma || arma == malla || arma->is_ancestor_of(malla);
        if (nombre.starts_with("Cuerpo_humano_Brazos") || nombre.starts_with("Camisa_ajustada_Mangas") || de_arma) {
            // Recorded although it is shown: it may have been hidden before, and must be again on
            // leaving.
            visibilidad_manos.push_back({engine::ObjectRef<engine::GeometryInstance3D>(malla), malla->is_visible()});
            malla->show();
        } else {
            sombra_solo(malla);
        }
    }
}

// Entries whose mesh no longer exists are skipped. The lists are emptied at the end, so a repeated
// call just hides the variants again.
void camara_isometrica::restaurar_cabeza() {
    engine::Node* j = jugador();
    if (j && j->has_meta("pirata"))
        if (engine::Node* modelo = j->get_node_or_null("Modelo"))
            for (auto* malla : mallas_bajo(modelo))
                if (malla->has_meta("variante_primera_persona")) malla->hide();
    for (Prenda& r : prendas_primera)
        if (auto* malla = r.mesh.get()) {
            if (!malla->has_meta("fusion_original")) malla->set_visible(r.visible);
            malla->cast_shadow = r.shadow;
        }
    // A mesh merged away since it was recorded stays hidden: its merged copy draws it.
    for (Visibilidad& r : visibilidad_manos)
        if (auto* malla = r.mesh.get()) {
            malla->remove_meta("oculta_primera_persona");
            if (!malla->has_meta("fusion_original")) malla->set_visible(r.visible);
        }
    prendas_primera.clear();
    visibilidad_manos.clear();
}

void camara_isometrica::girar(double pixeles) {
    // 100 pixels turn the view 0.8 rad, about 46°.
    azimuth -= 0.008 * pixeles;
    aplicar();
}

// Releases are caught here as well as in unhandled_input(), so a finger let go over something that
// handles the event does not linger and count as a second finger.
void camara_isometrica::input(engine::InputEvent& e) {
    engine::SceneTree* arbol = get_tree();
    const bool pausado = arbol && arbol->is_paused();
    // A cancelled touch ends the finger as a release does.
    if (e.is_screen_touch() && (!e.pressed || e.canceled)) toques_isometricos.erase(e.index);
    if (pausado || primera_activa) toques_isometricos.clear();
}

void camara_isometrica::unhandled_input(engine::InputEvent& e) {
    engine::SceneTree* arbol = get_tree();
    if ((arbol && arbol->is_paused()) || primera_activa) return;
    if (e.is_screen_touch()) {
        if (e.pressed && !e.canceled)
            toques_isometricos[e.index] = e.position;
        else
            toques_isometricos.erase(e.index);
        return;
    }
    if (e.is_screen_drag()) {
        auto it = toques_isometricos.find(e.index);
        // A drag whose press was not recorded, or was forgotten through pause or a mode change,
        // does nothing.
        if (it == toques_isometricos.end()) return;
        const size_t dedos = toques_isometricos.size();
        if (dedos == 1) {
            girar(e.relative.x);
        } else if (dedos == 2) {
            engine::Vector2 otro;
            for (const auto& [i, pos] : toques_isometricos)
                if (i != e.index) otro = pos;
            const double d0 = it->second.distance_to(otro);
            const double d1 = e.position.distance_to(otro);
            // Spreading the fingers from 200 to 250 pixels takes size 10 to 8. The 12 pixel
            // minimum avoids wild jumps and a division by zero when the fingers nearly meet.
            if (d0 > 12.0 && d1 > 12.0) size = m::clamp(size * d0 / d1, zoom_minimo, zoom_maximo);
        }
        // Stored after the zoom, which needs the old position. With three or more fingers this is
        // all a drag does.
        it->second = e.position;
        if (arbol) arbol->set_input_as_handled();
        return;
    }
    if (e.is_mouse_button() && e.pressed) {
        if (e.button_index == engine::MouseButton::WheelUp) size = std::max(zoom_minimo, size / 1.12);
        if (e.button_index == engine::MouseButton::WheelDown) size = std::min(zoom_maximo, size * 1.12);
        return;
    }
    if (e.is_mouse_motion() && (e.button_mask & engine::MOUSE_MASK_RIGHT)) {
        girar(e.relative.x);
        return;
    }
    if (e.is_key_press(engine::Key::R)) {
        azimuth = m::PI / 4.0;
        // Resets to the widest zoom, not to the size set in the constructor.
        size = zoom_maximo;
        aplicar();
    } else if (e.is_key_press(engine::Key::C)) {
        if (auto* guia = dynamic_cast<engine::Node3D*>(get_parent() ? get_parent()->get_node_or_null("ReferenciaAlcance") : nullptr))
            guia->set_visible(!guia->is_visible());
    }
}
