#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Picture paths and captions of the weapon icon. Never instantiated.
class ilustraciones_armas {
public:
    ilustraciones_armas() = delete;

    // The gangster's weapon for the magazine tier (clamped to 0..2).
    static std::string thompson(int64_t tier);
    static std::string nombre_cargador(int64_t tier);
    // The character's weapon picture.
    static std::string arma(std::string_view personaje, int64_t tier = 0);
};
