/*
 * Copies a node subtree recursively, parent before children, and hands the detached result to the
 * caller, who owns it. A node is rebuilt as a mesh instance, a plain 3D node or a plain node, so a
 * more specialised type comes out reduced to one of these.
 */
#include "scripts/characters/copia_nodos.h"

#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/node3d.h"

std::unique_ptr<engine::Node> copiar_nodos(const engine::Node* origen) {
    if (!origen) return nullptr;
    std::unique_ptr<engine::Node> copia;
    // The most derived type is tested first, since a mesh instance would also pass the Node3D test
    // and lose its mesh.
    if (const auto* malla = dynamic_cast<const engine::MeshInstance3D*>(origen)) {
        auto m = std::make_unique<engine::MeshInstance3D>(origen->get_name());
        m->set_mesh(malla->get_mesh());
        for (int i = 0; i < malla->get_surface_override_material_count(); ++i)
            m->set_surface_override_material(i, malla->get_surface_override_material(i));
        m->material_override = malla->material_override;
        m->cast_shadow = malla->cast_shadow;
        m->extra_cull_margin = malla->extra_cull_margin;
        m->set_layer_mask(malla->get_layer_mask());
        m->set_skin(malla->get_skin());
        // Copied as a path, not as a link to the source's skeleton, so it must lead to a skeleton
        // from the copy's place in the tree.
        m->set_skeleton_path(malla->get_skeleton_path());
        copia = std::move(m);
    } else if (dynamic_cast<const engine::Node3D*>(origen)) {
        copia = std::make_unique<engine::Node3D>(origen->get_name());
    } else {
        copia = std::make_unique<engine::Node>(origen->get_name());
    }
    if (const auto* o3 = dynamic_cast<const engine::Node3D*>(origen)) {
        auto* c3 = static_cast<engine::Node3D*>(copia.get());
        c3->set_transform(o3->get_transform());
        c3->set_visible(o3->is_visible());
    }
    for (const std::string& clave : origen->get_meta_list()) copia->set_meta(clave, origen->get_meta(clave));
    for (const std::string& grupo : origen->get_groups()) copia->add_to_group(grupo);
    for (engine::Node* hijo : origen->get_children())
        if (auto c = copiar_nodos(hijo)) copia->add_child(std::move(c));
    return copia;
}
