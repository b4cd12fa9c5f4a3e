#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/variant.h"

// What every upgrade catalog holds: display names (their order is the order in
// which the shops consider the ids), base prices and steps. An id the catalog
// does not list has base price 0 and step 0.
class CatalogoMejoras {
public:
    engine::Dictionary nombres;  // id → display name
    engine::Dictionary precios;  // id → base price (whole number)
    engine::Dictionary aumentos; // id → step
    std::string ruta;            // package path it was loaded from; empty when built in code

    int64_t precio_base(std::string_view id) const;
    double aumento(std::string_view id) const;
    bool tiene(std::string_view id) const { return nombres.has(id); }

protected:
    // Replaces each of the three tables that the data sets.
    void leer_tablas(const engine::Dictionary& datos, std::string_view clave_precios = "precios",
                     std::string_view clave_aumentos = "aumentos");
};

// Lazily loaded reference to a shared catalog by package path. Its value is the
// path: assigning a path selects another catalog, dereferencing loads it once.
template <class T>
class RefCatalogo {
public:
    RefCatalogo() = default;
    explicit RefCatalogo(const char* ruta) : ruta_(ruta) {}
    explicit RefCatalogo(std::string ruta) : ruta_(std::move(ruta)) {}

    RefCatalogo& operator=(std::string ruta) {
        if (ruta != ruta_) instancia_.reset();
        ruta_ = std::move(ruta);
        return *this;
    }

    const std::string& ruta() const { return ruta_; }
    const T& operator*() const { return *get(); }
    const T* operator->() const { return get().get(); }
    const std::shared_ptr<const T>& get() const {
        if (!instancia_) instancia_ = T::cargar(ruta_);
        return instancia_;
    }

private:
    std::string ruta_;
    mutable std::shared_ptr<const T> instancia_;
};
