/*
 * Carries a discarded piece through flight, settling and fade, one state at a time. iniciar adopts
 * the visual, gathers its meshes and swaps their materials for private copies before it turns
 * physics on. Each physics step then moves the piece until contacto ends the bouncing and sets the
 * settling timer. When that timer runs out the fade begins, driving the opacity of the stored
 * copies until the piece frees itself.
 */
#include "scripts/effects/pieza_descartada.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_tree.h"
#include "scripts/effects/arma_caida.h"
#include "scripts/effects/gestor_descartes_recarga.h"

using engine::Vector3;
namespace m = engine::math;

namespace {

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the ending.
bool termina_en(const std::string& texto, const std::string& fin) {
    return texto.size() >= fin.size() && texto.compare(texto.size() - fin.size(), fin.size(), fin) == 0;
}

// A shader's package path, with or without its extension, ends with `ruta`.
bool es_sombreador(const std::shared_ptr<engine::Shader>& s, const char* ruta) {
    // A path ending in cowboy_anime_fade does not end in cowboy_anime, so the plain shader and its
    // fading twin stay distinct.
    if (!s) return false;
    const std::string& p = s->get_path();
    return termina_en(p, ruta) || termina_en(p, std::string(ruta) + ".glsl");
}

// Walks depth first, a node before its children. Instances without a mesh are left out, which lets
// preparar_fundido ask for the surface count without testing the mesh.
void recoger_mallas(engine::Node* n, std::vector<engine::ObjectRef<engine::MeshInstance3D>>& out) {
    if (auto* malla = dynamic_cast<engine::MeshInstance3D*>(n); malla && malla->get_mesh()) out.emplace_back(malla);
    for (engine::Node* hijo : n->get_children()) recoger_mallas(hijo, out);
}

}  // namespace

pieza_descartada::pieza_descartada() : pieza_descartada("PiezaDescartada") {}
pieza_descartada::pieza_descartada(std::string nombre) : engine::Node3D(std::move(nombre)) {
    set_physics_process(false);
}
pieza_descartada::~pieza_descartada() = default;

void pieza_descartada::iniciar(std::unique_ptr<engine::Node3D> nodo_visual, const Vector3& v, const Vector3& w,
                               double piso, int limite_rebotes, const std::string& tipo_pieza) {
    tipo = tipo_pieza;
    if (nodo_visual) {
        auto* nodo = add_child(std::move(nodo_visual));
        auto* n3 = static_cast<engine::Node3D*>(nodo);
        // Placement belongs to the piece itself, so any offset the visual had before is dropped.
        n3->set_transform(engine::Transform3D());
        visual = n3;
    }
    // A non-finite speed or spin becomes zero and a non-finite floor becomes height 0, so one bad
    // input cannot spread into the transform.
    velocidad = v.is_finite() ? v : Vector3();
    giro = w.is_finite() ? w : Vector3();
    suelo_y = std::isfinite(piso) ? piso : 0.0;
    max_rebotes = std::max(0, limite_rebotes);
    meshes.clear();
    recoger_mallas(this, meshes);
    for (const auto& ref : meshes)
        if (engine::MeshInstance3D* malla = ref.get()) malla->cast_shadow = engine::ShadowCasting::Off;
    // Needs the mesh list filled just above. Physics starts after it, so the fade finds its copies
    // ready.
    preparar_fundido();
    add_to_group("visuales_repeticion");
    set_physics_process(true);
}

std::shared_ptr<engine::Shader> pieza_descartada::sombreador(const char* ruta) {
    // The manager is looked up through the parent, so the piece must already be its child when
    // iniciar runs; otherwise the shader is loaded directly.
    if (auto* gestor = dynamic_cast<gestor_descartes_recarga*>(get_parent())) return gestor->sombreador(ruta);
    return engine::Shader::load(ruta);
}

// Duplicates one material, records the copy for aplicar_opacidad and repeats this along the
// next_pass chain, so an outline pass fades with its base. The chain ends at a null pass. The
// recorded type decides which cast aplicar_opacidad uses later, so both must change together.
std::shared_ptr<engine::Material> pieza_descartada::copia_fundido(const std::shared_ptr<engine::Material>& fuente) {
    if (!fuente) return nullptr;
    std::shared_ptr<engine::Material> copia = fuente->duplicate();
    MaterialFundido registro;
    registro.material = copia;
    if (auto* estandar = dynamic_cast<engine::StandardMaterial3D*>(copia.get())) {
        estandar->transparency = engine::StandardMaterial3D::Transparency::Alpha;
        registro.tipo = "standard";
        // The original alpha is kept because the fade multiplies it: a material at 0.5 shows 0.25
        // at half opacity.
        registro.alfa_base = estandar->albedo_color->a;
    } else if (auto* sombra = dynamic_cast<engine::ShaderMaterial*>(copia.get())) {
        registro.tipo = "shader";
        const auto* origen = static_cast<const engine::ShaderMaterial*>(fuente.get());
        std::shared_ptr<engine::Shader> programa = origen->get_shader();
        if (es_sombreador(programa, SOMBREADOR_ANIME) || es_sombreador(programa, SOMBREADOR_ANIME_FADE)) {
            // If the twin cannot be obtained, the copy keeps its own shader, and it fades only if
            // that one has an alfa uniform.
            if (auto s = sombreador(SOMBREADOR_ANIME_FADE)) sombra->set_shader(s);
        } else if (es_sombreador(programa, SOMBREADOR_CONTORNO) || es_sombreador(programa, SOMBREADOR_CONTORNO_FADE)) {
            if (auto s = sombreador(SOMBREADOR_CONTORNO_FADE)) sombra->set_shader(s);
        }
        // Values the source's program declares, by name (the duplicate keeps
        // them; this also carries the program's defaults over).
        if (programa)
            for (const engine::ShaderUniform& u : programa->get_uniform_list())
                sombra->set_shader_parameter(u.name, origen->get_shader_parameter(u.name));
        // Comes after the parameter loop, which may have copied an alfa from the source; the piece
        // has to start opaque.
        if (sombra->get_shader() && sombra->get_shader()->find_uniform("alfa")) sombra->set_shader_parameter("alfa", 1.0);
    } else {
        registro.tipo = "otro";
    }
    materiales_fade.push_back(registro);
    copia->next_pass = fuente->next_pass ? copia_fundido(fuente->next_pass) : nullptr;
    return copia;
}

