#include "scripts/performance/perfil_movil.h"

#include <optional>
#include <string>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "engine/render/viewport.h"
#include "scripts/game/datos_recurso.h"

bool PerfilMovil::activo = engine::OS::is_android();
bool PerfilMovil::medir = false;
engine::Dictionary PerfilMovil::configuracion_medicion;
engine::Dictionary PerfilMovil::estadisticas;

void PerfilMovil::configurar(engine::Viewport* ventana) {
    configurar(ventana, engine::OS::is_android(), &engine::UserData::remove);
}

void PerfilMovil::configurar(engine::Viewport* ventana, bool android, Borrado borrar) {
    if (engine::UserData::exists(MARCADOR)) {
        const std::optional<std::string> texto = engine::UserData::read(MARCADOR);
        const std::optional<engine::Variant> datos = texto ? engine::parse_json(*texto) : std::nullopt;
        if (datos && datos->is_dictionary()) {
            // A marker that stays on disk would measure (and quit) on every
            // start, so it counts only once it is gone.
            const engine::IoResult borrado = borrar(MARCADOR);
            if (borrado) {
                configuracion_medicion = datos->as_dictionary();
                activo = datos_recurso::a_bandera(configuracion_medicion.get("optimizado", true), true);
                medir = true;
            } else {
                engine::log_error("No se pudo borrar " + std::string(MARCADOR) + "; no se mide: " + borrado.error);
            }
        }
    }

    if (!android || !activo || !ventana) return;
    // Render at a fixed base size and scale the image to the window.
    ventana->set_content_scale_size(
        engine::Vector2(static_cast<double>(ANCHO_BASE), static_cast<double>(ALTO_BASE)));
    ventana->directional_shadow_size = ATLAS_SOMBRAS;
    ventana->shadow_filter = engine::ShadowFilter::Hard;
}

void PerfilMovil::reiniciar() {
    activo = engine::OS::is_android();
    medir = false;
    configuracion_medicion.clear();
    estadisticas.clear();
}
