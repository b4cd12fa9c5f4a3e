/*
 * Drives the options screen through clicks, slider values and dialog buttons, and checks what
 * reaches the static settings, the options file and the texts on screen. The tests of changes
 * share one cycle: mostrar() takes the values in force as the reference, a control changes its
 * setting at once, and a save, a discard or the guard on leaving settles what is pending. The
 * later tests turn to the build stamp and the privacy page, where the package root and the
 * resource cache decide what is found.
 */
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/os/os.h"
#include "engine/resources/package.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/audio/sonido_musica.h"
#include "engine/ui/tab_container.h"
#include "engine/render/texture.h"
#include "engine/ui/panel_container.h"
#include "scripts/ui/compilacion_info.h"
#include "scripts/ui/estado_partida.h"
#include "tests/juego/opciones_pantalla/opciones_fixture.h"

namespace juego_test {
namespace {

using engine::BaseButton;
using engine::Button;
using engine::Key;

// Adds nothing to the fixture but a suite name. The screen is not shown yet when a test starts, so
// each test chooses what to change before its first mostrar().
class OpcionesTest : public OpcionesFixture {};

// The value is read through a function because each row compares it before and after the click.
struct CasoCambio {
    const char* control;
    std::function<bool()> valor;  // the option the control drives
};

// The rows are not reset in between: the changes pile up and the single save at the end writes
// them together.
TEST_F(OpcionesTest, EveryChangeAppliesAtOnceAndIsWrittenOnlyOnSave) {
    const std::vector<CasoCambio> casos = {
        {"PantallaCompleta", [] { return EstadoPartida::pantalla_completa; }},
        {"PanelDepuracion", [] { return EstadoPartida::panel_depuracion; }},
        {"PanelesNiveles", [] { return EstadoPartida::paneles_niveles; }},
        {"RepeticionMuerte", [] { return EstadoPartida::repeticion_muerte; }},
    };
    pantalla->mostrar();
    frames();
    EXPECT_FALSE(botones_activos());
    for (const CasoCambio& caso : casos) {
        SCOPED_TRACE(caso.control);
        // Compared with the value before the click, so a row holds whether its option starts on or
        // off.
        const bool antes = caso.valor();
        clic(control(caso.control));
        EXPECT_NE(caso.valor(), antes);
        EXPECT_TRUE(pantalla->hay_cambios());
        EXPECT_TRUE(botones_activos());
        EXPECT_FALSE(archivo_escrito());
    }
    // The camera list: the second item is the first-person view.
    auto* camara = control<engine::OptionButton>("Camara");
    EXPECT_EQ(camara->get_selected(), EstadoPartida::camara_primera_persona ? 1 : 0);
    // Picks the item that is not selected, 1 - 0 = 1 or 1 - 1 = 0, so the test does not depend on
    // the starting camera.
    const int otro = 1 - camara->get_selected();
    camara->show_popup();
    frames();
    // Stops here if the list has another size, since the next line indexes into it.
    ASSERT_EQ(camara->get_popup_buttons().size(), 2u);
    clic(camara->get_popup_buttons()[otro]);
    EXPECT_EQ(EstadoPartida::camara_primera_persona, otro == 1);
    EXPECT_FALSE(archivo_escrito());

    clic(control("GuardarOpciones"));
    EXPECT_TRUE(archivo_escrito());
    EXPECT_FALSE(pantalla->hay_cambios());
    EXPECT_FALSE(botones_activos());
    EXPECT_TRUE(pantalla->is_visible()) << "a save from the button keeps the screen open";
    // Saving must not alter the options themselves, only write them.
    EXPECT_EQ(EstadoPartida::camara_primera_persona, otro == 1);
}

// Pending means "differs from the reference", not "something was touched": two clicks bring the
// value back, both buttons go off again and leaving needs no guard.
TEST_F(OpcionesTest, AChangeUndoneByHandIsNoChange) {
    pantalla->mostrar();
    // The watcher is set up before the leave request so that the emission is counted.
    auto cerrado = watch(pantalla->cerrar);
    clic(control("PantallaCompleta"));
    EXPECT_TRUE(botones_activos());
    clic(control("PantallaCompleta"));
    EXPECT_FALSE(botones_activos());
    pantalla->solicitar_volver();
    EXPECT_EMITTED_TIMES(cerrado, 1);
    EXPECT_FALSE(pantalla->confirmacion()->is_visible());
}

// Changes made outside the screen before it is shown become part of the reference, and the
// controls take them over.
TEST_F(OpcionesTest, ValuesInForceWhenShownCountAsUnchanged) {
    EXPECT_FALSE(pantalla->hay_cambios()) << "no reference before the first showing";
    EstadoPartida::paneles_niveles = !EstadoPartida::paneles_niveles;
    // Volumes run from 0 to 1 in the settings and from 0 to 100 on the slider, so 0.8 appears as
    // 80 in both the slider and its label.
    SonidoGeneral::cambiar_volumen(0.8);
    pantalla->mostrar();
    EXPECT_FALSE(pantalla->hay_cambios());
    EXPECT_EQ(control<BaseButton>("PanelesNiveles")->is_pressed(), EstadoPartida::paneles_niveles);
    EXPECT_EQ(texto("ValorGeneral"), "80 %");
    EXPECT_DOUBLE_EQ(control<engine::HSlider>("VolumenGeneral")->get_value(), 80.0);
    // Showing the screen puts the focus on the first control of the first tab, so it can be used
    // without a mouse.
    EXPECT_TRUE(control("PantallaCompleta")->has_focus());
}

// Volume and mute are separate settings. At volume 0 the icon and the state text follow what can
// be heard, while the tooltip follows activado, which is still true, and so offers to mute.
TEST_F(OpcionesTest, EffectsSliderAtZeroShowsSilenceButStillOffersToMute) {
    pantalla->mostrar();
    auto* boton = control<Button>("ActivarFX");
    EXPECT_EQ(boton->get_icon()->get_path(), opciones::ICONO_ALTAVOZ);
    control<engine::HSlider>("VolumenFX")->set_value(0);
    EXPECT_DOUBLE_EQ(SonidoFX::volumen, 0.0);
    EXPECT_TRUE(SonidoFX::activado);
    EXPECT_EQ(boton->get_icon()->get_path(), opciones::ICONO_SILENCIADO);
    EXPECT_EQ(texto("EstadoFX"), "Efectos silenciados");
    EXPECT_EQ(texto("ValorFX"), "0 %");
    EXPECT_EQ(boton->get_tooltip_text(), "Silenciar efectos");
    EXPECT_TRUE(pantalla->hay_cambios());
}

TEST_F(OpcionesTest, ChannelTogglesShowTheirTexts) {
    // Each channel names its controls with the same suffix. The tooltips say what the next click
    // will do, and the state texts say what is heard now.
    struct Caso {
        const char* sufijo;
        const char* pista_activo;
        const char* pista_inactivo;
        const char* audible;
        const char* mudo;
    };
    const Caso casos[] = {
        {"General", "Silenciar todo", "Activar sonido general", "Sonido general activado", "Todo el sonido silenciado"},
        {"FX", "Silenciar efectos", "Activar efectos", "Efectos activados", "Efectos silenciados"},
        {"Musica", "Silenciar música", "Activar música", "Música activada", "Música silenciada"},
    };
    pantalla->mostrar();
    // Tab 1 holds the sound controls, and it has to be open before they can be clicked.
    control<engine::TabContainer>("Pestanas")->set_current_tab(1);
    frames();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sufijo);
        const std::string s = c.sufijo;
        auto* boton = control<Button>(("Activar" + s).c_str());
        EXPECT_EQ(boton->get_tooltip_text(), c.pista_activo);
        // The general channel is muted by the first pass and stays so, yet the effects and music
        // rows must still show their own state as active.
        EXPECT_EQ(texto(("Estado" + s).c_str()), c.audible);
        // The button starts pressed, because the reset leaves the channels on; one click releases
        // it.
        clic(boton);
        EXPECT_FALSE(boton->is_pressed());
        EXPECT_EQ(boton->get_tooltip_text(), c.pista_inactivo);
        EXPECT_EQ(texto(("Estado" + s).c_str()), c.mudo);
        EXPECT_EQ(boton->get_icon()->get_path(), opciones::ICONO_SILENCIADO);
    }
    EXPECT_FALSE(SonidoGeneral::activado);
}

