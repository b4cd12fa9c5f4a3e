// What a player's folder can hold at the save or options path: links, FIFOs,
// devices, huge files, many keys, odd numbers, NUL bytes. Each row runs
// against the continuation load (or save) and the options store, with the
// gangster's valid save beside it. Whatever the row, the load ends at once
// with a clear reason when it refuses, and neither the refused file nor the
// other save changes by a byte.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/variant.h"
#include "engine/io/file_system.h"
#include "engine/io/user_data.h"
#include "engine/resources/package.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/audio/sonido_musica.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/preferencias_juego.h"
#include "tests/support/cpu_time.h"
#include "tests/support/temp_user_folder.h"

namespace {

using engine::Dictionary;
using engine::Variant;
using E = EstadoPartida;
namespace fs = engine::file_system;
using namespace std::string_literals;

enum class Destino { Guardado, Opciones };
enum class Accion { Cargar, Guardar };

// What is placed at the path under test.
struct Contenido {
    enum class Tipo { Archivo, Fifo, EnlaceCero, EnlaceTmpAOtra } tipo = Tipo::Archivo;
    std::string bytes;
};

struct Caso {
    std::string nombre;
    Destino destino;
    Accion accion;
    std::function<Contenido()> contenido;
    bool tomado;              // the load takes it (or the save writes)
    const char* razon = "";   // in the log when refused
    std::vector<std::pair<const char*, Variant>> opciones = {};  // options it must leave set
};

void reiniciar_todo() {
    E::reiniciar();
    AmbienteJuego::reiniciar();
    SonidoGeneral::reiniciar();
    SonidoFX::reiniciar();
    SonidoMusica::reiniciar();
    PreferenciasJuego::reiniciar();
}

std::string ruta_de(Destino destino) {
    return destino == Destino::Guardado ? E::ruta_continuacion : std::string(PreferenciasJuego::RUTA);
}

Dictionary partida_valida(const char* personaje) {
    return Dictionary{{"version", int64_t{1}},
                      {"personaje", personaje},
                      {"prueba", false},
                      {"perfil_balance", "fase10_dos_horas_reintentos"},
                      {"fase", int64_t{2}},
                      {"oleada", int64_t{3}},
                      {"divisas", Dictionary{{"monedas", 12.5}}},
                      {"inicio_fase", Dictionary{{"nivel", int64_t{2}}}}};
}

std::string partida_vaquero() {
    return engine::to_json(Variant(partida_valida("vaquero")));
}

// A valid cowboy save padded with spaces (still valid JSON) past the cap.
std::string partida_sobre_el_tope() {
    std::string texto = partida_vaquero();
    texto.append(fs::kMaxReadBytes + 1 - texto.size(), ' ');
    return texto;
}

std::string partida_con_claves(int claves) {
    Dictionary datos = partida_valida("vaquero");
    for (int i = 0; i < claves; ++i) datos.set("clave_" + std::to_string(i), int64_t{i});
    return engine::to_json(Variant(datos));
}

std::string opciones_con_claves(int claves) {
    std::string texto = "[opciones]\n";
    for (int i = 0; i < claves; ++i) texto += "clave_" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    return texto + "volumen=0.5\n";
}

std::string opciones_sobre_el_tope() {
    std::string texto = "[opciones]\nvolumen=0.5\n";
    const std::string relleno = "; relleno\n";
    while (texto.size() <= fs::kMaxReadBytes) texto += relleno;
    return texto;
}

// A valid cowboy save whose snapshot holds one array of zeros up to the cap.
std::string partida_de_ceros() {
    std::string texto = partida_vaquero();
    const std::string marca = "\"inicio_fase\":{";
    texto.insert(texto.find(marca) + marca.size(), "\"ceros\":[0],");
    const std::size_t donde = texto.find("[0]") + 2;
    std::string ceros;
    ceros.reserve(fs::kMaxReadBytes);
    while (ceros.size() + texto.size() + 2 <= fs::kMaxReadBytes) ceros += ",0";
    texto.insert(donde, ceros);
    return texto;
}

// A valid cowboy save within the cap whose balance record carries a text so
// long that the next write would pass the cap.
std::string partida_que_al_reescribirse_pasaria() {
    Dictionary datos = partida_valida("vaquero");
    datos.set("registro_balance", Dictionary{{"2", Dictionary{{"relleno", std::string()}}}});
    std::string texto = engine::to_json(Variant(datos));
    texto.insert(texto.find("\"relleno\":\"") + 11, std::string(fs::kMaxReadBytes - texto.size() - 16, 'a'));
    return texto;
}

std::string opciones_fuera_de_rango() {
    std::string texto = "[opciones]\nvolumen=0.5\n";
    const std::string linea = "minutos_manual=99999999999999999999\n";
    while (texto.size() + linea.size() <= fs::kMaxReadBytes) texto += linea;
    return texto;
}

Contenido archivo(std::string bytes) { return Contenido{Contenido::Tipo::Archivo, std::move(bytes)}; }
Contenido de_tipo(Contenido::Tipo tipo) { return Contenido{tipo, {}}; }

std::vector<Caso> casos() {
    using T = Contenido::Tipo;
    const auto g = Destino::Guardado;
    const auto o = Destino::Opciones;
    std::vector<Caso> lista;
    // What is not a file at all goes the same way at either path.
    for (auto [destino, nombre] : {std::pair{g, "guardado"}, std::pair{o, "opciones"}}) {
        const std::string prefijo = std::string(nombre) + ": ";
        lista.push_back({prefijo + ".tmp enlazado a la otra partida", destino, Accion::Guardar,
                         [] { return de_tipo(T::EnlaceTmpAOtra); }, true});
        lista.push_back({prefijo + "FIFO", destino, Accion::Cargar, [] { return de_tipo(T::Fifo); }, false,
                         "not a regular file"});
        lista.push_back({prefijo + "enlace a /dev/zero", destino, Accion::Cargar, [] { return de_tipo(T::EnlaceCero); },
                         false, "not a regular file"});
    }
    const std::vector<Caso> contenidos = {
        {"guardado: mayor que el tope", g, Accion::Cargar, [] { return archivo(partida_sobre_el_tope()); }, false,
         "larger than"},
        {"guardado: 200.000 claves", g, Accion::Cargar, [] { return archivo(partida_con_claves(200000)); }, true},
        {"guardado: entero de 20 cifras", g, Accion::Cargar,
         [] {
             std::string texto = partida_vaquero();
             texto.replace(texto.find("\"fase\":2"), 8, "\"fase\":12345678901234567890");
             return archivo(texto);
         },
         true},
        {"guardado: NUL y basura", g, Accion::Cargar, [] { return archivo(partida_vaquero() + "\0basura\x01\xff"s); },
         false, "NUL"},
        {"opciones: mayor que el tope", o, Accion::Cargar, [] { return archivo(opciones_sobre_el_tope()); }, false,
         "larger than"},
        {"opciones: 200.000 claves", o, Accion::Cargar, [] { return archivo(opciones_con_claves(200000)); }, true, "",
         {{"volumen", 0.5}}},
        {"opciones: entero de 20 cifras", o, Accion::Cargar,
         [] { return archivo("[opciones]\nminutos_manual=12345678901234567890\nvolumen=0.5\nsonido=false\n"); }, true,
         "key ignored", {{"volumen", 0.5}, {"sonido", false}, {"minutos_manual", int64_t{720}}}},
        {"opciones: NUL y basura", o, Accion::Cargar,
         [] { return archivo("[opciones]\nvolumen=0.5\n\0basura=1\n"s); }, false, "NUL"},
        {"guardado: 16 MiB de un array de ceros", g, Accion::Cargar, [] { return archivo(partida_de_ceros()); }, false,
         "more values"},
        {"guardado: al reescribirse pasaría del tope", g, Accion::Cargar,
         [] { return archivo(partida_que_al_reescribirse_pasaria()); }, false, "pasaría de"},
        {"opciones: marca de orden de bytes al principio", o, Accion::Cargar,
         [] { return archivo("\xEF\xBB\xBF[opciones]\r\nvolumen=0.5\r\nsonido=false\r\n"); }, true, "",
         {{"volumen", 0.5}, {"sonido", false}}},
        {"opciones: 1.677.000 secciones", o, Accion::Cargar,
         [] {
             std::string texto = "[opciones]\nvolumen=0.5\n";
             for (int i = 0; i < 1677000; ++i) texto += "[" + std::to_string(i) + "]\n";
             return archivo(texto);
         },
         false, "sections"},
        {"opciones: 16 MiB de números fuera de rango", o, Accion::Cargar,
         [] { return archivo(opciones_fuera_de_rango()); }, true, "more lines with a number out of range",
         {{"volumen", 0.5}, {"minutos_manual", int64_t{720}}}},
    };
    lista.insert(lista.end(), contenidos.begin(), contenidos.end());
    return lista;
}

// What is at a path, without following a link: type and bytes.
std::string huella(const std::string& ruta) {
    struct stat info;
    if (::lstat(ruta.c_str(), &info) != 0) return "ausente";
    if (S_ISLNK(info.st_mode)) {
        char destino[4096] = {};
        const ssize_t n = ::readlink(ruta.c_str(), destino, sizeof destino - 1);
        return "enlace:" + std::string(destino, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    if (S_ISFIFO(info.st_mode)) return "fifo";
    return "archivo:" + fs::read(ruta).value_or("<no legible>");
}

// Sanitized debug builds run up to ten times slower (a 16 MiB text takes
// about 5 s there) and take more memory per value; the limits are for the
// game as shipped.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double HOLGURA = 10.0;
#else
constexpr double HOLGURA = 1.0;
#endif

// A row's work is limited in CPU time; the wall clock only guards against
// blocking (a FIFO, a device), with room for a busy machine.
constexpr double ESPERA_MAXIMA = 10.0;

long memoria_maxima_kb() {
    rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

class ArchivosHostiles : public ::testing::Test {
protected:
    void SetUp() override { engine::Package::reset(); }  // the build's own package
    void TearDown() override {
        reiniciar_todo();
        engine::Package::reset();
    }
};

TEST_F(ArchivosHostiles, EachFileIsRefusedClearlyOrTakenAndNothingElseChanges) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        juego_test::TempUserFolder carpeta;
        reiniciar_todo();
        const std::string otra = carpeta.file(E::PRINCIPAL_GANSTER);
        ASSERT_TRUE(engine::UserData::write(E::PRINCIPAL_GANSTER, engine::to_json(Variant(partida_valida("ganster")))));
        const std::string bytes_otra = *engine::UserData::read(E::PRINCIPAL_GANSTER);
        ASSERT_FALSE(E::info_personaje("ganster").empty());

        const std::string ruta = carpeta.file(ruta_de(caso.destino));
        const Contenido contenido = caso.contenido();
        switch (contenido.tipo) {
            case Contenido::Tipo::Archivo: ASSERT_TRUE(fs::write(ruta, contenido.bytes)); break;
            case Contenido::Tipo::Fifo: ASSERT_EQ(::mkfifo(ruta.c_str(), 0644), 0); break;
            case Contenido::Tipo::EnlaceCero: ASSERT_EQ(::symlink("/dev/zero", ruta.c_str()), 0); break;
            case Contenido::Tipo::EnlaceTmpAOtra: ASSERT_EQ(::symlink(otra.c_str(), (ruta + ".tmp").c_str()), 0); break;
        }
        const std::string antes = huella(ruta);
        const Dictionary opciones_antes = PreferenciasJuego::actuales();
        const long memoria_antes = memoria_maxima_kb();

        engine::LogCapture registro;
        const auto inicio = std::chrono::steady_clock::now();
        const double cpu_inicio = test::thread_cpu_seconds();
        bool hecho = false;
        if (caso.accion == Accion::Guardar) {
            hecho = caso.destino == Destino::Guardado ? E::guardar_continuacion(3, 1)
                                                      : static_cast<bool>(PreferenciasJuego::guardar());
        } else if (caso.destino == Destino::Guardado) {
            E::cargar_continuacion();
            hecho = !E::continuacion.empty();
        } else {
            PreferenciasJuego::cargar();
            hecho = !(PreferenciasJuego::actuales() == opciones_antes);
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        const double cpu = test::thread_cpu_seconds() - cpu_inicio;
        RecordProperty(caso.nombre, std::to_string(cpu));

        EXPECT_EQ(hecho, caso.tomado);
        EXPECT_LT(cpu, 1.0 * HOLGURA);
        EXPECT_LT(segundos, ESPERA_MAXIMA * HOLGURA);
        EXPECT_LT(memoria_maxima_kb() - memoria_antes, 64 * 1024 * HOLGURA) << "kB";
        if (*caso.razon) {
            EXPECT_TRUE(registro.contains(caso.razon)) << (registro.lines().empty() ? "" : registro.lines()[0]);
        }
        if (!caso.tomado) {
            EXPECT_FALSE(registro.lines().empty());
        }
        // A hostile file costs a few lines of log, never a flood.
        EXPECT_LE(registro.lines().size(), 10u);
        for (const auto& [clave, valor] : caso.opciones)
            EXPECT_EQ(PreferenciasJuego::actuales().get(clave), valor) << clave;

        // The other save, and the file itself unless this row wrote it.
        EXPECT_EQ(*engine::UserData::read(E::PRINCIPAL_GANSTER), bytes_otra);
        EXPECT_FALSE(E::info_personaje("ganster").empty());
        if (caso.accion == Accion::Cargar) {
            EXPECT_EQ(huella(ruta), antes);
        } else {
            EXPECT_EQ(huella(ruta + ".tmp"), "enlace:" + otra);
            const std::optional<std::string> escrito = fs::read(ruta);
            ASSERT_TRUE(escrito);
            if (caso.destino == Destino::Guardado) {
                const std::optional<Variant> datos = engine::parse_json(*escrito);
                ASSERT_TRUE(datos && datos->is_dictionary());
                EXPECT_EQ(datos->as_dictionary().get("personaje"), Variant("vaquero"));
            } else {
                EXPECT_EQ(escrito->rfind("[opciones]\n", 0), 0u);
            }
            EXPECT_TRUE(fs::temporary_files(ruta).empty());
        }
    }
}

}  // namespace
