/*
 * Builds a whole port scene out of boxes, cylinders and a few hand-made meshes, then sways its
 * ships each frame. Entering the tree runs construir() once: it makes the shared materials first,
 * fills one parent node per area, and merges those parents at the end, when they are full. ship()
 * also records each ship and its flag in `boats` and `flags`, two lists that share their indices.
 * process() passes the frame time to animar(), which advances `clock` and poses the ships and
 * flags from it.
 */
#include "scripts/environment/puerto/puerto_pirata.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/math/basis.h"
#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/multimesh.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/render/surface_tool.h"
#include "engine/resources/package.h"
#include "scripts/environment/construccion_nivel.h"
#include "scripts/environment/puerto/madera_salitre.h"

using engine::Color;
using engine::Vector3;
namespace cn = construccion_nivel;

namespace {

constexpr double PI = std::numbers::pi;

// Foot of each barrel on the dock. construir() places barrel, crate and marker from these points
// and detalles_puerto() adds the crate trim from them again, so a moved point carries all its
// parts along.
const std::array<Vector3, 7> PUNTOS_CARGA{{{4.2, 0, -5}, {-5.2, 0, -6}, {-8, 0, -3}, {6, 0, 5}, {-9, 0, 7}, {9, 0, -8},
                                           {-13, 0, -11}}};

std::shared_ptr<engine::Mesh> anillo(double interior, double exterior, int anillos, int segmentos) {
    auto t = std::make_shared<engine::TorusMesh>();
    t->set_inner_radius(interior);
    t->set_outer_radius(exterior);
    t->set_rings(anillos);
    t->set_ring_segments(segmentos);
    return t;
}

engine::MeshInstance3D* nodo(engine::Node* padre, const std::string& nombre, const Vector3& p,
                             std::shared_ptr<engine::Mesh> malla, std::shared_ptr<engine::Material> m) {
    auto* n = padre->add_child<engine::MeshInstance3D>(nombre);
    n->set_mesh(std::move(malla));
    n->material_override = std::move(m);
    n->set_position(p);
    return n;
}

// Pads with zeros to `cifras` digits, so base "Tablon_" with 7 and 3 gives "Tablon_007".
std::string nombre_numerado(const char* base, int i, int cifras) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", cifras, i);
    return std::string(base) + buf;
}

// Tells the merge in ship() which part to leave out. The name must stay the same as the one ship()
// gives the flag.
bool es_bandera(const engine::Node* n) { return n->get_name() == "Bandera"; }

}  // namespace

puerto_pirata::puerto_pirata() : engine::Node3D("PuertoPirata") {}

puerto_pirata::~puerto_pirata() { invalidate_handles(); }

void puerto_pirata::enter_tree() {
    // A node can enter the tree more than once; without the flag a second entry would build
    // everything again over the first.
    if (construido_) return;
    construido_ = true;
    // Called from here and not from the constructor, where a virtual call would not reach a
    // derived class's construir().
    construir();
}

void puerto_pirata::process(double delta) { animar(delta); }

std::shared_ptr<engine::StandardMaterial3D> puerto_pirata::mat(const Color& c) { return cn::material(c, 0.85); }

// Linear search by exact colour, adding a material on the first request. casa() also takes its
// trim, roof and glass from here, so houses of equal colours hold the same pointer and can merge
// by material.
std::shared_ptr<engine::StandardMaterial3D> puerto_pirata::pared(const Color& c) {
    for (const auto& [color, m] : paredes_)
        if (color == c) return m;
    paredes_.emplace_back(c, mat(c));
    return paredes_.back().second;
}

engine::MeshInstance3D* puerto_pirata::box(engine::Node* padre, const std::string& nombre, const Vector3& posicion,
                                           const Vector3& tamano, std::shared_ptr<engine::Material> m) {
    return cn::caja(padre, nombre, posicion, tamano, std::move(m));
}

engine::MeshInstance3D* puerto_pirata::cylinder(engine::Node* padre, const Vector3& posicion, double radio, double alto,
                                                std::shared_ptr<engine::Material> m, double radio_superior) {
    return cn::cilindro(padre, "", posicion, radio, alto, std::move(m), radio_superior);
}

