#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.h"
#include "scripts/game/catalogo_mejoras.h"

namespace engine {
class RandomNumberGenerator;
class SceneTree;
}  // namespace engine

class ConfigProgresion;
struct EstadisticasFaseHud;
struct MetaHud;
class MejorasArmas;
class MejorasJuego;
class MejorasPermanentes;
class MejorasPersonaje;
class PerfilBalance;
class PersonajeUI;
class ReglasBotin;

// The process-wide run state: never instantiated, every datum a class-level
// field, every operation a class-level function, untouched by scene switches.
//
// Values that may be "none" (the HUD values until written) are std::optional;
// they read as a nil Variant through the field table and in `datos_meta`.
// Package and save paths are texts; save paths are relative to the user data
// folder.
class EstadoPartida {
public:
    EstadoPartida() = delete;

    // --- constants
    static constexpr const char* RUTA_MENU = "scenes/ui/menu_principal";
    static constexpr const char* RUTA_JUEGO = "scenes/game/partida_fase1";
    static constexpr const char* RUTA_JUEGO_PRUEBA = "scenes/game/partida_prueba";
    static constexpr const char* RUTA_DOS_PISTOLAS = "scenes/game/prueba_dos_pistolas";
    static constexpr const char* RUTA_JUEGO_GANSTER = "scenes/game/partida_ganster";
    static constexpr const char* RUTA_JUEGO_PIRATA = "scenes/game/partida_pirata";
    static constexpr const char* RUTA_VAQUERO_MANGA = "scenes/game/prueba_vaquero_manga";
    static constexpr const char* RUTA_PREPARACION = "scenes/ui/preparacion_partida";
    static constexpr const char* RUTA_MEJORAS = "scenes/ui/continuacion_personaje";
    static constexpr const char* RUTA_TIENDAS = "scenes/ui/tiendas";
    static constexpr const char* RUTA_TIENDA_PERSONAJE = "scenes/ui/tienda_personaje";
    static constexpr const char* RUTA_TIENDA_JUEGO = "scenes/ui/tienda_juego";
    static constexpr const char* DISPARO_BASE = "scripts/characters/disparo_prueba";
    static constexpr int64_t PRECIO_REFRESCO_INICIAL = 3;
    static constexpr int64_t AUMENTO_REFRESCO_PORCENTAJE = 10;
    static constexpr int64_t BALANCE_DANO_GANSTER_VERSION = 4;
    // Values a save's text may hold: a run needs a few hundred, and each one
    // read costs memory, so a text of far more is refused as it is parsed.
    static constexpr std::size_t TOPE_VALORES_GUARDADO = 300000;

    static constexpr const char* PRINCIPAL_VAQUERO = "partida_principal_balance_v3.json";
    static constexpr const char* PRINCIPAL_GANSTER = "partida_principal_ganster_v1.json";
    static constexpr const char* PRINCIPAL_PIRATA = "partida_principal_pirata_v1.json";
    static constexpr const char* GUARDADO_VAQUERO_MANGA = "prueba_vaquero_manga_v1.json";
    static constexpr const char* EXPERIMENTO_VAQUERO = "experimento_tiendas_completas_vaquero_v1.json";
    static constexpr const char* ORIGEN_EXPERIMENTO_VAQUERO = "pruebas_ganster_vaquero_v1.json";
    static constexpr const char* EXPERIMENTO_GANSTER = "experimento_tiendas_completas_ganster_v1.json";
    static constexpr const char* ORIGEN_EXPERIMENTO_GANSTER = "pruebas_ganster_ganster_v1.json";

    // Character id → package path of its interface sheet.
    static const engine::Dictionary PERSONAJES;
    static const RefCatalogo<PerfilBalance> BALANCE;
    static const RefCatalogo<MejorasJuego> CONFIG_JUEGO;
    static const RefCatalogo<ReglasBotin> CONFIG_BOTIN;
    static const RefCatalogo<ConfigProgresion> CONFIG_PROGRESION;

