#pragma once

// A fresh character (the cowboy unless told otherwise) plays the real game
// scene of that character by himself, phase after phase,
// with a simple policy: he stands where he spawns and shoots what his aim
// picks, always takes the first bonus card, and between phases buys the
// cheapest upgrade he can afford in the coin screen and in each crystal
// shop until nothing more is affordable (after a death too, before he tries
// the phase again). Every generator gets the run's seed.
//
// JUEGO_EQUILIBRIO_SEMILLAS=n runs n seeds instead of the default ten;
// JUEGO_EQUILIBRIO_INTENTOS=n allows n attempts at a phase instead of six.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/scene_registry.h"
#include "scenes/game/partida_fase1.h"
#include "scenes/game/partida_ganster.h"
#include "scenes/game/partida_pirata.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/disparo_thompson.h"
#include "scripts/characters/pirata/disparo_trabuco.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/enemies/altura_vuelo.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/enemies/dron_interceptor.h"
#include "scripts/enemies/titan_asedio.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/game/gestor_partida_ganster.h"
#include "scripts/game/gestor_partida_pirata.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_juego.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/juego/partida/partida_fixture.h"

namespace equilibrio_test {

// The sanitizer build runs the same scene some twenty times slower: one seed
// there still catches memory faults; the plain build measures the balance.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int SEMILLAS_POR_DEFECTO = 1;
#else
inline constexpr int SEMILLAS_POR_DEFECTO = 10;
#endif
inline constexpr int MAXIMO_PASOS = 60 * 60 * 30;  // half an hour of play
inline constexpr double PASO = 1.0 / 60.0;

// What one phase of one run left behind.
struct Resultado {
    uint64_t semilla = 0;
    int64_t fase = 1;
    bool sobrevivio = false;
    double segundos = 0.0;     // game time (pauses left out) until the phase ended
    double vida_minima = 0.0;  // lowest life seen while alive
    double dano_total = 0.0;
    double peor_30s = 0.0;     // most damage taken in any 30 s of game time
    int64_t oleada_final = 0;
    int64_t nivel_final = 0;
    int64_t eliminados = 0;
    double monedas = 0.0;  // coins at the end of the phase, before shopping
    int64_t compras = 0;   // upgrades bought before this phase
    std::string compradas;  // what was bought right before this attempt
    int64_t intento = 1;   // attempt at this phase within the run
    double monedas_ganadas = 0.0;
    double cristales_ganados = 0.0;  // weapon, character and game crystals
    // What he entered the phase with.
    double vida_maxima = 0.0;
    double dano_bala = 0.0;  // weapon plus character damage per shot
    double cadencia = 0.0;
    // Per enemy kind: damage dealt to him (each hit charged to the nearest
    // living enemy), kills and the seconds from spawn to death.
    struct PorTipo {
        double dano = 0.0;
        int64_t golpes = 0;
        int64_t bajas = 0;
        double segundos_baja = 0.0;
    };
    std::map<std::string, PorTipo> por_tipo;
};

inline constexpr int INTENTOS_POR_DEFECTO = 6;

inline int entero_pedido(const char* variable, int por_defecto) {
    if (const char* texto = std::getenv(variable)) {
        const int n = std::atoi(texto);
        if (n > 0) return n;
    }
    return por_defecto;
}

inline int semillas_pedidas() { return entero_pedido("JUEGO_EQUILIBRIO_SEMILLAS", SEMILLAS_POR_DEFECTO); }
inline int intentos_pedidos() { return entero_pedido("JUEGO_EQUILIBRIO_INTENTOS", INTENTOS_POR_DEFECTO); }

inline uint64_t semilla_de(int i) { return 1000 + 7919 * static_cast<uint64_t>(i); }

class EquilibrioFixture : public partida_test::PartidaFixture {
protected:
    std::vector<std::string> compradas_;  // ids bought since the last attempt
    std::string personaje_ = "vaquero";
    // Called with every attempt as soon as it ends.
    std::function<void(const Resultado&)> al_terminar_intento_;
    // When set, the run's user folder (its real save) is copied to
    // `copia_guardado_`/juego before every attempt at phase `fase_copia_`,
    // after its shopping: the copy left is the save the winning attempt
    // started from, to play that phase from by hand.
    std::string copia_guardado_;
    int fase_copia_ = 0;

