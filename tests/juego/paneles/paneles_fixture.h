#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/package.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/arbol_ventana_fixture.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"
#include "tests/support/window_tree.h"

namespace juego_test {

// The window tree of the panels' suites, with a fresh user folder and the
// player's keys and clicks.
class PanelesFixture : public ArbolVentanaFixture {
protected:
    bool enviar(engine::InputEvent e) {
        arbol->push_input(e);
        return e.handled;
    }
    bool tecla(engine::Key k, bool echo = false) {
        const bool tomada = enviar(engine::InputEvent::key(k, true, echo));
        enviar(engine::InputEvent::key(k, false));
        return tomada;
    }
    // A left click in the middle of a control, as the player makes it.
    void clic(const engine::Control* control) {
        const engine::Rect2 r = control->get_global_rect();
        const engine::Vector2 centro = r.position + r.size * 0.5;
        auto abajo = engine::InputEvent::mouse_button(engine::MouseButton::Left, true, centro);
        abajo.button_mask = engine::MOUSE_MASK_LEFT;
        enviar(abajo);
        enviar(engine::InputEvent::mouse_button(engine::MouseButton::Left, false, centro));
    }

    static std::vector<std::string> textos(const engine::Node* nodo) {
        std::vector<std::string> out;
        for (engine::Label* l : nodo->find_children_of_type<engine::Label>()) out.push_back(l->get_text());
        return out;
    }

    TempUserFolder carpeta;
};

}  // namespace juego_test
