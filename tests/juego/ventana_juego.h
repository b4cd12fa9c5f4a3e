#pragma once

// A capture test's real window over the game: its own display (an Xvfb of
// its own, else SDL's offscreen driver), its own user folder, the game's
// class-level state clean before and after, and its tree the running one.
// Declare it first in the test, so everything it holds goes last:
//
//     juego_test::VentanaJuego v;
//     if (!v.abrir()) GTEST_SKIP() << "no OpenGL display here: " << v.error();
//     v.nueva_partida("vaquero");
//     v.avanzar(20);
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/os/application.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/ui/estado_partida.h"
#include "tests/juego/estado_juego_limpio.h"
#include "tests/support/gl_window.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace juego_test {

class VentanaJuego {
public:
    static constexpr int ANCHO = 1280, ALTO = 720;

    explicit VentanaJuego(int ancho = ANCHO, int alto = ALTO) : ancho_(ancho), alto_(alto) {
        ServiciosJugador::reiniciar();
    }
    ~VentanaJuego() {
        app_.reset();
        ServiciosJugador::reiniciar();
    }
    VentanaJuego(const VentanaJuego&) = delete;
    VentanaJuego& operator=(const VentanaJuego&) = delete;

    // Opens the hidden window and the application over the tree; false (the
    // reason in error()) when no GL display can be had.
    bool abrir() {
        auto plataforma = gl_.open(arbol_, ancho_, alto_);
        if (!plataforma) return false;
        app_ = std::make_unique<engine::Application>(arbol_, std::move(plataforma));
        return true;
    }
    const std::string& error() const { return gl_.error(); }

    // A new run of `personaje` in the game's scenes, as the picker starts it.
    void nueva_partida(const std::string& personaje) {
        registrar_escenas();
        EstadoPartida::configurar_personaje(personaje);
        EstadoPartida::repeticion_muerte = false;
        EstadoPartida::nueva_partida();
    }
    // `personaje`'s game scene, the one the run state names, without a run started.
    bool escena_de_juego(const std::string& personaje) {
        EstadoPartida::configurar_personaje(personaje);
        registrar_escenas();
        return arbol_.change_scene_to_file(EstadoPartida::ruta_juego_activa());
    }
    // The player's sounds go nowhere (for the captures of a character).
    static void sin_sonido() {
        ServiciosJugador::sonido = [](engine::Node*, const std::string&, const engine::Vector3&, double, double) {};
    }

    // `n` frames of 1/60 s, drawn.
    void avanzar(int n) {
        for (int i = 0; i < n; ++i) app_->iterate(kStep);
    }
    // `n` of the tree's own steps (physics, then a frame), drawing nothing:
    // waiting costs no software-GL frames.
    void pasos(int n) {
        for (int i = 0; i < n; ++i) {
            arbol_.physics_step(kStep);
            arbol_.process_frame(kStep);
        }
    }
    engine::Application& app() { return *app_; }
    engine::SceneTree& arbol() { return arbol_; }
    engine::Window* ventana() { return static_cast<engine::Window*>(arbol_.get_root()); }
    engine::Node* escena() { return arbol_.get_current_scene(); }

    // The window as it stands into `img`, kept as capture_dir()/`nombre`.
    ::testing::AssertionResult capturar(engine::Image& img, const std::string& nombre) {
        if (!ventana()->capture(img)) return ::testing::AssertionFailure() << "no capture of " << nombre;
        if (img.get_width() != ancho_ || img.get_height() != alto_)
            return ::testing::AssertionFailure() << nombre << " is " << img.get_width() << " x " << img.get_height();
        if (!img.save_png(test::capture_dir() + "/" + nombre))
            return ::testing::AssertionFailure() << nombre << " was not saved";
        return ::testing::AssertionSuccess();
    }

private:
    int ancho_, alto_;
    test::CaptureDisplay gl_;
    TempUserFolder carpeta_;
    EstadoJuegoLimpio estado_limpio_;
    engine::SceneTree arbol_{std::make_unique<engine::Window>()};
    RunningTree en_marcha_{arbol_};
    std::unique_ptr<engine::Application> app_;
};

}  // namespace juego_test
