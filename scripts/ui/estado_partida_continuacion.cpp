// The continuation save: the regular write, the load with its checks,
// sanitising and migrations, the resuming switches, the menu summary, and the
// promotion and seeding of missing main saves.
//
// A save file is outside input: every value of a wrong type counts as
// missing, numbers are clamped as reals before they become whole numbers, and
// nothing here throws. A file the load does not take is never touched.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/io/sha256.h"
#include "engine/io/user_data.h"
#include "engine/scene/scene_tree.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/game/perfil_balance.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/ui/estado_partida.h"

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

using E = EstadoPartida;

// Large enough for any honest run, small enough that counting on from it
// never overflows a 64-bit whole number or loses a unit in a real.
constexpr double TOPE_CANTIDAD = 1000000000000000.0;
constexpr int64_t TOPE_FASE = 1000000;
constexpr int64_t TOPE_CONTADOR = 1000000;
// Bounds for a number that is only compared (a version, a wave to test).
constexpr int64_t LIBRE = 1000000000000000;

// A finite number as a real, else nullopt (wrong type, or not finite).
std::optional<double> numero(const Variant& valor) {
    if (!valor.is_number()) return std::nullopt;
    const double r = valor.as_real();
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

double real_acotado(const Variant& valor, double por_defecto, double minimo, double maximo) {
    const std::optional<double> r = numero(valor);
    return r ? std::clamp(*r, minimo, maximo) : por_defecto;
}

// Clamped as a real first, then the fraction dropped.
int64_t entero_acotado(const Variant& valor, int64_t por_defecto, int64_t minimo, int64_t maximo) {
    const std::optional<double> r = numero(valor);
    if (!r) return por_defecto;
    const double acotado = std::clamp(std::trunc(*r), static_cast<double>(minimo), static_cast<double>(maximo));
    return static_cast<int64_t>(acotado);
}

bool bandera(const Dictionary& datos, std::string_view clave, bool por_defecto) {
    return datos_recurso::a_bandera(datos.get(clave), por_defecto);
}

std::string texto(const Dictionary& datos, std::string_view clave, std::string_view por_defecto) {
    return datos_recurso::texto(datos, clave, por_defecto);
}

const Dictionary* objeto(const Dictionary& datos, std::string_view clave) {
    return datos.get(clave).dictionary_ptr();
}

std::vector<std::string> textos(const Dictionary& datos, std::string_view clave) {
    return datos_recurso::textos(datos, clave, {});
}

// Counters of the listed ids, all 0 and then each from the object, clamped.
Dictionary contadores_cargados(const Dictionary& datos, std::string_view clave, const std::vector<std::string>& ids,
                               int64_t maximo) {
    Dictionary resultado;
    const Dictionary* origen = objeto(datos, clave);
    for (const std::string& id : ids)
        resultado.set(id, origen ? entero_acotado(origen->get(id), 0, 0, maximo) : int64_t{0});
    return resultado;
}

// Balances: the four currencies as reals, any other key as a whole number,
// negatives raised to 0; values of a wrong type are dropped.
Dictionary divisas_saneadas(const Dictionary& origen) {
    Dictionary resultado;
    for (const auto& [clave, valor] : origen) {
        const bool con_valor = std::find(E::DIVISAS.begin(), E::DIVISAS.end(), clave) != E::DIVISAS.end();
        if (!numero(valor)) continue;
        if (con_valor)
            resultado.set(clave, real_acotado(valor, 0.0, 0.0, std::numeric_limits<double>::max()));
        else
            resultado.set(clave, entero_acotado(valor, 0, 0, LIBRE));
    }
    return resultado;
}

// Shop → (id → real), keeping finite numbers only.
Dictionary extras_saneados(const Dictionary* origen) {
    Dictionary resultado;
    if (!origen) return resultado;
    for (const auto& [tienda, valores] : *origen) {
        const Dictionary* lista = valores.dictionary_ptr();
        if (!lista) continue;
        Dictionary limpia;
        for (const auto& [id, valor] : *lista)
            if (numero(valor)) limpia.set(id, real_acotado(valor, 0.0, -TOPE_CANTIDAD, TOPE_CANTIDAD));
        resultado.set(tienda, limpia);
    }
    return resultado;
}

// Shop → whole number of uses, not below 0.
Dictionary usos_saneados(const Dictionary* origen) {
    Dictionary resultado;
    if (!origen) return resultado;
    for (const auto& [tienda, valor] : *origen)
        if (numero(valor)) resultado.set(tienda, entero_acotado(valor, 0, 0, TOPE_CONTADOR));
    return resultado;
}

// Phase → record: records that are objects, their counters as whole numbers
// and their times as reals, so that counting on can never overflow.
Dictionary registro_saneado(const Dictionary* origen) {
    Dictionary resultado;
    if (!origen) return resultado;
    static const char* const enteros[] = {"intentos", "muertes", "completadas", "bajas", "oleada_maxima"};
    static const char* const reales[] = {"combate_segundos", "tiendas_segundos", "elecciones_segundos"};
    for (const auto& [fase, valor] : *origen) {
        const Dictionary* registro = valor.dictionary_ptr();
        if (!registro) continue;
        Dictionary limpio = *registro;
        for (const char* clave : enteros)
            limpio.set(clave, entero_acotado(registro->get(clave), 0, 0, LIBRE));
        for (const char* clave : reales) limpio.set(clave, real_acotado(registro->get(clave), 0.0, 0.0, TOPE_CANTIDAD));
        resultado.set(fase, limpio);
    }
    return resultado;
}

Dictionary contadores(const Dictionary& compras, const std::vector<std::string>& ids) {
    Dictionary resultado;
    for (const std::string& id : ids) resultado.set(id, EstadoPartida::compras_de(compras, id));
    return resultado;
}

Variant lista(const std::vector<std::string>& textos) {
    Array resultado;
    for (const std::string& texto : textos) resultado.emplace_back(texto);
    return Variant(std::move(resultado));
}

// The object every regular write stores: rebuilt from the run state.
Dictionary construir_continuacion(int64_t numero_oleada, int64_t numero_fase) {
    const bool ganster = E::personaje_actual == "ganster";
    const bool pirata = E::personaje_actual == "pirata";
    return Dictionary{
        {"version", int64_t{1}},
        {"personaje", E::personaje_actual},
        {"prueba", E::modo_prueba},
        {"perfil_balance", E::BALANCE->identificador()},
        {"fase", numero_fase},
        {"oleada", numero_oleada},
        {"divisas", E::divisas},
        {"inicio_fase", E::inicio_fase},
        {"compras_permanentes", contadores(E::compras_permanentes, E::IDS_COMPRAS_PERMANENTES)},
        {"compras_arma", contadores(E::compras_arma, E::IDS_COMPRAS_ARMA)},
        {"compras_personaje", contadores(E::compras_personaje, E::IDS_COMPRAS_PERSONAJE)},
        {"compras_juego", contadores(E::compras_juego, E::IDS_COMPRAS_JUEGO)},
        {"ofertas_arma", lista(E::ofertas_arma)},
        {"ofertas_juego", lista(E::ofertas_juego)},
        {"ofertas_personaje", lista(E::ofertas_personaje)},
        {"adquiridas_arma", lista(E::adquiridas_arma)},
        {"adquiridas_personaje", lista(E::adquiridas_personaje)},
        {"adquiridas_juego", lista(E::adquiridas_juego)},
        {"refrescos_arma", E::refrescos_arma},
        {"refrescos_personaje", E::refrescos_personaje},
        {"refrescos_juego", E::refrescos_juego},
        {"tiendas_visitadas", E::tiendas_visitadas},
        {"version_ofertas_cristales", int64_t{1}},
        {"extras_suerte", E::extras_suerte},
        {"incremento_defensa", E::CONFIG_PERSONAJE->aumento("defensa")},
        {"defensa_plana", true},
        {"usos_refresco_gratis", E::usos_refresco_gratis},
        {"refrescos_reinicio_pendiente", E::refrescos_reinicio_pendiente},
        {"valor_moneda_conservado", E::valor_moneda_conservado},
        {"frecuencia_moneda_conservada", E::frecuencia_moneda_conservada},
        {"fase_pendiente", E::fase_pendiente},
        {"registro_balance", E::registro_balance},
        {"origen_balance_sha256", E::origen_balance_sha256},
        {"balance_dano_ganster", ganster ? E::BALANCE_DANO_GANSTER_VERSION : int64_t{0}},
        {"balance_dano_pirata", pirata ? int64_t{2} : int64_t{0}},
        {"version_pirata", pirata ? int64_t{1} : int64_t{0}},
        {"variante", (E::modo_prueba && E::modo_doble) ? "dos_pistolas" : ""},
    };
}

// The widest text the writer gives a number: "-9223372036854775808",
// "-2.2250738585072014e-308".
constexpr std::size_t ANCHO_NUMERO = 24;
// A balance record's eight counters and times at their widest, each
// "clave":número, with the record's braces and its key of up to 7 digits.
constexpr std::size_t RESERVA_REGISTRO = 400;
constexpr const char* CLAVES_REGISTRO[] = {"intentos",         "muertes",          "completadas",
                                           "combate_segundos", "tiendas_segundos", "elecciones_segundos",
                                           "bajas",            "oleada_maxima"};
// The keys a regular write builds from the run state alone (37 keys, the
// purchase counters) with room to spare.
constexpr std::size_t RESERVA_FIJA = 64 * 1024;
// The parts of a save that a regular write carries on from the file, the
// balance log apart.
constexpr const char* CLAVES_CONSERVADAS[] = {
    "divisas", "inicio_fase", "ofertas_arma", "ofertas_juego", "ofertas_personaje", "adquiridas_arma",
    "adquiridas_personaje", "adquiridas_juego", "extras_suerte", "usos_refresco_gratis", "origen_balance_sha256"};

// Length of the text as the writer quotes it, at most: a quote or backslash
// takes two bytes, a control character up to six; read texts are valid UTF-8,
// written byte for byte.
std::size_t tamano_texto(std::string_view texto) {
    std::size_t total = 2;
    for (const char c : texto) {
        const auto byte = static_cast<unsigned char>(c);
        total += (byte == '"' || byte == '\\') ? 2 : (byte < 0x20 || byte == 0x7f) ? 6 : 1;
    }
    return total;
}

// Longest JSON text the writer can give `valor` after the load's sanitising,
// which only drops values or turns them into numbers: every number counted
// at its widest, everything else as written.
std::size_t tamano_maximo(const Variant& valor) {
    switch (valor.type()) {
        case Variant::Type::Int:
        case Variant::Type::Real: return ANCHO_NUMERO;
        case Variant::Type::String: return tamano_texto(*valor.string_ptr());
        case Variant::Type::Array: {
            std::size_t total = 2;
            for (const Variant& elemento : *valor.array_ptr()) total += tamano_maximo(elemento) + 1;
            return total;
        }
        case Variant::Type::Dictionary: {
            std::size_t total = 2;
            for (const auto& [clave, elemento] : *valor.dictionary_ptr())
                total += tamano_texto(clave) + 2 + tamano_maximo(elemento);
            return total;
        }
        default: return engine::to_json(valor).size();
    }
}

// The balance log: each record's other keys as written and a reserve for its
// eight values, which the load sets in every record; the saved phase's record,
// which the load adds when missing, is counted either way. So a file the game
// wrote comes to the same total as the one it was loaded from.
std::size_t tamano_registro(const Dictionary& datos) {
    const std::string fase = std::to_string(entero_acotado(datos.get("fase"), 1, 1, TOPE_FASE));
    std::size_t total = 2 + RESERVA_REGISTRO;
    bool con_fase = false;
    if (const Dictionary* registro = objeto(datos, "registro_balance")) {
        for (const auto& [clave, valor] : *registro) {
            const Dictionary* campos = valor.dictionary_ptr();
            if (!campos) continue;  // dropped by the load
            if (clave == fase && !con_fase) {
                con_fase = true;
            } else {
                total += RESERVA_REGISTRO;
            }
            total += tamano_texto(clave);
            for (const auto& [nombre, elemento] : *campos)
                if (std::find(std::begin(CLAVES_REGISTRO), std::end(CLAVES_REGISTRO), nombre) == std::end(CLAVES_REGISTRO))
                    total += tamano_texto(nombre) + 2 + tamano_maximo(elemento);
        }
    }
    return total;
}

// Whether a regular write of this save, loaded or about to be written, stays
// within what a read takes. The load and the write ask the same, so every
// save the game writes is one it takes again, and none passes the cap.
bool cabe_al_reescribir(const Dictionary& datos) {
    std::size_t total = RESERVA_FIJA + tamano_registro(datos);
    for (const char* clave : CLAVES_CONSERVADAS) total += std::strlen(clave) + 4 + tamano_maximo(datos.get(clave));
    return total <= engine::file_system::kMaxReadBytes;
}

// The text as a JSON object, within the cap on values.
std::optional<Dictionary> analizar_guardado(std::string_view texto, engine::JsonError* error = nullptr) {
    std::optional<Variant> leido = engine::parse_json(texto, error, E::TOPE_VALORES_GUARDADO);
    if (!leido || !leido->is_dictionary()) return std::nullopt;
    return std::move(*leido->dictionary_ptr());
}

// The atomic write reports a failed rename (or a failed sync of the folder
// after it) with these texts; earlier failures left the target untouched.
bool fallo_al_finalizar(const engine::IoResult& resultado) {
    return resultado.error.rfind("could not rename", 0) == 0 || resultado.error.rfind("replaced the file", 0) == 0;
}

std::optional<Dictionary> leer_objeto(const std::string& nombre) {
    std::optional<std::string> texto_leido = engine::UserData::read(nombre);
    if (!texto_leido) return std::nullopt;
    return analizar_guardado(*texto_leido);
}

// What the load needs before it takes a file: version 1, the two objects and
// a wave of at least 1.
bool aceptable(const Dictionary& datos) {
    return entero_acotado(datos.get("version"), 0, -LIBRE, LIBRE) == 1 && objeto(datos, "inicio_fase") &&
           objeto(datos, "divisas") && entero_acotado(datos.get("oleada"), 0, -LIBRE, LIBRE) >= 1;
}

// What the load takes: acceptable, and small enough to be written again.
bool tomable(const Dictionary& datos) {
    return aceptable(datos) && cabe_al_reescribir(datos);
}

// Whether the file belongs to the current character, test flag and profile.
bool coincide(const Dictionary& datos, const std::string& personaje, bool prueba) {
    return texto(datos, "personaje", "vaquero") == personaje && bandera(datos, "prueba", false) == prueba &&
           texto(datos, "perfil_balance", "") == E::BALANCE->identificador();
}

// Promotion and seeding copies: temporary file and rename, the temporary
// file removed when the rename fails.
bool escribir_copia(const std::string& destino, const Dictionary& datos) {
    if (!cabe_al_reescribir(datos)) return false;
    return static_cast<bool>(engine::UserData::write_atomic(destino, engine::to_json(Variant(datos)),
                                                            engine::file_system::AtomicWriteMode::RemoveTempOnRenameFailure));
}

void marcar_tiendas_no_visitadas() {
    E::tiendas_visitadas = Dictionary{{"arma", false}, {"personaje", false}, {"juego", false}};
}

}  // namespace

