/*
 * Builds the bonus catalog from built-in defaults and replaces the sections that a resource
 * dictionary provides. The rule it keeps is that names, colours and the steps of every accepted
 * card share one length, so a rarity index fits all of them. desde_datos therefore settles the
 * rarities first, then fits the colours to their count, and filters the cards last. Problems
 * become messages instead of failures, and cargar logs them while building the shared instance.
 */
#include "scripts/game/catalogo_bonos.h"

#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/variant.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/recurso_compartido.h"

namespace {

// Parallel to COLORES_BASE by index, and as long as each step list in bonos_base. A default rarity
// added or removed here must be matched in both places. The constructor reads these lists, so a
// catalog must not be built during the static initialisation of another source file.
const std::vector<std::string> RAREZAS_BASE = {"Común", "Poco común", "Raro", "Épico", "Legendario"};
const std::vector<const char*> COLORES_BASE = {"b9b9b9", "62bf73", "62a5ef", "b482e6", "f6b54e"};

// Starts from the same grey as the first default colour (b9 is 185), which is what an index past
// the list gets.
engine::Color color_base(std::size_t indice) {
    engine::Color color(185.0 / 255.0, 185.0 / 255.0, 185.0 / 255.0);
    if (indice < COLORES_BASE.size()) engine::Color::from_html(COLORES_BASE[indice], color);
    return color;
}

// Steps are ordered by rarity index: cadencia at index 2, Raro, advances 0.1. Only the two rebound
// cards fill the requirement; the others leave it empty.
std::vector<BonoCatalogo> bonos_base() {
    const std::vector<double> porcentaje = {0.05, 0.07, 0.1, 0.15, 0.2};
    const std::vector<double> frecuencia = {0.01, 0.02, 0.03, 0.04, 0.05};
    const std::vector<double> rebote = {0.01, 0.016, 0.024, 0.032, 0.04};
    return {
        {"frecuencia_cristal_juego", "Frecuencia de cristales de juego", "factor", "", {0.0005, 0.001, 0.0015, 0.002, 0.0025}},
        {"valor_cristal_juego", "Valor de cristales de juego", "multiplicador", "", {0.00125, 0.0025, 0.005, 0.00875, 0.0125}},
        {"frecuencia_monedas", "Frecuencia de monedas", "factor", "", frecuencia},
        {"frecuencia_cristal_arma", "Frecuencia de cristales de arma", "factor", "", frecuencia},
        {"frecuencia_cristal_personaje", "Frecuencia de cristales de personaje", "factor", "", frecuencia},
        {"valor_monedas", "Valor de monedas", "multiplicador", "", porcentaje},
        {"dano", "Daño", "daño", "", {0.02, 0.032, 0.048, 0.072, 0.1}},
        {"cadencia", "Cadencia", "disparos/s", "", porcentaje},
        {"recarga", "Recarga rápida", "segundos", "", porcentaje},
        {"alcance", "Alcance del arma", "unidades", "", {0.05, 0.1, 0.15, 0.2, 0.3}},
        {"velocidad", "Velocidad del proyectil", "m/s", "", {0.01, 0.016, 0.024, 0.032, 0.04}},
        {"experiencia", "Más experiencia", "multiplicador", "", porcentaje},
        {"valor_cristal_arma", "Valor de cristales de arma", "multiplicador", "", porcentaje},
        {"valor_cristal_personaje", "Valor de cristales de personaje", "multiplicador", "", porcentaje},
        {"alcance_rebote", "Alcance del rebote", "factor", "rebote", rebote},
        {"dano_rebote", "Daño del rebote", "factor", "rebote", rebote},
    };
}

// "#rrggbb" or "rrggbb" texts, or a colour value.
bool leer_color(const engine::Variant& valor, engine::Color& color) {
    // Anything that is neither a colour nor a text has no string pointer and yields false.
    if (valor.type() == engine::Variant::Type::Color) {
        color = valor.as_color();
        return true;
    }
    const std::string* texto = valor.string_ptr();
    return texto && engine::Color::from_html(*texto, color);
}

}  // namespace

// Colours are added in the body because their number follows the rarities already initialised.
CatalogoBonos::CatalogoBonos() : rarezas(RAREZAS_BASE), bonos(bonos_base()) {
    for (std::size_t i = 0; i < rarezas.size(); ++i) colores.push_back(color_base(i));
}

// Linear search for an exact id. The pointer refers into bonos, so it lasts only while the catalog
// lives and that list is not changed.
const BonoCatalogo* CatalogoBonos::por_id(std::string_view id) const {
    for (const BonoCatalogo& bono : bonos)
        if (bono.id == id) return &bono;
    return nullptr;
}

