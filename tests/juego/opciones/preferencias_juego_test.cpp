// The options file: what a stored text does to the options, and what a save
// writes.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/variant.h"
#include "engine/io/file_system.h"
#include "engine/io/user_data.h"
#include "engine/resources/package.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/preferencias_juego.h"
#include "tests/juego/opciones/canales_sonido.h"
#include "tests/support/temp_user_folder.h"

namespace {

using engine::Dictionary;
using engine::Variant;

// Start values of the 41 options, in file order.
Dictionary valores_iniciales() {
    // Key order and value types both count here: the tests compare this list's keys in order, and
    // whole options such as 720 are given as int64_t because the loader tells 720 from 720.0.
    return Dictionary{
        {"pantalla_completa", true},        {"depuracion", false},
        {"repeticion_muerte", true},        {"paneles", false},
        {"primera_persona", true},          {"volumen_general", 1.0},
        {"sonido_general", true},           {"volumen", 0.8},
        {"sonido", true},                   {"volumen_musica", 1.0},
        {"musica", true},                   {"hora_real", false},
        {"hora_aleatoria", false},          {"minutos_manual", int64_t{720}},
        {"usar_ubicacion", false},          {"ubicacion_valida", false},
        {"latitud", 0.0},                   {"longitud", 0.0},
        {"meteorologia", int64_t{0}},       {"porcentaje_nubes", 75.0},
        {"nubes_aleatorias", false},        {"viento_activo", false},
        {"viento_aleatorio", false},        {"porcentaje_viento", 40.0},
        {"direccion_viento_manual", 20.0},  {"direccion_viento_aleatoria", false},
        {"calor_activo", false},            {"calor_aleatorio", false},
        {"porcentaje_calor", 50.0},         {"niebla_activa", false},
        {"niebla_aleatoria", false},        {"porcentaje_niebla", 50.0},
        {"arena_activa", false},            {"arena_aleatoria", false},
        {"porcentaje_arena", 50.0},         {"tormenta_activa", false},
        {"tormenta_aleatoria", false},      {"porcentaje_tormenta", 50.0},
        {"lluvia_activa", false},           {"lluvia_aleatoria", false},
        {"porcentaje_lluvia", 50.0},
    };
}

// The options live in static members, so they outlast a single test. The fixture resets them both
// before and after the body, which makes the outcome independent of the order in which tests run.
class PreferenciasJuegoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Package::reset();  // the build's own package
        reiniciar_todo();
    }
    void TearDown() override {
        // Cleared here as well as in the test that sets it, so a body that ends early can't leave
        // later saves failing.
        engine::file_system::set_atomic_write_fault_for_tests(nullptr);
        reiniciar_todo();
        engine::Package::reset();
    }
    // Also called inside test bodies to stand for a fresh start of the game: it puts the options
    // back in memory but leaves the stored file alone, so a following load has only the file to go
    // by.
    static void reiniciar_todo() {
        EstadoPartida::reiniciar();
        AmbienteJuego::reiniciar();
        juego_test::reiniciar_canales_sonido();
        PreferenciasJuego::reiniciar();
    }

    // Being a member, it is built before SetUp and destroyed after TearDown, so the folder exists
    // for the whole test, resets included.
    juego_test::TempUserFolder carpeta;
};

TEST_F(PreferenciasJuegoTest, SnapshotHasTheFortyOneKeysInFileOrderWithTheirStartValues) {
    const Dictionary actuales = PreferenciasJuego::actuales();
    const Dictionary esperados = valores_iniciales();
    // The key lists are compared apart from the values so that a moved option fails too; the order
    // matters because a save writes the keys in it.
    EXPECT_EQ(actuales.keys(), esperados.keys());
    EXPECT_EQ(actuales.size(), 41u);
    EXPECT_EQ(actuales, esperados);
    EXPECT_EQ(PreferenciasJuego::claves(), esperados.keys());
}

// An apply clamps every out-of-range field; it is seen here on the wind
// direction, which a skipped apply leaves outside [0, 360).
constexpr double DIRECCION_FUERA = 380.0;

// One row of the load table. The expected options are the start values with `cambios` laid over
// them, so an empty `cambios` means that nothing in the text was taken.
struct CasoCarga {
    const char* nombre;
    // No file and an empty file are different cases: the first leaves the options as they are, the
    // second still runs an apply.
    std::optional<const char*> archivo;  // nullopt: no file
    // Whether the load reaches the apply. If it does, the planted 380 becomes 20, which is both
    // its wrapped value (380 - 360) and the start value; if not, 380 is still there afterwards.
    bool aplica;
    std::vector<std::pair<const char*, Variant>> cambios;  // options that differ from the start
};