// Walks one dialog through its choices in turn: keep editing, save and leave, then, after a new
// showing and a new change, discard and leave.
TEST_F(OpcionesTest, GuardOffersItsThreeChoices) {
    pantalla->mostrar();
    auto cerrado = watch(pantalla->cerrar);
    const bool completa = EstadoPartida::pantalla_completa;
    clic(control("PantallaCompleta"));
    engine::ConfirmationDialog* guardia = abrir_guardia();
    ASSERT_TRUE(guardia->is_visible());
    EXPECT_NOT_EMITTED(cerrado);
    EXPECT_EQ(guardia->get_title(), "Cambios sin guardar");
    EXPECT_EQ(guardia->get_text(), "Has cambiado las opciones. ¿Quieres guardar los cambios antes de volver?");
    std::vector<std::string> botones;
    for (Button* b : guardia->find_children_of_type<Button>()) botones.push_back(b->get_text());
    // Compares the whole list, so an extra, missing or reordered button fails as well as a changed
    // text.
    EXPECT_EQ(botones, (std::vector<std::string>{"Seguir editando", "Guardar y volver", "Descartar y volver"}));
    const engine::Vector2 tam = guardia->get_panel()->get_size();
    EXPECT_GE(tam.x, 540);
    EXPECT_GE(tam.y, 180);

    // A second leave request while the guard is open does nothing more.
    pantalla->solicitar_volver();
    EXPECT_NOT_EMITTED(cerrado);
    EXPECT_TRUE(guardia->is_visible());

    clic(guardia->get_cancel_button());  // "Seguir editando"
    EXPECT_FALSE(guardia->is_visible());
    EXPECT_NOT_EMITTED(cerrado);
    // Going back to editing neither undoes the change nor settles it: the setting stays flipped
    // and still counts as pending.
    EXPECT_EQ(EstadoPartida::pantalla_completa, !completa);
    EXPECT_TRUE(pantalla->hay_cambios());

    abrir_guardia();
    clic(guardia->get_ok_button());  // "Guardar y volver"
    EXPECT_EMITTED_TIMES(cerrado, 1);
    EXPECT_FALSE(guardia->is_visible());
    EXPECT_TRUE(archivo_escrito());
    EXPECT_EQ(EstadoPartida::pantalla_completa, !completa);

    // The saved values become the reference of this second round, so the discard below has only
    // RepeticionMuerte to undo.
    pantalla->mostrar();
    clic(control("RepeticionMuerte"));
    // Read after the click, so the discard has to lead to the opposite value.
    const bool cambiado = EstadoPartida::repeticion_muerte;
    abrir_guardia();
    Button* descartar = nullptr;
    // The discard button is found by its text; the loop leaves null if no button carries it, which
    // the assertion then catches.
    for (Button* b : guardia->find_children_of_type<Button>())
        if (b->get_text() == "Descartar y volver") descartar = b;
    ASSERT_NE(descartar, nullptr);
    clic(descartar);
    // The watcher counts from its creation, so the save and the discard add up to 2.
    EXPECT_EMITTED_TIMES(cerrado, 2);
    EXPECT_FALSE(guardia->is_visible());
    EXPECT_NE(EstadoPartida::repeticion_muerte, cambiado);
    EXPECT_FALSE(pantalla->hay_cambios());
}

