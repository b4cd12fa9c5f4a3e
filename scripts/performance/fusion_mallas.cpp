/*
 * Joins mesh nodes that can be drawn together and hides the ones they came from. fusionar has
 * recoger sort the eligible meshes below a root into groups, and gives each group of two or more a
 * text fingerprint that looks up a merged mesh: first in the process-wide cache, then in a baked
 * package file; failing both, unir builds it. The mesh goes into the cache, and a new node showing
 * it is added under the group's parent. Baking skips the file lookup and saves what it builds
 * through serializar, whose layout deserializar must read back exactly.
 */
#include "scripts/performance/fusion_mallas.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/file_system.h"
#include "engine/io/sha256.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "engine/render/skin.h"
#include "engine/render/texture.h"
#include "engine/resources/package.h"

// Keyed by the full fingerprint text, not its hash. A merged mesh stays here after the nodes that
// showed it are gone, until reiniciar empties the map.
std::map<std::string, std::shared_ptr<engine::ArrayMesh>> FusionMallas::cache;
bool FusionMallas::hornear = false;
std::function<void(engine::ArrayMesh&)> FusionMallas::generar_lod;
int64_t FusionMallas::baked_hits = 0;
int64_t FusionMallas::baked_misses = 0;
int64_t FusionMallas::construidas = 0;
int64_t FusionMallas::fallos_guardado = 0;

