#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/ui/control.h"
#include "scripts/performance/salida_guardado.h"

// The coin-upgrade screen between phases: the character's effective
// attributes, the four permanent coin upgrades and the way into the next
// match. Nodes under Centro/Panel/Columna: Datos/Retrato, Datos/Informacion,
// Saldo, Mensaje, Tarjetas/<card> (buttons), Acciones/Volver,
// Acciones/Continuar.
class continuacion_personaje : public engine::Control, public SalidaGuardado {
public:
    static constexpr const char* COLUMNA = "Centro/Panel/Columna";
    // Upgrade ids, in card order, and the card node of each.
    static constexpr std::array<const char*, 4> IDS{"fuerza", "vida", "monedas", "frecuencia_monedas"};
    static constexpr std::array<const char*, 4> TARJETAS{"Fuerza", "Vida", "Monedas", "FrecuenciaMonedas"};

    // The label inside each card that shows its caption.
    static constexpr const char* TEXTO_TARJETA = "Texto";
    static constexpr const char* TEXTO_AVANZAR = "AVANZAR A LA SIGUIENTE FASE";
    static constexpr const char* MENSAJE_FASE_PENDIENTE =
        "Puedes volver a las tiendas. Al avanzar perderás las divisas restantes.";
    static constexpr const char* MENSAJE_SUERTE = "¡Suerte! Mejora ×%d, solo esta compra.";
    static constexpr const char* MENSAJE_COMPRA = "Mejora adquirida y guardada. Puedes seguir comprando.";
    static constexpr const char* TOOLTIP_SIN_MONEDAS = "No tienes suficientes monedas";
    static constexpr const char* TOOLTIP_CONSERVA = "El aumento acumulado se conserva entre fases; el precio se reinicia";
    static constexpr const char* TOOLTIP_REINICIA = "Se conserva al morir; se reinicia al cambiar de fase";

    explicit continuacion_personaje(std::string name = "ContinuacionPersonaje");

    // Rebuilds every text and every card.
    void actualizar();
    // A card pressed: buys the upgrade, reports it and rebuilds.
    void comprar(std::string_view id);
    // The window's close saves through it.
    bool preparar_salida_guardado() override;
    // Two decimals.
    static std::string n(double valor);

protected:
    void ready() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    engine::Control* nodo(const std::string& ruta) const;
    bool conectado_ = false;
};
