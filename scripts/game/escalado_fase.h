#pragma once

#include <cstdint>

namespace engine { class Node; }
class ConfigOleadas;

// Enemies and waves grow from phase to phase. Stateless, so the stats panel can
// use it on preview instances that never enter the scene graph.
class EscaladoFase {
public:
    EscaladoFase() = delete;

    // 2^max(0, fase − 1): health and damage.
    static double factor(int64_t fase);
    // 1.2^max(0, fase − 1): speeds.
    static double factor_velocidad(int64_t fase);
    // Scales one enemy node once (metadata `escalado_fase_aplicado`).
    static void aplicar(engine::Node* enemigo, int64_t fase);
    // Grows the waves of a phase once for its own `fase` (`apariciones_escaladas`),
    // after taking the table of that phase when the configuration names one.
    static void aplicar_oleadas(ConfigOleadas& config);
};
