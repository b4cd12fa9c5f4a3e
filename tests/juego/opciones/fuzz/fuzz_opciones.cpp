// Fuzz entry for the options file reader: any bytes as "opciones.cfg". A
// crash, a sanitizer report or a broken invariant stops the fuzzer: the
// reader's text must write back to a text it reads the same, the load must
// leave the file as it was, and the options it took must save and load back
// unchanged. The same check replays the fixtures in the test suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/variant.h"
#include "engine/io/config_file.h"
#include "engine/io/file_system.h"
#include "engine/io/user_data.h"
#include "engine/resources/package.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/audio/sonido_musica.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/preferencias_juego.h"

namespace {

// A broken invariant ends the input with false.
#define EXIGIR(condicion)               \
    do {                                \
        if (!(condicion)) return false; \
    } while (0)

void reiniciar_opciones() {
    EstadoPartida::reiniciar();
    AmbienteJuego::reiniciar();
    SonidoGeneral::reiniciar();
    SonidoFX::reiniciar();
    SonidoMusica::reiniciar();
    PreferenciasJuego::reiniciar();
}

bool mismo_contenido(const engine::ConfigFile& a, const engine::ConfigFile& b) {
    EXIGIR(a.get_sections() == b.get_sections());
    for (const std::string& seccion : a.get_sections()) {
        EXIGIR(a.get_section_keys(seccion) == b.get_section_keys(seccion));
        for (const std::string& clave : a.get_section_keys(seccion))
            EXIGIR(a.get_value(seccion, clave) == b.get_value(seccion, clave));
    }
    return true;
}

}  // namespace

// One input. The user data folder and package must be set.
bool probar_opciones(std::string_view bytes) {
    // Refused files are logged; the run needs no line per input.
    engine::LogCapture registro;

    engine::ConfigFile archivo;
    if (archivo.parse(bytes)) {
        const std::string texto = archivo.to_text();
        engine::ConfigFile releido;
        EXIGIR(static_cast<bool>(releido.parse(texto)));
        EXIGIR(mismo_contenido(archivo, releido));
        EXIGIR(releido.to_text() == texto);
    }

    reiniciar_opciones();
    const engine::Dictionary iniciales = PreferenciasJuego::actuales();
    EXIGIR(static_cast<bool>(engine::UserData::write(PreferenciasJuego::RUTA, bytes)));
    PreferenciasJuego::cargar();
    EXIGIR(engine::UserData::read(PreferenciasJuego::RUTA) == std::string(bytes));
    const engine::Dictionary cargadas = PreferenciasJuego::actuales();
    // Saving syncs to disk, which is slow: only when the load changed something.
    if (cargadas == iniciales) return true;
    EXIGIR(static_cast<bool>(PreferenciasJuego::guardar()));
    reiniciar_opciones();
    PreferenciasJuego::cargar();
    EXIGIR(PreferenciasJuego::actuales() == cargadas);
    reiniciar_opciones();
    return true;
}

#ifdef JUEGO_FUZZ_ENTRADA
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    // One user data folder for the whole run.
    static const bool preparado = [] {
        const char* tmp = std::getenv("JUEGO_TEST_TMP");
        const std::string carpeta =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_opciones_" + std::to_string(::getpid());
        (void)engine::file_system::make_folders(carpeta);
        engine::UserData::set_root(carpeta);
        engine::Package::reset();  // the build's own package
        return true;
    }();
    (void)preparado;
    if (!probar_opciones(std::string_view(reinterpret_cast<const char*>(datos), tamano))) std::abort();
    return 0;
}
#endif