// A failed save must lose nothing: the changes stay in force and pending, whether the save came
// from the button or from the guard, until a discard takes them back.
TEST_F(OpcionesTest, FailedSaveKeepsTheChangesPendingBehindTheErrorDialog) {
    pantalla->mostrar();
    auto cerrado = watch(pantalla->cerrar);
    // Blocks the file's path before any save, so both attempts below fail for the same reason.
    impedir_guardado();
    // The values before the change are kept here for the comparison after the discard at the end.
    const double musica = SonidoMusica::volumen;
    const bool completa = EstadoPartida::pantalla_completa;
    clic(control("PantallaCompleta"));
    control<engine::HSlider>("VolumenMusica")->set_value(25);

    // From the button: the error shows, the changes stay in force and pending,
    // and the terminal has the system's reason in words.
    engine::LogCapture registro;
    clic(control("GuardarOpciones"));
    // "Is a directory" is the system's text for the folder that stands in the file's place.
    EXPECT_TRUE(registro.contains("No se pudieron guardar las opciones: Is a directory"))
        << (registro.lines().empty() ? "" : registro.lines()[0]);
    engine::AcceptDialog* error = pantalla->error_guardado();
    ASSERT_TRUE(error->is_visible());
    EXPECT_EQ(error->get_text(), "No se pudieron guardar las opciones. Los cambios siguen pendientes.");
    EXPECT_TRUE(botones_activos());
    EXPECT_EQ(EstadoPartida::pantalla_completa, !completa);
    pantalla->solicitar_volver();  // ignored while a dialog is open
    EXPECT_FALSE(pantalla->confirmacion()->is_visible());
    clic(error->get_ok_button());
    EXPECT_FALSE(error->is_visible());

    // From the guard: the screen stays open behind the error.
    engine::ConfirmationDialog* guardia = abrir_guardia();
    clic(guardia->get_ok_button());
    // Leaving depends on the save having worked. The guard gives way to the error dialog, and the
    // screen does not report itself closed.
    EXPECT_NOT_EMITTED(cerrado);
    EXPECT_TRUE(error->is_visible());
    EXPECT_FALSE(guardia->is_visible());
    EXPECT_TRUE(pantalla->hay_cambios());
    // The error has to be dismissed first, because a leave request is ignored while a dialog is
    // open and the guard would not appear.
    clic(error->get_ok_button());

    // Discarding then brings every option back, window mode and volumes included.
    abrir_guardia();
    pantalla->confirmacion()->custom_action.emit("descartar");
    EXPECT_EMITTED_TIMES(cerrado, 1);
    EXPECT_EQ(EstadoPartida::pantalla_completa, completa);
    EXPECT_DOUBLE_EQ(SonidoMusica::volumen, musica);
    EXPECT_FALSE(pantalla->hay_cambios());
    // The controls have to return along with the settings, or the screen would show values no
    // longer in force.
    EXPECT_EQ(control<BaseButton>("PantallaCompleta")->is_pressed(), completa);
    EXPECT_DOUBLE_EQ(control<engine::HSlider>("VolumenMusica")->get_value(), SonidoMusica::volumen * 100);
}

