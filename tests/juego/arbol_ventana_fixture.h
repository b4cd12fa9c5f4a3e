#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/resources/package.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/window_tree.h"

namespace juego_test {

// A 1280 × 720 window tree (null renderer) that is the running tree, the
// game's package, the input map and the run state at their start values.
class ArbolVentanaFixture : public ::testing::Test {
protected:
    static constexpr double kPaso = 1.0 / 60.0;

    void SetUp() override {
        engine::Package::reset();  // the build's own package
        EstadoPartida::reiniciar();
        PersonajeUI::reiniciar();
        engine::InputMap::reset();
        antes_del_arbol();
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
    // What a suite sets up once the state is clean and before the tree is made.
    virtual void antes_del_arbol() {}

    engine::Node* raiz() { return arbol->get_root(); }
    void frames(int n = 1, double paso = kPaso) {
        for (int i = 0; i < n; ++i) arbol->process_frame(paso);
    }

    std::unique_ptr<engine::SceneTree> arbol;

private:
    std::optional<RunningTree> en_marcha_;
};

}  // namespace juego_test
