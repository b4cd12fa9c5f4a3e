/*
 * Turns a palette resource into a PaletaUI with its colours, fonts, textures, sizes and margins.
 * cargar() reads the file and hands its dictionary to desde_datos(), which starts from a default
 * palette and replaces a value only when the data gives a usable one. Fonts and textures differ:
 * without a name, or when loading fails, they become null. Fonts stay in a cache shared by all
 * palettes for the whole run, while textures are requested anew for each palette. Failed loads are
 * logged and do not stop the rest of the palette from being read.
 */
#include "scripts/ui/paleta_ui.h"

#include <map>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/variant.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/resources/package.h"
#include "engine/resources/resource_loader.h"
#include "scripts/game/datos_recurso.h"

namespace {

using engine::Color;
using engine::Dictionary;
using engine::Variant;

// [r, g, b] or [r, g, b, a] numbers, or an html text; anything else keeps the default.
Color color(const Dictionary& datos, std::string_view clave, const Color& por_defecto) {
    const Variant& valor = datos.get(clave);
    if (const std::string* html = valor.string_ptr()) {
        Color leido;
        // The text is parsed into a separate colour, so a failed parse returns the default and
        // never a half-read value.
        return Color::from_html(*html, leido) ? leido : por_defecto;
    }
    const engine::Array* lista = valor.array_ptr();
    if (!lista || (lista->size() != 3 && lista->size() != 4)) return por_defecto;
    // Alpha starts at 1, so a list of three numbers gives an opaque colour: [0.2, 0.4, 0.6]
    // becomes (0.2, 0.4, 0.6, 1).
    double c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < lista->size(); ++i) {
        // One entry that is not a number rejects the whole list, so default and given components
        // are not mixed.
        if (!(*lista)[i].is_number()) return por_defecto;
        c[i] = (*lista)[i].as_real();
    }
    return Color(c[0], c[1], c[2], c[3]);
}

// Faces are shared by every palette that names them: one FreeType face per file.
std::shared_ptr<engine::Font> fuente(const Dictionary& datos, std::string_view clave) {
    const std::string nombre = datos.get_string(clave);
    if (nombre.empty()) return nullptr;
    // The key is the name as written in the palette, so two spellings of the same file are loaded
    // separately. The shared pointers held here keep each font alive even after the last palette
    // using it is gone.
    static std::map<std::string, std::shared_ptr<engine::Font>, std::less<>> cargadas;
    if (auto f = cargadas.find(nombre); f != cargadas.end()) return f->second;
    std::string archivo;
    // A bare name such as "texto.ttf" is looked up in the system font folder, "fuentes/texto.ttf"
    // is resolved through the package, and a name that starts with a slash is used as it is.
    if (nombre.find('/') == std::string::npos)
        archivo = std::string(engine::Font::system_font_folder()) + "/" + nombre;
    else
        archivo = nombre.front() == '/' ? nombre : engine::Package::path(nombre);
    std::string error;
    // A path that resolved to nothing skips the load and leaves `error` empty, so the log line
    // then carries only the name.
    std::shared_ptr<engine::Font> f = archivo.empty() ? nullptr : engine::Font::load(archivo, &error);
    if (!f) engine::log_error("No se pudo cargar la fuente de la paleta: " + nombre + (error.empty() ? "" : " (" + error + ")"));
    // A failure is stored as null too. Later palettes with the same name get null at once, without
    // another attempt or a second log line.
    cargadas.emplace(nombre, f);
    return f;
}

// The path goes to the texture loader unchanged, with none of the folder rules used for fonts.
// Null means either no texture named or a failed load; only the second is logged.
std::shared_ptr<engine::Texture2D> textura(const Dictionary& datos, std::string_view clave) {
    const std::string ruta = datos.get_string(clave);
    if (ruta.empty()) return nullptr;
    std::string error;
    std::shared_ptr<engine::Texture2D> t = engine::Texture2D::load(ruta, &error);
    if (!t) engine::log_error("No se pudo cargar la textura de la paleta: " + ruta + (error.empty() ? "" : " (" + error + ")"));
    return t;
}

int tamano(const Dictionary& datos, std::string_view clave, int por_defecto) {
    return static_cast<int>(datos_recurso::entero(datos, clave, por_defecto));
}

}  // namespace

