// The location query of the options screen: one HTTPS GET per consent, the
// reply read strictly, never retried and never logged. Only the two
// coordinates the reply gives reach the settings (and the file on Guardar).
#include <optional>
#include <string>

#include "engine/core/variant.h"
#include "engine/net/https_request.h"
#include "engine/resources/resource_loader.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_container.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/posicion_solar.h"
#include "scripts/ui/opciones.h"

namespace {

// Reads the settings resource on each call and returns an empty string if it cannot be loaded or
// is not a dictionary. Both callers treat empty as not configured.
std::string ajuste(const char* clave) {
    std::optional<engine::Variant> datos = engine::ResourceLoader::load(opciones::RUTA_AJUSTES);
    if (!datos || !datos->is_dictionary()) return {};
    return datos->as_dictionary().get_string(clave);
}

// https://host[:port]/ and nothing more: the query is ours to add.
bool raiz_https(const std::string& url) {
    const std::string esquema = "https://";
    // The scheme takes 8 characters, so a text of 9 that ends in a slash has no room for a host
    // and is refused; 10, with a host of one letter, is the shortest accepted.
    if (url.rfind(esquema, 0) != 0 || url.size() <= esquema.size() + 1 || url.back() != '/') return false;
    const std::string anfitrion = url.substr(esquema.size(), url.size() - esquema.size() - 1);
    // The allowed set has no slash, question mark, hash or at sign, so a path, a query, a fragment
    // or user data in the setting makes the whole address invalid.
    for (char c : anfitrion) {
        const bool valido = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                            c == '-' || c == ':';
        if (!valido) return false;
    }
    return true;
}

}  // namespace

std::string opciones::url_ubicacion() {
    std::string url = ajuste("url_ubicacion");
    // An address that does not pass becomes empty, and enviar_consulta_ubicacion() then refuses to
    // send anything.
    return raiz_https(url) ? url : std::string();
}

std::string opciones::servicio_ubicacion() {
    std::string nombre = ajuste("servicio_ubicacion");
    // The fallback fits into the sentence of the consent text, which names whoever receives the
    // request.
    return nombre.empty() ? std::string("el servicio de geolocalización") : nombre;
}

std::string opciones::texto_aviso_ubicacion(const std::string& servicio) {
    return "Para adaptar el día y la noche, el juego puede consultar tu ubicación aproximada mediante tu IP "
           "pública.\n\nSolo si aceptas se contactará por HTTPS con " +
           servicio +
           ", que recibirá tu IP y devolverá coordenadas aproximadas. No se utiliza GPS ni se guarda tu IP. Las "
           "coordenadas solo se guardan en este dispositivo al pulsar Guardar.\n\nPuedes rechazarlo y seguir jugando "
           "sin esta consulta, o introducir coordenadas manualmente. La IP puede situarte incorrectamente con VPN o "
           "redes móviles.";
}

engine::HttpsRequest* opciones::consulta_ubicacion() const { return consulta_ubicacion_.get(); }

// Creates the request and the consent dialog without sending anything. It has to run after
// crear_pestanas_ambiente(), because the button that opens the dialog is looked up by name at the
// end.
void opciones::preparar_consulta_ubicacion() {
    auto* consulta = add_child<engine::HttpsRequest>();
    consulta->set_name("ConsultaUbicacion");
    consulta->set_timeout(TIEMPO_CONSULTA);
    consulta->set_body_size_limit(LIMITE_CONSULTA);
    consulta->request_completed.connect(this, &opciones::recibir_ubicacion);
    consulta_ubicacion_ = consulta;

    auto* aviso = add_child<engine::ConfirmationDialog>("AvisoUbicacion");
    aviso->set_title(TITULO_AVISO_UBICACION);
    aviso->text_width = 560;
    aviso->set_text(texto_aviso_ubicacion(servicio_ubicacion()));
    aviso->set_ok_button_text(BOTON_ACEPTAR_UBICACION);
    aviso->set_cancel_button_text(BOTON_RECHAZAR_UBICACION);
    // The initial focus is on the refusal, so a key pressed by reflex does not give consent.
    aviso->set_initial_focus(aviso->get_cancel_button());
    aviso->get_panel()->set_custom_minimum_size(engine::Vector2(620, 440));
    aviso->confirmed.connect(this, &opciones::aceptar_consulta_ubicacion);
    aviso->canceled.connect(this, &opciones::rechazar_consulta_ubicacion);
    aviso_ubicacion_ = aviso;

    if (auto* b = dynamic_cast<engine::BaseButton*>(find_child("BuscarUbicacion")))
        b->pressed.connect(this, &opciones::mostrar_permiso_ubicacion);
}

