#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/color.h"

#include "engine/render/shader_value.h"

namespace engine {
class Material;
class Shader;
}

// The animated values of the materials seen on recorded meshes, one state per
// change, and the private copies the replay drives with values blended between
// two samples. Unchanged materials share one state (and one copy) across samples.
class materiales_repeticion {
public:
    static constexpr double PERIODO_CICLO_VIENTO = 1.0;
    static constexpr double PERIODO_DESPLAZAMIENTO_VIENTO = 28.0;

    // A standard material's animated values.
    struct ValoresEstandar {
        engine::Color albedo, emision;
        int64_t transparencia = 0;
        double energia = 1.0;
        bool operator==(const ValoresEstandar&) const = default;
    };
    struct Estado {
        uint64_t id = 0;
        uint64_t cambios = 0;  // the material's change count when these values were read
        // Copy of the material taken at its first state; later states of the
        // same material share it (only the values below are played back).
        std::shared_ptr<engine::Material> base;
        bool estandar = false;
        ValoresEstandar valores_estandar;
        std::vector<std::pair<std::string, engine::ShaderValue>> valores;  // a shader's uniforms, in its order
        // The program the values were read with.
        std::shared_ptr<const engine::Shader> shader;
        std::shared_ptr<const Estado> siguiente;  // the next pass; null for none
    };
    using EstadoPtr = std::shared_ptr<const Estado>;

    void comenzar_muestra();
    // Null for no material. The state stays valid until the next
    // depurar_no_vistos call (a material keeps one state within a sample).
    const EstadoPtr& capturar(const std::shared_ptr<engine::Material>& material);
    // Forgets the materials (states and copies) not captured in the last few
    // samples whose newest state no sample holds any more (an unchanged mesh
    // is not read again, so its material is not captured, but its state stays
    // in use).
    void depurar_no_vistos();
    static constexpr uint64_t MUESTRAS_RETENIDAS = 8;
    // The playback copy of a's material showing a blended toward b; null for an empty a.
    std::shared_ptr<engine::Material> reproducir(const EstadoPtr& a, const EstadoPtr& b, double peso);

    size_t estados_conocidos() const { return conocidos_.size(); }
    size_t copias_activas() const { return activos_.size(); }

    // x toward y by the shorter way round the period p; the result lies in [0, p).
    static double mezcla_periodica(double x, double y, double periodo, double peso);
    static engine::ShaderValue mezclar(const std::string& nombre, bool de_shader, const engine::ShaderValue& a,
                                       const engine::ShaderValue& b, double peso);

private:
    enum class Tipo : uint8_t { Otro, Estandar, Shader };
    struct Conocido {
        EstadoPtr estado;    // the newest state
        uint64_t visto = 0;  // the sample that last captured it
        uint64_t cambios = 0;  // the material's change count when `estado` was read
        Tipo tipo = Tipo::Otro;  // an object's class never changes: looked up once
    };
    std::unordered_map<uint64_t, Conocido> conocidos_;
    // The last material looked up: the parts of one model mostly share it.
    // Cleared whenever an entry may be erased.
    uint64_t ultimo_id_ = 0;
    Conocido* ultimo_ = nullptr;
    uint64_t muestra_ = 1;
    std::unordered_map<uint64_t, std::shared_ptr<engine::Material>> activos_;
};
