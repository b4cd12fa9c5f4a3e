// Fields and constants of the run state, and the name → field table.
#include "scripts/ui/estado_partida.h"

#include <cstring>

#include "engine/core/random.h"
#include "scripts/game/config_progresion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_juego.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/game/perfil_balance.h"
#include "scripts/game/reglas_botin.h"

using engine::Array;
using engine::Dictionary;
using engine::Variant;

// Asset folder by character id. reiniciar fills rutas_personajes with the same three keys, so a
// new character needs an entry in both.
const Dictionary EstadoPartida::PERSONAJES = {{"vaquero", "assets/ui/personajes/vaquero"},
                                              {"ganster", "assets/ui/personajes/ganster"},
                                              {"pirata", "assets/ui/personajes/pirata"}};
// These four catalogues are fixed, unlike CONFIG_ARMAS, CONFIG_PERSONAJE and CONFIG_PERMANENTES
// below, which are reassigned by path and belong to the captured fields.
const RefCatalogo<PerfilBalance> EstadoPartida::BALANCE(PerfilBalance::RUTA);
const RefCatalogo<MejorasJuego> EstadoPartida::CONFIG_JUEGO(MejorasJuego::RUTA);
const RefCatalogo<ReglasBotin> EstadoPartida::CONFIG_BOTIN(ReglasBotin::RUTA);
const RefCatalogo<ConfigProgresion> EstadoPartida::CONFIG_PROGRESION(ConfigProgresion::RUTA);

// ceros turns each of these purchase lists into a table with one zero per id, so an id added here
// has its counter after the next reiniciar. The lists must stay defined before valores_iniciales
// at the end, whose reset reads them.
const std::vector<std::string> EstadoPartida::IDS_COMPRAS_ARMA = {
    "alcance",        "cadencia",         "cargador",         "dano",         "recarga",
    "velocidad",      "valor_cristal",    "frecuencia_cristal", "rebotes",    "cargadores",
    "doble",          "dano_rebote",      "alcance_rebote",   "dano_rebote_0", "dano_rebote_1",
    "dano_rebote_2",  "alcance_rebote_0", "alcance_rebote_1", "alcance_rebote_2", "perdigones",
    "cargas"};
// Some ids, such as valor_cristal and dano, are also in the weapon list; each list fills its own
// dictionary, so the counts do not mix.
const std::vector<std::string> EstadoPartida::IDS_COMPRAS_PERSONAJE = {
    "valor_cristal", "frecuencia_cristal", "vida",    "dano",         "experiencia", "requisito",
    "suerte",        "defensa",            "esquiva", "recuperacion", "punteria",    "concentracion"};
const std::vector<std::string> EstadoPartida::IDS_COMPRAS_JUEGO = {"frecuencia_cristal", "valor_cristal",
                                                                   "multiplicacion", "refresco_gratis"};
// The same ids, in the same order, as continuacion_personaje::IDS, whose cards name a purchase by
// id; a rename must be made in both.
const std::vector<std::string> EstadoPartida::IDS_COMPRAS_PERMANENTES = {"fuerza", "vida", "monedas",
                                                                         "frecuencia_monedas"};
// reiniciar writes these same keys into divisas; keep the two in step.
const std::vector<std::string> EstadoPartida::DIVISAS = {"monedas", "cristales", "cristales_personaje",
                                                         "cristales_juego"};

// Start values are set by reiniciar(), run once below after every definition.
std::string EstadoPartida::personaje_actual;
RefCatalogo<MejorasArmas> EstadoPartida::CONFIG_ARMAS;
RefCatalogo<MejorasPersonaje> EstadoPartida::CONFIG_PERSONAJE;
RefCatalogo<MejorasPermanentes> EstadoPartida::CONFIG_PERMANENTES;
// The initialisers from here on repeat what reiniciar assigns. Its values are the ones that stand,
// so a default has to be changed there.
bool EstadoPartida::modo_prueba = false;
bool EstadoPartida::modo_doble = false;
bool EstadoPartida::modo_vaquero_manga = false;
Dictionary EstadoPartida::rutas_personajes;
std::string EstadoPartida::ruta_continuacion_normal;
std::string EstadoPartida::ruta_continuacion_prueba;
std::string EstadoPartida::ruta_continuacion_doble;
std::string EstadoPartida::ruta_continuacion;

