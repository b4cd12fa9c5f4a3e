#include "scripts/performance/sombra_gruesa.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/material.h"
#include "engine/scene/node3d.h"
#include "scripts/performance/fusion_mallas.h"
#include "scripts/performance/perfil_movil.h"

namespace {

using engine::SurfaceArrays;
using engine::Vector3;

constexpr size_t MAXIMO_PUNTOS = 2500;

// A hull triangle, counter-clockwise seen from outside, on the plane n·x = d.
struct Cara {
    int a, b, c;
    Vector3 n;
    double d;
};

Cara cara(const std::vector<Vector3>& p, int a, int b, int c) {
    const Vector3 e = (p[b] - p[a]).cross(p[c] - p[a]);
    const double largo = e.length();
    const Vector3 n = largo > 0.0 ? e / largo : Vector3();
    return {a, b, c, n, n.dot(p[a])};
}

double altura(const Cara& f, const Vector3& x) { return f.n.dot(x) - f.d; }

double mas_alto(const std::vector<Cara>& caras, const Vector3& x) {
    double h = -1e300;
    for (const Cara& f : caras) h = std::max(h, altura(f, x));
    return h;
}

// The hull of `p` grown one point at a time, always the one farthest outside
// it, until none lies more than `tolerancia` outside. Empty when the points
// span no volume.
std::vector<Cara> casco(const std::vector<Vector3>& p, double tolerancia) {
    const int n = static_cast<int>(p.size());
    if (n < 4) return {};
    const auto lejano = [&](auto medida, double minimo) {
        int mejor = -1;
        for (int i = 0; i < n; ++i)
            if (const double m = medida(p[i]); m > minimo) mejor = i, minimo = m;
        return mejor;
    };
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (p[i].x < p[i0].x) i0 = i;
    const int i1 = lejano([&](const Vector3& x) { return x.distance_to(p[i0]); }, 0.0);
    if (i1 < 0) return {};
    const double escala = p[i1].distance_to(p[i0]);
    const double minimo = 1e-9 * escala;
    const Vector3 eje = (p[i1] - p[i0]) / escala;
    const int i2 = lejano([&](const Vector3& x) { return (x - p[i0]).cross(eje).length(); }, minimo);
    if (i2 < 0) return {};
    const Vector3 normal = eje.cross(p[i2] - p[i0]).normalized();
    const int i3 = lejano([&](const Vector3& x) { return std::abs((x - p[i0]).dot(normal)); }, minimo);
    if (i3 < 0) return {};

    const Vector3 centro = (p[i0] + p[i1] + p[i2] + p[i3]) * 0.25;
    std::vector<Cara> caras;
    for (const auto& [a, b, c] : {std::array{i0, i1, i2}, {i0, i1, i3}, {i0, i2, i3}, {i1, i2, i3}}) {
        Cara f = cara(p, a, b, c);
        if (altura(f, centro) > 0.0) f = cara(p, a, c, b);
        caras.push_back(f);
    }
    const double visible = 1e-12 * escala;
    for (int vuelta = 0; vuelta < n; ++vuelta) {
        int punto = -1;
        double h = tolerancia;
        for (int i = 0; i < n; ++i)
            if (const double hi = mas_alto(caras, p[i]); hi > h) punto = i, h = hi;
        if (punto < 0) break;
        // The faces the point sees go; the edges where they meet the rest
        // close on it, winding as before.
        std::set<std::pair<int, int>> aristas;
        std::vector<Cara> quedan;
        for (const Cara& f : caras) {
            if (altura(f, p[punto]) > visible)
                aristas.insert({{f.a, f.b}, {f.b, f.c}, {f.c, f.a}});
            else
                quedan.push_back(f);
        }
        for (const auto& [u, v] : aristas)
            if (!aristas.count({v, u})) quedan.push_back(cara(p, u, v, punto));
        caras = std::move(quedan);
    }
    return caras;
}

// Every edge met once from each side: a hull with no hole for light to pass.
bool cerrado(const std::vector<Cara>& caras) {
    std::set<std::pair<int, int>> aristas;
    for (const Cara& f : caras)
        for (const auto& arista : {std::pair{f.a, f.b}, {f.b, f.c}, {f.c, f.a}})
            if (!aristas.insert(arista).second) return false;
    for (const auto& [u, v] : aristas)
        if (!aristas.count({v, u})) return false;
    return true;
}

// What must match for two vertices at one point to belong to one rigid part.
struct Clave {
    std::array<double, 3> posicion;
    std::array<int32_t, 4> huesos;
    std::array<double, 4> pesos;
    auto operator<=>(const Clave&) const = default;
};

Clave clave(const SurfaceArrays& a, int v) {
    Clave k{{a.vertices[v].x, a.vertices[v].y, a.vertices[v].z}, {}, {}};
    for (int j = 0; j < 4 && !a.bones.empty(); ++j) k.huesos[j] = a.bones[4 * v + j];
    for (int j = 0; j < 4 && !a.weights.empty(); ++j) k.pesos[j] = a.weights[4 * v + j];
    return k;
}

bool mismo_hueso(const Clave& a, const Clave& b) { return a.huesos == b.huesos && a.pesos == b.pesos; }

int raiz_de(std::vector<int>& padre, int v) {
    while (padre[v] != v) v = padre[v] = padre[padre[v]];
    return v;
}

// Appends vertex `v` of `a` to `b` (every array `a` has), with `normal`.
int copiar_vertice(const SurfaceArrays& a, int v, SurfaceArrays& b, const Vector3& normal) {
    const auto uno = [v](const auto& de, auto& a_, size_t por) {
        if (de.empty()) return;
        a_.insert(a_.end(), de.begin() + static_cast<std::ptrdiff_t>(v * por),
                  de.begin() + static_cast<std::ptrdiff_t>((v + 1) * por));
    };
    b.vertices.push_back(a.vertices[v]);
    if (!a.normals.empty()) b.normals.push_back(normal);
    uno(a.tangents, b.tangents, 4);
    uno(a.colors, b.colors, 1);
    uno(a.uvs, b.uvs, 1);
    uno(a.uv2s, b.uv2s, 1);
    uno(a.bones, b.bones, 4);
    uno(a.weights, b.weights, 4);
    return static_cast<int>(b.vertices.size()) - 1;
}

// A part: its triangles (first index of each in the surface's list) and the
// vertices they use.
struct Parte {
    std::vector<int> triangulos;
    std::vector<int> vertices;
};

// The surface with its convex rigid parts as hulls.
SurfaceArrays reducir(const SurfaceArrays& a) {
    const int nv = static_cast<int>(a.vertex_count());
    std::vector<int32_t> indices = a.indices;
    if (indices.empty()) {
        indices.resize(static_cast<size_t>(nv));
        std::iota(indices.begin(), indices.end(), 0);
    }
    std::vector<int> padre(static_cast<size_t>(nv));
    std::iota(padre.begin(), padre.end(), 0);
    const auto unir = [&](int x, int y) { padre[static_cast<size_t>(raiz_de(padre, x))] = raiz_de(padre, y); };
    std::vector<Clave> claves;
    claves.reserve(static_cast<size_t>(nv));
    std::map<Clave, int> primero;
    for (int v = 0; v < nv; ++v) {
        claves.push_back(clave(a, v));
        const auto [it, nuevo] = primero.emplace(claves.back(), v);
        if (!nuevo) unir(v, it->second);
    }
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        unir(indices[t], indices[t + 1]);
        unir(indices[t], indices[t + 2]);
    }
    std::map<int, Parte> partes;  // by root, so parts come out in a fixed order
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        partes[raiz_de(padre, indices[t])].triangulos.push_back(static_cast<int>(t));
    for (int v = 0; v < nv; ++v)
        if (auto it = partes.find(raiz_de(padre, v)); it != partes.end()) it->second.vertices.push_back(v);

