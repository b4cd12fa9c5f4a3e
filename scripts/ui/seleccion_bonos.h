#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/ui/control.h"

namespace engine {
class BaseButton;
class Button;
class Container;
class Label;
}  // namespace engine

class PersonajeUI;

// The level-up card panel: one large button per offer of the bonus node.
// It only reports what the player does; the in-match controller decides.
// Expects the scene's Centro/Panel/Columna/{Subtitulo,Tarjetas,Refrescar,Omitir}.
class seleccion_bonos : public engine::Control {
public:
    explicit seleccion_bonos(std::string name = "SeleccionBonos");

    engine::Signal<int> elegida;
    engine::Signal<> refrescar_pedido;
    engine::Signal<> omitida;

    // Rebuilds every card from the offers and shows the panel.
    void mostrar(const std::vector<engine::Dictionary>& ofertas, int64_t nivel, int64_t restantes,
                 const std::shared_ptr<const PersonajeUI>& ficha, int64_t refrescos = 0);
    void ocultar() { hide(); }

    // Every number on the panel: two decimals.
    static std::string numero(double valor);

    // The card buttons now shown, in offer order.
    std::vector<engine::Button*> tarjetas() const;

protected:
    void enter_tree() override;

private:
    engine::Button* crear_tarjeta(int indice, engine::Dictionary oferta, const engine::Color& texto,
                                  const engine::Color& tenue);

    engine::ObjectRef<engine::Label> subtitulo_;
    engine::ObjectRef<engine::Container> fila_tarjetas_;
    engine::ObjectRef<engine::Button> refrescar_;
    engine::ObjectRef<engine::Button> omitir_;
    std::vector<engine::ObjectRef<engine::Button>> botones_;
    bool conectado_ = false;
};
