#pragma once

namespace engine {
class Node3D;
}

// The plasma sentinel's body built from primitives: a hover hull with a dome
// and a sensor eye, two guns on the flanks with their muzzles, two bottom and
// two rear thruster nozzles. It faces -z.
namespace modelo_centinela {

// Adds "Modelo" under the flying body and returns it.
engine::Node3D* construir(engine::Node3D* vuelo);

}  // namespace modelo_centinela
