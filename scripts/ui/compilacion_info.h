#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine { class Dictionary; }

// The build stamp: a read-only data resource that tools/sellar_compilacion
// fills from the repository before a release build.
class CompilacionInfo {
public:
    static constexpr const char* RUTA = "assets/data/compilacion";
    // What the options screen shows for a build without a loadable stamp.
    static constexpr const char* TEXTO_SIN_SELLO = "Compilación local sin sello";
    static constexpr const char* DETALLE_SIN_SELLO = "Ejecuta tools/sellar_compilacion antes de exportar.";

    std::string version_name;
    int64_t version_code = 0;
    std::string huella_fuente;
    std::string git_head;
    std::string fecha;
    bool arbol_limpio = false;
    std::string canal;

    static CompilacionInfo desde_datos(const engine::Dictionary& datos);
    // The stamp at a package path; null when the resource cannot be loaded.
    static std::shared_ptr<const CompilacionInfo> cargar(std::string_view ruta = RUTA);

    // Unstamped while both the version name and the fingerprint are empty.
    bool sellada() const;
    // At most the first 16 characters of the fingerprint.
    std::string huella_corta() const;
    // Two lines for the build label.
    std::string texto() const;
    // The lines of the label's tooltip.
    std::string detalle() const;
};
