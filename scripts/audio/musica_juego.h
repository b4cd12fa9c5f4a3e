#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/scene/node.h"

namespace engine {
class AudioStreamPlayer;
class SceneTree;
}  // namespace engine

// The music manager: lives under the root for the whole run, derives a music
// context from the current scene every frame (the title music or the current
// character's) and cross-fades between two channels when it changes. Each
// context alternates the two tracks of its playlist; tracks do not loop.
class MusicaJuego : public engine::Node {
public:
    static const std::vector<std::string> TEMAS_MENU;
    static const std::vector<std::string> TEMAS_VAQUERO;
    static const std::vector<std::string> TEMAS_GANSTER;
    static const std::vector<std::string> TEMAS_PIRATA;
    // Context -> its first track; the keys are the contexts that exist.
    static const std::map<std::string, std::string, std::less<>> TEMAS;
    static const std::vector<std::string> PANTALLAS_PERSONAJE;
    static constexpr double FUNDIDO = 0.8;  // seconds of a full fade
    static constexpr const char* ESCENA_MENU = "scenes/ui/menu_principal";

    MusicaJuego();

    std::array<engine::ObjectRef<engine::AudioStreamPlayer>, 2> reproductores;
    std::array<double, 2> niveles{0.0, 0.0};
    std::array<double, 2> destinos{0.0, 0.0};
    std::string contexto;
    int activo = 0;
    int indice_menu = 0;
    int indice_vaquero = 0;
    int indice_ganster = 0;
    int indice_pirata = 0;
    engine::RandomNumberGenerator rng_menu;

    // The context the current scene of `arbol` asks for.
    static std::string contexto_de_escena(const engine::SceneTree& arbol);
    static const std::vector<std::string>* lista_de(std::string_view contexto);

    void cambiar_contexto(const std::string& nuevo);
    // A channel's track ran out.
    void fin_de_tema(int canal);

protected:
    void ready() override;
    void process(double delta) override;
    void exit_tree() override;

private:
    int* indice_de(std::string_view contexto);
    // Loads a fresh copy of the context's current track onto the channel,
    // looping off, and starts it; false when the track cannot be loaded.
    bool cargar_y_tocar(int canal, const std::string& tema);
};
