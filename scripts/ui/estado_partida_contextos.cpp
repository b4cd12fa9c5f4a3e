// Choice of character, the four save contexts and the game scene of each.
#include <optional>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/ui/estado_partida.h"

using engine::Dictionary;
using engine::Variant;

namespace {

struct CatalogosPersonaje {
    const char* armas;
    const char* personaje;
    const char* permanentes;
};

// The gangster has three catalogues of his own; the pirate replaces only the weapon one, and any
// other name gets the cowboy's set.
CatalogosPersonaje catalogos_de(const std::string& personaje) {
    if (personaje == "ganster")
        return {"assets/data/mejoras_thompson", "assets/data/mejoras_ganster", "assets/data/mejoras_permanentes_ganster"};
    if (personaje == "pirata")
        return {"assets/data/mejoras_trabuco", MejorasPersonaje::RUTA, MejorasPermanentes::RUTA};
    return {MejorasArmas::RUTA, MejorasPersonaje::RUTA, MejorasPermanentes::RUTA};
}

// The current character's main save; the cowboy's when the table lacks it.
std::string ruta_principal_actual() {
    return EstadoPartida::rutas_personajes.get_string(EstadoPartida::personaje_actual,
                                                      EstadoPartida::PRINCIPAL_VAQUERO);
}

// Clears memory only; the save file, balances and purchases stay as they are.
void olvidar_continuacion() {
    EstadoPartida::continuacion.clear();
    EstadoPartida::solicitud_continuar = false;
    EstadoPartida::fase_pendiente = false;
}

// The copy that seeds a missing double-pistol save from a valid test save;
// written straight to its file.
void sembrar_prueba_doble() {
    const std::string& doble = EstadoPartida::ruta_continuacion_doble;
    const std::string& prueba = EstadoPartida::ruta_continuacion_prueba;
    // An existing double-pistol save is never overwritten.
    if (engine::UserData::exists(doble) || !engine::UserData::exists(prueba)) return;
    std::optional<std::string> texto = engine::UserData::read(prueba);
    if (!texto) return;
    std::optional<Variant> leido = engine::parse_json(*texto, nullptr, EstadoPartida::TOPE_VALORES_GUARDADO);
    if (!leido || !leido->is_dictionary()) return;
    Dictionary datos = std::move(*leido->dictionary_ptr());
    const bool es_prueba = datos_recurso::a_bandera(datos.get("prueba"));
    // The source must be version 1, flagged as a test and hold a phase snapshot; otherwise nothing
    // is written.
    if (datos_recurso::a_entero(datos.get("version"), 0) != 1 || !es_prueba || !datos.get("inicio_fase").is_dictionary())
        return;
    datos.set("variante", "dos_pistolas");
    // The counters are changed in a local object, which has to be stored back for the file to show
    // the pistols as bought.
    Dictionary compras = datos.get_dictionary("compras_arma");
    compras.set("doble", int64_t{1});
    datos.set("compras_arma", compras);
    if (!engine::UserData::write(doble, engine::to_json(Variant(datos))))
        engine::log_error("No se pudo copiar la prueba anterior para dos pistolas");
}

}  // namespace

void EstadoPartida::configurar_personaje(std::string_view id) {
    modo_vaquero_manga = false;
    // An unknown id falls back to the cowboy. This comes first because the catalogues and the save
    // path are both chosen from personaje_actual.
    personaje_actual = (id == "vaquero" || id == "ganster" || id == "pirata") ? std::string(id) : "vaquero";
    const CatalogosPersonaje catalogos = catalogos_de(personaje_actual);
    CONFIG_ARMAS = catalogos.armas;
    CONFIG_PERSONAJE = catalogos.personaje;
    CONFIG_PERMANENTES = catalogos.permanentes;
    modo_prueba = false;
    modo_doble = false;
    ruta_continuacion_normal = ruta_principal_actual();
    ruta_continuacion = ruta_continuacion_normal;
    olvidar_continuacion();
}

