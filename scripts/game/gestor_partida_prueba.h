#pragma once

#include <cstdint>
#include <string>

#include "engine/core/variant.h"
#include "scripts/game/gestor_partida.h"

namespace engine {
class Node3D;
}

// The developer's test match: test saves, the phase ends with a forced boss,
// and while test mode is on every match event goes to the test event log.
class gestor_partida_prueba : public gestor_partida {
public:
    static constexpr const char* SCRIPT = "scripts/game/gestor_partida_prueba";

    // Exported: the boss that ends test phases; empty keeps the scene's own.
    std::string jefe_id = "titan_asedio";

    void iniciar() override;
    void finalizar(const std::string& estado, const std::string& mensaje) override;

    // The effective attributes at the phase start, as the log writes them.
    engine::Dictionary atributos() const;

protected:
    void ready() override;
    void configurar_variante(ConfigOleadas& config) override;
    void antes_de_comenzar() override;

    bool recuperada = false;
    int64_t inicio_fase_ms = 0;
    int64_t inicio_oleada_ms = 0;
    int64_t inicio_jefe_ms = 0;
    // The last grant the experience node reported, for the kill line.
    double ultima_xp = 0.0;
    int64_t ultimas_subidas = 0;

    static int64_t ahora_ms();
    static double segundos_desde(int64_t inicio_ms);

private:
    void conectar_registro();
    void _on_enemigo_aparecido_registro(const std::string& tipo, engine::Node3D* nodo);
    void _on_eliminado_registro(const std::string& tipo);
    engine::Dictionary datos_experiencia() const;
};