    SurfaceArrays b;
    for (const auto& [raiz, parte] : partes) {
        // One point per position, and every vertex on the part's one bone.
        std::vector<Vector3> puntos;
        std::vector<int> origen;
        bool rigida = true;
        std::set<std::array<double, 3>> vistos;
        for (int v : parte.vertices) {
            rigida = rigida && mismo_hueso(claves[v], claves[parte.vertices.front()]);
            if (vistos.insert(claves[v].posicion).second) {
                puntos.push_back(a.vertices[v]);
                origen.push_back(v);
            }
        }
        // The hull costs about the square of the points: a part too fine to
        // be a primitive's stays as it is.
        const bool medida = puntos.size() <= MAXIMO_PUNTOS;
        std::vector<Cara> caras = rigida && medida ? casco(puntos, SombraGruesa::TOLERANCIA) : std::vector<Cara>{};
        const bool hermetico = cerrado(caras);
        std::erase_if(caras, [](const Cara& f) { return f.n == Vector3(); });
        // A part is convex when none of its points nor its triangles' middles
        // lies inside the hull of its points (the coarse hull is within that).
        bool convexa = hermetico && !caras.empty() && caras.size() < parte.triangulos.size();
        double extension = 0.0;
        for (const Vector3& x : puntos) extension = std::max(extension, x.distance_to(puntos.front()));
        const double holgura = 1e-7 * (1.0 + extension);
        for (int v : parte.vertices)
            convexa = convexa && mas_alto(caras, a.vertices[v]) > -holgura;
        for (int t : parte.triangulos) {
            const Vector3 medio = (a.vertices[indices[t]] + a.vertices[indices[t + 1]] + a.vertices[indices[t + 2]]) / 3.0;
            convexa = convexa && mas_alto(caras, medio) > -holgura;
        }
        if (!convexa) {
            // As it is, but with one vertex per point and bone: the shadow
            // pass reads nothing else.
            std::map<int, int> nuevo;
            for (int t : parte.triangulos) {
                std::array<int, 3> esquinas{};
                for (int k = 0; k < 3; ++k) {
                    const int v = primero.at(claves[indices[t + k]]);
                    const auto [it, falta] = nuevo.try_emplace(v, 0);
                    if (falta) it->second = copiar_vertice(a, v, b, a.normals.empty() ? Vector3() : a.normals[v]);
                    esquinas[k] = it->second;
                }
                if (esquinas[0] != esquinas[1] && esquinas[1] != esquinas[2] && esquinas[0] != esquinas[2])
                    b.indices.insert(b.indices.end(), esquinas.begin(), esquinas.end());
            }
            continue;
        }
        // Each corner's normal: the mean of its faces'.
        std::map<int, Vector3> normales;
        for (const Cara& f : caras)
            for (int k : {f.a, f.b, f.c}) normales[k] += f.n;
        std::map<int, int> nuevo;
        for (const auto& [k, suma] : normales) nuevo[k] = copiar_vertice(a, origen[k], b, suma.normalized());
        for (const Cara& f : caras) b.indices.insert(b.indices.end(), {nuevo[f.a], nuevo[f.b], nuevo[f.c]});
    }
    return b;
}

