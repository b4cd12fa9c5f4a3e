/*
 * Carries the player's options between the class-level fields that hold them and a configuration
 * file, driven by one table that gives each option its key, type, start value, reader and setter.
 * Saving reads the fields into a dictionary, builds the text from it and writes that in one go.
 * Loading cleans the text line by line, parses it and lays the values of the right type over a
 * snapshot of the current ones. The result then goes through `aplicar`, the same path a dictionary
 * from code takes, so ranges hold for both. Options are applied in table order.
 */
#include "scripts/ui/preferencias_juego.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/user_data.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/audio/sonido_musica.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/posicion_solar.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/ui/estado_partida.h"

using engine::Dictionary;
using engine::Variant;

// Loading and saving both follow whatever path is set here, until `reiniciar` puts the constant
// back.
std::string PreferenciasJuego::ruta = PreferenciasJuego::RUTA;

namespace {

// The kinds an option can have. `tiene_tipo` checks them strictly for values from the file;
// `en_su_tipo` converts where it can for callers of `aplicar`.
enum class Tipo { Bandera, Entero, Real };

// One row of the table. Reader and setter are plain function pointers, so their lambdas can
// capture nothing and must reach class-level fields by name.
struct Opcion {
    const char* clave;
    Tipo tipo;
    // The field's start value: what `aplicar` uses when the key is missing.
    Variant inicial;
    // Keys without that fallback: a missing one leaves its field alone.
    bool obligatoria;
    // Reads the live field, so a snapshot shows what is in force now and not what was last saved.
    Variant (*leer)();
    // Gets the value already in the option's type; `datos` for the location,
    // which is judged on the stored coordinates.
    void (*poner)(const Variant& valor, const Dictionary& datos);
};

// A NaN would come out of std::clamp unchanged, since comparisons with it are false. The setters
// rely on `en_su_tipo` having dropped non-finite reals before.
double limitar(double valor, double minimo, double maximo) {
    return std::clamp(valor, minimo, maximo);
}

// Whole-number twin of the overload above, so minutes and weather are limited without a detour
// through double.
int64_t limitar(int64_t valor, int64_t minimo, int64_t maximo) {
    return std::clamp(valor, minimo, maximo);
}

// Floored modulo into [0, 360): −30 becomes 330, 360 becomes 0.
double envolver_grados(double grados) {
    // std::fmod keeps the sign of its first argument: −390 leaves −30, and one added turn makes
    // that 330.
    double resto = std::fmod(grados, 360.0);
    // A tiny negative rest such as −1e-20 plus 360 rounds to exactly 360.0, which is outside the
    // range; the last line folds that back to 0.
    if (resto < 0.0) resto += 360.0;
    return resto >= 360.0 ? 0.0 : resto;
}

// Percentages are kept as 0 to 100 and not as fractions: 130 becomes 100 and −5 becomes 0.
double porcentaje(const Variant& v) { return limitar(v.as_real(), 0.0, 100.0); }

// Both macros expand to two initialisers with a comma between them, the reader and the setter, and
// so fill the last two members of a row. They suit fields where an assignment is enough; an option
// with a range of its own or a setter function spells out its lambdas.
#define BANDERA(campo) \
    [] { return Variant(campo); }, [](const Variant& v, const Dictionary&) { campo = v.as_bool(); }
#define PORCENTAJE(campo) \
    [] { return Variant(campo); }, [](const Variant& v, const Dictionary&) { campo = porcentaje(v); }

// Built on the first call and kept until the program ends, so references to it stay valid. Keys,
// snapshot, saving and loading all walk this table, so a new option needs just a row here, with a
// key no other row uses.
const std::vector<Opcion>& opciones() {
    using A = AmbienteJuego;
    using E = EstadoPartida;
    // Row order is the order of application. `ubicacion_valida` comes before the two coordinates,
    // yet does not depend on their fields: its setter looks in the dictionary. A latitude of 95 is
    // therefore judged as 95, although the field ends up at 90.
    static const std::vector<Opcion> tabla = {
        {"pantalla_completa", Tipo::Bandera, true, true,
         [] { return Variant(E::pantalla_completa); },
         [](const Variant& v, const Dictionary&) { E::aplicar_pantalla_completa(v.as_bool()); }},
        {"depuracion", Tipo::Bandera, false, true,
         [] { return Variant(E::panel_depuracion); },
         [](const Variant& v, const Dictionary&) { E::mostrar_depuracion(v.as_bool()); }},
        {"repeticion_muerte", Tipo::Bandera, true, false, BANDERA(E::repeticion_muerte)},
        {"paneles", Tipo::Bandera, false, true, BANDERA(E::paneles_niveles)},
        {"primera_persona", Tipo::Bandera, true, true, BANDERA(E::camara_primera_persona)},
        {"volumen_general", Tipo::Real, 1.0, false,
         [] { return Variant(SonidoGeneral::volumen); },
         [](const Variant& v, const Dictionary&) { SonidoGeneral::cambiar_volumen(v.as_real()); }},
        {"sonido_general", Tipo::Bandera, true, false,
         [] { return Variant(SonidoGeneral::activado); },
         [](const Variant& v, const Dictionary&) { SonidoGeneral::activar(v.as_bool()); }},
        {"volumen", Tipo::Real, 0.8, true,
         [] { return Variant(SonidoFX::volumen); },
         [](const Variant& v, const Dictionary&) { SonidoFX::cambiar_volumen(v.as_real()); }},
        {"sonido", Tipo::Bandera, true, true,
         [] { return Variant(SonidoFX::activado); },
         [](const Variant& v, const Dictionary&) { SonidoFX::activar(v.as_bool()); }},
        {"volumen_musica", Tipo::Real, 1.0, false,
         [] { return Variant(SonidoMusica::volumen); },
         [](const Variant& v, const Dictionary&) { SonidoMusica::cambiar_volumen(v.as_real()); }},
        {"musica", Tipo::Bandera, true, false,
         [] { return Variant(SonidoMusica::activado); },
         [](const Variant& v, const Dictionary&) { SonidoMusica::activar(v.as_bool()); }},
        {"hora_real", Tipo::Bandera, false, false, BANDERA(A::hora_real)},
        {"hora_aleatoria", Tipo::Bandera, false, false, BANDERA(A::hora_aleatoria)},
        {"minutos_manual", Tipo::Entero, int64_t{720}, false,
         [] { return Variant(A::minutos_manual); },
         [](const Variant& v, const Dictionary&) { A::minutos_manual = limitar(v.as_int(), int64_t{0}, int64_t{1439}); }},
        {"usar_ubicacion", Tipo::Bandera, false, false, BANDERA(A::usar_ubicacion)},
        {"ubicacion_valida", Tipo::Bandera, false, false,
         [] { return Variant(A::ubicacion_valida); },
         [](const Variant& v, const Dictionary& datos) {
             // Judged on the coordinates as given, before they are clamped.
             A::ubicacion_valida =
                 v.as_bool() && PosicionSolar::coordenadas_validas(datos.get("latitud"), datos.get("longitud"));
         }},
        {"latitud", Tipo::Real, 0.0, false,
         [] { return Variant(A::latitud); },
         [](const Variant& v, const Dictionary&) { A::latitud = limitar(v.as_real(), -90.0, 90.0); }},
        {"longitud", Tipo::Real, 0.0, false,
         [] { return Variant(A::longitud); },
         [](const Variant& v, const Dictionary&) { A::longitud = limitar(v.as_real(), -180.0, 180.0); }},
        {"meteorologia", Tipo::Entero, int64_t{0}, false,
         [] { return Variant(A::meteorologia); },
         [](const Variant& v, const Dictionary&) { A::meteorologia = limitar(v.as_int(), int64_t{0}, int64_t{1}); }},
        {"porcentaje_nubes", Tipo::Real, 75.0, false, PORCENTAJE(A::porcentaje_nubes)},
        {"nubes_aleatorias", Tipo::Bandera, false, false, BANDERA(A::nubes_aleatorias)},
        {"viento_activo", Tipo::Bandera, false, false, BANDERA(A::viento_activo)},
        {"viento_aleatorio", Tipo::Bandera, false, false, BANDERA(A::viento_aleatorio)},
        {"porcentaje_viento", Tipo::Real, 40.0, false, PORCENTAJE(A::porcentaje_viento)},
        {"direccion_viento_manual", Tipo::Real, 20.0, false,
         [] { return Variant(A::direccion_viento_manual); },
         [](const Variant& v, const Dictionary&) { A::direccion_viento_manual = envolver_grados(v.as_real()); }},
        {"direccion_viento_aleatoria", Tipo::Bandera, false, false, BANDERA(A::direccion_viento_aleatoria)},
        {"calor_activo", Tipo::Bandera, false, false, BANDERA(A::calor_activo)},
        {"calor_aleatorio", Tipo::Bandera, false, false, BANDERA(A::calor_aleatorio)},
        {"porcentaje_calor", Tipo::Real, 50.0, false, PORCENTAJE(A::porcentaje_calor)},
        {"niebla_activa", Tipo::Bandera, false, false, BANDERA(A::niebla_activa)},
        {"niebla_aleatoria", Tipo::Bandera, false, false, BANDERA(A::niebla_aleatoria)},
        {"porcentaje_niebla", Tipo::Real, 50.0, false, PORCENTAJE(A::porcentaje_niebla)},
        {"arena_activa", Tipo::Bandera, false, false, BANDERA(A::arena_activa)},
        {"arena_aleatoria", Tipo::Bandera, false, false, BANDERA(A::arena_aleatoria)},
        {"porcentaje_arena", Tipo::Real, 50.0, false, PORCENTAJE(A::porcentaje_arena)},
        {"tormenta_activa", Tipo::Bandera, false, false, BANDERA(A::tormenta_activa)},
        {"tormenta_aleatoria", Tipo::Bandera, false, false, BANDERA(A::tormenta_aleatoria)},
        {"porcentaje_tormenta", Tipo::Real, 50.0, false, PORCENTAJE(A::porcentaje_tormenta)},
        {"lluvia_activa", Tipo::Bandera, false, false, BANDERA(A::lluvia_activa)},
        {"lluvia_aleatoria", Tipo::Bandera, false, false, BANDERA(A::lluvia_aleatoria)},
        {"porcentaje_lluvia", Tipo::Real, 50.0, false, PORCENTAJE(A::porcentaje_lluvia)},
    };
    return tabla;
}

#undef BANDERA
#undef PORCENTAJE

// No conversion here: a number stored for a flag, or a text for a percentage, is refused, and
// `cargar` then keeps the current value.
bool tiene_tipo(const Variant& valor, Tipo tipo) {
    switch (tipo) {
        case Tipo::Bandera: return valor.is_bool();
        case Tipo::Entero: return valor.is_int();
        case Tipo::Real: return valor.is_real() && std::isfinite(valor.as_real());
    }
    // Reached only with a value outside the enumeration, since each enumerator returns above.
    return false;
}

// A value handed to `aplicar` in the option's type, or nothing when it has
// none: numbers convert between whole and real, a non-finite real is no value.
std::optional<Variant> en_su_tipo(const Variant& valor, Tipo tipo) {
    // Tested before the kinds are told apart, so an infinity given for a flag or a whole number is
    // turned down too and never reaches a conversion.
    if (valor.is_real() && !std::isfinite(valor.as_real())) return std::nullopt;
    switch (tipo) {
        case Tipo::Bandera:
            // Flags accept numbers as well, but not the other way round: a flag given for a
            // percentage finds no conversion below and yields nothing.
            if (valor.is_bool() || valor.is_number()) return Variant(datos_recurso::a_bandera(valor));
            return std::nullopt;
        case Tipo::Entero:
            if (valor.is_number()) return Variant(datos_recurso::a_entero(valor));
            return std::nullopt;
        case Tipo::Real:
            if (valor.is_number()) return Variant(valor.as_real());
            return std::nullopt;
    }
    // Nothing is returned for an unknown kind, which `aplicar` treats like a missing key.
    return std::nullopt;
}

// The result is a view into the caller's text, which has to outlive it; blank text gives an empty
// view. The casts matter because std::isspace is undefined for negative values, which UTF-8 bytes
// have where char is signed. A carriage return at the end of a line is trimmed as well.
std::string_view recortar(std::string_view texto) {
    while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.front()))) texto.remove_prefix(1);
    while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.back()))) texto.remove_suffix(1);
    return texto;
}

