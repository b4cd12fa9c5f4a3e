/*
 * Turns kills into experience and experience into levels. otorgar prices the kill with xp_de, adds
 * the amount to xp, lets subir_niveles spend it and then publishes the result to EstadoPartida.
 * Two requirements run side by side: requisito_base follows the configured growth, and requisito_
 * is that value after factor_requisito. Without both a configuration and a catalogue, xp_de yields
 * 0, so configurar comes before the first grant.
 */
#include "scripts/game/progresion_experiencia.h"

#include <algorithm>
#include <cmath>

#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_progresion.h"
#include "scripts/ui/estado_partida.h"

namespace {

constexpr int64_t LIMITE = ConfigProgresion::LIMITE_REQUISITO;

bool es_uno(double valor) { return std::abs(valor - 1.0) < 0.00001; }

// max(1, ceil(base × factor)) as an integer no larger than the cap.
int64_t requisito_reducido(int64_t base, double factor) {
    const double valor = std::ceil(static_cast<double>(base) * factor);
    // Written as a negation so that NaN also lands here. Both bounds are checked before the cast,
    // which is undefined for a double outside the integer range. Base 75 with factor 0.5 gives
    // 37.5 and so 38.
    if (!(valor >= 1.0)) return 1;
    if (valor >= static_cast<double>(LIMITE)) return LIMITE;
    return static_cast<int64_t>(valor);
}

}  // namespace

ProgresionExperiencia::ProgresionExperiencia() : engine::Node("Progresion") {}

void ProgresionExperiencia::set_requisito(int64_t valor) {
    requisito_ = valor;
    // Under a reduction the value is already lowered, so the base is left alone; otherwise the
    // discount would compound with each level.
    if (es_uno(factor_requisito)) requisito_base = valor;
}

void ProgresionExperiencia::configurar(std::shared_ptr<const ConfigProgresion> configuracion,
                                       std::shared_ptr<const CatalogoEnemigos> catalogo_enemigos) {
    config = std::move(configuracion);
    catalogo = std::move(catalogo_enemigos);
    reiniciar();
}

void ProgresionExperiencia::reiniciar() {
    nivel = 1;
    xp = 0.0;
    // Cleared before set_requisito, which copies its value to requisito_base only at factor 1.
    factor_requisito = 1.0;
    set_requisito(config ? config->requisito_inicial : 50);
    requisito_base = requisito_;
    multiplicador = config ? config->multiplicador_inicial : 1.0;
    publicar();
}

double ProgresionExperiencia::xp_de(std::string_view tipo, int64_t fase) const {
    if (!catalogo || !config) return 0.0;
    const int64_t base = catalogo->xp_base(tipo);
    if (base <= 0) return 0.0;
    const double cantidad = static_cast<double>(config->xp_fase(base, fase)) * multiplicador;
    // A NaN multiplier gives nothing rather than poisoning the experience.
    if (!(cantidad > 0.0)) return 0.0;
    return std::min(cantidad, static_cast<double>(LIMITE));
}

int64_t ProgresionExperiencia::subir_niveles() {
    int64_t subidas = 0;
    while (xp >= static_cast<double>(requisito_) && subidas < MAX_SUBIDAS_POR_RECIBO) {
        xp -= static_cast<double>(requisito_);
        nivel += 1;
        subidas += 1;
        requisito_base = config ? config->requisito_siguiente(requisito_base) : std::min(requisito_base + 1, LIMITE);
        set_requisito(requisito_reducido(requisito_base, factor_requisito));
        // Listeners find the new level and requirement in this node, but EstadoPartida is
        // refreshed only after the loop.
        subio_nivel.emit(nivel);
    }
    return subidas;
}

engine::Dictionary ProgresionExperiencia::otorgar(const std::string& tipo, int64_t fase) {
    const double cantidad = xp_de(tipo, fase);
    int64_t subidas = 0;
    if (cantidad > 0.0) {
        xp += cantidad;
        subidas = subir_niveles();
    }
    publicar();
    xp_otorgada.emit(tipo, cantidad, fase, multiplicador, subidas);
    return engine::Dictionary{{"xp", cantidad}, {"nivel", nivel}, {"subidas", subidas}, {"requisito", requisito_}};
}

void ProgresionExperiencia::aplicar_reduccion(double factor) {
    // The requirement is at most halved; a factor that is not a number reduces nothing.
    factor_requisito = std::isnan(factor) ? 1.0 : std::clamp(factor, 0.5, 1.0);
    set_requisito(requisito_reducido(requisito_base, factor_requisito));
    // The lowered requirement may already be covered: with base 50 and factor 0.5, a stored
    // experience of 30 buys a level for 25 and leaves 5.
    subir_niveles();
    publicar();
}

void ProgresionExperiencia::publicar() const {
    EstadoPartida::nivel = nivel;
    EstadoPartida::experiencia = xp;
    EstadoPartida::experiencia_maxima = static_cast<double>(requisito_);
}
