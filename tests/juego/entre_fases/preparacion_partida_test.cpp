// The between-phase hub: its scene contract, texts, shop entry rules and exits.
#include <string>
#include <vector>

#include "engine/ui/color_rect.h"
#include "scenes/ui/pantallas_entre_fases.h"
#include "scripts/performance/arranque_movil.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/preparacion_partida.h"
#include "tests/juego/entre_fases/entre_fases_fixture.h"

namespace {

using entre_fases_test::EntreFasesFixture;
using E = EstadoPartida;
// Ends in a slash so that a child's path is just C plus its name. Code that needs the column
// itself has to cut that last character off.
const std::string C = std::string(preparacion_partida::COLUMNA) + "/";

class PreparacionTest : public EntreFasesFixture {};

// Builds both screens straight from the registry without switching to them, so only their node
// trees are checked. nodo gives null for a missing path and for a node of another type alike, so
// each expectation covers both.
TEST_F(PreparacionTest, AmbasPantallasCumplenSuContrato) {
    struct Caso {
        const char* ruta;
        std::vector<std::string> etiquetas, botones, imagenes;
    };
    const std::string M = std::string(continuacion_personaje::COLUMNA) + "/";
    const std::vector<Caso> casos{
        {E::RUTA_PREPARACION,
         {C + "Titulo", C + "Informacion"},
         {C + "MejorasArma", C + "MejorasPersonaje", C + "ValoresJuego", C + "Continuar", C + "Volver"},
         {C + "Retrato"}},
        {E::RUTA_MEJORAS,
         {M + "Datos/Informacion", M + "Saldo", M + "Mensaje"},
         {M + "Tarjetas/Fuerza", M + "Tarjetas/Vida", M + "Tarjetas/Monedas", M + "Tarjetas/FrecuenciaMonedas",
          M + "Acciones/Volver", M + "Acciones/Continuar"},
         {M + "Datos/Retrato"}},
    };
    for (const Caso& caso : casos) {
        ASSERT_TRUE(engine::SceneRegistry::has(caso.ruta)) << caso.ruta;
        std::unique_ptr<engine::Node> escena = engine::SceneRegistry::instantiate(caso.ruta);
        ASSERT_NE(escena, nullptr);
        // The hub's column path, without its slash, is looked up in both scenes, so the upgrade
        // screen must have a node at that same path too.
        ASSERT_NE(escena->get_node_or_null(C.substr(0, C.size() - 1)), nullptr) << caso.ruta;
        for (const std::string& r : caso.etiquetas) EXPECT_NE(nodo<engine::Label>(escena.get(), r), nullptr) << r;
        for (const std::string& r : caso.botones) EXPECT_NE(nodo<engine::Button>(escena.get(), r), nullptr) << r;
        for (const std::string& r : caso.imagenes) EXPECT_NE(nodo<engine::TextureRect>(escena.get(), r), nullptr) << r;
    }
    // The instance is a temporary that lives until the end of the statement. The cast pointer may
    // be compared with null here but must not be kept.
    EXPECT_NE(dynamic_cast<preparacion_partida*>(engine::SceneRegistry::instantiate(E::RUTA_PREPARACION).get()), nullptr);
    EXPECT_NE(dynamic_cast<continuacion_personaje*>(engine::SceneRegistry::instantiate(E::RUTA_MEJORAS).get()), nullptr);
}

TEST_F(PreparacionTest, SinContinuacionElCentroVuelveAlMenuYLaTiendaDeMonedasAlCentro) {
    abrir(E::RUTA_PREPARACION);
    // abrir has already run the frame that brings the hub in; the hub's own switch to the menu
    // takes one more.
    step();
    EXPECT_TRUE(en_menu());
    // The coin screen goes to the hub, which (still without a save) goes on to the menu.
    abrir(E::RUTA_MEJORAS);
    // Two redirects follow, one frame each. Stepping once at a time lets the test see the hub in
    // between instead of only the final menu.
    step();
    EXPECT_NE(dynamic_cast<preparacion_partida*>(actual()), nullptr);
    step();
    EXPECT_TRUE(en_menu());
}

TEST_F(PreparacionTest, MuestraPersonajeFaseArmaYSaldosConLaContinuacion) {
    // guardar empties the purse and the snapshot in memory after writing, so the 35 coins and
    // level 3 expected below can only come from the save. It is written at wave 4, yet the text
    // must say wave 1, because a continued phase starts over.
    guardar(2, 4, 35.0);
    // Set to true beforehand so that the false expected below proves the hub cleared it.
    E::en_partida = true;
    engine::Node* hub = abrir(E::RUTA_PREPARACION);
    ASSERT_NE(dynamic_cast<preparacion_partida*>(hub), nullptr);
    EXPECT_FALSE(E::en_partida);
    EXPECT_EQ(E::personaje_actual, "vaquero");
    EXPECT_DOUBLE_EQ(E::saldo("monedas"), 35.0);
    EXPECT_EQ(E::inicio_fase.get_int("nivel"), 3);
    EXPECT_EQ(texto(hub, C + "Titulo"), "PREPARACIÓN · " + E::personaje_ui()->nombre);
    EXPECT_EQ(texto(hub, C + "Informacion"), "Fase 2 · Oleada 1 · Pistola equipada\n" + Formato::saldos(E::divisas));
    EXPECT_EQ(texto(hub, C + "MejorasArma"), "ENTRAR · ARMA");
    EXPECT_EQ(texto(hub, C + "MejorasPersonaje"), "ENTRAR · PERSONAJE");
    EXPECT_EQ(texto(hub, C + "ValoresJuego"), "MEJORAS DEL JUEGO");
    auto* continuar = nodo<engine::Button>(hub, C + "Continuar");
    ASSERT_NE(continuar, nullptr);
    EXPECT_EQ(continuar->get_tooltip_text(), preparacion_partida::TOOLTIP_CONTINUAR);
    EXPECT_TRUE(continuar->has_focus());
    // The sheet's portrait is shown.
    EXPECT_NE(nodo<engine::TextureRect>(hub, C + "Retrato")->get_texture(), nullptr);
}

TEST_F(PreparacionTest, LasTiendasSeApaganCuandoNoHayNadaAsequible) {
    struct Caso {
        double monedas, cristales;
    };
    for (const Caso caso : {Caso{0.0, 0.0}, Caso{5000.0, 5000.0}}) {
        SCOPED_TRACE(caso.cristales);
        // The state is filled by hand because guardar writes a fixed 7 crystals and leaves out the
        // other two crystal purses, which this case has to vary.
        E::divisas = engine::Dictionary{{"monedas", caso.monedas}, {"cristales", caso.cristales},
                                        {"cristales_personaje", caso.cristales}, {"cristales_juego", caso.cristales}};
        E::inicio_fase = instantanea();
        // The arguments are wave, then phase, the reverse of the fixture's guardar; here both are
        // 1.
        ASSERT_TRUE(E::guardar_continuacion(1, 1));
        engine::Node* hub = abrir(E::RUTA_PREPARACION);
        struct Boton {
            const char* nombre;
            bool abierta;
            const char* tooltip;
        };
        // Asked after the hub is open, so the buttons and these answers come from the same loaded
        // state. The last expectation of the loop ties the answers to the purse as well, 0 closing
        // all three and 5000 opening them, so a button and its rule can't pass by being wrong
        // together.
        const Boton botones[] = {{"MejorasArma", E::puede_entrar_tienda(false), preparacion_partida::TOOLTIP_TIENDA},
                                 {"MejorasPersonaje", E::puede_entrar_tienda(true), preparacion_partida::TOOLTIP_TIENDA},
                                 {"ValoresJuego", E::puede_entrar_juego(), preparacion_partida::TOOLTIP_JUEGO}};
        for (const Boton& b : botones) {
            auto* boton = nodo<engine::Button>(hub, C + b.nombre);
            ASSERT_NE(boton, nullptr);
            EXPECT_EQ(boton->is_disabled(), !b.abierta) << b.nombre;
            EXPECT_EQ(boton->get_tooltip_text(), b.abierta ? b.tooltip : preparacion_partida::TOOLTIP_SIN_MEJORAS)
                << b.nombre;
            // Rich enough for everything, poor enough for nothing.
            EXPECT_EQ(b.abierta, caso.cristales > 0.0) << b.nombre;
        }
    }
}

TEST_F(PreparacionTest, ConFasePendienteAvisaDeQueElSaldoSePierde) {
    guardar(3, 1, 10.0, true);
    engine::Node* hub = abrir(E::RUTA_PREPARACION);
    // guardar reset this flag in memory after saving it, so finding it true shows that the hub
    // restored it from the save. The phase named in the text is still the one just completed, 3,
    // not the next.
    ASSERT_TRUE(E::fase_pendiente);
    EXPECT_EQ(texto(hub, C + "Informacion"),
              "FASE 3 COMPLETADA · Última oportunidad para gastar tus divisas.\n"
              "Conservas los precios actuales. El saldo restante se pierde al avanzar.\n" +
                  Formato::saldos(E::divisas));
    EXPECT_EQ(texto(hub, C + "Continuar"), preparacion_partida::TEXTO_AVANZAR);
}

TEST_F(PreparacionTest, LosModosDeDesarrolloSeNombranEnTituloEInformacion) {
    struct Caso {
        const char* nombre;
        void (*preparar)();
        std::string titulo, informacion;
    };
    // Must match what guardar stores for these cases: the 10 coins passed below and its own fixed
    // 7 crystals.
    const std::string saldos = Formato::saldos(engine::Dictionary{{"monedas", 10.0}, {"cristales", 7.0}});
    const Caso casos[] = {
        {"prueba", [] { E::preparar_contexto_prueba(); }, "PREPARACIÓN · PARTIDA DE PRUEBA",
         "PARTIDA DE PRUEBA · jefe al final de la fase\nFase 2 · Oleada 1 · Arma equipada · tiendas y registro activos\n" +
             saldos + "\nPRUEBA INTERNA"},
        {"manga", [] { E::configurar_prueba_vaquero_manga(); }, "",
         "Fase 2 · Oleada 1 · Pistola equipada\n" + saldos + "\nPRUEBA VISUAL · VAQUERO MANGA"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Drops the mode left by the previous case. The order matters: the mode is set next, and
        // guardar then writes the save under it.
        E::reiniciar();
        caso.preparar();
        guardar(2, 1, 10.0);
        engine::Node* hub = abrir(E::RUTA_PREPARACION);
        ASSERT_NE(dynamic_cast<preparacion_partida*>(hub), nullptr);
        // An empty title in the table stands for the ordinary one. It is worked out here because
        // the character's name depends on the mode, which isn't set yet when the table is built.
        EXPECT_EQ(texto(hub, C + "Titulo"),
                  caso.titulo.empty() ? "PREPARACIÓN · " + E::personaje_ui()->nombre : caso.titulo);
        EXPECT_EQ(texto(hub, C + "Informacion"), caso.informacion);
    }
}

TEST_F(PreparacionTest, ContinuarAbreLasMejorasYVolverOCancelarLlevanAlMenu) {
    // One save serves all three visits. Without it the hub would go to the menu by itself, and the
    // checks on Volver and cancel would prove nothing about them.
    guardar(1, 1, 10.0);
    pulsar(abrir(E::RUTA_PREPARACION), C + "Continuar");
    EXPECT_NE(dynamic_cast<continuacion_personaje*>(actual()), nullptr);

    pulsar(abrir(E::RUTA_PREPARACION), C + "Volver");
    EXPECT_TRUE(en_menu());

    abrir(E::RUTA_PREPARACION);
    cancelar();
    EXPECT_TRUE(en_menu());
}

TEST_F(PreparacionTest, UnaTiendaSinEscenaNoCambiaDePantalla) {
    // A build without the shop screens: the switch is refused, the hub stays,
    // and no access token is left behind to refuse the next shop.
    engine::SceneRegistry::clear();
    escenas::registrar_escenas_entre_fases();
    // Only the general crystals are filled; the weapon button must be enabled on those alone.
    E::divisas = engine::Dictionary{{"monedas", 0.0}, {"cristales", 5000.0}, {"cristales_personaje", 0.0}, {"cristales_juego", 0.0}};
    E::inicio_fase = instantanea();
    ASSERT_TRUE(E::guardar_continuacion(1, 1));
    engine::Node* hub = abrir(E::RUTA_PREPARACION);
    ASSERT_FALSE(nodo<engine::Button>(hub, C + "MejorasArma")->is_disabled());
    pulsar(hub, C + "MejorasArma");
    // Compares the node itself, not its type, so a hub that was rebuilt in place of the old one
    // isn't meant to pass.
    EXPECT_EQ(actual(), hub);
    EXPECT_EQ(E::acceso_tienda_pendiente, "");

    // Once the screen is there, the same button opens it.
    engine::SceneRegistry::register_scene(E::RUTA_TIENDAS, [] { return std::make_unique<engine::Node>("TiendaFalsa"); });
    pulsar(hub, C + "MejorasArma");
    ASSERT_NE(actual(), nullptr);
    EXPECT_EQ(actual()->get_name(), "TiendaFalsa");
    EXPECT_EQ(E::acceso_tienda_pendiente, "arma");
}

TEST_F(PreparacionTest, CadaFotogramaSumaTiempoDeTiendasYCerrarReescribeElGuardado) {
    engine::Dictionary con_bonos = instantanea();
    // Gives the snapshot free bonuses so that the empty dictionary expected at the end means
    // something was dropped on the way to the rewritten save.
    con_bonos.set("bonos_gratuitos", engine::Dictionary{{"dano", int64_t{2}}});
    guardar(2, 3, 10.0, false, con_bonos);
    auto* hub = dynamic_cast<preparacion_partida*>(abrir(E::RUTA_PREPARACION));
    ASSERT_NE(hub, nullptr);
    // Read after abrir, whose frame may already have counted, so the difference covers only the 30
    // steps that follow: 30 / 60 = 0.5 seconds. The tolerance absorbs the rounding of the repeated
    // sums.
    const double antes = E::datos_balance_fase(2).get_real("tiendas_segundos");
    step(30);
    EXPECT_NEAR(E::datos_balance_fase(2).get_real("tiendas_segundos") - antes, 0.5, 1e-9);

    // Loading put the run at wave 1; a later wave stored in it is what gets written.
    E::continuacion.set("oleada", int64_t{3});
    // guardar had also written wave 3, so the old file would satisfy the checks below. With it
    // removed, whatever is read back was written by the close.
    ASSERT_TRUE(static_cast<bool>(engine::UserData::remove(E::PRINCIPAL_VAQUERO)));
    // The window's close saves through the hub, as through every screen that has a run.
    auto* arranque = root()->add_child<ArranqueMovil>();
    arranque->aviso_cierre();
    EXPECT_TRUE(tree().is_quit_requested());
    EXPECT_EQ(tree().get_exit_code(), 0);
    auto guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->get_int("fase"), 2);
    EXPECT_EQ(guardado->get_int("oleada"), 3);
    EXPECT_TRUE(guardado->get_dictionary("inicio_fase").get_dictionary("bonos_gratuitos").empty());
}

}  // namespace
