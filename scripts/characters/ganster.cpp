/*
 * Sets up the gangster's weapon helpers, puts the striped suit shader on his meshes and widens his
 * arm cone while he holds two guns.
 */
#include "scripts/characters/ganster.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "scripts/characters/apuntado_thompson.h"
#include "scripts/characters/disparo_thompson.h"

ganster::ganster() {
    shooting = std::make_shared<disparo_thompson>();
    pistol = std::make_shared<apuntado_thompson>();
    contact_damage = DANO_CONTACTO;
    arm_cone_degrees = 15.0;
}

bool ganster::weapon_aligned(double) const { return true; }

void ganster::ready() {
    apuntar_objetivo::ready();
    // Loaded at the first matching mesh and shared by the rest; each mesh still gets its own
    // material.
    std::shared_ptr<engine::Shader> rayas;
    for (auto* malla : find_children_of_type<engine::MeshInstance3D>("Traje_*", true)) {
        if (!rayas) {
            std::string error;
            rayas = engine::Shader::load(SHADER_TRAJE, &error);
            if (!rayas) {
                engine::log_error(error);
                return;
            }
        }
        auto material = std::make_shared<engine::ShaderMaterial>();
        material->set_shader(rayas);
        malla->material_override = material;
    }
}

void ganster::physics_process(double delta) {
    // Worked out every step because dual can change, and before paso_base so that step runs with
    // the current cone.
    arm_cone_degrees = shooting && shooting->dual ? 35.0 : 15.0;
    paso_base(delta);
}
