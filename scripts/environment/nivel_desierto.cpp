/*
 * Builds the desert level in code and later hands its decoration over for merging. One height
 * function feeds the visible ground, the tiled collider and the foot of each prop, so the three
 * agree. The props draw from a single seeded generator and a shared list of taken points, which
 * makes the layout depend on the order of the draws. `construir` leaves a mark on the root node it
 * adds, and `fusionar_decorado` works only on a node that carries it.
 */
#include "scripts/environment/nivel_desierto.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/physics/collision_object_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/resources/package.h"
#include "engine/scene/node3d.h"
#include "scripts/environment/construccion_nivel.h"
#include "scripts/environment/terreno_interactivo.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* SHADER_SUELO = "shaders/environment/suelo_desierto.glsl";
constexpr uint64_t SEMILLA_DECORADO = 1873;
// On the `Desierto` node this module built.
constexpr const char* MARCA_NIVEL = "nivel_desierto";

// The one source of heights here; changing it moves mesh, collider and props together.
double altura(double x, double z) { return terreno_interactivo::altura_desierto(x, z); }

// Central differences over 0.1 m give the slope along x and z. Ground rising 0.1 per metre along x
// yields (-0.1, 1, 0) before normalising, and y stays positive on any slope.
Vector3 normal_suelo(double x, double z) {
    constexpr double e = 0.05;
    const double gx = (altura(x + e, z) - altura(x - e, z)) / (2 * e);
    const double gz = (altura(x, z + e) - altura(x, z - e)) / (2 * e);
    return Vector3(-gx, 1.0, -gz).normalized();
}

std::shared_ptr<engine::StandardMaterial3D> material(const Color& c, double rugosidad = 0.9) {
    auto m = std::make_shared<engine::StandardMaterial3D>();
    m->albedo_color = c;
    m->roughness = rugosidad;
    return m;
}

