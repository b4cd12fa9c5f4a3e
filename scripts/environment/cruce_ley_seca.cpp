/*
 * Builds a street crossing from simple meshes the first time the node enters the tree, then each
 * frame flattens the corner block on the camera's side. construir creates `decor` and fills `mats`
 * before anything else, because the helpers box, cylinder and obstacle read them. Buildings hang
 * directly from this node so that their parts can still move, while street furniture hangs from
 * `decor` as markers whose metadata gives a blocking or slowing radius. The furniture and the
 * background blocks are merged at the very end, once all their pieces exist.
 */
#include "scripts/environment/cruce_ley_seca.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/math/basis.h"
#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_types.h"
#include "engine/render/camera_3d.h"
#include "engine/render/font.h"
#include "engine/render/label_3d.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/multimesh.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "scripts/environment/construccion_nivel.h"
#include "scripts/ui/estado_partida.h"

using engine::Color;
using engine::Vector3;
namespace cn = construccion_nivel;

namespace {

constexpr double PI = std::numbers::pi;
constexpr const char* FUENTE_LETREROS = "DejaVuSerifCondensed-Bold.ttf";

// The weak pointer shares one font among the signs without keeping it loaded once the last user
// lets go; a failed load is tried again on the next call.
std::shared_ptr<engine::Font> fuente_letreros() {
    static std::weak_ptr<engine::Font> cargada;
    if (auto f = cargada.lock()) return f;
    auto f = engine::Font::load(std::string(engine::Font::system_font_folder()) + "/" + FUENTE_LETREROS);
    cargada = f;
    return f;  // null: the label falls back to the default face
}

const char* letrero(int sx, int sz) {
    if (sx < 0) return sz < 0 ? "HOTEL ROYALE" : "SPEAKEASY";
    return sz < 0 ? "PHARMACY" : "GRAND BANK";
}

}  // namespace

cruce_ley_seca::cruce_ley_seca() : engine::Node3D("CruceLeySeca") {}

cruce_ley_seca::~cruce_ley_seca() { invalidate_handles(); }

// Leaving and re-entering the tree keeps the children, so the check prevents a second copy of
// everything.
void cruce_ley_seca::enter_tree() {
    if (!get_node_or_null("Decoracion")) construir();
}

void cruce_ley_seca::process(double) {
    engine::Viewport* vista = engine::Viewport::of(this);
    engine::Camera3D* camara = vista ? vista->get_camera_3d() : nullptr;
    if (!camara) return;
    bajar_fachadas(camara->get_global_position());
}

// A block is in the way when the camera is in its quadrant, that is, when both coordinates have
// the signs of `sx` and `sz`. For block (1, -1) and a camera at x 6, z -9 the products are 6 and
// 9, so it drops; a camera exactly on an axis gives 0 and lowers nothing. In first person all
// blocks stay up.
void cruce_ley_seca::bajar_fachadas(const Vector3& camara) {
    const bool primera = EstadoPartida::camara_primera_persona;
    for (engine::Node* hijo : get_children()) {
        // Only the nodes made by building() carry this metadata; the ground, pavements and
        // decoration are passed over.
        if (!hijo->has_meta("sx")) continue;
        const double sx = hijo->get_meta("sx").as_real();
        const double sz = hijo->get_meta("sz").as_real();
        const double h = hijo->get_meta("altura").as_real();
        const bool delante = !primera && sx * camara.x > 0.0 && sz * camara.z > 0.0;
        for (engine::Node* parte : hijo->get_children()) {
            auto* p = dynamic_cast<engine::Node3D*>(parte);
            if (!p) continue;
            if (parte->get_name() == "Fachada") {
                // Scaling works about the box's centre, so the centre must come down too to keep
                // the base on the ground: with h = 10 the stub is 2 high, centred at 1, and spans
                // 0 to 2.
                p->set_scale(Vector3(1.0, delante ? 0.2 : 1.0, 1.0));
                p->set_position(Vector3(0.0, delante ? 0.1 * h : 0.5 * h, 0.0));
            } else if (parte->get_name() == "Ventanas" || parte->get_name() == "Letrero") {
                p->set_visible(!delante);
            } else {
                // The remaining parts are the cornices: the one at 0.4 lies within the stub and
                // stays, the higher ones would float and are hidden.
                p->set_visible(!delante || p->get_position().y < 0.8);
            }
        }
    }
}

// `mat` must be a key that materiales() has filled; an unknown one adds a null entry to `mats`.
engine::MeshInstance3D* cruce_ley_seca::box(engine::Node* padre, const std::string& nombre, const Vector3& posicion,
                                            const Vector3& tamano, const std::string& mat) {
    return cn::caja(padre, nombre, posicion, tamano, mats[mat]);
}

