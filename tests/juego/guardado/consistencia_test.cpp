// A writer killed at any moment leaves a save that loads: a child process
// rewrites the continuation in a loop and is killed with SIGKILL after a
// random delay, many times over; each time the file on disk must load.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/core/random.h"
#include "engine/io/file_system.h"
#include "engine/io/user_data.h"
#include "tests/juego/estado_fixture.h"

namespace juego_test {
namespace {

using engine::Dictionary;
using E = EstadoPartida;

using Consistencia = EstadoFixture;

// Never returns: writes saves with a growing coin balance and many offers, so
// that each write takes a while and differs from the last.
// After its first save it says so through `aviso`.
[[noreturn]] void escribir_sin_fin(int64_t base, int aviso) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int64_t i = 1; i < 100000000; ++i) {
        E::divisas.set("monedas", static_cast<double>(base + i));
        E::registrar_tiempo_balance(0.5, "combate", i % 7 + 1);
        (void)E::guardar_continuacion(i % 40 + 1, 2);
        if (i == 1) {
            const char listo = 1;
            (void)!::write(aviso, &listo, 1);
        }
    }
    ::_exit(0);
}

TEST_F(Consistencia, KilledWriterAlwaysLeavesAValidSave) {
    for (int i = 0; i < 50; ++i) E::ofertas_arma.push_back("oferta_" + std::to_string(i));
    ASSERT_TRUE(E::guardar_continuacion(1, 2));
    std::mt19937 azar(20261231);
    std::uniform_int_distribution<int> espera_us(0, 5000);

    int interrumpidas = 0;
    for (int vez = 0; vez < 60; ++vez) {
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        const int64_t base = int64_t{1000000} * (vez + 1);
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) escribir_sin_fin(base, tubo[1]);
        char listo = 0;
        ASSERT_EQ(::read(tubo[0], &listo, 1), 1);
        ::close(tubo[0]);
        ::close(tubo[1]);
        ::usleep(static_cast<useconds_t>(espera_us(azar)));
        ASSERT_EQ(::kill(hijo, SIGKILL), 0);
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);

        // The child's memory is gone; only the file speaks.
        const std::optional<Dictionary> guardado = leer_guardado(E::ruta_continuacion);
        ASSERT_TRUE(guardado) << "time " << vez;
        E::continuacion.clear();
        E::cargar_continuacion();
        ASSERT_FALSE(E::continuacion.empty()) << "time " << vez;
        const double monedas = E::saldo("monedas");
        EXPECT_EQ(monedas, std::floor(monedas));
        EXPECT_GT(monedas, static_cast<double>(base)) << "time " << vez;
        // A temporary file left behind: this kill fell in the middle of a write.
        if (!engine::file_system::temporary_files(engine::UserData::path(E::ruta_continuacion)).empty())
            ++interrumpidas;
    }
    EXPECT_GT(interrumpidas, 0);
}

}  // namespace
}  // namespace juego_test
