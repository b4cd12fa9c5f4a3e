// The crystal shops through the hub: the access token, layout rule, cards,
// purchases, refreshes and the stats overlay in a scripted match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/format.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_thompson.h"
#include "scripts/game/escalado_fase.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/paneles_niveles.h"
#include "scripts/ui/preparacion_partida.h"
#include "scripts/ui/tiendas.h"
#include "tests/juego/entre_fases/entre_fases_fixture.h"

namespace {

using E = EstadoPartida;
// Path prefix that entrar() puts before a button name, so "MejorasArma" is looked up inside the
// hub's column.
const std::string C = std::string(preparacion_partida::COLUMNA) + "/";

// Shop tests share one route: write a save with known balances, open the hub, press a shop button
// and work on the scene that results. The balances, offers and flags are static members of
// EstadoPartida, so a test sets them before the save is written or the scene is opened.
class TiendasTest : public entre_fases_test::EntreFasesFixture {
protected:
    // The order matters: the balances are set first, the phase snapshot is taken from them, and
    // the continuation is written last. A test that needs other state in the save, such as
    // ofertas_juego, sets it before this call.
    void guardar_con_cristales(double arma, double personaje = 0.0, double juego = 0.0) {
        E::divisas = engine::Dictionary{
            {"monedas", 0.0}, {"cristales", arma}, {"cristales_personaje", personaje}, {"cristales_juego", juego}};
        E::inicio_fase = instantanea();
        // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
        ASSERT_TRUE(E::guardar_continuacion(1, 1));
    }
    // Goes in as a player would, through the hub button. The cast gives null when the press did
    // not lead to a shop, so callers assert the result before using it.
    tiendas* entrar(const char* boton) {
        engine::Node* hub = abrir(E::RUTA_PREPARACION);
        pulsar(hub, C + boton);
        return dynamic_cast<tiendas*>(actual());
    }
    // A match with the stats panels on, two seconds in.
    paneles_niveles* partida_con_paneles(engine::Node*& partida) {
        // The flag is set before the match scene opens. The scene comes back through partida, and
        // the result is null when the scene or its panel node is missing.
        E::paneles_niveles = true;
        partida = abrir(E::RUTA_JUEGO);
        auto* paneles = partida ? dynamic_cast<paneles_niveles*>(partida->find_child("PanelesNiveles", true)) : nullptr;
        if (paneles) step(120);
        return paneles;
    }
};

TEST_F(TiendasTest, LaTiendaSoloSeAbreConElTokenYLoGastaAlMostrarse) {
    guardar_con_cristales(5000.0);
    // Without the hub's token the shop sends the player back to it.
    abrir(E::RUTA_TIENDAS);
    // Gives the shop a step in which to send the player back before the current scene is read.
    step();
    EXPECT_NE(dynamic_cast<preparacion_partida*>(actual()), nullptr);

    tiendas* t = entrar("MejorasArma");
    ASSERT_NE(t, nullptr);
    // The token is already empty once the shop is up, so one press in the hub pays for one entry.
    EXPECT_EQ(E::acceso_tienda_pendiente, "");
    EXPECT_EQ(t->ids.size(), 3u);
    EXPECT_NE(t->scroll(), nullptr);
    auto* especiales = dynamic_cast<engine::Control*>(t->get_node_or_null("Centro/Panel/Scroll/Columna/Especiales"));
    ASSERT_NE(especiales, nullptr);
    EXPECT_TRUE(especiales->is_visible());
    // Back, and in again: the same offers of this visit.
    const std::vector<std::string> ofertas = t->ids;
    // The shop is being left, so its offers were copied beforehand; t is not read after this.
    cancelar();
    ASSERT_NE(dynamic_cast<preparacion_partida*>(actual()), nullptr);
    tiendas* otra = entrar("MejorasArma");
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(otra->ids, ofertas);
}

TEST_F(TiendasTest, ReglaDeDisposicion) {
    guardar_con_cristales(5000.0);
    tiendas* t = entrar("MejorasArma");
    ASSERT_NE(t, nullptr);
    struct Caso {
        double ancho, panel;
        int columnas;
    };
    // The panel is the width minus 60, kept between 320 and 1080: 959 gives 899, 300 would give
    // 240 and is raised to 320, 2000 would give 1940 and is cut to 1080. The third column appears
    // at a width of exactly 960, which is why 959 and 960 are both here.
    for (const Caso& c : {Caso{959, 899, 2}, Caso{960, 900, 3}, Caso{300, 320, 2}, Caso{2000, 1080, 3}}) {
        t->_ajustar_layout(c.ancho);
        EXPECT_EQ(t->panel()->get_custom_minimum_size().x, c.panel) << c.ancho;
        EXPECT_EQ(t->rejilla()->get_columns(), c.columnas) << c.ancho;
    }
}

TEST_F(TiendasTest, UnaCartaCompradaQuedaApagadaHastaRefrescar) {
    guardar_con_cristales(5000.0);
    tiendas* t = entrar("MejorasArma");
    ASSERT_NE(t, nullptr);
    // Copied because it is the key under which the purchase is looked up in the save further down.
    const std::string id = t->ids.front();
    const double antes = E::saldo("cristales");
    t->_comprar_indice(0);
    t->_comprar_indice(99);  // past the end: nothing
    // Which card comes first is not fixed by this test, so neither is its price; only a drop in
    // the balance can be expected.
    EXPECT_LT(E::saldo("cristales"), antes);
    engine::Button* carta = t->botones.front().get();
    ASSERT_NE(carta, nullptr);
    EXPECT_TRUE(carta->is_disabled());
    EXPECT_NE(tiendas::texto_de(carta).find("ADQUIRIDA · REFRESCA PARA VOLVER A COMPRAR"), std::string::npos);
    EXPECT_EQ(carta->get_tooltip_text(), "Comprada: refresca las cartas para volver a comprarla");
    auto* mensaje = dynamic_cast<engine::Label*>(t->columna()->get_node_or_null("Mensaje"));
    // No multiplication is bought: no roll can multiply, and the plain message shows.
    EXPECT_EQ(E::multiplicador_compras(), 1);
    EXPECT_EQ(E::ultimo_multiplicador, 1);
    EXPECT_EQ(mensaje->get_text(), tiendas::MENSAJE_COMPRA);
    // The purchase is in the save on disk.
    std::optional<engine::Dictionary> guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    // Exactly one purchase is recorded: the call with index 99 added nothing.
    EXPECT_EQ(guardado->get_dictionary("compras_arma").get_int(id), 1);

    engine::Button* refrescar = t->refrescar();
    ASSERT_NE(refrescar, nullptr);
    EXPECT_EQ(refrescar->get_text(), "REFRESCAR · 3 CRISTALES DE ARMA");
    refrescar->pressed.emit();
    EXPECT_EQ(mensaje->get_text(), tiendas::MENSAJE_REFRESCO);
    // The refresh empties the list of acquired cards, and that is what makes them available for
    // purchase again.
    EXPECT_TRUE(E::adquiridas_arma.empty());
    step();
    // The button is asked for again after a step instead of being read through the earlier
    // pointer. One paid refresh has raised the price from 3 to 4.
    EXPECT_EQ(t->refrescar()->get_text(), "REFRESCAR · 4 CRISTALES DE ARMA");
}

TEST_F(TiendasTest, EspecialesDelVaqueroYFijosDelPersonaje) {
    // 600 pays for the first bounce at 500 and leaves 100, too little for the second at 1000; that
    // is why the button ends up disabled below.
    guardar_con_cristales(600.0, 500.0);
    tiendas* t = entrar("MejorasArma");
    ASSERT_NE(t, nullptr);
    engine::Button* rebotes = dynamic_cast<engine::Button*>(t->columna()->get_node_or_null("Especiales/Rebotes"));
    ASSERT_NE(rebotes, nullptr);
    EXPECT_EQ(tiendas::texto_de(rebotes), "REBOTE 1 · 500 CRISTALES DE ARMA");
    rebotes->pressed.emit();
    // The same pointer is read before and after the purchase: the special button changes its text
    // in place to offer the next level.
    EXPECT_EQ(tiendas::texto_de(rebotes), "REBOTE 2 · 1000 CRISTALES DE ARMA");
    EXPECT_TRUE(rebotes->is_disabled());
    EXPECT_EQ(dynamic_cast<engine::Label*>(t->columna()->get_node_or_null("Mensaje"))->get_text(),
              tiendas::MENSAJE_ESPECIAL);

    cancelar();
    tiendas* p = entrar("MejorasPersonaje");
    ASSERT_NE(p, nullptr);
    // The ids double as node names under FijosPersonaje. Nothing has been bought for the
    // character, so each one shows level 0.
    for (const char* id : {"suerte", "esquiva", "defensa", "recuperacion"}) {
        auto* b = dynamic_cast<engine::Button*>(p->columna()->get_node_or_null(std::string("FijosPersonaje/") + id));
        ASSERT_NE(b, nullptr) << id;
        EXPECT_NE(tiendas::texto_de(b).find(" · NIVEL 0\n"), std::string::npos) << id;
        EXPECT_EQ(b->get_tooltip_text(), tiendas::HINT_FIJO);
    }
}

TEST_F(TiendasTest, LosPanelesDeEstadisticasSiguenUnaPartidaGuionizada) {
    engine::Node* partida = nullptr;
    paneles_niveles* paneles = partida_con_paneles(partida);
    ASSERT_NE(paneles, nullptr);
    EXPECT_TRUE(paneles->is_visible());
    // rfind with position 0 can only match at the start, so comparing with 0 means "begins with".
    // The life figures after the prefix are left open.
    EXPECT_EQ(paneles->ultimo_texto_jugador.rfind("JUGADOR · VAQUERO\nVida: ", 0), 0u);
    EXPECT_NE(paneles->ultimo_texto_jugador.find("PISTOLA\nDaño arma: 10.00\nDaño por bala: 20.00\n"),
              std::string::npos);
    EXPECT_NE(paneles->ultimo_texto_jugador.find("Rebotes: 0"), std::string::npos);
    // Phase 1 is the baseline, hence both multipliers at 1.00.
    EXPECT_EQ(paneles->ultimo_texto_enemigos.rfind("ENEMIGOS · FASE 1\nVida / daño ×1.00\nVelocidad ×1.00\n\n", 0), 0u);
    // The wave summary reads the wave manager's own statistics.
    auto* gestor = dynamic_cast<GestorOleadas*>(partida->get_node_or_null("GestorOleadas"));
    ASSERT_NE(gestor, nullptr);
    auto* resumen = dynamic_cast<engine::Label*>(paneles->find_child("ResumenOleada", true));
    ASSERT_NE(resumen, nullptr);
    step(15);
    // The expected text is built from the manager's statistics at the moment of the check, so the
    // label has to have been rebuilt since they last changed.
    EXPECT_EQ(resumen->get_text(), paneles_niveles::resumen_oleada(gestor->estadisticas_aparicion()));
    EXPECT_EQ(resumen->get_text().rfind("OLEADA 1 / ", 0), 0u);

    // Off: hidden, and nothing is rebuilt.
    E::paneles_niveles = false;
    // A marker put in place of the real text: any rebuild during the next 30 steps would overwrite
    // it.
    paneles->ultimo_texto_jugador = "sin tocar";
    step(30);
    EXPECT_FALSE(paneles->is_visible());
    EXPECT_EQ(paneles->ultimo_texto_jugador, "sin tocar");
}

// The gangster's and the pirate's own rows, read from the weapon they carry.
TEST_F(TiendasTest, LosPanelesDelGansterYDelPirataLeenSuArma) {
    struct Caso {
        const char* personaje;
        std::vector<std::string> filas;  // lines the player panel holds, in order
        std::vector<std::string> ausentes;
    };
    // The pirate's figures hang together: 15.75 per pellet times 10 pellets is 157.50 per shot.
    // The gangster's rows stop before their numbers, and his spread and force are compared with
    // the live weapon further down. The absent rows make sure that one weapon's wording does not
    // turn up in another's panel.
    const Caso casos[] = {
        {"pirata",
         {"Dispersión: 20.00°\nFuerza: 22.50\n",
          "TRABUCO\nDaño arma: 13.50\nDaño por perdigón: 15.75\nDaño por descarga: 157.50\n"
          "Perdigones por carga: 10\nCadencia por arma: 1.00/s\n",
          "Perdigones máximos: 40\n"},
         {"Daño por bala"}},
        {"ganster", {"THOMPSON\nDaño arma: ", "\nDaño por bala: "}, {"Daño por perdigón"}},
        {"vaquero", {"PISTOLA\nDaño arma: "}, {"Dispersión"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.personaje);
        // The character is chosen before the route is asked for, since ruta_juego_activa() is read
        // from the current state.
        E::configurar_personaje(c.personaje);
        E::paneles_niveles = true;
        engine::Node* partida = abrir(E::ruta_juego_activa().c_str());
        ASSERT_NE(partida, nullptr);
        auto* paneles = dynamic_cast<paneles_niveles*>(partida->find_child("PanelesNiveles", true));
        ASSERT_NE(paneles, nullptr);
        step(20);
        const std::string& texto = paneles->ultimo_texto_jugador;
        // Each row is searched from the end of the one before, which checks the order as well as
        // the presence.
        size_t desde = 0;
        for (const std::string& fila : c.filas) {
            const size_t en = texto.find(fila, desde);
            EXPECT_NE(en, std::string::npos) << fila << "\n" << texto;
            // After a missing row the search position stays where it was, so the remaining rows
            // are still checked.
            if (en != std::string::npos) desde = en + fila.size();
        }
        for (const std::string& ausente : c.ausentes) EXPECT_EQ(texto.find(ausente), std::string::npos) << ausente;
        if (std::string(c.personaje) == "ganster") {
            // The player node is called "Vaquero" in the gangster's match too.
            auto* jugador = dynamic_cast<apuntar_objetivo*>(partida->get_node_or_null("Vaquero"));
            ASSERT_NE(jugador, nullptr);
            auto* thompson = dynamic_cast<disparo_thompson*>(jugador->shooting.get());
            ASSERT_NE(thompson, nullptr);
            // Both rows are joined into one string, so they must also be next to each other. The
            // values come from the weapon and the player, not from constants, and follow any
            // change in the balance.
            EXPECT_NE(texto.find(paneles_niveles::fila("Dispersión", thompson->dispersion_grados(), "°") +
                                 paneles_niveles::fila("Fuerza", jugador->contact_damage)),
                      std::string::npos)
                << texto;
        }
    }
}

// Every kind of the catalog answers for its own speed and damage rows.
TEST_F(TiendasTest, LosPanelesDescribenCadaEnemigoPorSusCampos) {
    using Filas = std::vector<std::pair<std::string, double>>;
    // Rows are compared by position, so the order in each list is part of the expectation.
    struct Caso {
        const char* escena;
        Filas esperadas;  // after "vida"
    };
    const Caso casos[] = {
        {"scenes/enemies/robot_asalto", {{"velocidad", 2.0}, {"Golpe", 20.0}}},
        {"scenes/enemies/dron_interceptor", {{"velocidad", 2.53}, {"Golpe", 10.0}}},
        {"scenes/enemies/centinela_plasma",
         {{"velocidad", 1.47}, {"Plasma", 8.0}, {"Intervalo disparo", 2.0}, {"Radio órbita", 3.5}}},
        {"scenes/enemies/robot_blindado", {{"velocidad", 1.07}, {"Barrido (4 impactos)", 10.0}}},
        {"scenes/enemies/titan_asedio", {{"velocidad", 1.6}, {"Plasma", 6.0}, {"Puñetazo", 12.0}, {"Radio órbita", 4.4}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escena);
        // The sample is never added to a tree; its rows come from the fields as instantiated, and
        // the pointer frees it at the end of each round.
        std::unique_ptr<engine::Node> muestra = engine::SceneRegistry::instantiate(c.escena);
        ASSERT_NE(muestra, nullptr);
        auto* enemigo = dynamic_cast<enemigo_esfera*>(muestra.get());
        ASSERT_NE(enemigo, nullptr);
        const Filas datos = paneles_niveles::describir(enemigo);
        // The extra one is the "vida" row that comes first. Asserting the size keeps the indexing
        // below in range.
        ASSERT_EQ(datos.size(), c.esperadas.size() + 1);
        EXPECT_EQ(datos[0].first, "vida");
        EXPECT_DOUBLE_EQ(datos[0].second, enemigo->get_max_health());
        for (size_t i = 0; i < c.esperadas.size(); ++i) {
            EXPECT_EQ(datos[i + 1].first, c.esperadas[i].first);
            EXPECT_DOUBLE_EQ(datos[i + 1].second, c.esperadas[i].second) << c.esperadas[i].first;
        }
        // The phase scaling doubles life and damage at phase 2: the rows follow it.
        EscaladoFase::aplicar(enemigo, 2);
        const Filas escalados = paneles_niveles::describir(enemigo);
        for (size_t i = 1; i < escalados.size(); ++i) {
            const std::string& etiqueta = escalados[i].first;
            // These are the labels whose value is damage, for example Golpe 20 becoming 40. A new
            // damage label in the table above needs adding here, or its doubling goes unchecked.
            // The firing interval and orbit radius match neither branch and are not compared.
            if (etiqueta == "Golpe" || etiqueta == "Plasma" || etiqueta == "Puñetazo" ||
                etiqueta == "Barrido (4 impactos)") {
                EXPECT_DOUBLE_EQ(escalados[i].second, 2.0 * datos[i].second) << etiqueta;
            } else if (etiqueta == "velocidad") {
                // Speed has its own factor for the phase instead of the doubling.
                EXPECT_DOUBLE_EQ(escalados[i].second, EscaladoFase::factor_velocidad(2) * datos[i].second);
            }
        }
    }
}

// Needs no fixture: the summary is computed from the dictionary alone, with no scene or match.
TEST(PanelesNiveles, ResumenDeOleadaYJefe) {
    // An empty dictionary stands for no wave at all and gives the fixed text.
    EXPECT_EQ(paneles_niveles::resumen_oleada({}), paneles_niveles::SIN_OLEADA);
    // The figures add up: 1 eliminated, 2 alive and 2 still to appear make the total of 5. The
    // living are at their maximum of 2, which goes with bloqueado_tope.
    engine::Dictionary s{{"oleada", int64_t{2}}, {"oleadas", int64_t{3}}, {"jefe", false}, {"total", int64_t{5}},
                         {"eliminados", int64_t{1}}, {"vivos", int64_t{2}}, {"max_vivos", int64_t{2}},
                         {"pendientes", int64_t{2}}, {"intervalo", 1.5}, {"espera", 0.25}, {"activo", true},
                         {"bloqueado_tope", true}, {"pendientes_fase", int64_t{9}}};
    EXPECT_EQ(paneles_niveles::resumen_oleada(s),
              "OLEADA 2 / 3\nTotal: 5 · Eliminados: 1\nVivos: 2 / 2 máximo\nPor aparecer: 2\n"
              "Intervalo: 1.50 s · 1 por tanda\nLímite de vivos alcanzado\nPor aparecer en fase: 9");
    // For a boss the title replaces the wave count, and the interval and limit lines go away even
    // though bloqueado_tope is still true. The count for the phase stays.
    s.set("jefe", true);
    EXPECT_EQ(paneles_niveles::resumen_oleada(s),
              "JEFE DE FASE\nTotal: 5 · Eliminados: 1\nVivos: 2 / 2 máximo\nPor aparecer: 2\nPor aparecer en fase: 9");
}

}  // namespace

namespace {

TEST_F(TiendasTest, TiendaDeJuegoMultiplicacionYRefrescoGratis) {
    // Offers, visited marks and the free refresh are all set before the save is written, so the
    // snapshot holds them. With "juego" marked as visited the shop shows these three offers in
    // this order, and the test can address the cards by index.
    E::ofertas_juego = {"multiplicacion", "refresco_gratis", "frecuencia_cristal"};
    E::tiendas_visitadas = engine::Dictionary{{"arma", false}, {"personaje", false}, {"juego", true}};
    E::compras_juego.set("refresco_gratis", int64_t{1});
    guardar_con_cristales(0.0, 0.0, 5000.0);
    tiendas* t = entrar("ValoresJuego");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->ids, (std::vector<std::string>{"multiplicacion", "refresco_gratis", "frecuencia_cristal"}));
    EXPECT_NE(tiendas::texto_de(t->botones[0].get()).find("\n1.00 → 2.00 × mejora si acierta la suerte\n"),
              std::string::npos);
    EXPECT_NE(t->botones[0]->get_tooltip_text().find("\nCada adquisición de bonos tira tu suerte."), std::string::npos);
    // One free use bought: the word stays plural.
    EXPECT_EQ(t->refrescar()->get_text(), "REFRESCAR GRATIS · 1 USOS");

    t->_comprar_indice(0);
    // The bought card keeps its place at index 0 and already describes the next step, from 2.00 to
    // 3.00.
    EXPECT_NE(tiendas::texto_de(t->botones[0].get()).find("· NIVEL 1\n2.00 → 3.00 "), std::string::npos);
    t->refrescar()->pressed.emit();
    // The single free use is spent by this refresh, so the button goes back to a paid price. That
    // price is taken from the state instead of being written out.
    EXPECT_EQ(E::refrescos_gratis_disponibles("juego"), 0);
    EXPECT_EQ(t->refrescar()->get_text(), engine::format("REFRESCAR · %d CRISTALES DE JUEGO",
                                                          static_cast<int>(E::precio_refresco_juego())));
}

TEST_F(TiendasTest, ElGansterVeSusTextosYSusTambores) {
    E::configurar_personaje("ganster");
    // 700 covers the 50 drum at 500.
    guardar_con_cristales(700.0);
    tiendas* t = entrar("MejorasArma");
    ASSERT_NE(t, nullptr);
    auto* titulo = dynamic_cast<engine::Label*>(t->columna()->get_node_or_null("Titulo"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->get_text(), "TIENDA DE THOMPSON · CRISTALES DE ARMA");
    // Looks the button up anew on each call and gives null if the path does not exist.
    auto boton = [&](const char* n) { return dynamic_cast<engine::Button*>(t->columna()->get_node_or_null(n)); };
    ASSERT_NE(boton("Especiales/Tambor100"), nullptr);
    // The node is still named Rebotes for the gangster, but what it sells is his first drum.
    EXPECT_EQ(tiendas::texto_de(boton("Especiales/Rebotes")), "TAMBOR 50 · 500 CRISTALES");
    // The 100-cartridge drum needs the 50 one first.
    EXPECT_TRUE(boton("Especiales/Tambor100")->is_disabled());
    boton("Especiales/Rebotes")->pressed.emit();
    EXPECT_EQ(tiendas::texto_de(boton("Especiales/Rebotes")), "TAMBOR 50 ADQUIRIDO");
    // The purchase counts as a magazine level: 1 is the 50 drum.
    EXPECT_EQ(E::nivel_cargador(), 1);
}

}  // namespace

// Every kind of the catalog listed at once still fits a 1280 × 720 screen.
TEST_F(TiendasTest, LosPanelesDeEstadisticasCabenEnLaPantalla) {
    engine::Node* partida = nullptr;
    paneles_niveles* paneles = partida_con_paneles(partida);
    ASSERT_NE(paneles, nullptr);
    const size_t tipos = std::count(paneles->ultimo_texto_enemigos.begin(), paneles->ultimo_texto_enemigos.end(), '\n');
    // Guards the test itself: with a short list the frames would fit without proving anything.
    EXPECT_GE(tipos, 40u);
    // Columns that together hold the whole text, split between kinds.
    const std::vector<std::string> columnas = paneles_niveles::columnas_enemigos(paneles->ultimo_texto_enemigos);
    ASSERT_EQ(columnas.size(), 3u);
    // Joining the columns with a blank line restores the text exactly, so cuts fall only on blank
    // lines and no kind is split or lost.
    EXPECT_EQ(columnas[0] + "\n\n" + columnas[1] + "\n\n" + columnas[2], paneles->ultimo_texto_enemigos);
    EXPECT_EQ(dynamic_cast<engine::Label*>(paneles->find_child("DatosEnemigos", true))->get_text(), columnas[0]);
    EXPECT_EQ(dynamic_cast<engine::Label*>(paneles->find_child("DatosEnemigos3", true))->get_text(), columnas[2]);
    // A short text stays whole in the first column.
    EXPECT_EQ(paneles_niveles::columnas_enemigos(paneles_niveles::SIN_CATALOGO),
              std::vector<std::string>{paneles_niveles::SIN_CATALOGO});
    for (const char* nombre : {"MarcoDatosJugador", "MarcoDatosJuego", "MarcoDatosEnemigos", "MarcoResumenOleada"}) {
        auto* marco = dynamic_cast<engine::Control*>(paneles->find_child(nombre, false));
        ASSERT_NE(marco, nullptr) << nombre;
        // The layer has no size here: a frame anchored right lies left of x = 0.
        const engine::Rect2 r = marco->get_global_rect();
        // An anchor above 0.5 means the frame hangs from the right edge, so the screen width is
        // added: a frame at x = -400 that is 380 wide runs from 880 to 1260.
        const double izquierda = marco->get_anchor(engine::SIDE_LEFT) > 0.5 ? r.position.x + 1280.0 : r.position.x;
        EXPECT_GE(izquierda, 0.0) << nombre;
        EXPECT_LE(izquierda + r.size.x, 1280.0) << nombre;
        EXPECT_GE(r.position.y, 0.0) << nombre;
        // Above the HUD's lower right panel (XP and times) as well.
        EXPECT_LE(r.position.y + r.size.y, 560.0) << nombre;
    }
    // The flag is static and would otherwise stay on after this test.
    E::paneles_niveles = false;
}
