#pragma once

#include <cstdint>
#include <string>

#include "engine/core/variant.h"

// What an environment controller of a scene (a node of group
// "ambientacion_juego") offers so that new settings reach it.
class ControlAmbiente {
public:
    virtual ~ControlAmbiente() = default;
    virtual void refrescar_desde_ajustes() = 0;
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
    // Seed the weather episodes run from since the last restart.
    static uint64_t semilla_meteorologia;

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

    // Settings and state back to their process-start values, for tests.
    static void reiniciar();
};