TEST_F(PreferenciasJuegoTest, StoredTextsGiveTheseOptions) {
    // Directions wrap instead of clamping: -750 + 3 * 360 = 330, and 360 gives 0. Other numbers
    // stop at their limit, so 2000 minutes give 1439. A value of the wrong type costs only its own
    // key, while a malformed line discards the whole file, even the good volumen=0.5 before it.
    // Latitude 95 is stored as 90, yet the location stays invalid because it is judged on the 95.
    const std::vector<CasoCarga> casos = {
        {"sin archivo", std::nullopt, false, {}},
        {"archivo vacío", "", true, {}},
        {"línea mal formada: nada se aplica", "[opciones]\nvolumen=0.5\nesto no es una opción\n", false, {}},
        {"entero donde va un real", "[opciones]\nvolumen=1\n", true, {}},
        {"real exacto", "[opciones]\nvolumen=1.0\n", true, {{"volumen", 1.0}}},
        {"real donde va un entero", "[opciones]\nminutos_manual=600.0\n", true, {}},
        {"texto donde va una bandera", "[opciones]\nsonido=\"no\"\nmusica=0\n", true, {}},
        {"banderas y enteros",
         "[opciones]\npantalla_completa=false\ndepuracion=true\nsonido=false\nminutos_manual=90\n",
         true,
         {{"pantalla_completa", false}, {"depuracion", true}, {"sonido", false}, {"minutos_manual", int64_t{90}}}},
        {"límites",
         "[opciones]\nminutos_manual=2000\nmeteorologia=5\nporcentaje_niebla=-10.0\n"
         "volumen_general=2.0\nvolumen_musica=-1.0\nlongitud=-200.0\n",
         true,
         {{"minutos_manual", int64_t{1439}},
          {"meteorologia", int64_t{1}},
          {"porcentaje_niebla", 0.0},
          {"volumen_general", 1.0},
          {"volumen_musica", 0.0},
          {"longitud", -180.0}}},
        {"dirección negativa", "[opciones]\ndireccion_viento_manual=-30.0\n", true,
         {{"direccion_viento_manual", 330.0}}},
        {"dirección de una vuelta", "[opciones]\ndireccion_viento_manual=360.0\n", true,
         {{"direccion_viento_manual", 0.0}}},
        {"dirección de varias vueltas", "[opciones]\ndireccion_viento_manual=-750.0\n", true,
         {{"direccion_viento_manual", 330.0}}},
        {"ubicación juzgada antes del límite",
         "[opciones]\nubicacion_valida=true\nlatitud=95.0\nlongitud=10.0\n", true,
         {{"latitud", 90.0}, {"longitud", 10.0}}},
        {"ubicación válida", "[opciones]\nusar_ubicacion=true\nubicacion_valida=true\nlatitud=40.5\nlongitud=-3.5\n",
         true,
         {{"usar_ubicacion", true}, {"ubicacion_valida", true}, {"latitud", 40.5}, {"longitud", -3.5}}},
        {"reales no finitos: la clave se ignora, el resto se aplica",
         "[opciones]\nporcentaje_nubes=inf\nlatitud=-inf\nlongitud=nan\nporcentaje_lluvia=1.0e999\n"
         "porcentaje_viento=inf_neg\nvolumen=0.5\n",
         true,
         {{"volumen", 0.5}}},
        {"claves y secciones ajenas",
         "[otra]\nvolumen=0.25\n\n[opciones]\nclave_antigua=true\nlluvia_activa=true\n", true,
         {{"lluvia_activa", true}}},
    };

    for (const CasoCarga& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The previous row leaves its options and its file behind. Both have to go, or the row
        // without a file would load the text of another one.
        reiniciar_todo();
        (void)engine::UserData::remove(PreferenciasJuego::RUTA);
        if (caso.archivo) {
            ASSERT_TRUE(engine::UserData::write(PreferenciasJuego::RUTA, *caso.archivo));
        }
        // Planted after the reset, which would undo it, and before the load, whose effect it
        // reveals.
        AmbienteJuego::direccion_viento_manual = DIRECCION_FUERA;

        PreferenciasJuego::cargar();

        // Built in layers, the last one winning: start values, then the planted direction if no
        // apply is expected, then the row's own changes. A row that expects direction 330
        // therefore overrides the start value of 20.
        Dictionary esperados = valores_iniciales();
        if (!caso.aplica) esperados.set("direccion_viento_manual", DIRECCION_FUERA);
        for (const auto& [clave, valor] : caso.cambios) esperados.set(clave, valor);
        const Dictionary actuales = PreferenciasJuego::actuales();
        // Compared key by key so that a failure names the option. An extra key would go unnoticed
        // here; the snapshot test covers that with its size and key checks.
        for (const std::string& clave : esperados.keys())
            EXPECT_EQ(actuales.get(clave), esperados.get(clave)) << clave;
    }
}

