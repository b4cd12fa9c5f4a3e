/*
 * Prepares the human gangster's finger grips and suit materials on top of what ganster sets up.
 * ready runs the base first, then configures the fingers from the pistol's rig, hides the separate
 * arm and sleeve meshes and replaces the marked suit surfaces. After that, physics_process picks
 * the index finger's pose each step and advances the grip.
 */
#include "scripts/characters/ganster_humano.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/unicode.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntado_thompson.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/dedos_cowboy.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/muerte_vaquero.h"

using engine::Vector3;

ganster_humano::ganster_humano() : dedos(std::make_shared<dedos_cowboy>()) {
    // Replaces the aiming helper that the ganster constructor has just assigned.
    pistol = std::make_shared<apuntado_ganster_humano>();
}

ganster_humano::~ganster_humano() = default;

// Needs pistol->rig and the two arms in place. Without them the poses are still set, but sides and
// bending axes stay as dedos->setup left them.
void ganster_humano::preparar_dedos() {
    dedos->agarre_minimo = 0.95;
    dedos->setup(pistol->rig.get());
    // One triple of joint angles per finger; entry 1 is the index finger, which physics_process
    // overwrites each step.
    dedos->poses.arma = {{{15, 25, 15}, {0, 0, 0}, {45, 55, 25}, {50, 60, 30}, {52, 62, 30}}};
    dedos->poses.apoyo = {{{18, 28, 15}, {45, 55, 25}, {48, 58, 28}, {50, 60, 30}, {52, 62, 30}}};
    dedos->poses.oposicion_pulgar = 24.0;
    engine::Skeleton3D* esq = pistol->rig.get();
    if (!esq || pistol->arms.size() != 2) return;
    // Side suffix of a bone name, dot included: "Hand.R" gives ".R", and a name without a dot
    // gives an empty string.
    auto sufijo = [&](int hueso) {
        const std::string nombre = esq->get_bone_name(hueso);
        const std::size_t punto = nombre.rfind('.');
        return punto == std::string::npos ? std::string() : nombre.substr(punto);
    };
    const std::string gatillo = sufijo(pistol->arms[0].hand);
    for (dedos_cowboy::Dedo& dedo : dedos->dedos) {
        const std::string propio = sufijo(dedo.indice);
        dedo.signo_pulgar = propio == ".L" ? -1.0 : 1.0;
        // Side 0 is the hand of arms[0], which holds the trigger; side 1 is the support hand.
        dedo.lado = propio == gatillo ? 0 : 1;
        if (dedo.dedo < 2) continue;
        // Fingers bend about the knuckle line, little finger to index, turned for the support hand.
        const int indice = esq->find_bone("Finger2_1" + propio);
        const int menique = esq->find_bone("Finger5_1" + propio);
        if (indice < 0 || menique < 0) continue;
        Vector3 linea = vectores::normalizado(esq->get_bone_global_rest(indice).origin -
                                              esq->get_bone_global_rest(menique).origin);
        if (dedo.lado == 1) linea = -linea;
        const engine::Basis reposo = esq->get_bone_global_rest(dedo.indice).basis.orthonormalized();
        // The knuckle line is in skeleton space, while the bending axis belongs to the bone, so
        // the inverse rest basis brings it over. If both knuckles coincide the line is zero and
        // the previous axis is kept.
        const Vector3 eje = vectores::normalizado(reposo.inverse().xform(linea));
        if (eje != Vector3()) dedo.eje_flexion = eje;
    }
}

void ganster_humano::physics_process(double delta) {
    ganster::physics_process(delta);
    // Index finger on the trigger only while engaging, else straight along the guard.
    const bool apunta = shooting_enabled && target_detected;
    dedos->poses.arma[1] = apunta ? std::array<double, 3>{40, 55, 25} : std::array<double, 3>{0, 0, 0};
    // Runs after the base step and the pose choice, so the fingers follow this step's target
    // state.
    dedos->advance(this, delta);
}

std::shared_ptr<engine::Texture2D> ganster_humano::tejido_traje() {
    // A small twill: diagonal ribs and a faint slub, tiled over the suit.
    constexpr int LADO = 128;
    engine::Image imagen(LADO, LADO);
    for (int y = 0; y < LADO; ++y)
        for (int x = 0; x < LADO; ++x) {
            // The ribs repeat every 8 pixels of x + y, and 128 is a multiple of 8, so they meet
            // across tile edges.
            const double sarga = 0.5 + 0.5 * std::sin((x + y) * 0.785398);
            const double hebra = 0.5 + 0.5 * std::sin(x * 0.31 + std::sin(y * 0.07) * 3.0);
            // Both waves lie in 0..1, so v stays within 0.78..1.0; pixel (0, 0) has both at 0.5
            // and gets 0.89.
            const double v = 0.78 + 0.14 * sarga + 0.08 * hebra;
            imagen.set_pixel(x, y, engine::Color(v, v, v, 1.0));
        }
    auto textura = engine::Texture2D::create(std::move(imagen));
    textura->set_path(TEJIDO);
    textura->set_repeat(true);
    return textura;
}

// Shows the left gun only for a living character with two guns. It reads dual and health at the
// moment of the call, so call it again after either changes.
void ganster_humano::_actualizar_fundas() {
    if (engine::Node3D* izquierda = shooting ? shooting->left_gun.get() : nullptr)
        izquierda->set_visible(shooting->dual && health > 0.0);
}

void ganster_humano::ready() {
    // Set before the base ready, so code run from there can already see the mark.
    set_meta("cowboy_humano_base", true);
    ganster::ready();
    preparar_dedos();
    for (const char* nombre : {"Cuerpo_humano_Brazos", "Camisa_ajustada_Mangas"})
        for (auto* malla : find_children_of_type<engine::MeshInstance3D>(nombre, true)) malla->hide();
    _actualizar_fundas();
    std::shared_ptr<engine::Shader> traje, anime;
    std::shared_ptr<engine::Texture2D> tejido;
    for (auto* malla : find_children_of_type<engine::MeshInstance3D>("*", true)) {
        const auto& mesh = malla->get_mesh();
        if (!mesh) continue;
        for (int s = 0; s < mesh->get_surface_count(); ++s) {
            const auto activo = malla->get_active_material(s);
            // A substring test on the lowered name, so "Raya_Diplomatica.001" matches too.
            if (!activo || engine::to_lower(activo->get_name()).find(MARCA_TRAJE) == std::string::npos) continue;
            if (!traje) {
                std::string error;
                traje = engine::Shader::load(SHADER_TRAJE_HUMANO, &error);
                anime = engine::Shader::load(SHADER_TRAJE_ANIME, &error);
                // Both programs are checked at the first matching surface, before any has been
                // replaced, so a failed load leaves the whole suit as it was.
                if (!traje || !anime) {
                    engine::log_error(error);
                    return;
                }
                tejido = tejido_traje();
            }
            auto material = std::make_shared<engine::ShaderMaterial>();
            // Keeps the name, so a search for MARCA_TRAJE still finds the new material.
            material->set_name(activo->get_name());
            material->set_shader(traje);
            material->set_shader_parameter("tejido", tejido);
            if (auto* estandar = dynamic_cast<engine::StandardMaterial3D*>(activo.get()))
                material->set_shader_parameter("color_traje", estandar->albedo_color.get());
            // The same key as estilo_anime_cowboy::SHADER_ANIME: _crear_variante copies this
            // material with its fabric and colour and swaps in this program. Without the mark the
            // look would skip the suit.
            material->set_meta_resource("shader_anime", anime);
            malla->set_surface_override_material(s, material);
        }
    }
}
