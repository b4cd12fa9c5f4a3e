#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/variant.h"

namespace engine {
class ArrayMesh;
class Material;
class Mesh;
class Node3D;
class StandardMaterial3D;
}  // namespace engine

// Merges single-surface mesh nodes that share a parent, a material and the
// draw settings into one mesh each, and hides the sources: fewer draw calls
// with the mobile profile on. Plain colours of one finish count as one
// material: they merge into one surface with the colours in its vertices and
// the first part's finish. Merged meshes are kept for the whole process
// (every enemy of a kind reuses the first one's) and may come baked from the
// package folder DIRECTORIO.
class FusionMallas {
public:
    FusionMallas() = delete;

    static constexpr const char* DIRECTORIO = "assets/movil/fusiones";
    static constexpr const char* EXTENSION = ".fusion";
    static constexpr const char* MARCA_FUSION = "fusion_movil";
    static constexpr const char* MARCA_ORIGINAL = "fusion_original";
    static constexpr const char* MARCA_DINAMICA = "fusion_dinamica";
    static constexpr const char* MARCA_EFIMERA = "transient_effect";

    // fingerprint text -> merged mesh
    static std::map<std::string, std::shared_ptr<engine::ArrayMesh>> cache;
    // Baking: build every group, ignore baked files, save the results.
    static bool hornear;
    static std::function<void(engine::ArrayMesh&)> generar_lod;
    static int64_t baked_hits;
    static int64_t baked_misses;
    // Merged meshes built in this process (baking counts them too), for tests.
    static int64_t construidas;
    // Baked saves that failed.
    static int64_t fallos_guardado;

    // {"originales": sources hidden, "fusionadas": merged nodes created}.
    static engine::Dictionary fusionar(engine::Node3D* raiz, bool con_skin, bool conservar_padres = false);

    // A colour-only look (no texture, glow, blending, billboard or next pass):
    // its colour can live in the vertices, so pieces of one finish and many
    // colours draw as one vertex-coloured surface.
    static bool material_plano(const engine::Material* m);
    // What such pieces must share to draw as one: everything but the colour.
    static std::string clave_acabado(const engine::StandardMaterial3D& m);
    // The shared look of a merged vertex-coloured surface: `m` in white,
    // coloured by the vertices.
    static std::shared_ptr<engine::StandardMaterial3D> material_paleta(const engine::StandardMaterial3D& m);

    // Package path of the baked mesh of a fingerprint.
    static std::string ruta_horneada(const std::string& huella);
    // Content digest of a mesh: its surfaces' arrays and primitive types.
    static std::string huella_malla(const engine::Mesh& malla);

    // Baked file form: magic, version, arrays, then a SHA-256 of all before it.
    static std::string serializar(const engine::ArrayMesh& malla);
    // Null with the reason in *error for anything but an intact file.
    static std::shared_ptr<engine::ArrayMesh> deserializar(const std::string& bytes, std::string* error);

    // Process-start state, for tests.
    static void reiniciar();
};
