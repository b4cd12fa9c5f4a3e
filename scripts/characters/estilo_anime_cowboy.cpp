/*
 * Walks a node tree and swaps the materials of its meshes for cel-shaded ones. aplicar empties the
 * cache, loads the two shaders on its first call with a node and starts visitar, which hands
 * material slots to convertir. That picks _crear for standard materials or _crear_variante for
 * marked shader materials, and both finish through contornear. A null result means "leave this
 * slot alone", so an unknown material stays on the mesh.
 */
#include "scripts/characters/estilo_anime_cowboy.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "scripts/performance/perfil_movil.h"

namespace {

// Builds keys such as "cel:42:true". The flag is part of the key because one source can serve an
// outlined mesh and an eye mesh, which need different results.
std::string clave(const char* prefijo, const engine::Material& base, bool contorno) {
    return std::string(prefijo) + std::to_string(base.get_instance_id()) + (contorno ? ":true" : ":false");
}

}  // namespace

estilo_anime_cowboy::estilo_anime_cowboy() = default;
estilo_anime_cowboy::~estilo_anime_cowboy() = default;

bool estilo_anime_cowboy::convertido(const engine::Material* material) {
    return material && material->has_meta(ORIGINAL);
}

// Matches name prefixes with case: "Ojo_L" gets no outline, "ojo_L" does.
bool estilo_anime_cowboy::_contornear(const engine::MeshInstance3D* m) const {
    if (!m) return false;
    const std::string& nombre = m->get_name();
    return !(nombre.starts_with("Ojo") || nombre.starts_with("Iris") || nombre.starts_with("Pupila"));
}

void estilo_anime_cowboy::contornear(engine::ShaderMaterial& material, bool contorno) {
    // Without a loaded outline shader the material is still usable, just with no second pass.
    if (!contorno || !contorno_) return;
    auto pasada = std::make_shared<engine::ShaderMaterial>();
    pasada->set_shader(contorno_);
    material.next_pass = pasada;
}

std::shared_ptr<engine::ShaderMaterial> estilo_anime_cowboy::_crear(
    const std::shared_ptr<engine::StandardMaterial3D>& base, bool contorno) {
    if (!base || !anime_) return nullptr;
    const std::string k = clave("cel:", *base, contorno);
    // Off the mobile profile nothing is cached, so two slots sharing a source get separate
    // materials.
    if (PerfilMovil::activo)
        if (auto it = materiales_moviles.find(k); it != materiales_moviles.end()) return it->second;
    auto cel = std::make_shared<engine::ShaderMaterial>();
    cel->set_shader(anime_);
    cel->set_meta_resource(ORIGINAL, base);
    cel->set_shader_parameter("color_base", base->albedo_color.get());
    if (base->albedo_texture) {
        cel->set_shader_parameter("textura_color", engine::ShaderValue(base->albedo_texture));
        cel->set_shader_parameter("usar_textura", true);
    }
    contornear(*cel, contorno);
    if (PerfilMovil::activo) materiales_moviles[k] = cel;
    return cel;
}

std::shared_ptr<engine::ShaderMaterial> estilo_anime_cowboy::_crear_variante(
    const std::shared_ptr<engine::ShaderMaterial>& base, bool contorno) {
    if (!base) return nullptr;
    auto programa = std::dynamic_pointer_cast<engine::Shader>(base->get_meta_resource(SHADER_ANIME));
    if (!programa) return nullptr;
    const std::string k = clave("variante:", *base, contorno);
    if (PerfilMovil::activo)
        if (auto it = materiales_moviles.find(k); it != materiales_moviles.end()) return it->second;
    // All changes go to a duplicate, so the source keeps its own shader and its mark and can be
    // converted again for the other outline flag.
    auto cel = std::static_pointer_cast<engine::ShaderMaterial>(base->duplicate());
    cel->set_shader(programa);
    cel->remove_meta(SHADER_ANIME);
    cel->set_meta_resource(ORIGINAL, base);
    // The copy may have brought along the source's next pass; clear it so that contornear alone
    // decides about the outline.
    cel->next_pass = nullptr;
    contornear(*cel, contorno);
    if (PerfilMovil::activo) materiales_moviles[k] = cel;
    return cel;
}

std::shared_ptr<engine::Material> estilo_anime_cowboy::convertir(const std::shared_ptr<engine::Material>& material,
                                                                 bool contorno) {
    if (!material || convertido(material.get())) return nullptr;
    if (auto estandar = std::dynamic_pointer_cast<engine::StandardMaterial3D>(material))
        return _crear(estandar, contorno);
    if (auto sombreado = std::dynamic_pointer_cast<engine::ShaderMaterial>(material))
        if (sombreado->get_meta_resource(SHADER_ANIME)) return _crear_variante(sombreado, contorno);
    return nullptr;
}

// Expects a non-null node, which aplicar checks for the root. Meshes named "Llama..." or
// "Nucleo..." keep their materials, yet their children are still visited.
void estilo_anime_cowboy::visitar(engine::Node* nodo) {
    auto* malla = dynamic_cast<engine::MeshInstance3D*>(nodo);
    const std::string& nombre = nodo->get_name();
    if (malla && malla->get_mesh() && !nombre.starts_with("Llama") && !nombre.starts_with("Nucleo")) {
        const bool o = _contornear(malla);
        // An override on the whole mesh takes the place of the surface materials, so only it is
        // converted.
        if (malla->material_override) {
            if (auto nuevo = convertir(malla->material_override, o)) malla->material_override = nuevo;
        } else {
            const int superficies = malla->get_mesh()->get_surface_count();
            for (int i = 0; i < superficies; ++i)
                if (auto nuevo = convertir(malla->get_active_material(i), o)) malla->set_surface_override_material(i, nuevo);
        }
    }
    for (engine::Node* hijo : nodo->get_children()) visitar(hijo);
}

void estilo_anime_cowboy::aplicar(engine::Node* raiz) {
    // Cleared before the null check, so aplicar(nullptr) just drops the cache and entries are
    // shared within one run only.
    materiales_moviles.clear();
    if (!raiz) return;
    if (!cargados_) {
        // Set before loading, so a failed load is logged once and not tried again. Without anime_
        // the standard materials stay, while marked shader materials still convert with their own
        // program.
        cargados_ = true;
        std::string error;
        anime_ = engine::Shader::load(SOMBREADOR_ANIME, &error);
        if (!anime_) engine::log_error("Estilo de personaje sin sombreador: " + error);
        contorno_ = engine::Shader::load(SOMBREADOR_CONTORNO, &error);
        if (!contorno_) engine::log_error("Estilo de personaje sin contorno: " + error);
    }
    visitar(raiz);
}