bool EstadoPartida::guardar_continuacion(int64_t numero_oleada, int64_t numero_fase, bool sin_bonos) {
    if (sin_bonos && instantanea_tiene_bonos_gratuitos(inicio_fase)) inicio_fase = normalizar_inicio_fase(inicio_fase);
    continuacion = construir_continuacion(numero_oleada, numero_fase);

    // A save the next load would not take is not written: the previous file stays.
    const engine::IoResult resultado =
        cabe_al_reescribir(continuacion)
            ? engine::UserData::write_atomic(ruta_continuacion, engine::to_json(Variant(continuacion)),
                                             engine::file_system::AtomicWriteMode::KeepTempOnRenameFailure)
            : engine::IoResult::failure("larger than a load takes", EFBIG);
    if (resultado) {
        error_guardado.clear();
        return true;
    }
    // The run goes on in memory; the screens show the text in their status
    // line, with the system's reason in words (a full disk, a read-only folder).
    if (fallo_al_finalizar(resultado))
        error_guardado = "No se pudo finalizar el guardado: " + resultado.cause();
    else
        error_guardado = "No se pudo guardar la continuación: " + resultado.cause();
    engine::log_error(error_guardado);
    return false;
}

bool EstadoPartida::actualizar_dano_ganster(Dictionary& datos) {
    if (personaje_actual != "ganster") return false;
    const int64_t version = entero_acotado(datos.get("balance_dano_ganster"), 0, -LIBRE, LIBRE);
    if (version >= BALANCE_DANO_GANSTER_VERSION) return false;
    if (version == 2 || version == 3) {
        datos.set("balance_dano_ganster", BALANCE_DANO_GANSTER_VERSION);
        return true;
    }
    // Versions 0 and 1 (and anything below) priced damage by older rules;
    // the luck extra keeps its share of the damage bought.
    struct Antiguo {
        double arma, personaje, monedas, crecimiento;
    };
    const Antiguo antiguo = version == 1 ? Antiguo{0.1, 0.25, 0.25, 1.05} : Antiguo{0.25, 2.0, 2.0, 1.2};
    struct Grupo {
        const char* tienda;
        const char* id;
        const Dictionary& compras;
        double paso_antiguo;
        double (*acumulado)(std::string_view, int64_t);
    };
    const Grupo grupos[] = {
        {"arma", "dano", compras_arma, antiguo.arma,
         [](std::string_view id, int64_t n) { return CONFIG_ARMAS->acumulado(id, n); }},
        {"personaje", "dano", compras_personaje, antiguo.personaje,
         [](std::string_view id, int64_t n) { return CONFIG_PERSONAJE->acumulado(id, n); }},
        {"monedas", "fuerza", compras_permanentes, antiguo.monedas,
         [](std::string_view id, int64_t n) { return CONFIG_PERMANENTES->acumulado(id, n); }},
    };
    for (const Grupo& grupo : grupos) {
        if (!extras_suerte.has(grupo.tienda)) continue;
        Dictionary* extras = extras_suerte[grupo.tienda].dictionary_ptr();
        if (!extras) continue;
        const int64_t n = compras_de(grupo.compras, grupo.id);
        const double total_antiguo = PerfilBalance::acumulado(grupo.paso_antiguo, n, antiguo.crecimiento);
        const double extra = datos_recurso::real(*extras, grupo.id, 0.0);
        double nuevo = 0.0;
        if (total_antiguo > 0.0) nuevo = extra * grupo.acumulado(grupo.id, n) / total_antiguo;
        extras->set(grupo.id, std::isfinite(nuevo) ? std::clamp(nuevo, -TOPE_CANTIDAD, TOPE_CANTIDAD) : 0.0);
    }
    datos.set("balance_dano_ganster", BALANCE_DANO_GANSTER_VERSION);
    datos.set("extras_suerte", extras_suerte);
    return true;
}

