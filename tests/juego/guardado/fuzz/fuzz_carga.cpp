// Fuzz entry for the continuation load: any bytes at any save path, for any
// character and context. A crash, a sanitizer report or a broken invariant
// (the load rewrote a file, or rejected the file the run had just written)
// stops the fuzzer. The same check replays the fixtures in the test suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/file_system.h"
#include "engine/io/user_data.h"
#include "engine/resources/package.h"
#include "scripts/ui/estado_partida.h"

namespace {

using E = EstadoPartida;

// A broken invariant ends the input with false.
#define EXIGIR(condicion)          \
    do {                           \
        if (!(condicion)) return false; \
    } while (0)

// Each input starts from no files.
void vaciar_carpeta() {
    for (const char* nombre : {"partida_principal_balance_v3.json", "partida_principal_ganster_v1.json",
                               "partida_principal_pirata_v1.json", "prueba_fase10_reintentos_v2.json",
                               "prueba_doble_archivada_v2.json", "partida_principal_v2.json",
                               "pruebas_ganster_ganster_v1.json"}) {
        (void)engine::UserData::remove(nombre);
        for (const std::string& temporal : engine::file_system::temporary_files(engine::UserData::path(nombre)))
            (void)engine::file_system::remove(temporal);
    }
}

}  // namespace

// One input: `bytes` as the save, `eleccion` choosing the character (its
// value modulo 3), the test context (bit 2) and which older files also hold
// the bytes (bits 3 and 4). The user data folder and package must be set.
bool probar_guardado(std::string_view bytes, uint8_t eleccion) {
    // Refused saves are logged; the run needs no line per input.
    engine::LogCapture registro;
    vaciar_carpeta();

    E::reiniciar();
    E::rng_compras.set_seed(1);
    static const char* const personajes[] = {"vaquero", "ganster", "pirata"};
    E::configurar_personaje(personajes[eleccion % 3]);
    if (eleccion & 0x4) E::preparar_contexto_prueba();

    // As the current save, and as every source the load or the menu reads.
    EXIGIR(static_cast<bool>(engine::UserData::write(E::ruta_continuacion, bytes)));
    if (eleccion & 0x8) EXIGIR(static_cast<bool>(engine::UserData::write("partida_principal_v2.json", bytes)));
    if (eleccion & 0x10) EXIGIR(static_cast<bool>(engine::UserData::write("pruebas_ganster_ganster_v1.json", bytes)));

    E::preparar_partidas_rama();
    const std::string antes = engine::UserData::read(E::ruta_continuacion).value_or("");
    E::cargar_continuacion();
    EXIGIR(engine::UserData::read(E::ruta_continuacion).value_or("") == antes);
    for (const char* id : personajes) (void)E::info_personaje(id);

    if (!E::continuacion.empty()) {
        // Whatever was taken can be used and written back, and is taken again.
        (void)E::atributos_recuperados();
        (void)E::bonos_arma_disponibles();
        (void)E::bonos_personaje_disponibles();
        (void)E::puede_entrar_tienda(false);
        (void)E::puede_entrar_tienda(true);
        (void)E::puede_entrar_juego();
        (void)E::datos_meta();
        E::continuar_partida();
        E::entrar_partida_continuada();
        const std::string escrito = engine::UserData::read(E::ruta_continuacion).value_or("");
        E::continuacion.clear();
        E::cargar_continuacion();
        EXIGIR(!E::continuacion.empty());
        EXIGIR(engine::UserData::read(E::ruta_continuacion).value_or("") == escrito);
    }
    return true;
}

#ifdef JUEGO_FUZZ_ENTRADA
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    // One user data folder for the whole run.
    static const bool preparado = [] {
        const char* tmp = std::getenv("JUEGO_TEST_TMP");
        const std::string carpeta = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_guardado_" + std::to_string(::getpid());
        (void)engine::file_system::make_folders(carpeta);
        engine::UserData::set_root(carpeta);
        engine::Package::reset();  // the build's own package
        return true;
    }();
    (void)preparado;
    // The last byte chooses, so that the corpus of save files stays valid JSON.
    const uint8_t eleccion = tamano > 0 ? datos[tamano - 1] : 0;
    if (!probar_guardado(std::string_view(reinterpret_cast<const char*>(datos), tamano), eleccion)) std::abort();
    return 0;
}
#endif
