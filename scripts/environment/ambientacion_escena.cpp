/*
 * Builds the surroundings of a scene in code: a shadow-casting sun, a world environment with sky
 * shader and fog, and a cloud dome. The time-of-day controller and the weather effects are added
 * as children of the dome, so they live and move with it. It is meant to run once per scene root,
 * as each call adds another full set.
 */
#include "scripts/environment/ambientacion_escena.h"

#include <memory>

#include "engine/math/color.h"
#include "engine/render/environment.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/resources/package.h"
#include "scripts/environment/arena_desierto.h"
#include "scripts/environment/calor_desierto.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/lluvia_desierto.h"
#include "scripts/environment/niebla_desierto.h"
#include "scripts/environment/nubes_oeste.h"
#include "scripts/environment/tormenta_desierto.h"
#include "scripts/environment/viento_desierto.h"

using engine::Color;

namespace {

constexpr const char* SHADER_CIELO = "shaders/environment/cielo_desierto.glsl";
constexpr const char* SHADER_NUBES = "shaders/environment/nubes_oeste.glsl";

// Makes a new material on each call, so shader parameters set on one scene's sky or clouds do not
// reach another's.
std::shared_ptr<engine::ShaderMaterial> material(const char* ruta) {
    auto mat = std::make_shared<engine::ShaderMaterial>();
    mat->set_shader(engine::Shader::load(engine::Package::path(ruta)));
    return mat;
}

}  // namespace

void ambientacion_escena::construir(engine::Node* escena) {
    if (!escena) return;
    auto* sol = escena->add_child<engine::DirectionalLight3D>("SolTarde");
    sol->shadow_enabled = true;
    sol->light_color = Color(1.0, 0.96, 0.86);

    auto entorno = std::make_shared<engine::Environment>();
    entorno->background_mode = engine::Environment::Background::Sky;
    entorno->sky = std::make_shared<engine::Sky>();
    entorno->sky->sky_material = material(SHADER_CIELO);
    // The level's base fog: a light dust haze that leaves the sky clear.
    entorno->fog_enabled = true;
    entorno->fog_density = 0.005;
    entorno->fog_light_color = Color(0.84, 0.74, 0.62);
    entorno->fog_light_energy = 0.85;
    entorno->fog_sky_affect = 0.0;
    escena->add_child<engine::WorldEnvironment>("Ambiente")->environment = entorno;

    auto cupula = std::make_shared<engine::SphereMesh>();
    cupula->set_radius(ambientacion_escena::RADIO_CUPULA);
    // Well below the radius, which flattens the dome: 95 wide to each side but only 42.75 high.
    cupula->set_height(ambientacion_escena::RADIO_CUPULA * 0.45);
    cupula->set_is_hemisphere(true);
    cupula->set_radial_segments(48);
    cupula->set_rings(16);
    auto* nubes = escena->add_child<nubes_oeste>();
    nubes->set_mesh(cupula);
    nubes->material_override = material(SHADER_NUBES);
    // The dome spans the whole scene, so casting shadows would put the ground beneath it in the
    // shade.
    nubes->cast_shadow = engine::ShadowCasting::Off;
    // Lowers the rim to 3 below the scene's origin, so the dome's open edge does not end at ground
    // level.
    nubes->set_position(engine::Vector3(0.0, -3.0, 0.0));
    nubes->add_child<hora_desierto>();
    // The weather effects beside it; the rain samples the ground for the heat,
    // so it comes first.
    nubes->add_child<lluvia_desierto>();
    nubes->add_child<tormenta_desierto>();
    nubes->add_child<arena_desierto>();
    nubes->add_child<calor_desierto>();
    nubes->add_child<niebla_desierto>();
    nubes->add_child<viento_desierto>();
}