void suelo(engine::Node3D* desierto) {
    // Vertices per side: 127 inner divisions plus the two borders make 129, hence 128 cells of 64
    // / 128 = 0.5 m.
    const int columnas = nivel_desierto::DIVISIONES_SUELO + 2;
    const double paso = nivel_desierto::LADO_SUELO / (columnas - 1);
    const double medio = nivel_desierto::LADO_SUELO * 0.5;
    engine::SurfaceArrays a;
    for (int fila = 0; fila < columnas; ++fila) {
        for (int col = 0; col < columnas; ++col) {
            // The grid is centred on the origin, so the first vertex lies at (-32, -32) and the
            // last at (32, 32). Vertices are stored row by row with x running fastest, the order
            // the index formula below counts on.
            const double x = -medio + col * paso, z = -medio + fila * paso;
            a.vertices.push_back(Vector3(x, altura(x, z), z));
            a.normals.push_back(normal_suelo(x, z));
            a.uvs.push_back(Vector2(static_cast<double>(col) / (columnas - 1), static_cast<double>(fila) / (columnas - 1)));
        }
    }
    for (int fila = 0; fila + 1 < columnas; ++fila) {
        for (int col = 0; col + 1 < columnas; ++col) {
            // Cell 0 becomes the triangles 0, 129, 1 and 1, 129, 130. They share the diagonal from
            // `i + 1` to `i + columnas`, and code that interpolates heights on this grid has to
            // split its cells the same way.
            const int i = fila * columnas + col;
            // Counter-clockwise seen from above.
            a.indices.insert(a.indices.end(), {i, i + columnas, i + 1, i + 1, i + columnas, i + columnas + 1});
        }
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    auto mat = std::make_shared<engine::ShaderMaterial>();
    mat->set_shader(engine::Shader::load(engine::Package::path(SHADER_SUELO)));
    mat->set_shader_parameter("humedad", 0.0);
    malla->add_surface_from_arrays(engine::PrimitiveType::Triangles, std::move(a));
    auto* nodo = desierto->add_child<engine::MeshInstance3D>("Suelo");
    nodo->set_mesh(malla);
    nodo->material_override = mat;

    // The collider: one tilted 1 m tile per cell whose top plane touches the
    // ground at the cell's centre, so rays meet the ground the mesh shows.
    auto* fisico = desierto->add_child<engine::StaticBody3D>("SueloFisico");
    constexpr double grosor = 0.4;
    // 52 tiles per side, with centres from -25.5 to 25.5. The visible ground reaches 6 m further
    // on each side without a collider; props stay within a radius of 22 and so stand over it.
    const int celdas = static_cast<int>(nivel_desierto::LADO_COLISION);
    for (int i = 0; i < celdas; ++i) {
        for (int j = 0; j < celdas; ++j) {
            const double x = -nivel_desierto::LADO_COLISION * 0.5 + i + 0.5;
            const double z = -nivel_desierto::LADO_COLISION * 0.5 + j + 0.5;
            const Vector3 n = normal_suelo(x, z);
            // Builds a right-handed frame around the normal. On flat ground the first cross
            // product gives (0, 0, 1) and the second (1, 0, 0), so the tile is not turned. The
            // normal cannot be parallel to the x axis because its y is positive, so neither
            // product vanishes.
            const Vector3 eje_z = Vector3(1, 0, 0).cross(n).normalized();
            const Vector3 eje_x = n.cross(eje_z).normalized();
            const engine::Basis giro(eje_x, n, eje_z);
            // Sinks the box by half its thickness along its own normal, not straight down, which
            // keeps the top face on the ground point when the tile is tilted.
            const Vector3 centro = Vector3(x, altura(x, z), z) - n * (grosor * 0.5);
            // Tiles are 1.15 m wide at a spacing of 1 m; the overlap covers the cracks that would
            // open between neighbours of different tilt.
            fisico->add_shape(engine::CollisionShape::box(Vector3(1.15, grosor, 1.15), engine::Transform3D(giro, centro)));
        }
    }
}

// `p` is a ground position, so its y is the world z. The number and order of draws from `rng`
// matter: one more here would shift the shape and place of everything built afterwards.
void cactus(engine::Node3D* decoracion, int n, const Vector2& p, engine::RandomNumberGenerator& rng) {
    auto verde = material(Color(0.24, 0.46, 0.22), 0.8);
    auto estria = material(Color(0.18, 0.36, 0.17), 0.8);
    auto* c = decoracion->add_child<engine::Node3D>("Cactus_" + std::to_string(n));
    c->set_position(Vector3(p.x, altura(p.x, p.y), p.y));
    c->set_rotation(Vector3(0.0, rng.randf_range(0.0, engine::math::TAU), 0.0));
    const double alto = rng.randf_range(1.3, 2.2);
    const double r = rng.randf_range(0.16, 0.22);
    auto tronco = std::make_shared<engine::CapsuleMesh>();
    tronco->set_radius(r);
    tronco->set_height(alto);
    tronco->set_radial_segments(12);
    tronco->set_rings(4);
    auto* t = c->add_child<engine::MeshInstance3D>("Tronco");
    t->set_mesh(tronco);
    t->material_override = verde;
    t->set_position(Vector3(0, alto * 0.5, 0));
    // Ribs are decoration only: the navigation skips them.
    for (int k = 0; k < 4; ++k) {
        auto costilla = std::make_shared<engine::BoxMesh>();
        costilla->set_size(Vector3(0.03, alto * 0.8, 0.03));
        auto* e = c->add_child<engine::MeshInstance3D>("Estria_" + std::to_string(k));
        e->set_mesh(costilla);
        e->material_override = estria;
        // Four ribs a quarter turn apart, centred on the trunk's surface so that half of each
        // stands out.
        const double ang = k * engine::math::TAU / 4.0;
        e->set_position(Vector3(std::cos(ang) * r, alto * 0.5, std::sin(ang) * r));
    }
    const int brazos = static_cast<int>(rng.randi_range(1, 2));
    for (int k = 0; k < brazos; ++k) {
        // The first arm goes to local +x and a second one to -x, so two arms cannot overlap; the
        // random turn of the whole cactus varies the direction.
        const double lado = k == 0 ? 1.0 : -1.0;
        const double h = rng.randf_range(0.5, 0.9);
        const double base = alto * rng.randf_range(0.35, 0.55);
        auto codo = std::make_shared<engine::CapsuleMesh>();
        codo->set_radius(r * 0.7);
        codo->set_height(0.45);
        codo->set_radial_segments(10);
        auto* b = c->add_child<engine::MeshInstance3D>("Codo_" + std::to_string(k));
        b->set_mesh(codo);
        b->material_override = verde;
        // The quarter turn about z lays the elbow flat, pointing out from the trunk. With a trunk
        // radius of 0.2 its centre is 0.36 from the axis and that of the upright arm 0.54.
        b->set_transform(engine::Transform3D(engine::Basis::from_axis_angle(Vector3(0, 0, 1), engine::math::PI * 0.5),
                                             Vector3(lado * (r + 0.16), base, 0)));
        auto brazo = std::make_shared<engine::CapsuleMesh>();
        brazo->set_radius(r * 0.7);
        brazo->set_height(h);
        brazo->set_radial_segments(10);
        auto* ba = c->add_child<engine::MeshInstance3D>("Brazo_" + std::to_string(k));
        ba->set_mesh(brazo);
        ba->material_override = verde;
        // Lowered by 0.1 so that the foot of the arm sinks into the elbow instead of just touching
        // it.
        ba->set_position(Vector3(lado * (r + 0.34), base + h * 0.5 - 0.1, 0));
    }
}

void roca(engine::Node3D* decoracion, int n, const Vector2& p, bool grande, engine::RandomNumberGenerator& rng) {
    auto malla = std::make_shared<engine::SphereMesh>();
    const double r = grande ? rng.randf_range(0.4, 0.75) : rng.randf_range(0.12, 0.26);
    const double alto = grande ? rng.randf_range(0.45, 0.9) : rng.randf_range(0.08, 0.18);
    malla->set_radius(r);
    malla->set_height(alto * 2.0);
    malla->set_radial_segments(10);
    malla->set_rings(6);
    malla->set_is_hemisphere(true);
    auto* nodo = decoracion->add_child<engine::MeshInstance3D>("Roca_" + std::to_string(n));
    nodo->set_mesh(malla);
    nodo->material_override = material(Color(0.5, 0.4, 0.33).lerp(Color(0.62, 0.5, 0.4), rng.randf()));
    // Sunk 3 cm into the ground, which hides the flat rim of the half sphere on gentle slopes.
    nodo->set_position(Vector3(p.x, altura(p.x, p.y) - 0.03, p.y));
    nodo->set_rotation(Vector3(0.0, rng.randf_range(0.0, engine::math::TAU), 0.0));
}

void arbusto(engine::Node3D* arbustos, int n, const Vector2& p, engine::RandomNumberGenerator& rng) {
    auto* a = arbustos->add_child<engine::Node3D>("Arbusto_" + std::to_string(n));
    a->set_position(Vector3(p.x, altura(p.x, p.y), p.y));
    auto mat = material(Color(0.52, 0.5, 0.28).lerp(Color(0.42, 0.44, 0.22), rng.randf()));
    for (int k = 0; k < 3; ++k) {
        auto bola = std::make_shared<engine::SphereMesh>();
        bola->set_radius(rng.randf_range(0.16, 0.26));
        bola->set_height(rng.randf_range(0.22, 0.34));
        bola->set_radial_segments(8);
        bola->set_rings(5);
        auto* m = a->add_child<engine::MeshInstance3D>("Mata_" + std::to_string(k));
        m->set_mesh(bola);
        m->material_override = mat;
        // Steps of 2.1 radians, about 120 degrees, set the three balls evenly around the centre.
        const double ang = k * 2.1;
        m->set_position(Vector3(std::cos(ang) * 0.14, 0.1, std::sin(ang) * 0.14));
    }
}

// A point of the ring band [rmin, rmax] at least `lejos` from all taken points.
Vector2 lugar(engine::RandomNumberGenerator& rng, std::vector<Vector2>& tomados, double rmin, double rmax, double lejos) {
    Vector2 p;
    // The limit keeps a crowded ring from looping forever. After 64 misses the last candidate is
    // taken even though it is too close, so the spacing is a strong preference and not a
    // guarantee.
    for (int intento = 0; intento < 64; ++intento) {
        const double ang = rng.randf_range(0.0, engine::math::TAU);
        // Drawing the squared radius spreads points evenly by area; a plain radius would crowd the
        // inner edge. For the ring 4.5 to 21 the middle draw gives about 15.2, not 12.75.
        const double r = std::sqrt(rng.randf_range(rmin * rmin, rmax * rmax));
        p = Vector2(std::cos(ang) * r, std::sin(ang) * r);
        bool libre = true;
        for (const Vector2& q : tomados)
            if (q.distance_to(p) < lejos) libre = false;
        if (libre) break;
    }
    // Recorded for the later calls too, so shrubs keep their distance from cacti and rocks as well
    // as from each other.
    tomados.push_back(p);
    return p;
}

}  // namespace

