// Balance of whole runs: for each character, ten seeds (one process each of
// the balance test executable, at most `procesos` at once) play phases 1 to
// 10 with the balance fixture's simple policy, retrying a lost phase. Prints
// per character and phase: wins at the first attempt, attempts (median /
// max), game time of the won attempt (median), lowest life in the won
// attempt; and the time to reach phase 10: game time of every attempt of
// phases 1 to 9 plus 30 s for every visit to the shops before phase 10
// (after each of those attempts), median and worst seed.
// Run by hand: build/bench/equilibrio/bench_equilibrio [seeds, 10] [processes, 6] [characters...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Runs each character and seed as its own child process and reports once all have ended. main
// builds one Trabajo per run; lanzar starts it with its settings in the environment and its
// standard output sent to a file of its own. After wait reports a child's end, leer turns that
// file into Intento records, so a file is not parsed while its child is still writing. informe
// then groups the jobs by character. FASES has to be settled before the first lanzar, because it
// is passed to the children and also bounds the report.
extern char** environ;

namespace {

// JUEGO_EQUILIBRIO_FASES=n plays phases 1 to n instead (quicker looks while tuning).
int FASES = 10;
constexpr double VISITA_TIENDAS = 30.0;

// One attempt as a child printed it. Attempts count from 1: informe takes 0 as "phase not played"
// and 1 as a first-try win.
struct Intento {
    int fase = 0;
    int intento = 0;
    bool gano = false;
    double segundos = 0.0;
    double vida_min = 0.0;
};

struct Trabajo {
    std::string personaje;
    int semilla = 0;  // 1-based index
    std::string salida;
    pid_t pid = -1;
    std::vector<Intento> intentos;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle
// pair: {1, 2, 3, 10} gives 2.5.
double mediana(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

bool lanzar(Trabajo& t) {
    std::vector<std::string> entorno;
    // An inherited phase count is dropped, so the clamped one appended below is the only entry
    // with that name.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("JUEGO_EQUILIBRIO_FASES=", 0) != 0) entorno.emplace_back(*e);
    entorno.push_back("JUEGO_EQUILIBRIO_PERSONAJE=" + t.personaje);
    entorno.push_back("JUEGO_EQUILIBRIO_SEMILLA=" + std::to_string(t.semilla));
    entorno.push_back("JUEGO_EQUILIBRIO_FASES=" + std::to_string(FASES));
    // The pointers are taken only once entorno has stopped growing; a later push_back could move
    // the strings and leave them dangling.
    std::vector<char*> envp;
    for (std::string& e : entorno) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programa = PRUEBAS_EQUILIBRIO;
    std::string filtro = "--gtest_filter=EquilibrioRun.*";
    std::string desactivadas = "--gtest_also_run_disabled_tests";
    char* argv[] = {programa.data(), filtro.data(), desactivadas.data(), nullptr};
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    // These actions apply in the child, so the parent's own output stays on the terminal.
    posix_spawn_file_actions_addopen(&acciones, 1, t.salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns its error number directly; 0 means t.pid now holds the child that main
    // will wait for.
    const int r = posix_spawn(&t.pid, programa.c_str(), &acciones, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    return r == 0;
}

void leer(Trabajo& t) {
    std::ifstream f(t.salida);
    std::string linea;
    while (std::getline(f, linea)) {
        std::istringstream in(linea);
        std::string marca, personaje, si;
        unsigned long long semilla = 0;
        Intento i;
        if (!(in >> marca) || marca != "EQUILIBRIO") continue;
        // A record is kept only if every field parses. "EQUILIBRIO pirata 3 2 1 si 84.5 40"
        // becomes phase 2, attempt 1, won in 84.5 s with lowest life 40; the character and seed
        // are read just to step past them.
        if (in >> personaje >> semilla >> i.fase >> i.intento >> si >> i.segundos >> i.vida_min) {
            i.gano = si == "si";
            t.intentos.push_back(i);
        }
    }
}

void informe(const std::string& personaje, const std::vector<Trabajo*>& runs) {
    const int n = static_cast<int>(runs.size());
    std::printf("\n%s (%d seeds)\n", personaje.c_str(), n);
    std::printf("| phase | won at 1st attempt (of %d) | attempts: median / max | game time to win: median | lowest life when won | seeds that won it |\n", n);
    std::printf("|---|---|---|---|---|---|\n");
    for (int f = 1; f <= FASES; ++f) {
        int primera = 0, ganaron = 0, maximo = 0;
        std::vector<double> intentos, tiempos;
        // -1 means no win seen yet, so the first win sets the value and later ones can only lower
        // it.
        double vida = -1.0;
        for (Trabajo* t : runs) {
            int usados = 0;
            for (const Intento& i : t->intentos) {
                if (i.fase != f) continue;
                usados = std::max(usados, i.intento);
                if (!i.gano) continue;
                ++ganaron;
                if (i.intento == 1) ++primera;
                tiempos.push_back(i.segundos);
                vida = vida < 0.0 ? i.vida_min : std::min(vida, i.vida_min);
            }
            // A seed that never got to this phase is left out, rather than pulling the median down
            // with a 0.
            if (usados == 0) continue;
            intentos.push_back(usados);
            maximo = std::max(maximo, usados);
        }
        if (intentos.empty()) continue;
        std::printf("| %d | %d | %.1f / %d | %.0f s | %.0f | %d |\n", f, primera, mediana(intentos), maximo,
                    mediana(tiempos), std::max(0.0, vida), ganaron);
    }
    std::vector<double> totales;
    int llegaron = 0;
    for (Trabajo* t : runs) {
        double total = 0.0;
        bool gano_9 = false;
        for (const Intento& i : t->intentos) {
            // Attempts at the last phase don't count toward reaching it. With ten phases, nine
            // first-try wins of 60 s give 9 * (60 + 30) = 810 s.
            if (i.fase >= FASES) continue;
            total += i.segundos + VISITA_TIENDAS;
            if (i.fase == FASES - 1 && i.gano) gano_9 = true;
        }
        if (gano_9) ++llegaron;
        // 1e9 stands for "not reached" and sorts behind real times, so back() shows whether some
        // seed fell short.
        totales.push_back(gano_9 ? total : 1e9);
        std::string por_fase;
        for (int f = 1; f <= FASES; ++f) {
            int usados = 0;
            for (const Intento& i : t->intentos)
                if (i.fase == f) usados = std::max(usados, i.intento);
            por_fase += " " + std::to_string(usados);
        }
        std::printf("  seed %d: %s phase 10 after %.0f s; attempts per phase:%s\n", t->semilla,
                    gano_9 ? "reached" : "did NOT reach", total, por_fase.c_str());
    }
    std::sort(totales.begin(), totales.end());
    std::printf("time to reach phase 10: median %.0f s, worst seed %s; %d of %d seeds reached it\n", mediana(totales),
                totales.back() >= 1e9 ? "never" : std::to_string(static_cast<long long>(totales.back())).append(" s").c_str(),
                llegaron, n);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1.
    if (const char* f = std::getenv("JUEGO_EQUILIBRIO_FASES")) FASES = std::clamp(std::atoi(f), 1, 50);
    const int semillas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int procesos = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
    std::vector<std::string> personajes;
    for (int i = 3; i < argc; ++i) personajes.emplace_back(argv[i]);
    if (personajes.empty()) personajes = {"vaquero", "ganster", "pirata"};
    for (const std::string& p : personajes)
        if (p != "vaquero" && p != "ganster" && p != "pirata") {
            std::fprintf(stderr, "unknown character: %s\n", p.c_str());
            return 2;
        }
    // mkdtemp replaces the X's in place and returns the same buffer, so the array must be writable
    // and outlive carpeta.
    char plantilla[] = "/tmp/bench_equilibrio_XXXXXX";
    const char* carpeta = mkdtemp(plantilla);
    if (!carpeta) {
        std::perror("mkdtemp");
        return 1;
    }
    // Filled completely before the first launch: por_pid and runs keep pointers to the elements,
    // which growth would invalidate.
    std::vector<Trabajo> trabajos;
    for (const std::string& p : personajes)
        for (int s = 1; s <= semillas; ++s)
            trabajos.push_back({p, s, std::string(carpeta) + "/" + p + "_" + std::to_string(s) + ".txt", -1, {}});
    std::size_t siguiente = 0;
    int corriendo = 0;
    std::map<pid_t, Trabajo*> por_pid;
    while (siguiente < trabajos.size() || corriendo > 0) {
        // Fills the free slots, then blocks until one child ends. With 30 jobs and 6 slots, six
        // start at once and each finish admits one more.
        while (corriendo < procesos && siguiente < trabajos.size()) {
            Trabajo& t = trabajos[siguiente++];
            if (!lanzar(t)) {
                std::fprintf(stderr, "could not start %s\n", PRUEBAS_EQUILIBRIO);
                return 1;
            }
            por_pid[t.pid] = &t;
            ++corriendo;
        }
        int estado = 0;
        const pid_t pid = wait(&estado);
        if (pid < 0) break;
        if (auto it = por_pid.find(pid); it != por_pid.end()) {
            --corriendo;
            leer(*it->second);
            std::fprintf(stderr, "%s seed %d done (%zu attempts)\n", it->second->personaje.c_str(),
                         it->second->semilla, it->second->intentos.size());
        }
    }
    for (const std::string& p : personajes) {
        std::vector<Trabajo*> runs;
        for (Trabajo& t : trabajos)
            if (t.personaje == p) runs.push_back(&t);
        informe(p, runs);
    }
    // rmdir removes only an empty folder, so the output files go first.
    for (Trabajo& t : trabajos) std::remove(t.salida.c_str());
    rmdir(carpeta);
    return 0;
}
