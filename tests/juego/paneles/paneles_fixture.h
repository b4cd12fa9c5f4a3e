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
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"
#include "tests/support/window_tree.h"

namespace juego_test {

// A 1280 × 720 window tree (null renderer) that is the running tree, the
// game's package, a fresh user folder and the run state at its start values.
class PanelesFixture : public ::testing::Test {
protected:
    static constexpr double kPaso = 1.0 / 60.0;

    void SetUp() override {
        engine::Package::reset();  // the build's own package
        EstadoPartida::reiniciar();
        PersonajeUI::reiniciar();
        engine::InputMap::reset();
        arbol = test::window_tree(1280, 720);
        en_marcha_.emplace(*arbol);
    }
    void TearDown() override {
        arbol.reset();
        en_marcha_.reset();
        EstadoPartida::reiniciar();
        PersonajeUI::reiniciar();
        engine::Package::reset();
    }

    engine::Node* raiz() { return arbol->get_root(); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) arbol->process_frame(kPaso);
    }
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

    std::unique_ptr<engine::SceneTree> arbol;
    TempUserFolder carpeta;

private:
    std::optional<RunningTree> en_marcha_;
};

}  // namespace juego_test