    // The character's game scene, its wave manager seeded.
    static std::unique_ptr<engine::Node> escena_sembrada(const std::string& personaje, uint64_t semilla) {
        std::unique_ptr<gestor_partida> escena;
        if (personaje == "ganster")
            escena = escenas::construir_partida_ganster();
        else if (personaje == "pirata")
            escena = escenas::construir_partida_pirata();
        else
            escena = escenas::construir_partida_fase1();
        escena->get_node<GestorOleadas>("GestorOleadas")->semilla = static_cast<int64_t>(semilla);
        return escena;
    }

    void TearDown() override {
        engine::SceneRegistry::register_scene(EstadoPartida::RUTA_JUEGO, [] {
            return std::unique_ptr<engine::Node>(escenas::construir_partida_fase1());
        });
        escenas::registrar_partida_ganster();
        escenas::registrar_escenas_pirata();
        engine::GlobalRandom::reset();
        PartidaFixture::TearDown();
    }

    // No scene, and the run state and services as a fresh game has them.
    void limpiar() {
        for (engine::Node* n : root()->get_children()) n->free_now();
        reiniciar_estado();
    }

    // Tries the ids cheapest first and buys the first one `comprar` accepts,
    // again and again; the number bought.
    int64_t comprar_baratas(std::vector<std::string> ids, const std::function<double(const std::string&)>& precio,
                                   const std::function<bool(const std::string&)>& comprar) {
        int64_t compradas = 0;
        for (int vuelta = 0; vuelta < 200; ++vuelta) {
            std::stable_sort(ids.begin(), ids.end(),
                             [&](const std::string& a, const std::string& b) { return precio(a) < precio(b); });
            bool alguna = false;
            for (const std::string& id : ids)
                if (comprar(id)) {
                    compradas_.push_back(id);
                    ++compradas;
                    alguna = true;
                    break;
                }
            if (!alguna) break;
        }
        return compradas;
    }

    // The between-phase policy: coin upgrades, then each crystal shop.
    int64_t comprar_entre_fases() {
        using E = EstadoPartida;
        int64_t n = comprar_baratas(
            {"fuerza", "vida", "monedas", "frecuencia_monedas"},
            [](const std::string& id) {
                return static_cast<double>(E::CONFIG_PERMANENTES->precio(id, E::compras_de(E::compras_permanentes, id)));
            },
            [](const std::string& id) { return E::comprar_permanente(id); });
        E::preparar_ofertas_arma();
        n += comprar_baratas(
            E::ofertas_arma,
            [](const std::string& id) { return E::CONFIG_ARMAS->precio(id, E::compras_de(E::compras_arma, id)); },
            [](const std::string& id) { return E::comprar_mejora_arma(id); });
        E::preparar_ofertas_personaje();
        std::vector<std::string> personaje = E::ofertas_personaje;
        for (const std::string& id : E::CONFIG_PERSONAJE->FIJOS) personaje.push_back(id);
        n += comprar_baratas(
            personaje,
            [](const std::string& id) { return E::CONFIG_PERSONAJE->precio(id, E::compras_de(E::compras_personaje, id)); },
            [](const std::string& id) { return E::comprar_mejora_personaje(id); });
        E::preparar_ofertas_juego();
        n += comprar_baratas(
            E::ofertas_juego,
            [](const std::string& id) { return E::CONFIG_JUEGO->precio(id, E::compras_de(E::compras_juego, id)); },
            [](const std::string& id) { return E::comprar_mejora_juego(id); });
        return n;
    }

    // After a match, the result screen's next step opens the preparation
    // screen (the shops draw new offers), and the policy shops there.
    int64_t ir_a_tiendas() {
        EstadoPartida::continuar_partida();
        step();
        return comprar_entre_fases();
    }

