#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/variant.h"

// Schedules random weather: a calm, then an episode with a main kind (and
// sometimes a compatible secondary one) and its cloud cover and wind, then the
// next calm. Advanced with game time only.
class CoordinadorMeteorologico {
public:
    enum class Fase : int64_t { INACTIVO = 0, CALMA = 1, EPISODIO = 2 };
    using Tipos = std::vector<std::string>;

    explicit CoordinadorMeteorologico(int64_t semilla = -1);

    engine::RandomNumberGenerator rng;
    Fase fase = Fase::INACTIVO;
    double restante = 0.0;
    std::string principal;
    std::string secundario;
    double nubosidad_episodio = 0.0;
    double viento_episodio = 0.0;
    std::string ultimo_principal;
    int64_t episodios = 0;
    int64_t desde_secundario = 0;

    // A seed of 0 or more repeats the same draws; a negative one draws from entropy.
    void reiniciar(int64_t semilla = -1);
    // `fuentes`: the random kinds; `permitidos`: what the level can show;
    // `manual`: a main kind is set to manual (no episode runs then).
    engine::Dictionary avanzar(double delta, const Tipos& fuentes, const Tipos& permitidos, bool manual = false);
    // The same step without building its result (see escribir_resultado).
    void avanzar_estado(double delta, const Tipos& fuentes, const Tipos& permitidos, bool manual = false);
    engine::Dictionary resultado() const;
    // Makes `destino` equal to resultado(): a dictionary that already holds
    // its keys in their order gets only its changed values (this runs every
    // frame, and only "restante" changes in most frames).
    void escribir_resultado(engine::Dictionary& destino) const;
    // 1 while an episode runs with this kind as main or secondary kind.
    double factor(const std::string& tipo) const;

    engine::Dictionary capturar() const;
    void restaurar(const engine::Dictionary& datos);

private:
    void iniciar_episodio(const Tipos& disponibles);
    void terminar_episodio();
    void limpiar_episodio();
    double sortear(std::pair<double, double> rango);
};
