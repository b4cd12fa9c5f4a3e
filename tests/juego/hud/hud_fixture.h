/*
 * Forces the global mobile-profile flag to desktop for the length of a HUD test and puts the
 * earlier value back afterwards.
 */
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
#include "tests/juego/arbol_ventana_fixture.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/window_tree.h"

namespace hud_test {

// The window tree of the HUD's suites: the HUD adapters registered and the
// desktop profile.
class HudFixture : public juego_test::ArbolVentanaFixture {
protected:
    void antes_del_arbol() override {
        registrar_adaptadores_hud();
        // Saved before the overwrite on the next line, which would otherwise lose it.
        movil_previo_ = PerfilMovil::activo;
        PerfilMovil::activo = false;
    }
    void TearDown() override {
        // The base teardown still runs under the desktop profile; the flag is restored last.
        ArbolVentanaFixture::TearDown();
        PerfilMovil::activo = movil_previo_;
    }

private:
    bool movil_previo_ = false;
};

}  // namespace hud_test
