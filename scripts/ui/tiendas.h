#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/ui/control.h"
#include "scripts/performance/salida_guardado.h"

namespace engine {
class Button;
class Container;
class GridContainer;
class PanelContainer;
class ScrollContainer;
}  // namespace engine

// The three crystal shops between phases (weapon, character, game), one
// behaviour told apart by `es_personaje` and `es_juego`. The screen holds no
// economy rule: offers, prices, caps, luck and saving are EstadoPartida's;
// it builds texts and enabled states from their answers and forwards every
// press. Nodes under Centro/Panel (Columna, or Scroll/Columna): Saldo,
// Mensaje, TiendaArmas/Mejoras (card grid), Especiales/Rebotes, Doble,
// FijosPersonaje, Volver; the screen adds Refrescar and the Bono_<id> cards.
class tiendas : public engine::Control, public SalidaGuardado {
public:
    // A multi-line caption sits in this label inside its button.
    static constexpr const char* TEXTO = "Texto";
    static constexpr const char* HINT_REFRESCO = "Debe quedar saldo para comprar al menos una de las nuevas ofertas.";
    static constexpr const char* HINT_FIJO =
        "Mejora fija: puedes comprarla de nuevo sin refrescar. Se conserva al morir y cambiar de fase.";
    static constexpr const char* HINT_CONCENTRACION = "Mejora fija: cierra la dispersión 1° por compra, de 20° a 10°.";
    static constexpr const char* MENSAJE_SUERTE = "¡Suerte! Mejora ×%d, solo esta compra.";
    static constexpr const char* MENSAJE_COMPRA = "Mejora adquirida y guardada.";
    static constexpr const char* MENSAJE_TRABUCO = "Mejora del trabuco adquirida y guardada.";
    static constexpr const char* MENSAJE_SUERTE_CONCENTRACION = "¡Suerte! Concentración ×%d, solo esta compra.";
    static constexpr const char* MENSAJE_CONCENTRACION = "Concentración adquirida: el cono se cierra 1°.";
    static constexpr const char* MENSAJE_ESPECIAL = "Mejora especial adquirida y guardada.";
    static constexpr const char* MENSAJE_REFRESCO = "Nuevas ofertas disponibles.";
    static constexpr const char* SIN_GUARDAR = "%s, pero no se pudo guardar: %s";

    explicit tiendas(std::string name = "Tiendas");

    bool es_personaje = false;
    bool es_juego = false;

    std::vector<std::string> ids;
    std::vector<engine::ObjectRef<engine::Button>> botones;

    void actualizar();
    bool preparar_salida_guardado() override;
    std::vector<std::string> disponibles() const;
    std::string divisa() const;
    int64_t precio_refresco() const;
    void preparar_ofertas();
    static std::string numero(double valor);
    void _comprar_indice(size_t i);
    void _ajustar_layout(double ancho_prueba = -1);
    void _ajustar_fijos();

    // The caption of a button: its "Texto" label, else its own text.
    static std::string texto_de(const engine::Button* boton);
    static void poner_texto(engine::Button* boton, const std::string& texto);

    engine::PanelContainer* panel() const;
    engine::ScrollContainer* scroll() const;
    engine::Container* columna() const;
    engine::GridContainer* rejilla() const;
    engine::Button* refrescar() const;

protected:
    void ready() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    enum class Clase { Arma, Personaje, Juego };
    Clase clase() const;
    void preparar_layout();
    void construir_tarjetas();
    void actualizar_tarjeta(size_t i);
    void actualizar_refresco();
    void conectar_especiales();
    void actualizar_especiales();
    void conectar_fijos();
    void actualizar_fijos();
    void reescribir_textos();
    engine::Button* boton(const std::string& ruta) const;
    // After a purchase that went through: sound, message, banner.
    void informar(const std::string& texto, int64_t factor);
    // The message of an action that went through, with the save failure when there was one.
    static std::string con_guardado(std::string texto);

    void comprar_oferta(const std::string& id);
    void comprar_fijo(const std::string& id);
    void comprar_fijo_pirata(const std::string& id);
    void comprar_concentracion();
    void comprar_especial(const std::string& id);
    void _refrescar();

    engine::Vector2 tamano_aplicado_;
};