void opciones::mostrar_permiso_ubicacion() {
    if (consultando_ubicacion_ || !aviso_ubicacion_) return;
    // Each opening starts without consent, and the pending flag is set before the dialog appears,
    // since aceptar_consulta_ubicacion() ignores a confirmation without it.
    permiso_consulta_ubicacion_ = false;
    aviso_ubicacion_pendiente_ = true;
    aviso_ubicacion_->popup();
}

void opciones::aceptar_consulta_ubicacion() {
    // Accepts one confirmation per opening; a repeated one, or one that arrives after
    // cancelar_ubicacion(), does nothing.
    if (!aviso_ubicacion_pendiente_) return;
    aviso_ubicacion_pendiente_ = false;
    permiso_consulta_ubicacion_ = true;
    solicitar_ubicacion();
}

void opciones::rechazar_consulta_ubicacion() {
    cancelar_ubicacion();
    // Written after the cancel, which may set its own status. The refresh below is needed because
    // the cancel redraws only when a query was running.
    estado_ubicacion_ = ESTADO_RECHAZADA;
    actualizar_ambiente();
}

void opciones::solicitar_ubicacion() {
    if (!permiso_consulta_ubicacion_) return;
    permiso_consulta_ubicacion_ = false;  // spent on this attempt, whatever follows
    // Consent alone is not enough: both options must still be on at this moment, and no other
    // query may be running.
    if (consultando_ubicacion_ || !AmbienteJuego::hora_real || !AmbienteJuego::usar_ubicacion) return;
    // Set before sending, because recibir_ubicacion() drops any answer that arrives while this
    // flag is clear. If the request cannot start, the flag is taken back so that the button opens
    // again.
    consultando_ubicacion_ = true;
    estado_ubicacion_ = ESTADO_CONSULTANDO;
    if (!enviar_consulta_ubicacion()) {
        consultando_ubicacion_ = false;
        estado_ubicacion_ = ESTADO_SIN_INICIO;
    }
    actualizar_ambiente();
}

bool opciones::enviar_consulta_ubicacion() {
    const std::string url = url_ubicacion();
    if (url.empty() || !consulta_ubicacion_) return false;
    return consulta_ubicacion_->request(url + "?" + CONSULTA_UBICACION);
}

void opciones::recibir_ubicacion(engine::HttpResult resultado, int codigo, const std::vector<std::string>&,
                                 const std::string& cuerpo) {
    if (!consultando_ubicacion_) return;  // the answer to a cancelled query
    // Cleared before the redraw at the end, which reads it to enable the query button.
    consultando_ubicacion_ = false;
    engine::Dictionary coordenadas;
    // Anything but a completed request with status 200 leaves the dictionary empty, the same as a
    // body that gives no coordinates. Both count as failure, and coordinates stored earlier are
    // kept.
    if (resultado == engine::HttpResult::Success && codigo == 200) coordenadas = PosicionSolar::leer_respuesta(cuerpo);
    if (coordenadas.empty()) {
        estado_ubicacion_ = ESTADO_FALLIDA;
    } else {
        AmbienteJuego::latitud = coordenadas.get_real("latitud");
        AmbienteJuego::longitud = coordenadas.get_real("longitud");
        AmbienteJuego::ubicacion_valida = true;
        estado_ubicacion_ = ESTADO_OBTENIDA;
    }
    cambiar_ambiente();
}

// Withdraws consent, closes the dialog and stops a running query. It can be called at any time:
// with no query running it returns before touching the status text, so an earlier message stays.
void opciones::cancelar_ubicacion() {
    permiso_consulta_ubicacion_ = false;
    aviso_ubicacion_pendiente_ = false;
    if (aviso_ubicacion_ && aviso_ubicacion_->is_visible()) aviso_ubicacion_->hide();
    if (!consultando_ubicacion_) return;
    if (consulta_ubicacion_) consulta_ubicacion_->cancel();
    consultando_ubicacion_ = false;
    estado_ubicacion_ = ESTADO_CANCELADA;
    actualizar_ambiente();
}

void opciones::on_visibility_changed() {
    panel_opciones::on_visibility_changed();
    // Leaving the screen ends the query and any open question; becoming visible changes nothing
    // here.
    if (!is_visible()) cancelar_ubicacion();
}
