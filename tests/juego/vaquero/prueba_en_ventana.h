/*
 * Opens the cowboy's developer scene in a capture window and gives a test direct pointers to three
 * of its nodes. The window's own abrir() must have succeeded first, because the frame run here
 * goes through the application which that call creates. Each failure comes back as an assertion
 * result that names the stage reached.
 */
#pragma once

#include <gtest/gtest.h>

#include "scenes/characters/registro_escenas_vaquero.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/tests/diana_practica.h"
#include "tests/juego/ventana_juego.h"

namespace juego_test {

// The cowboy's developer scene in a capture window, stepped once: the cowboy,
// the camera and the practice target it holds.
struct PruebaVaqueroEnVentana {
    // All three stay null until abrir() looks them up. They are borrowed from the scene, so they
    // must not be used once it is replaced.
    cowboy_humano_base* vaquero = nullptr;
    camara_isometrica* camara = nullptr;
    diana_practica* diana = nullptr;

    ::testing::AssertionResult abrir(VentanaJuego& juego) {
        registrar_escenas_vaquero();
        if (!juego.arbol().change_scene_to_file(escenas::RUTA_PRUEBA_VAQUERO))
            return ::testing::AssertionFailure() << "the developer scene did not open";
        juego.avanzar(1);
        engine::Node* escena = juego.escena();
        if (!escena) return ::testing::AssertionFailure() << "no current scene";
        vaquero = escena->get_node<cowboy_humano_base>("Vaquero");
        camara = escena->get_node<camara_isometrica>("CamaraIsometrica");
        diana = escena->get_node<diana_practica>("EnemigoPrueba");
        if (!(vaquero && camara && diana)) return ::testing::AssertionFailure() << "a node of the scene is missing";
        return ::testing::AssertionSuccess();
    }
};

}  // namespace juego_test
