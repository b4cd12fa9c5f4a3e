#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/variant.h"

class CoordinadorMeteorologico;

// What an environment controller of a scene (a node of group
// "ambientacion_juego") offers: a refresh after new settings, and the
// snapshot of its random draws that the options screen puts back on discard.
class ControlAmbiente {
public:
    virtual ~ControlAmbiente() = default;
    virtual void actualizar() = 0;
    virtual engine::Dictionary capturar_variaciones() const = 0;
    virtual void restaurar_variaciones(const engine::Dictionary& datos) = 0;
};

// Class-level environment settings and the simulated clock. The options store
// reads and writes the settings by these names; a new game restarts the clock
// and then the weather.
class AmbienteJuego {
public:
    AmbienteJuego() = delete;

    static constexpr const char* GRUPO_CONTROLES = "ambientacion_juego";
    static constexpr int64_t DESPEJADO = 0;
    static constexpr int64_t NUBLADO = 1;

    // --- settings (30)
    static bool hora_real;
    static bool hora_aleatoria;
    static int64_t minutos_manual;  // minutes after midnight, 0..1439
    static bool usar_ubicacion;
    static bool ubicacion_valida;
    static double latitud;
    static double longitud;
    static int64_t meteorologia;  // DESPEJADO or NUBLADO
    static double porcentaje_nubes;
    static bool nubes_aleatorias;
    static bool viento_activo;
    static bool viento_aleatorio;
    static double porcentaje_viento;
    static double direccion_viento_manual;  // degrees
    static bool direccion_viento_aleatoria;
    static bool calor_activo;
    static bool calor_aleatorio;
    static double porcentaje_calor;
    static bool niebla_activa;
    static bool niebla_aleatoria;
    static double porcentaje_niebla;
    static bool arena_activa;
    static bool arena_aleatoria;
    static double porcentaje_arena;
    static bool tormenta_activa;
    static bool tormenta_aleatoria;
    static double porcentaje_tormenta;
    static bool lluvia_activa;
    static bool lluvia_aleatoria;
    static double porcentaje_lluvia;

    // --- run-time state, not persisted
    static engine::Dictionary resultado_meteorologico;
    static double segundos_simulados;
    static std::string firma_reloj;   // clock settings the clock last started with
    static int64_t minutos_sorteados; // random start minute, −1 until drawn

    // Restarts the simulated clock when its settings changed since it last
    // started; with random time a new start minute is drawn.
    static void sincronizar_reloj();
    // Brings the clock in line with the settings, then asks every environment
    // controller of the current scene to refresh itself; nothing more when
    // there is none.
    static void actualizar();
    // Restarts the clock at its start time (a new start minute with random time).
    static void reiniciar_reloj();
    // Restarts the weather episodes: a seed of 0 or more seeds them, a negative
    // one draws a seed; no episode runs afterwards.
    static void reiniciar_meteorologia(int64_t semilla = -1);

    // --- clock
    // Game seconds (a negative or non-finite step counts as none); nothing
    // with the real clock.
    static void avanzar(double delta);
    // Hour of the day in [0, 24), moving in whole minutes.
    static double hora_simulada();
    // {"firma", "segundos", "sorteados"}, taken after a sync; restoring it
    // (after the settings it was taken with are back) continues that clock.
    static engine::Dictionary capturar_reloj();
    static void restaurar_reloj(const engine::Dictionary& datos);

    // --- weather
    // The shared episode coordinator, made (seeded from entropy) on first use.
    static CoordinadorMeteorologico& coordinador();
    // Kinds set to random, in the order lluvia, tormenta, arena, niebla, calor.
    static std::vector<std::string> fuentes_meteorologicas_aleatorias();
    // Rain, storm, fog or heat manual; sand too when the level allows it
    // (`permitidos` empty or holding "arena").
    static bool manual_principal_activo(const std::vector<std::string>& permitidos = {});
    // Returns resultado_meteorologico (a reference to the field).
    static const engine::Dictionary& actualizar_meteorologia(double delta, const std::vector<std::string>& permitidos);
    static void refrescar_resultado_meteorologico();
    // 1 for a manual kind, 0 for an off one; for a random kind 1 only while
    // an episode runs with it.
    static double factor_efecto(const std::string& tipo);
    // Cloud cover and wind strength 0..1 as the settings and episodes give them.
    static double nubosidad_coordinada();
    static double viento_coordinado();
    // Manual strength 0..1 of a kind ("lluvia", ...); 0 for an unknown one.
    static double porcentaje(const std::string& tipo);
    static bool activo(const std::string& tipo);
    static bool aleatorio(const std::string& tipo);

    // Each controller's discard snapshot under its instance id, and back.
    static engine::Dictionary capturar_variaciones();
    static void restaurar_variaciones(const engine::Dictionary& datos);

    // Non-finite reals (from a bad file or control) take their default, then
    // every setting is clamped into its range.
    static void sanear_ajustes();

    // Settings and state back to their process-start values, for tests.
    static void reiniciar();
};
