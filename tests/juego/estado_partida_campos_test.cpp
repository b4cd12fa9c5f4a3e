/*
 * Checks access to the run state by field name: reading, writing, capturing all fields and
 * restoring them. The names in campos_esperados are compared with the table the state itself
 * reports, so a field added on one side only is noticed. The restore test captures the state,
 * overwrites every field with a different value of an accepted type, and expects the capture to
 * bring everything back, including the next random draws. The fixture resets the static state
 * around each test, which the start values rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "tests/juego/estado_fixture.h"

namespace juego_test {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

using CamposPorNombre = EstadoFixture;

// Every field the run state holds.
const std::vector<std::string> campos_esperados = {
    "personaje_actual", "CONFIG_ARMAS", "CONFIG_PERSONAJE", "CONFIG_PERMANENTES", "modo_prueba", "modo_doble",
    "modo_vaquero_manga", "rutas_personajes", "ruta_continuacion_normal", "ruta_continuacion_prueba",
    "ruta_continuacion_doble", "ruta_continuacion", "estado_partida", "en_partida", "combate_activo", "pausado",
    "mensaje_resultado", "fase_pendiente", "solicitud_continuar", "puede_cargar", "continuacion", "tiempo_intento",
    "registro_balance", "origen_balance_sha256", "acceso_tienda_pendiente", "pantalla_completa", "panel_depuracion",
    "repeticion_muerte", "paneles_niveles", "camara_primera_persona", "bonos_valor_cristales",
    "bonos_frecuencia_divisas", "bono_valor_moneda", "bonos_caracteristicas", "fase", "oleada", "oleadas_totales",
    "monedas", "cristales", "nivel", "experiencia", "experiencia_maxima", "jefe_nombre", "jefe_vida",
    "jefe_vida_maxima", "divisas", "inicio_fase", "compras_arma", "compras_personaje", "compras_juego",
    "compras_permanentes", "ofertas_arma", "ofertas_personaje", "ofertas_juego", "adquiridas_arma",
    "adquiridas_personaje", "adquiridas_juego", "refrescos_arma", "refrescos_personaje", "refrescos_juego",
    "tiendas_visitadas", "extras_suerte", "usos_refresco_gratis", "refrescos_reinicio_pendiente", "rng_compras",
    "ultimo_multiplicador", "valor_moneda_conservado", "frecuencia_moneda_conservada",
    // Also read by name elsewhere: the phase's bonus ids and the continue flag.
    "mejoras", "puede_continuar",
    // The last save failure, for the screens' status line.
    "error_guardado"};

// A value of the same kind that differs from `valor`.
Variant otro_valor(const std::string& nombre, const Variant& valor) {
    // The type is kept because a write of another type is refused. An empty value has no type to
    // keep, so it gets an integer, which an optional number such as oleada accepts.
    switch (valor.type()) {
        case Variant::Type::Nil: return Variant(int64_t{3});
        case Variant::Type::Bool: return Variant(!valor.as_bool());
        case Variant::Type::Int: return Variant(valor.as_int() + 5);
        case Variant::Type::Real: return Variant(valor.as_real() + 1.5);
        case Variant::Type::String: return Variant(valor.as_string() + "_otro");
        case Variant::Type::Array: {
            // Works on a copy and appends a string, since the offer lists refuse elements that are
            // not strings.
            Array lista = valor.as_array();
            lista.emplace_back("nuevo");
            return Variant(lista);
        }
        case Variant::Type::Dictionary: {
            // The generator is exposed as a dictionary of two integers, its seed and its state, so
            // it gets a new pair instead of an extra key.
            if (nombre == "rng_compras") return Variant(Dictionary{{"semilla", int64_t{99}}, {"estado", int64_t{12345}}});
            Dictionary datos = valor.as_dictionary();
            // The added value is nested two levels deep, with an integer and a real inside, so the
            // round trip also covers containers within containers.
            datos.set("clave_nueva", Dictionary{{"interior", Array{int64_t{1}, 2.5}}});
            return Variant(datos);
        }
        default: return Variant();
    }
}

TEST_F(CamposPorNombre, TableHoldsEveryFieldOnce) {
    std::vector<std::string> nombres = EstadoPartida::nombres_campos();
    // Equal sizes together with each expected name found exactly once leave no room for an extra
    // or repeated name in the table.
    EXPECT_EQ(nombres.size(), campos_esperados.size());
    for (const std::string& nombre : campos_esperados) {
        EXPECT_EQ(std::count(nombres.begin(), nombres.end(), nombre), 1) << nombre;
    }
}

TEST_F(CamposPorNombre, RestoringEveryFieldGivesBackTheSameStateAndDraws) {
    // One number is drawn after seeding, so the state has moved on from the seed. A restore that
    // brought back only the seed would repeat that first number and fail at the end.
    EstadoPartida::rng_compras.set_seed(2024);
    EstadoPartida::rng_compras.randf();
    EstadoPartida::fase = 4;
    EstadoPartida::divisas.set("monedas", 17.25);
    EstadoPartida::inicio_fase = Dictionary{{"bonos_gratuitos", Dictionary{{"dano", int64_t{2}}}}};
    EstadoPartida::ofertas_arma = {"dano", "alcance"};
    const Dictionary guardado = EstadoPartida::capturar_campos();

    // A separate generator works out the coming draws without advancing the real one. The state is
    // set after the seed, so whatever seeding does to it is overwritten.
    engine::RandomNumberGenerator copia;
    copia.set_seed(EstadoPartida::rng_compras.seed());
    copia.set_state(EstadoPartida::rng_compras.state());
    // Elements of a braced list are evaluated from left to right, so the array holds the three
    // draws in order.
    const double esperadas[] = {copia.randf(), copia.randf(), copia.randf()};

    // Every field is changed, not just those set above, so a field that the capture or the restore
    // skips would keep its changed value and break the comparison below.
    for (const std::string& nombre : EstadoPartida::nombres_campos()) {
        const Variant antes = EstadoPartida::leer_campo(nombre);
        const Variant nuevo = otro_valor(nombre, antes);
        ASSERT_TRUE(EstadoPartida::escribir_campo(nombre, nuevo)) << nombre;
        // An accepted write must also be visible on reading back. Otherwise a field that ignores
        // writes would appear to be restored correctly.
        EXPECT_NE(EstadoPartida::leer_campo(nombre), antes) << nombre;
    }
    EstadoPartida::rng_compras.randf();
    EXPECT_NE(EstadoPartida::capturar_campos(), guardado);

    EstadoPartida::restaurar_campos(guardado);
    EXPECT_EQ(EstadoPartida::capturar_campos(), guardado);
    EXPECT_EQ(EstadoPartida::fase, 4);
    EXPECT_EQ(EstadoPartida::ofertas_arma, (std::vector<std::string>{"dano", "alcance"}));
    // The configuration must point to its original resource path again after having been
    // overwritten in the loop.
    EXPECT_EQ(EstadoPartida::CONFIG_ARMAS.ruta(), "assets/data/mejoras_armas");
    // The draws are compared exactly, with no tolerance, because an equal seed and state must give
    // identical numbers.
    for (double esperada : esperadas) EXPECT_EQ(EstadoPartida::rng_compras.randf(), esperada);
}

TEST_F(CamposPorNombre, ReadsAreCopiesAndWritesRefuseOtherTypes) {
    Variant divisas = EstadoPartida::leer_campo("divisas");
    // The change goes through a pointer into the value that was read. The balance staying at 0
    // shows that the state does not share that dictionary.
    divisas.dictionary_ptr()->set("monedas", 99.0);
    EXPECT_EQ(EstadoPartida::saldo("monedas"), 0.0);

    EXPECT_FALSE(EstadoPartida::escribir_campo("no_existe", Variant(true)));
    // Types are not converted: an integer is no boolean, a list of integers is no list of ids, and
    // a generator needs an integer seed. An unknown name is refused in the same way.
    EXPECT_FALSE(EstadoPartida::escribir_campo("en_partida", Variant(int64_t{1})));
    EXPECT_FALSE(EstadoPartida::escribir_campo("ofertas_arma", Variant(Array{int64_t{1}})));
    EXPECT_FALSE(EstadoPartida::escribir_campo("rng_compras", Variant(Dictionary{{"semilla", 1.5}})));
    // A refused write must leave the old value in place, not a default or a half-written one.
    EXPECT_FALSE(EstadoPartida::en_partida);
    EXPECT_TRUE(EstadoPartida::ofertas_arma.empty());
    EXPECT_TRUE(EstadoPartida::leer_campo("no_existe").is_nil());

    EXPECT_TRUE(EstadoPartida::escribir_campo("oleada", Variant(int64_t{6})));
    EXPECT_EQ(EstadoPartida::oleada, 6);
    // An empty value is a valid write for an optional field and clears it, whereas the boolean
    // above accepts only its own type.
    EXPECT_TRUE(EstadoPartida::escribir_campo("oleada", Variant()));
    EXPECT_FALSE(EstadoPartida::oleada.has_value());
}

// These values come from the reset in the fixture's SetUp. The save names are compared literally
// because a changed name would leave existing saves unfound.
TEST_F(CamposPorNombre, StartValues) {
    EXPECT_EQ(EstadoPartida::personaje_actual, "vaquero");
    EXPECT_EQ(EstadoPartida::estado_partida, "menu");
    EXPECT_TRUE(EstadoPartida::combate_activo);
    EXPECT_TRUE(EstadoPartida::pantalla_completa);
    EXPECT_TRUE(EstadoPartida::repeticion_muerte);
    EXPECT_TRUE(EstadoPartida::camara_primera_persona);
    EXPECT_TRUE(EstadoPartida::refrescos_reinicio_pendiente);
    EXPECT_EQ(EstadoPartida::ultimo_multiplicador, 1);
    EXPECT_EQ(EstadoPartida::ruta_continuacion, "partida_principal_balance_v3.json");
    EXPECT_EQ(EstadoPartida::ruta_continuacion_prueba, "prueba_fase10_reintentos_v2.json");
    EXPECT_EQ(EstadoPartida::ruta_continuacion_doble, "prueba_doble_archivada_v2.json");
    EXPECT_EQ(EstadoPartida::rutas_personajes.get_string("pirata"), "partida_principal_pirata_v1.json");
    // Only the number of counters is fixed here, so adding an upgrade means updating these sizes
    // as well.
    EXPECT_EQ(EstadoPartida::compras_arma.size(), 21u);
    EXPECT_EQ(EstadoPartida::compras_personaje.size(), 12u);
    EXPECT_EQ(EstadoPartida::compras_juego.size(), 4u);
    EXPECT_EQ(EstadoPartida::compras_permanentes.size(), 4u);
    // All four balances exist from the start as reals at zero, and all three shops as unvisited,
    // so code reading them finds each key present.
    EXPECT_EQ(EstadoPartida::divisas, (Dictionary{{"monedas", 0.0}, {"cristales", 0.0},
                                                  {"cristales_personaje", 0.0}, {"cristales_juego", 0.0}}));
    EXPECT_EQ(EstadoPartida::tiendas_visitadas,
              (Dictionary{{"arma", false}, {"personaje", false}, {"juego", false}}));
}

}  // namespace
}  // namespace juego_test
