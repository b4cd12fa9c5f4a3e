/*
 * Decides whether the mobile profile is on and applies it to the window, to a match scene and to
 * single actors. configurar comes first, since a marker file can change the activo flag that the
 * other methods test before doing anything. aplicar_scene work reaches the player through
 * aplicar_actor, which is also the entry for enemies. All state is static, and the merge results
 * gather in estadisticas under labels built from node names.
 */
#include "scripts/performance/perfil_movil.h"

#include <optional>
#include <string>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "engine/render/light_3d.h"
#include "engine/render/viewport.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/performance/detalle_primitivas.h"
#include "scripts/performance/sombra_gruesa.h"
#include "scripts/tests/enemigo_esfera.h"

bool PerfilMovil::activo = engine::OS::is_android();
bool PerfilMovil::medir = false;
engine::Dictionary PerfilMovil::configuracion_medicion;
engine::Dictionary PerfilMovil::estadisticas;
CopiasMovil PerfilMovil::copias;

void PerfilMovil::configurar(engine::Viewport* ventana) {
    configurar(ventana, engine::OS::is_android(), &engine::UserData::remove);
}

void PerfilMovil::configurar(engine::Viewport* ventana, bool android, Borrado borrar) {
    if (engine::UserData::exists(MARCADOR)) {
        const std::optional<std::string> texto = engine::UserData::read(MARCADOR);
        // An unreadable file or broken JSON leaves datos empty: the marker is then ignored and
        // stays on disk.
        const std::optional<engine::Variant> datos = texto ? engine::parse_json(*texto) : std::nullopt;
        if (datos && datos->is_dictionary()) {
            // A marker that stays on disk would measure (and quit) on every
            // start, so it counts only once it is gone.
            const engine::IoResult borrado = borrar(MARCADOR);
            if (borrado) {
                configuracion_medicion = datos->as_dictionary();
                // A marker without "optimizado" turns the profile on, on any platform; one with
                // false turns it off even on Android, to measure the plain game.
                activo = datos_recurso::a_bandera(configuracion_medicion.get("optimizado", true), true);
                medir = true;
            } else {
                engine::log_error("No se pudo borrar " + std::string(MARCADOR) + "; no se mide: " + borrado.error);
            }
        }
    }

    // The platform counts as well as the flag: a marker on a desktop turns on the merging but
    // leaves the window as it is.
    if (!android || !activo || !ventana) return;
    // Render at a fixed base size and scale the image to the window.
    ventana->set_content_scale_size(
        engine::Vector2(static_cast<double>(ANCHO_BASE), static_cast<double>(ALTO_BASE)));
    ventana->directional_shadow_size = ATLAS_SOMBRAS;
    ventana->directional_shadow_16_bits = true;
    ventana->shadow_filter = engine::ShadowFilter::Hard;
}

void PerfilMovil::aplicar_escena(engine::Node* escena) {
    if (!activo || !escena) return;
    // A scene without this node, or with another type there, gives null and the step is skipped;
    // the same holds for the lookups below.
    if (auto* decorado = dynamic_cast<engine::Node3D*>(escena->get_node_or_null("Desierto/Decoracion")))
        estadisticas.set("decorado", Fusion::fusionar(decorado, false));
    if (auto* arbustos = dynamic_cast<engine::Node3D*>(escena->get_node_or_null("Arbustos")))
        estadisticas.set("arbustos", Fusion::fusionar(arbustos, false));
    if (auto* jugador = dynamic_cast<engine::Node3D*>(escena->get_node_or_null("Vaquero"))) aplicar_actor(jugador);
    if (auto* sol = dynamic_cast<engine::DirectionalLight3D*>(escena->get_node_or_null("SolTarde"))) {
        // One shadow map over a short distance instead of several splits, so the small atlas is
        // spent on what is near.
        sol->directional_shadow_mode = engine::DirectionalLight3D::ShadowMode::Orthogonal;
        sol->directional_shadow_max_distance = DISTANCIA_SOMBRA_SOL;
    }
}

void PerfilMovil::aplicar_actor(engine::Node3D* actor) {
    if (!activo || !actor) return;
    const std::string nombre = actor->get_name();
    // Before merging: the merges then carry the coarser spheres.
    DetallePrimitivas::ajustar(actor);
    // Labels come from the node's name: "Vaquero" gives "Vaquero", "Vaquero_arma" and so on. A
    // later actor of the same name replaces the earlier entries.
    estadisticas.set(nombre, Fusion::fusionar(actor, true));
    if (auto* pistola = dynamic_cast<engine::Node3D*>(actor->get_node_or_null("Pistola")))
        estadisticas.set(nombre + "_arma", Fusion::fusionar(pistola, false, true));
    // The left gun is reached through the shooting component, so an actor without that component
    // or without a second gun adds no entry.
    if (auto* tirador = dynamic_cast<apuntar_objetivo*>(actor); tirador && tirador->shooting)
        if (engine::Node3D* izquierda = tirador->shooting->left_gun.get())
            estadisticas.set(nombre + "_arma_izquierda", Fusion::fusionar(izquierda, false, true));
    if (actor->is_in_group("drones_interceptores") || actor->is_in_group("centinelas_plasma")) {
        // Moving parts stay meshes of their own.
        const auto marcar = [](engine::Node* n) {
            if (n) n->set_meta(Fusion::MARCA_DINAMICA, true);
        };
        // A cast across to the interface: an actor that does not implement it marks nothing. The
        // marks have to be set before the merge below, which would otherwise join the moving parts
        // with the rest.
        if (auto* dinamico = dynamic_cast<const PiezasDinamicas*>(actor))
            for (engine::Node* n : dinamico->piezas_dinamicas()) marcar(n);
        estadisticas.set(nombre + "_rigidos", Fusion::fusionar(actor, false, true));
    }
    // After merging: the merged meshes are the ones drawn.
    if (dynamic_cast<enemigo_esfera*>(actor))
        estadisticas.set(nombre + "_sombras", static_cast<int64_t>(SombraGruesa::aplicar(actor)));
}

// Resets the static values only; a window already set up keeps its scale and shadow settings.
void PerfilMovil::reiniciar() {
    activo = engine::OS::is_android();
    medir = false;
    configuracion_medicion.clear();
    estadisticas.clear();
    copias.vaciar();
}