engine::MeshInstance3D* cruce_ley_seca::cylinder(engine::Node* padre, const std::string& nombre,
                                                 const Vector3& posicion, double radio, double alto,
                                                 const std::string& mat) {
    return cn::cilindro(padre, nombre, posicion, radio, alto, mats[mat]);
}

// Needs `decor` to exist. `p` is relative to `decor`, which is left at this node's origin, so
// callers pass positions in the crossing's own space.
engine::Node3D* cruce_ley_seca::obstacle(const Vector3& p, double radio, const std::string& nombre) {
    auto* m = decor->add_child<engine::Node3D>(nombre);
    m->set_position(p);
    m->set_meta("bloqueo_radio", radio);
    return m;
}

void cruce_ley_seca::materiales() {
    auto plano = [&](const char* clave, Color c) { mats[clave] = cn::material(c, 0.8); };
    plano("acera", Color(0.36, 0.34, 0.3));
    plano("metal", Color(0.045, 0.052, 0.05));
    plano("laton", Color(0.38, 0.27, 0.1));
    plano("vidrio", Color(0.075, 0.13, 0.15));
    plano("madera", Color(0.23, 0.13, 0.055));
    plano("papel", Color(0.6, 0.53, 0.39));
    auto luz = cn::material(Color(0.95, 0.64, 0.23), 0.8);
    luz->emission_enabled = true;
    luz->emission = Color(0.9, 0.48, 0.12);
    luz->emission_energy_multiplier = 1.7;
    mats["luz"] = luz;
    // Both brick materials share this shader and differ only in their base colour.
    auto ladrillo = engine::Shader::load(engine::Package::path(SHADER_LADRILLO));
    auto muro = [&](const char* clave, Color base) {
        auto m = std::make_shared<engine::ShaderMaterial>();
        m->set_shader(ladrillo);
        m->set_shader_parameter("color_base", base);
        mats[clave] = m;
    };
    muro("ladrillo", Color(0.24, 0.12, 0.07));
    muro("ladrillo2", Color(0.28, 0.23, 0.16));
}

void cruce_ley_seca::suelo() {
    auto plano = std::make_shared<engine::PlaneMesh>();
    plano->set_size(engine::Vector2(100.0, 100.0));
    plano->set_subdivide_width(31);
    plano->set_subdivide_depth(31);
    auto mat = std::make_shared<engine::ShaderMaterial>();
    mat->set_shader(engine::Shader::load(engine::Package::path(SHADER_ASFALTO)));
    mat->set_shader_parameter("humedad", 0.0);
    auto* s = add_child<engine::MeshInstance3D>("Suelo");
    s->set_mesh(plano);
    s->material_override = mat;
    auto* fisico = add_child<engine::StaticBody3D>("SueloFisico");
    // The box is 0.2 thick and centred 0.1 below zero, so its top is level with the visible plane
    // at y = 0.
    fisico->add_shape(engine::CollisionShape::box(Vector3(100.0, 0.2, 100.0),
                                                  engine::Transform3D(engine::Basis(), Vector3(0.0, -0.1, 0.0))));
}