// Unlike the discard in the guard, the button puts the values back without leaving the screen.
TEST_F(OpcionesTest, DiscardButtonRestoresAndStaysOpen) {
    const double antes = SonidoGeneral::volumen;
    pantalla->mostrar();
    control<engine::HSlider>("VolumenGeneral")->set_value(10);
    // The slider's 10 is a percentage, stored as 10 / 100 = 0.1.
    EXPECT_DOUBLE_EQ(SonidoGeneral::volumen, 0.1);
    clic(control("DescartarOpciones"));
    EXPECT_DOUBLE_EQ(SonidoGeneral::volumen, antes);
    EXPECT_TRUE(pantalla->is_visible());
    EXPECT_FALSE(botones_activos());
    EXPECT_FALSE(archivo_escrito());
}

// Pausing comes after the screen is shown; clicks, tab changes and the discard must all go on
// working from there.
TEST_F(OpcionesTest, WorksWhileTheTreeIsPaused) {
    pantalla->mostrar();
    arbol->set_paused(true);
    frames();
    const bool paneles = EstadoPartida::paneles_niveles;
    clic(control("PanelesNiveles"));
    EXPECT_NE(EstadoPartida::paneles_niveles, paneles);
    control<engine::TabContainer>("Pestanas")->set_current_tab(1);
    frames();
    clic(control("ActivarMusica"));
    EXPECT_FALSE(SonidoMusica::activado);
    EXPECT_EQ(texto("EstadoMusica"), "Música silenciada");
    // One discard covers the options of both tabs, not only those of the open one.
    clic(control("DescartarOpciones"));
    EXPECT_EQ(EstadoPartida::paneles_niveles, paneles);
    EXPECT_TRUE(SonidoMusica::activado);
}

