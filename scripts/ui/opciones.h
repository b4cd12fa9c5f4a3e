#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/ui/accept_dialog.h"
#include "scripts/ui/panel_opciones.h"

namespace engine {
class Texture2D;
}  // namespace engine

// The options screen shared by the main menu and the in-match layer. Every
// change applies at once; nothing is written until the player saves, and
// leaving with changes goes through the unsaved-changes guard. Controls are
// found by name under the screen (see crear()).
class opciones : public panel_opciones {
public:
    static constexpr const char* ICONO_ALTAVOZ = "assets/ui/iconos/altavoz.png";
    static constexpr const char* ICONO_SILENCIADO = "assets/ui/iconos/altavoz_silenciado.png";
    // Data resource holding the privacy-policy address ("url_privacidad").
    static constexpr const char* RUTA_AJUSTES = "assets/data/opciones_pantalla";

    static constexpr const char* TITULO_CONFIRMACION = "Cambios sin guardar";
    static constexpr const char* TEXTO_CONFIRMACION =
        "Has cambiado las opciones. ¿Quieres guardar los cambios antes de volver?";
    static constexpr const char* BOTON_GUARDAR_Y_VOLVER = "Guardar y volver";
    static constexpr const char* BOTON_SEGUIR_EDITANDO = "Seguir editando";
    static constexpr const char* BOTON_DESCARTAR_Y_VOLVER = "Descartar y volver";
    static constexpr const char* TEXTO_ERROR_GUARDADO =
        "No se pudieron guardar las opciones. Los cambios siguen pendientes.";

    explicit opciones(std::string name = "Opciones");
    ~opciones() override;

    // The screen with its whole layout, hidden.
    static std::unique_ptr<opciones> crear();

    void mostrar() override;
    void solicitar_volver() override;

    bool guardar();
    void descartar();
    bool hay_cambios() const;
    void actualizar_cambios();

    void sincronizar();
    void actualizar_sonido();
    void actualizar_estilo_pestanas();
    void enfocar_pestana(int indice);

    // Opens the privacy page in the browser; false when it could not be opened.
    bool abrir_privacidad();
    // The address from the data resource; empty when it is missing.
    static std::string url_privacidad();

    const engine::Dictionary& referencia() const { return referencia_; }
    engine::ConfirmationDialog* confirmacion() const { return confirmacion_.get(); }
    engine::AcceptDialog* error_guardado() const { return error_guardado_.get(); }

protected:
    void enter_tree() override;

private:
    void conectar_controles();
    void crear_dialogos();
    void mostrar_compilacion();
    void tomar_referencia();
    bool dialogo_abierto() const;

    engine::Dictionary referencia_;
    engine::ObjectRef<engine::ConfirmationDialog> confirmacion_;
    engine::ObjectRef<engine::AcceptDialog> error_guardado_;
    std::shared_ptr<engine::Texture2D> altavoz_;
    std::shared_ptr<engine::Texture2D> silenciado_;
    bool conectado_ = false;
};