std::string EstadoPartida::estado_partida;
bool EstadoPartida::en_partida = false;
bool EstadoPartida::combate_activo = true;
bool EstadoPartida::pausado = false;
std::string EstadoPartida::mensaje_resultado;
bool EstadoPartida::fase_pendiente = false;
bool EstadoPartida::solicitud_continuar = false;
bool EstadoPartida::puede_cargar = false;
bool EstadoPartida::puede_continuar = false;
Dictionary EstadoPartida::continuacion;
double EstadoPartida::tiempo_intento = 0.0;
Dictionary EstadoPartida::registro_balance;
std::string EstadoPartida::origen_balance_sha256;
std::string EstadoPartida::acceso_tienda_pendiente;
std::string EstadoPartida::error_guardado;

bool EstadoPartida::pantalla_completa = true;
bool EstadoPartida::panel_depuracion = false;
bool EstadoPartida::repeticion_muerte = true;
bool EstadoPartida::paneles_niveles = false;
bool EstadoPartida::camara_primera_persona = true;

Dictionary EstadoPartida::bonos_valor_cristales;
Dictionary EstadoPartida::bonos_frecuencia_divisas;
double EstadoPartida::bono_valor_moneda = 0.0;
Dictionary EstadoPartida::bonos_caracteristicas;
std::vector<std::string> EstadoPartida::mejoras;

// From here to jefe_vida_maxima the fields are optional, apart from jefe_nombre: empty means there
// is no value, which differs from 0. limpiar_marcador empties the whole group.
std::optional<int64_t> EstadoPartida::fase;
std::optional<int64_t> EstadoPartida::oleada;
std::optional<int64_t> EstadoPartida::oleadas_totales;
std::optional<double> EstadoPartida::monedas;
std::optional<double> EstadoPartida::cristales;
std::optional<int64_t> EstadoPartida::nivel;
std::optional<double> EstadoPartida::experiencia;
std::optional<double> EstadoPartida::experiencia_maxima;
std::string EstadoPartida::jefe_nombre;
std::optional<double> EstadoPartida::jefe_vida;
std::optional<double> EstadoPartida::jefe_vida_maxima;

Dictionary EstadoPartida::divisas;
Dictionary EstadoPartida::inicio_fase;
Dictionary EstadoPartida::compras_arma;
Dictionary EstadoPartida::compras_personaje;
Dictionary EstadoPartida::compras_juego;
Dictionary EstadoPartida::compras_permanentes;
std::vector<std::string> EstadoPartida::ofertas_arma;
std::vector<std::string> EstadoPartida::ofertas_personaje;
std::vector<std::string> EstadoPartida::ofertas_juego;
std::vector<std::string> EstadoPartida::adquiridas_arma;
std::vector<std::string> EstadoPartida::adquiridas_personaje;
std::vector<std::string> EstadoPartida::adquiridas_juego;
int64_t EstadoPartida::refrescos_arma = 0;
int64_t EstadoPartida::refrescos_personaje = 0;
int64_t EstadoPartida::refrescos_juego = 0;
Dictionary EstadoPartida::tiendas_visitadas;
Dictionary EstadoPartida::extras_suerte;
Dictionary EstadoPartida::usos_refresco_gratis;
bool EstadoPartida::refrescos_reinicio_pendiente = true;
engine::RandomNumberGenerator EstadoPartida::rng_compras;
int64_t EstadoPartida::ultimo_multiplicador = 1;
double EstadoPartida::valor_moneda_conservado = 0.0;
double EstadoPartida::frecuencia_moneda_conservada = 0.0;