void EstadoPartida::cargar_continuacion() {
    limpiar_bonos_gratuitos();
    if (!modo_prueba && ruta_continuacion == PerfilBalance::NORMAL && !engine::UserData::exists(ruta_continuacion)) {
        if (!promover_balance_a_principal(ruta_continuacion_prueba, ruta_continuacion))
            (void)promover_balance_a_principal(PerfilBalance::NORMAL_ANTERIOR, ruta_continuacion);
    }
    if (!engine::UserData::exists(ruta_continuacion)) {
        continuacion.clear();
        fase_pendiente = false;
        return;
    }
    // What cannot be read or is not a JSON object is not taken, and the file
    // stays as it is; the reason goes to the log.
    std::string texto_leido;
    if (const engine::IoResult leido = engine::UserData::read(ruta_continuacion, texto_leido); !leido) {
        engine::log_error("No se pudo leer la continuación: " + leido.error);
        return;
    }
    engine::JsonError error_json;
    std::optional<Dictionary> leido = analizar_guardado(texto_leido, &error_json);
    texto_leido.clear();
    texto_leido.shrink_to_fit();
    if (!leido) {
        engine::log_error("La continuación " + ruta_continuacion + " no es un objeto JSON válido" +
                          (error_json.message.empty() ? std::string() : ": " + error_json.message));
        return;
    }
    Dictionary datos = std::move(*leido);

    // A run of another character, test flag or balance profile is rejected;
    // the file stays on disk untouched.
    if (!coincide(datos, personaje_actual, modo_prueba)) {
        continuacion.clear();
        fase_pendiente = false;
        return;
    }
    // Not accepted: the in-memory continuation keeps its previous value.
    if (!aceptable(datos)) return;
    if (!cabe_al_reescribir(datos)) {
        engine::log_error("La continuación " + ruta_continuacion + " no se toma: al guardarla de nuevo pasaría de " +
                          std::to_string(engine::file_system::kMaxReadBytes) + " bytes, lo más que se lee");
        return;
    }

    const int64_t numero_fase = entero_acotado(datos.get("fase"), 1, 1, TOPE_FASE);
    const int64_t numero_oleada = entero_acotado(datos.get("oleada"), 1, 1, TOPE_FASE);
    datos.set("fase", numero_fase);
    datos.set("oleada", numero_oleada);

    datos.set("divisas", divisas_saneadas(*objeto(datos, "divisas")));
    compras_permanentes = contadores_cargados(datos, "compras_permanentes", IDS_COMPRAS_PERMANENTES, 1000);
    compras_arma = contadores_cargados(datos, "compras_arma", IDS_COMPRAS_ARMA, TOPE_CONTADOR);
    ofertas_arma = textos(datos, "ofertas_arma");
    adquiridas_arma = textos(datos, "adquiridas_arma");
    adquiridas_personaje = textos(datos, "adquiridas_personaje");
    refrescos_arma = entero_acotado(datos.get("refrescos_arma"), 0, 0, TOPE_CONTADOR);
    frecuencia_moneda_conservada = real_acotado(datos.get("frecuencia_moneda_conservada"), 0.0, 0.0, TOPE_CANTIDAD);
    valor_moneda_conservado = real_acotado(datos.get("valor_moneda_conservado"), 0.0, 0.0, TOPE_CANTIDAD);
    compras_personaje = contadores_cargados(datos, "compras_personaje", IDS_COMPRAS_PERSONAJE, TOPE_CONTADOR);
    ofertas_personaje.clear();
    for (const std::string& id : textos(datos, "ofertas_personaje"))
        if (!CONFIG_PERSONAJE->es_fijo(id)) ofertas_personaje.push_back(id);
    refrescos_personaje = entero_acotado(datos.get("refrescos_personaje"), 0, 0, TOPE_CONTADOR);
    origen_balance_sha256 = texto(datos, "origen_balance_sha256", "");
    registro_balance = registro_saneado(objeto(datos, "registro_balance"));
    registrar_oleada_maxima(numero_fase, numero_oleada);

    extras_suerte = extras_saneados(objeto(datos, "extras_suerte"));
    if (Dictionary* personaje = extras_suerte.has("personaje") ? extras_suerte["personaje"].dictionary_ptr() : nullptr) {
        const double previo = bandera(datos, "defensa_plana", false)
                                  ? real_acotado(datos.get("incremento_defensa"), 10.0, -TOPE_CANTIDAD, TOPE_CANTIDAD)
                                  : 0.005;
        if (previo > 0.0 && personaje->has("defensa")) {
            const double escalado =
                datos_recurso::real(*personaje, "defensa", 0.0) * CONFIG_PERSONAJE->aumento("defensa") / previo;
            personaje->set("defensa", std::isfinite(escalado) ? std::clamp(escalado, -TOPE_CANTIDAD, TOPE_CANTIDAD) : 0.0);
        }
    }

    usos_refresco_gratis = usos_saneados(objeto(datos, "usos_refresco_gratis"));
    refrescos_reinicio_pendiente = bandera(datos, "refrescos_reinicio_pendiente", true);
    compras_juego = contadores_cargados(datos, "compras_juego", IDS_COMPRAS_JUEGO, TOPE_CONTADOR);
    ofertas_juego = textos(datos, "ofertas_juego");
    adquiridas_juego = textos(datos, "adquiridas_juego");
    refrescos_juego = entero_acotado(datos.get("refrescos_juego"), 0, 0, TOPE_CONTADOR);

    const Dictionary* visitadas = objeto(datos, "tiendas_visitadas");
    const Dictionary sin_visitas;
    const Dictionary& marcas = visitadas ? *visitadas : sin_visitas;
    tiendas_visitadas = Dictionary{
        {"arma", bandera(marcas, "arma", !ofertas_arma.empty())},
        {"personaje", bandera(marcas, "personaje", !ofertas_personaje.empty())},
        {"juego", bandera(marcas, "juego", !ofertas_juego.empty())},
    };
    if (entero_acotado(datos.get("version_ofertas_cristales"), 0, -LIBRE, LIBRE) != 1) {
        vaciar_ofertas_cristales();
        marcar_tiendas_no_visitadas();
    }
    fase_pendiente = bandera(datos, "fase_pendiente", false);

    const bool migrado = actualizar_dano_ganster(datos);
    const Dictionary& guardada = *objeto(datos, "inicio_fase");
    Dictionary instantanea = migrado ? normalizar_inicio_fase(guardada) : normalizar_inicio_fase_si_necesario(guardada);

    if (personaje_actual == "pirata" && entero_acotado(datos.get("balance_dano_pirata"), 0, -LIBRE, LIBRE) < 2 &&
        !instantanea.empty()) {
        instantanea.set("contacto", dano_personaje_inicial() + total_personaje("dano") + total_permanente("fuerza"));
        instantanea.set("dano", CONFIG_ARMAS->aplicar("dano", 13.5, total_arma("dano")));
        // The rebuilt values hold today's totals; recording them keeps later
        // purchases from being counted twice.
        Dictionary permanentes = datos_recurso::diccionario(instantanea, "permanentes_incluidas", {});
        permanentes.set("fuerza", total_permanente("fuerza"));
        instantanea.set("permanentes_incluidas", permanentes);
        Dictionary personaje = datos_recurso::diccionario(instantanea, "personaje_permanente_incluida", {});
        personaje.set("dano", total_personaje("dano"));
        instantanea.set("personaje_permanente_incluida", personaje);
        Dictionary arma = datos_recurso::diccionario(instantanea, "arma_permanente_incluida", {});
        arma.set("dano", total_arma("dano"));
        instantanea.set("arma_permanente_incluida", arma);
        datos.set("balance_dano_pirata", int64_t{2});
    }

    datos.set("inicio_fase", instantanea);
    divisas = datos.get_dictionary("divisas");
    inicio_fase = instantanea;
    continuacion = std::move(datos);
    limpiar_bonos_gratuitos();
    continuacion.set("oleada", int64_t{1});
}