// `sx` and `sz` are -1 or 1 and pick the corner; the street faces are the ones towards the origin,
// hence the negated signs in the offsets below.
void cruce_ley_seca::building(int sx, int sz) {
    const Vector3 centro(10.0 * sx, 0.0, 10.0 * sz);
    // 11 wide around 10, the pavement runs from 4.5 to 15.5 and so starts exactly at the street's
    // half width.
    box(this, "Acera", Vector3(10.0 * sx, 0.075, 10.0 * sz), Vector3(11.0, 0.15, 11.0), "acera");
    const bool par = sx == sz;
    const double h = par ? 8.0 : 10.0;
    auto* bloque = add_child<engine::Node3D>("Edificio_" + std::to_string(sx) + "_" + std::to_string(sz));
    bloque->set_position(centro);
    // bajar_fachadas reads these three values each frame, and also finds its parts by the names
    // given below.
    bloque->set_meta("sx", static_cast<int64_t>(sx));
    bloque->set_meta("sz", static_cast<int64_t>(sz));
    bloque->set_meta("altura", h);
    box(bloque, "Fachada", Vector3(0.0, h * 0.5, 0.0), Vector3(8.0, h, 8.0), par ? "ladrillo" : "ladrillo2");
    for (double y : {0.4, 3.3, 6.3, h}) box(bloque, "Cornisa", Vector3(0.0, y, 0.0), Vector3(8.2, 0.16, 8.2), "acera");

    auto panel = std::make_shared<engine::BoxMesh>();
    panel->set_size(Vector3(0.78, 1.35, 0.045));
    panel->set_material(mats["vidrio"]);
    auto multi = std::make_shared<engine::MultiMesh>();
    multi->set_mesh(panel);
    // Must match the loops below: 3 floors by 5 columns by 2 street faces.
    multi->set_instance_count(30);
    int i = 0;
    for (int f = 0; f < 3; ++f) {
        const double y = 1.8 + 2.6 * f;
        for (int k = 0; k < 5; ++k) {
            const double a = -3.15 + 1.55 * k;
            // The wall is at 4.0 from the block's centre; at 4.015 a pane 0.045 thick is slightly
            // sunk into it and still stands out to about 4.04.
            multi->set_instance_transform(i++, engine::Transform3D(engine::Basis(), Vector3(a, y, -4.015 * sz)));
            // The same pane given a quarter turn to lie flat on the other street face.
            multi->set_instance_transform(
                i++, engine::Transform3D(engine::Basis::from_axis_angle(Vector3(0, 1, 0), PI * 0.5),
                                         Vector3(-4.015 * sx, y, a)));
        }
    }
    auto* ventanas = bloque->add_child<engine::MultiMeshInstance3D>("Ventanas");
    ventanas->multimesh = multi;

    auto* cartel = bloque->add_child<engine::Label3D>("Letrero");
    cartel->text = letrero(sx, sz);
    cartel->font = fuente_letreros();
    cartel->font_size = 72;
    cartel->pixel_size = 0.006;
    cartel->modulate = Color(0.86, 0.7, 0.4);
    cartel->outline_size = 0;
    // Just beyond the front of the panes, so that the glass does not cover the text.
    cartel->set_position(Vector3(0.0, 3.75, -4.06 * sz));
    // The street lies towards +z for blocks with negative `sz` and towards -z for the others,
    // whose sign needs a half turn to be read from there.
    cartel->set_rotation(Vector3(0.0, sz < 0 ? 0.0 : PI, 0.0));

    // Circles of radius 0.85 every 1.6 overlap by 0.1, which leaves no gap along either street
    // face. They hang from `decor`, not from the block, so the block's centre has to be added.
    for (int k = 0; k < 5; ++k) {
        obstacle(centro + Vector3(-3.8 * sx, 0.0, -3.2 + 1.6 * k), 0.85, "Pared");
        obstacle(centro + Vector3(-3.2 + 1.6 * k, 0.0, -3.8 * sz), 0.85, "Pared");
    }
}

void cruce_ley_seca::lamp(const Vector3& p) {
    auto* m = obstacle(p, 0.22, "Farola_1928");
    cylinder(m, "Base", Vector3(0, 0.12, 0), 0.2, 0.24, "metal");
    cylinder(m, "Poste", Vector3(0, 1.55, 0), 0.055, 2.9, "metal");
    cylinder(m, "Collar", Vector3(0, 2.8, 0), 0.12, 0.1, "laton");
    auto esfera = std::make_shared<engine::SphereMesh>();
    esfera->set_radius(0.19);
    esfera->set_height(0.38);
    auto* globo = m->add_child<engine::MeshInstance3D>("Globo");
    globo->set_mesh(esfera);
    globo->material_override = mats["luz"];
    // The globe's lowest point, 2.84, sinks just into the collar, whose top is at 2.85.
    globo->set_position(Vector3(0, 3.03, 0));
    auto* luz = m->add_child<engine::OmniLight3D>("Luz");
    luz->set_position(Vector3(0, 2.9, 0));
    luz->light_color = Color(1.0, 0.77, 0.48);
    luz->light_energy = 2.5;
    luz->omni_range = 11.0;
    luz->shadow_enabled = false;
}

void cruce_ley_seca::hydrant(const Vector3& p) {
    auto* m = obstacle(p, 0.22, "Hidrante");
    cylinder(m, "Cuerpo", Vector3(0, 0.33, 0), 0.13, 0.66, "laton");
    cylinder(m, "Pie", Vector3(0, 0.04, 0), 0.22, 0.08, "metal");
    box(m, "Salida", Vector3(0, 0.42, 0), Vector3(0.47, 0.15, 0.14), "laton");
}

void cruce_ley_seca::trash(const Vector3& p) {
    auto* m = obstacle(p, 0.35, "Cubo_basura");
    cylinder(m, "Cubo", Vector3(0, 0.32, 0), 0.31, 0.64, "metal");
    cylinder(m, "Tapa", Vector3(0.09, 0.65, 0), 0.33, 0.04, "metal");
    // The crate has its own marker, so it blocks separately from the bin beside it.
    auto* caja = obstacle(p + Vector3(0.55, 0.0, 0.12), 0.3, "Caja_de_madera");
    box(caja, "Caja", Vector3(0, 0.19, 0), Vector3(0.36, 0.38, 0.35), "madera");
}

