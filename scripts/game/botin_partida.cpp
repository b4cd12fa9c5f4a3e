/*
 * Turns one kill into collectable nodes in the scene. soltar_botin rolls an amount per kind of
 * loot, crear_lote_botin splits it over a short row, and crear_botin instantiates, parents and
 * grounds each pickup. Nothing is remembered between calls: the generator and the rules come from
 * the caller, and botin_pendiente counts by asking the scene tree. Failing to create a node does
 * not change later draws, because creation never receives the generator.
 */
#include "scripts/game/botin_partida.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/game/moneda_recogible.h"
#include "scripts/game/reglas_botin.h"
#include "scripts/ui/estado_partida.h"

namespace botin_partida {

namespace {

constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();

// Amounts come from rates that purchases and saves feed; saturate instead of
// wrapping around on an absurd rate.
int64_t sumar(int64_t a, int64_t b) { return a > MAXIMO - b ? MAXIMO : a + b; }

// Dividing the limit keeps the overflow test itself from overflowing. The early return also keeps
// b from being zero in that division, and its 0 makes crear_lote_botin create nothing.
int64_t multiplicar(int64_t a, int64_t b) {
    if (a <= 0 || b <= 0) return 0;
    return a > MAXIMO / b ? MAXIMO : a * b;
}

// Returns a reference, not a copy, so a caller's own rules must outlive its use.
const ReglasBotin& reglas_o_compartidas(const ReglasBotin* reglas) {
    return reglas ? *reglas : *EstadoPartida::CONFIG_BOTIN;
}

}  // namespace

int64_t tiradas_moneda(std::string_view tipo) {
    if (tipo == "robot_blindado") return 2;
    if (tipo == "centinela_plasma") return 3;
    if (tipo == "titan_asedio") return 10;
    return 1;
}

void soltar_botin(engine::Node* raiz, engine::Node3D* jugador, const ReglasBotin* reglas,
                  engine::RandomNumberGenerator& rng, std::string_view tipo, const engine::Vector3& posicion) {
    const ReglasBotin& r = reglas_o_compartidas(reglas);

    int64_t monedas = 0;
    const double frecuencia_monedas = EstadoPartida::frecuencia_botin("monedas", &r);
    // Each roll draws separately instead of scaling one result, so the ten rolls of a titan_asedio
    // can differ, and the kind of enemy decides how far the generator advances.
    for (int64_t i = 0; i < tiradas_moneda(tipo); ++i)
        monedas = sumar(monedas, ReglasBotin::cantidad(frecuencia_monedas, rng));
    crear_lote_botin(raiz, jugador, ESCENA_MONEDA, posicion, monedas);

    // The roll gives a number of drops, each worth cristales_por_caida: 2 drops at 5 apiece credit
    // 10.
    const int64_t arma = multiplicar(ReglasBotin::cantidad(EstadoPartida::frecuencia_botin("cristales", &r), rng),
                                     r.cristales_por_caida);
    crear_lote_botin(raiz, jugador, ESCENA_CRISTAL_ARMA, posicion + DESPLAZAMIENTO_CRISTAL_ARMA, arma);

    const int64_t personaje = multiplicar(
        ReglasBotin::cantidad(EstadoPartida::frecuencia_botin("cristales_personaje", &r), rng), r.cristales_por_caida);
    crear_lote_botin(raiz, jugador, ESCENA_CRISTAL_PERSONAJE, posicion + DESPLAZAMIENTO_CRISTAL_PERSONAJE, personaje);

    // Game crystals are credited as rolled, without the cristales_por_caida factor.
    const int64_t juego = ReglasBotin::cantidad(EstadoPartida::frecuencia_botin("cristales_juego", &r), rng);
    crear_lote_botin(raiz, jugador, ESCENA_CRISTAL_JUEGO, posicion + DESPLAZAMIENTO_CRISTAL_JUEGO, juego);
}

int64_t crear_lote_botin(engine::Node* raiz, engine::Node3D* jugador, std::string_view escena,
                         const engine::Vector3& posicion, int64_t cantidad) {
    if (cantidad <= 0) return 0;
    // For 30 units, v is 12, base 2 and resto 6: the first six pickups carry 3 and the other six
    // 2, which is 30 again. With fewer than 12 units each pickup carries 1.
    const int64_t v = std::min(MAXIMO_LOTE, cantidad);
    const int64_t base = cantidad / v;
    const int64_t resto = cantidad % v;
    int64_t creadas = 0;
    for (int64_t i = 0; i < v; ++i) {
        // Subtracting half of v - 1 centres the row: three pickups stand at -0.18, 0 and 0.18.
        const double x = (static_cast<double>(i) - static_cast<double>(v - 1) * 0.5) * SEPARACION;
        moneda_recogible* botin = crear_botin(raiz, jugador, escena, posicion + engine::Vector3(x, 0.0, 0.0));
        if (!botin) break;  // the scene is missing: one error line is enough
        botin->cantidad = base + (i < resto ? 1 : 0);
        ++creadas;
    }
    return creadas;
}

moneda_recogible* crear_botin(engine::Node* raiz, engine::Node3D* jugador, std::string_view escena,
                              const engine::Vector3& posicion) {
    if (!raiz) return nullptr;
    std::unique_ptr<engine::Node> nodo = engine::SceneRegistry::instantiate(escena);
    auto* botin = dynamic_cast<moneda_recogible*>(nodo.get());
    if (!botin) {
        if (nodo) engine::log_error("La escena de botín no es un objeto recogible: " + std::string(escena));
        return nullptr;
    }
    // Set before add_child, so the pickup already knows its target when it joins the parent.
    botin->jugador = engine::ObjectRef<engine::Node3D>(jugador);
    // Ownership passes to raiz here; botin stays usable because the node itself does not move.
    raiz->add_child(std::move(nodo));

    // Height used when the ray finds nothing. A hit replaces only y: a drop at height 1 over
    // ground at 0 ends at 0.35, and without ground at 1.35.
    engine::Vector3 lugar = posicion + engine::Vector3(0.0, ALTURA_SUELO, 0.0);
    const engine::Vector3 arriba = posicion + engine::Vector3(0.0, ALCANCE_RAYO, 0.0);
    const engine::Vector3 abajo = posicion - engine::Vector3(0.0, ALCANCE_RAYO, 0.0);
    if (auto suelo = rayo_mundo::lanzar(raiz, arriba, abajo)) lugar.y = suelo->y + ALTURA_SUELO;
    botin->set_global_position(lugar);
    return botin;
}

int64_t botin_pendiente(const engine::Node* contexto) {
    if (!contexto || !contexto->get_tree()) return 0;
    int64_t pendientes = 0;
    for (engine::Node* nodo : contexto->get_tree()->get_nodes_in_group(moneda_recogible::GRUPO)) {
        auto* botin = dynamic_cast<moneda_recogible*>(nodo);
        // A group member of another type counts as pending too, while a collected pickup still in
        // the tree does not.
        if (!botin || !botin->recogida) ++pendientes;
    }
    return pendientes;
}

// Creates no pickup, but still draws from the generator.
bool sortear_cristal(const ReglasBotin* reglas, engine::RandomNumberGenerator& rng) {
    return ReglasBotin::cantidad(EstadoPartida::frecuencia_botin("cristales", &reglas_o_compartidas(reglas)), rng) >= 1;
}

bool sortear_cristal_personaje(const ReglasBotin* reglas, engine::RandomNumberGenerator& rng) {
    return ReglasBotin::cantidad(
               EstadoPartida::frecuencia_botin("cristales_personaje", &reglas_o_compartidas(reglas)), rng) >= 1;
}

}  // namespace botin_partida
