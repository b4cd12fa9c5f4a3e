// End to end: the real `juego` on its own X server (Xvfb) with a temporary
// user data folder opens its window, and closing that window ends the game
// with exit code 0. Skipped while the build has no window platform, or when
// Xvfb or Xlib are missing.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/scratch_package.h"
#include "tests/support/xvfb_server.h"
#include "tests/support/temp_user_folder.h"

namespace {

using Reloj = std::chrono::steady_clock;

// What the game logs when it has no window platform.
constexpr const char* SIN_VENTANA = "Sin plataforma de ventana";
// Both limits are upper bounds, not fixed waits: the window is looked for about every 100 ms and
// the exit every 50 ms, so a quick run ends early.
constexpr auto ESPERA_VENTANA = std::chrono::seconds(60);
constexpr auto ESPERA_SALIDA = std::chrono::seconds(30);

// Xlib, loaded at run time so the suite needs no link to it.
struct Xlib {
    // The handle and the function pointers are null until `cargar` fills them; none may be called
    // unless it returned true.
    void* biblioteca = nullptr;
    Display* (*abrir)(const char*) = nullptr;
    int (*cerrar)(Display*) = nullptr;
    Window (*raiz)(Display*) = nullptr;
    Atom (*atomo)(Display*, const char*, Bool) = nullptr;
    Status (*arbol)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*propiedad)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                     unsigned char**) = nullptr;
    int (*liberar)(void*) = nullptr;
    Status (*enviar)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*vaciar)(Display*) = nullptr;

    // False when the library or one of the functions is missing; the chain of && stops at the
    // first gap. The handle is kept even then, and the destructor closes it.
    bool cargar() {
        biblioteca = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!biblioteca) return false;
        auto f = [this](auto& destino, const char* nombre) {
            // `destino` is a reference to a function pointer, so its own type, with the reference
            // stripped, gives the cast its target. Each pointer's declaration must therefore match
            // the Xlib function named beside it, as the compiler cannot check this.
            destino = reinterpret_cast<std::remove_reference_t<decltype(destino)>>(dlsym(biblioteca, nombre));
            return destino != nullptr;
        };
        return f(abrir, "XOpenDisplay") && f(cerrar, "XCloseDisplay") && f(raiz, "XDefaultRootWindow") &&
               f(atomo, "XInternAtom") && f(arbol, "XQueryTree") && f(propiedad, "XGetWindowProperty") &&
               f(liberar, "XFree") && f(enviar, "XSendEvent") && f(vaciar, "XFlush");
    }
    ~Xlib() {
        if (biblioteca) dlclose(biblioteca);
    }
};

