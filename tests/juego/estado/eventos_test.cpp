// What the run state writes to the test event log: only in the test context.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "scripts/game/registro_prueba.h"
#include "tests/juego/estado_fixture.h"

namespace juego_test {
namespace {

using engine::Dictionary;
using engine::Variant;
using E = EstadoPartida;

class Eventos : public EstadoFixture {
protected:
    void TearDown() override {
        // The log's state is static and outlives the test object, so it is reset here to keep one
        // test's session out of the next.
        RegistroPrueba::reiniciar();
        EstadoFixture::TearDown();
    }
    // The events of the open log after its first line, in order.
    static std::vector<Dictionary> eventos() {
        std::vector<Dictionary> lista;
        // A log that cannot be read counts as empty text and so gives an empty list.
        std::istringstream lineas(engine::UserData::read(RegistroPrueba::ruta).value_or(""));
        for (std::string linea; std::getline(lineas, linea);) {
            std::optional<Variant> datos = engine::parse_json(linea);
            // Lines that don't parse to a dictionary are skipped without failing the test.
            if (datos && datos->is_dictionary()) lista.push_back(datos->as_dictionary());
        }
        // The first parsed entry opens the log and is not an event of the test. The check matters
        // because erasing begin() of an empty vector is undefined.
        if (!lista.empty()) lista.erase(lista.begin());
        return lista;
    }
};

TEST_F(Eventos, CurrencyAndPurchasesAreLoggedInTheTestContext) {
    E::preparar_contexto_prueba();
    RegistroPrueba::iniciar_sesion();
    // One purchase of this upgrade makes the multiplier 1.2, so the 5 crystals added below count
    // as 6 and the balance goes from 2 to 8.
    E::compras_arma.set("valor_cristal", int64_t{1});
    E::divisas.set("cristales", 2.0);
    E::fase = 2;
    E::oleada = 5;
    E::sumar_divisa("cristales", 5);
    ASSERT_TRUE(E::guardar_continuacion(1, 2));
    E::ofertas_arma = {"dano"};
    // The fixed seed keeps whatever the purchase draws from this generator the same on every run.
    E::rng_compras.set_seed(3);
    ASSERT_TRUE(E::comprar_mejora_arma("dano"));

    const std::vector<Dictionary> lista = eventos();
    // Exactly two events: the currency gain, then the purchase. Saving the continuation between
    // them adds none.
    ASSERT_EQ(lista.size(), 2u);
    const Dictionary& divisa = lista[0];
    EXPECT_EQ(divisa.get("evento"), Variant("divisa"));
    EXPECT_EQ(divisa.get("divisa"), Variant("cristales"));
    EXPECT_EQ(divisa.get("cantidad_base"), Variant(int64_t{5}));
    EXPECT_DOUBLE_EQ(divisa.get_real("multiplicador"), 1.2);
    EXPECT_DOUBLE_EQ(divisa.get_real("cantidad_efectiva"), 6.0);
    // The event carries the balance from both before and after the gain, so 2 + 6 = 8 can be
    // checked from the log alone.
    EXPECT_EQ(divisa.get("saldo_antes"), Variant(2.0));
    EXPECT_EQ(divisa.get("saldo_despues"), Variant(8.0));
    EXPECT_EQ(divisa.get("fase"), Variant(int64_t{2}));
    EXPECT_EQ(divisa.get("oleada"), Variant(int64_t{5}));
    const Dictionary& compra = lista[1];
    EXPECT_EQ(compra.get("evento"), Variant("compra_arma"));
    EXPECT_EQ(compra.get("id"), Variant("dano"));
    EXPECT_EQ(compra.get("coste"), Variant(8.0));
    // The price of 8 uses up the whole balance, and the event shows what is left after paying. The
    // purchase count is likewise the one after buying.
    EXPECT_EQ(compra.get("cristales"), Variant(0.0));
    EXPECT_EQ(compra.get("compras"), Variant(int64_t{1}));
}

TEST_F(Eventos, NothingIsLoggedInTheMainContext) {
    // The session is started here as well, so the missing preparar_contexto_prueba call is what
    // keeps the currency gain out of the log.
    RegistroPrueba::iniciar_sesion();
    E::sumar_divisa("monedas", 3);
    EXPECT_TRUE(eventos().empty());
}

}  // namespace
}  // namespace juego_test
