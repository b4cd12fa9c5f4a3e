#pragma once

namespace engine { class RandomNumberGenerator; }

// Offered by the level variants of the terrain service that choose where on
// the ring enemies may appear; the wave manager asks the first node of
// `terreno_interactivo` for it with dynamic_cast.
class OrigenApariciones {
public:
    virtual ~OrigenApariciones() = default;
    // Spawn angle in radians, drawn with the wave manager's generator.
    virtual double angulo_aparicion(engine::RandomNumberGenerator& rng) = 0;
};
