/*
 * Builds the instanced quad systems of the weather effects and answers what they ask each frame:
 * whether to run, who controls them, how light and how wet it is. The lookups go through the
 * effect's parent by node name and fall back to a neutral value when a neighbour is absent, so
 * effects need no order of creation among themselves.
 */
#include "scripts/environment/particulas_meteorologicas.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/multimesh.h"
#include "engine/render/shader.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_tree.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/lluvia_desierto.h"

namespace particulas_meteorologicas {

std::shared_ptr<engine::ArrayMesh> cuadro(bool unidad) {
    static const engine::Vector2 UVS[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    engine::SurfaceArrays a;
    for (const engine::Vector2& uv : UVS) {
        // With collapsed corners only the UV tells the six vertices apart, so the shader has to
        // open the quad from it.
        a.vertices.push_back(unidad ? engine::Vector3(uv.x - 0.5, uv.y - 0.5, 0.0) : engine::Vector3());
        a.normals.push_back(engine::Vector3(0.0, 0.0, 1.0));
        a.colors.push_back(engine::Color(1.0, 1.0, 1.0, 1.0));
        a.uvs.push_back(uv);
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    malla->add_surface_from_arrays(engine::PrimitiveType::Triangles, std::move(a));
    return malla;
}

MallaParticulas* crear(engine::Node* padre, const char* nombre, const char* ruta, int cantidad,
                       const engine::AABB& caja, bool unidad, const Colocar& colocar) {
    auto multi = std::make_shared<engine::MultiMesh>();
    multi->set_mesh(cuadro(unidad));
    multi->set_use_colors(true);
    multi->set_instance_count(cantidad);
    for (int i = 0; i < cantidad; ++i) {
        engine::Transform3D lugar;
        engine::Color semillas(1.0, 1.0, 1.0, 1.0);
        // Placement and seeds start from defaults, so a callback may fill in just one of them, as
        // the fog does with its seeds.
        colocar(i, lugar, semillas);
        multi->set_instance_transform(i, lugar);
        multi->set_instance_color(i, semillas);
    }
    auto* nodo = padre->add_child<MallaParticulas>(nombre);
    nodo->multimesh = multi;
    nodo->caja = caja;
    nodo->material = std::make_shared<engine::ShaderMaterial>();
    nodo->material->set_shader(engine::Shader::load(engine::Package::path(ruta)));
    nodo->material_override = nodo->material;
    nodo->cast_shadow = engine::ShadowCasting::Off;
    // Stays hidden until the owning effect has a strength worth drawing and shows it.
    nodo->hide();
    nodo->add_to_group(GRUPO_REPETICION);
    return nodo;
}

Estado estado(const engine::Node* efecto) {
    const engine::SceneTree* arbol = efecto ? efecto->get_tree() : nullptr;
    // Read every frame by every effect: the key is looked up before a value is built.
    if (!arbol || (arbol->has_meta("repeticion_muerte") && arbol->get_meta("repeticion_muerte").as_bool())) return {};
    return {true, arbol->is_paused()};
}

hora_desierto* controlador(const engine::Node* efecto) {
    const engine::Node* padre = efecto ? efecto->get_parent() : nullptr;
    auto* control = padre ? dynamic_cast<hora_desierto*>(padre->get_node_or_null("HoraDesierto")) : nullptr;
    // A controller that is not yet prepared counts as none, which spares callers a half-built one.
    return control && control->preparado() ? control : nullptr;
}

double luz_dia(const hora_desierto* control) {
    return control ? hora_desierto::valores_direccion(control->direccion_actual).dia : 1.0;
}

double humedad(const engine::Node* efecto) {
    const engine::Node* padre = efecto ? efecto->get_parent() : nullptr;
    auto* lluvia = padre ? dynamic_cast<const lluvia_desierto*>(padre->get_node_or_null("LluviaDesierto")) : nullptr;
    // Rain counts at once, before the ground has soaked: strength 0.6 with wetness 0.1 gives 0.6.
    // Once it stops, strength 0 with wetness 0.5 gives 0.5.
    return lluvia ? unidad(std::max(lluvia->intensidad, lluvia->humedad)) : 0.0;
}

// Rounds down, so negatives stay in range too: -0.25 gives 0.75.
double frac(double v) { return v - std::floor(v); }

double unidad(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Drift against an axis wraps from the top: -1 with a period of 28 gives 27.
double envolver(double v, double periodo) { return std::isfinite(v) ? engine::math::fposmod(v, periodo) : 0.0; }

}  // namespace particulas_meteorologicas