void pieza_descartada::preparar_fundido() {
    materiales_fade.clear();
    for (const auto& ref : meshes) {
        engine::MeshInstance3D* malla = ref.get();
        if (!malla) continue;
        const int superficies = malla->get_mesh()->get_surface_count();
        if (malla->material_override) {
            std::shared_ptr<engine::Material> copia = copia_fundido(malla->material_override);
            // One copy serves all surfaces here, so it is recorded once. The whole-mesh override
            // is then cleared, since it would take precedence over the surface copies.
            for (int i = 0; i < superficies; ++i) malla->set_surface_override_material(i, copia);
            malla->material_override = nullptr;
            continue;
        }
        for (int i = 0; i < superficies; ++i)
            if (std::shared_ptr<engine::Material> activo = malla->get_active_material(i))
                malla->set_surface_override_material(i, copia_fundido(activo));
    }
}

void pieza_descartada::aplicar_opacidad(double o) {
    // A non-finite opacity counts as 0, fully transparent.
    o = std::isfinite(o) ? m::clamp(o, 0.0, 1.0) : 0.0;
    for (MaterialFundido& f : materiales_fade) {
        if (f.tipo == "standard") {
            auto* estandar = static_cast<engine::StandardMaterial3D*>(f.material.get());
            estandar->albedo_color.edit().a = f.alfa_base * o;
            estandar->transparency = engine::StandardMaterial3D::Transparency::Alpha;
        } else if (f.tipo == "shader") {
            auto* sombra = static_cast<engine::ShaderMaterial*>(f.material.get());
            if (sombra->get_shader() && sombra->get_shader()->find_uniform("alfa")) sombra->set_shader_parameter("alfa", o);
        }
    }
}

double pieza_descartada::punto_mas_bajo() const {
    const double bajo = caida_arma::punto_mas_bajo(meshes);
    return std::isfinite(bajo) ? bajo : get_global_position().y;
}

// Handles one touch of the floor. While bounces remain, the fall is turned into a weaker rise and
// the slide and spin are damped. Out of bounces, or with too weak a rise, the piece stops dead and
// the settling timer starts. A fall at 2 m/s rebounds at 0.54 and flies on; one at 0.8 gives
// 0.216, below BOTE_MINIMO, and settles.
void pieza_descartada::contacto() {
    if (rebotes < max_rebotes) {
        rebotes += 1;
        // The absolute value keeps the rebound upward even when the piece is already rising, as
        // when its turning pushes a corner into the floor.
        velocidad.y = std::fabs(velocidad.y) * RESTITUCION;
        velocidad.x *= ROCE_BOTE;
        velocidad.z *= ROCE_BOTE;
        giro = giro * GIRO_BOTE;
        if (std::fabs(velocidad.y) >= BOTE_MINIMO) return;
    }
    velocidad = Vector3();
    giro = Vector3();
    asentamiento = ASENTAMIENTO;
}

void pieza_descartada::physics_process(double delta) {
    if (terminado) return;
    engine::SceneTree* arbol = get_tree();
    // A paused tree or a running death replay freezes the flight and both timers; the piece later
    // resumes where it stood.
    if (arbol && (arbol->is_paused() || arbol->get_meta("repeticion_muerte", false).as_bool())) return;
    if (!std::isfinite(delta)) return;
    if (fundiendo) {
        // Progress runs from 0 to 1 over duracion_fundido. The lower bound of 0.001 s prevents a
        // division by zero, and a negative delta cannot undo the fade.
        fundido = std::min(1.0, fundido + std::max(0.0, delta) / std::max(0.001, duracion_fundido));
        aplicar_opacidad(1.0 - m::smoothstep(0.0, 1.0, fundido));
        if (fundido >= 1.0) {
            terminado = true;
            queue_free();
        }
        return;
    }
    // The piece lies still for ASENTAMIENTO seconds. The step that empties the timer just switches
    // state, so opacity starts to drop on the next one.
    if (asentamiento > 0.0) {
        asentamiento = std::max(0.0, asentamiento - delta);
        if (asentamiento <= 0.0) {
            fundiendo = true;
            fundido = 0.0;
            velocidad = Vector3();
            giro = Vector3();
        }
        return;
    }
    velocidad.y -= GRAVEDAD * delta;
    set_global_position(get_global_position() + velocidad * delta);
    rotate(Vector3(1, 0, 0), giro.x * delta);
    rotate(Vector3(0, 1, 0), giro.y * delta);
    rotate(Vector3(0, 0, 1), giro.z * delta);
    // Measured after moving and turning, because a rotation alone can change which corner is
    // lowest.
    const double bajo = punto_mas_bajo();
    if (bajo <= suelo_y + HOLGURA_SUELO) {
        // Lifts the piece by exactly its overlap: a lowest point 0.02 m under the floor raises it
        // 0.021 m, leaving the 0.001 m clearance.
        set_global_position(get_global_position() + Vector3(0, suelo_y + HOLGURA_SUELO - bajo, 0));
        contacto();
    }
}
