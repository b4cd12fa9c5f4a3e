// The coin-upgrade screen: attribute summary, the four cards against their
// prices, purchases with and without luck, and the way into the match.
#include <string>

#include "engine/core/random.h"
#include "engine/core/unicode.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/color_rect.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/preparacion_partida.h"
#include "tests/juego/entre_fases/entre_fases_fixture.h"
#include "tests/juego/suerte_compras.h"

namespace {

using entre_fases_test::EntreFasesFixture;
using E = EstadoPartida;
using juego_test::fijar_suerte;
using P = continuacion_personaje;
const std::string C = std::string(P::COLUMNA) + "/";

// The helpers reach every control by its node path under the screen's column, so renaming or
// moving a node in the screen breaks these tests even when the behaviour stays the same.
class ContinuacionTest : public EntreFasesFixture {
protected:
    // The cast gives null when a different screen opened, which is why tests that go on to read
    // cards or labels assert the pointer first. A save has to exist before this call, so each test
    // calls guardar beforehand.
    P* abrir_mejoras() { return dynamic_cast<P*>(abrir(E::RUTA_MEJORAS)); }
    engine::Button* tarjeta(P* p, const char* nombre) { return nodo<engine::Button>(p, C + "Tarjetas/" + nombre); }
    // The caption is read from a child node of the card, not from the button's own text.
    std::string leyenda(P* p, const char* nombre) {
        return texto(p, C + "Tarjetas/" + nombre + "/" + P::TEXTO_TARJETA);
    }
    std::string mensaje(P* p) { return texto(p, C + "Mensaje"); }
    // Luck banners live under the root, outside the screen.
    int avisos() {
        // Counts only direct children of the root that are canvas layers, each cast adding 0 or 1.
        // A layer nested inside the screen is not counted.
        int n = 0;
        for (engine::Node* hijo : root()->get_children()) n += dynamic_cast<engine::CanvasLayer*>(hijo) != nullptr;
        return n;
    }
};

TEST_F(ContinuacionTest, ResumeLosAtributosEfectivosDelVaquero) {
    // The second argument is 3 here, yet the summary expected below still reads Oleada 1.
    guardar(2, 3, 100.0);
    P* p = abrir_mejoras();
    ASSERT_NE(p, nullptr);
    // Strength, cadence, reload, range and coin value are taken from the effective attributes, so
    // the expected text follows them. Health, weapon damage and magazine are literals and must
    // match the fixture's snapshot.
    const engine::Dictionary a = E::atributos_recuperados();
    const std::string c = P::n(a.get_real("contacto"));
    // Coin value is held as a fraction and shown as a percentage, so 1.0 reads 100.00%. Damage per
    // projectile is the weapon's 12 plus the whole of the character's strength, with no division
    // for the pistol.
    EXPECT_EQ(texto(p, C + "Datos/Informacion"),
              E::personaje_ui()->nombre + " · Fase 2 · Oleada 1\n" +
                  "Fuerza: " + c + "   Vida máxima: 150.00   Valor monedas: " + P::n(a.get_real("valor_moneda") * 100) +
                  "%\n" + "Pistola: 12.00 daño de arma + " + c + " de personaje = " + P::n(12.0 + a.get_real("contacto")) +
                  " por proyectil\n" + "Cadencia: " + P::n(a.get_real("cadencia")) + "/s · Recarga: " +
                  P::n(a.get_real("recarga")) + " s · Alcance: " + P::n(a.get_real("alcance")) + " · Cargador: 10\n" +
                  "Nivel: 3 · XP: 12.50/80 · Multiplicador XP: 110.00% · Proyectil: 45.00 m/s");
    EXPECT_EQ(texto(p, C + "Saldo"), Formato::saldos(E::divisas));
    EXPECT_TRUE(nodo<engine::Button>(p, C + "Acciones/Continuar")->has_focus());
    EXPECT_NE(nodo<engine::TextureRect>(p, C + "Datos/Retrato")->get_texture(), nullptr);
}

TEST_F(ContinuacionTest, ElPirataDivideLaFuerzaEntreSusPerdigones) {
    E::configurar_personaje("pirata");
    engine::Dictionary inicio = instantanea();
    // Weapon damage already counts per pellet, while strength is shared out: 22.5 / 10 = 2.25,
    // plus 2.00 gives 4.25 per pellet, and ten pellets make 42.50 per shot.
    inicio.set("dano", 2.0);
    inicio.set("contacto", 22.5);
    guardar(1, 1, 0.0, false, inicio);
    P* p = abrir_mejoras();
    ASSERT_NE(p, nullptr);
    // The literals in the expected line hold only for ten pellets, so a different count stops the
    // test here and not at a confusing text mismatch.
    ASSERT_EQ(E::perdigones_pirata(), 10);
    const std::string info = texto(p, C + "Datos/Informacion");
    EXPECT_NE(info.find("\nTrabuco: 2.00 daño de arma + 2.25 de personaje = 4.25 por perdigón; "
                        "42.50 por descarga de 10 perdigones\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find(" · Cargas: "), std::string::npos) << info;
    EXPECT_NE(info.find("\nDispersión: " + P::n(E::concentracion_pirata()) + "°\n"), std::string::npos) << info;
}

TEST_F(ContinuacionTest, LasTarjetasMuestranNivelValorPasoYPrecio) {
    guardar(1, 1, 0.0);
    P* p = abrir_mejoras();
    ASSERT_NE(p, nullptr);
    const MejorasPermanentes& cat = *E::CONFIG_PERMANENTES;
    // These two asserts pin the inputs of the literal caption below: 1.0 shows as 100.00, and a
    // step of 0.2 gives 120.00% and +20.00%.
    ASSERT_DOUBLE_EQ(E::atributos_recuperados().get_real("valor_moneda"), 1.0);
    ASSERT_DOUBLE_EQ(cat.mejora("monedas", 0), 0.2);
    // The price index is the number of purchases already made: 0 is the price asked now, 1 the
    // price of the following purchase.
    EXPECT_EQ(leyenda(p, "Monedas"),
              "MONEDAS MÁS VALIOSAS\n\nNivel 0 → 1\n100.00 → 120.00%\n+20.00%\n\nCOMPRAR: " +
                  std::to_string(cat.precio("monedas", 0)) + " monedas\nPróxima compra: " +
                  std::to_string(cat.precio("monedas", 1)));
    // Health grows by a flat amount and carries no percent sign, unlike the coin value.
    EXPECT_EQ(leyenda(p, "Vida"),
              "VIDA MÁXIMA\n\nNivel 0 → 1\n150.00 → " + P::n(150.0 + cat.mejora("vida", 0)) + "\n+" +
                  P::n(cat.mejora("vida", 0)) + "\n\nCOMPRAR: " + std::to_string(cat.precio("vida", 0)) +
                  " monedas\nPróxima compra: " + std::to_string(cat.precio("vida", 1)));
    // The lengths cover the heading and its blank line: 20 letters and spaces plus two newlines
    // make 22. The next check adds one more character, the N that starts the level line.
    EXPECT_EQ(leyenda(p, "Fuerza").substr(0, 22), "FUERZA DEL PERSONAJE\n\n");
    EXPECT_EQ(leyenda(p, "FrecuenciaMonedas").substr(0, 24), "FRECUENCIA DE MONEDAS\n\nN");
}

TEST_F(ContinuacionTest, UnaTarjetaSeApagaCuandoLasMonedasNoLlegan) {
    const MejorasPermanentes& cat = *E::CONFIG_PERMANENTES;
    // The balance will equal this price exactly, which tests the boundary: a card whose price
    // matches the balance must stay enabled, and buying it must leave 0.
    const int64_t primero = cat.precio("fuerza", 0);
    // Exactly one strength purchase.
    guardar(1, 1, static_cast<double>(primero));
    // With luck forced off, the purchase counts once, shows the plain message and raises no
    // banner.
    fijar_suerte(false);
    P* p = abrir_mejoras();
    ASSERT_NE(p, nullptr);
    struct Caso {
        const char* tarjeta;
        const char* id;
        const char* tooltip;
    };
    for (const Caso& c : {Caso{"Fuerza", "fuerza", P::TOOLTIP_REINICIA}, Caso{"Vida", "vida", P::TOOLTIP_REINICIA},
                          Caso{"Monedas", "monedas", P::TOOLTIP_CONSERVA},
                          Caso{"FrecuenciaMonedas", "frecuencia_monedas", P::TOOLTIP_CONSERVA}}) {
        // The expected state comes from the catalogue's prices, so other cards that cost no more
        // than strength are expected to be enabled too.
        const bool alcanza = cat.precio(c.id, 0) <= primero;
        EXPECT_EQ(tarjeta(p, c.tarjeta)->is_disabled(), !alcanza) << c.id;
        EXPECT_EQ(tarjeta(p, c.tarjeta)->get_tooltip_text(), alcanza ? c.tooltip : P::TOOLTIP_SIN_MONEDAS) << c.id;
    }
    // The press below is emitted straight on the signal, so this assert is what establishes that
    // the card was really available.
    ASSERT_FALSE(tarjeta(p, "Fuerza")->is_disabled());
    const std::string antes = texto(p, C + "Datos/Informacion");

    tarjeta(p, "Fuerza")->pressed.emit();
    EXPECT_EQ(E::compras_de(E::compras_permanentes, "fuerza"), 1);
    EXPECT_DOUBLE_EQ(E::saldo("monedas"), 0.0);
    EXPECT_EQ(mensaje(p), P::MENSAJE_COMPRA);
    EXPECT_EQ(avisos(), 0);
    // Texts rebuilt: the card moved a level, the summary and balance follow.
    EXPECT_NE(leyenda(p, "Fuerza").find("Nivel 1 → 2"), std::string::npos);
    EXPECT_NE(texto(p, C + "Datos/Informacion"), antes);
    EXPECT_EQ(texto(p, C + "Saldo"), Formato::saldos(E::divisas));
    // With the balance at 0 every card must go dark, including the one just bought, and the
    // tooltip must switch to the reason.
    for (const char* t : P::TARJETAS) {
        EXPECT_TRUE(tarjeta(p, t)->is_disabled()) << t;
        EXPECT_EQ(tarjeta(p, t)->get_tooltip_text(), P::TOOLTIP_SIN_MONEDAS) << t;
    }
    // The purchase is in the save.
    auto guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->get_dictionary("compras_permanentes").get_int("fuerza"), 1);
}

TEST_F(ContinuacionTest, UnaCompraConSuerteLoDiceYMuestraElAviso) {
    guardar(1, 1, 500.0);
    P* p = abrir_mejoras();
    ASSERT_NE(p, nullptr);
    // Luck at its cap and a game-shop multiplication of 2: a factor of 3.
    E::extras_suerte.set("personaje", engine::Dictionary{{"suerte", 0.77}});
    E::compras_juego.set("multiplicacion", int64_t{2});
    // Luck is forced on so that the multiplied purchase does not depend on a random draw.
    fijar_suerte(true);
    tarjeta(p, "Vida")->pressed.emit();
    ASSERT_EQ(E::ultimo_multiplicador, 3);
    EXPECT_EQ(mensaje(p), "¡Suerte! Mejora ×3, solo esta compra.");
    EXPECT_EQ(avisos(), 1);
}

TEST_F(ContinuacionTest, UnGuardadoFallidoNoSeAnunciaComoGuardado) {
    guardar(1, 1, 500.0);
    P* p = abrir_mejoras();
    ASSERT_NE(p, nullptr);
    fijar_suerte(false);
    // A folder where the save goes: the write cannot replace it.
    ASSERT_TRUE(static_cast<bool>(engine::UserData::remove(E::PRINCIPAL_VAQUERO)));
    // The old save has to be removed first, because a folder cannot be created at a path that a
    // file still occupies.
    ASSERT_TRUE(static_cast<bool>(engine::UserData::make_folders(E::PRINCIPAL_VAQUERO)));
    tarjeta(p, "Fuerza")->pressed.emit();
    // The purchase stays in memory even though the write failed; only the message differs, giving
    // the error in place of the saved wording.
    EXPECT_EQ(E::compras_de(E::compras_permanentes, "fuerza"), 1);
    ASSERT_FALSE(E::error_guardado.empty());
    EXPECT_EQ(mensaje(p).find("Mejora adquirida y guardada"), std::string::npos);
    EXPECT_NE(mensaje(p).find(E::error_guardado), std::string::npos);
}

TEST_F(ContinuacionTest, ConFasePendienteElBotonAvanza) {
    // The last argument marks the phase as pending, which changes both the button's text and the
    // opening message.
    guardar(2, 1, 10.0, true);
    P* p = abrir_mejoras();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(texto(p, C + "Acciones/Continuar"), P::TEXTO_AVANZAR);
    EXPECT_EQ(mensaje(p), P::MENSAJE_FASE_PENDIENTE);
}

TEST_F(ContinuacionTest, VolverYCancelarLlevanAlCentro) {
    guardar(1, 1, 10.0);
    pulsar(abrir_mejoras(), C + "Acciones/Volver");
    EXPECT_NE(dynamic_cast<preparacion_partida*>(actual()), nullptr);
    // The first press replaced the screen with the hub, so it must be opened again before the
    // cancel route can be tried.
    abrir_mejoras();
    cancelar();
    EXPECT_NE(dynamic_cast<preparacion_partida*>(actual()), nullptr);
}

TEST_F(ContinuacionTest, EntrarAbreLaPartidaEnLaOleada1) {
    guardar(1, 4, 10.0);
    pulsar(abrir_mejoras(), C + "Acciones/Continuar");
    auto* g = dynamic_cast<gestor_partida*>(actual());
    ASSERT_NE(g, nullptr);
    // The save was made with 4 as its second argument, but the match must start at wave 1. The
    // checks below confirm that saved health and range reach the live player.
    EXPECT_EQ(g->gestor_oleadas->oleada_actual, 1);
    EXPECT_EQ(E::estado_partida, "en_curso");
    EXPECT_DOUBLE_EQ(g->jugador->max_health, 150.0);
    EXPECT_DOUBLE_EQ(g->jugador->shooting->max_range, 6.0);
}

TEST_F(ContinuacionTest, CerrarLaVentanaReescribeElGuardadoSinBonos) {
    engine::Dictionary con_bonos = instantanea();
    con_bonos.set("bonos_gratuitos", engine::Dictionary{{"dano", int64_t{2}}});
    guardar(3, 2, 10.0, false, con_bonos);
    P* p = abrir_mejoras();
    ASSERT_NE(p, nullptr);
    // Deleting the file first means that whatever is read back afterwards was written by
    // preparar_salida_guardado, not left over from guardar.
    ASSERT_TRUE(static_cast<bool>(engine::UserData::remove(E::PRINCIPAL_VAQUERO)));
    ASSERT_TRUE(p->preparar_salida_guardado());
    auto guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->get_int("fase"), 3);
    EXPECT_EQ(guardado->get_int("oleada"), E::continuacion.get_int("oleada"));
    // The snapshot went in with a free damage bonus of 2, so an empty dictionary here shows that
    // the rewrite dropped it.
    EXPECT_TRUE(guardado->get_dictionary("inicio_fase").get_dictionary("bonos_gratuitos").empty());
}

}  // namespace