    // Ids of the purchase counters, in the order saves write them.
    static const std::vector<std::string> IDS_COMPRAS_ARMA;        // 21
    static const std::vector<std::string> IDS_COMPRAS_PERSONAJE;   // 12
    static const std::vector<std::string> IDS_COMPRAS_JUEGO;       // 4
    static const std::vector<std::string> IDS_COMPRAS_PERMANENTES; // 4
    static const std::vector<std::string> DIVISAS;                 // the four currencies

    // --- character, catalogs and save context
    static std::string personaje_actual;
    static RefCatalogo<MejorasArmas> CONFIG_ARMAS;
    static RefCatalogo<MejorasPersonaje> CONFIG_PERSONAJE;
    static RefCatalogo<MejorasPermanentes> CONFIG_PERMANENTES;
    static bool modo_prueba;
    static bool modo_doble;
    static bool modo_vaquero_manga;
    static engine::Dictionary rutas_personajes;
    static std::string ruta_continuacion_normal;
    static std::string ruta_continuacion_prueba;
    static std::string ruta_continuacion_doble;
    static std::string ruta_continuacion;

    // --- run flow
    static std::string estado_partida;
    static bool en_partida;
    static bool combate_activo;
    static bool pausado;  // set by pausar, cleared with the scene graph's pause
    static std::string mensaje_resultado;
    static bool fase_pendiente;
    static bool solicitud_continuar;
    static bool puede_cargar;
    static bool puede_continuar;
    static engine::Dictionary continuacion;
    static double tiempo_intento;
    static engine::Dictionary registro_balance;
    static std::string origen_balance_sha256;
    static std::string acceso_tienda_pendiente;
    // Text of the last failed continuation write, empty after a write that
    // succeeded: the between-phase screens show it in their status line.
    static std::string error_guardado;

    // --- options
    static bool pantalla_completa;
    static bool panel_depuracion;
    static bool repeticion_muerte;
    static bool paneles_niveles;
    static bool camara_primera_persona;

    // --- free bonuses of the current phase
    static engine::Dictionary bonos_valor_cristales;
    static engine::Dictionary bonos_frecuencia_divisas;
    static double bono_valor_moneda;
    static engine::Dictionary bonos_caracteristicas;
    static std::vector<std::string> mejoras;  // bonus ids taken in the phase

    // --- HUD values
    static std::optional<int64_t> fase;
    static std::optional<int64_t> oleada;
    static std::optional<int64_t> oleadas_totales;
    static std::optional<double> monedas;
    static std::optional<double> cristales;
    static std::optional<int64_t> nivel;
    static std::optional<double> experiencia;
    static std::optional<double> experiencia_maxima;
    static std::string jefe_nombre;
    static std::optional<double> jefe_vida;
    static std::optional<double> jefe_vida_maxima;

    // --- economy
    static engine::Dictionary divisas;
    static engine::Dictionary inicio_fase;
    static engine::Dictionary compras_arma;
    static engine::Dictionary compras_personaje;
    static engine::Dictionary compras_juego;
    static engine::Dictionary compras_permanentes;
    static std::vector<std::string> ofertas_arma;
    static std::vector<std::string> ofertas_personaje;
    static std::vector<std::string> ofertas_juego;
    static std::vector<std::string> adquiridas_arma;
    static std::vector<std::string> adquiridas_personaje;
    static std::vector<std::string> adquiridas_juego;
    static int64_t refrescos_arma;
    static int64_t refrescos_personaje;
    static int64_t refrescos_juego;
    static engine::Dictionary tiendas_visitadas;
    static engine::Dictionary extras_suerte;
    static engine::Dictionary usos_refresco_gratis;
    static bool refrescos_reinicio_pendiente;
    static engine::RandomNumberGenerator rng_compras;
    static int64_t ultimo_multiplicador;
    static double valor_moneda_conservado;
    static double frecuencia_moneda_conservada;

