#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/render/canvas_item.h"

namespace engine {
class CanvasItem;
struct InputEvent;
}  // namespace engine

class BonosPartida;
class apuntar_objetivo;
class hud_partida;
class menu_pausa;
class menu_resultado;
class panel_opciones;
class seleccion_bonos;

// The interface layer of a game scene (a direct child of the match root):
// feeds the HUD, announces level rises, opens the level-up cards while the
// bonus node has pending choices, shows the result when the run ends, opens
// and closes the pause panel and the options screen, toggles the debug panel
// and leaves the match through the run state. Runs also while paused.
//
// Children: HUD, Pausa, SeleccionBonos, and optionally Opciones, Resultado
// and IndicadoresEnemigos (moved to be drawn beneath every panel).
class controlador_partida : public engine::CanvasLayer {
public:
    static constexpr const char* TITULO_MUERTA = "PARTIDA TERMINADA";
    static constexpr const char* TITULO_COMPLETADA = "PRUEBA DE FASE COMPLETADA";

    explicit controlador_partida(std::string name = "Interfaz");
    ~controlador_partida() override;

    // Exported paths, relative to this layer.
    std::string ruta_personaje = "../Vaquero";
    std::string ruta_depuracion = "../Interfaz/Ayuda";

    // --- reactions to the panels' signals
    void abrir_pausa();
    void reanudar();
    void abrir_opciones();
    void cerrar_opciones();
    void elegir_tarjeta(int indice);
    void omitir_eleccion();
    void refrescar_tarjetas();
    void siguiente_paso();
    void volver_al_menu();
    void salir();

    // --- the per-frame watches (process runs them in this order)
    void vigilar_nivel();
    void vigilar_resultado();
    void vigilar_bonos();

    // --- read by tests
    const std::optional<int64_t>& ultimo_nivel() const { return ultimo_nivel_; }
    bool resultado_mostrado() const { return resultado_mostrado_; }
    hud_partida* hud() const;
    menu_pausa* pausa() const;
    menu_resultado* resultado() const;
    seleccion_bonos* seleccion() const;
    panel_opciones* opciones() const;

protected:
    void ready() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    // A node found by a path from this layer, kept while the path still
    // leads to it: every panel is asked for several times a frame.
    // The cast is kept with it: a live node never changes its class.
    // While the node the path starts from reads the same subtree version
    // (nothing below it added, removed, moved or renamed), the path still
    // leads there without a check.
    template <class T>
    struct Enlace {
        engine::ObjectRef<engine::Node> nodo;
        T* tipado = nullptr;
        std::string ruta;
        engine::ObjectRef<engine::Node> origen;
        uint64_t version = 0;
        int subidas = -1;  // leading ".." of the path; -1: not kept by version
    };
    template <class T>
    T* enlazar(Enlace<T>& enlace, std::string_view ruta) const;
    // Whether `ruta` from this layer leads to `nodo`, checked from the node
    // up; false also for path shapes it does not check (they are looked up).
    bool lleva_a(std::string_view ruta, const engine::Node* nodo) const;
    // The node `subidas` parents up from this layer, or null.
    const engine::Node* ancestro(int subidas) const;
    template <class T>
    void recordar_version(Enlace<T>& enlace) const;

    BonosPartida* bonos() const;
    engine::Node* personaje() const;
    engine::CanvasItem* panel_depuracion() const;
    // The help panel follows the debug option and hides under the options
    // screen; the HUD and the health bars hide under the options screen and
    // the card panel, all but the level notice under the card panel.
    void aplicar_depuracion();
    void cubrir_hud();
    // The HUD from the run state and the player, at once.
    void refrescar_hud();
    // The death replay is playing (the tree's "repeticion_muerte" metadata).
    bool repeticion_en_curso() const;
    void preparar_salida();

    mutable Enlace<hud_partida> hud_;
    mutable Enlace<menu_pausa> pausa_;
    mutable Enlace<menu_resultado> resultado_;
    mutable Enlace<seleccion_bonos> seleccion_;
    mutable Enlace<panel_opciones> opciones_;
    mutable Enlace<engine::CanvasItem> barras_, depuracion_;
    mutable Enlace<BonosPartida> bonos_;
    mutable Enlace<engine::Node> personaje_;
    mutable Enlace<apuntar_objetivo> jugador_;
    std::optional<int64_t> ultimo_nivel_;
    int indice_hud_ = -1;  // the HUD's place while the card panel has it drawn above
    bool resultado_mostrado_ = false;
    std::string estado_resultado_;
};