// Must run before any part is built, because the builders read these members directly and they are
// null until now.
void puerto_pirata::materiales(const Color& madera) {
    wood = mat(madera);
    cargo_wood = mat(Color(0.22, 0.35, 0.32));
    cargo_wood->albedo_texture = madera_salitre::textura();
    rope = mat(Color(0.76, 0.66, 0.45));
    sand = mat(Color(0.65, 0.48, 0.29));
    iron = mat(Color(0.11, 0.12, 0.12));
    sail = mat(Color(0.85, 0.76, 0.53));
    // The sails and the open-ended hulls are seen from both sides; one copy each
    // keeps a ship's sails in one draw.
    lona_ = std::dynamic_pointer_cast<engine::StandardMaterial3D>(sail->duplicate());
    lona_->cull_mode = engine::CullMode::Disabled;
    casco_doble_ = std::dynamic_pointer_cast<engine::StandardMaterial3D>(wood->duplicate());
    casco_doble_->cull_mode = engine::CullMode::Disabled;
}

void puerto_pirata::mar() {
    auto plano = std::make_shared<engine::PlaneMesh>();
    plano->set_size(engine::Vector2(350.0, 350.0));
    plano->set_subdivide_width(100);
    plano->set_subdivide_depth(100);
    auto m = std::make_shared<engine::ShaderMaterial>();
    m->set_shader(engine::Shader::load(engine::Package::path(SHADER_MAR)));
    // Hangs directly under the port, outside the parents that get merged, so it keeps its own node
    // and shader material.
    nodo(this, "Mar", Vector3(0, ALTURA_MAR, 0), plano, m);
}

// Each coil is five flat rings around one centre. Radii grow by 0.045 while a ring is 0.03 wide,
// leaving 0.015 between neighbours: the first covers 0.18 to 0.21, the next starts at 0.225.
void puerto_pirata::rollos_cuerda(engine::Node* padre) {
    for (const Vector3& p : {Vector3(-4, 0.05, 5), Vector3(7, 0.05, -2)})
        for (int j = 0; j < 5; ++j)
            nodo(padre, "Rollo_cuerda", p, anillo(0.18 + 0.045 * j, 0.21 + 0.045 * j, 16, 8), sand);
}

// `p` is the foot of the barrel, so the body sits at half its 0.94 height. `completo` adds the lid
// and the mark and picks the textured wood; the hoops are put on either way.
void puerto_pirata::barril(engine::Node* padre, const Vector3& p, bool completo) {
    cylinder(padre, p + Vector3(0, 0.47, 0), 0.37, 0.94, completo ? cargo_wood : wood);
    if (completo) {
        cylinder(padre, p + Vector3(0, 0.948, 0), 0.34, 0.025, rope);
        box(padre, "Marca_barril", p + Vector3(0, 0.5, -0.372), Vector3(0.22, 0.16, 0.025), sail);
    }
    // The inner radius 0.36 is under the barrel's 0.37, so the hoop bites into the wood and no gap
    // shows. Both hoops share one mesh.
    auto aro = anillo(0.36, 0.39, 16, 8);
    for (double h : {0.12, 0.76}) nodo(padre, "Aro", p + Vector3(0, h, 0), aro, iron);
}

// Nine posts from z = -12 to 12 with eight rails between them. A null `obstaculos` gives the rail
// without markers.
void puerto_pirata::barandas(engine::Node* padre, double x, engine::Node* obstaculos) {
    for (int z = -12; z <= 12; z += 3) {
        cylinder(padre, Vector3(x, 0.55, z), 0.085, 1.1, wood);
        // The rail starts at its post and runs 3 m on, so the last post gets none; from z = 12 it
        // would stick out to 15.
        if (z >= 11) continue;
        box(padre, "Baranda", Vector3(x, 0.78, z + 1.5), Vector3(0.06, 0.06, 3.0), sand);
        if (obstaculos) {
            auto* m = obstaculos->add_child<engine::Node3D>("Baranda");
            m->set_position(Vector3(x, 0, z + 1.5));
            m->set_meta("bloqueo_radio", 0.35);
        }
    }
}

// Cones standing 28 m apart, exactly their base diameter, so neighbours touch and form a ridge.
// The centre is at y = -1, so half of each lies below that: heights of 8, 14 and 20 show peaks at
// y = 3, 6 and 9.
void puerto_pirata::islas() {
    auto* islas = add_child<engine::Node3D>("Islas");
    auto verde = mat(Color(0.12, 0.24, 0.2));
    for (int i = 0; i < 8; ++i) {
        const double h = 8.0 + 6.0 * (i % 3);
        cylinder(islas, Vector3(-100 + 28.0 * i, -1.0, -110), 14.0, h, verde, 0.0);
    }
    // Merged here already, so construir() does not list this parent among its own merges.
    cn::fusionar(islas, "Islas_fusionadas");
}

