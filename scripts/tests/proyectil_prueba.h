#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/variant.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

// A player bullet: flies straight at constant speed, sweeps each step's path
// against the living enemies' hit spheres, hits the first one it meets and may
// bounce on to the nearest other enemy. It never meets the level geometry.
class proyectil_prueba : public engine::Node3D {
public:
    static constexpr double MARGEN_ESFERA = 0.035;
    static constexpr const char* ESCENA_VISUAL = "scenes/projectiles/bala_pistola_visual";

    proyectil_prueba();

    engine::Vector3 direction{0.0, 0.0, -1.0};
    double speed = 45.0;
    double damage = 20.0;
    double base_damage = 20.0;
    double base_range = 10.0;
    double remaining = 10.0;
    std::vector<double> bounce_damage;
    std::vector<double> bounce_range;
    int64_t bounce_index = 0;
    std::vector<uint64_t> hit_ids;
    engine::Vector3 origen_barrido{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::infinity()};
    bool finished = false;

    struct Choque {
        double t = 0.0;
        engine::Vector3 punto;
        engine::Vector3 normal;
        engine::Node* victima = nullptr;
        engine::Vector3 inicio;
    };

    bool _impactar(engine::Node* victima, const engine::Vector3& punto, const engine::Vector3& normal);
    bool _choque_en_segmento(const engine::Vector3& desde, const engine::Vector3& hasta, Choque& choque) const;
    static bool _interseccion_segmento_esfera(const engine::Vector3& desde, const engine::Vector3& hasta,
                                              const engine::Vector3& centro, double radio, Choque& choque);
    bool try_bounce();

protected:
    void ready() override;
    void physics_process(double delta) override;
    // Pellets ask for knockback; a plain bullet does not.
    virtual void retroceso(engine::Node* victima) {}
    void renormalizar();
    void mirar_direccion();
    void terminar();

private:
    bool primer_paso_ = true;
};
