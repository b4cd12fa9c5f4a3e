// The location query of the options screen against a loopback HTTPS server
// with its own authority: consent, one request per consent, the reply read
// strictly, refusals with their status and no change, and cancellation.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/https_request.h"
#include "engine/resources/package.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/spin_box.h"
#include "engine/ui/tab_container.h"
#include "tests/juego/opciones_pantalla/opciones_fixture.h"
#include "tests/support/tls/tls_test_server.h"

namespace juego_test {
namespace {

using A = AmbienteJuego;
using Servidor = TlsTestServer;

// Every test starts from coordinates 10 and 20 with the real clock and the location switched on,
// so a stray write by a query shows at once. A test first sets up a server or an endpoint, then
// presses the button, then accepts. The answer is seen only by stepping frames, which esperar()
// does.
class OpcionesUbicacionTest : public OpcionesFixture {
protected:
    void SetUp() override {
        OpcionesFixture::SetUp();
        // These statics are set before mostrar(), because the screen takes what is in force when
        // shown as its baseline: hay_cambios() and the discard are measured against it.
        A::hora_real = true;
        A::usar_ubicacion = true;
        A::latitud = 10.0;
        A::longitud = 20.0;
        A::ubicacion_valida = true;
        pantalla->mostrar();
        // The test server is signed by its own authority, so the client has to be given that
        // authority's file. Only the path is set here; the server receives the same path later, in
        // iniciar_servidor().
        pantalla->consulta_ubicacion()->set_ca_file(ca());
        control<engine::TabContainer>("Pestanas")->set_current_tab(2);  // the clock and location tab
        frames();
    }
    void TearDown() override {
        // The server ends before the base fixture is taken down. Tests that never started one come
        // through here too, since resetting an empty unique_ptr does nothing.
        servidor.reset();
        OpcionesFixture::TearDown();
    }
    std::string ca() const { return paquete.file("ca.pem"); }

