#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/shader_value.h"

namespace engine {
class Material;
}

// The animated values of the materials seen on recorded meshes, one state per
// change, and the private copies the replay drives with values blended between
// two samples. Unchanged materials share one state (and one copy) across samples.
class materiales_repeticion {
public:
    static constexpr double PERIODO_CICLO_VIENTO = 1.0;
    static constexpr double PERIODO_DESPLAZAMIENTO_VIENTO = 28.0;

    struct Estado {
        uint64_t id = 0;
        std::shared_ptr<engine::Material> base;  // copy taken when the state was made
        std::map<std::string, engine::ShaderValue> valores;
        std::shared_ptr<const Estado> siguiente;  // the next pass; null for none
    };
    using EstadoPtr = std::shared_ptr<const Estado>;

    void comenzar_muestra();
    // Null for no material.
    EstadoPtr capturar(const std::shared_ptr<engine::Material>& material);
    // Forgets every material outside `retenidos` (states and copies).
    void depurar(const std::unordered_set<uint64_t>& retenidos);
    // The same for the materials not captured since comenzar_muestra.
    void depurar_no_vistos();
    // The playback copy of a's material showing a blended toward b; null for an empty a.
    std::shared_ptr<engine::Material> reproducir(const EstadoPtr& a, const EstadoPtr& b, double peso);

    // Ids of the materials captured since comenzar_muestra (next passes included).
    std::unordered_set<uint64_t> ids_vistos() const;
    size_t estados_conocidos() const { return anteriores_.size(); }
    size_t copias_activas() const { return activos_.size(); }

    // x toward y by the shorter way round the period p; the result lies in [0, p).
    static double mezcla_periodica(double x, double y, double periodo, double peso);
    static engine::ShaderValue mezclar(const std::string& nombre, bool de_shader, const engine::ShaderValue& a,
                                       const engine::ShaderValue& b, double peso);

private:
    std::unordered_map<uint64_t, EstadoPtr> vistos_;
    std::unordered_map<uint64_t, EstadoPtr> anteriores_;
    std::unordered_map<uint64_t, std::shared_ptr<engine::Material>> activos_;
};