void EstadoPartida::continuar_partida() {
    cargar_continuacion();
    if (continuacion.empty()) return;
    divisas = continuacion.get_dictionary("divisas");
    inicio_fase = continuacion.get_dictionary("inicio_fase");
    personaje_actual = texto(continuacion, "personaje", "vaquero");
    if (refrescos_reinicio_pendiente) {
        usos_refresco_gratis.clear();
        refrescos_reinicio_pendiente = false;
    }
    marcar_tiendas_no_visitadas();
    acceso_tienda_pendiente.clear();
    guardar_continuacion(1, entero_acotado(continuacion.get("fase"), 1, 1, TOPE_FASE));
    solicitud_continuar = true;
    _quitar_pausa();
    cambiar_escena(RUTA_PREPARACION);
}

void EstadoPartida::entrar_partida_continuada() {
    if (continuacion.empty()) return;
    if (fase_pendiente) avanzar_fase_pendiente();
    refrescos_reinicio_pendiente = true;
    const int64_t numero_fase = entero_acotado(continuacion.get("fase"), 1, 1, TOPE_FASE);
    guardar_continuacion(1, numero_fase);
    continuacion.set("oleada", int64_t{1});
    if (modo_prueba) {
        RegistroPrueba::evento("continuacion", Dictionary{{"fase", numero_fase},
                                                          {"oleada", int64_t{1}},
                                                          {"divisas", divisas},
                                                          {"compras_permanentes", compras_permanentes},
                                                          {"compras_arma", compras_arma}});
    }
    solicitud_continuar = true;
    _quitar_pausa();
    cambiar_escena(ruta_juego_activa());
}

