// The match manager on a small scene: a bare player, one spawnable enemy kind
// and a one-wave phase, so each lifecycle rule shows in a few steps.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/script_registry.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/config_progresion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/game/moneda_recogible.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/tests/enemigo_esfera.h"
#include "tests/juego/partida/partida_fixture.h"

using engine::Dictionary;

namespace {

// Runs a gestor_partida through start, continuation, cleared waves, death, replay and saving,
// stepping the scene by hand. partida() puts resources and child nodes in place before adding the
// manager to the tree, because the match starts there. Results are read from the static
// EstadoPartida and from the save file through leer_guardado(). That state outlives a scene, so
// whatever a match should find at its start is set before partida(), and a test that builds
// several matches frees each one before the next.
constexpr const char* ENEMIGO = "enemigo_prueba";
// The scene registered in SetUp and the catalogue entry share this key; if they differed, the
// spawner would not find the enemy's builder.
constexpr const char* ESCENA_ENEMIGO = "tests/partida/enemigo_prueba";

// A replay recorder that plays for a set number of steps.
class RepeticionFalsa : public engine::Node, public RepeticionPartida {
public:
    // Static because the manager creates the recorder through the script registry, so a test has
    // no instance to configure or to ask. The list can also be read after the match.
    static inline std::vector<std::string> tipos;  // fatal blows recorded, last test
    // Zero or less makes iniciar() refuse, which stands for a match without a playback.
    static inline int pasos_reproduccion = 0;

    // Stays at -1 until a fatal blow is recorded, then holds a fixed 1.0.
    double instante = -1.0;
    // Steps left to play; -1 means playback never began.
    int restantes = -1;
    bool hecha = false;

    void configurar(engine::Node*, apuntar_objetivo*) override {}
    double instante_muerte() const override { return instante; }
    void registrar_muerte(engine::Node*, const engine::Vector3&, const std::string& tipo, uint64_t) override {
        tipos.push_back(tipo);
        instante = 1.0;
    }
    bool completada() const override { return hecha; }
    // A false return means nothing will be played, so completada() stays false and the manager
    // must not wait for it.
    bool iniciar() override {
        if (pasos_reproduccion <= 0) return false;
        restantes = pasos_reproduccion;
        return true;
    }

protected:
    void physics_process(double) override {
        // The first test keeps -1 and 0 from being counted down, so hecha is set once. With 30
        // steps it turns true in the 30th call.
        if (restantes > 0 && --restantes == 0) hecha = true;
    }
};

class GestorPartidaTest : public partida_test::PartidaFixture {
protected:
    void SetUp() override {
        PartidaFixture::SetUp();
        engine::SceneRegistry::register_scene(
            ESCENA_ENEMIGO, [] { return std::unique_ptr<engine::Node>(std::make_unique<enemigo_esfera>()); });
        // Static members keep their values between tests, so both are reset here.
        RepeticionFalsa::tipos.clear();
        RepeticionFalsa::pasos_reproduccion = 0;
    }
    void TearDown() override {
        // Without this, the fake recorder registered by one test would be plugged into the matches
        // of later tests.
        engine::ScriptRegistry::clear();
        PartidaFixture::TearDown();
    }

    // A small phase that ends quickly: few enemies, a short gap between spawns and at most four
    // alive at once. The continuation test relies on the count of 1 and the cap of 4.
    static std::shared_ptr<ConfigOleadas> una_oleada(int64_t cantidad = 1) {
        auto config = std::make_shared<ConfigOleadas>();
        OleadaConfig oleada;
        oleada.cantidades = {{ENEMIGO, cantidad}};
        oleada.intervalo = 0.1;
        oleada.max_vivos = 4;
        // The same wave is entered twice, so the config holds two equal entries.
        config->oleadas = {oleada, oleada};
        return config;
    }
    static std::shared_ptr<CatalogoEnemigos> catalogo() {
        auto c = std::make_shared<CatalogoEnemigos>();
        EnemigoConfig e;
        e.id = ENEMIGO;
        e.nombre = "Enemigo de prueba";
        e.escena = ESCENA_ENEMIGO;
        e.xp_base = 30;
        c->enemigos.emplace_back(e);
        return c;
    }

