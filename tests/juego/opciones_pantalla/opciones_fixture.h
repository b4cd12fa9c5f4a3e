/*
 * Gives the options tests a freshly built screen and finds its controls by node name. The options
 * live in static state that outlasts a test, so they are reset both before the screen is built and
 * after it is torn down. A test still has to call mostrar() to set the reference for pending
 * changes.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/io/file_system.h"
#include "engine/io/user_data.h"
#include "engine/resources/resource_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/slider.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/opciones.h"
#include "scripts/ui/preferencias_juego.h"
#include "tests/juego/opciones/canales_sonido.h"
#include "tests/juego/paneles/paneles_fixture.h"
#include "tests/support/signal_watcher.h"

namespace juego_test {

// The options screen built as the game builds it, in a 1280 × 720 headless
// window, with every option at its start value.
class OpcionesFixture : public PanelesFixture {
protected:
    void SetUp() override {
        PanelesFixture::SetUp();
        // Reset before the screen is created, so that it is built from start values.
        reiniciar_opciones();
        pantalla = static_cast<opciones*>(raiz()->add_child(opciones::crear()));
        frames();
    }
    void TearDown() override {
        // Lifts any write fault a test has set, so later saves are not hit by it.
        engine::file_system::set_atomic_write_fault_for_tests(nullptr);
        PanelesFixture::TearDown();
        reiniciar_opciones();
        engine::ResourceLoader::clear_cache();
    }
    static void reiniciar_opciones() {
        reiniciar_canales_sonido();
        AmbienteJuego::reiniciar();
        PreferenciasJuego::reiniciar();
    }

    template <class T = engine::Control>
    T* control(const char* nombre) const {
        // The cast also fails on a control of another type, so null means missing or wrong kind.
        T* c = dynamic_cast<T*>(pantalla->find_child(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    std::string texto(const char* nombre) const { return control<engine::Label>(nombre)->get_text(); }
    bool botones_activos() const {
        const bool guardar = !control<engine::BaseButton>("GuardarOpciones")->is_disabled();
        // Save and discard must be enabled together, so one result speaks for both.
        EXPECT_EQ(guardar, !control<engine::BaseButton>("DescartarOpciones")->is_disabled());
        return guardar;
    }
    static bool archivo_escrito() { return engine::UserData::exists(PreferenciasJuego::RUTA); }
    // A folder where the options file goes: every save fails.
    static void impedir_guardado() {
        // A folder at the file's own path cannot be replaced by a file.
        ASSERT_TRUE(engine::UserData::make_folders(std::string(PreferenciasJuego::RUTA) + "/dentro"));
    }
    // Opens the guard as the player does and returns it.
    engine::ConfirmationDialog* abrir_guardia() {
        pantalla->solicitar_volver();
        frames();
        return pantalla->confirmacion();
    }

    opciones* pantalla = nullptr;
};

}  // namespace juego_test
