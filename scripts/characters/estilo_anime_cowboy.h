#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {
class Material;
class MeshInstance3D;
class Node;
class Shader;
class ShaderMaterial;
class StandardMaterial3D;
}  // namespace engine

// The characters' drawn look: every standard material of the meshes below a
// node becomes a cel-shaded material carrying its colour and colour texture,
// with an outline pass (none around the eyes). A character with a shader
// material of its own plugs in by marking it with SHADER_ANIME: the value is
// the cel counterpart program, which takes the material's parameters.
// Converted materials are marked with ORIGINAL, so a second aplicar changes
// nothing.
class estilo_anime_cowboy {
public:
    static constexpr const char* ORIGINAL = "material_original_anime";
    static constexpr const char* SHADER_ANIME = "shader_anime";
    static constexpr const char* SOMBREADOR_ANIME = "shaders/characters/cowboy_anime";
    static constexpr const char* SOMBREADOR_CONTORNO = "shaders/characters/cowboy_contorno";

    estilo_anime_cowboy();
    ~estilo_anime_cowboy();

    // Under the mobile profile, one made material per source and outline flag.
    std::map<std::string, std::shared_ptr<engine::ShaderMaterial>> materiales_moviles;

    void aplicar(engine::Node* raiz);
    bool _contornear(const engine::MeshInstance3D* m) const;
    std::shared_ptr<engine::ShaderMaterial> _crear(const std::shared_ptr<engine::StandardMaterial3D>& base,
                                                   bool contorno);
    std::shared_ptr<engine::ShaderMaterial> _crear_variante(const std::shared_ptr<engine::ShaderMaterial>& base,
                                                            bool contorno);

    // A material made by the look (marked with ORIGINAL).
    static bool convertido(const engine::Material* material);

private:
    // The converted form of one material slot; null when the slot stays.
    std::shared_ptr<engine::Material> convertir(const std::shared_ptr<engine::Material>& material, bool contorno);
    void contornear(engine::ShaderMaterial& material, bool contorno);
    void visitar(engine::Node* nodo);

    std::shared_ptr<engine::Shader> anime_;
    std::shared_ptr<engine::Shader> contorno_;
    bool cargados_ = false;
};