    // Each flag leaves one piece out of the scene, to show how the manager copes without it.
    struct Opciones {
        bool oleadas = true;
        bool con_gestor_oleadas = true;
        bool con_catalogo = true;
    };
    // The scene contract with bare nodes; the player never fires.
    gestor_partida* partida(Opciones o) {
        auto raiz = std::make_unique<gestor_partida>();
        // Left null when the flag is off, just as a scene without that resource would have it.
        if (o.oleadas) raiz->config_oleadas = una_oleada();
        if (o.con_catalogo) raiz->catalogo = catalogo();
        raiz->config_progresion = ConfigProgresion::cargar(ConfigProgresion::RUTA);
        auto* j = raiz->add_child<apuntar_objetivo>();
        j->set_name("Vaquero");
        // With shooting off, enemies fall only when a test strikes them, so kills and loot happen
        // at a known moment.
        j->shooting_enabled = false;
        raiz->add_child<engine::Node3D>("Enemigos");
        // The seed is set before the node enters the tree, so the wave order is the same in every
        // run from the first wave on.
        if (o.con_gestor_oleadas) raiz->add_child<GestorOleadas>()->semilla = 5;
        raiz->add_child<ProgresionExperiencia>()->set_name("Progresion");
        raiz->add_child<BonosPartida>()->set_name("Bonos");
        // Ownership passes to the tree here and the match begins; g is a plain pointer, valid
        // until the match is freed.
        gestor_partida* g = add(std::move(raiz));
        // Seeded after the start, so the loot draws are repeatable from here on, whatever the
        // start did with the generator.
        g->rng_botin.set_seed(3);
        return g;
    }
    gestor_partida* partida() { return partida(Opciones{}); }

    // Every spawned enemy that is still alive.
    static std::vector<enemigo_esfera*> vivos(gestor_partida* g) {
        std::vector<enemigo_esfera*> r;
        // Looks at the direct children only and filters by alive, since a downed enemy can still
        // be in the tree for a while.
        for (auto* e : g->enemigos->find_children_of_type<enemigo_esfera>("*", false))
            if (e->alive) r.push_back(e);
        return r;
    }
    // Steps until every enemy of the phase spawned and was shot down.
    void vencer_oleadas(gestor_partida* g, int maximo = 60 * 30) {
        // The limit of 1800 steps is 30 seconds at 60 steps per second. Reaching it raises no
        // failure, so the callers check the state afterwards.
        for (int i = 0; i < maximo; ++i) {
            // Enemies marked as materializando are left for a later step, when the mark is gone.
            for (auto* e : vivos(g))
                if (!e->has_meta("materializando")) e->take_damage(1.0e9);
            // Returns without another step, so the caller sees the match right as the waves end,
            // with the loot still on its way.
            if (!g->gestor_oleadas->activo) return;
            step();
        }
    }
    template <class F>
    int pasar_hasta(F hecho, int maximo = 60 * 30) {
        // The condition is tested before each step, so the result is the number of steps taken: 0
        // if it already held, maximo if it never did within the limit.
        for (int i = 0; i < maximo; ++i) {
            if (hecho()) return i;
            step();
        }
        return maximo;
    }
};

TEST_F(GestorPartidaTest, UnaPartidaNuevaEmpiezaSinSaldosYCapturaSuInstantanea) {
    gestor_partida* g = partida();
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
    EXPECT_TRUE(EstadoPartida::en_partida);
    EXPECT_TRUE(EstadoPartida::combate_activo);
    // A new match only asks for the redraws to be reset; the flag is still raised after the start.
    EXPECT_TRUE(EstadoPartida::refrescos_reinicio_pendiente);
    EXPECT_EQ(EstadoPartida::divisas, (Dictionary{{"monedas", 0.0}, {"cristales", 0.0}}));
    EXPECT_EQ(EstadoPartida::monedas, 0.0);
    EXPECT_DOUBLE_EQ(g->jugador->shooting->max_range, 5.0);
    // The snapshot is what a later continuation starts from, so it has to hold the values of a
    // player without bonuses.
    const Dictionary& inicio = EstadoPartida::inicio_fase;
    EXPECT_EQ(inicio.get_int("nivel"), 1);
    EXPECT_EQ(inicio.get_int("requisito"), 50);
    EXPECT_DOUBLE_EQ(inicio.get_real("alcance"), 5.0);
    EXPECT_DOUBLE_EQ(inicio.get_real("vida_maxima"), apuntar_objetivo::VIDA_MAXIMA);
    EXPECT_TRUE(inicio.get_dictionary("bonos_gratuitos").empty());
    // The cowboy's weapon has no pellets, so the key is absent rather than zero.
    EXPECT_FALSE(inicio.has("perdigones"));
    EXPECT_EQ(g->gestor_oleadas->oleada_actual, 1);
    EXPECT_EQ(datos_recurso::entero(EstadoPartida::datos_balance_fase(1), "intentos", 0), 1);
    // The first wave's start wrote the save.
    auto guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->get_int("oleada"), 1);
    EXPECT_TRUE(g->is_in_group(gestor_partida::GRUPO_MUNDO));
}

