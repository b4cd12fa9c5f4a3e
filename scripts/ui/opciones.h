#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/ui/accept_dialog.h"
#include "scripts/ui/panel_opciones.h"

namespace engine {
class HttpsRequest;
class TabContainer;
class Texture2D;
enum class HttpResult;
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
    // The privacy page shipped with the game, opened when no address is set.
    static constexpr const char* PAGINA_PRIVACIDAD = "assets/ui/privacidad.html";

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

    // --- clock, location and weather tabs (opciones_ambiente.cpp, opciones_ubicacion.cpp)
    // The query sent to the geolocation endpoint of RUTA_AJUSTES.
    static constexpr const char* CONSULTA_UBICACION = "fields=success,latitude,longitude";
    static constexpr double TIEMPO_CONSULTA = 12.0;
    static constexpr std::size_t LIMITE_CONSULTA = 16384;
    static constexpr const char* TITULO_AVISO_UBICACION = "Permiso para consultar la ubicación";
    static constexpr const char* BOTON_ACEPTAR_UBICACION = "Aceptar y consultar";
    static constexpr const char* BOTON_RECHAZAR_UBICACION = "No acepto";
    static constexpr const char* ESTADO_MANUAL = "Coordenadas introducidas manualmente.";
    static constexpr const char* ESTADO_RECHAZADA =
        "Permiso no concedido: no se consulta tu IP ni tu ubicación. Puedes introducir coordenadas manualmente.";
    static constexpr const char* ESTADO_CONSULTANDO = "Consultando ubicación aproximada…";
    static constexpr const char* ESTADO_SIN_INICIO = "No se pudo consultar. Puedes introducir las coordenadas manualmente.";
    static constexpr const char* ESTADO_FALLIDA =
        "No se pudo obtener la ubicación. Revisa o introduce las coordenadas manualmente.";
    static constexpr const char* ESTADO_OBTENIDA =
        "Ubicación aproximada por IP. Comprueba las coordenadas; puede no coincidir con tu posición.";
    static constexpr const char* ESTADO_CANCELADA = "Consulta cancelada.";

    // Adds the clock and location, sky and wind, and weather tabs (at crear()).
    static void crear_pestanas_ambiente(engine::TabContainer* pestanas);

    // After a control wrote its setting: the environment follows, then the tab
    // and the save and discard buttons.
    void cambiar_ambiente();
    // Every control and text of the environment tabs from AmbienteJuego and
    // the location state, without change notifications.
    void actualizar_ambiente();
    // The weather tab shows one kind's note at a time (0 heat … 4 rain).
    void mostrar_nota_fenomeno(int indice);

    void preparar_consulta_ubicacion();
    void mostrar_permiso_ubicacion();
    void aceptar_consulta_ubicacion();
    void rechazar_consulta_ubicacion();
    void solicitar_ubicacion();
    bool enviar_consulta_ubicacion();
    void recibir_ubicacion(engine::HttpResult resultado, int codigo, const std::vector<std::string>& cabeceras,
                           const std::string& cuerpo);
    void cancelar_ubicacion();

    // The endpoint ("https://host/", nothing after the root; empty when
    // missing or not of that form) and the service's name from RUTA_AJUSTES.
    static std::string url_ubicacion();
    static std::string servicio_ubicacion();
    // The consent dialog's text for that service.
    static std::string texto_aviso_ubicacion(const std::string& servicio);

    const std::string& estado_ubicacion() const { return estado_ubicacion_; }
    bool consultando_ubicacion() const { return consultando_ubicacion_; }
    bool aviso_ubicacion_pendiente() const { return aviso_ubicacion_pendiente_; }
    bool permiso_consulta_ubicacion() const { return permiso_consulta_ubicacion_; }
    engine::HttpsRequest* consulta_ubicacion() const;
    engine::ConfirmationDialog* aviso_ubicacion() const { return aviso_ubicacion_.get(); }
    const engine::Dictionary& referencia_reloj() const { return referencia_reloj_; }
    const engine::Dictionary& referencia_variaciones() const { return referencia_variaciones_; }

protected:
    void enter_tree() override;
    // Hidden by its host (also by the in-match result): a query in flight stops.
    void on_visibility_changed() override;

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

    void conectar_ambiente();
    // The first control of an environment tab that takes the focus.
    void enfocar_pestana_ambiente(int indice);
    engine::Dictionary referencia_reloj_;
    engine::Dictionary referencia_variaciones_;
    engine::ObjectRef<engine::HttpsRequest> consulta_ubicacion_;
    engine::ObjectRef<engine::ConfirmationDialog> aviso_ubicacion_;
    bool consultando_ubicacion_ = false;
    std::string estado_ubicacion_;
    bool aviso_ubicacion_pendiente_ = false;
    bool permiso_consulta_ubicacion_ = false;
};
