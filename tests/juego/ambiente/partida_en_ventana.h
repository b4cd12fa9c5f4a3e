#pragma once

// The cowboy's match in a real 1280 x 720 window, for the environment's
// captures: settings, sound channels and the package reset before and after.
// Without a display it starts its own Xvfb (or SDL's offscreen driver).
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/random.h"
#include "engine/os/application.h"
#include "engine/resources/package.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/estado_juego_limpio.h"
#include "tests/support/gl_window.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace juego_test {

class PartidaEnVentana {
public:
    static constexpr int ANCHO = 1280, ALTO = 720;

    PartidaEnVentana() {
        estado_limpio_.emplace();
        // Spawns, lightning bearings and the robots' moves draw from the process
        // source: seeded, the captures compare the same scenes every run.
        engine::GlobalRandom::seed(20261231);
    }
    ~PartidaEnVentana() {
        app_.reset();
        estado_limpio_.reset();
        engine::GlobalRandom::reset();
    }

    // False (with the reason) when no GL window can be had.
    bool abrir(std::string& error) {
        auto plataforma = gl_.open(arbol_, ANCHO, ALTO);
        if (!plataforma) {
            error = gl_.error();
            return false;
        }
        registrar_escenas();
        EstadoPartida::configurar_personaje("vaquero");
        EstadoPartida::repeticion_muerte = false;
        EstadoPartida::nueva_partida();
        app_ = std::make_unique<engine::Application>(arbol_, std::move(plataforma));
        return true;
    }
    void avanzar(int n) {
        for (int i = 0; i < n; ++i) app_->iterate(1.0 / 60.0);
    }
    engine::SceneTree& arbol() { return arbol_; }
    engine::Window* ventana() { return static_cast<engine::Window*>(arbol_.get_root()); }
    engine::Node* escena() { return arbol_.get_current_scene(); }

private:
    test::CaptureDisplay gl_;
    TempUserFolder carpeta_;
    std::optional<EstadoJuegoLimpio> estado_limpio_;
    engine::SceneTree arbol_{std::make_unique<engine::Window>()};
    RunningTree en_marcha_{arbol_};
    std::unique_ptr<engine::Application> app_;
};

}  // namespace juego_test
