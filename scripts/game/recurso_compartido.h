#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/variant.h"

// Data resources are shared and never changed at run time: one typed instance
// per package path, built from the resource's dictionary (an empty one when the
// resource is missing or not an object, so the type's defaults hold).
engine::Dictionary leer_recurso_datos(std::string_view ruta);

template <class T, class Construir>
std::shared_ptr<const T> recurso_compartido(std::string_view ruta, Construir construir) {
    static std::map<std::string, std::shared_ptr<const T>, std::less<>> instancias;
    auto encontrado = instancias.find(ruta);
    if (encontrado != instancias.end()) return encontrado->second;
    auto instancia = std::make_shared<const T>(construir(leer_recurso_datos(ruta)));
    instancias.emplace(std::string(ruta), instancia);
    return instancia;
}