TEST_F(PreferenciasJuegoTest, SaveAfterLoadWritesTheHeaderAndTheFortyOneKeysInOrder) {
    // Each odd entry shows up in the saved text: 2000 minutes become 1439, -30 degrees become 330,
    // latitude 95 becomes 90 with the location invalid, and the integer volumen=1 is ignored,
    // leaving 0.8. The foreign section and the old key disappear, since a save writes only the
    // known options.
    ASSERT_TRUE(engine::UserData::write(PreferenciasJuego::RUTA,
                                        "[antigua]\nx=1\n[opciones]\nclave_antigua=3\nminutos_manual=2000\n"
                                        "direccion_viento_manual=-30.0\nubicacion_valida=true\nlatitud=95.0\n"
                                        "volumen=1\nporcentaje_calor=12.5\nsonido=false\n"));
    PreferenciasJuego::cargar();
    ASSERT_TRUE(PreferenciasJuego::guardar());

    // The exact text matters, down to the ".0" of whole reals: written as 1, a volume would be
    // read as an integer and ignored by the next load. A file that can't be read compares as empty
    // text and fails here.
    EXPECT_EQ(engine::UserData::read(PreferenciasJuego::RUTA).value_or(""),
              "[opciones]\n"
              "pantalla_completa=true\n"
              "depuracion=false\n"
              "repeticion_muerte=true\n"
              "paneles=false\n"
              "primera_persona=true\n"
              "volumen_general=1.0\n"
              "sonido_general=true\n"
              "volumen=0.8\n"
              "sonido=false\n"
              "volumen_musica=1.0\n"
              "musica=true\n"
              "hora_real=false\n"
              "hora_aleatoria=false\n"
              "minutos_manual=1439\n"
              "usar_ubicacion=false\n"
              "ubicacion_valida=false\n"
              "latitud=90.0\n"
              "longitud=0.0\n"
              "meteorologia=0\n"
              "porcentaje_nubes=75.0\n"
              "nubes_aleatorias=false\n"
              "viento_activo=false\n"
              "viento_aleatorio=false\n"
              "porcentaje_viento=40.0\n"
              "direccion_viento_manual=330.0\n"
              "direccion_viento_aleatoria=false\n"
              "calor_activo=false\n"
              "calor_aleatorio=false\n"
              "porcentaje_calor=12.5\n"
              "niebla_activa=false\n"
              "niebla_aleatoria=false\n"
              "porcentaje_niebla=50.0\n"
              "arena_activa=false\n"
              "arena_aleatoria=false\n"
              "porcentaje_arena=50.0\n"
              "tormenta_activa=false\n"
              "tormenta_aleatoria=false\n"
              "porcentaje_tormenta=50.0\n"
              "lluvia_activa=false\n"
              "lluvia_aleatoria=false\n"
              "porcentaje_lluvia=50.0\n");
    // The temporary file of the atomic write must not stay beside the saved one.
    EXPECT_FALSE(engine::UserData::exists(std::string(PreferenciasJuego::RUTA) + ".tmp"));

    // What was saved loads back to the same options.
    const Dictionary guardados = PreferenciasJuego::actuales();
    // Without this reset the options would already be equal and the load could do nothing
    // unnoticed.
    reiniciar_todo();
    PreferenciasJuego::cargar();
    EXPECT_EQ(PreferenciasJuego::actuales(), guardados);
}