    // --- every field by name
    // Names in declaration order. Reads give a deep copy; the purchase
    // generator reads as {"semilla", "estado"} and a catalog as its path.
    static const std::vector<std::string>& nombres_campos();
    static engine::Variant leer_campo(std::string_view nombre);
    // False, changing nothing, for an unknown name.
    static bool escribir_campo(std::string_view nombre, const engine::Variant& valor);
    static engine::Dictionary capturar_campos();
    static void restaurar_campos(const engine::Dictionary& campos);
    // Every field back to its start value, for tests; the purchase generator
    // is randomised again.
    static void reiniciar();

    // --- character and contexts
    static void configurar_personaje(std::string_view id);
    static void preparar_contexto_principal();
    static void preparar_contexto_prueba();
    static void preparar_contexto_doble();
    static void configurar_prueba_vaquero_manga();
    static std::string ruta_juego_activa();
    // The main-context game scene of a character id.
    static std::string ruta_juego_personaje(std::string_view id);

    // --- screen flow
    static void nueva_partida();
    static void abrir_preparacion();
    static void abrir_mejoras_monedas();
    static void abrir_tiendas();
    static void abrir_tienda_personaje();
    static void abrir_tienda_juego();
    static void salir_al_menu();
    static void volver_al_menu();
    static void limpiar_partida();
    // The HUD's readouts of the run (phase, wave, currencies, level, boss) back to empty.
    static void limpiar_marcador();
    static void pausar(bool valor = true);
    static void _quitar_pausa();
    static void mostrar_depuracion(bool activo);
    static void aplicar_pantalla_completa(bool activa);
    static void salir();
    static engine::SceneTree* arbol();
    static std::shared_ptr<const PersonajeUI> personaje_ui();

    // --- currency intake and HUD snapshot
    static void sumar_divisa(std::string_view id, int64_t cantidad);
    static engine::Dictionary datos_meta();
    // The same snapshot as plain values, for the HUD every frame.
    static MetaHud meta_hud();
    static double saldo(std::string_view divisa);

    // --- continuation save
    // False when the file could not be written; the run in memory holds the
    // new state either way, and `error_guardado` says what failed.
    static bool guardar_continuacion(int64_t numero_oleada, int64_t numero_fase, bool sin_bonos = false);
    static void cargar_continuacion();
    static void continuar_partida();
    static void entrar_partida_continuada();
    // The menu's summary of a character's main save: "fase", "oleada",
    // "divisas"; empty when there is none the main-context load would take.
    static engine::Dictionary info_personaje(std::string_view id);
    // A main save file of the character is there but the load would not take
    // it (corrupt, not an object, another character or balance profile).
    static bool guardado_ilegible(std::string_view id);
    // Moves a save the load would not take out of the way, to the first free
    // name of `ruta` + SUFIJO_ILEGIBLE (+ a number); the new name, or empty
    // when it could not be moved.
    static std::string apartar_guardado_ilegible(const std::string& ruta);
    static constexpr const char* SUFIJO_ILEGIBLE = ".ilegible";
    // Whether the file at `ruta` is a run the current context's load takes.
    static bool continuacion_legible(const std::string& ruta);
    static void preparar_partidas_rama();
    static bool promover_balance_a_principal(const std::string& origen, const std::string& destino);
    static bool _copiar_experimento(std::string_view id, const std::string& destino, const std::string& origen);
    // Whether the loaded gangster save needs its snapshot rebuilt.
    static bool actualizar_dano_ganster(engine::Dictionary& datos);

    // --- phase snapshot and derived values
    static void limpiar_bonos_gratuitos();
    static bool instantanea_tiene_bonos_gratuitos(const engine::Dictionary& datos);
    static engine::Dictionary normalizar_inicio_fase(const engine::Dictionary& datos);
    static engine::Dictionary normalizar_inicio_fase_si_necesario(const engine::Dictionary& datos);
    static engine::Dictionary atributos_recuperados();
    static void avanzar_fase_pendiente();
    // A null `reglas` means CONFIG_BOTIN.
    static double frecuencia_botin(std::string_view divisa, const ReglasBotin* reglas = nullptr);
    static double caracteristica_personaje(std::string_view id);
    static double valor_moneda();
    static double valor_cristal(std::string_view divisa);
    static double dano_personaje_inicial();
    static int64_t perdigones_pirata();
    static int64_t cargas_pirata();
    static double concentracion_pirata();