// Order matters: materials come first, `obstaculos` exists before cargo and rails add markers to
// it, and the merges wait until each parent has received its last part.
void puerto_pirata::construir() {
    materiales(Color(0.42, 0.25, 0.12));
    for (int i = 0; i < 5; ++i) {
        auto t = mat(Color(0.61 + 0.009 * i, 0.62 + 0.008 * (i % 3), 0.57));
        t->albedo_texture = madera_salitre::textura();
        t->uv1_scale = Vector3(3.0, 1.0, 1.0);
        tablas.push_back(t);
    }
    auto* tablones = add_child<engine::Node3D>("Tablones");
    // Planks are 0.382 wide at a pitch of 0.4, which leaves gaps of 0.018. A hundred of them span
    // z from about -20 to 20, and `i % 5` cycles the tones so neighbours differ.
    for (int i = 0; i < 100; ++i)
        box(tablones, nombre_numerado("Tablon_", i, 3), Vector3(0, -0.18, -19.8 + 0.4 * i), Vector3(40, 0.3, 0.382),
            tablas[i % 5]);

    auto* muelle = add_child<engine::Node3D>("Muelle");
    for (double x : {-19.5, 19.5})
        for (int z = -18; z <= 18; z += 6) cylinder(muelle, Vector3(x, -0.8, z), 0.22, 2.0, wood);
    box(muelle, "Pasarela_lateral", Vector3(-23, -0.2, 0), Vector3(7, 0.32, 3.4), wood);
    box(muelle, "Pasarela_lateral", Vector3(23, -0.2, 0), Vector3(7, 0.32, 3.4), wood);
    box(muelle, "Pasarela_puerto", Vector3(0, -0.2, 23), Vector3(5, 0.32, 7), wood);

    // Four plain boxes stand in for the dock and its gangways, so the gaps between planks do not
    // exist for physics. Their tops are at -0.62 + 0.6 = -0.02, one centimetre above the planks'
    // top at -0.03.
    auto* colision = add_child<engine::StaticBody3D>("ColisionMuelle");
    auto forma = [&](Vector3 tam, Vector3 c) {
        colision->add_shape(engine::CollisionShape::box(tam, engine::Transform3D(engine::Basis(), c)));
    };
    forma(Vector3(40, 1.2, 40), Vector3(0, -0.62, 0));
    forma(Vector3(7, 1.2, 3.4), Vector3(-23, -0.62, 0));
    forma(Vector3(7, 1.2, 3.4), Vector3(23, -0.62, 0));
    forma(Vector3(5, 1.2, 7), Vector3(0, -0.62, 23));

    mar();

    auto* obstaculos = add_child<engine::Node3D>("Obstaculos");
    for (const Vector3& p : PUNTOS_CARGA) {
        barril(muelle, p, true);
        box(muelle, "Caja_carga", p + Vector3(1.35, 0.45, 0.3), Vector3(0.9, 0.9, 0.9), cargo_wood);
        box(muelle, "Caja_liston", p + Vector3(1.35, 0.46, -0.16), Vector3(1.0, 0.12, 0.035), sand);
        // One marker serves barrel and crate together, set between the barrel at 0 and the crate
        // at 1.35 along x.
        auto* m = obstaculos->add_child<engine::Node3D>("Carga");
        m->set_position(p + Vector3(0.6, 0, 0));
        m->set_meta("bloqueo_radio", 0.78);
        m->set_meta("bloqueo_altura", 1.15);
    }
    rollos_cuerda(muelle);
    barandas(muelle, -19.0, obstaculos);
    barandas(muelle, 19.0, obstaculos);

    // The sign of x picks the heading and the call order picks the phase of the swaying. The
    // height has to be -0.25, because animar() swings around that fixed value and not around the
    // one given here.
    ship(Vector3(-25, -0.25, -13), 1.0);
    ship(Vector3(23, -0.25, -17), 1.0);
    ship(Vector3(0, -0.25, -36), 1.5);

    auto* pueblo = add_child<engine::Node3D>("PuebloColonial");
    pueblo_colonial(pueblo);
    auto* fondo = add_child<engine::Node3D>("FondoColonial");
    fondo_colonial(fondo);
    islas();
    detalles_puerto();

    // Everything but the ships and the sea stands still: one mesh per material.
    cn::fusionar(tablones, "Tablones_fusionados");
    cn::fusionar(muelle, "Muelle_fusionado");
    cn::fusionar(pueblo, "Pueblo_fusionado");
    cn::fusionar(fondo, "Fondo_fusionado");
    // detalles_puerto() returns nothing, so its parent is looked up by name; the name here must
    // match the one used there.
    if (auto* detalles = dynamic_cast<engine::Node3D*>(get_node_or_null("DetallesPuerto")))
        cn::fusionar(detalles, "Detalles_fusionados");
}

