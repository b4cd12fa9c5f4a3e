/*
 * Prices the game-crystal upgrades and gives their flat, uncapped steps. Each purchase multiplies
 * the price by a factor that depends on the id and rounds it up, while the gain per purchase stays
 * constant, so totals are a plain product.
 */
#include "scripts/game/mejoras_juego.h"

#include <algorithm>
#include <cmath>

#include "scripts/game/perfil_balance.h"
#include "scripts/game/recurso_compartido.h"

MejorasJuego::MejorasJuego() {
    nombres = {{"frecuencia_cristal", "Frecuencia de cristales de juego"},
               {"valor_cristal", "Valor de cristales de juego"},
               {"multiplicacion", "Multiplicación afortunada"},
               {"refresco_gratis", "Refrescos gratuitos por tienda"}};
    precios = {{"frecuencia_cristal", 1}, {"valor_cristal", 1}, {"multiplicacion", 100}, {"refresco_gratis", 100}};
    aumentos = {{"frecuencia_cristal", 0.01},
                {"valor_cristal", 0.05},
                {"multiplicacion", 1.0},
                {"refresco_gratis", 1.0}};
}

MejorasJuego MejorasJuego::desde_datos(const engine::Dictionary& datos) {
    MejorasJuego catalogo;
    catalogo.leer_tablas(datos);
    return catalogo;
}

std::shared_ptr<const MejorasJuego> MejorasJuego::cargar(std::string_view ruta) {
    std::string copia(ruta);
    // The lambda captures its own string, not the caller's view, and stamps it on the catalog it
    // builds.
    return recurso_compartido<MejorasJuego>(ruta, [copia](const engine::Dictionary& datos) {
        MejorasJuego catalogo = desde_datos(datos);
        catalogo.ruta = copia;
        return catalogo;
    });
}

double MejorasJuego::factor_precio(std::string_view id) {
    return (id == "multiplicacion" || id == "refresco_gratis") ? 2.0 : 1.5;
}

// Rounding happens at every step, so the loop cannot be replaced by one power. From base 1 at
// factor 1.5 the prices run 1, 2, 3, 5, 8. A negative base or count is treated as 0.
double MejorasJuego::precio(std::string_view id, int64_t compras) const {
    // A running price of at most LIMITE_PRECIO times 2 stays exact in a double.
    double c = static_cast<double>(std::max<int64_t>(0, precio_base(id)));
    const double factor = factor_precio(id);
    for (int64_t i = 0; i < std::max<int64_t>(0, compras); ++i) {
        // Tested before multiplying, which keeps the running price in the exact range and ends the
        // loop early for huge counts.
        if (c > static_cast<double>(PerfilBalance::LIMITE_PRECIO)) return PerfilBalance::TOPE;
        const double siguiente = std::ceil(c * factor);
        if (siguiente == c) break;  // only a price of 0 stays put
        c = siguiente;
    }
    return c;
}

double MejorasJuego::mejora(std::string_view id, int64_t) const {
    return aumento(id);
}

double MejorasJuego::acumulado(std::string_view id, int64_t compras) const {
    return aumento(id) * static_cast<double>(std::max<int64_t>(0, compras));
}

double MejorasJuego::aplicar(std::string_view, double valor, double aumento) const {
    return valor + aumento;
}
