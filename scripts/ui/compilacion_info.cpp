/*
 * Reads the build stamp from a data resource and formats it for display. cargar loads the
 * dictionary, desde_datos copies its fields into a plain object, and texto and detalle turn those
 * into the label and its tooltip, both falling back to fixed texts when sellada says there is no
 * stamp.
 */
#include "scripts/ui/compilacion_info.h"

#include <optional>

#include "engine/core/format.h"
#include "engine/core/unicode.h"
#include "engine/core/variant.h"
#include "engine/resources/resource_loader.h"
#include "scripts/game/datos_recurso.h"

namespace {

// Counted in decoded characters, not bytes.
constexpr std::size_t LARGO_HUELLA_CORTA = 16;

}  // namespace

CompilacionInfo CompilacionInfo::desde_datos(const engine::Dictionary& datos) {
    CompilacionInfo info;
    info.version_name = datos.get_string("version_name");
    // A missing code becomes 0, and a missing arbol_limpio below counts as false, so the tree is
    // not reported as committed without data saying so.
    info.version_code = datos_recurso::entero(datos, "version_code", 0);
    info.huella_fuente = datos.get_string("huella_fuente");
    info.git_head = datos.get_string("git_head");
    info.fecha = datos.get_string("fecha");
    info.arbol_limpio = datos.get_bool("arbol_limpio", false);
    info.canal = datos.get_string("canal");
    return info;
}

std::shared_ptr<const CompilacionInfo> CompilacionInfo::cargar(std::string_view ruta) {
    std::optional<engine::Variant> datos = engine::ResourceLoader::load(ruta);
    // A resource that loads but holds something other than a dictionary is treated like one that
    // failed to load.
    if (!datos || !datos->is_dictionary()) return nullptr;
    return std::make_shared<const CompilacionInfo>(desde_datos(datos->as_dictionary()));
}

bool CompilacionInfo::sellada() const {
    return !version_name.empty() || !huella_fuente.empty();
}

std::string CompilacionInfo::huella_corta() const {
    // Decoding first keeps the cut from splitting a multi-byte character. A fingerprint of 40
    // characters gives its first 16; one of 16 or fewer is returned as stored.
    const std::u32string letras = engine::utf8_decode(huella_fuente);
    if (letras.size() <= LARGO_HUELLA_CORTA) return huella_fuente;
    return engine::utf8_encode(std::u32string_view(letras).substr(0, LARGO_HUELLA_CORTA));
}

std::string CompilacionInfo::texto() const {
    if (!sellada()) return TEXTO_SIN_SELLO;
    // The %lld in the format needs a long long, and int64_t may be a different type on some
    // platforms.
    const long long codigo = version_code;
    return engine::format("Compilación %s (%lld) · fuente %s", version_name.c_str(), codigo,
                          huella_corta().c_str()) +
           "\n" +
           engine::format("%s · HEAD %s · %s", fecha.c_str(), git_head.c_str(),
                          arbol_limpio ? "commit" : "árbol de trabajo");
}

std::string CompilacionInfo::detalle() const {
    if (!sellada()) return DETALLE_SIN_SELLO;
    const long long codigo = version_code;
    return engine::format("Versión: %s (%lld)", version_name.c_str(), codigo) + "\n" +
           engine::format("Canal: %s", canal.c_str()) + "\n" +
           engine::format("Fecha del sello: %s", fecha.c_str()) + "\n" +
           engine::format("HEAD: %s", git_head.c_str()) + "\n" +
           engine::format("Estado: %s", arbol_limpio ? "commit limpio"
                                                     : "cambios presentes en el árbol de trabajo") +
           "\n" + engine::format("Huella de fuente: %s", huella_fuente.c_str());
}
