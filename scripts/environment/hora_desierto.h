#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/node.h"
#include "scripts/environment/ambiente_juego.h"

namespace engine {
class DirectionalLight3D;
class Environment;
class ShaderMaterial;
class WorldEnvironment;
}  // namespace engine

class ClimaDesierto;
class DireccionViento;
class TransicionAmbiental;
class VariacionMeteorologica;
class efecto_meteorologico;

// The environment controller `HoraDesierto`, under the cloud dome: turns the
// clock, the settings and the weather episodes into the sun, the ambient
// light, the fog, the sky and cloud dome parameters and the wind and rain
// strengths. Keeps running while paused (glides, light and sky follow option
// changes) but the clock and the random draws then stand still.
class hora_desierto : public engine::Node, public ControlAmbiente {
public:
    static constexpr const char* RUTA = "scripts/environment/hora_desierto";
    static constexpr double INTERVALO_REFRESCO = 0.25;

    // The daylight values of a sun direction.
    struct Valores {
        double dia = 0.0;
        double crepusculo = 0.0;
        double energia = 0.0;
        engine::Color color_sol;
        engine::Color ambiente_color;
        double ambiente_energia = 0.0;
        engine::Vector3 direccion;
    };

    hora_desierto();
    ~hora_desierto() override;

    double hora = 12.0;
    engine::Vector3 direccion_actual;
    std::shared_ptr<engine::Environment> ambiente;
    std::shared_ptr<engine::ShaderMaterial> cielo;
    std::shared_ptr<engine::ShaderMaterial> nubes;
    engine::ObjectRef<engine::DirectionalLight3D> sol;

    std::shared_ptr<ClimaDesierto> clima;
    std::shared_ptr<TransicionAmbiental> lluvia;
    std::shared_ptr<TransicionAmbiental> viento;
    std::shared_ptr<DireccionViento> direccion_viento;
    std::shared_ptr<VariacionMeteorologica> azar_lluvia;

    engine::ObjectRef<efecto_meteorologico> efecto_viento, efecto_lluvia, efecto_tormenta, efecto_arena,
        efecto_niebla, efecto_calor;

    double nubosidad_aplicada = -1.0, oscuridad_nubes_aplicada = -1.0, oscuridad_lluvia_aplicada = -1.0;
    double niebla_aplicada = -1.0, arena_aplicada = -1.0;
    double nubosidad_cielo = -1.0, oscuridad_cielo = -1.0, oscuridad_lluvia_cielo = -1.0;
    bool aplicado = false;
    double tiempo = 0.0;
    engine::Dictionary niebla_base;

    void actualizar() override;
    void aplicar_visual(double valor, const engine::Vector3& direccion, double arena_replay = -1.0,
                        double niebla_replay = -1.0);
    static engine::Vector3 direccion_ecuatorial(double valor);
    static Valores valores_direccion(const engine::Vector3& direccion);
    double fuerza_tormenta() const;
    double fuerza_arena() const;
    double fuerza_niebla() const;
    // Kinds this level can show: sand only with its effect node.
    const std::vector<std::string>& permitidos() const;

    engine::Dictionary capturar_estado() const;
    // The same state written into `destino` in place (a previous capture keeps its buffers).
    void capturar_estado(engine::Dictionary& destino) const;
    void restaurar_estado(const engine::Dictionary& datos);
    engine::Dictionary capturar_variaciones() const override;
    void restaurar_variaciones(const engine::Dictionary& datos) override;

    bool preparado() const { return preparado_; }

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    void preparar();
    void fijar_objetivos();
    void aplicar_brumas(double arena, double niebla, double dia);
    void entregar_viento_lluvia();
    void enviar_cielo(const char* nombre, double valor, double& ultimo, double objetivo, bool hora_cambio);

    bool preparado_ = false;
};