    // --- shop totals and luck extras
    static double total_arma(std::string_view id);
    static double total_personaje(std::string_view id);
    static double total_juego(std::string_view id);
    static double total_permanente(std::string_view id);
    static double extra_suerte(std::string_view tienda, std::string_view id);
    static engine::Dictionary valores_personaje();
    static engine::Dictionary valores_juego();
    static bool cadencia_tiene_utilidad();
    static void reiniciar_mejoras_personaje();

    // --- purchases and luck
    static bool comprar_mejora_arma(std::string_view id);
    static bool comprar_mejora_personaje(std::string_view id);
    static bool comprar_mejora_juego(std::string_view id);
    static bool puede_comprar_fijo_personaje();
    static int64_t precio_especial(std::string_view id);
    static bool puede_comprar_especial(std::string_view id);
    static bool comprar_especial(std::string_view id);
    static std::vector<double> factores_rebote(std::string_view id);
    static int64_t precio_perdigones();
    static int64_t precio_cargas();
    static int64_t precio_concentracion();
    static bool puede_comprar_fijo_pirata(std::string_view id);
    static bool comprar_fijo_pirata(std::string_view id);
    static bool puede_comprar_concentracion();
    static bool comprar_concentracion();
    static bool comprar_permanente(std::string_view id);
    static int64_t multiplicador_compras();
    static int64_t sortear_multiplicador(std::string_view id);
    static void registrar_suerte_compra(std::string_view tienda, std::string_view id, double aumento);
    // The magazine tier: weapon purchase "cargadores".
    static int64_t nivel_cargador();
    static int64_t compras_de(const engine::Dictionary& compras, std::string_view id);

    // --- balance log
    static engine::Dictionary& datos_balance_fase(int64_t numero);
    static engine::Dictionary resumen_estadisticas_fase(int64_t numero);
    static EstadisticasFaseHud estadisticas_fase_hud(int64_t numero);
    static void registrar_oleada_maxima(int64_t numero_fase, int64_t numero_oleada);
    static void registrar_tiempo_balance(double delta, std::string_view tipo, int64_t numero);
    static void guardar_balance_en_preparacion();

    // --- shop offers, refreshes, entry and visits
    static std::vector<std::string> bonos_arma_disponibles();
    static std::vector<std::string> bonos_personaje_disponibles();
    static std::vector<std::string> bonos_juego_disponibles();
    static double coste_bono_tienda(bool personaje, std::string_view id);
    static std::vector<std::string> generar_ofertas_tienda(bool personaje, double saldo,
                                                           const std::vector<std::string>& anteriores);
    static std::vector<std::string> generar_ofertas_juego(double saldo, const std::vector<std::string>& anteriores);
    // The three crystal shops' offers and what was bought from them, emptied.
    static void vaciar_ofertas_cristales();
    static void preparar_ofertas_arma();
    static void preparar_ofertas_personaje();
    static void preparar_ofertas_juego();
    // Price of the next paid refresh after `refrescos` paid ones.
    static int64_t precio_refresco(int64_t refrescos);
    static int64_t precio_refresco_arma();
    static int64_t precio_refresco_personaje();
    static int64_t precio_refresco_juego();
    static int64_t refrescos_gratis_disponibles(std::string_view tienda);
    static bool consumir_refresco_gratis(std::string_view tienda);
    static bool puede_refrescar_tienda(bool personaje);
    static bool puede_refrescar_juego();
    static bool refrescar_ofertas_arma();
    static bool refrescar_ofertas_personaje();
    static bool refrescar_ofertas_juego();
    static bool puede_entrar_tienda(bool personaje);
    static bool puede_entrar_juego();
    static bool iniciar_visita_tienda(bool personaje);
    static bool consumir_acceso_tienda(bool personaje);

private:
    // False when the path is not a registered scene (nothing changes then).
    static bool cambiar_escena(const std::string& ruta);
    static void guardar_en_su_oleada();
    static void reiniciar_tienda_arma_y_monedas();
};
