/*
 * Shows a desert scene through an orbiting camera and can save a picture of it. Setup keeps the
 * label's help text, places the camera and reads the capture mode from the command line. Each
 * frame then rebuilds the help panel and, in a capture mode, counts frames until its picture is
 * due. Both modes save through guardar_vista and finish in terminar, which hands the exit code to
 * the scene tree. Input changes the shared azimuth, from which actualizar_camara derives the
 * position, or the camera's size directly.
 */
#include "scripts/camera/visor_isometrico.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/label.h"
#include "engine/render/camera_3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"

using engine::Vector3;

visor_isometrico::visor_isometrico() : engine::Node3D("VisorIsometrico") {}
visor_isometrico::~visor_isometrico() = default;

visor_isometrico::Captura visor_isometrico::captura_pedida() {
    for (const std::string& a : engine::OS::get_cmdline_user_args()) {
        if (a == CAPTURA_DESIERTO) return Captura::DESIERTO;
        if (a == CAPTURA_COMBATE) return Captura::COMBATE;
    }
    return Captura::NINGUNA;
}

void visor_isometrico::ready() {
    EstadoPartida::aplicar_pantalla_completa(EstadoPartida::pantalla_completa);
    // The original label text is kept apart because process() overwrites the label with this text
    // plus a status line. Reading the label back there would add another status line on each
    // frame.
    if (auto* etiqueta = dynamic_cast<engine::Label*>(get_node_or_null("Interfaz/Ayuda/Controles")))
        help_text = etiqueta->get_text();
    if (engine::Camera3D* c = camara()) c->make_current();
    actualizar_camara();
    captura = captura_pedida();
    frames = 0;
    set_process(true);
    set_process_unhandled_input(true);
}

engine::Camera3D* visor_isometrico::camara() const {
    return dynamic_cast<engine::Camera3D*>(get_node_or_null("CamaraIsometrica"));
}

void visor_isometrico::actualizar_camara() {
    engine::Camera3D* c = camara();
    if (!c) return;
    // The horizontal distance is 12 and the height 12/√2, about 8.49, so the view drops by
    // atan(1/√2), about 35.26 degrees, at any azimuth. At the starting azimuth of 45 degrees the x
    // and z offsets are also about 8.49, which gives the isometric view.
    c->set_position(target + Vector3(12.0 * std::sin(azimuth), 12.0 / std::sqrt(2.0), 12.0 * std::cos(azimuth)));
    c->look_at(target);
}

std::string visor_isometrico::linea_estado() const {
    auto* jugador = dynamic_cast<apuntar_objetivo*>(get_node_or_null("Vaquero"));
    if (!jugador) return help_text;
    std::string objetivo = "Sin objetivo en alcance";
    // An empty target or one of another type fails the cast and keeps the default text, as does a
    // target that is set but not currently detected.
    if (auto* e = dynamic_cast<enemigo_esfera*>(jugador->target.get()); e && jugador->target_detected)
        objetivo = engine::format("Objetivo %lld", static_cast<long long>(e->enemy_number));
    std::string municion;
    if (const disparo_prueba* arma = jugador->shooting.get()) {
        municion = arma->reload_remaining > 0.0 ? engine::format("Recargando %.1f s", arma->reload_remaining)
                                                : engine::format("Cargador %lld/8", static_cast<long long>(arma->ammunition));
    }
    // Truncation shows 299.9 as 299, and 0.4 as 0 while the player still counts as alive; the
    // restart text needs health at or below zero.
    const std::string vida = jugador->health > 0.0
                                 ? engine::format("Vida %lld/300", static_cast<long long>(std::trunc(jugador->health)))
                                 : std::string("Sin vida · Enter: reiniciar prueba");
    return help_text + "\n" + objetivo + " · " + municion + " · " + vida;
}

std::optional<std::string> visor_isometrico::guardar_vista(const engine::Viewport* vista, const std::string& nombre) {
    engine::Image imagen;
    if (!vista || !vista->capture(imagen)) return std::nullopt;
    // The package folder while it can be written (a build), else the user's.
    if (!engine::Package::roots().empty()) {
        const std::filesystem::path carpeta = std::filesystem::path(engine::Package::root()) / "previews";
        std::error_code ec;
        // The error_code overload reports failure without throwing, so a folder that cannot be
        // created, or a PNG that cannot be written, falls through to the user data folder below.
        std::filesystem::create_directories(carpeta, ec);
        const std::string ruta = (carpeta / nombre).string();
        if (!ec && imagen.save_png(ruta)) return ruta;
    }
    const std::string relativa = "previews/" + nombre;
    if (!engine::UserData::make_folders("previews")) return std::nullopt;
    if (!engine::UserData::write_atomic(relativa, imagen.encode_png())) return std::nullopt;
    return engine::UserData::path(relativa);
}

