// The test matches on a small scene (a bare player, one enemy kind, one-wave
// phases): the event log they write as they play, read back line by line,
// their save contexts and the human cowboy sandbox's restore.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/io/user_data.h"
#include "engine/scene/input_event.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_registry.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/config_progresion.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida_cowboy_humano.h"
#include "scripts/game/gestor_partida_prueba.h"
#include "scripts/game/gestor_prueba_dos_pistolas.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/tests/enemigo_esfera.h"
#include "tests/juego/partida/partida_fixture.h"

using engine::Dictionary;

namespace {

// The same id is the key of the wave's counts, the catalogue entry and the value the log is
// checked against (tipo in dano_causado, a key in composicion), so the three must stay equal.
constexpr const char* ENEMIGO = "enemigo_prueba";
// Path under which SetUp registers a bare enemigo_esfera. The catalogue entries point to it,
// bosses included, so the matches need no packaged enemy scene.
constexpr const char* ESCENA_ENEMIGO = "tests/partida/enemigo_prueba";

// Each test builds a match with partida, steps it or calls its methods directly, then reads the
// log back with eventos. The log's class-level state is reset before and after each test, so lines
// and counters do not pass from one to the next.
class PartidasPrueba : public partida_test::PartidaFixture {
protected:
    // The base goes first because it resets EstadoPartida; the flag below is set after that reset
    // so that it still holds when the match starts.
    void SetUp() override {
        PartidaFixture::SetUp();
        RegistroPrueba::reiniciar();
        EstadoPartida::repeticion_muerte = false;  // the result comes at once
        engine::SceneRegistry::register_scene(
            ESCENA_ENEMIGO, [] { return std::unique_ptr<engine::Node>(std::make_unique<enemigo_esfera>()); });
    }
    // The base frees the scene while the log's state is still in place; only then is that state
    // cleared.
    void TearDown() override {
        PartidaFixture::TearDown();
        RegistroPrueba::reiniciar();
    }

    // Builds the whole match outside the tree and enters it last, so the manager finds its
    // configuration, catalogue and children when it starts. The tests read the log and the run
    // state right after this returns, without a step. An empty jefe leaves the boss to the wave
    // configuration.
    template <class Gestor>
    Gestor* partida(const std::string& jefe = "") {
        auto raiz = std::make_unique<Gestor>();
        raiz->jefe_id = jefe;
        auto config = std::make_shared<ConfigOleadas>();
        config->jefe_id = "jefe_de_la_escena";
        OleadaConfig oleada;
        // Two enemies let a test kill one and still have the match in progress. The limit of four
        // alive is above the two of the wave, so it never holds the second one back.
        oleada.cantidades = {{ENEMIGO, 2}};
        oleada.intervalo = 0.1;
        oleada.max_vivos = 4;
        config->oleadas = {oleada};
        raiz->config_oleadas = config;
        auto catalogo = std::make_shared<CatalogoEnemigos>();
        EnemigoConfig e;
        e.id = ENEMIGO;
        e.nombre = "Enemigo de prueba";
        e.escena = ESCENA_ENEMIGO;
        e.xp_base = 30;
        // The entry is stored as a copy, so e can be changed and stored again below.
        catalogo->enemigos.emplace_back(e);
        // Both bosses a test phase may ask for, on the same small robot.
        for (const char* jefe_id : {"jefe_de_la_escena", "titan_asedio"}) {
            // Only the id changes: both bosses keep the name, scene and xp_base of 30 set above.
            e.id = jefe_id;
            catalogo->enemigos.emplace_back(e);
        }
        raiz->catalogo = catalogo;
        raiz->config_progresion = ConfigProgresion::cargar(ConfigProgresion::RUTA);
        auto* j = raiz->template add_child<apuntar_objetivo>();
        j->set_name("Vaquero");
        // With shooting off, the hits and kills in the log come from the test's own calls and
        // their order is known.
        j->shooting_enabled = false;
        raiz->template add_child<engine::Node3D>("Enemigos");
        // A fixed seed makes the wave order the same in each run.
        raiz->template add_child<GestorOleadas>()->semilla = 5;
        raiz->template add_child<ProgresionExperiencia>()->set_name("Progresion");
        raiz->template add_child<BonosPartida>()->set_name("Bonos");
        // Last step on purpose: whatever the manager reads at its start has to be set above this
        // line. The tree takes the node and the caller keeps a plain pointer.
        return add(std::move(raiz));
    }