std::shared_ptr<engine::ArrayMesh> construir(const engine::Mesh& malla) {
    auto gruesa = std::make_shared<engine::ArrayMesh>();
    bool cambio = false;
    for (int s = 0; s < malla.get_surface_count(); ++s) {
        const engine::PrimitiveType tipo = malla.surface_get_primitive_type(s);
        const SurfaceArrays& a = malla.surface_get_arrays(s);
        SurfaceArrays b = tipo == engine::PrimitiveType::Triangles ? reducir(a) : a;
        cambio = cambio || b.vertex_count() < a.vertex_count() ||
                 b.primitive_count(tipo) < a.primitive_count(tipo);
        // No look of its own: it draws with the node's (see MeshInstance3D::shadow_mesh).
        gruesa->add_surface_from_arrays(tipo, std::move(b));
    }
    return cambio ? gruesa : nullptr;
}

// A look whose depth needs the positions (and bones) alone: a standard one,
// opaque, untextured and not turned to the camera.
bool solo_posiciones(const engine::Material* m) {
    if (!m) return true;
    const auto* e = dynamic_cast<const engine::StandardMaterial3D*>(m);
    return e && !e->albedo_texture && e->transparency == engine::StandardMaterial3D::Transparency::Disabled &&
           e->billboard_mode == engine::BillboardMode::Disabled;
}

void recorrer(engine::Node* nodo, int& cuantos) {
    if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(nodo);
        mi && mi->get_mesh() && mi->is_visible() && mi->cast_shadow != engine::ShadowCasting::Off) {
        bool planas = true;
        for (int s = 0; s < mi->get_mesh()->get_surface_count(); ++s)
            planas = planas && solo_posiciones(mi->get_active_material_ptr(s));
        if (planas && (mi->shadow_mesh = SombraGruesa::copia(mi->get_mesh()))) ++cuantos;
    }
    for (int i = 0; i < nodo->get_child_count(); ++i) recorrer(nodo->get_child(i), cuantos);
}

}  // namespace

std::shared_ptr<engine::ArrayMesh> SombraGruesa::copia(const std::shared_ptr<engine::Mesh>& malla) {
    if (!malla) return nullptr;
    auto& v = PerfilMovil::copias.vistas_sombra;
    if (auto it = v.find(malla.get());
        it != v.end() && it->second.malla.lock() == malla && it->second.version == malla->get_version())
        return it->second.gruesa;
    if (v.size() > 4096) std::erase_if(v, [](const auto& e) { return e.second.malla.expired(); });
    const auto [it, nueva] = PerfilMovil::copias.sombras.try_emplace(FusionMallas::huella_malla(*malla));
    if (nueva) it->second = construir(*malla);
    v[malla.get()] = {malla, malla->get_version(), it->second};
    return it->second;
}

int SombraGruesa::aplicar(engine::Node3D* raiz) {
    int cuantos = 0;
    if (raiz) recorrer(raiz, cuantos);
    return cuantos;
}
