/*
 * Turns the "enemigos" list of a data dictionary into an ordered vector of optional entries and
 * answers lookups by scanning it. A bad element does not stop the parse: it adds a text to the
 * error list and the next one is read. cargar hands this parse to the shared resource loader and
 * logs the texts together with the resource path.
 */
#include "scripts/game/catalogo_enemigos.h"

#include "engine/core/log.h"
#include "engine/core/variant.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/recurso_compartido.h"

// With duplicate ids the first in list order wins. The result points into `enemigos`, so adding or
// removing entries can leave it dangling.
const EnemigoConfig* CatalogoEnemigos::por_id(std::string_view id) const {
    for (const auto& entrada : enemigos)
        if (entrada && entrada->id == id) return &*entrada;
    return nullptr;
}

int64_t CatalogoEnemigos::xp_base(std::string_view id) const {
    const EnemigoConfig* entrada = por_id(id);
    return entrada ? entrada->xp_base : 0;
}

std::vector<std::string> CatalogoEnemigos::reservados() const {
    std::vector<std::string> ids;
    for (const auto& entrada : enemigos)
        if (entrada && entrada->escena.empty()) ids.push_back(entrada->id);
    return ids;
}

CatalogoEnemigos CatalogoEnemigos::desde_datos(const engine::Dictionary& datos, std::vector<std::string>* errores) {
    auto error = [&](const std::string& texto) {
        if (errores) errores->push_back(texto);
    };
    CatalogoEnemigos catalogo;
    const engine::Array* lista = datos.get("enemigos").array_ptr();
    if (!lista) {
        error("falta la lista \"enemigos\"");
        return catalogo;
    }
    for (std::size_t i = 0; i < lista->size(); ++i) {
        const engine::Variant& valor = (*lista)[i];
        if (valor.is_nil()) {
            // A null in the data is a deliberate empty slot and gives no error; a value of another
            // type below also leaves a slot, but is reported.
            catalogo.enemigos.emplace_back();
            continue;
        }
        const engine::Dictionary* d = valor.dictionary_ptr();
        if (!d) {
            error("la entrada " + std::to_string(i + 1) + " no es un objeto");
            catalogo.enemigos.emplace_back();
            continue;
        }
        EnemigoConfig entrada;
        // A key that is missing or holds no string keeps the default of EnemigoConfig, here and
        // for the name.
        entrada.id = datos_recurso::texto(*d, "id", entrada.id);
        entrada.nombre = datos_recurso::texto(*d, "nombre", entrada.nombre);
        entrada.escena = datos_recurso::texto(*d, "escena", "");
        entrada.xp_base = datos_recurso::entero(*d, "xp_base", entrada.xp_base);
        entrada.es_jefe = datos_recurso::a_bandera(d->get("es_jefe"), false);
        if (entrada.id.empty()) error("la entrada " + std::to_string(i + 1) + " no tiene id");
        catalogo.enemigos.push_back(std::move(entrada));
    }
    return catalogo;
}

std::shared_ptr<const CatalogoEnemigos> CatalogoEnemigos::cargar(std::string_view ruta) {
    // An owned string, because the message below is joined with +, which a string_view does not
    // support.
    const std::string origen(ruta);
    return recurso_compartido<CatalogoEnemigos>(ruta, [&origen](const engine::Dictionary& datos) {
        std::vector<std::string> errores;
        CatalogoEnemigos catalogo = desde_datos(datos, &errores);
        for (const std::string& e : errores) engine::log_error("Catálogo de enemigos no válido (" + origen + "): " + e);
        return catalogo;
    });
}