namespace {

Dictionary ceros(const std::vector<std::string>& ids) {
    Dictionary resultado;
    // Whole-number zeros, so the counters start as integers and not as reals.
    for (const std::string& id : ids) resultado.set(id, int64_t{0});
    return resultado;
}

// --- conversions between a field and its Variant, one pair per field type.
// Writers refuse (false, nothing changed) a value of another type.

Variant a_variant(const std::string& v) { return Variant(v); }
// The overload is picked by the field's type, so a field of a new type needs its own reader and
// writer here before CAMPO can list it.
Variant a_variant(bool v) { return Variant(v); }
Variant a_variant(int64_t v) { return Variant(v); }
Variant a_variant(double v) { return Variant(v); }
Variant a_variant(const Dictionary& v) { return Variant(v); }
Variant a_variant(const std::vector<std::string>& v) {
    Array lista;
    for (const std::string& texto : v) lista.emplace_back(texto);
    return Variant(std::move(lista));
}
template <class T>
Variant a_variant(const std::optional<T>& v) {
    // An empty optional travels as nil, and the matching writer turns nil back into empty.
    return v ? Variant(*v) : Variant();
}
template <class T>
Variant a_variant(const RefCatalogo<T>& v) {
    // Only the path is captured, not the catalogue's contents.
    return Variant(v.ruta());
}
Variant a_variant(const engine::RandomNumberGenerator& v) {
    // Seed and state are 64-bit patterns; they travel bit for bit as whole numbers.
    int64_t semilla = 0;
    int64_t estado = 0;
    const uint64_t s = v.seed();
    const uint64_t e = v.state();
    // Copies the bytes, since the top bit may be set: a seed of 2^64 - 1 travels as -1 and the
    // writer restores it exactly. A real would lose low bits above 2^53.
    std::memcpy(&semilla, &s, sizeof s);
    std::memcpy(&estado, &e, sizeof e);
    return Variant(Dictionary{{"semilla", semilla}, {"estado", estado}});
}

bool desde_variant(std::string& campo, const Variant& v) {
    if (!v.is_string()) return false;
    campo = v.as_string();
    return true;
}
bool desde_variant(bool& campo, const Variant& v) {
    // A number is not taken for a bool: 1 is refused.
    if (!v.is_bool()) return false;
    campo = v.as_bool();
    return true;
}
bool desde_variant(int64_t& campo, const Variant& v) {
    // Reals are accepted as well and go through a_entero, whereas the bool and text writers take
    // only their own type.
    if (!v.is_number()) return false;
    campo = datos_recurso::a_entero(v);
    return true;
}
bool desde_variant(double& campo, const Variant& v) {
    // A whole number is accepted too: 3 is stored as 3.0.
    if (!v.is_number()) return false;
    campo = v.as_real();
    return true;
}
bool desde_variant(Dictionary& campo, const Variant& v) {
    if (!v.is_dictionary()) return false;
    campo = v.as_dictionary();
    return true;
}
bool desde_variant(std::vector<std::string>& campo, const Variant& v) {
    const Array* lista = v.array_ptr();
    if (!lista) return false;
    // Gathered apart so that a bad element cannot leave half a list: ["a", 3] returns false and
    // campo keeps its old texts.
    std::vector<std::string> textos;
    for (const Variant& elemento : *lista) {
        if (!elemento.is_string()) return false;
        textos.push_back(elemento.as_string());
    }
    campo = std::move(textos);
    return true;
}
template <class T>
bool desde_variant(std::optional<T>& campo, const Variant& v) {
    // nil is a valid value here, unlike for a plain field, and clears the optional.
    if (v.is_nil()) {
        campo.reset();
        return true;
    }
    // Converted into a local first, so a refused value leaves the optional as it was, empty or
    // not. For fase, 3 is stored and "tres" is refused.
    T valor{};
    if (!desde_variant(valor, v)) return false;
    campo = valor;
    return true;
}
template <class T>
bool desde_variant(RefCatalogo<T>& campo, const Variant& v) {
    if (!v.is_string()) return false;
    // Assigning text points the catalogue at that path, as reiniciar does.
    campo = v.as_string();
    return true;
}
bool desde_variant(engine::RandomNumberGenerator& campo, const Variant& v) {
    const Dictionary* datos = v.dictionary_ptr();
    // Both halves are checked before the generator is touched. They must be integers, because a
    // real could not hold all 64 bits.
    if (!datos || !datos->get("semilla").is_int() || !datos->get("estado").is_int()) return false;
    const int64_t semilla = datos->get_int("semilla");
    const int64_t estado = datos->get_int("estado");
    uint64_t s = 0;
    uint64_t e = 0;
    std::memcpy(&s, &semilla, sizeof s);
    std::memcpy(&e, &estado, sizeof e);
    campo.set_seed(s);
    // Written after the seed, so that the saved position in the sequence is what stands, whatever
    // seeding does to it.
    campo.set_state(e);
    return true;
}

// One row of the table: a field's name with its reader and writer. These are plain function
// pointers, so the lambdas in CAMPO must capture nothing and reach the field as a static member.
struct Campo {
    const char* nombre;
    Variant (*leer)();
    bool (*escribir)(const Variant&);
};

// #n makes the member's own name its key, so renaming a member also changes its key in captured
// dictionaries: a value stored under the old name is then skipped by restaurar_campos.
#define CAMPO(n)                                                                     \
    Campo {                                                                          \
        #n, [] { return a_variant(EstadoPartida::n); },                              \
            [](const Variant& v) { return desde_variant(EstadoPartida::n, v); }      \
    }

const std::vector<Campo>& campos() {
    // Only members listed here can be read, written, captured or restored by name; one left out
    // keeps its value through a restore. The rows hold functions, not values, so each read sees
    // the field as it is at that moment.
    static const std::vector<Campo> tabla = {
        CAMPO(personaje_actual), CAMPO(CONFIG_ARMAS), CAMPO(CONFIG_PERSONAJE), CAMPO(CONFIG_PERMANENTES),
        CAMPO(modo_prueba), CAMPO(modo_doble), CAMPO(modo_vaquero_manga), CAMPO(rutas_personajes),
        CAMPO(ruta_continuacion_normal), CAMPO(ruta_continuacion_prueba), CAMPO(ruta_continuacion_doble),
        CAMPO(ruta_continuacion),

        CAMPO(estado_partida), CAMPO(en_partida), CAMPO(combate_activo), CAMPO(pausado),
        CAMPO(mensaje_resultado), CAMPO(fase_pendiente), CAMPO(solicitud_continuar), CAMPO(puede_cargar),
        CAMPO(puede_continuar), CAMPO(continuacion), CAMPO(tiempo_intento), CAMPO(registro_balance),
        CAMPO(origen_balance_sha256), CAMPO(acceso_tienda_pendiente), CAMPO(error_guardado),

        CAMPO(pantalla_completa), CAMPO(panel_depuracion), CAMPO(repeticion_muerte), CAMPO(paneles_niveles),
        CAMPO(camara_primera_persona),

        CAMPO(bonos_valor_cristales), CAMPO(bonos_frecuencia_divisas), CAMPO(bono_valor_moneda),
        CAMPO(bonos_caracteristicas), CAMPO(mejoras),

        CAMPO(fase), CAMPO(oleada), CAMPO(oleadas_totales), CAMPO(monedas), CAMPO(cristales), CAMPO(nivel),
        CAMPO(experiencia), CAMPO(experiencia_maxima), CAMPO(jefe_nombre), CAMPO(jefe_vida),
        CAMPO(jefe_vida_maxima),

        CAMPO(divisas), CAMPO(inicio_fase), CAMPO(compras_arma), CAMPO(compras_personaje), CAMPO(compras_juego),
        CAMPO(compras_permanentes), CAMPO(ofertas_arma), CAMPO(ofertas_personaje), CAMPO(ofertas_juego),
        CAMPO(adquiridas_arma), CAMPO(adquiridas_personaje), CAMPO(adquiridas_juego), CAMPO(refrescos_arma),
        CAMPO(refrescos_personaje), CAMPO(refrescos_juego), CAMPO(tiendas_visitadas), CAMPO(extras_suerte),
        CAMPO(usos_refresco_gratis), CAMPO(refrescos_reinicio_pendiente), CAMPO(rng_compras),
        CAMPO(ultimo_multiplicador), CAMPO(valor_moneda_conservado), CAMPO(frecuencia_moneda_conservada),
    };
    return tabla;
}

#undef CAMPO

const Campo* buscar(std::string_view nombre) {
    // A linear search that compares text, so case counts: "fase" is found and "Fase" is not. The
    // returned pointer stays valid because the table is static and constant.
    for (const Campo& campo : campos())
        if (nombre == campo.nombre) return &campo;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& EstadoPartida::nombres_campos() {
    // Copied from the table once, in its order; later calls return the same list.
    static const std::vector<std::string> nombres = [] {
        std::vector<std::string> lista;
        for (const Campo& campo : campos()) lista.emplace_back(campo.nombre);
        return lista;
    }();
    return nombres;
}

Variant EstadoPartida::leer_campo(std::string_view nombre) {
    const Campo* campo = buscar(nombre);
    // nil comes back both for an unknown name and for an empty optional such as an unset fase, so
    // the result alone does not tell them apart.
    return campo ? campo->leer() : Variant();
}

bool EstadoPartida::escribir_campo(std::string_view nombre, const Variant& valor) {
    const Campo* campo = buscar(nombre);
    // False means an unknown name or a value of the wrong type; in both cases no field changes.
    return campo && campo->escribir(valor);
}

Dictionary EstadoPartida::capturar_campos() {
    Dictionary resultado;
    // Each reader's result is of a type its writer accepts, so this dictionary can go straight
    // back through restaurar_campos, nil entries included.
    for (const Campo& campo : campos()) resultado.set(campo.nombre, campo.leer());
    return resultado;
}

void EstadoPartida::restaurar_campos(const Dictionary& campos_guardados) {
    // Entries are applied one by one and a refused one does not stop the rest. A field absent from
    // the dictionary keeps its present value, so a partial dictionary gives defaults for the
    // others only when reiniciar has run first.
    for (const auto& [nombre, valor] : campos_guardados) escribir_campo(nombre, valor);
}

// Assigns each field of the table, options such as pantalla_completa included, so this is a return
// to the program's start and not the start of a match. A field added to the table needs its start
// value here too, or a reset leaves the old one.
void EstadoPartida::reiniciar() {
    personaje_actual = "vaquero";
    CONFIG_ARMAS = MejorasArmas::RUTA;
    CONFIG_PERSONAJE = MejorasPersonaje::RUTA;
    CONFIG_PERMANENTES = MejorasPermanentes::RUTA;
    modo_prueba = false;
    modo_doble = false;
    modo_vaquero_manga = false;
    rutas_personajes = {{"vaquero", PRINCIPAL_VAQUERO}, {"ganster", PRINCIPAL_GANSTER}, {"pirata", PRINCIPAL_PIRATA}};
    ruta_continuacion_normal = PRINCIPAL_VAQUERO;
    ruta_continuacion_prueba = PerfilBalance::PRUEBA;
    ruta_continuacion_doble = PerfilBalance::DOBLE;
    // Starts equal to ruta_continuacion_normal, in line with modo_prueba and modo_doble both being
    // false.
    ruta_continuacion = PRINCIPAL_VAQUERO;

    // "menu" is neither the running state nor a final one, so controlador_partida opens no cards
    // and no result for it.
    estado_partida = "menu";
    en_partida = false;
    combate_activo = true;
    pausado = false;
    mensaje_resultado.clear();
    fase_pendiente = false;
    solicitud_continuar = false;
    puede_cargar = false;
    puede_continuar = false;
    continuacion.clear();
    tiempo_intento = 0.0;
    registro_balance.clear();
    origen_balance_sha256.clear();
    acceso_tienda_pendiente.clear();
    error_guardado.clear();

    pantalla_completa = true;
    panel_depuracion = false;
    repeticion_muerte = true;
    paneles_niveles = false;
    camara_primera_persona = true;

    bonos_valor_cristales.clear();
    bonos_frecuencia_divisas.clear();
    bono_valor_moneda = 0.0;
    bonos_caracteristicas.clear();
    mejoras.clear();

    limpiar_marcador();

    // Amounts start as reals, 0.0, while the purchase counters below start as whole zeros.
    divisas = {{"monedas", 0.0}, {"cristales", 0.0}, {"cristales_personaje", 0.0}, {"cristales_juego", 0.0}};
    inicio_fase.clear();
    // The purchase tables are replaced, not just zeroed, so a key that is not in its id list
    // disappears.
    compras_arma = ceros(IDS_COMPRAS_ARMA);
    compras_personaje = ceros(IDS_COMPRAS_PERSONAJE);
    compras_juego = ceros(IDS_COMPRAS_JUEGO);
    compras_permanentes = ceros(IDS_COMPRAS_PERMANENTES);
    vaciar_ofertas_cristales();
    refrescos_arma = 0;
    refrescos_personaje = 0;
    refrescos_juego = 0;
    tiendas_visitadas = {{"arma", false}, {"personaje", false}, {"juego", false}};
    extras_suerte.clear();
    usos_refresco_gratis.clear();
    refrescos_reinicio_pendiente = true;
    // Each reset reseeds the generator. To repeat a sequence of draws, restore rng_compras
    // afterwards, since its seed and state are among the captured fields.
    rng_compras.randomize();
    // 1 is the neutral factor: EfectoSuerte::mostrar shows nothing for it.
    ultimo_multiplicador = 1;
    valor_moneda_conservado = 0.0;
    frecuencia_moneda_conservada = 0.0;
}

void EstadoPartida::limpiar_marcador() {
    fase.reset();
    oleada.reset();
    oleadas_totales.reset();
    monedas.reset();
    cristales.reset();
    // Emptied, not zeroed: a frame with no level makes vigilar_nivel forget the last one, so the
    // next run's first level is not announced as a rise.
    nivel.reset();
    experiencia.reset();
    experiencia_maxima.reset();
    jefe_nombre.clear();
    jefe_vida.reset();
    jefe_vida_maxima.reset();
}

void EstadoPartida::vaciar_ofertas_cristales() {
    // Offers and acquired ids are emptied together for weapon, character and game. Purchase counts
    // and refresh counters are left alone here; reiniciar resets those itself.
    ofertas_arma.clear();
    ofertas_personaje.clear();
    ofertas_juego.clear();
    adquiridas_arma.clear();
    adquiridas_personaje.clear();
    adquiridas_juego.clear();
}

namespace {

// Runs after every definition above (same translation unit, in order).
const bool valores_iniciales = (EstadoPartida::reiniciar(), true);

}  // namespace