namespace nivel_desierto {

void construir(engine::Node* escena) {
    if (!escena) return;
    auto desierto = std::make_unique<engine::Node3D>("Desierto");
    suelo(desierto.get());
    auto* decoracion = desierto->add_child<engine::Node3D>("Decoracion");
    auto arbustos = std::make_unique<engine::Node3D>("Arbustos");

    engine::RandomNumberGenerator rng(SEMILLA_DECORADO);
    std::vector<Vector2> tomados;
    // Cacti choose first because they need the widest gaps, 3 m; rocks and shrubs then fit in
    // between. Reordering these loops changes the whole layout.
    for (int i = 0; i < 12; ++i) cactus(decoracion, i + 1, lugar(rng, tomados, 4.5, 21.0, 3.0), rng);
    // Even `i` makes a large rock, so the odd names `Roca_1`, `Roca_3` and so on are the large
    // ones, nine of each size.
    for (int i = 0; i < 18; ++i) roca(decoracion, i + 1, lugar(rng, tomados, 4.0, 22.0, 1.6), i % 2 == 0, rng);
    for (int i = 0; i < 24; ++i) arbusto(arbustos.get(), i + 1, lugar(rng, tomados, 3.0, 22.0, 1.2), rng);

    // Set before the node joins the scene, so whatever finds it there also finds the mark.
    desierto->set_meta(MARCA_NIVEL, true);
    escena->add_child(std::move(desierto));
    escena->add_child(std::move(arbustos));
}

int fusionar_decorado(engine::Node* escena) {
    if (!escena) return 0;
    auto* desierto = escena->get_node_or_null("Desierto");
    // A `Desierto` node that came from elsewhere lacks the mark and is left untouched.
    if (!desierto || !desierto->has_meta(MARCA_NIVEL)) return 0;
    return construccion_nivel::fusionar(dynamic_cast<engine::Node3D*>(desierto->get_node_or_null("Decoracion")),
                                        "Decoracion_fusionada");
}

}  // namespace nivel_desierto