void puerto_pirata::detalles_puerto() {
    auto* detalles = add_child<engine::Node3D>("DetallesPuerto");
    auto cabeza = std::make_shared<engine::CylinderMesh>();
    cabeza->set_top_radius(0.018);
    cabeza->set_bottom_radius(0.018);
    cabeza->set_height(0.008);
    cabeza->set_radial_segments(6);
    cabeza->set_rings(1);
    cabeza->set_material(iron);
    auto clavos = std::make_shared<engine::MultiMesh>();
    clavos->set_mesh(cabeza);
    // Two nails per plank, so this count follows the 100 planks in construir(). Index 2 * i + s
    // fills 0 to 199 without holes, and the z formula is the planks' own.
    clavos->set_instance_count(200);
    for (int i = 0; i < 100; ++i)
        for (int s = 0; s < 2; ++s)
            clavos->set_instance_transform(
                2 * i + s, engine::Transform3D(engine::Basis(), Vector3(-18.8 + 37.6 * s, -0.023, -19.8 + 0.4 * i)));
    detalles->add_child<engine::MultiMeshInstance3D>("Clavos")->multimesh = clavos;

    auto brillo = mat(Color(0.95, 0.68, 0.27));
    brillo->emission_enabled = true;
    brillo->emission = Color(0.65, 0.32, 0.08);
    brillo->emission_energy_multiplier = 0.7;
    for (double x : {-19.0, 19.0})
        for (double z : {-12.0, 0.0, 12.0}) {
            // The lamps stand on rail posts, which also occur at these x and z. A post ends at y =
            // 1.1 and the stem begins at 1.005, so the two overlap.
            cylinder(detalles, Vector3(x, 1.23, z), 0.045, 0.45, iron);
            box(detalles, "Farol_cristal", Vector3(x, 1.47, z), Vector3(0.16, 0.23, 0.16), brillo);
            box(detalles, "Farol_tapa", Vector3(x, 1.6, z), Vector3(0.22, 0.035, 0.22), iron);
            box(detalles, "Farol_marco", Vector3(x - 0.09, 1.47, z), Vector3(0.02, 0.24, 0.19), iron);
            box(detalles, "Farol_marco", Vector3(x + 0.09, 1.47, z), Vector3(0.02, 0.24, 0.19), iron);
        }
    for (const Vector3& p : PUNTOS_CARGA) {
        // Same offset as the crate in construir(); change both together or the trim leaves its
        // crate.
        const Vector3 c = p + Vector3(1.35, 0.45, 0.3);
        for (double e : {-1.0, 1.0}) {
            box(detalles, "Caja_cantonera", c + Vector3(0.37 * e, 0, -0.46), Vector3(0.065, 0.87, 0.035), rope);
            box(detalles, "Caja_cantonera", c + Vector3(0, 0.37 * e, -0.46), Vector3(0.87, 0.065, 0.035), rope);
        }
        // Set 0.02 further out than the corner strips, so it crosses over them and not through the
        // same plane. Turned by 45 degrees, its 1.05 length covers about 0.74 each way, inside the
        // 0.9 face.
        auto* diagonal = box(detalles, "Caja_diagonal", c + Vector3(0, 0, -0.48), Vector3(1.05, 0.065, 0.035), rope);
        diagonal->set_rotation(Vector3(0, 0, PI / 4));
        box(detalles, "Sello_carga", c + Vector3(0.2, 0.2, -0.49), Vector3(0.17, 0.13, 0.015), sail);
        for (double f : {-1.0, 1.0})
            for (double e : {-1.0, 1.0}) {
                box(detalles, "Caja_refuerzo_lateral", c + Vector3(0.46 * f, 0, 0.37 * e), Vector3(0.035, 0.87, 0.065),
                    rope);
                box(detalles, "Caja_refuerzo_trasero", c + Vector3(0.37 * e, 0, 0.46 * f), Vector3(0.065, 0.87, 0.035),
                    rope);
            }
        box(detalles, "Caja_refuerzo_tapa", c + Vector3(0, 0.46, -0.34), Vector3(0.88, 0.035, 0.065), rope);
        box(detalles, "Caja_refuerzo_tapa", c + Vector3(0, 0.46, 0.34), Vector3(0.88, 0.035, 0.065), rope);
    }
}