TEST_F(PreferenciasJuegoTest, FailedSaveKeepsThePreviousFileAndReportsTheError) {
    const std::string anterior = "[opciones]\nvolumen=0.3\n";
    ASSERT_TRUE(engine::UserData::write(PreferenciasJuego::RUTA, anterior));
    // The save is broken once while writing the temporary file and once while renaming it. In both
    // cases the old text must survive whole and the result must carry a nonzero code.
    for (auto paso : {engine::file_system::AtomicWriteStep::WriteTemp, engine::file_system::AtomicWriteStep::Rename}) {
        // Static so that the lambda can read it without a capture; it is assigned again on each
        // pass because a static is initialised only once.
        static engine::file_system::AtomicWriteStep fallo;
        fallo = paso;
        engine::file_system::set_atomic_write_fault_for_tests(
            [](engine::file_system::AtomicWriteStep s) { return s == fallo; });
        const engine::IoResult resultado = PreferenciasJuego::guardar();
        EXPECT_FALSE(resultado);
        EXPECT_NE(resultado.code, 0);
        EXPECT_EQ(engine::UserData::read(PreferenciasJuego::RUTA).value_or(""), anterior);
    }
    // The rename fault is still set after the loop and would hide the platform's own error in the
    // next part.
    engine::file_system::set_atomic_write_fault_for_tests(nullptr);

    // A folder in the file's place: the platform's error comes back.
    ASSERT_TRUE(engine::UserData::remove(PreferenciasJuego::RUTA));
    // Making a child folder turns the options path itself into a folder that isn't empty. The file
    // had to be removed first, as a folder can't be made where a file stands.
    ASSERT_TRUE(engine::UserData::make_folders(std::string(PreferenciasJuego::RUTA) + "/dentro"));
    const engine::IoResult resultado = PreferenciasJuego::guardar();
    EXPECT_FALSE(resultado);
    EXPECT_NE(resultado.code, 0);
    EXPECT_TRUE(engine::UserData::is_folder(PreferenciasJuego::RUTA));
}

TEST_F(PreferenciasJuegoTest, ApplyFallsBackToStartValuesExceptForTheRequiredKeys) {
    // All four fields are moved off their start values (true, false, 75.0 and 720), so that
    // keeping a value and falling back to the start value give different results below.
    EstadoPartida::pantalla_completa = false;
    EstadoPartida::paneles_niveles = true;
    AmbienteJuego::porcentaje_nubes = 10.0;
    AmbienteJuego::minutos_manual = 100;
    PreferenciasJuego::aplicar(Dictionary{{"volumen", 0.4},
                                         {"sonido", false},
                                         {"minutos_manual", 30.9},
                                         {"porcentaje_lluvia", std::numeric_limits<double>::quiet_NaN()},
                                         {"porcentaje_niebla", "mucho"}});
    const Dictionary actuales = PreferenciasJuego::actuales();
    // Required keys that are missing keep their value.
    EXPECT_EQ(actuales.get("pantalla_completa"), Variant(false));
    // The stored key is "paneles" although the field is paneles_niveles.
    EXPECT_EQ(actuales.get("paneles"), Variant(true));
    // Others fall back to their start value.
    EXPECT_EQ(actuales.get("porcentaje_nubes"), Variant(75.0));
    EXPECT_EQ(actuales.get("volumen"), Variant(0.4));
    EXPECT_EQ(actuales.get("sonido"), Variant(false));
    // An apply takes a real for an integer option and cuts it: 30.9 gives 30, not 31. Loading a
    // file is stricter and ignores minutos_manual=600.0 altogether.
    EXPECT_EQ(actuales.get("minutos_manual"), Variant(int64_t{30}));
    // Neither a NaN nor a text ever becomes a value.
    EXPECT_EQ(actuales.get("porcentaje_lluvia"), Variant(50.0));
    EXPECT_EQ(actuales.get("porcentaje_niebla"), Variant(50.0));
}

TEST_F(PreferenciasJuegoTest, DiscardingAppliesTheReferenceBack) {
    const Dictionary referencia = PreferenciasJuego::actuales();
    // The copy must be independent of the reference; if the edits below reached both, there would
    // be nothing left to restore.
    Dictionary cambiadas = referencia;
    cambiadas.set("volumen", 0.1);
    cambiadas.set("primera_persona", false);
    cambiadas.set("tormenta_activa", true);
    PreferenciasJuego::aplicar(cambiadas);
    // Proves that the changes took hold; otherwise an apply that does nothing would pass the last
    // check.
    EXPECT_NE(PreferenciasJuego::actuales(), referencia);
    PreferenciasJuego::aplicar(referencia);
    EXPECT_EQ(PreferenciasJuego::actuales(), referencia);
}

}  // namespace
