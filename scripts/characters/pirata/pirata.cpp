/*
 * Fits the shared aiming character with the blunderbuss, its arm animator and the delayed turning
 * steps. ready installs these before the base ready runs. In each physics step the base poses the
 * stance, then the stored turning step runs on the legs, and last the guns are moved to follow the
 * pelvis.
 */
#include "scripts/characters/pirata/pirata.h"

#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/pirata/animacion_trabuco_juego.h"
#include "scripts/characters/pirata/disparo_trabuco.h"
#include "scripts/characters/pirata/pasos_giro_pirata.h"

void pirata::ready() {
    set_meta("pirata", true);
    contact_damage = DANO_CONTACTO;
    pasos_pirata = std::make_shared<pasos_giro_pirata>();
    // Both pointers hold one object: a turn recorded through steps is the one aplicar_postura runs
    // through pasos_pirata.
    steps = pasos_pirata;
    auto trabuco = std::make_shared<disparo_trabuco>();
    // Replaces the constructor's defaults with the run's upgrades before the first step.
    trabuco->sincronizar_mejoras();
    shooting = trabuco;
    pistol = std::make_shared<animacion_trabuco_juego>();
    _preparar_boca();
    apuntar_objetivo::ready();
    preparar_variantes_primera();
}

void pirata::physics_process(double delta) {
    paso_base(delta);
    engine::SceneTree* arbol = get_tree();
    // A dead or paused pirate takes no turning step.
    if (health > 0.0 && !(arbol && arbol->is_paused())) {
        engine::Skeleton3D* esq = pasos_pirata->rig.get();
        const int cadera = pasos_pirata->hips;
        const engine::Vector3 antes =
            esq && cadera >= 0 ? esq->to_global(esq->get_bone_global_pose(cadera).origin) : engine::Vector3();
        pasos_pirata->aplicar_postura();
        // The steps lower the pelvis after the hands were placed on the grips:
        // the guns go down with it, or the hands would leave them.
        if (esq && cadera >= 0) {
            // Measured in world space: a pelvis lowered by 0.03 takes both guns down by 0.03.
            const engine::Vector3 movido = esq->to_global(esq->get_bone_global_pose(cadera).origin) - antes;
            if (movido.length_squared() > 0.0)
                for (engine::Node3D* arma : {dynamic_cast<engine::Node3D*>(get_node_or_null("Pistola")),
                                             shooting ? shooting->left_gun.get() : nullptr})
                    if (arma) arma->set_global_position(arma->get_global_position() + movido);
        }
    }
}

void pirata::_preparar_boca() {
    auto* pistola = dynamic_cast<engine::Node3D*>(get_node_or_null("Pistola"));
    // An existing marker is kept, so a repeated call adds no second one.
    if (!pistola || pistola->get_node_or_null("SalidaProyectil")) return;
    auto* boca = dynamic_cast<engine::Node3D*>(pistola->find_child("Boca_disparo", true));
    if (!boca) return;
    // Taken in world space because Boca_disparo may lie deeper in the gun, while the new marker is
    // its direct child.
    const engine::Vector3 donde = boca->get_global_position();
    auto* salida = pistola->add_child<engine::Node3D>("SalidaProyectil");
    salida->set_global_position(donde);
}

void pirata::preparar_variantes_primera() {
    engine::Node* modelo = get_node_or_null("Modelo");
    if (!modelo) return;
    for (const char* nombre : {"Cuerpo_humano_Brazos_Primera", "Mangas_Primera_Persona"}) {
        auto* malla = dynamic_cast<engine::MeshInstance3D*>(modelo->find_child(nombre, true));
        if (!malla) continue;
        malla->set_meta("variante_primera_persona", true);
        // Enlarges the bounds used for culling, so the mesh is not dropped when the posed arms
        // leave its original box.
        malla->extra_cull_margin = MARGEN_CULLING;
        malla->cast_shadow = engine::ShadowCasting::On;
        malla->hide();
    }
    // The cuffs serve both views, so they are marked but not hidden.
    for (const char* nombre : {"Puno_vuelto_L", "Puno_vuelto_R"}) {
        auto* malla = dynamic_cast<engine::MeshInstance3D*>(modelo->find_child(nombre, true));
        if (!malla) continue;
        malla->set_meta("prenda_compartida", true);
        malla->extra_cull_margin = MARGEN_CULLING;
    }
}
