// The main menu and its character picker over real saves in a temporary user
// folder: what each save state shows, the replace-save guard, unreadable
// saves moved aside, and characters whose game scene is not built.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/user_data.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/label.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/menu_principal.h"
#include "tests/juego/entre_fases/entre_fases_fixture.h"

namespace {

using E = EstadoPartida;

class MenuTest : public entre_fases_test::EntreFasesFixture {
protected:
    void SetUp() override {
        EntreFasesFixture::SetUp();
        // The real menu, not the fixture's stand-in.
        registrar_escenas();
    }
    menu_principal* abrir_menu() { return dynamic_cast<menu_principal*>(abrir(E::RUTA_MENU)); }
    template <class T>
    T* en(engine::Node* n, const char* nombre) {
        return n ? dynamic_cast<T*>(n->find_child(nombre, true)) : nullptr;
    }
    // A main save of `id` at `fase`/`oleada`, written as the game writes it.
    void guardar_de(const std::string& id, int64_t fase, int64_t oleada, double monedas) {
        E::configurar_personaje(id);
        guardar(fase, oleada, monedas);
        E::configurar_personaje("vaquero");
    }
};

TEST_F(MenuTest, SinPartidasContinuarQuedaApagadoYElFocoVaANueva) {
    menu_principal* menu = abrir_menu();
    ASSERT_NE(menu, nullptr);
    auto* continuar = en<engine::Button>(menu, "BotonContinuar");
    ASSERT_NE(continuar, nullptr);
    EXPECT_TRUE(continuar->is_disabled());
    EXPECT_EQ(continuar->get_tooltip_text(), menu_principal::HINT_SIN_PARTIDA);
    EXPECT_TRUE(en<engine::Button>(menu, "BotonNueva")->has_focus());
    EXPECT_TRUE(en<engine::Button>(menu, "BotonCargar")->is_disabled());
    EXPECT_EQ(en<engine::Label>(menu, "Nota")->get_text(), menu_principal::NOTA_ACCIONES);
    // Hovering a disabled button puts its hint in the note; leaving puts the note back.
    for (const char* nombre : {"BotonCargar", "BotonContinuar"}) {
        auto* b = en<engine::Button>(menu, nombre);
        b->mouse_entered.emit();
        EXPECT_EQ(en<engine::Label>(menu, "Nota")->get_text(), b->get_tooltip_text()) << nombre;
        b->mouse_exited.emit();
        EXPECT_EQ(en<engine::Label>(menu, "Nota")->get_text(), menu_principal::NOTA_ACCIONES) << nombre;
    }
    EXPECT_EQ(en<engine::Button>(menu, "BotonCargar")->get_tooltip_text(), menu_principal::HINT_CARGAR);
    // The cancel action on the bare column does nothing.
    cancelar();
    EXPECT_EQ(actual(), menu);
}

TEST_F(MenuTest, ElSelectorMuestraCadaPartidaYLosPersonajesSinEscenaNoEstanDisponibles) {
    guardar_de("vaquero", 4, 7, 12.5);
    menu_principal* menu = abrir_menu();
    ASSERT_FALSE(en<engine::Button>(menu, "BotonContinuar")->is_disabled());
    menu->_elegir_personaje(true);
    engine::Control* selector = menu->selector();
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(en<engine::Control>(menu, "Columna")->is_visible());
    ASSERT_NE(en<engine::Control>(selector, "Personaje_vaquero"), nullptr);
    auto linea = [&](const char* columna) {
        return dynamic_cast<engine::Label*>(selector->find_child(columna, true)->get_node_or_null("Guardado"))->get_text();
    };
    // Wave 7 is saved, but a continued run restarts at wave 1.
    EXPECT_EQ(linea("Personaje_vaquero"), "Guardado · Fase 4 · Oleada 1");
    EXPECT_EQ(linea("Personaje_ganster"), menu_principal::SIN_GUARDADO);
    EXPECT_FALSE(en<engine::Button>(selector, "Elegir_vaquero")->is_disabled());
    // The gangster and the pirate have no game scene in this build: never a dead end.
    for (const char* id : {"ganster", "pirata"}) {
        EXPECT_EQ(menu_principal::personaje_disponible(id), engine::SceneRegistry::has(E::ruta_juego_personaje(id)));
        if (!menu_principal::personaje_disponible(id)) {
            EXPECT_TRUE(en<engine::Button>(selector, (std::string("Elegir_") + id).c_str())->is_disabled()) << id;
        }
    }
    // Back, then a new-run picker: exactly one picker in the scene.
    cancelar();
    EXPECT_EQ(menu->selector(), nullptr);
    EXPECT_TRUE(en<engine::Control>(menu, "Columna")->is_visible());
    menu->_elegir_personaje(true);
    menu->_elegir_personaje(false);
    step();
    EXPECT_EQ(menu->find_children("SelectorPersonajes", true).size(), 1u);
    EXPECT_EQ(en<engine::Button>(menu->selector(), "Elegir_vaquero")->get_text(), "EMPEZAR");
}

TEST_F(MenuTest, UnaPartidaNuevaSobreUnGuardadoPideConfirmacionYCancelarLoConserva) {
    guardar_de("vaquero", 4, 7, 12.5);
    const std::optional<std::string> antes = engine::UserData::read(E::PRINCIPAL_VAQUERO);
    menu_principal* menu = abrir_menu();
    menu->_elegir_personaje(false);
    pulsar(menu->selector(), "Panel/Contenido/Personajes/Personaje_vaquero/Elegir_vaquero");
    engine::ConfirmationDialog* dialogo = menu->confirmacion();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->get_name(), "ConfirmarReemplazoPartida");
    EXPECT_NE(dialogo->get_text().find("Vaquero tiene una partida guardada."), std::string::npos);
    EXPECT_NE(dialogo->get_text().find("Fase 4 · Oleada 7\nMonedas: 12.50"), std::string::npos);
    // The keyboard's first confirm keeps the save.
    EXPECT_TRUE(dialogo->get_cancel_button()->has_focus());
    dialogo->cancel();
    step();
    EXPECT_EQ(actual(), menu);
    EXPECT_NE(menu->selector(), nullptr);
    EXPECT_EQ(engine::UserData::read(E::PRINCIPAL_VAQUERO), antes);