// Each tab change moves the focus to that tab's own starting control, so keyboard or gamepad use
// goes on from there.
TEST_F(OpcionesTest, TabsMoveTheFocus) {
    pantalla->mostrar();
    auto* pestanas = control<engine::TabContainer>("Pestanas");
    EXPECT_EQ(pestanas->get_tab_count(), 5);
    pestanas->set_current_tab(1);
    EXPECT_TRUE(control("ActivarGeneral")->has_focus());
    // The environment tabs: the clock at HoraReal, the others at their first control.
    const char* primeros[] = {"HoraReal", "MeteorologiaManual", "ActivarCalor"};
    for (int i : {2, 3, 4}) {
        pestanas->set_current_tab(i);
        // The list begins with tab 2, hence i - 2: tab 3 looks up entry 1, MeteorologiaManual.
        EXPECT_TRUE(control(primeros[i - 2])->has_focus()) << i;
    }
    pestanas->set_current_tab(0);
    EXPECT_TRUE(control("PantallaCompleta")->has_focus());
    EXPECT_EQ(pestanas->get_theme_font_size("font_size"), 20);
}

// Goes through three states of the stamp: the one in the repository, a filled one and none at all.
// The text is read again at each mostrar().
TEST_F(OpcionesTest, BuildStampUnstampedAndStamped) {
    pantalla->mostrar();
    // The repository's stamp is empty until the stamping tool runs.
    EXPECT_EQ(texto("Compilacion"), CompilacionInfo::TEXTO_SIN_SELLO);

    // A stamped build shows the stamp's own texts.
    TempUserFolder paquete;
    // Two adjacent raw strings that the compiler joins into a single JSON object.
    const std::string sello =
        R"({"version_name":"1.2.0","version_code":12,"huella_fuente":"abcdef0123456789ffff","git_head":"cafe",)"
        R"("fecha":"2026-12-30","arbol_limpio":true,"canal":"estable"})";
    ASSERT_TRUE(engine::UserData::make_folders("assets/data"));
    ASSERT_TRUE(engine::UserData::write("assets/data/compilacion.json", sello));
    // The temporary folder serves two roles: UserData wrote the stamp into it, and the package now
    // reads from it.
    engine::Package::set_root(paquete.path());
    // Without this the stamp loaded earlier could be served from the cache instead of the new
    // file.
    engine::ResourceLoader::clear_cache();
    std::shared_ptr<const CompilacionInfo> info = CompilacionInfo::cargar();
    ASSERT_NE(info, nullptr);
    pantalla->mostrar();
    // Compared with what the loaded stamp itself returns, so the wording can change without
    // touching this test.
    EXPECT_EQ(texto("Compilacion"), info->texto());
    EXPECT_EQ(control("Compilacion")->get_tooltip_text(), info->detalle());

    // No stamp at all (and no icons): the unstamped text, and nothing breaks.
    ASSERT_TRUE(engine::UserData::remove("assets/data/compilacion.json"));
    // The file is gone, but its loaded copy would still be found if the cache were kept.
    engine::ResourceLoader::clear_cache();
    pantalla->mostrar();
    EXPECT_EQ(texto("Compilacion"), "Compilación local sin sello");
    EXPECT_NE(control("Compilacion")->get_tooltip_text().find("tools/sellar_compilacion"), std::string::npos);
    // This package root holds no privacy page either, so the address is empty and opening it
    // reports failure.
    EXPECT_EQ(opciones::url_privacidad(), "");
    EXPECT_FALSE(pantalla->abrir_privacidad());
}

