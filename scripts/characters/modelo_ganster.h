#pragma once

#include <string>

#include "scripts/characters/generador_figura.h"

namespace engine {
class Node3D;
class Skeleton3D;
}

// The gangster's looks: the figure in a pinstripe suit with fedora, and his
// Thompson.
namespace modelo_ganster {

// Suit, shirt and tie, fedora, two-tone shoes, hands with fingers, and the
// first-person arms (hidden until that view shows them).
generador_figura::Definicion definicion();

// The suit meshes built by the figure generator: their materials are named
// as pinstripe cloth, so the human gangster dresses them in his suit shader.
void marcar_traje(engine::Skeleton3D* esqueleto);

// The Thompson, weapon frame: barrel along -z, top along +y, the muzzle
// marker SalidaProyectil at (0, 0.027, -0.49), the stock point at
// (0, -0.076, 0.382). Children: the three magazine nodes (Cargador_recto,
// Tambor_50, Tambor_100, their meshes below them, at y = 0) and the cocking
// handle Thompson_Palanca_carga (at the origin, its mesh below it).
engine::Node3D* construir_thompson(engine::Node3D* padre, const std::string& nombre = "Pistola");

}  // namespace modelo_ganster