// --- Ships ---

void puerto_pirata::ship(const Vector3& posicion, double escala) {
    // Named before the push, so the number equals the ship's index in `boats`.
    auto* barco = add_child<engine::Node3D>("Barco_" + std::to_string(boats.size()));
    barco->set_position(posicion);
    barco->set_rotation(Vector3(0, posicion.x < 0 ? 0.22 : -0.25, 0));
    barco->set_scale(Vector3(escala, escala, escala));
    boats.push_back(barco);
    casco(barco);
    box(barco, "Cubierta", Vector3(0, 0.95, 0), Vector3(2.75, 0.18, 6.5), wood);
    for (double z : {-1.8, 1.6}) {
        // Centred at 4 and 6.2 long, the mast runs from 0.9, inside the deck, to 7.1.
        // detallar_barco() repeats these two z values for the shrouds.
        cylinder(barco, Vector3(0, 4, z), 0.1, 6.2, wood);
        for (double y : {3.1, 5.5}) {
            box(barco, "Verga", Vector3(0, y, z), Vector3(4, 0.09, 0.09), wood);
            // A sail is 1.85 high, so centred 1.0 below its yard its top edge hangs 0.075 under
            // it.
            vela(barco, Vector3(0, y - 1.0, z + 0.05));
        }
    }
    detallar_barco(barco);
    // The inner edge lies at x = 0, on the line of the front mast. The node is stored because
    // animar() turns it later.
    flags.push_back(box(barco, "Bandera", Vector3(0.65, 7.2, -1.8), Vector3(1.3, 0.65, 0.035), iron));
    // The ship moves as one: its parts (not the flag, which swivels) merge in its frame.
    cn::fusionar(barco, "Barco_fusionado", es_bandera);
}

// Skins the hull between eight cross-sections, each given as z and half width at the top. The
// bottom is half as wide and lies at y = -0.35. Seven gaps with four faces of two triangles make
// 56 triangles; bow and stern have no end faces, which is why the two-sided material is used.
void puerto_pirata::casco(engine::Node3D* barco) {
    const std::array<std::array<double, 2>, 8> secciones{
        {{-4.8, 0.1}, {-4.0, 0.75}, {-3.0, 1.35}, {-1.5, 1.6}, {1.5, 1.55}, {3.0, 1.35}, {4.0, 0.8}, {4.8, 0.18}}};
    std::vector<std::array<Vector3, 4>> esquinas;
    for (const auto& [z, w] : secciones) {
        // The cubic keeps the top edge nearly level amidships and lifts it at the ends: 1.01 at z
        // = 1.5, 1.2 at 4.0 and 1.35 at 4.8.
        const double s = 1.0 + 0.35 * std::pow(std::abs(z) / 4.8, 3.0);
        esquinas.push_back({Vector3(-w, s, z), Vector3(w, s, z), Vector3(w / 2, -0.35, z), Vector3(-w / 2, -0.35, z)});
    }
    engine::SurfaceTool st;
    st.begin();
    for (size_t j = 0; j + 1 < esquinas.size(); ++j)
        for (int k = 0; k < 4; ++k) {
            // Wraps the fourth face back to corner 0 and so closes the ring around the section.
            const int k2 = (k + 1) % 4;
            const Vector3 a = esquinas[j][k], b = esquinas[j][k2], c = esquinas[j + 1][k2], d = esquinas[j + 1][k];
            for (const Vector3& v : {a, b, c, a, c, d}) st.add_vertex(v);
        }
    st.generate_normals();
    nodo(barco, "Casco", Vector3(), st.commit(), casco_doble_);
}

// Builds a grid of 8 by 4 cells that bulges toward +Z. The shape depends on no argument, `centro`
// only moves the node, so all sails made here can use one mesh.
void puerto_pirata::vela(engine::Node3D* barco, const Vector3& centro) {
    engine::SurfaceTool st;
    st.begin();
    auto vertice = [&](int col, int fila) {
        const double u = col / 8.0, v = fila / 4.0;
        // Narrower at the foot: 3.6 * 0.88 = 3.168 at v = 0, and the full 3.6 at v = 1 under the
        // yard.
        const double ancho = 3.6 * (0.88 + 0.12 * v);
        st.set_uv(engine::Vector2(u, v));
        // Both sines are 0 on the borders, so the edges stay flat and the belly reaches 0.3 in the
        // middle.
        st.add_vertex(Vector3((u - 0.5) * ancho, (v - 0.5) * 1.85, 0.3 * std::sin(PI * u) * std::sin(PI * v)));
    };
    for (int fila = 0; fila < 4; ++fila)
        for (int col = 0; col < 8; ++col) {
            vertice(col, fila), vertice(col + 1, fila), vertice(col + 1, fila + 1);
            vertice(col, fila), vertice(col + 1, fila + 1), vertice(col, fila + 1);
        }
    st.generate_normals();
    static std::weak_ptr<engine::Mesh> compartida;
    std::shared_ptr<engine::Mesh> malla = compartida.lock();
    // `malla` takes the new mesh first and keeps it alive; assigned straight to the weak pointer
    // it would be gone at once.
    if (!malla) compartida = malla = st.commit();
    nodo(barco, "Vela_abombada", centro, malla, lona_);
}