TEST_F(GestorPartidaTest, ContinuarDesdeLaFase3EmpiezaEnSuOleada1ConLaInstantanea) {
    // Several values are chosen to differ from what must come out: wave 4 against a restart at
    // wave 1, and a health of 120 against a maximum of 350.
    EstadoPartida::continuacion = Dictionary{
        {"fase", int64_t{3}},
        {"oleada", int64_t{4}},
        {"divisas", Dictionary{{"monedas", 12.5}, {"cristales", 3.0}}},
        {"inicio_fase", Dictionary{{"nivel", int64_t{4}},
                                   {"xp", 12.0},
                                   {"requisito_base", int64_t{90}},
                                   {"requisito", int64_t{90}},
                                   {"factor_requisito", 1.0},
                                   {"multiplicador", 1.2},
                                   {"vida", 120.0},
                                   {"vida_maxima", 350.0},
                                   {"dano", 14.0},
                                   {"alcance", 6.0},
                                   {"cargador", int64_t{10}},
                                   {"bonos_gratuitos", Dictionary{{"dano", int64_t{2}}, {"alcance", int64_t{-3}}}}}}};
    // The request is read while the match starts, so it has to be set before partida(). It is used
    // up there, or the next new match would continue as well.
    EstadoPartida::solicitud_continuar = true;
    gestor_partida* g = partida();

    EXPECT_FALSE(EstadoPartida::solicitud_continuar);
    EXPECT_EQ(g->config_oleadas->fase, 3);
    EXPECT_EQ(g->gestor_oleadas->oleada_actual, 1);
    // The phase's growth, once: 1 × 1.4 rounds up to 2, the cap grows by 2.
    EXPECT_EQ(g->config_oleadas->oleadas[0].cantidad(ENEMIGO), 2);
    EXPECT_EQ(g->config_oleadas->oleadas[0].max_vivos, 6);
    ProgresionExperiencia* p = g->progresion.get();
    EXPECT_EQ(p->nivel, 4);
    EXPECT_DOUBLE_EQ(p->xp, 12.0);
    EXPECT_EQ(p->requisito(), 90);
    EXPECT_DOUBLE_EQ(p->multiplicador, 1.2);
    apuntar_objetivo* j = g->jugador.get();
    EXPECT_DOUBLE_EQ(j->max_health, 350.0);
    // The saved health of 120 is not restored; a continued phase begins with full health.
    EXPECT_DOUBLE_EQ(j->health, 350.0);
    EXPECT_DOUBLE_EQ(j->shooting->weapon_damage, 14.0);
    EXPECT_DOUBLE_EQ(j->shooting->max_range, 6.0);
    // The saved magazine size fills both ammunition counters.
    EXPECT_EQ(j->shooting->ammunition, 10);
    EXPECT_EQ(j->shooting->left_ammunition, 10);
    EXPECT_DOUBLE_EQ(EstadoPartida::saldo("monedas"), 12.5);
    EXPECT_EQ(EstadoPartida::cristales, 3.0);
    // Free bonuses come back, negative counts as 0.
    EXPECT_EQ(g->bonos->elecciones, (Dictionary{{"dano", int64_t{2}}, {"alcance", int64_t{0}}}));
    // An id with a count of 0 is still listed, so alcance stays among the improvements.
    EXPECT_EQ(EstadoPartida::mejoras, (std::vector<std::string>{"dano", "alcance"}));
}

