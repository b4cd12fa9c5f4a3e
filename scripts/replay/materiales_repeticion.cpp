/*
 * Turns live materials into immutable states, shared while nothing changes, and plays a pair of
 * states back on a private duplicate. Recording goes comenzar_muestra, then capturar for the
 * materials shown, and now and then depurar_no_vistos; playback goes through reproducir, which
 * blends uniforms with mezclar. Both sides key their maps by the material's instance id:
 * conocidos_ holds the newest state, activos_ the playback copy. Next passes are handled by
 * recursion on both sides, so a state is the head of a chain.
 */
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

using ValoresShader = std::vector<std::pair<std::string, ShaderValue>>;

materiales_repeticion::ValoresEstandar leer_estandar(const engine::StandardMaterial3D& m) {
    return {m.albedo_color, m.emission, static_cast<int64_t>(m.transparency.get()), m.emission_energy_multiplier};
}

// Each uniform's value: a set parameter, else this uniform's own default
// (found in step with the list, not by name).
ValoresShader leer_uniformes(const engine::ShaderMaterial& m) {
    ValoresShader valores;
    if (const auto& shader = m.get_shader()) {
        const auto& parametros = m.get_parameters();
        valores.reserve(shader->get_uniform_list().size());
        for (const engine::ShaderUniform& u : shader->get_uniform_list()) {
            auto it = parametros.find(u.name);
            valores.emplace_back(u.name, it != parametros.end() ? it->second : u.default_value);
        }
    }
    return valores;
}

// Materials that are not shader materials are left untouched, so a state of another kind plays
// back as its plain duplicate.
void aplicar(engine::Material& material, const std::string& nombre, const ShaderValue& valor) {
    if (auto* m = dynamic_cast<engine::ShaderMaterial*>(&material)) m->set_shader_parameter(nombre, valor);
}

}  // namespace

// Raising the number makes every entry stale at once. Without it capturar would go on returning
// the states read for the previous sample.
void materiales_repeticion::comenzar_muestra() { ++muestra_; }

const materiales_repeticion::EstadoPtr& materiales_repeticion::capturar(
    const std::shared_ptr<engine::Material>& material) {
    // Static because the function returns a reference, which must outlive the call for a null
    // material too.
    static const EstadoPtr ninguno;
    if (!material) return ninguno;
    const uint64_t id = material->get_instance_id();
    // The sample number is part of the test: a hit from an earlier sample must still go through
    // the change check below.
    if (ultimo_ && ultimo_id_ == id && ultimo_->visto == muestra_) return ultimo_->estado;
    // Element references outlive a rehash, so the recursion below cannot move `c`.
    Conocido& c = conocidos_[id];
    ultimo_id_ = id;
    ultimo_ = &c;
    if (c.visto == muestra_) return c.estado;
    // Zero marks a new entry, since muestra_ starts at 1 and only grows. The static casts below
    // rely on the kind found here.
    if (c.visto == 0)
        c.tipo = dynamic_cast<const engine::StandardMaterial3D*>(material.get())  ? Tipo::Estandar
                 : dynamic_cast<const engine::ShaderMaterial*>(material.get()) ? Tipo::Shader
                                                                              : Tipo::Otro;
    // Marked before the recursion into the next pass: a chain that led back to this material would
    // stop at the check above instead of recursing without end.
    c.visto = muestra_;

    // An unchanged next pass keeps its state, so pointers tell whether it changed.
    EstadoPtr siguiente = material->next_pass ? capturar(material->next_pass) : nullptr;
    const auto* estandar =
        c.tipo == Tipo::Estandar ? static_cast<const engine::StandardMaterial3D*>(material.get()) : nullptr;
    const auto* de_shader = c.tipo == Tipo::Shader ? static_cast<const engine::ShaderMaterial*>(material.get()) : nullptr;
    // Nothing counted as changed: the same state (the engine counts every change of these values).
    const uint64_t cambios = material->get_change_count();
    if (c.estado && c.cambios == cambios && c.estado->siguiente == siguiente) return c.estado;
    // Noted even if the values turn out equal, so that the next sample can leave by the quick
    // return above.
    c.cambios = cambios;
    // The values are read once: compared with the last state, and kept when they differ.
    ValoresEstandar estandar_ahora;
    ValoresShader uniformes_ahora;
    if (estandar) estandar_ahora = leer_estandar(*estandar);
    else if (de_shader) uniformes_ahora = leer_uniformes(*de_shader);
    if (c.estado) {
        const Estado& a = *c.estado;
        const bool igual = a.siguiente == siguiente &&
                           (estandar ? a.estandar && a.valores_estandar == estandar_ahora
                                     : !a.estandar && (de_shader ? a.shader == de_shader->get_shader() &&
                                                                       a.valores == uniformes_ahora
                                                                 : a.valores.empty()));
        if (igual) return c.estado;
    }
    auto estado = std::make_shared<Estado>();
    estado->id = material->get_instance_id();
    estado->cambios = cambios;
    estado->estandar = estandar != nullptr;
    if (estandar) estado->valores_estandar = estandar_ahora;
    else if (de_shader) {
        estado->valores = std::move(uniformes_ahora);
        estado->shader = de_shader->get_shader();
    }
    estado->siguiente = std::move(siguiente);
    // Duplicated only for the first state; later ones take over the same base, so a material that
    // changes every sample costs one duplicate, not one per sample.
    estado->base = c.estado ? c.estado->base : material->duplicate();
    c.estado = std::move(estado);
    return c.estado;
}

