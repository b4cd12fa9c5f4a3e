// The clock, sky and weather tabs: each control writes its setting at once,
// the level's environment follows, the locks and texts follow the settings,
// and save, discard and the guard treat them as every other option.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/spin_box.h"
#include "engine/ui/tab_container.h"
#include "tests/juego/opciones_pantalla/opciones_fixture.h"

namespace juego_test {
namespace {

using engine::BaseButton;
using engine::HSlider;
using engine::SpinBox;
using A = AmbienteJuego;

// An environment controller of a level: counts its refreshes and keeps the
// random draws the discard puts back.
class ControlFalso : public engine::Node, public ControlAmbiente {
public:
    // No test hands this node to the screen. Joining the group in the constructor is its only tie
    // to the environment code, so the refresh counts below depend on it.
    ControlFalso() : engine::Node("ControlFalso") { add_to_group(A::GRUPO_CONTROLES); }
    void actualizar() override { ++refrescos; }
    engine::Dictionary capturar_variaciones() const override { return {{"sorteo", sorteo}}; }
    // The key must match the one used in the capture. The fallback -1 differs from 7 and 99, the
    // two draws the tests use, so a dictionary without the key shows up as a failed comparison.
    void restaurar_variaciones(const engine::Dictionary& d) override { sorteo = d.get_int("sorteo", -1); }
    int refrescos = 0;
    int64_t sorteo = 7;
};

// Starts each test with the screen shown and a level in the tree. Tests that change settings
// behind the screen's back call mostrar() or cambiar_ambiente() again to bring the controls in
// line.
class OpcionesAmbienteTest : public OpcionesFixture {
protected:
    void SetUp() override {
        OpcionesFixture::SetUp();
        // The level goes in before mostrar(), because showing the screen captures the draws of the
        // level as part of the reference that a discard restores.
        nivel = raiz()->add_child<ControlFalso>();
        pantalla->mostrar();
        frames();
    }
    // Tabs count from 0: 2 is the clock, 3 the sky and wind, 4 the weather kinds. A test that
    // clicks a control opens its tab first and lets frames pass, since a click needs the control
    // on screen.
    void pestana(int i) {
        control<engine::TabContainer>("Pestanas")->set_current_tab(i);
        frames();
    }
    // "Locked" has a different flag for each kind of control: sliders and number boxes stop being
    // editable, while check buttons and the sky list are disabled. A name that is neither slider
    // nor number box falls through to control(), which reports it if it is missing.
    bool bloqueado(const char* nombre) const {
        if (auto* s = dynamic_cast<HSlider*>(pantalla->find_child(nombre))) return !s->is_editable();
        if (auto* n = dynamic_cast<SpinBox*>(pantalla->find_child(nombre))) return !n->editable;
        return control<BaseButton>(nombre)->is_disabled();
    }
    // Dimming sits on the row that holds the controls, so callers pass a "Fila..." name. The tests
    // expect 0.45 for a dimmed row and 1.0 for a normal one.
    double opacidad(const char* nombre) const { return control(nombre)->modulate.a; }