void puerto_pirata::detallar_barco(engine::Node3D* barco) {
    auto casco_mat = cn::material(Color(0.2, 0.12, 0.075), 0.85);
    for (double g : {-1.0, 1.0}) {
        const std::array<Vector3, 4> borda{Vector3(0.12 * g, 1.12, -4.8), Vector3(1.55 * g, 1.12, -3.2),
                                           Vector3(1.55 * g, 1.12, 2.9), Vector3(0.12 * g, 1.12, 4.8)};
        for (int k = 0; k < 3; ++k) {
            cn::cabo(barco, borda[k], borda[k + 1], 0.085, casco_mat);
            cn::cabo(barco, borda[k] - Vector3(0, 0.26, 0), borda[k + 1] - Vector3(0, 0.26, 0), 0.055, rope);
        }
        for (double z : {-2.8, -1.4, 0.0, 1.4, 2.8}) cylinder(barco, Vector3(1.38 * g, 1.25, z), 0.035, 0.5, wood);
        // The stanchions are centred at 1.25 and 0.5 tall, so the rope at 1.5 runs along their
        // tops.
        cn::cabo(barco, Vector3(1.38 * g, 1.5, -2.8), Vector3(1.38 * g, 1.5, 2.8), 0.035, rope);
        for (double mastil : {-1.8, 1.6})
            for (double d : {-0.7, 0.7})
                cn::cabo(barco, Vector3(1.3 * g, 1.05, mastil + d), Vector3(0, 6.9, mastil), 0.018, rope);
    }
    box(barco, "Castillo_popa", Vector3(0, 1.45, 2.7), Vector3(2.25, 0.85, 1.35), casco_mat);
    box(barco, "Techo_popa", Vector3(0, 1.93, 2.7), Vector3(2.5, 0.12, 1.55), wood);
    for (double x : {-0.65, 0.0, 0.65})
        box(barco, "Ventana_popa", Vector3(x, 1.52, 3.39), Vector3(0.36, 0.35, 0.035), sail);
    box(barco, "Escotilla", Vector3(0, 1.09, 0.1), Vector3(0.9, 0.12, 1.2), casco_mat);
    // The bowsprit's tip at (0, 1.8, -6.3) is also the lower end of the front stay on the next
    // line; move both together.
    cn::cabo(barco, Vector3(0, 1, -4.1), Vector3(0, 1.8, -6.3), 0.075, wood);
    cn::cabo(barco, Vector3(0, 6.9, -1.8), Vector3(0, 1.8, -6.3), 0.022, rope);
    cn::cabo(barco, Vector3(0, 6.9, 1.6), Vector3(0, 1.2, 4.5), 0.022, rope);
}

void puerto_pirata::animar(double delta) {
    // `clock` adds up over time, so a single NaN or infinite step would spoil all later poses.
    // Negative steps are dropped too, and a step of 0 just repeats the pose.
    if (!std::isfinite(delta) || delta < 0.0) return;
    clock += delta;
    for (size_t i = 0; i < boats.size(); ++i) {
        engine::Node3D* b = boats[i];
        // The index serves as a phase in radians, so the ships do not move in step.
        const double fase = static_cast<double>(i);
        // The transform is rebuilt from scratch below, so the scale is read back first. One axis
        // is enough because ship() scales all three alike.
        const double escala = b->get_scale().x;
        // Repeats the heading rule of ship(); if the two differ, a ship jumps to another heading
        // on the first frame.
        const double rumbo = b->get_position().x < 0 ? 0.22 : -0.25;
        Vector3 p = b->get_position();
        // Absolute height, from -0.34 to -0.16, with one swing in about 10.5 seconds.
        p.y = -0.25 + 0.09 * std::sin(0.6 * clock + fase);
        // Yaw on the left and roll on the right, so the ship rolls about its own long axis, by at
        // most 0.018 radians or about one degree.
        const engine::Basis giro = engine::Basis::from_axis_angle(Vector3(0, 1, 0), rumbo) *
                                   engine::Basis::from_axis_angle(Vector3(0, 0, 1), 0.018 * std::sin(0.45 * clock + fase));
        b->set_transform(engine::Transform3D(giro * engine::Basis::from_scale(Vector3(escala, escala, escala)), p));
        // The check allows for fewer flags than ships. The flag's angle is relative to its ship,
        // so it follows heading and roll as well.
        if (i < flags.size())
            flags[i]->set_rotation(Vector3(0, 0.1 * std::sin(1.8 * clock + fase), 0));
    }
}

