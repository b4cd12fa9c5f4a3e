/*
 * Moves the clouds by adding up wind each frame and sending the totals to the dome's material. The
 * controller is looked up as a child of this node; without it the last known wind goes on.
 */
#include "scripts/environment/nubes_oeste.h"

#include "engine/render/material.h"
#include "scripts/environment/direccion_viento.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/transicion_ambiental.h"

nubes_oeste::nubes_oeste() { set_name("CieloOeste"); }

void nubes_oeste::enter_tree() {
    add_to_group("visuales_repeticion");
    // A private copy: this dome's drift never reaches another scene's material.
    if (material_override) material_override = material_override->duplicate();
}

void nubes_oeste::process(double delta) {
    if (auto* hora = dynamic_cast<hora_desierto*>(get_node_or_null("HoraDesierto"))) {
        viento = hora->viento->valor;
        direccion = hora->direccion_viento->vector();
    }
    // Speed runs from 0.012 in calm to 0.048 at full wind. Summing steps, not multiplying total
    // time, keeps the clouds from jumping when the wind changes.
    desplazamiento += direccion * ((0.012 + 0.036 * viento) * delta);
    tiempo += delta * (1.0 + 3.0 * viento);
    if (auto* material = dynamic_cast<engine::ShaderMaterial*>(material_override.get())) {
        material->set_shader_parameter("desplazamiento_nubes", desplazamiento);
        material->set_shader_parameter("tiempo_nubes", tiempo);
    }
}