    ControlFalso* nivel = nullptr;
};

// One row for an on/off control. A null preparar means the control is already free with the
// settings at their start values.
struct CasoControl {
    const char* control;
    int pestana;
    std::function<void()> preparar;  // settings that unlock the control
    std::function<bool()> cambiado;  // the setting took the new value
};

// Runs each toggle from a fresh reset: unlock it, show the screen, click once, then look at the
// setting, the level, the pending state and the file.
TEST_F(OpcionesAmbienteTest, EveryControlWritesItsSettingAtOnceAndTheLevelFollows) {
    // The inner lambda copies the pointer, because the parameter is gone when the outer call
    // returns. The settings are static members, so the address still holds when the row runs
    // later.
    auto activar = [](bool* campo) { return [campo] { *campo = true; }; };
    const std::vector<CasoControl> casos = {
        {"HoraReal", 2, nullptr, [] { return A::hora_real; }},
        {"HoraUbicacion", 2, activar(&A::hora_real), [] { return A::usar_ubicacion; }},
        {"HoraAleatoria", 2, nullptr, [] { return A::hora_aleatoria; }},
        {"NubesAleatorias", 3, nullptr, [] { return A::nubes_aleatorias; }},
        {"ActivarViento", 3, nullptr, [] { return A::viento_activo; }},
        {"VientoAleatorio", 3, activar(&A::viento_activo), [] { return A::viento_aleatorio; }},
        {"DireccionVientoAleatoria", 3, nullptr, [] { return A::direccion_viento_aleatoria; }},
        {"ActivarCalor", 4, nullptr, [] { return A::calor_activo; }},
        {"CalorAleatoria", 4, activar(&A::calor_activo), [] { return A::calor_aleatorio; }},
        {"ActivarNiebla", 4, nullptr, [] { return A::niebla_activa; }},
        {"NieblaAleatoria", 4, activar(&A::niebla_activa), [] { return A::niebla_aleatoria; }},
        {"ActivarArena", 4, nullptr, [] { return A::arena_activa; }},
        {"ArenaAleatoria", 4, activar(&A::arena_activa), [] { return A::arena_aleatoria; }},
        {"ActivarTormenta", 4, nullptr, [] { return A::tormenta_activa; }},
        {"TormentaAleatoria", 4, activar(&A::tormenta_activa), [] { return A::tormenta_aleatoria; }},
        {"ActivarLluvia", 4, nullptr, [] { return A::lluvia_activa; }},
        {"LluviaAleatoria", 4, activar(&A::lluvia_activa), [] { return A::lluvia_aleatoria; }},
    };
    for (const CasoControl& caso : casos) {
        SCOPED_TRACE(caso.control);
        // Without the reset, a setting switched on by an earlier row could unlock a later control
        // or leave it already on.
        A::reiniciar();
        if (caso.preparar) caso.preparar();
        // Shown after preparar so that the unlocking setting belongs to the reference. For
        // HoraUbicacion, hora_real is already true here, so hay_cambios() below can only come from
        // the click.
        pantalla->mostrar();
        pestana(caso.pestana);
        // A click toggles, so the setting has to start off; from an on state the same click would
        // switch it off and the check below would mean the opposite.
        ASSERT_FALSE(caso.cambiado());
        // Taken after the screen is shown and the tab opened, so that refreshes caused by those
        // steps are not credited to the click.
        const int antes = nivel->refrescos;
        clic(control(caso.control));
        EXPECT_TRUE(caso.cambiado());
        EXPECT_GT(nivel->refrescos, antes) << "the level's environment follows at once";
        EXPECT_TRUE(pantalla->hay_cambios());
        EXPECT_TRUE(botones_activos());
        // Applying a change and writing it are separate: the options file must not appear until a
        // save.
        EXPECT_FALSE(archivo_escrito());
    }
}

// One row for a control with a number. The label and its text are null for the number boxes, which
// have no separate value label to check.
struct CasoValor {
    const char* control;
    std::function<void()> preparar;
    double valor;
    std::function<double()> ajuste;
    const char* etiqueta;  // value label, or null
    const char* texto;
};

// Sets values straight on the control instead of dragging, so no tab has to be opened.
// DireccionViento has no preparar: the manual direction can be edited even with the wind off.
TEST_F(OpcionesAmbienteTest, SlidersAndNumbersWriteTheirValues) {
    const std::vector<CasoValor> casos = {
        {"Nubosidad", [] { A::meteorologia = A::NUBLADO; }, 63, [] { return A::porcentaje_nubes; }, "ValorNubosidad",
         "63 %"},
        {"IntensidadViento", [] { A::viento_activo = true; }, 80, [] { return A::porcentaje_viento; }, "ValorViento",
         "80 %"},
        {"DireccionViento", nullptr, 270, [] { return A::direccion_viento_manual; }, "ValorDireccionViento", "270°"},
        {"IntensidadCalor", [] { A::calor_activo = true; }, 10, [] { return A::porcentaje_calor; }, "ValorCalor",
         "10 %"},
        {"IntensidadNiebla", [] { A::niebla_activa = true; }, 20, [] { return A::porcentaje_niebla; }, "ValorNiebla",
         "20 %"},
        {"IntensidadArena", [] { A::arena_activa = true; }, 30, [] { return A::porcentaje_arena; }, "ValorArena",
         "30 %"},
        {"IntensidadTormenta", [] { A::tormenta_activa = true; }, 40, [] { return A::porcentaje_tormenta; },
         "ValorTormenta", "40 %"},
        {"IntensidadLluvia", [] { A::lluvia_activa = true; }, 99, [] { return A::porcentaje_lluvia; }, "ValorLluvia",
         "99 %"},
        {"HoraManual", nullptr, 7, [] { return double(A::minutos_manual); }, nullptr, nullptr},
        {"LatitudSolar", [] { A::hora_real = A::usar_ubicacion = true; }, 40.4168, [] { return A::latitud; }, nullptr,
         nullptr},
        {"LongitudSolar", [] { A::hora_real = A::usar_ubicacion = true; }, -3.7038, [] { return A::longitud; },
         nullptr, nullptr},
    };
    for (const CasoValor& caso : casos) {
        SCOPED_TRACE(caso.control);
        A::reiniciar();
        if (caso.preparar) caso.preparar();
        pantalla->mostrar();
        // A locked control would make the row pointless, so this also proves that preparar is
        // enough to free it.
        ASSERT_FALSE(bloqueado(caso.control));
        const int antes = nivel->refrescos;
        control<engine::Range>(caso.control)->set_value(caso.valor);
        // The hour box counts hours but its setting counts minutes: 7 is stored as 7 * 60 + 0 =
        // 420, the minute box being at 0 after the reset. A direct comparison with caso.valor
        // would fail, so this row has its own check.
        if (std::string(caso.control) == "HoraManual")
            EXPECT_EQ(A::minutos_manual, 7 * 60 + 0);
        else
            EXPECT_NEAR(caso.ajuste(), caso.valor, 1e-9);
        if (caso.etiqueta) {
            EXPECT_EQ(texto(caso.etiqueta), caso.texto);
        }
        EXPECT_GT(nivel->refrescos, antes);
        EXPECT_TRUE(pantalla->hay_cambios());
    }
    // Hour and minute make one setting; the sky list's second item is the cloudy sky.
    A::reiniciar();
    // Shown again after the reset so that both boxes start from the reset time and not from the
    // last row's.
    pantalla->mostrar();
    control<engine::Range>("HoraManual")->set_value(23);
    control<engine::Range>("MinutoManual")->set_value(59);
    // 23 * 60 + 59 = 1439, the last minute of the day. Setting the second box must keep the hour
    // written by the first.
    EXPECT_EQ(A::minutos_manual, 1439);
    auto* lista = control<engine::OptionButton>("MeteorologiaManual");
    pestana(3);
    // The item buttons are read only after the popup is open and frames have passed; index 1 is
    // then clicked as a player would.
    lista->show_popup();
    frames();
    ASSERT_EQ(lista->get_popup_buttons().size(), 2u);
    clic(lista->get_popup_buttons()[1]);
    EXPECT_EQ(A::meteorologia, A::NUBLADO);
    // The choice in the list frees the slider and its row by itself, with no further call to
    // mostrar() or cambiar_ambiente().
    EXPECT_FALSE(bloqueado("Nubosidad"));
    EXPECT_DOUBLE_EQ(opacidad("FilaNubosidad"), 1.0);
}

// Writes the settings directly and then calls cambiar_ambiente(), so each block checks how the
// controls are derived from a given state. Settings carry over from one block to the next, so the
// order of the blocks matters.
TEST_F(OpcionesAmbienteTest, LocksDimsAndTextsFollowTheSettings) {
    // Random rain while rain is off: the slider stays locked, its value shows,
    // and the note already starts with the random prefix.
    A::lluvia_activa = false;
    A::lluvia_aleatoria = true;
    A::porcentaje_lluvia = 35.4;
    pantalla->cambiar_ambiente();
    EXPECT_TRUE(bloqueado("IntensidadLluvia"));
    EXPECT_TRUE(bloqueado("LluviaAleatoria"));
    // 35.4 is shown as 35. Together with 89.6 shown as 90° further down, this pins rounding to the
    // nearest whole number: cutting off the decimals would give 89.
    EXPECT_EQ(texto("ValorLluvia"), "35 %");
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with"; the rest of the note is left open.
    EXPECT_EQ(texto("NotaLluvia").rfind("Aparece en episodios aleatorios de 1–3 min, con 5–10 min de calma; ", 0), 0u);
    EXPECT_DOUBLE_EQ(opacidad("FilaLluvia"), 0.45);
    A::lluvia_activa = true;
    pantalla->cambiar_ambiente();
    // With the rain on and random, the strength is no longer the player's, so "Auto" replaces the
    // number and the slider stays locked. It is freed only by switching random off as well.
    EXPECT_EQ(texto("ValorLluvia"), "Auto");
    EXPECT_TRUE(bloqueado("IntensidadLluvia"));
    A::lluvia_aleatoria = false;
    pantalla->cambiar_ambiente();
    EXPECT_FALSE(bloqueado("IntensidadLluvia"));
    EXPECT_DOUBLE_EQ(opacidad("FilaLluvia"), 1.0);
    EXPECT_EQ(texto("NotaLluvia").rfind("Añade gotas", 0), 0u);
    // The other kinds lock their slider but keep their row at full opacity.
    A::calor_activo = false;
    pantalla->cambiar_ambiente();
    EXPECT_TRUE(bloqueado("IntensidadCalor"));
    EXPECT_DOUBLE_EQ(opacidad("FilaCalor"), 1.0);
    EXPECT_EQ(texto("NotaCalor"), "Distorsión del aire y espejismos sobre el suelo. Se atenúa con lluvia, humedad, "
                                  "nubes, niebla y arena; desaparece de noche. Sin daño por calor.");

    // Random clouds disable the sky list and read "Auto" whatever the sky mode.
    for (int64_t modo : {A::DESPEJADO, A::NUBLADO}) {
        // The mode is set along with random clouds in both passes, which shows that random clouds
        // outrank the sky list.
        A::meteorologia = modo;
        A::nubes_aleatorias = true;
        pantalla->cambiar_ambiente();
        EXPECT_TRUE(bloqueado("MeteorologiaManual"));
        EXPECT_TRUE(bloqueado("Nubosidad"));
        EXPECT_EQ(texto("ValorNubosidad"), "Auto");
        EXPECT_EQ(texto("NotaMeteorologia").rfind("La nubosidad acompaña", 0), 0u);
    }
    // With random clouds off, the sky mode decides again: a clear sky locks the cloud slider and
    // dims its row, and only the cloudy sky frees it.
    A::nubes_aleatorias = false;
    A::meteorologia = A::DESPEJADO;
    pantalla->cambiar_ambiente();
    EXPECT_TRUE(bloqueado("Nubosidad"));
    EXPECT_DOUBLE_EQ(opacidad("FilaNubosidad"), 0.45);
    EXPECT_EQ(texto("NotaMeteorologia"), "Cielo despejado. Selecciona Nublado para ajustar la nubosidad. La consulta "
                                         "real estará disponible más adelante.");

    // Wind: off locks the random toggle and the strength; random direction reads "Auto".
    A::viento_activo = false;
    A::direccion_viento_aleatoria = false;
    A::direccion_viento_manual = 89.6;
    pantalla->cambiar_ambiente();
    EXPECT_TRUE(bloqueado("VientoAleatorio"));
    EXPECT_TRUE(bloqueado("IntensidadViento"));
    EXPECT_DOUBLE_EQ(opacidad("FilaViento"), 0.45);
    EXPECT_EQ(texto("ValorDireccionViento"), "90°");
    EXPECT_EQ(texto("NotaViento"), "Mueve arbustos, polvo y nubes; el sonido sigue el volumen FX. Dirección manual "
                                   "(0° = +X, 90° = +Z).");
    // The random direction is its own setting, apart from the random strength. Both are switched
    // on here, so both value labels read "Auto".
    A::direccion_viento_aleatoria = true;
    A::viento_activo = A::viento_aleatorio = true;
    pantalla->cambiar_ambiente();
    EXPECT_EQ(texto("ValorDireccionViento"), "Auto");
    EXPECT_EQ(texto("ValorViento"), "Auto");
    EXPECT_TRUE(bloqueado("DireccionViento"));
    EXPECT_DOUBLE_EQ(opacidad("FilaDireccionViento"), 0.45);
    EXPECT_EQ(texto("NotaViento").rfind("El viento aleatorio acompaña a los episodios", 0), 0u);

    // Clock: 1439 shows 23:59; the real clock locks the start time and frees the location.
    A::hora_real = false;
    A::hora_aleatoria = false;
    A::minutos_manual = 1439;
    pantalla->cambiar_ambiente();
    // The single setting is split back into the two boxes: 1439 / 60 = 23 and the remainder is 59.
    EXPECT_DOUBLE_EQ(control<SpinBox>("HoraManual")->get_value(), 23);
    EXPECT_DOUBLE_EQ(control<SpinBox>("MinutoManual")->get_value(), 59);
    EXPECT_FALSE(bloqueado("HoraManual"));
    EXPECT_TRUE(bloqueado("HoraUbicacion"));
    EXPECT_FALSE(control("ZonaUbicacion")->is_visible());
    EXPECT_EQ(texto("NotaHora"), "Hora inicial manual. Avanza mientras juegas: 1 hora real = 1 hora de juego. Las "
                                 "pausas detienen el reloj.");
    A::hora_aleatoria = true;
    pantalla->cambiar_ambiente();
    EXPECT_TRUE(bloqueado("HoraManual"));
    EXPECT_DOUBLE_EQ(opacidad("FilaHora"), 0.45);
    EXPECT_EQ(texto("NotaHora").rfind("Hora inicial aleatoria. Avanza", 0), 0u);
    // hora_aleatoria is still true here, yet its toggle gets locked: the real clock outranks the
    // random start. The location area needs both the real clock and the use of a location.
    A::hora_real = true;
    A::usar_ubicacion = true;
    pantalla->cambiar_ambiente();
    EXPECT_TRUE(bloqueado("HoraAleatoria"));
    EXPECT_FALSE(bloqueado("HoraUbicacion"));
    EXPECT_TRUE(control("ZonaUbicacion")->is_visible());
    EXPECT_EQ(texto("NotaHora"), "Reloj local con ciclo ecuatorial de referencia: amanecer 06:00 y anochecer 18:00.");
    EXPECT_EQ(texto("NotaUbicacion"),
              "Sin ubicación: se usa el ciclo ecuatorial hasta introducir coordenadas o consultarlas.");
    // Until now a location was wanted but no coordinates were valid, so the notes spoke of the
    // equatorial cycle. This flag alone switches both texts.
    A::ubicacion_valida = true;
    pantalla->cambiar_ambiente();
    EXPECT_EQ(texto("NotaHora"), "Sol según coordenadas y fecha reales; contempla día y noche polares.");
    EXPECT_EQ(texto("NotaUbicacion"), "Coordenadas disponibles. Puedes corregirlas; la IP no equivale a GPS.");
}

// Focus and mouse hover both choose the note, and the latest of the two wins. Opening the tab
// focuses ActivarCalor, so the heat note comes first.
TEST_F(OpcionesAmbienteTest, TheWeatherTabShowsTheNoteOfTheKindBeingEdited) {
    pestana(4);
    EXPECT_TRUE(control("NotaCalor")->is_visible());
    EXPECT_FALSE(control("NotaLluvia")->is_visible());
    control("ActivarLluvia")->grab_focus();
    EXPECT_TRUE(control("NotaLluvia")->is_visible());
    EXPECT_FALSE(control("NotaCalor")->is_visible());
    EXPECT_EQ(texto("TituloNotaFenomeno"), "Lluvia");
    // The signal is emitted by hand, so no pointer has to move. The focus stays on ActivarLluvia,
    // yet the fog note takes over.
    control("IntensidadNiebla")->mouse_entered.emit();
    EXPECT_TRUE(control("NotaNiebla")->is_visible());
    EXPECT_EQ(texto("TituloNotaFenomeno"), "Niebla");
}

// A discard has to restore three things that do not follow from one another: the start-time
// setting, the running clock and the level's random draws.
TEST_F(OpcionesAmbienteTest, DiscardLetsTheClockGoOnAndPutsTheDrawsBack) {
    A::minutos_manual = 600;
    // Applies the new start time of 600 minutes, 10:00, before the clock runs; the 5400 seconds
    // then add 1.5 hours.
    A::actualizar();
    A::avanzar(90 * 60.0);  // 11:30 on the game clock
    pantalla->mostrar();
    const double hora = A::hora_simulada();
    EXPECT_NEAR(hora, 11.5, 1e-9);
    EXPECT_EQ(pantalla->referencia_reloj().get_real("segundos"), A::segundos_simulados);
    // One controller in the tree gives one captured entry.
    EXPECT_EQ(pantalla->referencia_variaciones().size(), 1u);

    control<engine::Range>("HoraManual")->set_value(20);
    EXPECT_NEAR(A::hora_simulada(), 20.0, 1e-9) << "a new start hour restarts the clock";
    nivel->sorteo = 99;  // the level drew anew meanwhile
    // Restoring the setting alone would restart the clock at 10:00. The clock reference taken at
    // showing brings it to 11.5 instead.
    clic(control("DescartarOpciones"));
    EXPECT_EQ(A::minutos_manual, 600);
    EXPECT_NEAR(A::hora_simulada(), hora, 1e-9) << "the clock goes on from where it stood";
    EXPECT_EQ(nivel->sorteo, 7);
    // The box shows the start hour, 600 / 60 = 10, and not the running time of 11:30.
    EXPECT_DOUBLE_EQ(control<SpinBox>("HoraManual")->get_value(), 10);
    EXPECT_FALSE(botones_activos());
    EXPECT_TRUE(pantalla->is_visible());
}

TEST_F(OpcionesAmbienteTest, SaveAndGuardTakeTheEnvironmentAlong) {
    auto cerrado = watch(pantalla->cerrar);
    pestana(4);
    clic(control("ActivarTormenta"));
    ASSERT_TRUE(A::tormenta_activa);
    clic(control("GuardarOpciones"));
    EXPECT_TRUE(archivo_escrito());
    // A save makes the values in force the new reference, so nothing is pending afterwards.
    EXPECT_FALSE(pantalla->hay_cambios());
    EXPECT_TRUE(PreferenciasJuego::actuales().get_bool("tormenta_activa"));

    // A pending weather change goes through the guard; discarding brings it back.
    clic(control("ActivarNiebla"));
    // Read after the click, so it holds the pending value; the check after the discard expects the
    // opposite.
    const bool niebla = A::niebla_activa;
    engine::ConfirmationDialog* guardia = abrir_guardia();
    ASSERT_TRUE(guardia->is_visible());
    guardia->custom_action.emit("descartar");
    EXPECT_EMITTED_TIMES(cerrado, 1);
    EXPECT_NE(A::niebla_activa, niebla);
    // The discard goes back to the last save and not to the first showing; otherwise the storm
    // would be switched off too.
    EXPECT_TRUE(A::tormenta_activa) << "the saved change stays";
}

// Pauses the tree after the screen is shown, then goes through a click, a slider and a discard,
// each of which must still take effect.
TEST_F(OpcionesAmbienteTest, OverAPausedTreeEveryControlStillWorks) {
    arbol->set_paused(true);
    pestana(3);
    const int antes = nivel->refrescos;
    clic(control("ActivarViento"));
    EXPECT_TRUE(A::viento_activo);
    control<engine::Range>("IntensidadViento")->set_value(55);
    EXPECT_DOUBLE_EQ(A::porcentaje_viento, 55);
    // Two changes were made, the toggle and the strength, so at least one refresh is due for each.
    EXPECT_GE(nivel->refrescos, antes + 2);
    clic(control("DescartarOpciones"));
    EXPECT_FALSE(A::viento_activo);
}

}  // namespace
}  // namespace juego_test
