/*
 * Declares the menu together with its visible texts, which the source file uses both as plain
 * labels and as printf-style formats. The underscore methods are the steps behind the buttons and
 * are public, so they can be called without a click; the accessors expose the picker and dialogs
 * that are currently open. Opening and closing steps come in pairs that hide and show the same
 * button column.
 */
#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/control.h"

namespace engine {
class AcceptDialog;
class Button;
class ConfirmationDialog;
class Label;
}  // namespace engine
class panel_opciones;

// The main menu: continue or start a run through the character picker, the
// embedded options, the test panel, the audio credits and quitting. Every
// run decision is a call into EstadoPartida. Scene nodes are found by their
// unique names anywhere below the menu: Columna, BotonContinuar, BotonNueva,
// BotonPrueba, BotonCargar, BotonOpciones, BotonSalir, Nota, Prueba,
// InfoPrueba, BotonPruebaVolver, Opciones.
class menu_principal : public engine::Control {
public:
    // Default text of the note: it returns whenever the pointer leaves a hinted button and stands
    // in for an empty tooltip.
    static constexpr const char* NOTA_ACCIONES =
        "CONTINUAR empieza en la oleada 1 de la fase, conservando tus divisas y mejoras permanentes. Elige vaquero, "
        "gánster o pirata; las tiendas de cristales ofrecen tres cartas aleatorias y botón de refresco, salvo los "
        "bonuses fijos del trabuco. CARGAR PARTIDA aún no está disponible.";
    static constexpr const char* HINT_SIN_PARTIDA = "No hay partida guardada";
    // Replaces HINT_SIN_PARTIDA when no character has a save but at least one save could not be
    // read.
    static constexpr const char* HINT_ILEGIBLE = "No se pudo leer la partida guardada";
    static constexpr const char* HINT_CARGAR = "La selección de partidas aún no está disponible";
    static constexpr const char* TEXTO_PRUEBA =
        "No hay experimentos activos. El vaquero manga se integró en el juego principal; el gánster, la Thompson y "
        "las tiendas completas ya forman parte de la versión principal.";
    static constexpr const char* SIN_GUARDADO = "Sin partida guardada";
    // Takes one int, the phase. The wave is fixed text, in line with NOTA_ACCIONES: continuing
    // begins at wave 1 of the phase.
    static constexpr const char* GUARDADO = "Guardado · Fase %d · Oleada 1";
    static constexpr const char* GUARDADO_ILEGIBLE = "No se pudo leer la partida guardada";
    // Added on a second line under GUARDADO_ILEGIBLE, and just when the picker is opened for a new
    // run.
    static constexpr const char* ILEGIBLE_SE_CONSERVA = "Al empezar se conserva aparte, sin borrarla";
    static constexpr const char* NO_DISPONIBLE = "Aún no disponible";
    static constexpr const char* TITULO_REEMPLAZO = "Ya hay una partida de este personaje";
    // Any change to the placeholders must be matched in _confirmar_personaje, as the compiler may
    // not check a format passed this way.
    static constexpr const char* TEXTO_REEMPLAZO =
        "%s tiene una partida guardada.\n\nFase %d · Oleada %d\nMonedas: %.2f\nCristales de arma: %.2f\n"
        "Cristales de personaje: %.2f\nCristales de juego: %.2f\n\nSi empiezas una partida nueva, perderás el "
        "progreso y las mejoras de esta partida. Esta acción no se puede deshacer.";
    static constexpr const char* TEXTO_CREDITOS_BOTON = "Créditos de audio";
    static constexpr const char* TITULO_CREDITOS = "Créditos de audio";
    static constexpr const char* TEXTO_CREDITOS =
        "Todos los sonidos de este juego son propios: se sintetizan al compilarlo con su generador de audio "
        "(tools/generador_audio).\n"
        "Disparo del trabuco (trabuco/mosquete_chispa_t2): generado por esa herramienta.\n"
        "Música de menú y de personajes: compuesta y sintetizada por la misma herramienta.\n"
        "Efectos, ambiente y trueno: generados por la misma herramienta.\n"
        "No se usa ningún sonido de bibliotecas ni de terceros.";

    // Characters of the picker, in order.
    static constexpr std::string_view IDS[] = {"vaquero", "ganster", "pirata"};

    explicit menu_principal(std::string name = "MenuPrincipal");
    ~menu_principal() override;

    void _actualizar_estado();
    // True opens the picker for continuing, false for a new run; the flag travels with the choice
    // down to _iniciar_personaje.
    void _elegir_personaje(bool continuar);
    void _confirmar_personaje(const std::string& id, bool continuar);
    // Does nothing for an unavailable character. It does not ask about an existing save;
    // _confirmar_personaje does that.
    void _iniciar_personaje(const std::string& id, bool continuar);
    void _abrir_prueba();
    // With false the focus is left where it is, for callers that set it themselves.
    void _cerrar_prueba(bool mover_foco = true);
    void _abrir_opciones();
    void _cerrar_opciones(bool mover_foco = true);
    void _cambiar_pantalla(bool activa);
    void _cambiar_depuracion(bool activa);

    // The character's game scene is built into this game.
    static bool personaje_disponible(std::string_view id);
    // The picker's description line of a character.
    static const char* descripcion(std::string_view id);

    // Null while no picker is open.
    engine::Control* selector() const { return selector_.get(); }
    engine::ConfirmationDialog* confirmacion() const;
    engine::AcceptDialog* creditos() const;

protected:
    void ready() override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    // The body is in the source file, so this template can be used just from there.
    template <class T>
    T* unico(std::string_view nombre) const;
    void poner_nota(const std::string& texto);
    void enfocar_inicio();
    // True waits with the removal until the frame ends, needed when the call comes from a button
    // inside the picker.
    void cerrar_selector(bool al_final_del_cuadro);
    void anadir_creditos();
    void abrir_creditos();

    // These three are reset to empty on closing, and that emptiness is what the code tests to know
    // whether something is open.
    engine::ObjectRef<engine::Control> selector_;
    engine::ObjectRef<engine::ConfirmationDialog> confirmacion_;
    engine::ObjectRef<engine::AcceptDialog> creditos_;
};