// --- Shore ---

void puerto_pirata::casa(engine::Node* padre, const Vector3& posicion, const Vector3& tamano, const Color& color,
                         bool girada, int indice) {
    const double w = tamano.x, h = tamano.y, d = tamano.z, f = -d / 2;
    auto* c = padre->add_child<engine::Node3D>("Casa_colonial_detallada_" +
                                               std::to_string(static_cast<int>(posicion.x * 10)) + "_" +
                                               std::to_string(static_cast<int>(posicion.z * 10)));
    c->set_position(posicion);
    if (girada) c->set_rotation(Vector3(0, PI, 0));
    auto muro = pared(color);
    static const Color CAL(0.83, 0.78, 0.65), TEJA(0.42, 0.17, 0.09), CRISTAL(0.11, 0.23, 0.26);
    auto cal = pared(CAL), teja = pared(TEJA), cristal = pared(CRISTAL);
    box(c, "Zocalo_piedra", Vector3(0, 0.18, 0), Vector3(w + 0.12, 0.36, d + 0.12), sand);
    box(c, "Fachada_estuco", Vector3(0, h / 2, 0), Vector3(w, h, d), muro);
    // `m` is the horizontal run of a roof slope, with 0.35 of eaves, and 1.25 its rise. For a
    // depth of 5, `m` is 2.85, the slab about 3.11 long and the tilt about 0.41 radians. Slabs sit
    // at half run and half rise, so their upper ends meet at the ridge.
    const double m = d / 2 + 0.35, largo = std::hypot(m, 1.25), inclinacion = std::atan2(1.25, m);
    box(c, "Tejado_teja", Vector3(0, h + 0.625, -m / 2), Vector3(w + 0.65, 0.16, largo), teja)
        ->set_rotation(Vector3(-inclinacion, 0, 0));
    box(c, "Tejado_teja", Vector3(0, h + 0.625, m / 2), Vector3(w + 0.65, 0.16, largo), teja)
        ->set_rotation(Vector3(inclinacion, 0, 0));
    engine::SurfaceTool st;
    st.begin();
    for (double lado : {-1.0, 1.0}) {
        const double x = lado * w / 2;
        const Vector3 a(x, h, -d / 2), b(x, h, d / 2), cima(x, h + 1.25, 0);
        // Counter-clockwise seen from outside.
        if (lado > 0) {
            st.add_vertex(a), st.add_vertex(cima), st.add_vertex(b);
        } else {
            st.add_vertex(a), st.add_vertex(b), st.add_vertex(cima);
        }
    }
    // The two triangles fill the wall ends between the eaves and the ridge, which the box-shaped
    // walls leave open.
    st.generate_normals();
    nodo(c, "Hastiales", Vector3(), st.commit(), muro);
    box(c, "Cumbrera", Vector3(0, h + 1.25, 0), Vector3(w + 0.7, 0.15, 0.22), teja);
    box(c, "Chimenea", Vector3(0.28 * w, h + 0.85, 0.6), Vector3(0.5, 1.5, 0.55), muro);
    box(c, "Remate_chimenea", Vector3(0.28 * w, h + 1.64, 0.6), Vector3(0.65, 0.12, 0.7), cal);
    box(c, "Marco_puerta", Vector3(0, 1.15, f - 0.04), Vector3(1.42, 2.3, 0.16), cal);
    box(c, "Puerta_madera", Vector3(0, 1.07, f - 0.14), Vector3(1.12, 2.14, 0.08), wood);
    box(c, "Umbral", Vector3(0, 0.08, f - 0.4), Vector3(1.6, 0.16, 0.8), sand);
    cylinder(c, Vector3(0.37, 1.03, f - 0.22), 0.045, 0.08, iron);
    // The upper windows are centred at 3.45 and their frames reach 4.14. Town houses are 3.5, 4.7
    // or 5.9 high, so the lowest get one row and the others two.
    const int pisos = h > 4 ? 2 : 1;
    for (double x : {-0.29 * w, 0.29 * w})
        for (int piso = 0; piso < pisos; ++piso) {
            const Vector3 v(x, 1.8 + 1.65 * piso, f - 0.1);
            box(c, "Marco_ventana", v, Vector3(1.12, 1.38, 0.18), cal);
            // Glass and bars each stand a little further out than the part behind them, so no
            // front faces share a plane.
            box(c, "Cristal", v + Vector3(0, 0, -0.11), Vector3(0.9, 1.16, 0.025), cristal);
            box(c, "Montante", v + Vector3(0, 0, -0.14), Vector3(0.055, 1.16, 0.04), wood);
            box(c, "Travesano", v + Vector3(0, 0, -0.14), Vector3(0.9, 0.055, 0.04), wood);
            box(c, "Alfeizar", v + Vector3(0, -0.7, -0.1), Vector3(1.3, 0.12, 0.38), cal);
            box(c, "Contraventana", v + Vector3(-0.73, 0, -0.02), Vector3(0.28, 1.2, 0.08), cargo_wood);
            box(c, "Contraventana", v + Vector3(0.73, 0, -0.02), Vector3(0.28, 1.2, 0.08), cargo_wood);
        }
    if (indice % 2 == 0) {
        box(c, "Toldo_lona", Vector3(0, 2.6, f - 0.85), Vector3(2.3, 0.055, 1.65), sail)
            ->set_rotation(Vector3(-0.12, 0, 0));
        cylinder(c, Vector3(-1.1, 1.25, f - 1.5), 0.045, 2.5, wood);
        cylinder(c, Vector3(1.1, 1.25, f - 1.5), 0.045, 2.5, wood);
    }
}