void materiales_repeticion::depurar_no_vistos() {
    // The erase below may remove the entry it points to.
    ultimo_ = nullptr;
    // With 8 samples retained, a material last seen in sample 10 can go from sample 19 on. A use
    // count of 1 is this map's own reference; a higher one means a sample or another state still
    // holds it.
    std::erase_if(conocidos_, [&](const auto& par) {
        return par.second.visto + MUESTRAS_RETENIDAS < muestra_ && par.second.estado.use_count() <= 1;
    });
    std::erase_if(activos_, [&](const auto& par) { return !conocidos_.count(par.first); });
}

double materiales_repeticion::mezcla_periodica(double x, double y, double periodo, double peso) {
    // Shifting by half a period before wrapping gives the signed shortest step, in [-periodo/2,
    // periodo/2). From 0.9 to 0.1 with period 1: -0.8 + 0.5 wraps to 0.7, less 0.5 is 0.2, so half
    // way is 1.0, wrapped to 0. A plain blend would run backwards through 0.5. Points exactly half
    // a period apart go backwards.
    const double d = engine::math::fposmod(y - x + periodo * 0.5, periodo) - periodo * 0.5;
    return engine::math::fposmod(x + d * std::clamp(peso, 0.0, 1.0), periodo);
}

ShaderValue materiales_repeticion::mezclar(const std::string& nombre, bool de_shader, const ShaderValue& a,
                                           const ShaderValue& b, double peso) {
    // A uniform can change type when the material's shader is swapped between samples; a's value
    // then holds.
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
        // Types without a blend here keep a's value for the whole interval, whatever the weight.
        default: return a;
    }
}

std::shared_ptr<engine::Material> materiales_repeticion::reproducir(const EstadoPtr& a, const EstadoPtr& b,
                                                                     double peso) {
    if (!a) return nullptr;
    // Held by reference across the recursion below, which may insert the next pass's copy: a
    // rehash of an unordered_map does not move its elements.
    std::shared_ptr<engine::Material>& copia = activos_[a->id];
    if (!copia && a->base) copia = a->base->duplicate();
    if (!copia) return nullptr;

    // When the mesh shows another material in b, a is blended with itself: its values hold until
    // playback reaches the next pair.
    const EstadoPtr& destino = (b && b->id == a->id) ? b : a;
    if (a->estandar) {
        if (auto* m = dynamic_cast<engine::StandardMaterial3D*>(copia.get())) {
            const ValoresEstandar& x = a->valores_estandar;
            const ValoresEstandar& y = destino->estandar ? destino->valores_estandar : x;
            const double w = peso;
            m->albedo_color = x.albedo.lerp(y.albedo, w);
            // A mode cannot be blended, so a's is kept; the clamp keeps the cast within modes 0 to
            // 2.
            m->transparency = static_cast<engine::StandardMaterial3D::Transparency>(std::clamp<int64_t>(x.transparencia, 0, 2));
            m->emission = x.emision.lerp(y.emision, w);
            m->emission_energy_multiplier = x.energia + (y.energia - x.energia) * w;
        }
    } else {
        const bool de_shader = dynamic_cast<engine::ShaderMaterial*>(copia.get()) != nullptr;
        // Driven by a's list: a uniform found only in b is not written, and one missing from b
        // keeps a's value.
        for (size_t i = 0; i < a->valores.size(); ++i) {
            const auto& [nombre, valor] = a->valores[i];
            // The same shader keeps its order; otherwise look the name up.
            const ShaderValue* hacia = nullptr;
            if (i < destino->valores.size() && destino->valores[i].first == nombre) hacia = &destino->valores[i].second;
            else
                for (const auto& [otro, v] : destino->valores)
                    if (otro == nombre) hacia = &v;
            aplicar(*copia, nombre, hacia ? mezclar(nombre, de_shader, valor, *hacia, peso) : valor);
        }
    }
    if (a->siguiente) {
        // If b has no next pass, a's is played unblended. If it has a different material there,
        // the id check in the nested call does the same.
        const EstadoPtr& siguiente_b = (destino->siguiente) ? destino->siguiente : a->siguiente;
        copia->next_pass = reproducir(a->siguiente, siguiente_b, peso);
    }
    return copia;
}
