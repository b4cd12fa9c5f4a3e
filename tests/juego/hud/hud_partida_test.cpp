/*
 * Feeds the match HUD hand-built dictionaries and reads the result back from labels, bars, marks
 * and icons looked up by node name. One kind of snapshot, through actualizar, carries life and
 * weapon; the other, through actualizar_meta, carries phase, wave, money and boss, and both show
 * at once without running a frame. Tests that call configurar hand the HUD a character sheet
 * instead, and frames() then drives the reads through the sheet's adapter. EstadoPartida,
 * PerfilMovil::activo and the adapter's read counter are global, so tests set them before the step
 * that reads them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"
#include "engine/scene/script_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/ui/adaptador_personaje.h"
#include "scripts/ui/hud_partida.h"
#include "scripts/ui/ilustraciones_armas.h"
#include "tests/juego/hud/hud_fixture.h"
#include "tests/support/signal_watcher.h"

using engine::Dictionary;
using engine::Label;
using engine::Variant;

namespace {

// Counts its reads; registered under a test path so a sheet can name it.
class adaptador_contador : public adaptador_personaje {
public:
    // Static because the HUD creates the adapter from its registered path and the test holds no
    // instance to ask. It carries over between uses, so it is set to zero before each count.
    static inline int lecturas = 0;
    Dictionary leer(engine::Node*) override {
        ++lecturas;
        // The life is made from the count, so the label tells which read it is showing: the third
        // read gives 30 of 100.
        return {{"vida", 10.0 * lecturas}, {"vida_maxima", 100.0}};
    }
};

class HudPartida : public hud_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        capa = raiz()->add_child<engine::CanvasLayer>("Interfaz");
        // Keeps the HUD running while the tree is paused; the level notice test pauses the tree
        // and then expects the fade to go on.
        capa->set_process_mode(engine::ProcessMode::Always);
        hud = capa->add_child(hud_partida::crear());
    }

    // Looks through the whole subtree by name. ASSERT_* cannot be used in a function that returns
    // a value, so a missing node or a wrong type records a failure and gives null.
    template <class T = Label>
    T* hijo(const char* nombre) {
        T* n = dynamic_cast<T*>(hud->find_child(nombre, true));
        EXPECT_TRUE(n) << nombre;
        return n;
    }
    std::string texto(const char* nombre) {
        Label* l = hijo(nombre);
        // A text no test expects, so a missing label fails the comparison instead of being
        // dereferenced.
        return l ? l->get_text() : "<sin etiqueta>";
    }
    // The marks in tree order, so index 0 is Cartucho1. A child that is no CanvasItem would leave
    // a null entry.
    std::vector<engine::CanvasItem*> marcas() {
        std::vector<engine::CanvasItem*> out;
        for (engine::Node* n : hijo<engine::Control>("Cartuchos")->get_children())
            out.push_back(dynamic_cast<engine::CanvasItem*>(n));
        return out;
    }
    // A mark counts as lit only when its modulate equals the HUD's current accent colour exactly;
    // a dark mark carries another colour and alpha.
    int encendidas() {
        int n = 0;
        for (engine::CanvasItem* m : marcas())
            if (m->modulate == hud->color_acento()) ++n;
        return n;
    }
    // The weapon values are Variants so that a case can pass Variant() for one that is unknown,
    // which differs from a zero.
    static Dictionary lectura(Variant municion, Variant capacidad, Variant recarga, bool objetivo = false) {
        return {{"vida", 150.0},        {"vida_maxima", 300.0}, {"arma", "PISTOLA"},  {"municion", municion},
                {"municion_maxima", capacidad}, {"recarga", recarga}, {"objetivo", objetivo}};
    }

    engine::CanvasLayer* capa = nullptr;
    hud_partida* hud = nullptr;
};

// All the cases run in order on the same HUD. The last one depends on this: its shots are unknown,
// so it expects the eight lit marks left by the case before it.
TEST_F(HudPartida, CartuchosYEstadoDelArma) {
    struct Caso {
        Variant municion, capacidad, recarga;
        bool objetivo;
        size_t marcas;
        int encendidas;
        const char* estado;
    };
    // Marks follow the capacity up to 10. Above that each stands for a share of the magazine: 1 of
    // 30 is a third of a mark and still lights one, 29 of 30 is 9.67 and lights all ten. For the
    // state text a running reload wins over everything, even with 6 shots left and a target, and
    // it darkens all the marks. An empty magazine wins over a target, and an unknown reload gives
    // VACIO.
    const Caso casos[] = {
        {int64_t{3}, int64_t{8}, 0.0, false, 8, 3, "LISTO"},
        {int64_t{1}, int64_t{30}, 0.0, false, 10, 1, "LISTO"},
        {int64_t{3}, int64_t{10}, 0.0, false, 10, 3, "LISTO"},
        {int64_t{29}, int64_t{30}, 0.0, true, 10, 10, "EN POSICIÓN"},
        {int64_t{0}, int64_t{8}, 0.0, true, 8, 0, "SIN MUNICIÓN"},
        {int64_t{0}, int64_t{8}, 1.5, false, 8, 0, "RECARGANDO 1.50 s"},
        {int64_t{6}, int64_t{8}, 0.25, true, 8, 0, "RECARGANDO 0.25 s"},
        {int64_t{8}, int64_t{8}, Variant(), false, 8, 8, hud_partida::VACIO},
        // Unknown shots: the marks stay as they were.
        {Variant(), int64_t{8}, 0.0, true, 8, 8, "EN POSICIÓN"},
    };
    for (const Caso& c : casos) {
        // Names the failing case by its ammunition, capacity and reload, since every case fails on
        // the same lines.
        SCOPED_TRACE(c.municion.to_debug_string() + "/" + c.capacidad.to_debug_string() + " recarga " +
                     c.recarga.to_debug_string());
        hud->actualizar(lectura(c.municion, c.capacidad, c.recarga, c.objetivo));
        EXPECT_EQ(marcas().size(), c.marcas);
        EXPECT_EQ(encendidas(), c.encendidas);
        EXPECT_EQ(texto("EstadoArma"), c.estado);
    }
    // Dark marks: the faint colour at 0.35.
    hud->actualizar(lectura(int64_t{0}, int64_t{8}, 0.0));
    // Red, green and blue are those of the faint colour and only the alpha is replaced.
    const engine::Color tenue = hud->color_tenue();
    EXPECT_EQ(marcas()[0]->modulate, engine::Color(tenue.r, tenue.g, tenue.b, 0.35));
}

// Pointer identity is the proof here: going from 8 to 5 shots must recolour the same nodes, while
// a capacity of 100 in place of 8 must give a new row of ten.
TEST_F(HudPartida, MarcasSeRehacenSoloAlCambiarLaCapacidad) {
    hud->actualizar(lectura(int64_t{8}, int64_t{8}, 0.0));
    // Compared only while the capacity stays at 8. After the change to 100 the node may be gone,
    // so the pointer is not used again.
    engine::Node* primera = hijo<engine::Node>("Cartucho1");
    // Child 7 is the eighth mark: names count from 1, child indices from 0.
    EXPECT_EQ(primera->get_parent()->get_child(7)->get_name(), "Cartucho8");
    hud->actualizar(lectura(int64_t{5}, int64_t{8}, 0.0));
    EXPECT_EQ(hijo<engine::Node>("Cartucho1"), primera);
    hud->actualizar(lectura(int64_t{100}, int64_t{100}, 0.0));
    EXPECT_EQ(marcas().size(), 10u);
    EXPECT_EQ(marcas().back()->get_name(), "Cartucho10");
    auto* marca = dynamic_cast<engine::TextureRect*>(marcas()[0]);
    ASSERT_TRUE(marca);
    EXPECT_EQ(marca->get_custom_minimum_size(), engine::Vector2(10, 20));
    EXPECT_TRUE(marca->get_texture()) << "the mark's picture from the row's \"icono\"";
    EXPECT_EQ(marca->get_stretch_mode(), engine::TextureStretch::KeepAspectCentered);
}

// A second gun switches the text to two lines and sets smaller font sizes as overrides; the next
// reading without it has to undo both.
TEST_F(HudPartida, DosArmasEnDosLineasConLetraMenor) {
    Dictionary d = lectura(int64_t{5}, int64_t{8}, 0.0);
    // The presence of this key, not the weapon's name, selects the two-line form: the arma value
    // stays "PISTOLA" in both readings.
    d.set("municion_izquierda", int64_t{7});
    hud->actualizar(d);
    EXPECT_EQ(texto("Municion"), "D: 5/8\nI: 7/8");
    EXPECT_EQ(hijo("Arma")->get_theme_font_size("font_size"), 16);
    EXPECT_EQ(hijo("Municion")->get_theme_font_size("font_size"), 14);
    hud->actualizar(lectura(int64_t{5}, int64_t{8}, 0.0));
    EXPECT_EQ(texto("Municion"), "5 / 8");
    // Asks for the override and not for the size, because a leftover override equal to the theme's
    // size would look the same.
    EXPECT_FALSE(hijo("Arma")->has_theme_font_size_override("font_size"));
    EXPECT_FALSE(hijo("Municion")->has_theme_font_size_override("font_size"));
}

// A value that is unknown shows a dash, whether its key is missing or holds nil. The first three
// checks run before any reading has arrived.
TEST_F(HudPartida, VidaYMarcasDeValorAusente) {
    EXPECT_EQ(texto("ValorVida"), "— / —");
    EXPECT_EQ(texto("Municion"), "— / —");
    EXPECT_EQ(texto("Arma"), "—");
    hud->actualizar(Dictionary{{"vida", 120.5}, {"vida_maxima", 300.0}, {"arma", "PISTOLA"}});
    auto* barra = hijo<engine::ProgressBar>("BarraVida");
    EXPECT_EQ(texto("ValorVida"), "120.50 / 300.00");
    EXPECT_DOUBLE_EQ(barra->get_max(), 300);
    EXPECT_DOUBLE_EQ(barra->get_value(), 120.5);
    EXPECT_EQ(texto("Municion"), "— / —");
    EXPECT_EQ(texto("EstadoArma"), "—");
    // The label would show raw numbers, but the bar needs a usable range: a maximum of 0.5 is
    // raised to 1 and a life of -4 is held at 0.
    hud->actualizar(Dictionary{{"vida", -4.0}, {"vida_maxima", 0.5}});
    EXPECT_DOUBLE_EQ(barra->get_max(), 1);
    EXPECT_DOUBLE_EQ(barra->get_value(), 0);
    // One unknown half blanks the whole "life / maximum" text, although the maximum is known, and
    // the bar drops to zero.
    hud->actualizar(Dictionary{{"vida", Variant()}, {"vida_maxima", 300.0}});
    EXPECT_EQ(texto("ValorVida"), "— / —");
    EXPECT_DOUBLE_EQ(barra->get_value(), 0);
    // Readings are not merged: "PISTOLA" came two readings ago and this one has no weapon, so the
    // dash returns.
    EXPECT_EQ(texto("Arma"), "—");
}

// Fractions are cut, not rounded (59.99 gives 59), negative times count as zero, and hours neither
// wrap at 24 nor stop at two digits. 3725 is 1 × 3600 + 2 × 60 + 5, hence 01:02:05.
TEST(FormatoTiempo, HorasMinutosYSegundos) {
    const std::pair<double, const char*> casos[] = {
        {3725, "01:02:05"}, {90000, "25:00:00"}, {0, "00:00:00"}, {59.99, "00:00:59"},
        {-12, "00:00:00"},  {3600, "01:00:00"},  {360000, "100:00:00"},
    };
    for (const auto& [segundos, texto] : casos) EXPECT_EQ(hud_partida::formato_tiempo(segundos), texto) << segundos;
}

// Goes from the empty snapshot to a full one and then to one with just the wave, which shows that
// every snapshot replaces the previous one whole.
TEST_F(HudPartida, InstantaneaDeLaPartida) {
    // The HUD starts on an empty snapshot.
    EXPECT_EQ(texto("Fase"), "FASE —");
    EXPECT_EQ(texto("Oleada"), "OLEADA —");
    EXPECT_EQ(texto("Nivel"), "NIVEL —");
    EXPECT_EQ(texto("Monedas"), "—");
    // Unlike the coins, this balance starts as a zero amount and not as a dash.
    EXPECT_EQ(texto("CristalesJuego"), "0.00");
    EXPECT_EQ(texto("ValorXp"), "— / —");
    EXPECT_FALSE(hijo<engine::CanvasItem>("CentroJefe")->is_visible());

    hud->actualizar_meta(Dictionary{{"prueba", true},
                                    {"fase", int64_t{3}},
                                    {"oleada", int64_t{2}},
                                    {"oleadas", int64_t{5}},
                                    {"monedas", 12.5},
                                    {"cristales", 0.0},
                                    {"cristales_personaje", 1.25},
                                    {"nivel", int64_t{4}},
                                    {"experiencia", 30.0},
                                    {"experiencia_maxima", 120.0},
                                    {"estadisticas_fase", Dictionary{{"reintentos", int64_t{2}},
                                                                     {"oleada_maxima", int64_t{4}},
                                                                     {"vida_segundos", 3725.4},
                                                                     {"total_segundos", 90000.0}}}});
    // The "prueba" flag puts its prefix before the phase; the second snapshot below lacks both and
    // goes back to the dash.
    EXPECT_EQ(texto("Fase"), "PRUEBA · FASE 3");
    // The total comes from "oleadas"; without that key only the number of the wave is shown, as in
    // "OLEADA 7" further down.
    EXPECT_EQ(texto("Oleada"), "OLEADA 2 / 5");
    EXPECT_EQ(texto("Monedas"), "12.50");
    EXPECT_EQ(texto("Cristales"), "0.00");
    EXPECT_EQ(texto("CristalesPersonaje"), "1.25");
    EXPECT_EQ(texto("CristalesJuego"), "0.00");
    EXPECT_EQ(texto("Nivel"), "NIVEL 4");
    EXPECT_EQ(texto("ValorXp"), "30.00 / 120.00 XP");
    EXPECT_DOUBLE_EQ(hijo<engine::ProgressBar>("BarraXp")->get_value(), 30);
    // The 0.4 s of 3725.4 is dropped, and 90000 s is 25 full hours.
    EXPECT_EQ(texto("EstadisticasFase"),
              "Reintentos: 2\nOleada máxima: 4\nTiempo con vida: 01:02:05\nTotal en fase: 25:00:00");

    // Wave without a count, no level, no phase.
    hud->actualizar_meta(Dictionary{{"oleada", int64_t{7}}});
    // Phase 3 and level 4 from the snapshot before must not linger.
    EXPECT_EQ(texto("Fase"), "FASE —");
    EXPECT_EQ(texto("Oleada"), "OLEADA 7");
    EXPECT_EQ(texto("Nivel"), "NIVEL —");
    // Missing statistics count as zeros and are not shown as dashes.
    EXPECT_EQ(texto("EstadisticasFase"),
              "Reintentos: 0\nOleada máxima: 0\nTiempo con vida: 00:00:00\nTotal en fase: 00:00:00");
}

// The boss block needs both a known life and a name that is not empty. Each is taken away on its
// own to show that either one hides it.
TEST_F(HudPartida, BarraDelJefeSoloConJefeVivo) {
    auto* centro = hijo<engine::CanvasItem>("CentroJefe");
    Dictionary meta{{"jefe_nombre", "TITÁN DE ASEDIO · FASE 2"}, {"jefe_vida", 900.0}, {"jefe_vida_maxima", 1200.0}};
    hud->actualizar_meta(meta);
    EXPECT_TRUE(centro->is_visible());
    EXPECT_EQ(texto("NombreJefe"), "TITÁN DE ASEDIO · FASE 2");
    EXPECT_EQ(texto("ValorJefe"), "900.00 / 1200.00");
    EXPECT_DOUBLE_EQ(hijo<engine::ProgressBar>("BarraJefe")->get_max(), 1200);
    meta.set("jefe_vida", Variant());
    hud->actualizar_meta(meta);
    EXPECT_FALSE(centro->is_visible());
    // The life comes back before the name is emptied, so the name is the only reason left for
    // hiding the block.
    meta.set("jefe_vida", 10.0);
    meta.set("jefe_nombre", "");
    hud->actualizar_meta(meta);
    EXPECT_FALSE(centro->is_visible());
}

// The notice lasts 1.6 s: full for 1.0 s, then a linear fade of 0.6 s. At 60 frames a second that
// is 60 frames held and 36 fading, so after 78 frames the alpha is 1 - 18/36 = 0.5.
TEST_F(HudPartida, AvisoDeNivelVisibleUnSegundoYFueraA1_6AunEnPausa) {
    Label* aviso = hud->aviso_nivel();
    ASSERT_TRUE(aviso);
    EXPECT_EQ(aviso->get_name(), "AvisoNivel");
    EXPECT_EQ(aviso->get_theme_type_variation(), "EtiquetaGrande");
    EXPECT_DOUBLE_EQ(aviso->modulate.a, 0.0);
    // With the top anchor at 1.0 the vertical offsets count up from the bottom edge: the label
    // spans from 150 to 110 pixels above it.
    EXPECT_EQ(aviso->get_offset(engine::SIDE_LEFT), -220);
    EXPECT_EQ(aviso->get_offset(engine::SIDE_TOP), -150);
    EXPECT_EQ(aviso->get_offset(engine::SIDE_BOTTOM), -110);
    EXPECT_EQ(aviso->get_anchor(engine::SIDE_TOP), 1.0);

    // Paused before the notice starts, so the whole timeline below runs in a paused tree.
    arbol->set_paused(true);
    hud->mostrar_aviso_nivel(5);
    EXPECT_EQ(aviso->get_text(), "NIVEL 5");
    frames(60, 1.0 / 60.0);  // 1.0 s
    EXPECT_NEAR(aviso->modulate.a, 1.0, 1e-9);
    frames(18, 1.0 / 60.0);  // 1.3 s: half-way through the fade
    EXPECT_NEAR(aviso->modulate.a, 0.5, 1e-6);
    // 95 frames in total, one short of the end: the alpha is about 1/36, so a fade that ends too
    // early is caught.
    frames(17, 1.0 / 60.0);
    EXPECT_GT(aviso->modulate.a, 0.0);
    frames(1, 1.0 / 60.0);  // 1.6 s
    EXPECT_NEAR(aviso->modulate.a, 0.0, 1e-9);
    EXPECT_NEAR(hud->tiempo_aviso(), 0.0, 1e-9);
}

// Only the button stops the mouse. The HUD's root covers the match, so it and the decorative
// panels must ignore clicks or they would take them from the game beneath.
TEST_F(HudPartida, BotonDePausaPideLaPausaYSoloLosBotonesTomanElRaton) {
    auto pedida = juego_test::watch(hud->pausa_pedida);
    auto* boton = hijo<engine::Button>("BotonPausa");
    // Emits the signal directly; this checks the link from the button to pausa_pedida, while the
    // mouse filters are checked apart.
    boton->pressed.emit();
    EXPECT_EQ(pedida.count(), 1u);
    EXPECT_EQ(boton->get_mouse_filter(), engine::MouseFilter::Stop);
    EXPECT_EQ(hud->get_mouse_filter(), engine::MouseFilter::Ignore);
    for (const char* nombre : {"Margen", "Marco", "GrupoSupIzquierda", "BarraVida", "Retrato", "PlacaArma", "Nivel"})
        EXPECT_EQ(hijo<engine::Control>(nombre)->get_mouse_filter(), engine::MouseFilter::Ignore) << nombre;
}

TEST_F(HudPartida, FichaDelVaqueroLeeAlJugadorCadaFrame) {
    // Set first because the sheet passed to configurar is asked of EstadoPartida without naming a
    // character.
    EstadoPartida::personaje_actual = "vaquero";
    auto* jugador = raiz()->add_child<apuntar_objetivo>();
    jugador->shooting_enabled = false;
    hud->configurar(jugador, EstadoPartida::personaje_ui());
    ASSERT_TRUE(hud->get_theme());
    EXPECT_EQ(texto("Nombre"), "VAQUERO");
    EXPECT_TRUE(hijo<engine::TextureRect>("Retrato")->get_texture());
    // No frame has run yet: configurar makes a first read by itself.
    EXPECT_EQ(texto("ValorVida"), "300.00 / 300.00");
    EXPECT_EQ(texto("Arma"), "PISTOLA");
    // The theme's "Ui" colours replace the HUD's own.
    EXPECT_EQ(hud->color_acento(), hud->get_theme()->get_color("acento", "Ui"));
    EXPECT_EQ(hud->color_tenue(), hud->get_theme()->get_color("texto_tenue", "Ui"));

    // Written straight to the player with no notice to the HUD, so only the read of the next frame
    // can bring it to the label.
    jugador->health = 120.0;
    frames();
    EXPECT_EQ(texto("ValorVida"), "120.00 / 300.00");
    // The weapon icon follows the sheet.
    auto* icono = dynamic_cast<engine::TextureRect*>(hud->get_node_or_null(hud_partida::RUTA_ICONO_ARMA));
    ASSERT_TRUE(icono);
    EXPECT_TRUE(icono->get_texture());
    EXPECT_EQ(icono->get_tooltip_text(), "REVÓLVER");
    EXPECT_EQ(icono->get_custom_minimum_size(), engine::Vector2(46, 46));
}

// The icon depends on the character and, for "ganster" alone, on the magazine bought. The same HUD
// goes through all the cases, so each must also replace the size, tooltip and picture of the one
// before.
TEST_F(HudPartida, IconoDelArmaPorPersonajeYCargador) {
    struct Caso {
        const char* id;
        Variant cargadores;
        const char* clave;
        engine::Vector2 minimo;
        const char* ayuda;
    };
    // A magazine of 9 is held at the highest level, 2. "pirata" and "vaquero" have one picture, so
    // their key ends in 0 even with level 2 bought.
    const Caso casos[] = {
        {"ganster", int64_t{0}, "ganster:0", {72, 46}, "THOMPSON · CARGADOR RECTO · HASTA 30 BALAS"},
        {"ganster", int64_t{1}, "ganster:1", {72, 46}, "THOMPSON · TAMBOR · HASTA 50 BALAS"},
        {"ganster", int64_t{9}, "ganster:2", {72, 46}, "THOMPSON · TAMBOR · HASTA 100 BALAS"},
        {"pirata", int64_t{2}, "pirata:0", {64, 46}, "TRABUCO PIRATA · PERDIGONES"},
        {"vaquero", int64_t{2}, "vaquero:0", {46, 46}, "REVÓLVER"},
    };
    auto* icono = dynamic_cast<engine::TextureRect*>(hud->get_node_or_null(hud_partida::RUTA_ICONO_ARMA));
    ASSERT_TRUE(icono);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        // Must be set before configurar, which is where the icon is chosen. The value is global
        // and stays for the next case.
        EstadoPartida::compras_arma.set("cargadores", c.cargadores);
        // No player is given: the sheet and the purchases are enough to choose the icon.
        hud->configurar(nullptr, PersonajeUI::cargar(std::string("assets/ui/personajes/") + c.id));
        EXPECT_EQ(hud->clave_icono(), c.clave);
        EXPECT_EQ(icono->get_custom_minimum_size(), c.minimo);
        EXPECT_EQ(icono->get_tooltip_text(), c.ayuda);
        ASSERT_TRUE(icono->get_texture());
        // The level is the number after the colon of the key: "ganster:2" gives 2, so the texture
        // must be arma("ganster", 2).
        EXPECT_EQ(icono->get_texture()->get_path(),
                  ilustraciones_armas::arma(c.id, std::stoi(std::string(c.clave).substr(std::string(c.clave).find(':') + 1))));
    }
}

// Levels outside 0 to 2 are held at the nearest end: -3 gives the straight magazine, and 5 or 7
// the drum of 100.
TEST(IlustracionesArmas, RutasYNombresPorNivel) {
    EXPECT_EQ(ilustraciones_armas::thompson(-3), "assets/ui/iconos/thompson_recto_ilustrada_v1.png");
    EXPECT_EQ(ilustraciones_armas::thompson(1), "assets/ui/iconos/thompson_tambor50_ilustrada_v1.png");
    EXPECT_EQ(ilustraciones_armas::thompson(7), "assets/ui/iconos/thompson_tambor100_ilustrada_v1.png");
    EXPECT_EQ(ilustraciones_armas::nombre_cargador(0), "CARGADOR RECTO · HASTA 30 BALAS");
    EXPECT_EQ(ilustraciones_armas::nombre_cargador(5), "TAMBOR · HASTA 100 BALAS");
    EXPECT_EQ(ilustraciones_armas::arma("ganster", 1), ilustraciones_armas::thompson(1));
    EXPECT_EQ(ilustraciones_armas::arma("pirata"), "assets/ui/iconos/trabuco_ilustrado_v1.png");
    // An id that is not known falls back to the revolver's picture instead of an empty path.
    EXPECT_EQ(ilustraciones_armas::arma("otro"), "assets/ui/iconos/revolver_ilustrado_v2.png");
}

// The sheet has no "adaptador" entry, so nothing reads the player even though one is given and
// frames run. The name and the icon key come from the sheet itself and still change.
TEST_F(HudPartida, FichaSinAdaptadorDejaLosTextosDeInicio) {
    const auto ficha = std::make_shared<const PersonajeUI>(
        PersonajeUI::desde_datos(Dictionary{{"id", "pirata"}, {"nombre", "PIRATA"}}));
    auto* jugador = raiz()->add_child<apuntar_objetivo>();
    jugador->shooting_enabled = false;
    hud->configurar(jugador, ficha);
    frames(3);
    EXPECT_EQ(texto("Nombre"), "PIRATA");
    EXPECT_EQ(texto("ValorVida"), "— / —");
    EXPECT_EQ(texto("Arma"), "—");
    EXPECT_EQ(texto("Municion"), "— / —");
    EXPECT_EQ(hud->clave_icono(), "pirata:0");
}

TEST_F(HudPartida, EnElMovilLeeAlJugadorComoMuchoCada50ms) {
    // Registered before configurar, since the sheet only carries the path and the HUD has to find
    // the class by it.
    engine::ScriptRegistry::register_class<adaptador_contador>("tests/adaptador_contador");
    const auto ficha = std::make_shared<const PersonajeUI>(
        PersonajeUI::desde_datos(Dictionary{{"adaptador", "tests/adaptador_contador"}}));
    adaptador_contador::lecturas = 0;
    hud->configurar(nullptr, ficha);
    // The read made by configurar itself; the ten frames after it bring the count to 11.
    EXPECT_EQ(adaptador_contador::lecturas, 1);
    frames(10);
    EXPECT_EQ(adaptador_contador::lecturas, 11) << "on desktop every frame";

    PerfilMovil::activo = true;
    adaptador_contador::lecturas = 0;
    // 50 ms are three frames of 1/60 s, so 60 frames give 20 reads. One either way is allowed,
    // because summed frame times may fall just short of the limit.
    frames(60);  // one second
    EXPECT_GE(adaptador_contador::lecturas, 19);
    EXPECT_LE(adaptador_contador::lecturas, 21);
    // Shows that the last read reached the label: 20 reads must show "200.00 / 100.00". The text
    // is not held to the maximum.
    EXPECT_EQ(texto("ValorVida"), engine::format("%d.00 / 100.00", 10 * adaptador_contador::lecturas));
}

// For a theme without colours of type "Ui" the accent comes from the border of the "BotonHud"
// focus box and the faint colour from the font of "EtiquetaTenue".
TEST_F(HudPartida, ColoresDelTemaSinTipoUi) {
    auto tema = std::make_shared<engine::Theme>();
    auto foco = std::make_shared<engine::StyleBoxFlat>();
    foco->border_color = engine::Color(0.1, 0.2, 0.3, 1);
    tema->set_stylebox("focus", "BotonHud", foco);
    tema->set_color("font_color", "EtiquetaTenue", engine::Color(0.4, 0.4, 0.4, 1));
    hud->set_theme(tema);
    // With no sheet the theme set above stays in force, and this call makes the HUD take its
    // colours from it.
    hud->configurar(nullptr, nullptr);
    EXPECT_EQ(hud->color_acento(), engine::Color(0.1, 0.2, 0.3, 1));
    EXPECT_EQ(hud->color_tenue(), engine::Color(0.4, 0.4, 0.4, 1));
}

TEST(AdaptadorVaquero, LecturasDelJugador) {
    // The base adapter sets the contract: every key is present and holds nil, so a reader can tell
    // unknown from zero.
    adaptador_personaje base;
    const Dictionary vacia = base.leer(nullptr);
    for (const char* clave : {"vida", "vida_maxima", "arma", "municion", "municion_maxima", "recarga", "objetivo"}) {
        EXPECT_TRUE(vacia.has(clave)) << clave;
        EXPECT_TRUE(vacia.get(clave).is_nil()) << clave;
    }

    // Puts the global match state back to its start, because the weapon and maximum life expected
    // below come from it and not from a player.
    EstadoPartida::reiniciar();
    adaptador_vaquero adaptador;
    // Without a player only the life is unknown; the maximum, the weapon name and the capacity are
    // still answered.
    const Dictionary sin_jugador = adaptador.leer(nullptr);
    EXPECT_TRUE(sin_jugador.get("vida").is_nil());
    EXPECT_EQ(sin_jugador.get("vida_maxima"), Variant(300.0));
    EXPECT_EQ(sin_jugador.get("arma"), Variant("PISTOLA"));
    EXPECT_EQ(sin_jugador.get("municion_maxima"), Variant(int64_t{8}));

    // Lives on the stack and outside any tree: the adapter just reads its fields.
    apuntar_objetivo jugador;
    jugador.health = 80;
    jugador.target_detected = true;
    jugador.shooting = std::make_shared<disparo_prueba>();
    jugador.shooting->ammunition = 5;
    jugador.shooting->left_ammunition = 7;
    jugador.shooting->magazine_capacity = 8;
    // A reload counter that ran past its end; the reading must give 0.0 and not a negative time.
    jugador.shooting->reload_remaining = -0.5;
    struct Caso {
        const char* personaje;
        bool doble;
        const char* arma;
    };
    for (const Caso& c : {Caso{"vaquero", false, "PISTOLA"}, Caso{"vaquero", true, "DOS PISTOLAS"},
                          Caso{"ganster", false, "THOMPSON"}, Caso{"ganster", true, "DOS THOMPSON"},
                          Caso{"pirata", false, "TRABUCO"}, Caso{"pirata", true, "DOS TRABUCOS"}}) {
        SCOPED_TRACE(c.arma);
        EstadoPartida::personaje_actual = c.personaje;
        jugador.shooting->dual = c.doble;
        const Dictionary d = adaptador.leer(&jugador);
        EXPECT_EQ(d.get("arma"), Variant(c.arma));
        EXPECT_EQ(d.get("vida"), Variant(80.0));
        EXPECT_EQ(d.get("municion"), Variant(int64_t{5}));
        EXPECT_EQ(d.get("recarga"), Variant(0.0));
        EXPECT_EQ(d.get("objetivo"), Variant(true));
        // The key exists only with two guns. A nil entry would not do here, since has() would be
        // true for it.
        EXPECT_EQ(d.has("municion_izquierda"), c.doble);
        if (c.doble) {
            EXPECT_EQ(d.get("municion_izquierda"), Variant(int64_t{7}));
        }
    }
    // The loop leaves "pirata" as the current character; the reset keeps that from later tests.
    EstadoPartida::reiniciar();
}

}  // namespace