Dictionary EstadoPartida::info_personaje(std::string_view id) {
    const Variant& ruta = rutas_personajes.get(id);
    if (!ruta.is_string() || !engine::UserData::exists(ruta.as_string())) return {};
    const std::optional<Dictionary> datos = leer_objeto(ruta.as_string());
    if (!datos || texto(*datos, "personaje", "") != id) return {};
    // The menu lists only what the main-context load of this character
    // would take, so continuing never silently does nothing.
    if (!coincide(*datos, std::string(id), false) || !tomable(*datos)) return {};
    const Dictionary* guardadas = objeto(*datos, "divisas");
    return Dictionary{{"fase", entero_acotado(datos->get("fase"), 1, 1, TOPE_FASE)},
                      {"oleada", entero_acotado(datos->get("oleada"), 1, 1, TOPE_FASE)},
                      {"divisas", guardadas ? *guardadas : Dictionary()}};
}

bool EstadoPartida::continuacion_legible(const std::string& ruta) {
    const std::optional<Dictionary> datos = leer_objeto(ruta);
    return datos && coincide(*datos, personaje_actual, modo_prueba) && tomable(*datos);
}

bool EstadoPartida::guardado_ilegible(std::string_view id) {
    const Variant& ruta = rutas_personajes.get(id);
    return ruta.is_string() && engine::UserData::exists(ruta.as_string()) && info_personaje(id).empty();
}

