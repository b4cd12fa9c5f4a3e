/*
 * Builds the waves and growth values of one phase from a data dictionary, replacing unusable
 * values and describing the problems in an optional list. cargar runs that parse for the shared
 * resource and logs the texts with the path. problemas_catalogo is a separate, later check: it
 * compares the requested ids with an enemy catalogue and the scene registry, and changes nothing.
 */
#include "scripts/game/config_oleadas.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/variant.h"
#include "engine/scene/scene_registry.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/recurso_compartido.h"

// Goes by position in the list, not by the `numero` read from the data: with three waves, 3 gives
// index 2, while 0 and 4 give null. The pointer ends with a change of size of `oleadas`.
const OleadaConfig* ConfigOleadas::oleada(int64_t numero) const {
    if (numero < 1 || numero > cuantas()) return nullptr;
    return &oleadas[static_cast<std::size_t>(numero - 1)];
}

ConfigOleadas ConfigOleadas::desde_datos(const engine::Dictionary& datos, std::vector<std::string>* errores) {
    auto error = [&](const std::string& texto) {
        if (errores) errores->push_back(texto);
    };
    ConfigOleadas config;
    config.fase = datos_recurso::entero(datos, "fase", config.fase);
    config.incremento_cantidad = datos_recurso::real(datos, "incremento_cantidad", config.incremento_cantidad);
    config.incremento_simultaneos = datos_recurso::entero(datos, "incremento_simultaneos", config.incremento_simultaneos);
    config.aceleracion_aparicion = datos_recurso::real(datos, "aceleracion_aparicion", config.aceleracion_aparicion);
    config.intervalo_minimo = datos_recurso::real(datos, "intervalo_minimo", config.intervalo_minimo);
    config.jefe_id = datos_recurso::texto(datos, "jefe_id", "");
    // Only infinities and NaN are replaced here. Negative values pass, and
    // EscaladoFase::aplicar_oleadas later raises them to 0, or to 0.01 for the minimum interval.
    for (double* valor : {&config.incremento_cantidad, &config.aceleracion_aparicion, &config.intervalo_minimo})
        if (!std::isfinite(*valor)) {
            error("un valor de crecimiento no es un número finito; se usa 0");
            *valor = 0.0;
        }

    const engine::Array* lista = datos.get("oleadas").array_ptr();
    // The growth values read above are kept, but cuantas() is 0 and GestorOleadas::comenzar
    // refuses to start.
    if (!lista || lista->empty()) {
        error("no hay oleadas");
        return config;
    }
    for (std::size_t i = 0; i < lista->size(); ++i) {
        const std::string nombre = "la oleada " + std::to_string(i + 1);
        const engine::Dictionary* d = (*lista)[i].dictionary_ptr();
        if (!d) {
            error(nombre + " no es un objeto; queda vacía");
            // The default wave holds the place, so the waves after it keep their numbers.
            config.oleadas.emplace_back();
            continue;
        }
        OleadaConfig oleada;
        oleada.numero = datos_recurso::entero(*d, "numero", static_cast<int64_t>(i + 1));
        oleada.intervalo = datos_recurso::real(*d, "intervalo", oleada.intervalo);
        oleada.max_vivos = datos_recurso::entero(*d, "max_vivos", oleada.max_vivos);
        // Zero is rejected along with negatives, infinities and NaN, since the interval becomes
        // the wait between two spawns.
        if (!(std::isfinite(oleada.intervalo) && oleada.intervalo > 0.0)) {
            error(nombre + " tiene un intervalo que no es un número positivo; se usa 2.2");
            oleada.intervalo = 2.2;
        }
        // A cap below 1 would never let the wave spawn nor end.
        if (oleada.max_vivos < 1) {
            error(nombre + " tiene max_vivos " + std::to_string(oleada.max_vivos) + "; debe ser al menos 1 y se usa 1");
            oleada.max_vivos = 1;
        }
        const engine::Variant& cantidades = d->get("cantidades");
        if (const engine::Dictionary* c = cantidades.dictionary_ptr()) {
            for (const auto& [id, valor] : *c) {
                // The fallback -1 sends a value of the wrong type, or a NaN, into the same branch
                // as a negative count. Fractions are cut first, so 2.7 asks for 2.
                int64_t n = datos_recurso::a_entero(valor, -1);
                if (n < 0) {
                    error(nombre + " pide una cantidad no válida de \"" + id + "\"; se usa 0");
                    n = 0;
                }
                // GestorOleadas::iniciar_oleada queues one string per enemy, so this also bounds
                // that list: 25000 in the data becomes 10000.
                if (n > MAX_CANTIDAD) {
                    error(nombre + " pide " + std::to_string(n) + " de \"" + id + "\"; se usan " +
                          std::to_string(MAX_CANTIDAD));
                    n = MAX_CANTIDAD;
                }
                oleada.cantidades.emplace_back(id, n);
            }
        } else if (!cantidades.is_nil()) {
            // A null is accepted silently as a wave without enemies; another type is reported.
            error(nombre + " tiene \"cantidades\" que no es un objeto; queda vacía");
        }
        config.oleadas.push_back(std::move(oleada));
    }
    return config;
}

std::shared_ptr<const ConfigOleadas> ConfigOleadas::cargar(std::string_view ruta) {
    const std::string origen(ruta);
    return recurso_compartido<ConfigOleadas>(ruta, [&origen](const engine::Dictionary& datos) {
        std::vector<std::string> errores;
        ConfigOleadas config = desde_datos(datos, &errores);
        for (const std::string& e : errores) engine::log_error("Oleadas no válidas (" + origen + "): " + e);
        return config;
    });
}

std::vector<std::string> ConfigOleadas::problemas_catalogo(const CatalogoEnemigos* catalogo) const {
    std::vector<std::string> problemas;
    // Without a catalogue, each id checked counts as missing. Ids are not deduplicated: one
    // requested by two waves gives two texts, each naming its wave.
    auto comprobar = [&](const std::string& id, const std::string& donde) {
        const EnemigoConfig* entrada = catalogo ? catalogo->por_id(id) : nullptr;
        if (!entrada)
            problemas.push_back(donde + " pide \"" + id + "\", que no está en el catálogo");
        else if (entrada->escena.empty() || !engine::SceneRegistry::has(entrada->escena))
            problemas.push_back(donde + " pide \"" + id + "\", que no tiene escena en el catálogo");
    };
    // Kinds with a count of 0 are skipped, as they are not going to be spawned.
    for (std::size_t i = 0; i < oleadas.size(); ++i)
        for (const auto& [id, n] : oleadas[i].cantidades)
            if (n > 0) comprobar(id, "la oleada " + std::to_string(i + 1));
    if (!jefe_id.empty()) comprobar(jefe_id, "el jefe");

    return problemas;
}