// A save whose bullets could never end their flight gets the base speed back.
TEST_F(GestorPartidaTest, UnaVelocidadDeBalaRotaEnLaContinuacionVuelveALaBase) {
    // Zero and a negative speed fall back to the base; 60.0 is the control that a usable speed is
    // kept as saved.
    for (double velocidad : {0.0, -2.0, 60.0}) {
        EstadoPartida::continuacion = Dictionary{
            {"fase", int64_t{1}}, {"oleada", int64_t{1}}, {"inicio_fase", Dictionary{{"velocidad", velocidad}}}};
        EstadoPartida::solicitud_continuar = true;
        gestor_partida* g = partida();
        EXPECT_DOUBLE_EQ(g->jugador->shooting->projectile_speed,
                         velocidad > 0.0 ? velocidad : disparo_prueba::VELOCIDAD_BASE)
            << velocidad;
        g->free_now();
    }
}

TEST_F(GestorPartidaTest, SinRecursosNoLlegaNingunaOleada) {
    // Only a missing wave config sends the state back to the menu. A missing catalogue is logged
    // but the match stays under way, and a missing wave manager isn't even logged.
    struct Caso {
        const char* nombre;
        Opciones opciones;
        const char* estado;
        bool error;
    } casos[] = {
        {"sin oleadas", {false, true, true}, "menu", true},
        {"sin catalogo", {true, true, false}, "en_curso", true},
        {"sin gestor de oleadas", {true, false, true}, "en_curso", false},
    };
    for (const Caso& c : casos) {
        // The previous case left its state in the static members, and "en_curso" from there would
        // hide a start that failed.
        EstadoPartida::reiniciar();
        // Created before the match, because the error is logged during its start.
        engine::LogCapture registro;
        gestor_partida* g = partida(c.opciones);
        // Half a second of play, well over the 0.1 s spawn interval, so a wave started by mistake
        // would show.
        step(30);
        EXPECT_EQ(registro.contains(gestor_partida::ERROR_RECURSOS), c.error) << c.nombre;
        EXPECT_EQ(EstadoPartida::estado_partida, c.estado) << c.nombre;
        // Null in the case without a wave manager, where there is no wave number to check.
        if (GestorOleadas* o = g->gestor_oleadas.get()) {
            EXPECT_EQ(o->oleada_actual, 0) << c.nombre;
        }
        EXPECT_TRUE(g->enemigos->get_children().empty()) << c.nombre;
        g->free_now();
    }
}

TEST_F(GestorPartidaTest, LaFaseTerminaCuandoSeRecogeElUltimoBotin) {
    gestor_partida* g = partida();
    // The value -1 remains if the signal never fires, so the later check for more than 0 catches
    // that too.
    int pendiente_al_completar = -1;
    // Reads the count inside the signal, when the waves are over but the dropped loot has not been
    // picked up yet.
    g->gestor_oleadas->fase_completada.connect([&] { pendiente_al_completar = static_cast<int>(g->botin_pendiente()); });
    vencer_oleadas(g);
    ASSERT_GT(pendiente_al_completar, 0);
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
    EXPECT_TRUE(g->esperando_botin());
    pasar_hasta([&] { return EstadoPartida::estado_partida != "en_curso"; });
    EXPECT_EQ(EstadoPartida::estado_partida, "completada");
    EXPECT_EQ(g->botin_pendiente(), 0);
    EXPECT_GT(EstadoPartida::saldo("monedas"), 0.0);
    EXPECT_TRUE(EstadoPartida::fase_pendiente);
    EXPECT_FALSE(EstadoPartida::combate_activo);
    auto guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    EXPECT_TRUE(guardado->get_bool("fase_pendiente"));
    // A completed phase is saved at wave 1 together with the pending flag.
    EXPECT_EQ(guardado->get_int("oleada"), 1);
}

TEST_F(GestorPartidaTest, UnaMuerteMientrasVuelaElBotinTerminaLaFaseMuerta) {
    gestor_partida* g = partida();
    vencer_oleadas(g);
    // The death has to fall between the last kill and the last pickup; without loot in flight the
    // test would prove nothing.
    ASSERT_TRUE(g->esperando_botin());
    g->jugador->receive_contact_damage(1.0e9);
    pasar_hasta([&] { return EstadoPartida::estado_partida != "en_curso"; });
    EXPECT_EQ(EstadoPartida::estado_partida, "muerta");
    EXPECT_FALSE(EstadoPartida::fase_pendiente);
}

