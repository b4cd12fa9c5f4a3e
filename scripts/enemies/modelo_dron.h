#pragma once

namespace engine {
class Node3D;
}

// The interceptor drone's body: a small white quadcopter with a cyan eye,
// four counter-turning rotors ("Rotor_*"), two magenta ram blades in front
// ("Cuchilla_*", they grow along z) and two energy plumes behind
// ("Pluma_energia_*", they grow along y). It faces -z.
namespace modelo_dron {

// Adds "Modelo" under the flying body and returns it.
engine::Node3D* construir(engine::Node3D* vuelo);

}  // namespace modelo_dron