// Spellings of infinity and NaN, and decimal reals too large for a double.
bool es_real_no_finito(std::string_view literal) {
    // The copy gives std::strtod the terminated string it needs, and lower case lets one spelling
    // in the tests below cover `INF_NEG` and `0X`.
    std::string minusculas(literal);
    for (char& c : minusculas) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // std::strtod would stop at the underscore of this spelling, so it is matched by itself.
    if (minusculas == "inf_neg") return true;
    // Hexadecimal text is left for the parser to judge, since std::strtod would read it as a
    // number.
    if (minusculas.empty() || minusculas.find('x') != std::string::npos) return false;
    char* fin = nullptr;
    errno = 0;
    const double valor = std::strtod(minusculas.c_str(), &fin);
    // The whole literal has to be consumed. `1e999` overflows to infinity and is caught, while a
    // quoted "inf" or `1e999 abc` is not a number to its end and stays as written. A value too
    // small for a double is still finite and passes.
    return fin == minusculas.c_str() + minusculas.size() && !std::isfinite(valor);
}

// The strict configuration parser would refuse the whole file for one
// infinite or NaN value. Such a value is no option value at all: it is turned
// into a text, so only its key is ignored as a value of the wrong type.
std::string sin_reales_no_finitos(std::string_view texto) {
    std::string resultado;
    resultado.reserve(texto.size());
    std::size_t inicio = 0;
    // For the text "a\n" the first pass copies `a` and its newline, and the second finds an empty
    // last line and leaves through `ultima`. Newlines go back one for one, so the line count stays
    // the same.
    while (inicio <= texto.size()) {
        std::size_t fin = texto.find('\n', inicio);
        const bool ultima = fin == std::string_view::npos;
        if (ultima) fin = texto.size();
        std::string_view linea = texto.substr(inicio, fin - inicio);
        const std::size_t igual = linea.find('=');
        const std::string_view limpia = recortar(linea);
        // Only lines with a key and a value are candidates. Blank lines, `;` comments and `[`
        // section headers are copied untouched.
        if (igual != std::string_view::npos && !limpia.empty() && limpia.front() != ';' && limpia.front() != '[' &&
            es_real_no_finito(recortar(linea.substr(igual + 1)))) {
            // Everything up to and including the first `=` is kept, so `latitud=nan` becomes
            // `latitud="no_finito"`. No option has a text type, so `tiene_tipo` turns the value
            // away later.
            resultado.append(linea.substr(0, igual + 1));
            resultado.append("\"no_finito\"");
        } else {
            resultado.append(linea);
        }
        if (ultima) break;
        resultado += '\n';
        inicio = fin + 1;
    }
    return resultado;
}

}  // namespace

