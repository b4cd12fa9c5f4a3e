#pragma once

#include "engine/core/random.h"
#include "engine/core/variant.h"
#include "engine/math/vector2.h"

// The wind bearing in degrees, 0 up to but excluding 360 (0° blows toward +X,
// 90° toward +Z). It glides over DURACION seconds along the shorter arc, to
// the manual bearing or, in random mode, to a new random one after each wait.
class DireccionViento {
public:
    static constexpr double DURACION = 4.0;

    explicit DireccionViento(double intervalo_min = 20.0, double intervalo_max = 60.0);

    double manual = 20.0;
    bool aleatoria = false;
    double actual = 20.0;
    double objetivo = 20.0;
    double desde = 20.0;
    double transcurrido = DURACION;
    double restante = 0.0;
    bool activo = false;
    bool iniciado = false;
    engine::RandomNumberGenerator rng;  // seeded from entropy
    double intervalo_min;
    double intervalo_max;

    void configurar(bool aleatoria_nueva, double manual_nueva);
    void fijar_objetivo(double grados);
    // The random wait; a new bearing when it runs out (bearing first, wait second).
    void avanzar_plazo(double delta);
    void avanzar_transicion(double delta);
    // (cos, sin) of the bearing: world X and world Z.
    engine::Vector2 vector() const;

    engine::Dictionary capturar() const;
    void restaurar(const engine::Dictionary& datos);

    // Degrees into [0, 360); non-finite values become 0.
    static double envolver(double grados);
};
