// Balance of the cowboy's first phase: a fresh cowboy (no upgrades, default
// options, always the first bonus card) plays the real game scene by himself
// for several seeds, kept alive (pace and damage taken) or not (survival).
//
// JUEGO_EQUILIBRIO_SEMILLAS=n runs n seeds instead of the default ten.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_registry.h"
#include "scenes/game/partida_fase1.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/enemies/altura_vuelo.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/juego/partida/partida_fixture.h"

namespace {

// The sanitizer build runs the same scene some twenty times slower: one seed
// there still catches memory faults; the plain build measures the balance.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SEMILLAS_POR_DEFECTO = 1;
#else
constexpr int SEMILLAS_POR_DEFECTO = 10;
#endif
constexpr int MAXIMO_PASOS = 60 * 60 * 12;  // twelve minutes of play
constexpr double PASO = 1.0 / 60.0;

// What one run left behind.
struct Resultado {
    uint64_t semilla = 0;
    bool sobrevivio = false;
    double segundos = 0.0;        // game time (pauses left out) until the phase ended
    double vida_minima = 0.0;     // lowest life seen while alive
    double dano_total = 0.0;
    double peor_30s = 0.0;        // most damage taken in any 30 s of game time
    int64_t oleada_final = 0;
    int64_t nivel_final = 0;
};

int semillas_pedidas() {
    if (const char* texto = std::getenv("JUEGO_EQUILIBRIO_SEMILLAS")) {
        const int n = std::atoi(texto);
        if (n > 0) return n;
    }
    return SEMILLAS_POR_DEFECTO;
}

class EquilibrioFase1Test : public partida_test::PartidaFixture {
protected:
    void TearDown() override {
        engine::SceneRegistry::register_scene(EstadoPartida::RUTA_JUEGO, [] {
            return std::unique_ptr<engine::Node>(escenas::construir_partida_fase1());
        });
        PartidaFixture::TearDown();
    }

    // No scene, and the run state and services as a fresh game has them.
    void limpiar() {
        for (engine::Node* n : root()->get_children()) n->free_now();
        EstadoPartida::reiniciar();
        EstadoPartida::rng_compras.set_seed(7);
        AmbienteJuego::reiniciar();
        ServiciosJugador::reiniciar();
        SonidoFX::reiniciar();
        muerte_robot::reiniciar_caches();
    }

    // `inmortal`: his life is topped up after every step, so the whole phase
    // plays out and the damage it deals shows in full.
    Resultado jugar(uint64_t semilla, bool inmortal) {
        limpiar();
        juego_test::TempUserFolder carpeta_run;
        Resultado r;
        r.semilla = semilla;
        engine::SceneRegistry::register_scene(EstadoPartida::RUTA_JUEGO, [semilla] {
            auto escena = escenas::construir_partida_fase1();
            escena->get_node<GestorOleadas>("GestorOleadas")->semilla = static_cast<int64_t>(semilla);
            return std::unique_ptr<engine::Node>(std::move(escena));
        });
        tree().change_scene_to_file(EstadoPartida::RUTA_JUEGO);
        step();
        auto* g = dynamic_cast<gestor_partida*>(tree().get_current_scene());
        if (!g || !g->jugador || !g->gestor_oleadas || !g->bonos) {
            ADD_FAILURE() << "the game scene did not open";
            return r;
        }
        // Every generator seeded from entropy gets the run's seed instead.
        g->rng_botin.set_seed(semilla);
        g->bonos->rng.set_seed(semilla + 1);
        apuntar_objetivo* vaquero = g->jugador.get();
        vaquero->rng_defensa.set_seed(semilla + 2);
        uint64_t apariciones = 0;
        g->gestor_oleadas->enemigo_aparecido.connect([&](std::string, engine::Node* nodo) {
            if (auto* c = dynamic_cast<centinela_plasma*>(nodo))
                if (c->altura_vuelo) c->altura_vuelo->rng.set_seed(semilla * 1000 + ++apariciones);
        });

        // Damage per step of game time, for the worst 30 s window.
        std::deque<double> ventana;
        double en_ventana = 0.0;
        double dano_paso = 0.0;
        vaquero->dano_recibido.connect([&](double perdida) { dano_paso += perdida; });
        auto* interfaz = g->get_node<controlador_partida>("Interfaz");

        r.vida_minima = vaquero->health;
        int pasos_juego = 0;
        for (int i = 0; i < MAXIMO_PASOS && EstadoPartida::estado_partida == "en_curso"; ++i) {
            // A new level pauses the game on the card panel: take the first card.
            for (int k = 0; k < 20 && interfaz && interfaz->seleccion()->is_visible(); ++k)
                interfaz->elegir_tarjeta(0);
            const bool en_pausa = tree().is_paused();
            dano_paso = 0.0;
            step();
            if (en_pausa) continue;
            ++pasos_juego;
            r.dano_total += dano_paso;
            ventana.push_back(dano_paso);
            en_ventana += dano_paso;
            if (ventana.size() > 30 * 60) {
                en_ventana -= ventana.front();
                ventana.pop_front();
            }
            r.peor_30s = std::max(r.peor_30s, en_ventana);
            if (vaquero->health > 0.0) r.vida_minima = std::min(r.vida_minima, vaquero->health);
            else r.vida_minima = 0.0;
            if (inmortal) vaquero->health = vaquero->max_health;
        }
        r.sobrevivio = EstadoPartida::estado_partida == "completada";
        r.segundos = pasos_juego * PASO;
        r.oleada_final = g->gestor_oleadas->oleada_actual;
        r.nivel_final = g->progresion ? g->progresion->nivel : 0;
        // The scene goes now, while the locals its signals reach still live.
        for (engine::Node* n : root()->get_children()) n->free_now();
        return r;
    }

