#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/resources/package.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/script_registry.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/ui/adaptador_vaquero.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/window_tree.h"

namespace hud_test {

// A 1280 × 720 window tree (null renderer) that is the running tree, the
// game's package, the HUD adapters registered, the desktop profile and the
// run state at its start values.
class HudFixture : public ::testing::Test {
protected:
    static constexpr double kPaso = 1.0 / 60.0;

    void SetUp() override {
        engine::Package::reset();  // the build's own package
        EstadoPartida::reiniciar();
        PersonajeUI::reiniciar();
        registrar_adaptadores_hud();
        movil_previo_ = PerfilMovil::activo;
        PerfilMovil::activo = false;
        arbol = test::window_tree(1280, 720);
        en_marcha_.emplace(*arbol);
    }
    void TearDown() override {
        arbol.reset();
        en_marcha_.reset();
        PerfilMovil::activo = movil_previo_;
        EstadoPartida::reiniciar();
        PersonajeUI::reiniciar();
        engine::Package::reset();
    }

    engine::Node* raiz() { return arbol->get_root(); }
    void frames(int n = 1, double paso = kPaso) {
        for (int i = 0; i < n; ++i) arbol->process_frame(paso);
    }

    std::unique_ptr<engine::SceneTree> arbol;

private:
    std::optional<juego_test::RunningTree> en_marcha_;
    bool movil_previo_ = false;
};

}  // namespace hud_test