// A death after the phase was completed keeps the completed phase: its state,
// its save with the pending phase, and no death in the balance.
TEST_F(GestorPartidaTest, UnaMuerteTrasCompletarNoTiraLaFaseCompletada) {
    gestor_partida* g = partida();
    vencer_oleadas(g);
    pasar_hasta([&] { return EstadoPartida::estado_partida != "en_curso"; });
    ASSERT_EQ(EstadoPartida::estado_partida, "completada");
    // A full copy of the save, compared as a whole at the end, so a change to any of its entries
    // is noticed.
    const auto antes = leer_guardado();

    // Both ways to a death are tried: the player's health is emptied for the manager to detect,
    // and the result is asked for directly.
    g->jugador->health = 0.0;
    g->finalizar("muerta", gestor_partida::MENSAJE_MUERTA);
    // Five seconds, enough for a death that is handled with a delay to show up.
    step(300);
    EXPECT_EQ(EstadoPartida::estado_partida, "completada");
    EXPECT_EQ(EstadoPartida::mensaje_resultado, gestor_partida::MENSAJE_COMPLETADA);
    EXPECT_TRUE(EstadoPartida::fase_pendiente);
    EXPECT_EQ(datos_recurso::entero(EstadoPartida::datos_balance_fase(1), "muertes", 0), 0);
    EXPECT_EQ(leer_guardado(), antes);
}

TEST_F(GestorPartidaTest, LaMuerteEsperaALasBalasEnVuelo) {
    EstadoPartida::repeticion_muerte = false;  // no replay
    gestor_partida* g = partida();
    step(5);
    // A bullet without a `finished` field counts as in flight.
    auto* bala = g->add_child<engine::Node3D>("Bala");
    bala->add_to_group("proyectiles_prueba");
    g->jugador->receive_contact_damage(1.0e9);
    // Two seconds with the bullet still there: combat and waves have stopped, yet the result is
    // held back.
    step(120);
    EXPECT_EQ(g->balas_pendientes(), 1);
    EXPECT_TRUE(g->muerte_detectada);
    EXPECT_FALSE(EstadoPartida::combate_activo);
    EXPECT_FALSE(g->gestor_oleadas->activo);
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
    // Removed at once rather than at the end of a frame, so the very next step counts no bullets.
    bala->free_now();
    // Without a replay the result comes in the step the waits end.
    step(1);
    EXPECT_EQ(EstadoPartida::estado_partida, "muerta");
    EXPECT_EQ(datos_recurso::entero(EstadoPartida::datos_balance_fase(1), "muertes", 0), 1);
}

TEST_F(GestorPartidaTest, UnaBajaTrasElFinalNoDaExperienciaNiCuenta) {
    gestor_partida* g = partida();
    g->finalizar("muerta", gestor_partida::MENSAJE_MUERTA);
    const double xp = g->progresion->xp;
    // The signal is emitted by hand, as if an enemy fell after the result; neither experience nor
    // the kill count may move.
    g->gestor_oleadas->enemigo_eliminado.emit(ENEMIGO);
    EXPECT_DOUBLE_EQ(g->progresion->xp, xp);
    EXPECT_EQ(datos_recurso::entero(EstadoPartida::datos_balance_fase(1), "bajas", 0), 0);
}

TEST_F(GestorPartidaTest, SalirTrasMorirNoEscribeYTrasCompletarGuardaSinBonos) {
    {
        gestor_partida* g = partida();
        g->finalizar("muerta", gestor_partida::MENSAJE_MUERTA);
        // With the file gone, any write on leaving would show up as a new file. Comparing contents
        // would miss a rewrite with equal data.
        ASSERT_TRUE(engine::UserData::remove(EstadoPartida::PRINCIPAL_VAQUERO).ok);
        // The start-up node reaches it as the scene that saves on closing.
        auto* salida = dynamic_cast<SalidaGuardado*>(static_cast<engine::Node*>(g));
        ASSERT_NE(salida, nullptr);
        // True is expected even though nothing is written: after a death there is nothing left to
        // save.
        EXPECT_TRUE(salida->preparar_salida_guardado());
        EXPECT_FALSE(engine::UserData::exists(EstadoPartida::PRINCIPAL_VAQUERO));
        g->free_now();
    }
    EstadoPartida::reiniciar();
    gestor_partida* g = partida();
    g->bonos->elecciones.set("dano", int64_t{1});
    EstadoPartida::bono_valor_moneda = 0.5;
    g->finalizar("completada", gestor_partida::MENSAJE_COMPLETADA);
    // The save made on completion still carries the bonus, so its absence later is the work of the
    // exit call.
    ASSERT_EQ(leer_guardado()->get_dictionary("inicio_fase").get_dictionary("bonos_gratuitos").size(), 1u);
    EXPECT_TRUE(g->preparar_salida_guardado());
    auto guardado = leer_guardado();
    ASSERT_TRUE(guardado);
    EXPECT_TRUE(guardado->get_bool("fase_pendiente"));
    EXPECT_TRUE(guardado->get_dictionary("inicio_fase").get_dictionary("bonos_gratuitos").empty());
    // The bonuses are dropped from the running match as well as from the file.
    EXPECT_TRUE(g->bonos->elecciones.empty());
    EXPECT_EQ(EstadoPartida::bono_valor_moneda, 0.0);
}

