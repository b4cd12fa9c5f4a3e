#pragma once

#include <string>

#include "engine/core/variant.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/partida/partida_fixture.h"

namespace entre_fases_test {

// Every scene registered, a stand-in main menu (so a switch to it can be
// seen) and helpers to write a continuation and open a screen as the game does.
class EntreFasesFixture : public partida_test::PartidaFixture {
protected:
    static constexpr const char* MENU_FALSO = "MenuFalso";

    void SetUp() override {
        PartidaFixture::SetUp();
        PersonajeUI::reiniciar();
        engine::InputMap::reset();
        engine::SceneRegistry::register_scene(EstadoPartida::RUTA_MENU,
                                              [] { return std::make_unique<engine::Node>(MENU_FALSO); });
    }
    void TearDown() override {
        PartidaFixture::TearDown();
        PersonajeUI::reiniciar();
    }

    // A snapshot of a cowboy at the start of a phase.
    static engine::Dictionary instantanea() {
        return engine::Dictionary{{"nivel", int64_t{3}},     {"xp", 12.5},          {"requisito", int64_t{80}},
                                  {"multiplicador", 1.1},    {"vida", 150.0},       {"vida_maxima", 150.0},
                                  {"dano", 12.0},            {"contacto", 4.0},     {"alcance", 6.0},
                                  {"cadencia", 1.5},         {"recarga", 2.5},      {"cargador", int64_t{10}},
                                  {"velocidad", 45.0},       {"valor_moneda", 1.0}, {"frecuencia_monedas", 0.3}};
    }

    // Writes the current character's save at `oleada` of `fase` with these
    // coins, then forgets the run in memory so the screen loads it from disk.
    static void guardar(int64_t fase, int64_t oleada, double monedas, bool pendiente = false,
                        engine::Dictionary inicio = instantanea()) {
        EstadoPartida::divisas = engine::Dictionary{{"monedas", monedas}, {"cristales", 7.0}};
        EstadoPartida::inicio_fase = std::move(inicio);
        EstadoPartida::fase_pendiente = pendiente;
        ASSERT_TRUE(EstadoPartida::guardar_continuacion(oleada, fase));
        EstadoPartida::continuacion.clear();
        EstadoPartida::fase_pendiente = false;
        EstadoPartida::divisas.clear();
        EstadoPartida::inicio_fase.clear();
    }

    // Switches to `ruta` and runs the frame that makes the switch.
    engine::Node* abrir(const char* ruta) {
        tree().change_scene_to_file(ruta);
        step();
        return tree().get_current_scene();
    }
    engine::Node* actual() { return tree().get_current_scene(); }
    bool en_menu() { return actual() && actual()->get_name() == MENU_FALSO; }

    template <class T>
    static T* nodo(engine::Node* pantalla, const std::string& ruta) {
        return pantalla ? dynamic_cast<T*>(pantalla->get_node_or_null(ruta)) : nullptr;
    }
    static std::string texto(engine::Node* pantalla, const std::string& ruta) {
        if (auto* l = nodo<engine::Label>(pantalla, ruta)) return l->get_text();
        if (auto* b = nodo<engine::Button>(pantalla, ruta)) return b->get_text();
        return "<falta " + ruta + ">";
    }
    // Presses the result panel's main button and runs the frame of the switch it asks for.
    void pulsar_principal(engine::Node* resultado) {
        auto* principal = dynamic_cast<engine::Button*>(resultado->find_child("BotonNuevaPartida"));
        ASSERT_NE(principal, nullptr);
        principal->pressed.emit();
        step();
    }
    // Presses a button and runs the frame of the switch it may ask for.
    void pulsar(engine::Node* pantalla, const std::string& ruta) {
        auto* b = nodo<engine::Button>(pantalla, ruta);
        ASSERT_NE(b, nullptr) << ruta;
        ASSERT_FALSE(b->is_disabled()) << ruta;
        b->pressed.emit();
        step();
    }
    void cancelar() {
        engine::InputEvent abajo = engine::InputEvent::key(engine::Key::Escape, true);
        push_input(abajo);
        engine::InputEvent arriba = engine::InputEvent::key(engine::Key::Escape, false);
        push_input(arriba);
        step();
    }
};

}  // namespace entre_fases_test