    // The endpoint of a package of this test; every other resource stays the game's.
    void endpoint(const std::string& url) {
        // The file is written under a relative path in the user folder; once paquete.path() is a
        // package root, the same relative path resolves as a resource.
        ASSERT_TRUE(engine::UserData::make_folders("assets/data"));
        ASSERT_TRUE(engine::UserData::write("assets/data/opciones_pantalla.json",
                                            R"({"url_ubicacion":")" + url + R"(","servicio_ubicacion":"prueba"})"));
        std::vector<std::string> raices = engine::Package::roots();
        // First place lets this package win over the game's own file. The check keeps repeated
        // calls, as in the loop over refused addresses, from adding the same root again.
        if (raices.empty() || raices.front() != paquete.path()) raices.insert(raices.begin(), paquete.path());
        engine::Package::set_roots(raices);
        // Without this a configuration loaded earlier could still be answered from the cache, and
        // a second endpoint() in one test would go unnoticed.
        engine::ResourceLoader::clear_cache();
    }
    void iniciar_servidor(Servidor::Options opciones) {
        servidor = std::make_unique<Servidor>(std::move(opciones), ca());
        ASSERT_TRUE(servidor->ok());
        // The address is asked from the running server, so the endpoint can only be written after
        // the server has been built and found ok.
        endpoint(servidor->url("/"));
    }
    // Presses the search button as the player does.
    void buscar() {
        // A frame step before the click lets pending layout settle, and the one after it lets the
        // dialog come up.
        frames();
        clic(control("BuscarUbicacion"));
        frames();
    }
    // ... and accepts.
    void consultar() {
        buscar();
        // A failed ASSERT leaves only this helper, not the test that called it, which is why the
        // tests check consultando_ubicacion() themselves afterwards.
        ASSERT_TRUE(pantalla->aviso_ubicacion()->is_visible());
        clic(pantalla->aviso_ubicacion()->get_ok_button());
    }
    // Real time passes for the socket while frames are stepped.
    void esperar(double segundos, bool hasta_respuesta = true) {
        // A steady clock sets the deadline, so a change of the system time cannot stretch or cut
        // the wait. Reaching the deadline is no failure in itself: callers assert the state they
        // expect after it.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
        while (std::chrono::steady_clock::now() < fin) {
            frames();
            // By default the wait ends with the query. With hasta_respuesta false the whole time
            // runs, which is what a test needs to show that nothing happens later.
            if (hasta_respuesta && !pantalla->consultando_ubicacion()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Holds only while a test has left the values of SetUp() alone. The last check also rules out
    // a change that is pending but not saved.
    void sin_cambio_de_coordenadas() {
        EXPECT_DOUBLE_EQ(A::latitud, 10.0);
        EXPECT_DOUBLE_EQ(A::longitud, 20.0);
        EXPECT_TRUE(A::ubicacion_valida);
        EXPECT_FALSE(pantalla->hay_cambios());
    }

    // Declared before the server, so it is destroyed after it: the folder holding ca.pem outlives
    // the server that was given that path.
    TempUserFolder paquete;
    std::unique_ptr<Servidor> servidor;
};

TEST_F(OpcionesUbicacionTest, AValidReplySetsTheCoordinatesAsAPendingChange) {
    iniciar_servidor({.body = R"({"success":true,"latitude":40.4168,"longitude":-3.7038})"});
    consultar();
    // Checked before any waiting, while the request is still under way; the button stays disabled
    // for that time, so a second query cannot be started from it.
    EXPECT_TRUE(pantalla->consultando_ubicacion());
    EXPECT_EQ(pantalla->estado_ubicacion(), "Consultando ubicación aproximada…");
    EXPECT_TRUE(control<engine::BaseButton>("BuscarUbicacion")->is_disabled());
    EXPECT_FALSE(pantalla->permiso_consulta_ubicacion()) << "the consent is spent on the attempt";
    esperar(10);
    ASSERT_FALSE(pantalla->consultando_ubicacion());
    // The reply goes straight into the statics of A, so the game uses it at once, while
    // hay_cambios() below still counts it as unsaved.
    EXPECT_DOUBLE_EQ(A::latitud, 40.4168);
    EXPECT_DOUBLE_EQ(A::longitud, -3.7038);
    EXPECT_EQ(pantalla->estado_ubicacion(),
              "Ubicación aproximada por IP. Comprueba las coordenadas; puede no coincidir con tu posición.");
    EXPECT_EQ(texto("NotaUbicacion"), pantalla->estado_ubicacion());
    EXPECT_NEAR(control<engine::SpinBox>("LatitudSolar")->get_value(), 40.4168, 1e-9);
    EXPECT_FALSE(control<engine::BaseButton>("BuscarUbicacion")->is_disabled());
    // The query string is added to the configured root address, which is why the endpoint itself
    // must not bring a path or a query of its own.
    EXPECT_EQ(servidor->last_request_line(), "GET /?fields=success,latitude,longitude HTTP/1.1");
    EXPECT_EQ(servidor->requests(), 1);
    EXPECT_TRUE(pantalla->hay_cambios());
    EXPECT_FALSE(archivo_escrito()) << "the coordinates reach the file only on save";
    clic(control("GuardarOpciones"));
    EXPECT_DOUBLE_EQ(PreferenciasJuego::actuales().get_real("latitud"), 40.4168);
}

// One way for a query to fail. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct CasoRechazo {
    const char* nombre;
    Servidor::Options servidor;
    double tiempo;  // the request's time-out in this case
};

// OpcionesUbicacionTest already derives from ::testing::Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class RechazoUbicacionTest : public OpcionesUbicacionTest, public ::testing::WithParamInterface<CasoRechazo> {};

TEST_P(RechazoUbicacionTest, IsRefusedWithTheStatusAndChangesNothing) {
    const CasoRechazo& caso = GetParam();
    iniciar_servidor(caso.servidor);
    // Set before the request starts. The stalled server needs the short limit: at 0.5 s the query
    // ends well inside the 10 s wait below, while at 12 s it would still be running when that wait
    // gives up.
    pantalla->consulta_ubicacion()->set_timeout(caso.tiempo);
    consultar();
    ASSERT_TRUE(pantalla->consultando_ubicacion());
    esperar(10);
    ASSERT_FALSE(pantalla->consultando_ubicacion());
    EXPECT_EQ(pantalla->estado_ubicacion(),
              "No se pudo obtener la ubicación. Revisa o introduce las coordenadas manualmente.");
    sin_cambio_de_coordenadas();
    // Nothing is retried or followed: the status stays until the player acts.
    esperar(0.3, false);
    // At most one, not exactly one: when the certificate is refused the connection ends before an
    // HTTP request is sent, so the count can stay at 0.
    EXPECT_LE(servidor->requests(), 1);
    EXPECT_FALSE(pantalla->consultando_ubicacion());
    EXPECT_EQ(pantalla->estado_ubicacion(),
              "No se pudo obtener la ubicación. Revisa o introduce las coordenadas manualmente.");
}

// The filler alone is 17000 bytes, above the limit of 16384, while the JSON is well formed and its
// coordinates 1 and 2 are in range. Only the size can be the reason for refusing it.
const std::string kGrande = R"({"success":true,"latitude":1,"longitude":2,"relleno":")" + std::string(17000, 'x') + "\"}";

// Each body is wrong in one respect, so a case points at one check: SinExito has usable
// coordinates but success false, and FueraDeRango has a latitude of 91, just past the limit of 90.
// The large body comes twice: with a declared length it can be refused from the header, without
// one the client has to count the bytes as they arrive.
INSTANTIATE_TEST_SUITE_P(
    Casos, RechazoUbicacionTest,
    ::testing::Values(
        CasoRechazo{"OtraAutoridad", {.certificate = Servidor::Certificate::OtherAuthority}, 12},
        CasoRechazo{"OtroHost", {.certificate = Servidor::Certificate::OtherHost}, 12},
        CasoRechazo{"Redireccion", {.mode = Servidor::Mode::Redirect}, 12},
        CasoRechazo{"CuerpoGrande", {.body = kGrande}, 12},
        CasoRechazo{"CuerpoGrandeSinLongitud", {.body = kGrande, .content_length = false}, 12},
        CasoRechazo{"ServidorParado", {.mode = Servidor::Mode::Stall}, 0.5},
        CasoRechazo{"NoEsJson", {.body = "<html>hola</html>"}, 12},
        CasoRechazo{"SinExito", {.body = R"({"success":false,"latitude":40,"longitude":-3})"}, 12},
        CasoRechazo{"FueraDeRango", {.body = R"({"success":true,"latitude":91,"longitude":-3})"}, 12}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Reads the request object as the screen set it up; the fixture has changed nothing but its
// authority file. The refusal cases set their own time-out, so the real one is checked here.
TEST_F(OpcionesUbicacionTest, TheRealQueryHasTheLocationLimits) {
    EXPECT_DOUBLE_EQ(pantalla->consulta_ubicacion()->get_timeout(), 12.0);
    EXPECT_EQ(pantalla->consulta_ubicacion()->get_body_size_limit(), 16384u);
}

TEST_F(OpcionesUbicacionTest, ConsentIsAskedEveryTimeAndARefusalSendsNothing) {
    iniciar_servidor({.body = R"({"success":true,"latitude":1,"longitude":2})"});
    engine::ConfirmationDialog* aviso = pantalla->aviso_ubicacion();
    buscar();
    ASSERT_TRUE(aviso->is_visible());
    EXPECT_TRUE(pantalla->aviso_ubicacion_pendiente());
    EXPECT_EQ(aviso->get_title(), "Permiso para consultar la ubicación");
    EXPECT_EQ(aviso->get_ok_button()->get_text(), "Aceptar y consultar");
    EXPECT_EQ(aviso->get_cancel_button()->get_text(), "No acepto");
    EXPECT_TRUE(aviso->get_cancel_button()->has_focus()) << "the focus waits on the refusal";
    EXPECT_GE(aviso->get_panel()->get_size().x, 620);
    EXPECT_GE(aviso->get_panel()->get_size().y, 440);

    clic(aviso->get_cancel_button());
    EXPECT_FALSE(aviso->is_visible());
    EXPECT_FALSE(pantalla->aviso_ubicacion_pendiente());
    EXPECT_EQ(texto("NotaUbicacion"), "Permiso no concedido: no se consulta tu IP ni tu ubicación. Puedes introducir "
                                      "coordenadas manualmente.");
    // No query is running, so the default form of esperar() would return after its first step; the
    // full 0.2 s gives a wrongly sent request time to arrive.
    esperar(0.2, false);
    EXPECT_EQ(servidor->requests(), 0);

    // Closing the dialog with the cancel action refuses as well.
    buscar();
    aviso->cancel();
    EXPECT_FALSE(pantalla->permiso_consulta_ubicacion());
    EXPECT_EQ(servidor->requests(), 0);

    // An accepted consent with the real clock switched off meanwhile sends nothing.
    buscar();
    // The static changes behind the open dialog, so the clock setting has to be looked at again
    // when the player accepts, not just when the dialog opens. The consent is used up even though
    // nothing is sent.
    A::hora_real = false;
    clic(aviso->get_ok_button());
    EXPECT_FALSE(pantalla->consultando_ubicacion());
    EXPECT_FALSE(pantalla->permiso_consulta_ubicacion());
    A::hora_real = true;
    pantalla->solicitar_ubicacion();  // no consent left
    EXPECT_FALSE(pantalla->consultando_ubicacion());

    // One query per consent; a second press asks again.
    pantalla->actualizar_ambiente();
    // The clock was switched off and on directly in the statics; this brings the screen's controls
    // in line with them before the button is pressed again.
    consultar();
    esperar(10);
    // The count runs over the whole test, so 1 also confirms that the three earlier attempts sent
    // nothing.
    EXPECT_EQ(servidor->requests(), 1);
    pantalla->solicitar_ubicacion();
    pantalla->aceptar_consulta_ubicacion();  // not pending: nothing
    esperar(0.2, false);
    EXPECT_EQ(servidor->requests(), 1);
    buscar();
    EXPECT_TRUE(aviso->is_visible());
}

TEST_F(OpcionesUbicacionTest, ALateReplyAfterCancelChangesNothing) {
    // The reply comes 300 ms after the request, the cancel follows at once and the wait below
    // lasts a full second, so the late answer falls inside the time watched.
    iniciar_servidor({.mode = Servidor::Mode::DelayedReply,
                      .body = R"({"success":true,"latitude":1,"longitude":2})",
                      .delay_ms = 300});
    consultar();
    ASSERT_TRUE(pantalla->consultando_ubicacion());
    clic(control("HoraUbicacion"));  // switched off during the query
    EXPECT_FALSE(A::usar_ubicacion);
    EXPECT_FALSE(pantalla->consultando_ubicacion());
    EXPECT_EQ(pantalla->estado_ubicacion(), "Consulta cancelada.");
    esperar(1.0, false);
    EXPECT_DOUBLE_EQ(A::latitud, 10.0);
    EXPECT_EQ(pantalla->estado_ubicacion(), "Consulta cancelada.");
    // Even a reply handed over after the cancel is dropped by the screen.
    pantalla->consulta_ubicacion()->request_completed.emit(engine::HttpResult::Success, 200, {},
                                                           R"({"success":true,"latitude":1,"longitude":2})");
    // The signal carried success, status 200 and a valid body with latitude 1, so only the
    // cancelled state of the screen can have kept 10 in place.
    EXPECT_DOUBLE_EQ(A::latitud, 10.0);
    EXPECT_EQ(pantalla->estado_ubicacion(), "Consulta cancelada.");
}

TEST_F(OpcionesUbicacionTest, EveryWayOfLeavingOrTypingCancelsTheQuery) {
    // This server gives no answer, so in each round the end of the query comes from the action and
    // not from a reply.
    iniciar_servidor({.mode = Servidor::Mode::Stall});
    // One way to end a query: what the player or the host does, and the status it must leave.
    // Typing and discarding leave their own status instead of the cancel text.
    struct Caso {
        const char* nombre;
        std::function<void()> accion;
        const char* estado;
    };
    const std::vector<Caso> casos = {
        {"latitud tecleada", [this] { control<engine::Range>("LatitudSolar")->set_value(-33.5); },
         "Coordenadas introducidas manualmente."},
        {"hora real apagada", [this] { clic(control("HoraReal")); }, "Consulta cancelada."},
        {"volver", [this] { pantalla->solicitar_volver(); }, "Consulta cancelada."},
        {"ocultada por el anfitrion", [this] { pantalla->hide(); }, "Consulta cancelada."},
        {"descartar", [this] { pantalla->descartar(); }, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The actions of earlier rounds leave the clock off, the screen hidden or values changed,
        // so each round restores the switches first, then shows the screen and refreshes it.
        A::hora_real = A::usar_ubicacion = true;
        pantalla->mostrar();
        pantalla->actualizar_ambiente();
        consultar();
        ASSERT_TRUE(pantalla->consultando_ubicacion());
        caso.accion();
        EXPECT_FALSE(pantalla->consultando_ubicacion());
        // The request itself must be stopped too; clearing only the screen's own flag would leave
        // the connection open behind it.
        EXPECT_FALSE(pantalla->consulta_ubicacion()->is_busy());
        EXPECT_EQ(pantalla->estado_ubicacion(), caso.estado);
    }
    // The first round types -33.5, and each later mostrar() takes that as its baseline. The
    // discard in the last round therefore returns to -33.5 and not to the 10 of SetUp(), so the
    // order of the cases matters.
    EXPECT_DOUBLE_EQ(A::latitud, -33.5) << "the discard keeps what was in force at the showing";
}

TEST_F(OpcionesUbicacionTest, TypedCoordinatesDuringAQuery) {
    A::ubicacion_valida = false;
    // SetUp() has already shown the screen with valid coordinates; showing it again makes the
    // invalid state the one a discard returns to.
    pantalla->mostrar();
    iniciar_servidor({.mode = Servidor::Mode::Stall});
    consultar();
    // Typing a single coordinate is enough to cancel the query and mark the position as valid; the
    // longitude keeps the 20 it had.
    control<engine::Range>("LatitudSolar")->set_value(48.8566);
    EXPECT_FALSE(pantalla->consultando_ubicacion());
    EXPECT_TRUE(A::ubicacion_valida);
    EXPECT_DOUBLE_EQ(A::latitud, 48.8566);
    EXPECT_DOUBLE_EQ(A::longitud, 20.0);
    EXPECT_EQ(texto("NotaUbicacion"), "Coordenadas introducidas manualmente.");
    // The discard empties the status and brings the earlier coordinates back.
    clic(control("DescartarOpciones"));
    EXPECT_EQ(pantalla->estado_ubicacion(), "");
    EXPECT_FALSE(A::ubicacion_valida);
    EXPECT_DOUBLE_EQ(A::latitud, 10.0);
}

TEST_F(OpcionesUbicacionTest, AnEndpointThatIsNotAnHttpsRootNeverStarts) {
    // Only https, a host and a closing slash pass. The entries break this one by one: another
    // scheme, a path, a query, no slash after the host, a user name.
    for (const char* url : {"http://127.0.0.1/", "https://127.0.0.1/ruta", "https://127.0.0.1/?a=b", "https://127.0.0.1",
                            "https://user@127.0.0.1/", "file:///etc/passwd", ""}) {
        SCOPED_TRACE(url);
        endpoint(url);
        EXPECT_EQ(opciones::url_ubicacion(), "");
        // The address does not keep the dialog from opening; the attempt fails after the consent,
        // and the button is free again for another press.
        consultar();
        EXPECT_FALSE(pantalla->consultando_ubicacion());
        EXPECT_EQ(pantalla->estado_ubicacion(), "No se pudo consultar. Puedes introducir las coordenadas manualmente.");
        EXPECT_FALSE(control<engine::BaseButton>("BuscarUbicacion")->is_disabled());
        sin_cambio_de_coordenadas();
    }
}

TEST_F(OpcionesUbicacionTest, TheShippedEndpointAndConsentText) {
    // Goes back to the default package roots and drops cached files, so the values below come from
    // the game's own configuration.
    engine::Package::reset();
    engine::ResourceLoader::clear_cache();
    const std::string url = opciones::url_ubicacion();
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix without scanning the rest of the address.
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_FALSE(opciones::servicio_ubicacion().empty());
    EXPECT_EQ(pantalla->aviso_ubicacion()->get_text(), opciones::texto_aviso_ubicacion(opciones::servicio_ubicacion()));
    // A made-up service name shows where the name goes in the text and keeps this check
    // independent of the configured service.
    EXPECT_EQ(opciones::texto_aviso_ubicacion("ejemplo.net"),
              "Para adaptar el día y la noche, el juego puede consultar tu ubicación aproximada mediante tu IP "
              "pública.\n\nSolo si aceptas se contactará por HTTPS con ejemplo.net, que recibirá tu IP y devolverá "
              "coordenadas aproximadas. No se utiliza GPS ni se guarda tu IP. Las coordenadas solo se guardan en este "
              "dispositivo al pulsar Guardar.\n\nPuedes rechazarlo y seguir jugando sin esta consulta, o introducir "
              "coordenadas manualmente. La IP puede situarte incorrectamente con VPN o redes móviles.");
}

}  // namespace
}  // namespace juego_test