namespace {

using engine::Transform3D;
using engine::Vector3;

// Other parts find these meshes by name, so they stay apart.
constexpr const char* PREFIJOS_SKIN[] = {
    "Cuerpo_humano_Brazos", "Camisa_ajustada_Mangas", "Fedora", "Cabeza", "Cuello", "Barbilla",
    "Oreja", "Ojo", "Iris", "Pupila", "Ceja", "Bigote", "Aleta_nariz", "Fosa_nasal", "Patilla",
    "Nariz", "Labio", "Cabello", "Sombrero", "Boca", "Cartuchera", "Empunadura_en_funda",
    "Metal_en_funda"};
constexpr const char* PREFIJOS_PADRES[] = {"Rotor_", "Pluma_energia_", "Cuchilla_"};

// sizeof counts the closing zero byte, so the magic takes 12 bytes in the file. With the two
// 4-byte numbers that follow it, the header is 20 bytes long.
constexpr char MAGIA[] = "FUSIONMOVIL";
constexpr uint32_t VERSION_FORMATO = 1;
constexpr size_t TAM_DIGESTO = 32;

template <size_t N>
bool empieza_por_alguno(const std::string& nombre, const char* const (&prefijos)[N]) {
    for (const char* p : prefijos)
        if (nombre.rfind(p, 0) == 0) return true;
    return false;
}

bool marcado(const engine::Node& n, std::string_view clave) {
    return n.has_meta(clave) && n.get_meta(clave).as_bool(true);
}

// Six significant digits: 1.0000001 and 1 both print as "1", so noise that small does not split a
// fingerprint. Another precision would change the fingerprints and with them the names of the
// baked files.
std::string texto_real(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

std::string texto_vector(const Vector3& v) {
    return "(" + texto_real(v.x) + "," + texto_real(v.y) + "," + texto_real(v.z) + ")";
}

std::string texto_transformada(const Transform3D& t) {
    return "[" + texto_vector(t.basis.x) + texto_vector(t.basis.y) + texto_vector(t.basis.z) + texto_vector(t.origin) +
           "]";
}

// A resource built in code has no path: name it by its identity, which is
// unique for the process (a baked lookup then misses and the mesh is built).
std::string identidad(const engine::RenderResource* r) {
    if (!r) return "-";
    if (!r->get_path().empty()) return r->get_path();
    return "#" + std::to_string(r->get_instance_id());
}

// Appends text that stands for the material. One with a path is named by the path alone, so its
// values and next pass do not enter. One made in code is written out by value, so equal materials
// made separately for two enemies give the same text and their groups can share a merged mesh.
void describir_material(const engine::Material* m, std::string& s, int profundidad = 0) {
    if (!m) {
        s += "-";
        return;
    }
    if (!m->get_path().empty()) {
        s += m->get_path();
        return;
    }
    s += "p" + std::to_string(m->render_priority);
    if (const auto* e = dynamic_cast<const engine::StandardMaterial3D*>(m)) {
        const auto c = [](const engine::Color& k) {
            return texto_real(k.r) + "," + texto_real(k.g) + "," + texto_real(k.b) + "," + texto_real(k.a);
        };
        s += "E" + c(e->albedo_color) + "|" + identidad(e->albedo_texture.get()) + "|" + texto_vector(e->uv1_scale) +
             texto_vector(e->uv1_offset) + "|" + std::to_string(e->vertex_color_use_as_albedo) + "|" +
             texto_real(e->roughness) + "," + texto_real(e->metallic) + "," + texto_real(e->specular) + "|" +
             std::to_string(e->emission_enabled) + c(e->emission) + "," + texto_real(e->emission_energy_multiplier) +
             "|" + std::to_string(e->unshaded) + std::to_string(static_cast<int>(e->transparency.get())) +
             texto_real(e->alpha_scissor_threshold) + std::to_string(static_cast<int>(e->cull_mode)) +
             std::to_string(e->no_depth_test) + std::to_string(static_cast<int>(e->billboard_mode)) +
             std::to_string(e->billboard_keep_scale) + std::to_string(e->disable_fog) +
             std::to_string(e->disable_shadows);
    } else if (const auto* p = dynamic_cast<const engine::ShaderMaterial*>(m)) {
        s += "S" + identidad(p->get_shader().get());
        for (const auto& [nombre, valor] : p->get_parameters()) {
            s += "|" + nombre + "=" + std::to_string(static_cast<int>(valor.type()));
            if (valor.type() == engine::UniformType::Sampler2D) {
                s += identidad(valor.as_texture().get());
            } else {
                const engine::Color v = valor.as_color();
                s += texto_real(v.r) + "," + texto_real(v.g) + "," + texto_real(v.b) + "," + texto_real(v.a) + "," +
                     std::to_string(valor.as_int());
            }
        }
    } else {
        s += identidad(m);
    }
    // The depth limit ends the recursion even if the passes loop back: the first material is depth
    // 0 and the last one described is depth 8, nine in all.
    if (m->next_pass) {
        s += "+";
        if (profundidad < 8) describir_material(m->next_pass.get(), s, profundidad + 1);
    }
}

// Writes a 64-bit element count, then the elements as they lie in memory, so T must be trivially
// copyable and the bytes depend on the platform's byte order and T's layout. Three 32-bit indices
// take 8 + 12 = 20 bytes; an empty array still writes its 8-byte zero count.
template <class T>
void anadir_bytes(std::string& s, const std::vector<T>& v) {
    const uint64_t n = v.size();
    s.append(reinterpret_cast<const char*>(&n), sizeof n);
    if (!v.empty()) s.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

// Reads back what anadir_bytes wrote and moves the view past it. False means the data ran out; the
// view may already be past the count by then, so the caller has to give up.
template <class T>
bool leer_bytes(std::string_view& s, std::vector<T>& v) {
    uint64_t n = 0;
    if (s.size() < sizeof n) return false;
    std::memcpy(&n, s.data(), sizeof n);
    s.remove_prefix(sizeof n);
    // Dividing the remaining size avoids the overflow n * sizeof(T) could have, and testing before
    // resize keeps a bad count from asking for that much memory.
    if (n > s.size() / sizeof(T)) return false;
    v.resize(n);
    if (n) std::memcpy(v.data(), s.data(), n * sizeof(T));
    s.remove_prefix(n * sizeof(T));
    return true;
}

// This order is the file layout: deserializar reads the nine arrays in the same sequence. A change
// here needs the same change there and a new VERSION_FORMATO, and it also alters the digests from
// huella_malla.
void anadir_arrays(std::string& s, const engine::SurfaceArrays& a) {
    anadir_bytes(s, a.vertices);
    anadir_bytes(s, a.normals);
    anadir_bytes(s, a.tangents);
    anadir_bytes(s, a.colors);
    anadir_bytes(s, a.uvs);
    anadir_bytes(s, a.uv2s);
    anadir_bytes(s, a.bones);
    anadir_bytes(s, a.weights);
    anadir_bytes(s, a.indices);
}

std::string digesto_binario(std::string_view bytes) {
    const std::string hex = engine::sha256_hex(bytes);
    std::string bin(TAM_DIGESTO, '\0');
    for (size_t i = 0; i < TAM_DIGESTO && 2 * i + 1 < hex.size(); ++i)
        bin[i] = static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return bin;
}

// Content digests of code-built meshes, kept while the mesh lives and its
// arrays stay the same.
struct DigestoGuardado {
    std::weak_ptr<const engine::Mesh> malla;
    uint64_t version = 0;
    std::string digesto;
};
std::map<const engine::Mesh*, DigestoGuardado>& digestos() {
    static std::map<const engine::Mesh*, DigestoGuardado> d;
    return d;
}

std::string huella_de(const std::shared_ptr<engine::Mesh>& malla) {
    if (!malla->get_path().empty()) return malla->get_path();
    auto& d = digestos();
    // The map is keyed by raw address, which a new mesh may get after an old one is freed;
    // comparing the locked weak pointer with malla tells the two apart.
    auto it = d.find(malla.get());
    if (it != d.end() && !it->second.malla.expired() && it->second.malla.lock() == malla &&
        it->second.version == malla->get_version())
        return it->second.digesto;
    if (d.size() > 4096)
        std::erase_if(d, [](const auto& e) { return e.second.malla.expired(); });
    std::string digesto = "sha:" + FusionMallas::huella_malla(*malla);
    d[malla.get()] = {malla, malla->get_version(), digesto};
    return digesto;
}

// One source mesh inside a group. The node pointer is not owned and serves during the fusionar
// call that collected it, which hides sources but deletes none. local takes the mesh's vertices
// into the space of the group's parent.
struct Parte {
    engine::MeshInstance3D* fuente;
    std::shared_ptr<engine::Material> material;
    Transform3D local;
    engine::Color tinte{1, 1, 1, 1};  // the plain colour it brings into the vertices
};

struct Grupo {
    engine::Node3D* padre;
    std::vector<Parte> partes;
    bool paleta = false;  // plain colours of one finish, coloured by vertex
};

bool es_identidad(const Transform3D& t) { return t.is_equal_approx(Transform3D()); }

// What an actor's plain parts must share to become one surface: how they are
// drawn, not their shine. A small part's roughness or metalness (a robot's
// joints against its plates) gives way to the first part's, so an actor of
// many plain looks draws once.
std::string clave_paleta(const engine::StandardMaterial3D& m) {
    return std::to_string(static_cast<int>(m.cull_mode)) + std::to_string(m.unshaded) + std::to_string(m.disable_fog) +
           std::to_string(m.disable_shadows) + "," + std::to_string(m.render_priority);
}

// Goes depth first through the children of nodo (raiz itself is not tested) and appends each
// accepted mesh to its group. Parts therefore lie in tree order, which both the fingerprint and
// the merged vertices follow: the same pieces in another order make another mesh.
void recoger(engine::Node* nodo, engine::Node3D* raiz, bool con_skin, bool conservar_padres,
             std::vector<Grupo>& grupos, std::map<std::string, size_t>& indice) {
    for (int i = 0; i < nodo->get_child_count(); ++i) {
        engine::Node* hijo = nodo->get_child(i);
        // A moving part is never joined with what does not move with it: a
        // marked mesh stays as it is, and so does everything below a marked
        // node unless each group stays under its own parent (then a rotor's
        // blades may become one mesh that turns with the rotor).
        const bool dinamico = marcado(*hijo, FusionMallas::MARCA_DINAMICA);
        if (dinamico && (!conservar_padres || con_skin)) continue;
        if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(hijo); mi && !dinamico) {
            [&] {
                const auto& malla = mi->get_mesh();
                if (!malla || !mi->is_visible()) return;
                if (marcado(*mi, FusionMallas::MARCA_ORIGINAL) || marcado(*mi, FusionMallas::MARCA_FUSION)) return;
                // One pass takes either skinned or unskinned meshes, so an actor with both needs
                // two calls.
                if (static_cast<bool>(mi->get_skin()) != con_skin) return;
                if (marcado(*mi, FusionMallas::MARCA_EFIMERA)) return;
                if (malla->get_surface_count() != 1) return;
                const std::string& nombre = mi->get_name();
                if (conservar_padres && empieza_por_alguno(nombre, PREFIJOS_PADRES)) return;
                // A skinned part must sit at identity under its parent: bind poses refer to the
                // mesh's own space, and an offset written into the vertices would shift them
                // against the bones.
                if (con_skin && (empieza_por_alguno(nombre, PREFIJOS_SKIN) || !es_identidad(mi->get_transform())))
                    return;
                if (malla->surface_get_primitive_type(0) != engine::PrimitiveType::Triangles) return;
                std::shared_ptr<engine::Material> material = mi->get_active_material(0);
                if (!material) return;

                engine::Node3D* padre =
                    (con_skin || conservar_padres) ? dynamic_cast<engine::Node3D*>(mi->get_parent()) : raiz;
                if (!padre) return;
                const auto* plano = dynamic_cast<const engine::StandardMaterial3D*>(material.get());
                const bool paleta = FusionMallas::material_plano(plano);
                // Parts join when this text is equal. For parent 7, material 42, no skin, shadow
                // mode 1 and layer mask 1 it is "7/42/-//1/1". Plain materials put "a" and their
                // draw settings in place of the material number, so different colours meet in one
                // group and cannot be taken for a material id.
                const std::string clave = std::to_string(padre->get_instance_id()) + "/" +
                                          (paleta ? "a" + clave_paleta(*plano)
                                                  : std::to_string(material->get_instance_id())) +
                                          "/" +
                                          (mi->get_skin() ? std::to_string(mi->get_skin()->get_instance_id()) : "-") +
                                          "/" + (con_skin ? mi->get_skeleton_path() : std::string()) + "/" +
                                          std::to_string(static_cast<int>(mi->cast_shadow)) + "/" +
                                          std::to_string(mi->get_layer_mask());
                // With raiz at x = 10 and the mesh at x = 12 in the world, neither turned nor
                // scaled, local holds x = 2. The placement is relative to the actor, so where it
                // stands does not enter the fingerprint beyond rounding.
                const Transform3D local = (con_skin || conservar_padres)
                                              ? mi->get_transform()
                                              : raiz->get_global_transform().affine_inverse() * mi->get_global_transform();
                // indice holds positions, not pointers, because push_back may move the groups.
                // emplace leaves an existing key alone, and the part then joins the group found
                // there.
                auto [it, nuevo] = indice.emplace(clave, grupos.size());
                if (nuevo) grupos.push_back({padre, {}, paleta});
                grupos[it->second].partes.push_back(
                    {mi, material, local, paleta ? plano->albedo_color.get() : engine::Color(1, 1, 1, 1)});
            }();
        }
        recoger(hijo, raiz, con_skin, conservar_padres, grupos, indice);
    }
}

// Covers what the merged geometry is made from: each part's mesh, placement and material, in
// order. Parent, skin, shadow mode and layers are left out because fusionar sets them on the node,
// so groups that differ just in those share one mesh.
std::string huella_grupo(const Grupo& g) {
    // A vertex-coloured merge is another mesh than one of a single material.
    std::string s = g.paleta ? "paleta;" : "";
    for (const Parte& p : g.partes) {
        s += huella_de(p.fuente->get_mesh()) + ":0:" + texto_transformada(p.local) + ":";
        describir_material(p.material.get(), s);
        s += ";";
    }
    return s;
}

engine::SurfaceArrays unir(const Grupo& g) {
    engine::SurfaceArrays out;
    for (const Parte& p : g.partes) {
        const engine::SurfaceArrays& a = p.fuente->get_mesh()->surface_get_arrays(0);
        const size_t base = out.vertices.size();
        const size_t n = a.vertices.size();
        // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale
        // (2, 1, 1) the direction (1, 1, 0) becomes (0.5, 1, 0) before normalising.
        const engine::Basis normal_basis = p.local.basis.inverse().transposed();
        // Every output array keeps one entry per vertex: a part without an
        // attribute the others have gets neutral values for it.
        const auto rellenar = [&](auto& destino, const auto& fuente, size_t por_vertice, auto neutro) {
            if (fuente.empty() && destino.empty()) return;
            if (destino.size() < base * por_vertice) destino.resize(base * por_vertice, neutro);
            if (fuente.size() == n * por_vertice)
                destino.insert(destino.end(), fuente.begin(), fuente.end());
            else
                destino.resize((base + n) * por_vertice, neutro);
        };
        for (const Vector3& v : a.vertices) out.vertices.push_back(p.local.xform(v));
        std::vector<Vector3> normales;
        normales.reserve(a.normals.size());
        for (const Vector3& v : a.normals) normales.push_back(normal_basis.xform(v).normalized());
        rellenar(out.normals, normales, 1, Vector3(0, 1, 0));
        std::vector<double> tangentes = a.tangents;
        // Tangents come in fours: the first three numbers are a direction and turn with the part,
        // the fourth is not and stays as it was.
        for (size_t i = 0; i + 3 < tangentes.size(); i += 4) {
            const Vector3 t = p.local.basis.xform(Vector3(tangentes[i], tangentes[i + 1], tangentes[i + 2])).normalized();
            tangentes[i] = t.x;
            tangentes[i + 1] = t.y;
            tangentes[i + 2] = t.z;
        }
        rellenar(out.tangents, tangentes, 4, 0.0);
        if (g.paleta) {
            std::vector<engine::Color> colores(n, p.tinte);
            for (size_t i = 0; i < n && i < a.colors.size(); ++i) colores[i] = a.colors[i] * p.tinte;
            rellenar(out.colors, colores, 1, engine::Color(1, 1, 1, 1));
        } else {
            rellenar(out.colors, a.colors, 1, engine::Color(1, 1, 1, 1));
        }
        rellenar(out.uvs, a.uvs, 1, engine::Vector2());
        rellenar(out.uv2s, a.uv2s, 1, engine::Vector2());
        rellenar(out.bones, a.bones, 4, int32_t{0});
        rellenar(out.weights, a.weights, 4, 0.0);
        // The output is indexed, so a part without indices gets a running sequence. Indices shift
        // by the vertices already written: with base 4, the triangle 0, 1, 2 becomes 4, 5, 6.
        if (a.indices.empty()) {
            for (size_t i = 0; i < n; ++i) out.indices.push_back(static_cast<int32_t>(base + i));
        } else {
            for (int32_t i : a.indices) out.indices.push_back(static_cast<int32_t>(base) + i);
        }
    }
    // Arrays some parts had and the last ones lacked: pad to the full count.
    const size_t total = out.vertices.size();
    if (!out.normals.empty()) out.normals.resize(total, Vector3(0, 1, 0));
    if (!out.tangents.empty()) out.tangents.resize(total * 4, 0.0);
    if (!out.colors.empty()) out.colors.resize(total, engine::Color(1, 1, 1, 1));
    if (!out.uvs.empty()) out.uvs.resize(total);
    if (!out.uv2s.empty()) out.uv2s.resize(total);
    if (!out.bones.empty()) out.bones.resize(total * 4, 0);
    if (!out.weights.empty()) out.weights.resize(total * 4, 0.0);
    return out;
}

// Null tells the caller to build the mesh. A missing file is a normal case and stays quiet; one
// that cannot be read or fails the checks of deserializar is logged first.
std::shared_ptr<engine::ArrayMesh> cargar_horneada(const std::string& ruta_paquete) {
    const std::string ruta = engine::Package::path(ruta_paquete);
    if (ruta.empty() || !engine::file_system::is_file(ruta)) return nullptr;
    std::string bytes;
    if (const engine::IoResult r = engine::file_system::read(ruta, bytes); !r) {
        engine::log_error("Fusión móvil horneada ilegible, se construye: " + r.error);
        return nullptr;
    }
    std::string error;
    auto malla = FusionMallas::deserializar(bytes, &error);
    if (!malla) engine::log_error("Fusión móvil horneada dañada, se construye: " + ruta_paquete + " (" + error + ")");
    return malla;
}

void guardar_horneada(const std::string& ruta_paquete, const engine::ArrayMesh& malla) {
    const std::string ruta = engine::Package::path(ruta_paquete);
    const std::string carpeta = engine::Package::path(FusionMallas::DIRECTORIO);
    const bool hecho = !ruta.empty() && !carpeta.empty() && engine::file_system::make_folders(carpeta) &&
                       engine::file_system::write_atomic(ruta, FusionMallas::serializar(malla));
    if (hecho) return;
    FusionMallas::fallos_guardado += 1;
    engine::log_error("No se pudo guardar fusión móvil: " + ruta_paquete);
}

}  // namespace

// Null and shader materials fail the cast and give false, so recoger may dereference its pointer
// once this has returned true.
bool FusionMallas::material_plano(const engine::Material* m) {
    const auto* e = dynamic_cast<const engine::StandardMaterial3D*>(m);
    return e && !e->albedo_texture && !e->vertex_color_use_as_albedo && !e->emission_enabled && !e->next_pass &&
           e->transparency == engine::StandardMaterial3D::Transparency::Disabled &&
           e->billboard_mode == engine::BillboardMode::Disabled && !e->no_depth_test;
}

std::string FusionMallas::clave_acabado(const engine::StandardMaterial3D& m) {
    return texto_real(m.roughness) + "," + texto_real(m.metallic) + "," + texto_real(m.specular) + "," +
           std::to_string(static_cast<int>(m.cull_mode)) + std::to_string(m.unshaded) + std::to_string(m.disable_fog) +
           std::to_string(m.disable_shadows) + "," + std::to_string(m.render_priority);
}

// Works on a duplicate, so the source material keeps its colour. White leaves the vertex colours
// unchanged when the two are multiplied; the rest, roughness included, comes from m.
std::shared_ptr<engine::StandardMaterial3D> FusionMallas::material_paleta(const engine::StandardMaterial3D& m) {
    auto comun = std::dynamic_pointer_cast<engine::StandardMaterial3D>(m.duplicate());
    comun->albedo_color = engine::Color(1, 1, 1, 1);
    comun->vertex_color_use_as_albedo = true;
    return comun;
}

std::string FusionMallas::huella_malla(const engine::Mesh& malla) {
    std::string s;
    for (int i = 0; i < malla.get_surface_count(); ++i) {
        s += static_cast<char>(malla.surface_get_primitive_type(i));
        anadir_arrays(s, malla.surface_get_arrays(i));
    }
    return engine::sha256_hex(s);
}

// The fingerprint can be long and hold slashes from resource paths; its hash gives a file name of
// fixed length however many parts the group has.
std::string FusionMallas::ruta_horneada(const std::string& huella) {
    return std::string(DIRECTORIO) + "/" + engine::sha256_hex(huella) + EXTENSION;
}

// Materials are not written, so whoever loads the result must set one, as fusionar does.
std::string FusionMallas::serializar(const engine::ArrayMesh& malla) {
    std::string s(MAGIA, sizeof MAGIA);
    s.append(reinterpret_cast<const char*>(&VERSION_FORMATO), sizeof VERSION_FORMATO);
    const uint32_t superficies = static_cast<uint32_t>(malla.get_surface_count());
    s.append(reinterpret_cast<const char*>(&superficies), sizeof superficies);
    for (int i = 0; i < malla.get_surface_count(); ++i) {
        s += static_cast<char>(malla.surface_get_primitive_type(i));
        anadir_arrays(s, malla.surface_get_arrays(i));
    }
    return s + digesto_binario(s);
}

// The length is tested before anything is read: 20 header bytes and 32 digest bytes make 52 the
// least. The digest covers all but the last 32 bytes and is compared before the version and the
// arrays are used. error may be null.
std::shared_ptr<engine::ArrayMesh> FusionMallas::deserializar(const std::string& bytes, std::string* error) {
    const auto fallo = [error](const char* por) -> std::shared_ptr<engine::ArrayMesh> {
        if (error) *error = por;
        return nullptr;
    };
    const size_t cabecera = sizeof MAGIA + sizeof(uint32_t) * 2;
    if (bytes.size() < cabecera + TAM_DIGESTO || std::memcmp(bytes.data(), MAGIA, sizeof MAGIA) != 0)
        return fallo("no es una fusión móvil");
    const std::string_view cuerpo(bytes.data(), bytes.size() - TAM_DIGESTO);
    if (digesto_binario(cuerpo) != bytes.substr(bytes.size() - TAM_DIGESTO)) return fallo("suma de control distinta");
    uint32_t version = 0, superficies = 0;
    std::memcpy(&version, bytes.data() + sizeof MAGIA, sizeof version);
    std::memcpy(&superficies, bytes.data() + sizeof MAGIA + sizeof version, sizeof superficies);
    if (version != VERSION_FORMATO) return fallo("versión desconocida");
    std::string_view s = cuerpo.substr(cabecera);
    auto malla = std::make_shared<engine::ArrayMesh>();
    for (uint32_t i = 0; i < superficies; ++i) {
        if (s.empty()) return fallo("superficies incompletas");
        const auto tipo = static_cast<engine::PrimitiveType>(s[0]);
        if (s[0] > static_cast<char>(engine::PrimitiveType::Points)) return fallo("tipo de primitiva desconocido");
        s.remove_prefix(1);
        engine::SurfaceArrays a;
        if (!leer_bytes(s, a.vertices) || !leer_bytes(s, a.normals) || !leer_bytes(s, a.tangents) ||
            !leer_bytes(s, a.colors) || !leer_bytes(s, a.uvs) || !leer_bytes(s, a.uv2s) || !leer_bytes(s, a.bones) ||
            !leer_bytes(s, a.weights) || !leer_bytes(s, a.indices))
            return fallo("arrays cortados");
        if (!malla->add_surface_from_arrays(tipo, std::move(a))) return fallo("arrays incoherentes");
    }
    if (!s.empty()) return fallo("bytes de más");
    return malla;
}

// For an actor whose groups have 5, 3 and 1 parts this adds two nodes, hides eight sources and
// leaves the single mesh alone. A second call on the same tree finds sources and merged nodes
// marked and skips them. A null raiz gives two zeros.
engine::Dictionary FusionMallas::fusionar(engine::Node3D* raiz, bool con_skin, bool conservar_padres) {
    int64_t originales = 0, fusionadas = 0;
    if (raiz) {
        std::vector<Grupo> grupos;
        std::map<std::string, size_t> indice;
        // The groups are complete before the first node is added, so the walk neither meets merged
        // nodes nor sees a child list change under it.
        recoger(raiz, raiz, con_skin, conservar_padres, grupos, indice);
        std::vector<engine::MeshInstance3D*> fuentes;
        std::unordered_set<engine::MeshInstance3D*> vistas;
        for (const Grupo& g : grupos) {
            if (g.partes.size() < 2) continue;
            const std::string huella = huella_grupo(g);
            const std::string ruta = ruta_horneada(huella);
            const Parte& primera = g.partes.front();
            // Each merged node draws with a look of its own (a palette one
            // made here): a change to one actor's look stays on that actor.
            std::shared_ptr<engine::Material> material = primera.material;
            if (g.paleta)
                material = material_paleta(*std::static_pointer_cast<engine::StandardMaterial3D>(primera.material));
            auto it = cache.find(huella);
            // Baking passes over the files but not the cache: a second group with the same
            // fingerprint reuses the mesh just built.
            if (it == cache.end() && !hornear) {
                if (auto malla = cargar_horneada(ruta)) {
                    malla->surface_set_material(0, material);
                    it = cache.emplace(huella, std::move(malla)).first;
                    baked_hits += 1;
                }
            }
            if (it == cache.end()) {
                baked_misses += 1;
                construidas += 1;
                auto malla = std::make_shared<engine::ArrayMesh>();
                malla->add_surface_from_arrays(engine::PrimitiveType::Triangles, unir(g), material);
                if (hornear) {
                    if (generar_lod) generar_lod(*malla);
                    guardar_horneada(ruta, *malla);
                }
                it = cache.emplace(huella, std::move(malla)).first;
            }

            auto nodo = std::make_unique<engine::MeshInstance3D>("FusionMovil_" + std::to_string(fusionadas));
            nodo->set_mesh(it->second);
            // The cached mesh may carry another actor's equal material: this
            // node draws with its own, so a tint on one enemy stays on it.
            nodo->set_surface_override_material(0, material);
            nodo->set_skin(primera.fuente->get_skin());
            if (con_skin) nodo->set_skeleton_path(primera.fuente->get_skeleton_path());
            nodo->cast_shadow = primera.fuente->cast_shadow;
            nodo->set_layer_mask(primera.fuente->get_layer_mask());
            nodo->set_meta(MARCA_FUSION, true);
            g.padre->add_child(std::move(nodo));
            fusionadas += 1;
            for (const Parte& p : g.partes)
                if (vistas.insert(p.fuente).second) fuentes.push_back(p.fuente);
        }
        for (engine::MeshInstance3D* f : fuentes) {
            if (!f->get_mesh() || f->get_mesh()->get_surface_count() != 1) continue;
            f->set_meta(MARCA_ORIGINAL, true);
            f->hide();
            originales += 1;
        }
    }
    engine::Dictionary r;
    r.set("originales", originales);
    r.set("fusionadas", fusionadas);
    return r;
}

// The digest map goes too, being state kept outside the class's own statics.
void FusionMallas::reiniciar() {
    cache.clear();
    hornear = false;
    generar_lod = nullptr;
    baked_hits = 0;
    baked_misses = 0;
    construidas = 0;
    fallos_guardado = 0;
    digestos().clear();
}
