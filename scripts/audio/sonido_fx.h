#pragma once

#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "engine/math/vector3.h"

namespace engine {
class AudioPlayer;
class Node;
}  // namespace engine

// The effects channel ("FX" bus) and every short sound effect of the game,
// played by id under a global cap and a cap per id. No running sound is ever
// cut to make room: a refused request is dropped and returns null.
class SonidoFX {
public:
    SonidoFX() = delete;

    static constexpr const char* BUS = "FX";
    // The drone engine loop.
    static constexpr const char* MOTOR = "assets/audio/fx_cc0/motor_dron_bucle";
    static constexpr int MAXIMO_ACTIVOS = 28;
    static constexpr int MAXIMO_MOTORES = 4;
    // Positional effects: full volume within 5 m, silent beyond 36 m.
    static constexpr double DISTANCIA_UNIDAD = 5.0;
    static constexpr double DISTANCIA_MAXIMA = 36.0;
    static constexpr double CORTE_FILTRO_HZ = 16000.0;
    // The "no position" value of `punto`: a plain sound.
    static constexpr engine::Vector3 SIN_PUNTO{std::numeric_limits<double>::infinity(),
                                               std::numeric_limits<double>::infinity(),
                                               std::numeric_limits<double>::infinity()};

    // By id: the clip's package path, the player volume in dB and the most
    // players of that id that may sound at once.
    struct Efecto {
        std::string clip;
        double ganancia_db;
        int limite;
    };
    static const std::map<std::string, Efecto, std::less<>> EFECTOS;

    static double volumen;  // linear, 0..1
    static bool activado;

    static void configurar();
    static void cambiar_volumen(double valor);
    static void activar(bool valor);

    // Plays effect `id` on behalf of `contexto`: positional at the world point
    // `punto` when it is finite, plain otherwise; pitch `tono`, or the clip
    // stretched to `duracion` seconds when that is above 0. Null when refused.
    static engine::AudioPlayer* reproducir(engine::Node* contexto, std::string_view id,
                                           const engine::Vector3& punto = SIN_PUNTO, double tono = 1.0,
                                           double duracion = 0.0);
    // Attaches the looping engine hum "MotorFX" to a drone; null when four
    // already hum.
    static engine::AudioPlayer* motor_dron(engine::Node* actor);

    // Start values, and the loaded clips forgotten (tests).
    static void reiniciar();
};