// The file a file:// address names, its escapes undone.
std::string ruta_de(const std::string& url) {
    // Any other scheme gives an empty path, which the caller treats as a failure.
    if (url.rfind("file://", 0) != 0) return {};
    std::string ruta;
    for (size_t i = 7; i < url.size(); ++i) {
        // An escape needs two characters after the sign. In "a%20" the sign is at 1 and 1 + 2 < 4
        // holds; a shorter tail is copied as it stands.
        if (url[i] == '%' && i + 2 < url.size()) {
            // "%20" is read as hexadecimal 20, which is 32, a space. The extra step of 2 plus the
            // loop's own step passes all three characters.
            ruta += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            ruta += url[i];
        }
    }
    return ruta;
}

// The privacy page the game ships: it exists and says what the game keeps and sends.
void comprobar_pagina(const std::string& url) {
    EXPECT_TRUE(engine::OS::is_openable_url(url)) << url;
    // A placeholder address is no page at all.
    for (const char* reservado : {"example.com", "example.org", "example.net", ".invalid", ".test/", "localhost"})
        EXPECT_EQ(url.find(reservado), std::string::npos) << url;
    const std::string ruta = ruta_de(url);
    // An assertion here ends only this helper and not the test that called it.
    ASSERT_FALSE(ruta.empty()) << url;
    std::ifstream pagina(ruta);
    ASSERT_TRUE(pagina.good()) << ruta;
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string html((std::istreambuf_iterator<char>(pagina)), std::istreambuf_iterator<char>());
    for (const char* dato : {"Política de privacidad", "opciones.cfg", "partida_principal_pirata_v1.json",
                             "consulta de ubicación", "aceptas el aviso"})
        EXPECT_NE(html.find(dato), std::string::npos) << dato;
}

TEST_F(OpcionesTest, PrivacyAddressIsAWebPage) {
    const std::string url = opciones::url_privacidad();
    // Holds for a path without characters that need escaping, since the expected address is the
    // plain package path.
    EXPECT_EQ(url, "file://" + engine::Package::path(opciones::PAGINA_PRIVACIDAD));
    comprobar_pagina(url);
}

// An installed copy finds the page in its own package, not in the source tree.
TEST_F(OpcionesTest, TheInstalledCopyOpensItsOwnPrivacyPage) {
#if defined(JUEGO_BUILD_DIR) && defined(JUEGO_CMAKE)
    TempUserFolder prefijo;
    // Each path is put in single quotes so that the shell keeps one with spaces together.
    const std::string orden = std::string("'") + JUEGO_CMAKE + "' --install '" + JUEGO_BUILD_DIR + "' --prefix '" +
                              prefijo.path() + "' > /dev/null";
    // Nothing below makes sense without a finished install, so a non-zero result stops the test
    // and prints the command.
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
    // The search starts from the place of the installed program and gets an empty record, so the
    // root has to be found from that path alone.
    const std::vector<std::string> raices =
        engine::Package::find_roots(prefijo.file("bin/juego"), engine::Package::Record{});
    // Exactly one root is expected; a second one, such as the source tree, could supply the page
    // in place of the installed copy.
    ASSERT_EQ(raices, std::vector<std::string>{prefijo.file("share/juego")});
    engine::Package::set_roots(raices);
    engine::ResourceLoader::clear_cache();
    const std::string url = opciones::url_privacidad();
    // Spelled out in full under the prefix, which proves that the page comes from the installed
    // package.
    EXPECT_EQ(url, "file://" + prefijo.file("share/juego/assets/ui/privacidad.html"));
    comprobar_pagina(url);
    // The package roots are shared by the whole test program, so they are put back, and the cache
    // is cleared of what was loaded from the temporary prefix.
    engine::Package::reset();
    engine::ResourceLoader::clear_cache();
#else
    // Without both build macros there is nothing to install from, so the test is reported as
    // skipped and not as passed.
    GTEST_SKIP() << "built without the build folder";
#endif
}

}  // namespace
}  // namespace juego_test