    // Plays the phase the run state points at (the first one, or the one a
    // completed phase left pending). `inmortal`: his life is topped up after
    // every step, so the whole phase plays out and its damage shows in full.
    Resultado jugar_fase(uint64_t semilla, bool inmortal, bool continuar) {
        Resultado r;
        r.semilla = semilla;
        const std::string personaje = personaje_;
        const std::string ruta = EstadoPartida::ruta_juego_personaje(personaje);
        engine::SceneRegistry::register_scene(ruta, [personaje, semilla] { return escena_sembrada(personaje, semilla); });
        if (continuar)
            EstadoPartida::entrar_partida_continuada();
        else
            tree().change_scene_to_file(ruta);
        step();
        auto* g = dynamic_cast<gestor_partida*>(tree().get_current_scene());
        if (!g || !g->jugador || !g->gestor_oleadas || !g->bonos) {
            ADD_FAILURE() << "the game scene did not open";
            return r;
        }
        r.fase = g->fase();
        // Every generator seeded from entropy gets the run's seed instead.
        g->rng_botin.set_seed(semilla);
        g->bonos->rng.set_seed(semilla + 1);
        apuntar_objetivo* vaquero = g->jugador.get();
        vaquero->rng_defensa.set_seed(semilla + 2);
        if (auto* t = dynamic_cast<disparo_thompson*>(vaquero->shooting.get())) t->dispersion_rng.set_seed(semilla + 4);
        if (auto* t = dynamic_cast<disparo_trabuco*>(vaquero->shooting.get())) t->_rng.set_seed(semilla + 4);
        uint64_t apariciones = 0;
        struct Seguido {
            engine::ObjectRef<engine::Node3D> nodo;
            ObjetivoEnemigo* objetivo = nullptr;
            std::string tipo;
            int aparicion = 0;
            bool vivo = true;
        };
        std::vector<Seguido> seguidos;
        int pasos_juego = 0;
        g->gestor_oleadas->enemigo_aparecido.connect([&](std::string tipo, engine::Node* nodo) {
            auto* nodo3 = dynamic_cast<engine::Node3D*>(nodo);
            seguidos.push_back({engine::ObjectRef<engine::Node3D>(nodo3), dynamic_cast<ObjetivoEnemigo*>(nodo), tipo,
                                pasos_juego, true});
            r.por_tipo[tipo];
            const uint64_t s = semilla * 1000 + ++apariciones;
            if (auto* c = dynamic_cast<centinela_plasma*>(nodo))
                if (c->altura_vuelo) c->altura_vuelo->rng.set_seed(s);
            if (auto* d = dynamic_cast<dron_interceptor*>(nodo))
                if (d->altura_vuelo) d->altura_vuelo->rng.set_seed(s);
            if (auto* t = dynamic_cast<titan_asedio*>(nodo)) t->decision_rng.set_seed(s);
        });
        g->gestor_oleadas->enemigo_eliminado.connect([&](std::string) { ++r.eliminados; });

        // Damage per step of game time, for the worst 30 s window.
        std::deque<double> ventana;
        double en_ventana = 0.0;
        double dano_paso = 0.0;
        vaquero->dano_recibido.connect([&](double perdida) { dano_paso += perdida; });
        auto* interfaz = g->get_node<controlador_partida>("Interfaz");

        r.vida_minima = vaquero->health;
        r.vida_maxima = vaquero->max_health;
        if (vaquero->shooting) {
            r.dano_bala = vaquero->shooting->dano_total(vaquero->contact_damage);
            r.cadencia = vaquero->shooting->shots_per_second;
        }
        auto cristales = [] {
            return EstadoPartida::saldo("cristales") + EstadoPartida::saldo("cristales_personaje") +
                   EstadoPartida::saldo("cristales_juego");
        };
        const double monedas_antes = EstadoPartida::saldo("monedas");
        const double cristales_antes = cristales();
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
            Seguido* cercano = nullptr;
            double distancia = 0.0;
            for (Seguido& e : seguidos) {
                if (!e.vivo) continue;
                if (!e.nodo || (e.objetivo && !e.objetivo->alive)) {
                    e.vivo = false;
                    Resultado::PorTipo& t = r.por_tipo[e.tipo];
                    ++t.bajas;
                    t.segundos_baja += (pasos_juego - e.aparicion) * PASO;
                    continue;
                }
                const double d = e.nodo->get_global_position().distance_to(vaquero->get_global_position());
                if (!cercano || d < distancia) {
                    cercano = &e;
                    distancia = d;
                }
            }
            if (dano_paso > 0.0 && cercano) {
                r.por_tipo[cercano->tipo].dano += dano_paso;
                ++r.por_tipo[cercano->tipo].golpes;
            }
            if (vaquero->health > 0.0)
                r.vida_minima = std::min(r.vida_minima, vaquero->health);
            else
                r.vida_minima = 0.0;
            if (inmortal) vaquero->health = vaquero->max_health;
        }
        r.sobrevivio = EstadoPartida::estado_partida == "completada";
        r.segundos = pasos_juego * PASO;
        r.oleada_final = g->gestor_oleadas->oleada_actual;
        r.nivel_final = g->progresion ? g->progresion->nivel : 0;
        r.monedas = EstadoPartida::saldo("monedas");
        r.monedas_ganadas = r.monedas - monedas_antes;
        r.cristales_ganados = cristales() - cristales_antes;
        // The scene goes now, while the locals its signals reach still live.
        for (engine::Node* n : root()->get_children()) n->free_now();
        return r;
    }

