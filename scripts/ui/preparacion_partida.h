#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/control.h"
#include "scripts/performance/salida_guardado.h"

class PersonajeUI;

// Steps both between-phase screens share.
namespace entre_fases {

// Entry: clears the pause, loads the continuation, marks that no match is
// under way and applies fullscreen again. False without a continuation (the
// caller then leaves); otherwise the character, balances and phase snapshot
// come from the continuation.
bool entrar();
// The continuation's phase and wave, 1 when absent.
int64_t fase();
int64_t oleada();
// Rewrites the save at the stored wave and phase, without free bonuses;
// nothing (and true) without a continuation; false when the save failed.
bool preparar_salida_guardado();
// The frame time goes to the phase's shop time while a continuation is loaded.
void registrar_tiempo(double delta);
// Takes the sheet's theme for `pantalla` and shows its portrait in `retrato`
// (either may be null).
void aplicar_ficha(engine::Control* pantalla, engine::Control* retrato,
                   const std::shared_ptr<const PersonajeUI>& ficha);

}  // namespace entre_fases

// The between-phase hub: the character, the phase and the balances, and the
// way to the three crystal shops, the coin-upgrade screen and the main menu.
// Nodes under Centro/Panel/Columna: Retrato, Titulo, Informacion (labels
// and picture), MejorasArma, MejorasPersonaje, ValoresJuego, Continuar,
// Volver (buttons).
class preparacion_partida : public engine::Control, public SalidaGuardado {
public:
    static constexpr const char* COLUMNA = "Centro/Panel/Columna";
    static constexpr const char* TOOLTIP_SIN_MEJORAS = "No hay mejoras asequibles.";
    static constexpr const char* TOOLTIP_TIENDA =
        "Tres ofertas aleatorias y una sección de mejoras fijas. Las cartas se renuevan con Refrescar.";
    static constexpr const char* TOOLTIP_JUEGO = "Tres cartas aleatorias, con botón de refresco.";
    static constexpr const char* TOOLTIP_CONTINUAR = "Revisa tus atributos y las mejoras con monedas antes de entrar.";
    static constexpr const char* TEXTO_AVANZAR = "TIENDA CON MONEDAS / AVANZAR";

    explicit preparacion_partida(std::string name = "PreparacionPartida");

    // The window's close saves through it.
    bool preparar_salida_guardado() override { return entre_fases::preparar_salida_guardado(); }

protected:
    void ready() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;
};