std::string EstadoPartida::apartar_guardado_ilegible(const std::string& ruta) {
    // A bounded search: past it something is wrong with the folder anyway.
    for (int n = 1; n <= 100; ++n) {
        std::string destino = ruta + SUFIJO_ILEGIBLE;
        if (n > 1) destino += "." + std::to_string(n);
        if (engine::UserData::exists(destino)) continue;
        if (engine::UserData::rename_over(ruta, destino)) {
            engine::log_info("Partida guardada ilegible apartada como " + destino);
            return destino;
        }
        return {};
    }
    return {};
}

bool EstadoPartida::promover_balance_a_principal(const std::string& origen, const std::string& destino) {
    if (origen == destino || engine::UserData::exists(destino) || !engine::UserData::exists(origen)) return false;
    const std::optional<std::string> bytes = engine::UserData::read(origen);
    if (!bytes) return false;
    std::optional<Dictionary> leido = analizar_guardado(*bytes);
    if (!leido) return false;
    Dictionary datos = std::move(*leido);
    if (!tomable(datos)) return false;
    const std::string perfil = texto(datos, "perfil_balance", "");
    const std::string esperado = bandera(datos, "prueba", false) ? BALANCE->identificador() : std::string("principal");
    if (perfil != esperado) return false;
    const std::string resumen = engine::sha256_hex(*bytes);
    datos.set("perfil_balance", BALANCE->identificador());
    datos.set("prueba", false);
    datos.set("variante", "");
    datos.set("promocion_origen", origen);
    datos.set("promocion_sha256", resumen);
    datos.set("origen_balance_sha256", resumen);
    return escribir_copia(destino, datos);
}