// Derived from the table once, on the first call, so the list cannot drift from it in content or
// order.
const std::vector<std::string>& PreferenciasJuego::claves() {
    static const std::vector<std::string> lista = [] {
        std::vector<std::string> nombres;
        for (const Opcion& opcion : opciones()) nombres.emplace_back(opcion.clave);
        return nombres;
    }();
    return lista;
}

// The result has an entry for each row. `cargar` depends on that when it lays a partial file over
// it.
Dictionary PreferenciasJuego::actuales() {
    Dictionary datos;
    for (const Opcion& opcion : opciones()) datos.set(opcion.clave, opcion.leer());
    return datos;
}

// A value that cannot be converted is treated just like a missing one. Given a text,
// `volumen_musica` goes to its start value 1.0, while `volumen` is obligatory and keeps its
// present level. Setters run even when the value has not changed.
void PreferenciasJuego::aplicar(const Dictionary& datos) {
    for (const Opcion& opcion : opciones()) {
        std::optional<Variant> valor;
        if (datos.has(opcion.clave)) valor = en_su_tipo(datos.get(opcion.clave), opcion.tipo);
        if (!valor) {
            if (opcion.obligatoria) continue;
            valor = opcion.inicial;
        }
        // The dictionary goes along unconverted, because the location row needs the coordinates as
        // the caller gave them.
        opcion.poner(*valor, datos);
    }
    // Comes after the loop so that the refresh sees the complete set of fields and not a mix of
    // old and new.
    AmbienteJuego::actualizar();
}

