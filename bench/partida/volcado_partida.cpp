// A seeded dump of a headless match, to show that a change which should keep
// behaviour keeps it bit for bit: for each character, the game scene with a
// mixed wave (three of every robot kind, a fallen one replaced at once) around
// a shooting character kept alive, stepped 1,800 times; after every 600 steps
// every node's path, kind and global transform and every bone's pose are
// written with exact (hexadecimal) numbers. Two builds that behave the same
// write the same bytes.
// Run by hand: build-*/bench/partida/volcado_partida OUT_FOLDER [steps, default 1800]
// Writes OUT_FOLDER/<character>.txt.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/random.h"
#include "engine/io/user_data.h"
#include "engine/math/transform3d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/skeleton_3d.h"
#include "engine/resources/package.h"
#include "engine/scene/node.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"

// Every generator the game seeds "unpredictably" draws from these two: in this
// program they give the same answer every time, so each run draws the same.
unsigned int std::random_device::_M_getval() { return 0x5eed; }
std::chrono::system_clock::time_point std::chrono::_V2::system_clock::now() noexcept {
    return std::chrono::system_clock::time_point{};
}

namespace {

constexpr int ENEMIGOS = 12;
constexpr double DELTA = 1.0 / 60.0;
const std::vector<std::string> MEZCLA = {"dron_interceptor", "robot_asalto", "robot_blindado", "centinela_plasma"};

void escribir(std::FILE* f, const engine::Vector3& v) { std::fprintf(f, " %a %a %a", v.x, v.y, v.z); }

void volcar(std::FILE* f, engine::Node* nodo) {
    std::fprintf(f, "%s [%s]", nodo->get_path().c_str(), typeid(*nodo).name());
    if (auto* n3 = dynamic_cast<engine::Node3D*>(nodo)) {
        const engine::Transform3D& t = n3->get_global_transform();
        escribir(f, t.basis.x);
        escribir(f, t.basis.y);
        escribir(f, t.basis.z);
        escribir(f, t.origin);
    }
    std::fputc('\n', f);
    if (auto* esqueleto = dynamic_cast<engine::Skeleton3D*>(nodo)) {
        for (int b = 0; b < esqueleto->get_bone_count(); ++b) {
            const engine::Quaternion q = esqueleto->get_bone_pose_rotation(b);
            std::fprintf(f, "  %s", esqueleto->get_bone_name(b).c_str());
            escribir(f, esqueleto->get_bone_pose_position(b));
            std::fprintf(f, " %a %a %a %a", q.x, q.y, q.z, q.w);
            escribir(f, esqueleto->get_bone_pose_scale(b));
            std::fputc('\n', f);
        }
    }
    for (int i = 0; i < nodo->get_child_count(); ++i) volcar(f, nodo->get_child(i));
}

int vivos(GestorOleadas* oleadas) {
    int n = 0;
    for (auto& ref : oleadas->vivos)
        if (auto* e = dynamic_cast<enemigo_esfera*>(ref.get()); e && e->alive) ++n;
    return n;
}

bool partida(const std::string& personaje, const std::filesystem::path& salida, int pasos) {
    engine::GlobalRandom::seed(19);
    EstadoPartida::reiniciar();
    EstadoPartida::configurar_personaje(personaje);
    EstadoPartida::nueva_partida();
    engine::SceneTree arbol;
    engine::PhysicsWorld mundo;
    mundo.attach(arbol);
    arbol.change_scene_to_file(EstadoPartida::ruta_juego_activa());
    arbol.physics_step(DELTA);
    arbol.process_frame(DELTA);
    auto* g = dynamic_cast<gestor_partida*>(arbol.get_current_scene());
    if (!g || !g->gestor_oleadas || !g->jugador) {
        std::fprintf(stderr, "%s: la escena de juego no se abrió\n", personaje.c_str());
        return false;
    }
    GestorOleadas* oleadas = g->gestor_oleadas.get();
    oleadas->detener();
    oleadas->rng.set_seed(12);
    std::size_t siguiente = 0;
    auto reponer = [&] {
        while (vivos(oleadas) < ENEMIGOS) {
            oleadas->pendientes.assign(1, MEZCLA[siguiente++ % MEZCLA.size()]);
            oleadas->_aparecer();
        }
    };
    reponer();
    apuntar_objetivo* jugador = g->jugador.get();
    std::FILE* f = std::fopen((salida / (personaje + ".txt")).c_str(), "w");
    if (!f) return false;
    for (int i = 1; i <= pasos; ++i) {
        jugador->health = jugador->max_health;
        arbol.physics_step(DELTA);
        arbol.process_frame(DELTA);
        arbol.set_paused(false);
        reponer();
        if (i % 600 == 0 || i == pasos) {
            std::fprintf(f, "== paso %d, %d enemigos aparecidos\n", i, static_cast<int>(siguiente));
            volcar(f, arbol.get_root());
        }
    }
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: volcado_partida CARPETA [pasos]\n");
        return 2;
    }
    const std::filesystem::path salida = argv[1];
    const int pasos = argc > 2 ? std::atoi(argv[2]) : 1800;
    std::filesystem::create_directories(salida);
    engine::Package::reset();  // the build's own package
    const std::filesystem::path carpeta = std::filesystem::temp_directory_path() /
                                          ("volcado_partida_usuario_" + std::to_string(::getpid()));
    std::filesystem::create_directories(carpeta);
    engine::UserData::set_root(carpeta.string());
    registrar_escenas();
    bool bien = true;
    for (const char* personaje : {"vaquero", "ganster", "pirata"}) bien = partida(personaje, salida, pasos) && bien;
    std::filesystem::remove_all(carpeta);
    return bien ? 0 : 1;
}