bool EstadoPartida::_copiar_experimento(std::string_view id, const std::string& destino, const std::string& origen) {
    const Variant& ruta = rutas_personajes.get(id);
    if (!ruta.is_string() || ruta.as_string() != destino) return false;
    if (engine::UserData::exists(destino) || !engine::UserData::exists(origen)) return false;
    const std::optional<std::string> bytes = engine::UserData::read(origen);
    if (!bytes) return false;
    std::optional<Dictionary> leido = analizar_guardado(*bytes);
    if (!leido) return false;
    Dictionary datos = std::move(*leido);
    if (texto(datos, "personaje", "") != id || !objeto(datos, "inicio_fase")) return false;
    datos.set("origen_copia_experimento", origen);
    datos.set("sha256_origen_experimento", engine::sha256_hex(*bytes));
    return escribir_copia(destino, datos);
}

void EstadoPartida::preparar_partidas_rama() {
    if (!_copiar_experimento("vaquero", PRINCIPAL_VAQUERO, EXPERIMENTO_VAQUERO))
        (void)_copiar_experimento("vaquero", PRINCIPAL_VAQUERO, ORIGEN_EXPERIMENTO_VAQUERO);
    if (!_copiar_experimento("ganster", PRINCIPAL_GANSTER, EXPERIMENTO_GANSTER))
        (void)_copiar_experimento("ganster", PRINCIPAL_GANSTER, ORIGEN_EXPERIMENTO_GANSTER);
    if (!modo_prueba) {
        ruta_continuacion_normal = rutas_personajes.get_string(personaje_actual, PRINCIPAL_VAQUERO);
        ruta_continuacion = ruta_continuacion_normal;
    }
}