// Keeps the current character and catalogues, but also ends the run state and drops the free
// bonuses, which configurar_personaje does not do.
void EstadoPartida::preparar_contexto_principal() {
    modo_vaquero_manga = false;
    modo_prueba = false;
    modo_doble = false;
    ruta_continuacion_normal = ruta_principal_actual();
    ruta_continuacion = ruta_continuacion_normal;
    olvidar_continuacion();
    puede_continuar = false;
    en_partida = false;
    limpiar_bonos_gratuitos();
}

void EstadoPartida::preparar_contexto_prueba() {
    modo_prueba = true;
    // Reads modo_doble, so that flag must be set before the call. ruta_continuacion_normal keeps
    // the main path.
    ruta_continuacion = modo_doble ? ruta_continuacion_doble : ruta_continuacion_prueba;
}

void EstadoPartida::preparar_contexto_doble() {
    modo_doble = true;
    preparar_contexto_prueba();
    // Seeding comes before the load, so a fresh copy is picked up at once.
    sembrar_prueba_doble();
    // cargar_continuacion leaves the old value in place when a file cannot be read or accepted;
    // without this, another context's run would seem to be loaded.
    continuacion.clear();
    fase_pendiente = false;
    cargar_continuacion();
    solicitud_continuar = !continuacion.empty();
    if (solicitud_continuar) {
        // The load replaces the weapon counters, so the double pistols are marked again after it.
        compras_arma.set("doble", int64_t{1});
        return;
    }
    // With nothing to resume, the context starts from zero balances and an empty snapshot.
    for (const std::string& divisa : DIVISAS) divisas.set(divisa, 0.0);
    inicio_fase.clear();
    reiniciar_tienda_arma_y_monedas();
    // Has to follow the reset, which zeroes the counters listed in IDS_COMPRAS_ARMA.
    compras_arma.set("doble", int64_t{1});
    reiniciar_mejoras_personaje();
}

void EstadoPartida::configurar_prueba_vaquero_manga() {
    // Must come first: it turns modo_vaquero_manga off and points both paths at the cowboy's main
    // save.
    configurar_personaje("vaquero");
    modo_vaquero_manga = true;
    ruta_continuacion_normal = GUARDADO_VAQUERO_MANGA;
    ruta_continuacion = GUARDADO_VAQUERO_MANGA;
}

std::string EstadoPartida::ruta_juego_activa() {
    // The order decides: this mode wins over the character, and the gangster and pirate keep their
    // own scene even in test mode. modo_doble is asked before modo_prueba because
    // preparar_contexto_doble sets both.
    if (modo_vaquero_manga) return RUTA_VAQUERO_MANGA;
    if (personaje_actual == "ganster" || personaje_actual == "pirata") return ruta_juego_personaje(personaje_actual);
    if (modo_doble) return RUTA_DOS_PISTOLAS;
    if (modo_prueba) return RUTA_JUEGO_PRUEBA;
    return RUTA_JUEGO;
}

std::string EstadoPartida::ruta_juego_personaje(std::string_view id) {
    if (id == "ganster") return RUTA_JUEGO_GANSTER;
    if (id == "pirata") return RUTA_JUEGO_PIRATA;
    return RUTA_JUEGO;
}

// Resets the coin upgrades together with the weapon shop, but leaves the balances alone;
// preparar_contexto_doble zeroes those itself.
void EstadoPartida::reiniciar_tienda_arma_y_monedas() {
    valor_moneda_conservado = 0.0;
    frecuencia_moneda_conservada = 0.0;
    for (const std::string& id : IDS_COMPRAS_PERMANENTES) compras_permanentes.set(id, int64_t{0});
    for (const std::string& id : IDS_COMPRAS_ARMA) compras_arma.set(id, int64_t{0});
    ofertas_arma.clear();
    adquiridas_arma.clear();
    refrescos_arma = 0;
    tiendas_visitadas.set("arma", false);
}