void puerto_pirata::pueblo_colonial(engine::Node* padre) {
    box(padre, "Tierra_puerto", Vector3(0, -0.65, 30), Vector3(110, 1, 24), sand);
    const std::array<Color, 4> colores{Color(0.72, 0.57, 0.35), Color(0.64, 0.33, 0.22), Color(0.8, 0.71, 0.48),
                                       Color(0.35, 0.55, 0.57)};
    // Houses are 7.2 apart and 5.8 wide, leaving 1.4 between walls. The different cycles for
    // depth, height and colour keep neighbours from looking alike.
    for (int i = 0; i < 9; ++i)
        casa(padre, Vector3((i - 4) * 7.2, 0, 27 + 2 * (i % 2)), Vector3(5.8, 3.5 + 1.2 * (i % 3), 5), colores[i % 4],
             false, i);
}

void puerto_pirata::fondo_colonial(engine::Node* padre) {
    box(padre, "Tierra_fondo", Vector3(0, -0.65, -31), Vector3(92, 1, 18), sand);
    const std::array<Color, 4> colores{Color(0.66, 0.48, 0.3), Color(0.56, 0.29, 0.2), Color(0.76, 0.66, 0.45),
                                       Color(0.3, 0.48, 0.5)};
    for (int i = 0; i < 7; ++i)
        casa(padre, Vector3((i - 3) * 10.0, 0, -29 - 2 * (i % 2)), Vector3(7, 3.0 + 1.3 * (i % 3), 5), colores[i % 4],
             true, i);
    auto* faro = padre->add_child<engine::Node3D>("Faro");
    faro->set_position(Vector3(-34, 0, -27));
    // The tower narrows from 1.6 to 1.1 and ends at y = 8, where the gallery, lantern and roof are
    // stacked with small overlaps. The roof's top radius of 0 makes it a cone.
    cylinder(faro, Vector3(0, 4, 0), 1.6, 8, mat(Color(0.62, 0.6, 0.52)), 1.1);
    cylinder(faro, Vector3(0, 8.1, 0), 1.4, 0.22, iron);
    cylinder(faro, Vector3(0, 8.65, 0), 0.9, 1.0, sail);
    cylinder(faro, Vector3(0, 9.35, 0), 1.35, 0.6, wood, 0.0);
    // Eight railing posts at steps of 45 degrees. Their circle of 1.25 stays inside the gallery's
    // radius of 1.4, so each stands on it.
    for (int k = 0; k < 8; ++k) {
        const double a = k * 2 * PI / 8;
        cylinder(faro, Vector3(1.25 * std::cos(a), 8.45, 1.25 * std::sin(a)), 0.035, 0.6, iron);
    }
}
