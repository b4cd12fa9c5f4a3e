#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/vector3.h"

namespace engine {
class Node;
class Node3D;
class RandomNumberGenerator;
}  // namespace engine

class moneda_recogible;
class ReglasBotin;

// The match's loot drops: what the match manager does on the wave manager's
// `botin_generado(tipo, posicion)`, and the count of pickups it waits for.
// The manager keeps `rng_botin` and `reglas_botin` and passes them in.
namespace botin_partida {

inline constexpr const char* ESCENA_MONEDA = "scenes/game/moneda_recogible";
inline constexpr const char* ESCENA_CRISTAL_ARMA = "scenes/game/cristal_arma_recogible";
inline constexpr const char* ESCENA_CRISTAL_PERSONAJE = "scenes/game/cristal_personaje_recogible";
inline constexpr const char* ESCENA_CRISTAL_JUEGO = "scenes/game/cristal_juego_recogible";

inline constexpr int64_t MAXIMO_LOTE = 12;     // pickups per batch at most
inline constexpr double SEPARACION = 0.18;     // m between pickups of a batch
inline constexpr double ALTURA_SUELO = 0.35;   // m above the ground (or the drop point)
inline constexpr double ALCANCE_RAYO = 5.0;    // m above and below the drop point

inline const engine::Vector3 DESPLAZAMIENTO_CRISTAL_ARMA{0.3, 0.0, -0.2};
inline const engine::Vector3 DESPLAZAMIENTO_CRISTAL_PERSONAJE{-0.3, 0.0, -0.2};
inline const engine::Vector3 DESPLAZAMIENTO_CRISTAL_JUEGO{0.0, 0.0, 0.3};

// Coin rolls of an enemy kind (1 for an unknown id).
int64_t tiradas_moneda(std::string_view tipo);

// The whole drop of one kill at `posicion`: coins, then weapon, character and
// game crystals, every draw from `rng` in that order. `reglas` null means the
// shared loot rules. The pickups are children of `raiz` flying to `jugador`.
void soltar_botin(engine::Node* raiz, engine::Node3D* jugador, const ReglasBotin* reglas,
                  engine::RandomNumberGenerator& rng, std::string_view tipo, const engine::Vector3& posicion);

// A row of min(12, cantidad) pickups along world x centred on `posicion`,
// crediting exactly `cantidad` together. Returns how many were made.
int64_t crear_lote_botin(engine::Node* raiz, engine::Node3D* jugador, std::string_view escena,
                         const engine::Vector3& posicion, int64_t cantidad);

// One pickup of scene `escena` under `raiz`, 0.35 m above the ground found
// below `posicion` (or above `posicion` without ground). Null, with an error
// logged, when the scene is unknown or is not a pickup.
moneda_recogible* crear_botin(engine::Node* raiz, engine::Node3D* jugador, std::string_view escena,
                              const engine::Vector3& posicion);

// Nodes of the group `botin_pendiente` in the tree of `contexto` that still
// exist and are not collected (0 outside a tree).
int64_t botin_pendiente(const engine::Node* contexto);

// One roll of the weapon- or character-crystal rate gives at least one.
bool sortear_cristal(const ReglasBotin* reglas, engine::RandomNumberGenerator& rng);
bool sortear_cristal_personaje(const ReglasBotin* reglas, engine::RandomNumberGenerator& rng);

}  // namespace botin_partida