std::string ruta_del_juego() {
    char ruta[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", ruta, sizeof(ruta) - 1);
    if (n <= 0) return {};
    // `readlink` writes no terminating zero, so the length it returned marks the end of the path.
    std::string propia(ruta, static_cast<std::size_t>(n));
    // <build>/tests/tests_juego_arranque -> <build>/juego
    for (int i = 0; i < 2; ++i) propia = propia.substr(0, propia.rfind('/'));
    return propia + "/juego";
}

std::string buscar_en_path(const std::string& programa) {
    const char* path = std::getenv("PATH");
    std::string resto = path ? path : "/usr/bin:/bin";
    std::size_t inicio = 0;
    // The <= lets the last entry through, which has no colon after it. With "/usr/bin:/bin", 13
    // characters long, the passes start at 0 and 9; the next start would be 14 and ends the loop.
    while (inicio <= resto.size()) {
        std::size_t fin = resto.find(':', inicio);
        if (fin == std::string::npos) fin = resto.size();
        const std::string candidato = resto.substr(inicio, fin - inicio) + "/" + programa;
        if (access(candidato.c_str(), X_OK) == 0) return candidato;
        inicio = fin + 1;
    }
    return {};
}

// A child process this test started; killed and reaped when left running.
struct Proceso {
    pid_t pid = -1;
    bool terminado = false;
    int estado = 0;

    // Asks without blocking and reaps the child when it has ended. `terminado` keeps a reaped pid
    // from being waited for again, and `estado` means something only once it is true.
    bool sigue() {
        if (pid <= 0 || terminado) return false;
        if (waitpid(pid, &estado, WNOHANG) == pid) terminado = true;
        return !terminado;
    }
    // True when the child ended within the limit. It does not stop a child that is still running;
    // that is left to the destructor.
    bool esperar(std::chrono::seconds limite) {
        const auto fin = Reloj::now() + limite;
        while (sigue() && Reloj::now() < fin) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return terminado;
    }
    ~Proceso() {
        // The pid check matters: `kill` with -1 would signal every process the user may signal.
        // Skips and failed assertions leave the test early and rely on this clean-up.
        if (pid > 0 && !terminado) {
            kill(pid, SIGKILL);
            waitpid(pid, &estado, 0);
        }
    }
};

// Starts Xvfb on a free display; its number, or nullopt.
std::optional<int> arrancar_xvfb(const std::string& xvfb, Proceso& servidor) {
    const int numero = test::launch_xvfb(xvfb.c_str(), servidor.pid);
    // Display 0 is a valid number, so only negative results count as failure.
    if (numero < 0) return std::nullopt;
    return numero;
}

// The first window, depth first, whose _NET_WM_PID is `pid`.
Window ventana_de(Xlib& x, Display* pantalla, Window nodo, Atom atomo_pid, pid_t pid) {
    Atom tipo = 0;
    int formato = 0;
    unsigned long cuantos = 0, restantes = 0;
    unsigned char* datos = nullptr;
    // Asks for a single 32-bit item of type CARDINAL. A window without the property still returns
    // Success, but with no items, so `cuantos` is checked too.
    if (x.propiedad(pantalla, nodo, atomo_pid, 0, 1, False, XA_CARDINAL, &tipo, &formato, &cuantos, &restantes,
                    &datos) == Success &&
        datos) {
        // Xlib hands over format 32 data as an array of C longs, even where a long has 64 bits,
        // hence the read through unsigned long.
        const bool es = cuantos == 1 && formato == 32 && *reinterpret_cast<unsigned long*>(datos) ==
                                                             static_cast<unsigned long>(pid);
        x.liberar(datos);
        if (es) return nodo;
    }
    Window raiz = 0, padre = 0;
    Window* hijos = nullptr;
    unsigned int n = 0;
    Window encontrada = 0;
    // No match here, so the children are searched in turn until one branch finds the window. The
    // list belongs to the caller and is freed with XFree; 0 comes back when nothing matches.
    if (x.arbol(pantalla, nodo, &raiz, &padre, &hijos, &n)) {
        for (unsigned int i = 0; i < n && !encontrada; ++i) encontrada = ventana_de(x, pantalla, hijos[i], atomo_pid, pid);
        if (hijos) x.liberar(hijos);
    }
    return encontrada;
}

TEST(JuegoEnVentana, ClosingTheWindowEndsTheGameWithZero) {
    const std::string juego = ruta_del_juego();
    if (access(juego.c_str(), X_OK) != 0) GTEST_SKIP() << "no juego executable at " << juego;
    const std::string xvfb = buscar_en_path("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    Xlib x;
    if (!x.cargar()) GTEST_SKIP() << "libX11 is not available";

    // Declared before the data folder, the package and `partida`, so it is destroyed after them:
    // on an early return the game is killed first, then its folders go, then the X server.
    Proceso servidor;
    const std::optional<int> numero = arrancar_xvfb(xvfb, servidor);
    if (!numero) GTEST_SKIP() << "Xvfb did not start";
    const std::string display = ":" + std::to_string(*numero);

    juego_test::TempUserFolder datos;
    juego_test::ScratchPackage paquete;
    const auto [variable_paquete, carpeta_paquete] = paquete.variable();
    int salida_error[2];
    ASSERT_EQ(pipe(salida_error), 0);
    // In a sanitizer build the system's GL and D-Bus libraries leak at exit,
    // which would change the exit code; the headless suites check the game's
    // own memory.
    const char* opciones = std::getenv("ASAN_OPTIONS");
    // Options already set are kept and the new one goes last: "a=1" becomes "a=1:detect_leaks=0",
    // while an unset or empty variable gives just "detect_leaks=0".
    const std::string asan =
        std::string(opciones ? opciones : "") + (opciones && *opciones ? ":" : "") + "detect_leaks=0";
    Proceso partida;
    partida.pid = fork();
    if (partida.pid == 0) {
        close(salida_error[0]);
        dup2(salida_error[1], STDERR_FILENO);
        // Set in the child only, so the test's own environment stays as it was. Removing the SDL
        // and Wayland variables keeps the tester's desktop session from steering the game away
        // from this X server.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_DATA_HOME", datos.path().c_str(), 1);
        setenv(variable_paquete.c_str(), carpeta_paquete->c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        execl(juego.c_str(), "juego", static_cast<char*>(nullptr));
        // Reached only if `execl` failed. `_exit` skips the exit handlers and buffered output
        // copied from the test process, which would otherwise run twice.
        _exit(127);
    }
    // The parent's copy of the write end has to go, or the pipe would never report its end after
    // the game exits.
    close(salida_error[1]);
    // With an empty pipe `read` now returns at once instead of blocking, so the log can be drained
    // inside the polling loop.
    fcntl(salida_error[0], F_SETFL, O_NONBLOCK);
    std::string registro;
    auto leer_registro = [&] {
        char bufer[4096];
        ssize_t n;
        while ((n = read(salida_error[0], bufer, sizeof(bufer))) > 0) registro.append(bufer, static_cast<std::size_t>(n));
    };

    Display* pantalla = x.abrir(display.c_str());
    ASSERT_NE(pantalla, nullptr);
    // False creates the name if the server does not know it yet, as the game may not have come
    // that far.
    const Atom atomo_pid = x.atomo(pantalla, "_NET_WM_PID", False);
    Window ventana = 0;
    const auto fin = Reloj::now() + ESPERA_VENTANA;
    while (!ventana && Reloj::now() < fin) {
        leer_registro();
        // Looked at before the process state, so a game that has logged this and already ended
        // leads to a skip, not a failure.
        if (registro.find(SIN_VENTANA) != std::string::npos) {
            x.cerrar(pantalla);
            close(salida_error[0]);
            GTEST_SKIP() << "this build has no window platform";
        }
        // A game that ended early cannot open a window any more; the failure below then shows its
        // log without using up the whole wait.
        if (!partida.sigue()) break;
        ventana = ventana_de(x, pantalla, x.raiz(pantalla), atomo_pid, partida.pid);
        if (!ventana) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    leer_registro();
    if (!ventana) {
        x.cerrar(pantalla);
        close(salida_error[0]);
        FAIL() << "no window appeared; the game logged:\n" << registro;
    }

    // What a window manager sends when the player closes the window.
    XEvent cierre{};
    cierre.xclient.type = ClientMessage;
    cierre.xclient.window = ventana;
    cierre.xclient.message_type = x.atomo(pantalla, "WM_PROTOCOLS", False);
    cierre.xclient.format = 32;
    cierre.xclient.data.l[0] = static_cast<long>(x.atomo(pantalla, "WM_DELETE_WINDOW", False));
    cierre.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the game.
    x.enviar(pantalla, ventana, False, NoEventMask, &cierre);
    // Xlib buffers its requests; without the flush the message could sit here while the test waits
    // for the exit.
    x.vaciar(pantalla);

    const bool termino = partida.esperar(ESPERA_SALIDA);
    leer_registro();
    // Released before the assertions, since a failing ASSERT leaves the function at once.
    x.cerrar(pantalla);
    close(salida_error[0]);
    ASSERT_TRUE(termino) << "the game went on after its window was closed; it logged:\n" << registro;
    // The exit code can be read only after a normal exit; a game ended by a signal stops here.
    ASSERT_TRUE(WIFEXITED(partida.estado)) << registro;
    EXPECT_EQ(WEXITSTATUS(partida.estado), 0) << registro;
}

}  // namespace
