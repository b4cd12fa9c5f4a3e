// Totals of every upgrade from purchases and luck extras, and the reset of
// the character and game shops for a new run.
#include <algorithm>

#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_juego.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/ui/estado_partida.h"

int64_t EstadoPartida::compras_de(const engine::Dictionary& compras, std::string_view id) {
    // Zero is the fallback, so an id that was never bought needs no entry.
    return datos_recurso::a_entero(compras.get(id), 0);
}

int64_t EstadoPartida::nivel_cargador() {
    return compras_de(compras_arma, "cargadores");
}

double EstadoPartida::extra_suerte(std::string_view tienda, std::string_view id) {
    // extras_suerte is nested, shop first and then id. A shop without a dictionary yields a null
    // pointer, which counts as no extra.
    const engine::Dictionary* extras = extras_suerte.get(tienda).dictionary_ptr();
    return extras ? datos_recurso::real(*extras, id, 0.0) : 0.0;
}

double EstadoPartida::total_arma(std::string_view id) {
    return CONFIG_ARMAS->acumulado(id, compras_de(compras_arma, id)) + extra_suerte("arma", id);
}

double EstadoPartida::total_personaje(std::string_view id) {
    const MejorasPersonaje& catalogo = *CONFIG_PERSONAJE;
    const double suma = catalogo.acumulado(id, compras_de(compras_personaje, id)) + extra_suerte("personaje", id);
    // Luck skips aplicar and is capped here: 0.70 from purchases plus 0.12 extra gives 0.77, not
    // 0.82.
    if (id == "suerte") return std::min(0.77, suma);
    return catalogo.aplicar(id, 0.0, suma);
}

double EstadoPartida::total_juego(std::string_view id) {
    return CONFIG_JUEGO->acumulado(id, compras_de(compras_juego, id)) + extra_suerte("juego", id);
}

double EstadoPartida::total_permanente(std::string_view id) {
    // Extras for permanent upgrades are stored under "monedas", unlike the other totals, whose key
    // is the shop name.
    return CONFIG_PERMANENTES->acumulado(id, compras_de(compras_permanentes, id)) + extra_suerte("monedas", id);
}

// Weapon purchases, offers and visited flag are left untouched, as are the currency balances.
void EstadoPartida::reiniciar_mejoras_personaje() {
    tiempo_intento = 0.0;
    registro_balance.clear();
    origen_balance_sha256.clear();
    // This and the next line clear the entries of every shop, the weapon shop included.
    extras_suerte.clear();
    usos_refresco_gratis.clear();
    refrescos_reinicio_pendiente = true;
    ultimo_multiplicador = 1;
    for (const std::string& id : IDS_COMPRAS_JUEGO) compras_juego.set(id, int64_t{0});
    ofertas_juego.clear();
    adquiridas_juego.clear();
    refrescos_juego = 0;
    // With the flags down and the offers emptied, the next preparar call draws afresh with no
    // previous set to avoid.
    tiendas_visitadas.set("juego", false);
    tiendas_visitadas.set("personaje", false);
    // A leftover access would make iniciar_visita_tienda refuse the first visit.
    acceso_tienda_pendiente.clear();
    for (const std::string& id : IDS_COMPRAS_PERSONAJE) compras_personaje.set(id, int64_t{0});
    ofertas_personaje.clear();
    adquiridas_personaje.clear();
    refrescos_personaje = 0;
}