// The whole text is built in memory first, so a refused value returns before the file is touched.
engine::IoResult PreferenciasJuego::guardar() {
    engine::ConfigFile archivo;
    const Dictionary datos = actuales();
    for (const auto& [clave, valor] : datos) {
        // Never a file with an option missing: refuse the whole save instead.
        if (!archivo.set_value(SECCION, clave, valor))
            return engine::IoResult::failure("valor no válido para la opción " + clave, EINVAL);
    }
    // The text comes from the table alone, so sections or keys in the previous file that have no
    // row here are not carried over.
    return engine::UserData::write_atomic(ruta, archivo.to_text());
}

void PreferenciasJuego::cargar() {
    // An unreadable or malformed file leaves the options as they are, and the
    // file untouched; the reason goes to the log.
    if (!engine::UserData::exists(ruta)) return;
    std::string texto;
    if (const engine::IoResult leido = engine::UserData::read(ruta, texto); !leido) {
        engine::log_error("No se pudieron leer las opciones: " + leido.error);
        return;
    }
    engine::ConfigFile archivo;
    // Cleaning comes before parsing, since one non-finite value would otherwise cost all the
    // options in the file.
    if (const engine::IoResult analizado = archivo.parse(sin_reales_no_finitos(texto)); !analizado) {
        engine::log_error("Opciones no válidas en " + ruta + ": " + analizado.error);
        return;
    }

    // Starting from the live values is what makes an absent or mistyped key keep its current
    // setting. With an empty dictionary, `aplicar` would send the options that are not obligatory
    // back to their start values, so a file holding only `volumen` would also reset the music and
    // the weather.
    Dictionary datos = actuales();
    for (const Opcion& opcion : opciones()) {
        // The loop walks the table and not the file, so keys without a row are passed over
        // silently.
        if (!archivo.has_section_key(SECCION, opcion.clave)) continue;
        const Variant guardado = archivo.get_value(SECCION, opcion.clave);
        if (tiene_tipo(guardado, opcion.tipo)) datos.set(opcion.clave, guardado);
    }
    // Values from the file still go through the setters: a stored `minutos_manual` of 2000 ends up
    // as 1439.
    aplicar(datos);
}

// Puts back the path only; the option fields keep their values.
void PreferenciasJuego::reiniciar() {
    ruta = RUTA;
}