PaletaUI PaletaUI::desde_datos(const Dictionary& datos) {
    // Each default passed below is the field's own initial value, so a missing key leaves the
    // field unchanged. The keys match the field names, and a new field needs its own line here to
    // be read from the data.
    PaletaUI p;
    p.id = datos_recurso::texto(datos, "id", p.id);
    p.estilo = datos_recurso::texto(datos, "estilo", p.estilo);
    p.descripcion = datos_recurso::texto(datos, "descripcion", p.descripcion);

    p.fondo = color(datos, "fondo", p.fondo);
    p.panel = color(datos, "panel", p.panel);
    p.panel_claro = color(datos, "panel_claro", p.panel_claro);
    p.borde = color(datos, "borde", p.borde);
    p.borde_brillante = color(datos, "borde_brillante", p.borde_brillante);
    p.sombra = color(datos, "sombra", p.sombra);
    p.texto = color(datos, "texto", p.texto);
    p.texto_tenue = color(datos, "texto_tenue", p.texto_tenue);
    p.titulo = color(datos, "titulo", p.titulo);
    p.deshabilitado = color(datos, "deshabilitado", p.deshabilitado);
    p.acento = color(datos, "acento", p.acento);
    p.acento_secundario = color(datos, "acento_secundario", p.acento_secundario);
    p.barra_relleno = color(datos, "barra_relleno", p.barra_relleno);
    p.barra_fondo = color(datos, "barra_fondo", p.barra_fondo);
    p.vida_relleno = color(datos, "vida_relleno", p.vida_relleno);

    // No default is passed for fonts: a palette without the key ends up with a null pointer, which
    // whoever uses the palette has to expect.
    p.fuente_texto = fuente(datos, "fuente_texto");
    p.fuente_titulo = fuente(datos, "fuente_titulo");
    p.fuente_destacada = fuente(datos, "fuente_destacada");
    p.espaciado_destacada = datos_recurso::real(datos, "espaciado_destacada", p.espaciado_destacada);
    p.tamano_pequeno = tamano(datos, "tamano_pequeno", p.tamano_pequeno);
    p.tamano_texto = tamano(datos, "tamano_texto", p.tamano_texto);
    p.tamano_titulo = tamano(datos, "tamano_titulo", p.tamano_titulo);
    p.tamano_grande = tamano(datos, "tamano_grande", p.tamano_grande);

    p.textura_panel = textura(datos, "textura_panel");
    p.margen_textura_panel = datos_recurso::real(datos, "margen_textura_panel", p.margen_textura_panel);
    p.textura_panel_mini = textura(datos, "textura_panel_mini");
    p.margen_textura_mini = datos_recurso::real(datos, "margen_textura_mini", p.margen_textura_mini);
    p.textura_fondo = textura(datos, "textura_fondo");
    // The raw value is passed on, so the conversion to a flag and the fallback to the default are
    // both left to a_bandera().
    p.usar_texturas = datos_recurso::a_bandera(datos.get("usar_texturas"), p.usar_texturas);
    p.margen_contenido_grande = datos_recurso::real(datos, "margen_contenido_grande", p.margen_contenido_grande);
    p.tinte_boton_hover = color(datos, "tinte_boton_hover", p.tinte_boton_hover);
    p.tinte_boton_pulsado = color(datos, "tinte_boton_pulsado", p.tinte_boton_pulsado);
    p.tinte_boton_apagado = color(datos, "tinte_boton_apagado", p.tinte_boton_apagado);

    p.radio = datos_recurso::real(datos, "radio", p.radio);
    p.borde_ancho = datos_recurso::real(datos, "borde_ancho", p.borde_ancho);
    p.margen = datos_recurso::real(datos, "margen", p.margen);
    p.separacion = datos_recurso::real(datos, "separacion", p.separacion);
    return p;
}

PaletaUI PaletaUI::cargar(std::string_view ruta) {
    std::optional<Variant> datos = engine::ResourceLoader::load(ruta);
    // A missing file and one whose top level is not a dictionary are handled alike: the path is
    // logged and the caller gets a default palette, with no other sign of the failure.
    if (!datos || !datos->is_dictionary()) {
        engine::log_error("Paleta de interfaz no válida: " + std::string(ruta));
        return PaletaUI();
    }
    return desde_datos(datos->as_dictionary());
}
