/*
 * Looks up upgrade prices and steps by id and fills the tables from data, whose key names the
 * caller may choose.
 */
#include "scripts/game/catalogo_mejoras.h"

#include "scripts/game/datos_recurso.h"

int64_t CatalogoMejoras::precio_base(std::string_view id) const {
    return datos_recurso::entero(precios, id, 0);
}

double CatalogoMejoras::aumento(std::string_view id) const {
    return datos_recurso::real(aumentos, id, 0.0);
}

void CatalogoMejoras::leer_tablas(const engine::Dictionary& datos, std::string_view clave_precios,
                                  std::string_view clave_aumentos) {
    // The current table is the fallback: a key without a dictionary leaves it unchanged, while an
    // empty dictionary replaces it.
    nombres = datos_recurso::diccionario(datos, "nombres", nombres);
    precios = datos_recurso::diccionario(datos, clave_precios, precios);
    aumentos = datos_recurso::diccionario(datos, clave_aumentos, aumentos);
}