    // Leaves out the dead and those still marked as materializando, so a test gets an enemy only
    // once that mark is gone.
    static std::vector<enemigo_esfera*> vivos(gestor_partida* g) {
        std::vector<enemigo_esfera*> r;
        for (auto* e : g->enemigos->find_children_of_type<enemigo_esfera>("*", false))
            if (e->alive && !e->has_meta("materializando")) r.push_back(e);
        return r;
    }
    // Looks before stepping, so an enemy already there costs no step. After 600 steps it gives up
    // and returns null, which callers must check before using the result.
    enemigo_esfera* esperar_enemigo(gestor_partida* g) {
        for (int i = 0; i < 600; ++i) {
            if (auto v = vivos(g); !v.empty()) return v.front();
            step();
        }
        return nullptr;
    }

    // The log's lines, parsed; the opening line first.
    static std::vector<Dictionary> lineas() {
        // The file is read again on each call, so the result holds what was written up to that
        // moment. A missing log gives an empty list, not a failure.
        std::vector<Dictionary> r;
        std::optional<std::string> texto = engine::UserData::read(RegistroPrueba::ruta);
        if (!texto) return r;
        std::istringstream entrada(*texto);
        std::string linea;
        while (std::getline(entrada, linea)) {
            std::optional<engine::Variant> v = engine::parse_json(linea);
            // A line that is not a JSON object is dropped silently, so the counts in the tests
            // cover readable events only.
            if (v && v->is_dictionary()) r.push_back(v->as_dictionary());
        }
        return r;
    }
    // Keeps the order of writing, so index 0 is the earliest event of that kind. The result is a
    // copy and does not grow: call again after new events.
    static std::vector<Dictionary> eventos(const std::string& tipo) {
        std::vector<Dictionary> r;
        for (const Dictionary& d : lineas())
            if (d.get_string("evento") == tipo) r.push_back(d);
        return r;
    }
};

// Plays one fixed script: two hits on an enemy, then two on the player. Each part of the log is
// then compared with the step that caused it, and the last lines try events that come after the
// end.
TEST_F(PartidasPrueba, AScriptedTestMatchWritesItsEventLog) {
    auto* g = partida<gestor_partida_prueba>();
    EXPECT_TRUE(EstadoPartida::modo_prueba);
    EXPECT_EQ(EstadoPartida::ruta_continuacion, EstadoPartida::ruta_continuacion_prueba);
    ASSERT_TRUE(RegistroPrueba::activo);
    // The scene's own boss is kept with an empty export.
    EXPECT_EQ(g->config_oleadas->jefe_id, "jefe_de_la_escena");

    enemigo_esfera* e = esperar_enemigo(g);
    ASSERT_NE(e, nullptr);
    // The small hit has to leave the enemy alive and the huge one kills it, which gives two
    // dano_causado events, the first of exactly 5, but a single enemigo_eliminado.
    e->take_damage(5.0);
    e->take_damage(1.0e9);
    step(2);
    g->jugador->receive_contact_damage(7.0);
    step();
    // The hit of 7 went first so that it is the first dano_recibido; this one is far above the
    // player's life and ends the match.
    g->jugador->receive_contact_damage(1.0e9);
    // The state may take some steps to change. The limit of 600 turns a match that never ends into
    // a failed assertion below, not an endless loop.
    for (int i = 0; i < 600 && EstadoPartida::estado_partida == "en_curso"; ++i) step();
    ASSERT_EQ(EstadoPartida::estado_partida, "muerta");

    const auto inicio = eventos("fase_iniciada");
    ASSERT_EQ(inicio.size(), 1u);
    EXPECT_EQ(inicio[0].get_int("fase"), 1);
    EXPECT_EQ(inicio[0].get_int("oleada"), 1);
    EXPECT_FALSE(inicio[0].get_bool("recuperada"));
    const Dictionary atributos = inicio[0].get_dictionary("atributos");
    EXPECT_DOUBLE_EQ(atributos.get_real("vida_maxima"), apuntar_objetivo::VIDA_MAXIMA);
    EXPECT_EQ(atributos.get_int("cargador"), disparo_prueba::CARGADOR);
    EXPECT_EQ(atributos.get_int("requisito_base"), 50);
    EXPECT_EQ(inicio[0].get_int("nivel"), 1);

    const auto oleadas = eventos("oleada_iniciada");
    ASSERT_EQ(oleadas.size(), 1u);
    EXPECT_EQ(oleadas[0].get_int("numero"), 1);
    EXPECT_EQ(oleadas[0].get_int("max_vivos"), 4);
    EXPECT_EQ(oleadas[0].get_dictionary("composicion").get_int(ENEMIGO), 2);
    EXPECT_GE(eventos("enemigo_aparecido").size(), 1u);
    EXPECT_FALSE(eventos("enemigo_aparecido")[0].get_bool("jefe"));

    const auto danos = eventos("dano_causado");
    ASSERT_GE(danos.size(), 2u);
    EXPECT_DOUBLE_EQ(danos[0].get_real("cantidad"), 5.0);
    EXPECT_EQ(danos[0].get_string("tipo"), ENEMIGO);
    const auto bajas = eventos("enemigo_eliminado");
    ASSERT_EQ(bajas.size(), 1u);
    EXPECT_GT(bajas[0].get_real("xp_concedida"), 0.0);
    EXPECT_TRUE(bajas[0].get_bool("xp_aplicada"));
    // This compares a logged value with the live one, which works because no other kill has
    // granted experience since.
    EXPECT_DOUBLE_EQ(bajas[0].get_real("xp_actual"), g->progresion->xp);

    const auto recibidos = eventos("dano_recibido");
    ASSERT_GE(recibidos.size(), 1u);
    EXPECT_DOUBLE_EQ(recibidos[0].get_real("cantidad"), 7.0);
    EXPECT_EQ(recibidos[0].get_int("oleada"), 1);
    const auto muerte = eventos("muerte");
    ASSERT_EQ(muerte.size(), 1u);
    EXPECT_EQ(muerte[0].get_int("fase"), 1);
    EXPECT_GE(muerte[0].get_real("duracion_fase_s"), 0.0);
    // The same ending again writes nothing; a kill afterwards still writes, with no grant.
    g->finalizar("muerta", gestor_partida::MENSAJE_MUERTA);
    EXPECT_EQ(eventos("muerte").size(), 1u);
    g->gestor_oleadas->enemigo_eliminado.emit(ENEMIGO);
    // Read again because bajas was copied before the signal. Index 1 is the late kill, as lines
    // come in writing order.
    const auto tarde = eventos("enemigo_eliminado");
    ASSERT_EQ(tarde.size(), 2u);
    EXPECT_DOUBLE_EQ(tarde[1].get_real("xp_concedida"), 0.0);
    EXPECT_FALSE(tarde[1].get_bool("xp_aplicada"));
}

TEST_F(PartidasPrueba, TheExportedBossReplacesTheScenesAndACompletedPhaseIsLogged) {
    // The boss given here must reach the wave configuration itself, replacing the one partida
    // wrote there, not just stay in the manager's own field.
    auto* g = partida<gestor_partida_prueba>("titan_asedio");
    EXPECT_EQ(g->config_oleadas->jefe_id, "titan_asedio");
    // The ending is called directly, so no wave has to be played to get a completed phase.
    g->finalizar("completada", gestor_partida::MENSAJE_COMPLETADA);
    ASSERT_EQ(eventos("fase_completada").size(), 1u);
    // The match manager keeps a completed phase completed: a later death does
    // not change the state, so no death is written; nor does a second completion.
    g->finalizar("muerta", gestor_partida::MENSAJE_MUERTA);
    EXPECT_EQ(EstadoPartida::estado_partida, "completada");
    EXPECT_TRUE(eventos("muerte").empty());
    g->finalizar("completada", gestor_partida::MENSAJE_COMPLETADA);
    EXPECT_EQ(eventos("fase_completada").size(), 1u);
}

TEST_F(PartidasPrueba, WithoutTestModeTheMatchPlaysAndWritesNothing) {
    auto* g = partida<gestor_partida_prueba>();
    // Building the match has already turned test mode on and opened a log. The mode goes off, the
    // session is closed and the counters cleared before iniciar runs again, so whatever is counted
    // afterwards comes from a match without test mode.
    EstadoPartida::modo_prueba = false;
    RegistroPrueba::cerrar_sesion();
    RegistroPrueba::reiniciar();
    g->iniciar();
    step(30);
    EXPECT_FALSE(RegistroPrueba::activo);
    EXPECT_EQ(RegistroPrueba::eventos, 0);
    EXPECT_EQ(EstadoPartida::estado_partida, "en_curso");
}

TEST_F(PartidasPrueba, TwoPistolTestForcesDualAndChecksTheEarlierCopiesForReal) {
    // An earlier test save that the two-pistol save is seeded from, and the cowboy's main save.
    const std::string prueba = R"({"version":1,"prueba":true,"fase":2,"inicio_fase":{},"compras_arma":{}})";
    // Both saves are on disk before the match is built, so the check for intact copies compares
    // real files and not two missing ones.
    ASSERT_TRUE(engine::UserData::write(EstadoPartida::ruta_continuacion_prueba, prueba));
    ASSERT_TRUE(engine::UserData::write(EstadoPartida::PRINCIPAL_VAQUERO, "{\"version\":1}"));
    auto* g = partida<gestor_prueba_dos_pistolas>();
    EXPECT_TRUE(EstadoPartida::modo_doble);
    EXPECT_EQ(EstadoPartida::ruta_continuacion, EstadoPartida::ruta_continuacion_doble);
    EXPECT_TRUE(g->jugador->shooting->dual);
    EXPECT_EQ(g->jugador->shooting->left_ammunition, g->jugador->shooting->magazine_capacity);
    EXPECT_EQ(EstadoPartida::compras_arma.get_int("doble"), 1);
    const auto linea = eventos("prueba_dos_pistolas");
    ASSERT_EQ(linea.size(), 1u);
    EXPECT_EQ(linea[0].get_string("guardado"), EstadoPartida::ruta_continuacion_doble);
    EXPECT_TRUE(linea[0].get_bool("copias_anteriores_intactas"));
    EXPECT_TRUE(g->copias_anteriores_intactas());
    // Once an earlier copy changes the check says so.
    ASSERT_TRUE(engine::UserData::write(EstadoPartida::ruta_continuacion_prueba, "{}"));
    // The file changed after the match began, so a false here shows that the check looks at the
    // disk again and does not repeat its first answer.
    EXPECT_FALSE(g->copias_anteriores_intactas());
    // A shot of either gun is logged with its side.
    g->jugador->shooting->disparo_realizado.emit(true, 6, 5);
    const auto disparos = eventos("disparo_doble");
    ASSERT_EQ(disparos.size(), 1u);
    EXPECT_EQ(disparos[0].get_string("lado"), "izquierda");
    EXPECT_EQ(disparos[0].get_int("municion_izquierda"), 5);
}

TEST_F(PartidasPrueba, TheHumanCowboySandboxPutsTheWholeRunStateBack) {
    // One draw after seeding moves the generator off its start, so a restore that merely seeded it
    // with 99 again would fail the last check.
    EstadoPartida::rng_compras.set_seed(99);
    (void)EstadoPartida::rng_compras.randi();
    // These values differ from those the sandbox sets for itself, so the comparison at the end can
    // tell a true restore from state left behind.
    EstadoPartida::modo_prueba = true;
    EstadoPartida::camara_primera_persona = true;
    EstadoPartida::compras_arma.set("doble", int64_t{3});
    const Dictionary antes = EstadoPartida::capturar_campos();
    // Draws from a copy: the next value is known while the real generator stays where it was.
    const uint64_t siguiente = [] {
        engine::RandomNumberGenerator copia = EstadoPartida::rng_compras;
        return copia.randi();
    }();

    auto raiz = std::make_unique<gestor_partida_cowboy_humano>();
    raiz->config_oleadas = std::make_shared<ConfigOleadas>();
    raiz->config_progresion = ConfigProgresion::cargar(ConfigProgresion::RUTA);
    raiz->catalogo = std::make_shared<CatalogoEnemigos>();
    raiz->add_child<apuntar_objetivo>()->set_name("Vaquero");
    raiz->add_child<engine::Node3D>("Enemigos");
    raiz->add_child<ProgresionExperiencia>()->set_name("Progresion");
    raiz->add_child<BonosPartida>()->set_name("Bonos");
    // Entering the tree is where the sandbox swaps in its own state, so the capture above has to
    // come earlier.
    auto* g = add(std::move(raiz));
    EXPECT_EQ(g->get_child(0)->get_name(), "Vaquero");
    EXPECT_FALSE(EstadoPartida::modo_prueba);
    EXPECT_FALSE(EstadoPartida::camara_primera_persona);
    EXPECT_EQ(EstadoPartida::ruta_continuacion, "prueba_cowboy_humano_base_temporal_normal.json");
    EXPECT_EQ(EstadoPartida::ruta_continuacion_doble, "prueba_cowboy_humano_base_temporal_doble.json");

    engine::InputEvent f8 = engine::InputEvent::key(engine::Key::F8, true);
    push_input(f8);
    EXPECT_TRUE(EstadoPartida::camara_primera_persona);
    engine::InputEvent f9 = engine::InputEvent::key(engine::Key::F9, true);
    push_input(f9);
    EXPECT_EQ(g->jugador->health, 0.0);
    (void)EstadoPartida::rng_compras.randi();

    // Freeing the node triggers the restore. The draw just before has moved the generator on, so
    // it must be put back along with the fields for the next value to match.
    g->free_now();
    EXPECT_EQ(EstadoPartida::capturar_campos(), antes);
    EXPECT_EQ(EstadoPartida::rng_compras.randi(), siguiente);
}

}  // namespace