TEST_F(GestorPartidaTest, DescartarLosBonosDevuelveElArmaSinEllosYEscalaLaRecarga) {
    gestor_partida* g = partida();
    disparo_prueba* arma = g->jugador->shooting.get();
    // Read before the changes, as the value that discarding has to bring back.
    const double dano = arma->weapon_damage;
    // What two cards left: more damage, a shorter reload, a coin value extra.
    g->bonos->elecciones.set("dano", int64_t{1});
    g->bonos->pendientes = 2;
    arma->weapon_damage = dano + 4.0;
    arma->reload_seconds = 1.5;
    // A reload is under way with two thirds of its time left; the same share must remain once the
    // full reload takes 3.0 s again.
    arma->reload_remaining = 1.0;
    arma->ammunition = 3;
    EstadoPartida::bono_valor_moneda = 0.25;
    // Neither full nor zero, so a refill or a reset of the health would be noticed.
    g->jugador->health = 120.0;

    g->descartar_bonos_gratuitos();
    EXPECT_DOUBLE_EQ(arma->weapon_damage, dano);
    EXPECT_DOUBLE_EQ(arma->reload_seconds, 3.0);
    EXPECT_DOUBLE_EQ(arma->reload_remaining, 2.0);  // 1.0 s of 1.5 s becomes 2.0 s of 3.0 s
    // Rounds already fired are not given back by the discard.
    EXPECT_EQ(arma->ammunition, 3);
    EXPECT_DOUBLE_EQ(g->jugador->health, 120.0);
    EXPECT_TRUE(g->bonos->elecciones.empty());
    EXPECT_EQ(g->bonos->pendientes, 0);
    EXPECT_EQ(EstadoPartida::bono_valor_moneda, 0.0);
}

TEST_F(GestorPartidaTest, LaRepeticionSeEnchufaPorSuScriptYRetrasaElResultado) {
    // Registered under the script path the manager looks up, and before partida(), since the
    // recorder has to exist once the match has started. TearDown removes it again.
    engine::ScriptRegistry::register_class<RepeticionFalsa>(RepeticionPartida::SCRIPT);
    struct Caso {
        int pasos_reproduccion;
        bool golpe_mortal;
        // The first case has no playback, so it sets no minimum. The second plays for 30 steps,
        // and the result must not come before they are over.
        int pasos_hasta_resultado_min;
    } casos[] = {{0, true, 0}, {30, false, 30}};
    for (const Caso& c : casos) {
        EstadoPartida::reiniciar();
        RepeticionFalsa::tipos.clear();
        RepeticionFalsa::pasos_reproduccion = c.pasos_reproduccion;
        gestor_partida* g = partida();
        ASSERT_NE(g->grabador(), nullptr);
        if (c.golpe_mortal)
            g->jugador->receive_contact_damage(1.0e9, nullptr, "Plasma del centinela");
        else
            g->jugador->health = 0.0;  // no fatal blow: the manager records one itself
        const int pasos = pasar_hasta([&] { return EstadoPartida::estado_partida != "en_curso"; });
        EXPECT_EQ(EstadoPartida::estado_partida, "muerta");
        EXPECT_GE(pasos, c.pasos_hasta_resultado_min);
        // Exactly one blow per death: the manager adds its own only when the hit did not record
        // one, so the first case must not end up with two.
        ASSERT_EQ(RepeticionFalsa::tipos.size(), 1u);
        EXPECT_EQ(RepeticionFalsa::tipos[0], c.golpe_mortal ? "Plasma del centinela" : gestor_partida::TEXTO_IMPACTO_MORTAL);
        g->free_now();
    }
}

}  // namespace
