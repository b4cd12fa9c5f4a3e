#pragma once

#include <memory>

#include "engine/core/random.h"
#include "engine/core/variant.h"
#include "scripts/environment/efecto_meteorologico.h"

namespace engine {
class AudioStreamPlayer;
class MeshInstance3D;
class OmniLight3D;
}  // namespace engine

class TransicionAmbiental;

// The storm `TormentaDesierto` under the cloud dome: its strength from the
// settings and the episodes (the controller couples clouds, wind and rain to
// it), distant lightning with a lit bolt and the thunder after each flash.
class tormenta_desierto : public efecto_meteorologico {
public:
    static constexpr const char* RUTA = "scripts/environment/tormenta_desierto";
    static constexpr const char* CLIP = "assets/audio/ambiente/trueno_generado.wav";
    static constexpr double PRIMER_RAYO = 8.0;
    static constexpr double DESTELLO = 0.28;
    static constexpr double DISTANCIA_RAYO = 65.0;
    // The thunder player's resting level; each thunder sets its own (see tronar).
    static constexpr double VOLUMEN_TRUENO_DB = -14.0;

    tormenta_desierto();
    ~tormenta_desierto() override;

    double visual = 0.0;
    std::shared_ptr<TransicionAmbiental> transicion;
    engine::RandomNumberGenerator rng;  // seeded from entropy
    double siguiente = PRIMER_RAYO;
    double destello = 0.0;
    double retardo = -1.0;
    engine::OmniLight3D* luz = nullptr;
    engine::MeshInstance3D* relampago = nullptr;
    engine::AudioStreamPlayer* trueno = nullptr;

    // Linear thunder volume for a displayed strength: 0.1 (-20 dB) to 0.3 (about -10.5 dB).
    static double volumen_trueno(double visual);
    // Energy of the flash light at its peak.
    static double energia_destello(double visual);

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double delta) override;

private:
    void golpear();
};
