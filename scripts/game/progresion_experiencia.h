#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"

class CatalogoEnemigos;
class ConfigProgresion;

// The experience node (`Progresion` in every game scene): kills give
// experience, enough of it raises the level, and each level earns a free bonus
// card. Level, experience and requirement belong to one phase.
class ProgresionExperiencia : public engine::Node {
public:
    static constexpr int64_t MAX_SUBIDAS_POR_RECIBO = 100000;

    ProgresionExperiencia();

    std::shared_ptr<const ConfigProgresion> config;
    std::shared_ptr<const CatalogoEnemigos> catalogo;

    int64_t nivel = 1;
    double xp = 0.0;  // gathered toward the next level
    int64_t requisito_base = 50;
    double factor_requisito = 1.0;  // requirement reduction, 0.5..1.0
    double multiplicador = 1.0;

    // The experience the next level needs. Setting it while factor_requisito is
    // 1 also sets requisito_base.
    int64_t requisito() const { return requisito_; }
    void set_requisito(int64_t valor);

    engine::Signal<int64_t> subio_nivel;
    // tipo, cantidad, fase, multiplicador, subidas; once per grant, also when it gave nothing.
    engine::Signal<const std::string&, double, int64_t, double, int64_t> xp_otorgada;

    // Stores both, then reiniciar().
    void configurar(std::shared_ptr<const ConfigProgresion> configuracion,
                    std::shared_ptr<const CatalogoEnemigos> catalogo_enemigos);
    void reiniciar();
    double xp_de(std::string_view tipo, int64_t fase) const;
    // {"xp", "nivel", "subidas", "requisito"}.
    engine::Dictionary otorgar(const std::string& tipo, int64_t fase);
    void aplicar_reduccion(double factor);
    // Level and experience to the HUD values of EstadoPartida.
    void publicar() const;

private:
    // Levels gained while xp covers the requirement, at most MAX_SUBIDAS_POR_RECIBO.
    int64_t subir_niveles();

    int64_t requisito_ = 50;
};
