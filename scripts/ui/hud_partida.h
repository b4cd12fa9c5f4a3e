#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/math/color.h"
#include "engine/ui/control.h"
#include "scripts/ui/lectura_hud.h"
#include "scripts/ui/meta_hud.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class PersonajeUI;
class adaptador_personaje;

// The in-match heads-up display: portrait and name, life, phase and wave,
// the four balances, the weapon with its ammunition, status and cartridge
// marks, level and experience, the phase statistics, the boss bar, the pause
// button and the level-up notice. It reads the player only through the
// sheet's adapter and the run state only through the snapshot it is given.
//
// Children, found by name: Retrato, Nombre, BarraVida, ValorVida, Fase,
// Oleada, Monedas, Cristales, CristalesPersonaje, CristalesJuego, Arma,
// Municion, EstadoArma, Cartuchos (metadata "icono": the picture path of a
// mark), Nivel, BarraXp, ValorXp, EstadisticasFase, BotonPausa, CentroJefe,
// NombreJefe, BarraJefe, ValorJefe; the weapon icon at RUTA_ICONO_ARMA.
class hud_partida : public engine::Control {
public:
    static constexpr const char* VACIO = "—";
    static constexpr const char* RUTA_ICONO_ARMA =
        "Margen/Marco/FilaInferior/GrupoInfIzquierda/PlacaArma/CajaArma/IconoArma";
    static constexpr double INTERVALO_MOVIL = 0.05;
    static constexpr double DURACION_AVISO = 1.6;
    static constexpr double FUNDIDO_AVISO = 0.6;
    static constexpr int MAXIMO_CARTUCHOS = 10;

    hud_partida();
    explicit hud_partida(std::string nombre);
    ~hud_partida() override;

    // A HUD named "HUD" with its whole control tree, full-rect.
    static std::unique_ptr<hud_partida> crear();

    engine::Signal<> pausa_pedida;

    // Stores the player node and the sheet (either may be null); takes the
    // sheet's theme, name, portrait and adapter, then updates at once.
    void configurar(engine::Node* personaje, std::shared_ptr<const PersonajeUI> ficha);
    // Weapon icon, then the adapter's readout of the player.
    void actualizar_desde_juego();
    // One player readout (ignored when equal to the last one shown).
    void actualizar(const LecturaHud& datos);
    // The same from the dictionary form.
    void actualizar(const engine::Dictionary& datos);
    // One run-state snapshot (ignored when equal to the last one shown).
    void actualizar_meta(const MetaHud& meta);
    // The same from the dictionary form.
    void actualizar_meta(const engine::Dictionary& meta);
    void mostrar_aviso_nivel(int64_t nivel);
    // Hides (or shows again) every panel but the level notice: under the card
    // panel the notice of the level that opened it must still be seen, so it
    // moves to the strip below the cards.
    void cubrir(bool cubierto);

    // "%02d:%02d:%02d" of hours (not wrapped), minutes and seconds; negative counts as 0.
    static std::string formato_tiempo(double segundos);

    // --- read by the tests and the controller
    engine::Color color_acento() const { return acento_; }
    engine::Color color_tenue() const { return tenue_; }
    engine::Label* aviso_nivel() const;
    double tiempo_aviso() const { return tiempo_aviso_; }
    const std::string& clave_icono() const { return clave_icono_; }

protected:
    void enter_tree() override;
    void process(double delta) override;
    void on_theme_changed() override;

private:
    void preparar();
    void leer_colores();
    void construir_cartuchos(int64_t capacidad);
    void encender_cartuchos(int64_t balas, int64_t capacidad, bool recargando);
    void actualizar_icono_arma();
    template <class T = engine::Node>
    T* hijo(const char* nombre) const;
    engine::Node* buscar_hijo(const char* nombre) const;

    bool preparado_ = false;
    engine::ObjectRef<engine::Node> personaje_;
    std::shared_ptr<const PersonajeUI> ficha_;
    std::unique_ptr<adaptador_personaje> adaptador_;
    double temporizador_movil_ = 0.0;
    bool hay_lectura_ = false;
    LecturaHud ultima_lectura_;
    bool hay_meta_ = false;
    MetaHud ultima_meta_;
    engine::Color acento_{0.9, 0.8, 0.55, 1.0};
    engine::Color tenue_{0.6, 0.6, 0.6, 1.0};
    int64_t cartuchos_construidos_ = -1;
    std::string clave_icono_;
    engine::ObjectRef<engine::Label> aviso_;
    // Children already found by name: the HUD reads them every frame.
    mutable std::map<std::string, engine::ObjectRef<engine::Node>, std::less<>> hijos_;
    double tiempo_aviso_ = 0.0;
};
