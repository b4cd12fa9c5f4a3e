#include "scripts/replay/materiales_repeticion.h"

#include <algorithm>

#include "engine/math/color.h"
#include "engine/math/math_util.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

using engine::ShaderValue;
using engine::UniformType;

namespace {

// Calls f(name, value) for every animated value of the material.
template <class F>
void visitar_valores(const engine::Material& material, F&& f) {
    static const std::string ALBEDO = "albedo_color", TRANSPARENCIA = "transparency", EMISION = "emission",
                             ENERGIA = "emission_energy_multiplier";
    if (const auto* m = dynamic_cast<const engine::StandardMaterial3D*>(&material)) {
        f(ALBEDO, ShaderValue(m->albedo_color));
        f(TRANSPARENCIA, ShaderValue(static_cast<int64_t>(m->transparency)));
        f(EMISION, ShaderValue(m->emission));
        f(ENERGIA, ShaderValue(m->emission_energy_multiplier));
    } else if (const auto* m = dynamic_cast<const engine::ShaderMaterial*>(&material)) {
        if (const auto& shader = m->get_shader())
            for (const engine::ShaderUniform& u : shader->get_uniform_list()) f(u.name, m->get_shader_parameter(u.name));
    }
}

std::map<std::string, ShaderValue> leer_valores(const engine::Material& material) {
    std::map<std::string, ShaderValue> valores;
    visitar_valores(material, [&](const std::string& nombre, ShaderValue v) { valores[nombre] = std::move(v); });
    return valores;
}

// Compared in place: a sample of an unchanged material allocates nothing.
bool sin_cambios(const engine::Material& material, const materiales_repeticion::Estado& estado) {
    bool iguales = true;
    size_t vistos = 0;
    visitar_valores(material, [&](const std::string& nombre, const ShaderValue& v) {
        if (!iguales) return;
        ++vistos;
        auto it = estado.valores.find(nombre);
        iguales = it != estado.valores.end() && it->second == v;
    });
    return iguales && vistos == estado.valores.size();
}

void aplicar(engine::Material& material, const std::string& nombre, const ShaderValue& valor) {
    if (auto* m = dynamic_cast<engine::ShaderMaterial*>(&material)) {
        m->set_shader_parameter(nombre, valor);
        return;
    }
    auto* m = dynamic_cast<engine::StandardMaterial3D*>(&material);
    if (!m) return;
    if (nombre == "albedo_color") m->albedo_color = valor.as_color();
    else if (nombre == "transparency")
        m->transparency = static_cast<engine::StandardMaterial3D::Transparency>(std::clamp<int64_t>(valor.as_int(), 0, 2));
    else if (nombre == "emission") m->emission = valor.as_color();
    else if (nombre == "emission_energy_multiplier") m->emission_energy_multiplier = valor.as_float();
}

}  // namespace

void materiales_repeticion::comenzar_muestra() { vistos_.clear(); }

materiales_repeticion::EstadoPtr materiales_repeticion::capturar(const std::shared_ptr<engine::Material>& material) {
    if (!material) return nullptr;
    const uint64_t id = material->get_instance_id();
    if (auto it = vistos_.find(id); it != vistos_.end()) return it->second;

    // An unchanged next pass keeps its state, so pointers tell whether it changed.
    EstadoPtr siguiente = material->next_pass ? capturar(material->next_pass) : nullptr;
    EstadoPtr resultado;
    if (auto it = anteriores_.find(id);
        it != anteriores_.end() && it->second->siguiente == siguiente && sin_cambios(*material, *it->second)) {
        resultado = it->second;
    } else {
        auto estado = std::make_shared<Estado>();
        estado->id = id;
        estado->valores = leer_valores(*material);
        estado->siguiente = std::move(siguiente);
        estado->base = material->duplicate();
        resultado = estado;
        anteriores_[id] = resultado;
    }
    vistos_[id] = resultado;
    return resultado;
}

void materiales_repeticion::depurar_no_vistos() {
    std::erase_if(anteriores_, [&](const auto& par) { return !vistos_.count(par.first); });
    std::erase_if(activos_, [&](const auto& par) { return !vistos_.count(par.first); });
}

std::unordered_set<uint64_t> materiales_repeticion::ids_vistos() const {
    std::unordered_set<uint64_t> ids;
    for (const auto& [id, estado] : vistos_) ids.insert(id);
    return ids;
}

void materiales_repeticion::depurar(const std::unordered_set<uint64_t>& retenidos) {
    std::erase_if(anteriores_, [&](const auto& par) { return !retenidos.count(par.first); });
    std::erase_if(activos_, [&](const auto& par) { return !retenidos.count(par.first); });
}

double materiales_repeticion::mezcla_periodica(double x, double y, double periodo, double peso) {
    const double d = engine::math::fposmod(y - x + periodo * 0.5, periodo) - periodo * 0.5;
    return engine::math::fposmod(x + d * std::clamp(peso, 0.0, 1.0), periodo);
}

ShaderValue materiales_repeticion::mezclar(const std::string& nombre, bool de_shader, const ShaderValue& a,
                                           const ShaderValue& b, double peso) {
    if (a.type() != b.type()) return a;
    if (de_shader && nombre == "fase_calor" && a.type() == UniformType::Float)
        return mezcla_periodica(a.as_float(), b.as_float(), engine::math::TAU, peso);
    if (de_shader && nombre == "ciclo_viento" && a.type() == UniformType::Float)
        return mezcla_periodica(a.as_float(), b.as_float(), PERIODO_CICLO_VIENTO, peso);
    if (de_shader && nombre == "desplazamiento_viento" && a.type() == UniformType::Vec2) {
        const engine::Vector2 x = a.as_vector2(), y = b.as_vector2();
        return engine::Vector2(mezcla_periodica(x.x, y.x, PERIODO_DESPLAZAMIENTO_VIENTO, peso),
                               mezcla_periodica(x.y, y.y, PERIODO_DESPLAZAMIENTO_VIENTO, peso));
    }
    switch (a.type()) {
        case UniformType::Float: return a.as_float() + (b.as_float() - a.as_float()) * peso;
        case UniformType::Vec2: return a.as_vector2().lerp(b.as_vector2(), peso);
        case UniformType::Vec3: return a.as_vector3().lerp(b.as_vector3(), peso);
        case UniformType::Vec4: return a.as_color().lerp(b.as_color(), peso);
        default: return a;
    }
}

std::shared_ptr<engine::Material> materiales_repeticion::reproducir(const EstadoPtr& a, const EstadoPtr& b,
                                                                     double peso) {
    if (!a) return nullptr;
    std::shared_ptr<engine::Material>& copia = activos_[a->id];
    if (!copia && a->base) copia = a->base->duplicate();
    if (!copia) return nullptr;

    const EstadoPtr& destino = (b && b->id == a->id) ? b : a;
    const bool de_shader = dynamic_cast<engine::ShaderMaterial*>(copia.get()) != nullptr;
    for (const auto& [nombre, valor] : a->valores) {
        auto it = destino->valores.find(nombre);
        aplicar(*copia, nombre, it == destino->valores.end() ? valor : mezclar(nombre, de_shader, valor, it->second, peso));
    }
    if (a->siguiente) {
        const EstadoPtr& siguiente_b = (destino->siguiente) ? destino->siguiente : a->siguiente;
        copia->next_pass = reproducir(a->siguiente, siguiente_b, peso);
    }
    return copia;
}