// Flushing first gets the result line out to whoever reads the output before the quit is
// requested. Clearing captura keeps a process() call that still follows from taking a second
// picture.
void visor_isometrico::terminar(int codigo) {
    std::fflush(stdout);
    if (engine::SceneTree* arbol = get_tree()) arbol->quit(codigo);
    captura = Captura::NINGUNA;
}

void visor_isometrico::process(double) {
    if (auto* ayuda = dynamic_cast<engine::CanvasItem*>(get_node_or_null("Interfaz/Ayuda")); ayuda && ayuda->is_visible())
        if (auto* etiqueta = dynamic_cast<engine::Label*>(get_node_or_null("Interfaz/Ayuda/Controles")))
            etiqueta->set_text(linea_estado());
    if (captura == Captura::NINGUNA) return;
    engine::SceneTree* arbol = get_tree();
    if (!arbol) return;
    const auto* vista = dynamic_cast<const engine::Viewport*>(arbol->get_root());
    frames += 1;
    if (captura == Captura::DESIERTO) {
        // The counter has already been raised for this frame, so 25 frames pass and the picture is
        // taken on the 26th.
        if (frames <= ESPERA_DESIERTO) return;
        const auto ruta = guardar_vista(vista, "desierto_vaquero.png");
        if (!ruta) {
            engine::log_error("No se pudo guardar la vista del desierto");
            return terminar(1);
        }
        std::printf("Vista guardada en %s\nSTATIC_DESERT_CAPTURE_OK\n", ruta->c_str());
        return terminar(0);
    }
    auto* jugador = dynamic_cast<apuntar_objetivo*>(get_node_or_null("Vaquero"));
    const disparo_prueba* arma = jugador ? jugador->shooting.get() : nullptr;
    // The combat picture waits for a frame in which a shot has been fired and its flash is still
    // running, so the frame rather than a fixed delay decides the moment.
    if (arma && arma->shots_fired > 0 && arma->flash_remaining > 0.0) {
        const auto ruta = guardar_vista(vista, "combate_robots.png");
        if (ruta)
            std::printf("Vista guardada en %s\nSTATIC_COMBAT_CAPTURE_OK\n", ruta->c_str());
        else
            std::printf("STATIC_COMBAT_CAPTURE_FAILED\n");
        return terminar(ruta ? 0 : 1);
    }
    // Tested after the shot, so a flash seen on frame 900 itself still gives a picture instead of
    // the failure exit.
    if (frames >= LIMITE_COMBATE) {
        engine::log_error("No se ha observado ningún disparo");
        terminar(1);
    }
}

void visor_isometrico::unhandled_input(engine::InputEvent& event) {
    engine::Camera3D* c = camara();
    if (event.is_mouse_button() && event.pressed && c &&
        (event.button_index == engine::MouseButton::WheelUp || event.button_index == engine::MouseButton::WheelDown)) {
        // Each wheel step scales the size by 1.12 within 3 to 20: one step up from 20 gives about
        // 17.86. The camera's position does not depend on size, so it is not recomputed.
        c->size = event.button_index == engine::MouseButton::WheelUp ? std::max(TAMANO_MINIMO, c->size / 1.12)
                                                                      : std::min(TAMANO_MAXIMO, c->size * 1.12);
    } else if (event.is_mouse_motion() && (event.button_mask & engine::MOUSE_MASK_RIGHT)) {
        // A drag of 100 units to the right turns the azimuth by -0.8 radians, about 46 degrees.
        azimuth -= 0.008 * event.relative.x;
        actualizar_camara();
    } else if (event.is_key_press(engine::Key::R)) {
        azimuth = 0.7853981633974483;
        if (c) c->size = TAMANO_MAXIMO;
        actualizar_camara();
    } else if (event.is_key_press(engine::Key::C)) {
        if (auto* guias = dynamic_cast<engine::Node3D*>(get_node_or_null("ReferenciaAlcance")))
            guias->set_visible(!guias->is_visible());
    } else if (event.is_key_press(engine::Key::Enter) || event.is_key_press(engine::Key::KpEnter)) {
        if (engine::SceneTree* arbol = get_tree()) arbol->reload_current_scene();
    } else {
        // Input that matches no branch leaves here before the flag below is set, so it is not
        // marked as handled.
        return;
    }
    event.handled = true;
}