CatalogoBonos CatalogoBonos::desde_datos(const engine::Dictionary& datos, std::vector<std::string>* errores) {
    auto error = [&](const std::string& texto) {
        if (errores) errores->push_back(texto);
    };
    // Starting from the defaults means that a section missing from the data keeps its built-in
    // content.
    CatalogoBonos catalogo;

    if (datos.has("rarezas")) {
        const engine::Array* lista = datos.get("rarezas").array_ptr();
        std::vector<std::string> nombres;
        bool validos = lista && !lista->empty();
        if (lista)
            for (const engine::Variant& v : *lista) {
                // One entry that is not a text rejects the whole list; dropping just that name
                // would shift the index of every later rarity.
                if (!v.is_string()) validos = false;
                nombres.push_back(v.as_string());
            }
        if (validos) {
            catalogo.rarezas = std::move(nombres);
        } else {
            error("\"rarezas\" debe ser una lista de textos no vacía; se usan las cinco rarezas por defecto");
        }
    }
    // Fixed from here on and at least 1; colours and cards are both measured against it.
    const std::size_t n = catalogo.rarezas.size();

    // One colour per rarity, whatever the file holds: the roll indexes both lists.
    if (datos.has("colores") || n != RAREZAS_BASE.size()) {
        // Also reached without a "colores" entry when the number of rarities is not five, since
        // the constructor's five colours would no longer fit.
        const engine::Array* lista = datos.get("colores").array_ptr();
        if (!lista) {
            error("\"colores\" debe ser una lista de colores; se usan los colores por defecto");
        } else if (lista->size() != n) {
            error("\"colores\" tiene " + std::to_string(lista->size()) + " colores para " + std::to_string(n) +
                  " rarezas; los que faltan son los de por defecto");
        }
        catalogo.colores.clear();
        // With six rarities and four listed colours, the first four come from the list, the fifth
        // is the default f6b54e and the sixth the fallback grey. Listed colours beyond n are
        // ignored.
        for (std::size_t i = 0; i < n; ++i) {
            engine::Color color = color_base(i);
            if (lista && i < lista->size() && !leer_color((*lista)[i], color)) {
                error("el color " + std::to_string(i + 1) + " no es un color \"rrggbb\"; se usa el de por defecto");
                // Restores the default, whatever the failed parse left in the variable.
                color = color_base(i);
            }
            catalogo.colores.push_back(color);
        }
    }

    if (datos.has("bonos")) {
        // Cleared before the type check: once the entry is present, the default cards are gone
        // even if it is not a list.
        catalogo.bonos.clear();
        const engine::Array* lista = datos.get("bonos").array_ptr();
        if (!lista) error("\"bonos\" debe ser una lista; el catálogo queda sin tarjetas");
        if (lista)
            for (std::size_t i = 0; i < lista->size(); ++i) {
                const engine::Dictionary* d = (*lista)[i].dictionary_ptr();
                if (!d) {
                    error("la tarjeta " + std::to_string(i + 1) + " no es un objeto; se deja fuera");
                    continue;
                }
                BonoCatalogo bono;
                bono.id = datos_recurso::texto(*d, "id", "");
                // A card without a name shows its id.
                bono.nombre = datos_recurso::texto(*d, "nombre", bono.id);
                bono.unidad = datos_recurso::texto(*d, "unidad", "");
                bono.requiere = datos_recurso::texto(*d, "requiere", "");
                // Without a list of steps, valores stays empty, and the length check below rejects
                // the card because n is at least 1.
                if (const engine::Array* valores = d->get("valores").array_ptr()) {
                    // A step that is not a number becomes NaN instead of being skipped, so the
                    // list keeps its length and the card is rejected for the real reason.
                    for (const engine::Variant& v : *valores)
                        bono.valores.push_back(v.is_number() ? v.as_real() : std::nan(""));
                }
                catalogo.bonos.push_back(std::move(bono));
            }
    }

    // Checked after reading, so that a file that changes the rarities but keeps
    // the default cards is caught too.
    std::vector<BonoCatalogo> validos;
    std::set<std::string> vistos;
    for (std::size_t i = 0; i < catalogo.bonos.size(); ++i) {
        BonoCatalogo& bono = catalogo.bonos[i];
        const std::string nombre = bono.id.empty() ? "la tarjeta " + std::to_string(i + 1) : "\"" + bono.id + "\"";
        if (bono.id.empty()) {
            error(nombre + " no tiene \"id\"; se deja fuera");
            continue;
        }
        // The id counts as seen even if a later check rejects this card, so a second card with
        // that id does not take its place.
        if (!vistos.insert(bono.id).second) {
            error(nombre + " está repetida; se deja fuera la segunda");
            continue;
        }
        // Six rarity names with no "bonos" entry lose every default card here, as each has five
        // steps.
        if (bono.valores.size() != n) {
            error(nombre + " tiene " + std::to_string(bono.valores.size()) + " valores para " + std::to_string(n) +
                  " rarezas; se deja fuera");
            continue;
        }
        // Must come before the sign check: NaN >= 0.0 is false, so a NaN would be reported as a
        // negative step, and a positive infinity would pass.
        bool finitos = true;
        for (double v : bono.valores) finitos = finitos && std::isfinite(v);
        if (!finitos) {
            error(nombre + " tiene un valor que no es un número finito; se deja fuera");
            continue;
        }
        // Zero is accepted.
        bool positivos = true;
        for (double v : bono.valores) positivos = positivos && v >= 0.0;
        // A card takes nothing away: a negative step is a typing slip, not a design.
        if (!positivos) {
            error(nombre + " tiene un paso negativo; se deja fuera");
            continue;
        }
        // Accepted cards keep their relative order. Moving empties the source card, which is
        // harmless because the whole list is replaced after the loop.
        validos.push_back(std::move(bono));
    }
    catalogo.bonos = std::move(validos);
    return catalogo;
}

std::shared_ptr<const CatalogoBonos> CatalogoBonos::cargar(std::string_view ruta) {
    const std::string origen(ruta);
    // The lambda holds origen by reference, so it has to run before cargar returns. It returns a
    // catalog even when there are errors.
    return recurso_compartido<CatalogoBonos>(ruta, [&origen](const engine::Dictionary& datos) {
        std::vector<std::string> errores;
        CatalogoBonos catalogo = desde_datos(datos, &errores);
        for (const std::string& e : errores) engine::log_error("Catálogo de bonos no válido (" + origen + "): " + e);
        return catalogo;
    });
}
