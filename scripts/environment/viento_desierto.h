#pragma once

#include <memory>
#include <vector>

#include "engine/core/variant.h"
#include "engine/math/vector2.h"
#include "scripts/environment/efecto_meteorologico.h"

namespace engine {
class ShaderMaterial;
}
namespace particulas_meteorologicas {
class MallaParticulas;
}
class SonidoAmbiental;

// The wind `VientoDesierto`: blowing dust, the shrubs of `Arbustos` swaying
// and the soft wind loop. The controller writes its strength and bearing
// every frame.
class viento_desierto : public efecto_meteorologico {
public:
    static constexpr const char* RUTA = "scripts/environment/viento_desierto";
    static constexpr const char* CLIP = "assets/audio/ambiente/viento_suave_v1.mp3";
    static constexpr const char* SHADER_ARBUSTOS = "shaders/environment/vegetacion_viento.glsl";
    static constexpr int POLVO = 48;
    static constexpr double PERIODO_DESPLAZAMIENTO = 28.0;
    static constexpr double MARGEN_ARBUSTOS = 0.25;

    viento_desierto();

    double tiempo = 0.0;
    double ciclo = 0.0;
    engine::Vector2 desplazamiento;
    double ultimo = -1.0;
    std::vector<std::shared_ptr<engine::ShaderMaterial>> materiales_arbustos;
    particulas_meteorologicas::MallaParticulas* polvo = nullptr;
    SonidoAmbiental* audio = nullptr;

    // The loop's gain under a sand storm of strength `arena`.
    static double ganancia(double arena);

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double delta) override;

private:
    void preparar_arbustos();
    void enviar(double fuerza, double polvo_fuerza, double t, double c, const engine::Vector2& d, double dia);
};