    std::vector<Resultado> jugar_semillas(bool inmortal) {
        std::vector<Resultado> resultados;
        const int n = semillas_pedidas();
        for (int i = 0; i < n; ++i) resultados.push_back(jugar(1000 + 7919 * static_cast<uint64_t>(i), inmortal));
        std::printf("semilla  sobrevive  segundos  vida_min  dano_total  peor_30s  oleada  nivel\n");
        for (const Resultado& r : resultados)
            std::printf("%7llu  %9s  %8.1f  %8.1f  %10.1f  %8.1f  %6lld  %5lld\n",
                        static_cast<unsigned long long>(r.semilla), r.sobrevivio ? "si" : "no", r.segundos,
                        r.vida_minima, r.dano_total, r.peor_30s, static_cast<long long>(r.oleada_final),
                        static_cast<long long>(r.nivel_final));
        return resultados;
    }
};

// Pace: kept alive, a fresh cowboy clears the phase in a few minutes of game
// time; the damage he would have taken is printed for the balance notes.
TEST_F(EquilibrioFase1Test, UnVaqueroNuevoTardaUnosMinutosEnLaFase1) {
    for (const Resultado& r : jugar_semillas(true)) {
        EXPECT_TRUE(r.sobrevivio) << "seed " << r.semilla;
        EXPECT_GE(r.segundos, 150.0) << "seed " << r.semilla;
        EXPECT_LE(r.segundos, 360.0) << "seed " << r.semilla;
    }
}

// Fairness: most fresh cowboys survive, within the same time window, and come
// out of it with little life left.
TEST_F(EquilibrioFase1Test, UnVaqueroNuevoSobreviveLaFase1ConApuros) {
    const std::vector<Resultado> resultados = jugar_semillas(false);
    int vivos = 0;
    double suma_fraccion = 0.0;
    for (const Resultado& r : resultados) {
        if (!r.sobrevivio) continue;
        ++vivos;
        suma_fraccion += r.vida_minima / apuntar_objetivo::VIDA_MAXIMA;
        EXPECT_GE(r.segundos, 150.0) << "seed " << r.semilla;
        EXPECT_LE(r.segundos, 360.0) << "seed " << r.semilla;
    }
    std::printf("survived %d of %zu\n", vivos, resultados.size());
    EXPECT_GT(2 * vivos, static_cast<int>(resultados.size()));
    if (vivos > 0) {
        EXPECT_LE(suma_fraccion / vivos, 0.6);
    }
}

}  // namespace