    // One fresh run from phase 1 up to `fases`, shopping between phases.
    // A lost phase is tried again, as the game offers after a death (with
    // what the attempt collected), up to `intentos` attempts; then the run
    // stops. Every attempt is one entry of the result.
    std::vector<Resultado> jugar_run(uint64_t semilla, bool inmortal, int fases, int intentos = 1,
                                     const std::string& personaje = "vaquero") {
        limpiar();
        personaje_ = personaje;
        // The death replay only records; off, the runs are faster and the same.
        EstadoPartida::repeticion_muerte = false;
        // The shops draw their offers from the shared generator.
        engine::GlobalRandom::seed(semilla + 3);
        juego_test::TempUserFolder carpeta_run;
        EstadoPartida::configurar_personaje(personaje);
        std::vector<Resultado> jugadas;
        int64_t compras = 0;
        compradas_.clear();
        for (int f = 1; f <= fases; ++f) {
            for (int intento = 1; intento <= intentos; ++intento) {
                if (f == fase_copia_ && !copia_guardado_.empty()) copiar_carpeta(carpeta_run.path(), copia_guardado_);
                Resultado r = jugar_fase(semilla + 101 * static_cast<uint64_t>(intento - 1), inmortal, !jugadas.empty());
                r.semilla = semilla;
                r.compras = compras;
                for (const std::string& id : compradas_) r.compradas += (r.compradas.empty() ? "" : " ") + id;
                compradas_.clear();
                r.intento = intento;
                if (al_terminar_intento_) al_terminar_intento_(r);
                jugadas.push_back(r);
                if (r.sobrevivio || intento == intentos) break;
                compras += ir_a_tiendas();
            }
            if (!jugadas.back().sobrevivio) break;
            if (f < fases) compras += ir_a_tiendas();
        }
        return jugadas;
    }

    // Plain files and folders only; links in the run's folder are not followed.
    static void copiar_carpeta(const std::string& origen, const std::string& destino) {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path juego = fs::path(destino) / "juego";
        fs::remove_all(juego, error);
        fs::create_directories(juego, error);
        fs::copy(origen, juego, fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                                    fs::copy_options::skip_symlinks, error);
        fs::remove(juego / "instancia.lock", error);
        if (error) ADD_FAILURE() << "could not copy the save to " << juego << ": " << error.message();
    }

    static void imprimir(const std::vector<Resultado>& resultados) {
        std::printf("semilla  fase  intento  sobrevive  segundos  vida_min  dano_total  peor_30s  oleada  nivel  bajas  "
                    "monedas  +monedas  +cristales  compras  vida_max  dano_bala  cadencia\n");
        for (const Resultado& r : resultados) {
            std::printf("%7llu  %4lld  %7lld  %9s  %8.1f  %8.1f  %10.1f  %8.1f  %6lld  %5lld  %5lld  %7.1f  %8.1f  %10.1f  "
                        "%7lld  %8.1f  %9.1f  %8.2f\n",
                        static_cast<unsigned long long>(r.semilla), static_cast<long long>(r.fase),
                        static_cast<long long>(r.intento), r.sobrevivio ? "si" : "no", r.segundos, r.vida_minima,
                        r.dano_total, r.peor_30s, static_cast<long long>(r.oleada_final),
                        static_cast<long long>(r.nivel_final), static_cast<long long>(r.eliminados), r.monedas,
                        r.monedas_ganadas, r.cristales_ganados, static_cast<long long>(r.compras), r.vida_maxima,
                        r.dano_bala, r.cadencia);
            if (!r.compradas.empty()) std::printf("         compras: %s\n", r.compradas.c_str());
            for (const auto& [tipo, t] : r.por_tipo)
                std::printf("         %-18s dano %6.1f en %3lld golpes, %3lld bajas, %5.1f s por baja\n", tipo.c_str(), t.dano,
                            static_cast<long long>(t.golpes), static_cast<long long>(t.bajas),
                            t.bajas ? t.segundos_baja / static_cast<double>(t.bajas) : 0.0);
        }
    }
};

}  // namespace equilibrio_test
