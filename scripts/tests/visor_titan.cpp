/*
 * Turns mouse input into an orbit around a fixed point. The input handler changes only the two
 * angles and the distance, and colocar_camara() then rebuilds the camera position from them, so it
 * must run after every change.
 */
#include "scripts/tests/visor_titan.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera_3d.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"

visor_titan::visor_titan() : engine::Node3D("VisorTitan") {}

void visor_titan::ready() {
    // The model stands at the orbit's foot, not on the spawn ring.
    if (auto* titan = dynamic_cast<engine::Node3D*>(find_child("TitanAsedio", false))) titan->set_position(engine::Vector3());
    if (auto* camara = dynamic_cast<engine::Camera3D*>(get_node_or_null("Camara"))) camara->make_current();
    colocar_camara();
    set_process_unhandled_input(true);
}

void visor_titan::colocar_camara() {
    auto* camara = dynamic_cast<engine::Camera3D*>(get_node_or_null("Camara"));
    if (!camara) return;
    // Unit vector from the centre toward the camera, with angles in radians. The starting values
    // give about (-0.48, 0.37, -0.79); times 8 and added to centro, the camera stands near (-3.9,
    // 4.4, -6.3).
    const engine::Vector3 fuera(std::sin(angulo) * std::cos(elevacion), std::sin(elevacion),
                                std::cos(angulo) * std::cos(elevacion));
    camara->set_position(centro + fuera * distancia);
    camara->look_at(centro);
}

void visor_titan::unhandled_input(engine::InputEvent& event) {
    if (event.is_mouse_motion() && (event.button_mask & (engine::MOUSE_MASK_RIGHT | engine::MOUSE_MASK_MIDDLE))) {
        angulo -= 0.008 * event.relative.x;
        // The upper limit stays below a right angle (1.57), where the camera would look straight
        // down and look_at() would lose its sense of up.
        elevacion = std::clamp(elevacion + 0.006 * event.relative.y, 0.05, 1.4);
    } else if (event.is_mouse_button() && event.pressed && event.button_index == engine::MouseButton::WheelUp) {
        distancia = std::max(4.0, distancia - 0.4);
    } else if (event.is_mouse_button() && event.pressed && event.button_index == engine::MouseButton::WheelDown) {
        distancia = std::min(16.0, distancia + 0.4);
    } else if (event.is_key_press(engine::Key::R)) {
        angulo = ANGULO;
        elevacion = ELEVACION;
        distancia = DISTANCIA;
    } else if (event.is_key_press(engine::Key::Escape)) {
        if (engine::SceneTree* arbol = get_tree()) arbol->quit(0);
        event.handled = true;
        return;
    } else {
        // Input not used here leaves unmarked, so other nodes can still receive it.
        return;
    }
    event.handled = true;
    colocar_camara();
}
