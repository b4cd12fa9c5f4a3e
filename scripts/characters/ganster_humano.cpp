#include "scripts/characters/ganster_humano.h"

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
#include "scripts/characters/apuntado_thompson.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/muerte_vaquero.h"

ganster_humano::ganster_humano() { pistol = std::make_shared<apuntado_ganster_humano>(); }

std::shared_ptr<engine::Texture2D> ganster_humano::tejido_traje() {
    // A small twill: diagonal ribs and a faint slub, tiled over the suit.
    constexpr int LADO = 128;
    engine::Image imagen(LADO, LADO);
    for (int y = 0; y < LADO; ++y)
        for (int x = 0; x < LADO; ++x) {
            const double sarga = 0.5 + 0.5 * std::sin((x + y) * 0.785398);
            const double hebra = 0.5 + 0.5 * std::sin(x * 0.31 + std::sin(y * 0.07) * 3.0);
            const double v = 0.78 + 0.14 * sarga + 0.08 * hebra;
            imagen.set_pixel(x, y, engine::Color(v, v, v, 1.0));
        }
    auto textura = engine::Texture2D::create(std::move(imagen));
    textura->set_path(TEJIDO);
    textura->set_repeat(true);
    return textura;
}

void ganster_humano::_actualizar_fundas() {
    if (engine::Node3D* izquierda = shooting ? shooting->left_gun.get() : nullptr)
        izquierda->set_visible(shooting->dual && health > 0.0);
}

void ganster_humano::ready() {
    set_meta("cowboy_humano_base", true);
    ganster::ready();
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
            if (!activo || engine::to_lower(activo->get_name()).find(MARCA_TRAJE) == std::string::npos) continue;
            if (!traje) {
                std::string error;
                traje = engine::Shader::load(SHADER_TRAJE_HUMANO, &error);
                anime = engine::Shader::load(SHADER_TRAJE_ANIME, &error);
                if (!traje || !anime) {
                    engine::log_error(error);
                    return;
                }
                tejido = tejido_traje();
            }
            auto material = std::make_shared<engine::ShaderMaterial>();
            material->set_name(activo->get_name());
            material->set_shader(traje);
            material->set_shader_parameter("tejido", tejido);
            if (auto* estandar = dynamic_cast<engine::StandardMaterial3D*>(activo.get()))
                material->set_shader_parameter("color_traje", estandar->albedo_color);
            material->set_meta_resource("shader_anime", anime);
            malla->set_surface_override_material(s, material);
        }
    }
}
