#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/json.h"
#include "engine/core/random.h"
#include "engine/core/variant.h"
#include "engine/io/user_data.h"
#include "engine/resources/package.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/temp_user_folder.h"

namespace juego_test {

// The game's package, a fresh user data folder and the class-level state at
// its start values, for one test.
class EstadoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Package::reset();  // the build's own package
        EstadoPartida::reiniciar();
        EstadoPartida::rng_compras.set_seed(7);
        AmbienteJuego::reiniciar();
    }
    void TearDown() override {
        EstadoPartida::reiniciar();
        AmbienteJuego::reiniciar();
        engine::Package::reset();
    }

    // The save at a user-folder name, parsed; nullopt when missing or not an object.
    static std::optional<engine::Dictionary> leer_guardado(const std::string& nombre) {
        std::optional<std::string> texto = engine::UserData::read(nombre);
        if (!texto) return std::nullopt;
        std::optional<engine::Variant> datos = engine::parse_json(*texto);
        if (!datos || !datos->is_dictionary()) return std::nullopt;
        return datos->as_dictionary();
    }

    static void escribir_guardado(const std::string& nombre, const engine::Dictionary& datos) {
        ASSERT_TRUE(engine::UserData::write(nombre, engine::to_json(engine::Variant(datos))));
    }

    // A save the load accepts for the current character, test flag and profile.
    static engine::Dictionary guardado_valido(int64_t fase = 2, int64_t oleada = 3) {
        return engine::Dictionary{{"version", int64_t{1}},
                                  {"personaje", EstadoPartida::personaje_actual},
                                  {"prueba", EstadoPartida::modo_prueba},
                                  {"perfil_balance", "fase10_dos_horas_reintentos"},
                                  {"fase", fase},
                                  {"oleada", oleada},
                                  {"divisas", engine::Dictionary{{"monedas", 12.5}, {"cristales", 4.0}}},
                                  {"inicio_fase", engine::Dictionary{{"nivel", int64_t{2}}}}};
    }

    TempUserFolder carpeta;
};

}  // namespace juego_test