    pulsar(menu->selector(), "Panel/Contenido/Personajes/Personaje_vaquero/Elegir_vaquero");
    ASSERT_NE(menu->confirmacion(), nullptr);
    menu->confirmacion()->get_ok_button()->pressed.emit();
    step();
    EXPECT_EQ(tree().get_current_scene_path(), E::RUTA_JUEGO);
    // The old run is gone; whatever is saved now is the new run's phase 1.
    EXPECT_NE(engine::UserData::read(E::PRINCIPAL_VAQUERO), antes);
    EXPECT_NE(E::info_personaje("vaquero").get_int("fase", 1), 4);
}

TEST_F(MenuTest, UnGuardadoIlegibleSeAnunciaYUnaPartidaNuevaLoApartaSinBorrarlo) {
    struct Caso {
        const char* nombre;
        const char* bytes;
    };
    const Caso casos[] = {{"no es JSON", "{roto"}, {"no es un objeto", "[1, 2, 3]"},
                          {"otro personaje", R"({"version": 1, "personaje": "pirata"})"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const char* resto : {".ilegible", ".ilegible.2"}) (void)engine::UserData::remove(std::string(E::PRINCIPAL_VAQUERO) + resto);
        ASSERT_TRUE(static_cast<bool>(engine::UserData::write(E::PRINCIPAL_VAQUERO, c.bytes)));
        menu_principal* menu = abrir_menu();
        EXPECT_TRUE(E::guardado_ilegible("vaquero"));
        EXPECT_EQ(en<engine::Button>(menu, "BotonContinuar")->get_tooltip_text(), menu_principal::HINT_ILEGIBLE);
        menu->_elegir_personaje(false);
        auto* linea = dynamic_cast<engine::Label*>(
            menu->selector()->find_child("Personaje_vaquero", true)->get_node_or_null("Guardado"));
        EXPECT_NE(linea->get_text().find(menu_principal::GUARDADO_ILEGIBLE), std::string::npos);
        // No replace dialog: the file is kept aside, not lost.
        en<engine::Button>(menu->selector(), "Elegir_vaquero")->pressed.emit();
        EXPECT_EQ(menu->confirmacion(), nullptr);
        step();
        EXPECT_EQ(tree().get_current_scene_path(), E::RUTA_JUEGO);
        EXPECT_EQ(engine::UserData::read(std::string(E::PRINCIPAL_VAQUERO) + ".ilegible"), std::string(c.bytes));
    }
    // A second unreadable file never replaces the first one kept aside.
    ASSERT_TRUE(static_cast<bool>(engine::UserData::write(E::PRINCIPAL_VAQUERO, "otra")));
    E::configurar_personaje("vaquero");
    E::nueva_partida();
    EXPECT_EQ(engine::UserData::read(std::string(E::PRINCIPAL_VAQUERO) + ".ilegible.2"), std::string("otra"));
}

TEST_F(MenuTest, JugarUnPersonajeNuncaTocaElGuardadoDeOtro) {
    guardar_de("ganster", 3, 2, 40.0);
    const std::optional<std::string> ganster = engine::UserData::read(E::PRINCIPAL_GANSTER);
    ASSERT_TRUE(ganster);
    guardar_de("vaquero", 2, 1, 5.0);

    // A new cowboy run, played to a save, then continued, then left for the menu.
    menu_principal* menu = abrir_menu();
    menu->_iniciar_personaje("vaquero", true);
    step();
    EXPECT_EQ(tree().get_current_scene_path(), E::RUTA_PREPARACION);
    E::salir_al_menu();
    step();
    menu = dynamic_cast<menu_principal*>(actual());
    ASSERT_NE(menu, nullptr);
    menu->_elegir_personaje(false);
    pulsar(menu->selector(), "Panel/Contenido/Personajes/Personaje_vaquero/Elegir_vaquero");
    menu->confirmacion()->get_ok_button()->pressed.emit();
    step();
    step(10);
    EXPECT_EQ(engine::UserData::read(E::PRINCIPAL_GANSTER), ganster);
    EXPECT_EQ(E::info_personaje("ganster").get_int("fase"), 3);
}

TEST_F(MenuTest, CreditosDeAudioNombranSoloSonidosPropios) {
    menu_principal* menu = abrir_menu();
    auto* boton = en<engine::Button>(menu, "Creditos");
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->get_text(), "Créditos de audio");
    boton->pressed.emit();
    ASSERT_NE(menu->creditos(), nullptr);
    const std::string texto = menu->creditos()->get_text();
    EXPECT_NE(texto.find("tools/generador_audio"), std::string::npos);
    EXPECT_EQ(texto.find("http"), std::string::npos);
    menu->creditos()->get_ok_button()->pressed.emit();
    step();
    EXPECT_EQ(menu->creditos(), nullptr);
}

TEST_F(MenuTest, VolverAlMenuSinMenuNoDejaLaPartidaAMedias) {
    engine::SceneRegistry::clear();
    E::en_partida = true;
    E::estado_partida = "en_curso";
    E::volver_al_menu();
    EXPECT_TRUE(E::en_partida);
    EXPECT_EQ(E::estado_partida, "en_curso");
}

}  // namespace
