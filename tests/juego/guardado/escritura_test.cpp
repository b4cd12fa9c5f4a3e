// The regular write, its failures, promotion and seeding, the menu summary
// and the two resuming switches.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/file_system.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"
#include "scripts/ui/aviso_guardado.h"
#include "tests/juego/estado_fixture.h"
#include "tests/support/scene_fixture.h"

namespace juego_test {
namespace {

using engine::Dictionary;
using engine::Variant;
using engine::file_system::AtomicWriteStep;
using E = EstadoPartida;

// Test data comes from the source tree, not from the user data folder, so tests copy it into place
// themselves. A file that cannot be read turns into empty text here; it is left to the calling
// test to notice.
std::string fixture(const std::string& nombre) {
    return engine::file_system::read(std::string(JUEGO_SOURCE_DIR) + "/tests/fixtures/juego/guardado/" + nombre)
        .value_or("");
}

// The digest the system tool gives for a file.
std::string sha256sum(const std::string& ruta) {
    // The pointer's deleter is `pclose`, so the pipe is closed and the shell waited for on each
    // way out, early returns included. The single quotes keep a path with spaces together as one
    // argument.
    std::unique_ptr<FILE, int (*)(FILE*)> tubo(popen(("sha256sum '" + ruta + "'").c_str(), "r"), pclose);
    if (!tubo) return "";
    // The digest comes first on the line, so a path too long for this buffer only loses its tail.
    char linea[200] = {};
    if (!std::fgets(linea, sizeof linea, tubo.get())) return "";
    // The tool prints the digest, then the file name. SHA-256 has 256 bits and a hex digit covers
    // 4, hence 64 characters.
    return std::string(linea).substr(0, 64);
}

// Temporary files the atomic write left beside a save.
std::size_t temporales(const std::string& nombre) {
    return engine::file_system::temporary_files(engine::UserData::path(nombre)).size();
}

using Escritura = EstadoFixture;

// The wave asked for in the save and the wave resumed differ: the file says 7, while the load
// restarts phase 3 at wave 1. The 7 survives only as the highest wave in the balance data, which
// is why it is registered before saving.
TEST_F(Escritura, SaveAtWaveSevenOfPhaseThreeAndLoadIt) {
    E::divisas.set("monedas", 41.5);
    E::compras_arma.set("dano", int64_t{2});
    E::inicio_fase = Dictionary{{"nivel", int64_t{3}}, {"xp", 4.5}};
    E::registrar_oleada_maxima(3, 7);
    ASSERT_TRUE(E::guardar_continuacion(7, 3));
    EXPECT_EQ(temporales(E::ruta_continuacion), 0u);
    EXPECT_TRUE(E::error_guardado.empty());

    const std::optional<Dictionary> escrito = leer_guardado(E::ruta_continuacion);
    ASSERT_TRUE(escrito);
    const std::vector<std::string> claves = {
        "version", "personaje", "prueba", "perfil_balance", "fase", "oleada", "divisas", "inicio_fase",
        "compras_permanentes", "compras_arma", "compras_personaje", "compras_juego", "ofertas_arma", "ofertas_juego",
        "ofertas_personaje", "adquiridas_arma", "adquiridas_personaje", "adquiridas_juego", "refrescos_arma",
        "refrescos_personaje", "refrescos_juego", "tiendas_visitadas", "version_ofertas_cristales", "extras_suerte",
        "incremento_defensa", "defensa_plana", "usos_refresco_gratis", "refrescos_reinicio_pendiente",
        "valor_moneda_conservado", "frecuencia_moneda_conservada", "fase_pendiente", "registro_balance",
        "origen_balance_sha256", "balance_dano_ganster", "balance_dano_pirata", "version_pirata", "variante"};
    // The lists are compared in order, so this pins both the set of keys and their sequence. A key
    // added to the save, dropped or moved has to be changed here too.
    EXPECT_EQ(escrito->keys(), claves);
    EXPECT_EQ(escrito->get("oleada"), Variant(int64_t{7}));
    EXPECT_EQ(escrito->get("fase"), Variant(int64_t{3}));
    EXPECT_EQ(escrito->get("incremento_defensa"), Variant(2.5));
    // Compact text, no indentation.
    EXPECT_EQ(engine::UserData::read(E::ruta_continuacion)->find('\n'), std::string::npos);

    // The state in memory is reset first, so the values checked below have to come from the file.
    E::reiniciar();
    E::cargar_continuacion();
    EXPECT_EQ(E::continuacion.get("oleada"), Variant(int64_t{1}));
    EXPECT_EQ(E::continuacion.get("fase"), Variant(int64_t{3}));
    EXPECT_EQ(E::datos_balance_fase(3).get_int("oleada_maxima"), 7);
    EXPECT_EQ(E::saldo("monedas"), 41.5);
    EXPECT_EQ(E::compras_de(E::compras_arma, "dano"), 2);
    EXPECT_EQ(E::inicio_fase, (Dictionary{{"nivel", int64_t{3}}, {"xp", 4.5}}));
}

// The third argument of `guardar_continuacion` drops the free bonuses. The snapshot starts with
// just a level and a bonus; afterwards the bonus dictionary is empty, the level is still 4 and the
// absent `contacto` has been filled in with 10.
TEST_F(Escritura, DroppingFreeBonusesNormalisesTheSnapshot) {
    E::inicio_fase = Dictionary{{"nivel", int64_t{4}}, {"bonos_gratuitos", Dictionary{{"dano", int64_t{1}}}}};
    ASSERT_TRUE(E::guardar_continuacion(2, 1, true));
    EXPECT_EQ(E::inicio_fase.get("bonos_gratuitos"), Variant(Dictionary()));
    EXPECT_EQ(E::inicio_fase.get("nivel"), Variant(int64_t{4}));
    EXPECT_EQ(E::inicio_fase.get("contacto"), Variant(10.0));
    // The normalising changes the snapshot in memory as well as the one written, so both must be
    // equal after the save.
    EXPECT_EQ(leer_guardado(E::ruta_continuacion)->get_dictionary("inicio_fase"), E::inicio_fase);
    // Kept when asked.
    E::inicio_fase.set("bono_valor_moneda", 0.5);
    ASSERT_TRUE(E::guardar_continuacion(2, 1));
    EXPECT_EQ(E::inicio_fase.get("bono_valor_moneda"), Variant(0.5));
}

// The fault hook takes a bare function with no data of its own, so the step to fail is passed
// through this variable. Set it before installing the hook.
AtomicWriteStep paso_fallido;
// Answering true makes that step of the atomic write fail; the other steps run as usual.
bool fallar_paso(AtomicWriteStep paso) {
    return paso == paso_fallido;
}

// Each row breaks one step of the atomic write. A failure before the rename reports that the save
// could not be written and cleans up its temporary file. A failed rename has its own message and
// leaves the finished temporary file beside the save.
TEST_F(Escritura, FailedWritesKeepTheOldFileAndAreReported) {
    struct Caso {
        AtomicWriteStep paso;
        const char* texto;
        bool queda_tmp;
    } casos[] = {
        {AtomicWriteStep::OpenTemp, "No se pudo guardar la continuación: Input/output error", false},
        {AtomicWriteStep::WriteTemp, "No se pudo guardar la continuación: Input/output error", false},
        {AtomicWriteStep::SyncTemp, "No se pudo guardar la continuación: Input/output error", false},
        {AtomicWriteStep::CloseTemp, "No se pudo guardar la continuación: Input/output error", false},
        {AtomicWriteStep::Rename, "No se pudo finalizar el guardado: Input/output error", true},
    };
    for (const Caso& caso : casos) {
        E::divisas.set("monedas", 1.0);
        // A good save with 1 coin comes first in each round, so there is a known old file for the
        // failed write to spare.
        ASSERT_TRUE(E::guardar_continuacion(2, 1));
        const std::string antes = *engine::UserData::read(E::ruta_continuacion);

        E::divisas.set("monedas", 99.0);
        paso_fallido = caso.paso;
        engine::file_system::set_atomic_write_fault_for_tests(&fallar_paso);
        engine::LogCapture registro;
        EXPECT_FALSE(E::guardar_continuacion(3, 1));
        // The hook is global to the process, so it is removed straight after the one call it is
        // meant for; otherwise later saves would fail too.
        engine::file_system::set_atomic_write_fault_for_tests(nullptr);

        EXPECT_TRUE(registro.contains(caso.texto)) << caso.texto;
        EXPECT_EQ(E::error_guardado, caso.texto);
        // Disk and memory part ways after a failure: the file still holds wave 2 with 1 coin,
        // while the run in memory is already at wave 3 with 99.
        EXPECT_EQ(*engine::UserData::read(E::ruta_continuacion), antes);
        EXPECT_EQ(temporales(E::ruta_continuacion), caso.queda_tmp ? 1u : 0u);
        // The run in memory holds the new state.
        EXPECT_EQ(E::continuacion.get("oleada"), Variant(int64_t{3}));
        EXPECT_EQ(E::continuacion.get_dictionary("divisas").get_real("monedas"), 99.0);
    }
    // The last row left a temporary file behind. One successful save must clear both that leftover
    // and the error text, or the screens would go on showing an old failure.
    ASSERT_TRUE(E::guardar_continuacion(3, 1));
    EXPECT_TRUE(E::error_guardado.empty());
    EXPECT_EQ(temporales(E::ruta_continuacion), 0u);
}

// Real refusals from the system, each said in words on the terminal and in
// the note the screens show: a file-size limit (what a full disk looks like
// to the game), and a folder in the save's place that the rename cannot replace.
TEST_F(Escritura, FailedSavesSayWhyInWords) {
    // Each row carries its own way to provoke the refusal and to take it back, because the three
    // causes live in different places: a process limit, the disk and the state in memory.
    struct Caso {
        const char* nombre;
        const char* texto;
        std::function<void()> preparar;
        std::function<void()> deshacer;
    };
    // The original limit is kept so that the first row can restore it. It is declared ahead of the
    // table because the lambdas refer to it.
    rlimit antes{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    const Caso casos[] = {
        {"límite de tamaño", "No se pudo guardar la continuación: File too large",
         [&] {
             // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
             // signal ignored, the write returns the error "File too large" and the game can
             // report it.
             engine::file_system::ignore_file_size_limit_signal();
             rlimit limitado = antes;
             // Only the soft limit is lowered, so an ordinary process may raise it again
             // afterwards. 256 bytes is less than the names of the save's keys take up by
             // themselves.
             limitado.rlim_cur = 256;
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limitado), 0);
         },
         [&] { ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &antes), 0); }},
        {"carpeta en su lugar", "No se pudo finalizar el guardado: Is a directory",
         [] {
             // The save has to go first, since a folder cannot be made where a file stands. A
             // rename cannot put a regular file over a folder, so the write gets as far as its
             // last step and fails there.
             ASSERT_TRUE(engine::UserData::remove(E::ruta_continuacion));
             ASSERT_TRUE(engine::UserData::make_folders(E::ruta_continuacion + "/dentro"));
         },
         [] {
             // A failed rename keeps its temporary file, so it is deleted here to hand the next
             // row a clean folder.
             for (const std::string& t : engine::file_system::temporary_files(engine::UserData::path(E::ruta_continuacion)))
                 ASSERT_TRUE(engine::file_system::remove(t));
             // The inner folder goes first, so the outer one is empty when its turn comes.
             ASSERT_TRUE(engine::UserData::remove(E::ruta_continuacion + "/dentro"));
             ASSERT_TRUE(engine::UserData::remove(E::ruta_continuacion));
         }},
        // Never a file the next start could not read.
        {"más de lo que se lee", "No se pudo guardar la continuación: File too large",
         [] { E::origen_balance_sha256 = std::string(engine::file_system::kMaxReadBytes, 'f'); },
         [] { E::origen_balance_sha256.clear(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Saving normally at the start of each round also shows that the previous row was fully
        // undone, and gives the folder row a file to remove.
        ASSERT_TRUE(E::guardar_continuacion(2, 1));
        caso.preparar();
        engine::LogCapture registro;
        const bool guardado = E::guardar_continuacion(3, 1);
        // The cause is undone before anything is checked. The size limit covers the whole process
        // and would otherwise apply to files the test run itself writes.
        caso.deshacer();
        EXPECT_FALSE(guardado);
        EXPECT_EQ(E::error_guardado, caso.texto);
        EXPECT_TRUE(registro.contains(caso.texto)) << (registro.lines().empty() ? "" : registro.lines()[0]);
        EXPECT_EQ(aviso_guardado::texto(), std::string(caso.texto) + ". " + aviso_guardado::CONSEJO);
    }
}

// A save of the current character whose weapon offers hold one text of
// `largo` letters, as a file; the rest is small.
std::string guardado_con_oferta(std::size_t largo) {
    // The letter used needs no escaping in JSON, so one more letter makes the file exactly one
    // byte longer. The search for the largest accepted save relies on that steady growth.
    Dictionary datos{{"version", int64_t{1}},       {"personaje", "vaquero"},
                     {"prueba", false},             {"perfil_balance", "fase10_dos_horas_reintentos"},
                     {"fase", int64_t{2}},          {"oleada", int64_t{3}},
                     {"divisas", Dictionary{{"monedas", 5.0}}},
                     {"inicio_fase", Dictionary{{"nivel", int64_t{2}}}},
                     {"version_ofertas_cristales", int64_t{1}},
                     {"ofertas_arma", Variant(engine::Array{Variant(std::string(largo, 'o'))})}};
    return engine::to_json(Variant(datos));
}

// The largest save the game takes is one it can write again and read back:
// a longer one is not taken at all (and the menu does not list it), so no
// file grows past the cap on its way through the game.
TEST_F(Escritura, TheLargestSaveTakenIsWrittenAgainAndReadBack) {
    const std::string ruta = E::ruta_continuacion;
    // Each call replaces the save on disk with one of the given length, so the file left behind is
    // the one from the last call, accepted or not.
    auto legible = [&](std::size_t largo) {
        EXPECT_TRUE(engine::UserData::write(ruta, guardado_con_oferta(largo)));
        return E::continuacion_legible(ruta);
    };
    // The margin the load keeps stays small against the cap.
    std::size_t tomado = engine::file_system::kMaxReadBytes - 128 * 1024;
    // This length is refused although the file would still fit under the read cap: the text around
    // the offer is far shorter than 1024 bytes. The load keeps a margin because saving again adds
    // keys this small file lacks.
    std::size_t rechazado = engine::file_system::kMaxReadBytes - 1024;
    ASSERT_TRUE(legible(tomado));
    ASSERT_FALSE(legible(rechazado));
    // Binary search: `tomado` is always a length that was accepted and `rechazado` one that was
    // refused, so at a distance of 1 they mark the exact border. The bounds start 130048 apart,
    // which takes at most 17 halvings.
    while (rechazado - tomado > 1) {
        const std::size_t medio = (tomado + rechazado) / 2;
        (legible(medio) ? tomado : rechazado) = medio;
    }
    RecordProperty("mayor_oferta_tomada", std::to_string(tomado));

    // The last probe of the search may have been a refused one, so the largest accepted save is
    // written again before it is loaded.
    ASSERT_TRUE(legible(tomado));
    EXPECT_FALSE(E::info_personaje("vaquero").empty());
    E::cargar_continuacion();
    ASSERT_FALSE(E::continuacion.empty());
    // This write holds the full set of keys, not just the ten of the handmade file, so it is
    // larger than what was loaded. It must still stay within the cap to be read back.
    ASSERT_TRUE(E::guardar_continuacion(4, 2)) << E::error_guardado;
    const std::optional<std::uint64_t> tamano = engine::UserData::size(ruta);
    ASSERT_TRUE(tamano);
    EXPECT_LE(*tamano, engine::file_system::kMaxReadBytes);
    E::reiniciar();
    E::cargar_continuacion();
    ASSERT_FALSE(E::continuacion.empty());
    ASSERT_EQ(E::ofertas_arma.size(), 1u);
    EXPECT_EQ(E::ofertas_arma[0].size(), tomado);

    // One letter more: neither listed nor taken, and the file left as it is.
    ASSERT_FALSE(legible(tomado + 1));
    // Taken after the refused save was written, to show below that neither the menu summary nor
    // the load alters a file they turn down.
    const std::string bytes = *engine::UserData::read(ruta);
    EXPECT_TRUE(E::info_personaje("vaquero").empty());
    E::reiniciar();
    engine::LogCapture registro;
    E::cargar_continuacion();
    EXPECT_TRUE(E::continuacion.empty());
    EXPECT_TRUE(registro.contains("pasaría de"));
    EXPECT_EQ(*engine::UserData::read(ruta), bytes);
}

using Promocion = EstadoFixture;

// Two sources are available, the test save and an older main save, and the recorded origin shows
// that the test save goes first. The promoted copy is marked as a main save, with `prueba` false
// and an empty variant.
TEST_F(Promocion, MissingCowboySaveIsPromotedFromTheTestSave) {
    ASSERT_TRUE(engine::UserData::write(E::ruta_continuacion_prueba, fixture("promocion_prueba.json")));
    ASSERT_TRUE(engine::UserData::write("partida_principal_v2.json", fixture("principal_anterior.json")));
    const std::string bytes = *engine::UserData::read(E::ruta_continuacion_prueba);
    E::cargar_continuacion();

    const std::optional<Dictionary> principal = leer_guardado("partida_principal_balance_v3.json");
    ASSERT_TRUE(principal);
    EXPECT_EQ(principal->get("prueba"), Variant(false));
    EXPECT_EQ(principal->get("variante"), Variant(""));
    EXPECT_EQ(principal->get("perfil_balance"), Variant("fase10_dos_horas_reintentos"));
    EXPECT_EQ(principal->get("promocion_origen"), Variant("prueba_fase10_reintentos_v2.json"));
    // The digest is worked out by an outside tool over the source's bytes, so it checks the game's
    // own hashing independently.
    const std::string resumen = sha256sum(carpeta.file("prueba_fase10_reintentos_v2.json"));
    ASSERT_EQ(resumen.size(), 64u);
    EXPECT_EQ(principal->get("promocion_sha256"), Variant(resumen));
    EXPECT_EQ(principal->get("origen_balance_sha256"), Variant(resumen));
    EXPECT_EQ(temporales("partida_principal_balance_v3.json"), 0u);
    EXPECT_EQ(*engine::UserData::read(E::ruta_continuacion_prueba), bytes);
    // And it is the loaded run.
    EXPECT_EQ(E::continuacion.get("fase"), Variant(int64_t{4}));
    EXPECT_EQ(E::origen_balance_sha256, resumen);
    EXPECT_EQ(E::continuacion.get("promocion_sha256"), Variant(resumen));
    // The next regular write drops the promotion keys and keeps the digest.
    ASSERT_TRUE(E::guardar_continuacion(1, 4));
    EXPECT_FALSE(leer_guardado(E::ruta_continuacion)->has("promocion_sha256"));
    EXPECT_EQ(leer_guardado(E::ruta_continuacion)->get("origen_balance_sha256"), Variant(resumen));
}

TEST_F(Promocion, OlderMainSaveNeedsTheMainProfileText) {
    struct Caso {
        const char* archivo;
        bool promovido;
    } casos[] = {{"principal_anterior.json", true}, {"principal_anterior_otro_perfil.json", false}};
    // The promoted file is removed before each row, because an existing main save would stop the
    // promotion and the second row would find the first row's result.
    for (const Caso& caso : casos) {
        (void)engine::UserData::remove("partida_principal_balance_v3.json");
        ASSERT_TRUE(engine::UserData::write("partida_principal_v2.json", fixture(caso.archivo)));
        E::reiniciar();
        E::cargar_continuacion();
        EXPECT_EQ(engine::UserData::exists("partida_principal_balance_v3.json"), caso.promovido) << caso.archivo;
        EXPECT_EQ(E::continuacion.empty(), !caso.promovido) << caso.archivo;
        // Accepted or not, the older save stays byte for byte as it was.
        EXPECT_EQ(*engine::UserData::read("partida_principal_v2.json"), fixture(caso.archivo));
    }
}

TEST_F(Promocion, NeitherInTheTestContextNorOverAnExistingSave) {
    ASSERT_TRUE(engine::UserData::write("partida_principal_v2.json", fixture("principal_anterior.json")));
    E::preparar_contexto_prueba();
    E::cargar_continuacion();
    EXPECT_FALSE(engine::UserData::exists("partida_principal_balance_v3.json"));
    // Direct calls are refused as well as the load: first onto the source itself, then onto a file
    // that exists, then from a source that does not. None of them may create or change a
    // destination.
    EXPECT_FALSE(E::promover_balance_a_principal("partida_principal_v2.json", "partida_principal_v2.json"));
    ASSERT_TRUE(engine::UserData::write("destino.json", "{}"));
    EXPECT_FALSE(E::promover_balance_a_principal("partida_principal_v2.json", "destino.json"));
    EXPECT_EQ(*engine::UserData::read("destino.json"), "{}");
    EXPECT_FALSE(E::promover_balance_a_principal("no_existe.json", "otro.json"));
    EXPECT_FALSE(engine::UserData::exists("otro.json"));
}

TEST_F(Promocion, SeedingCopiesTheFirstFittingExperiment) {
    E::configurar_personaje("pirata");
    // The path is pointed elsewhere on purpose, so the checks at the end can tell that seeding
    // sets it back to the current character's main save.
    E::ruta_continuacion = "otra.json";
    ASSERT_TRUE(engine::UserData::write("pruebas_ganster_ganster_v1.json", fixture("experimento_ganster.json")));
    ASSERT_TRUE(engine::UserData::write("experimento_tiendas_completas_ganster_v1.json", fixture("otro_perfil.json")));
    E::preparar_partidas_rama();
    // The first source is a cowboy's file: the second one is taken.
    const std::optional<Dictionary> ganster = leer_guardado("partida_principal_ganster_v1.json");
    ASSERT_TRUE(ganster);
    EXPECT_EQ(ganster->get("origen_copia_experimento"), Variant("pruebas_ganster_ganster_v1.json"));
    EXPECT_EQ(ganster->get("sha256_origen_experimento"),
              Variant(sha256sum(carpeta.file("pruebas_ganster_ganster_v1.json"))));
    EXPECT_EQ(ganster->get("fase"), Variant(int64_t{6}));
    EXPECT_EQ(temporales("partida_principal_ganster_v1.json"), 0u);
    // The cowboy had no experiment to copy from, so no main save is made for him.
    EXPECT_FALSE(engine::UserData::exists("partida_principal_balance_v3.json"));
    EXPECT_EQ(E::info_personaje("ganster").get("fase"), Variant(int64_t{6}));
    // The current character's main save is the context's file again.
    EXPECT_EQ(E::ruta_continuacion, "partida_principal_pirata_v1.json");
    EXPECT_EQ(E::ruta_continuacion_normal, "partida_principal_pirata_v1.json");

    // An existing main save is never replaced.
    const std::string copia = *engine::UserData::read("partida_principal_ganster_v1.json");
    // The first source now fits as well, so only the existing main save can be what prevents
    // another copy.
    ASSERT_TRUE(engine::UserData::write("experimento_tiendas_completas_ganster_v1.json", fixture("experimento_ganster.json")));
    E::preparar_partidas_rama();
    EXPECT_EQ(*engine::UserData::read("partida_principal_ganster_v1.json"), copia);
}

// Each fixture goes through the menu summary and through the load, and both must give the same
// verdict. Otherwise the menu would offer a run that cannot be resumed, or hide one that can.
TEST_F(Promocion, SummaryPromisesOnlyWhatTheLoadTakes) {
    struct Caso {
        const char* archivo;
        bool listado;
    } casos[] = {
        {"fase_3_oleada_7.json", true},       {"otro_personaje.json", false},
        {"otro_perfil.json", false},          {"prueba_en_principal.json", false},
        {"version_2.json", false},            {"sin_divisas.json", false},
        {"oleada_cero.json", false},          {"tipos_erroneos.json", false},
        {"no_json.json", false},              {"experimento_solo_prueba.json", false},
    };
    EXPECT_TRUE(E::info_personaje("vaquero").empty());
    for (const Caso& caso : casos) {
        ASSERT_TRUE(engine::UserData::write(E::PRINCIPAL_VAQUERO, fixture(caso.archivo)));
        const Dictionary info = E::info_personaje("vaquero");
        EXPECT_EQ(!info.empty(), caso.listado) << caso.archivo;
        // Without the reset, a run accepted in an earlier row could pass for the result of this
        // one.
        E::reiniciar();
        E::cargar_continuacion();
        EXPECT_EQ(!E::continuacion.empty(), caso.listado) << caso.archivo;
    }
    // The table ended on a refused file, so the good one is put back. The summary shows the wave
    // stored in the file, 7, although a load restarts the phase at wave 1.
    ASSERT_TRUE(engine::UserData::write(E::PRINCIPAL_VAQUERO, fixture("fase_3_oleada_7.json")));
    EXPECT_EQ(E::info_personaje("vaquero"),
              (Dictionary{{"fase", int64_t{3}},
                          {"oleada", int64_t{7}},
                          {"divisas", Dictionary{{"monedas", 10.5}, {"cristales", int64_t{4}}}}}));
    EXPECT_TRUE(E::info_personaje("robot").empty());
}

// Joins the game state set up for saving tests with a scene tree, as the two resuming calls change
// both.
class Reanudar : public EstadoFixture, public SceneHarness {
protected:
    void SetUp() override {
        EstadoFixture::SetUp();
        // Bare nodes stand in for the two real screens, so a scene change can be followed by its
        // path without loading any interface.
        for (const char* ruta : {E::RUTA_PREPARACION, E::RUTA_JUEGO})
            engine::SceneRegistry::register_scene(ruta, [] { return std::make_unique<engine::Node>(); });
    }
    void TearDown() override {
        engine::SceneRegistry::clear();
        EstadoFixture::TearDown();
    }
};

TEST_F(Reanudar, ContinuingStartsAVisitOnThePreparationScreen) {
    ASSERT_TRUE(engine::UserData::write(E::ruta_continuacion, fixture("visitas_por_ofertas.json")));
    // Leftovers from an earlier visit: a used refresh, a pending shop access and a paused tree.
    // Continuing has to clear all three.
    E::usos_refresco_gratis.set("arma", int64_t{1});
    E::acceso_tienda_pendiente = "arma";
    tree().set_paused(true);
    E::continuar_partida();
    // The scene change is checked only after the tree has advanced a step.
    step();
    EXPECT_EQ(tree().get_current_scene_path(), E::RUTA_PREPARACION);
    EXPECT_FALSE(tree().is_paused());
    EXPECT_EQ(E::tiendas_visitadas, (Dictionary{{"arma", false}, {"personaje", false}, {"juego", false}}));
    EXPECT_TRUE(E::acceso_tienda_pendiente.empty());
    EXPECT_TRUE(E::solicitud_continuar);
    // The free refreshes renew once per match, not per continuation.
    EXPECT_TRUE(E::usos_refresco_gratis.empty());
    EXPECT_FALSE(E::refrescos_reinicio_pendiente);
    const std::optional<Dictionary> escrito = leer_guardado(E::ruta_continuacion);
    EXPECT_EQ(escrito->get("oleada"), Variant(int64_t{1}));
    EXPECT_EQ(escrito->get("tiendas_visitadas"), Variant(E::tiendas_visitadas));

    // Second continuation of the same match: the renewal flag is already down, so the refresh used
    // here must still count as used after the load.
    E::usos_refresco_gratis.set("arma", int64_t{1});
    E::guardar_continuacion(1, 2);
    E::continuar_partida();
    EXPECT_EQ(E::usos_refresco_gratis.get_int("arma"), 1);
}

TEST_F(Reanudar, ContinuingWithoutAnAcceptedSaveDoesNothing) {
    ASSERT_TRUE(engine::UserData::write(E::ruta_continuacion, fixture("version_2.json")));
    E::continuar_partida();
    // The step gives a scene change wrongly asked for the chance to happen, so the empty scene
    // below means none was requested.
    step();
    EXPECT_EQ(tree().get_current_scene(), nullptr);
    EXPECT_FALSE(E::solicitud_continuar);
    EXPECT_EQ(*engine::UserData::read(E::ruta_continuacion), fixture("version_2.json"));
}

// Phase 2 is saved as completed and pending. Entering moves on to phase 3, wave 1, empties
// currencies and permanent purchases, and carries the coin bonuses over into the two kept values.
TEST_F(Reanudar, EnteringAfterACompletedPhaseAdvancesIt) {
    E::divisas = Dictionary{{"monedas", 100.0}, {"cristales", 50.0}, {"cristales_personaje", 5.0}, {"cristales_juego", 1.0}};
    E::compras_permanentes = Dictionary{{"fuerza", int64_t{2}}, {"vida", int64_t{1}}, {"monedas", int64_t{2}},
                                        {"frecuencia_monedas", int64_t{3}}};
    E::compras_personaje.set("vida", int64_t{1});
    E::compras_arma.set("alcance", int64_t{4});
    E::extras_suerte = Dictionary{{"monedas", Dictionary{{"monedas", 0.1}}}};
    E::valor_moneda_conservado = 0.5;
    E::inicio_fase = Dictionary{{"nivel", int64_t{7}}, {"xp", 33.0}, {"bono_valor_moneda", 0.2}};
    E::fase_pendiente = true;
    ASSERT_TRUE(E::guardar_continuacion(1, 2));
    // Lowered by hand after the save, so that finding it raised later proves the advance did it.
    E::refrescos_reinicio_pendiente = false;

    E::entrar_partida_continuada();
    step();
    EXPECT_EQ(tree().get_current_scene_path(), E::RUTA_JUEGO);
    EXPECT_EQ(E::continuacion.get("fase"), Variant(int64_t{3}));
    EXPECT_EQ(E::continuacion.get("oleada"), Variant(int64_t{1}));
    EXPECT_FALSE(E::fase_pendiente);
    EXPECT_TRUE(E::refrescos_reinicio_pendiente);
    EXPECT_TRUE(E::solicitud_continuar);
    for (const std::string& divisa : E::DIVISAS) EXPECT_EQ(E::saldo(divisa), 0.0) << divisa;
    for (const std::string& id : E::IDS_COMPRAS_PERMANENTES) EXPECT_EQ(E::compras_de(E::compras_permanentes, id), 0);
    EXPECT_FALSE(E::extras_suerte.has("monedas"));
    // The kept value gathers four parts: 0.5 already kept, 0.2 from the phase snapshot, 0.24 for
    // the two `monedas` purchases and 0.1 from the luck extras, 1.04 in all. The three
    // `frecuencia_monedas` purchases likewise become 0.15.
    EXPECT_DOUBLE_EQ(E::valor_moneda_conservado, 0.5 + 0.2 + 0.24 + 0.1);
    EXPECT_DOUBLE_EQ(E::frecuencia_moneda_conservada, 0.15);
    // The coin's worth is 1 plus the kept value, 2.04 here. Each source was emptied when it was
    // folded in; if the snapshot's bonus or the luck extra stayed, it would count twice.
    EXPECT_DOUBLE_EQ(E::valor_moneda(), 1.0 + 0.5 + 0.2 + 0.24 + 0.1);
    EXPECT_EQ(E::inicio_fase.get("nivel"), Variant(int64_t{1}));
    EXPECT_EQ(E::inicio_fase.get("xp"), Variant(0.0));
    EXPECT_EQ(E::inicio_fase.get("bono_valor_moneda"), Variant(0.0));
    EXPECT_EQ(E::inicio_fase.get("requisito_base"), Variant(int64_t{200}));
    EXPECT_EQ(E::inicio_fase.get("vida_maxima"), Variant(360.0));
    EXPECT_EQ(E::inicio_fase.get("alcance"), Variant(6.0));
    EXPECT_EQ(E::inicio_fase.get("contacto"), Variant(10.0));
    // The advance is written at once with the pending mark off, so loading this file again does
    // not move the phase on a second time.
    const std::optional<Dictionary> escrito = leer_guardado(E::ruta_continuacion);
    EXPECT_EQ(escrito->get("fase"), Variant(int64_t{3}));
    EXPECT_EQ(escrito->get("fase_pendiente"), Variant(false));
}

// With nothing loaded, entering must not switch scene, raise the request flag or create a save.
TEST_F(Reanudar, EnteringWithoutAContinuationDoesNothing) {
    E::entrar_partida_continuada();
    step();
    EXPECT_EQ(tree().get_current_scene(), nullptr);
    EXPECT_FALSE(E::solicitud_continuar);
    EXPECT_FALSE(engine::UserData::exists(E::ruta_continuacion));
}

}  // namespace
}  // namespace juego_test