// Hangs from this node instead of `decor`, so it is neither an obstacle nor part of the merge.
void cruce_ley_seca::manhole(const Vector3& p) {
    auto* tapa = cylinder(this, "Alcantarilla", p, 0.45, 0.015, "metal");
    // The slots are children of the cover, so their heights count from its centre: they reach
    // 0.015, above its top at 0.0075, and stay visible.
    for (int i = 0; i < 5; ++i)
        box(tapa, "Ranura", Vector3(-0.24 + 0.12 * i, 0.011, 0.0), Vector3(0.025, 0.008, 0.6), "laton");
}

// Five overlapping circles stand in for the long body: the outer ones, 1.6 from the centre with
// radius 1.05, reach 2.65 each way, which covers 5.3 m in length and 2.1 m in width.
void cruce_ley_seca::car(const Vector3& p, double rumbo) {
    auto* m = obstacle(p, 1.05, "Automovil_1928");
    m->set_rotation(Vector3(0.0, rumbo, 0.0));
    sedan_1928::construir(m);
    // The end markers are not children of the car, so their offsets are turned by hand: with a
    // heading of PI / 2, an offset of 1.6 along z becomes 1.6 along x.
    const engine::Basis giro = engine::Basis::from_axis_angle(Vector3(0, 1, 0), rumbo);
    for (double d : {-1.6, -0.8, 0.8, 1.6}) obstacle(p + giro.xform(Vector3(0, 0, d)), 1.05, "Extremo_automovil");
}

void cruce_ley_seca::construir() {
    // Comes first: obstacle() adds to it, and its name is what enter_tree looks for to know the
    // crossing is built.
    decor = add_child<engine::Node3D>("Decoracion");
    materiales();
    suelo();
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) building(sx, sz);
    auto* fondo = add_child<engine::Node3D>("Fondo");
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            box(fondo, "Manzana_fondo", Vector3(10.0 * sx, 3.5, 23.0 * sz), Vector3(8.0, 7.0, 8.0), "ladrillo");
            box(fondo, "Manzana_fondo", Vector3(23.0 * sx, 3.0, 10.0 * sz), Vector3(8.0, 6.0, 8.0), "ladrillo");
        }
    for (const auto& [x, z] : std::array<std::array<double, 2>, 4>{{{-4.4, -4.4}, {4.4, -4.4}, {-4.4, 4.4}, {4.4, 4.4}}})
        lamp(Vector3(x, 0, z));
    for (const auto& [x, z] : std::array<std::array<double, 2>, 4>{{{-3.6, -7.4}, {3.6, 7.4}, {7.4, -3.5}, {-7.4, 3.5}}})
        hydrant(Vector3(x, 0, z));
    for (const auto& [x, z] : std::array<std::array<double, 2>, 4>{{{-2.1, -8.5}, {2.3, 6.7}, {8.0, 2.3}, {-7.0, -2.1}}})
        trash(Vector3(x, 0, z));
    const std::array<std::array<double, 2>, 6> montones{
        {{1.8, -5.5}, {-1.5, 5.6}, {6.0, -1.5}, {-5.8, 1.6}, {2.4, 9.1}, {-9.3, -1.8}}};
    for (const auto& [x, z] : montones) {
        auto* monton = decor->add_child<engine::Node3D>("Periodicos");
        monton->set_position(Vector3(x, 0, z));
        // A different key from the one obstacle() sets: the pile slows and does not block.
        monton->set_meta("lento_radio", 0.6);
        for (int j = 0; j < 7; ++j) {
            // The sines scatter the sheets the same way in every build, and each lies 0.004 higher
            // than the last so that their top faces never coincide.
            auto* hoja = box(monton, "Periodico_" + std::to_string(j),
                             Vector3(0.32 * std::sin(2.1 * j), 0.014 + 0.004 * j, 0.28 * std::cos(2.7 * j)),
                             Vector3(0.21, 0.008, 0.29), "papel");
            hoja->set_rotation(Vector3(0.0, 0.7 * j, 0.0));
        }
    }
    manhole(Vector3(1.7, 0.01, 1.6));
    manhole(Vector3(-1.5, 0.01, -6.5));
    car(Vector3(-1.8, 0, 11), 0.0);
    car(Vector3(11, 0, 1.8), PI * 0.5);

    // Static props share a few merged meshes; the markers keep their metadata.
    cn::fusionar(decor, "Decoracion_fusionada");
    // Merging frees the original mesh nodes, so it must follow all building. The corner blocks are
    // left out because bajar_fachadas still moves and hides their parts.
    cn::fusionar(fondo, "Fondo_fusionado");
}
