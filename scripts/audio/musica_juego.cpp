/*
 * Keeps the music matched to the current scene. Each frame process derives a context, lets
 * cambiar_contexto pick a channel and set the two target levels, then moves both levels towards
 * them and writes the volumes. The channels swap roles through activo, and each player carries its
 * context in the meta `tema`, which tells a returning track from a stale one. When the active
 * channel's track ends, fin_de_tema steps that context's index and reloads the same channel. The
 * players exist only once ready has run.
 */
#include "scripts/audio/musica_juego.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/canal_sonido.h"
#include "scripts/audio/sonido_musica.h"
#include "scripts/ui/estado_partida.h"

const std::vector<std::string> MusicaJuego::TEMAS_MENU = {"assets/audio/musica/titulo",
                                                          "assets/audio/musica/titulo_3_editado"};
const std::vector<std::string> MusicaJuego::TEMAS_VAQUERO = {"assets/audio/musica/vaquero",
                                                             "assets/audio/musica/vaquero_2"};
const std::vector<std::string> MusicaJuego::TEMAS_GANSTER = {"assets/audio/musica/ganster",
                                                             "assets/audio/musica/ganster_2"};
const std::vector<std::string> MusicaJuego::TEMAS_PIRATA = {"assets/audio/musica/pirata_2",
                                                            "assets/audio/musica/pirata_instrumental"};
// Must stay below the four lists: these statics are initialised in order of definition, and
// front() reads the lists. A new key also needs a branch in lista_de and indice_de, since
// fin_de_tema uses both results without a null check.
const std::map<std::string, std::string, std::less<>> MusicaJuego::TEMAS = {
    {"titulo", TEMAS_MENU.front()},
    {"vaquero", TEMAS_VAQUERO.front()},
    {"ganster", TEMAS_GANSTER.front()},
    {"pirata", TEMAS_PIRATA.front()},
};
const std::vector<std::string> MusicaJuego::PANTALLAS_PERSONAJE = {
    "scenes/ui/preparacion_partida", "scenes/ui/continuacion_personaje", "scenes/ui/tiendas",
    "scenes/ui/tienda_personaje",    "scenes/ui/tienda_juego",
};

MusicaJuego::MusicaJuego() : Node("MusicaJuego") {}

const std::vector<std::string>* MusicaJuego::lista_de(std::string_view contexto) {
    if (contexto == "titulo") return &TEMAS_MENU;
    if (contexto == "vaquero") return &TEMAS_VAQUERO;
    if (contexto == "ganster") return &TEMAS_GANSTER;
    if (contexto == "pirata") return &TEMAS_PIRATA;
    return nullptr;
}

int* MusicaJuego::indice_de(std::string_view contexto) {
    if (contexto == "titulo") return &indice_menu;
    if (contexto == "vaquero") return &indice_vaquero;
    if (contexto == "ganster") return &indice_ganster;
    if (contexto == "pirata") return &indice_pirata;
    return nullptr;
}

std::string MusicaJuego::contexto_de_escena(const engine::SceneTree& arbol) {
    engine::Node* escena = arbol.get_current_scene();
    const std::string& ruta = arbol.get_current_scene_path();
    if (!escena || ruta == ESCENA_MENU) return "titulo";
    bool de_personaje = escena->is_in_group("mundo_manga") ||
                        std::find(PANTALLAS_PERSONAJE.begin(), PANTALLAS_PERSONAJE.end(), ruta) !=
                            PANTALLAS_PERSONAJE.end();
    if (!de_personaje) return "titulo";
    const std::string& personaje = EstadoPartida::personaje_actual;
    // Other names, the empty one included, fall back to vaquero, so the result is a key of TEMAS
    // in every case.
    if (personaje == "pirata" || personaje == "ganster") return personaje;
    return "vaquero";
}

void MusicaJuego::ready() {
    // Music and fades keep running while the tree is paused.
    set_process_mode(engine::ProcessMode::Always);
    SonidoMusica::configurar();
    rng_menu.randomize();
    for (int* indice : {&indice_menu, &indice_vaquero, &indice_ganster, &indice_pirata})
        *indice = static_cast<int>(rng_menu.randi_range(0, 1));
    for (int canal = 0; canal < 2; ++canal) {
        auto* r = add_child<engine::AudioStreamPlayer>("Tema_" + std::to_string(canal));
        r->set_bus(SonidoMusica::BUS);
        r->set_volume_db(canal_sonido::decibelios(0.0));
        r->finished.connect(this, [this, canal] { fin_de_tema(canal); });
        reproductores[canal] = engine::ObjectRef<engine::AudioStreamPlayer>(r);
    }
}

void MusicaJuego::exit_tree() {
    for (auto& r : reproductores)
        if (r) r->stop();
}

bool MusicaJuego::cargar_y_tocar(int canal, const std::string& tema) {
    engine::AudioStreamPlayer* r = reproductores[canal].get();
    const std::vector<std::string>* lista = lista_de(tema);
    int* indice = indice_de(tema);
    if (!r || !lista || !indice) return false;
    r->stop();
    r->set_meta("tema", tema);
    const std::string& ruta = (*lista)[static_cast<std::size_t>(*indice) % lista->size()];
    std::string error;
    auto origen = engine::AudioStream::load_resource(ruta, &error);
    if (!origen) {
        engine::log_error("musica: " + error);
        return false;
    }
    // A fresh copy, so the looping of another holder never reaches it.
    auto copia = origen->duplicate();
    copia->set_loop(false);
    r->set_stream(copia);
    r->play();
    return true;
}

void MusicaJuego::cambiar_contexto(const std::string& nuevo) {
    // process calls this every frame while a scene is loaded, so the usual case ends here.
    // contexto is stored before the load, so a track that fails to load is not retried each frame.
    if (!TEMAS.contains(nuevo) || nuevo == contexto) return;
    contexto = nuevo;
    int canal = 1 - activo;
    // A quick return: a channel still fading out this context's track comes
    // back up from where it is, without restarting.
    for (int i = 0; i < 2; ++i) {
        engine::AudioStreamPlayer* r = reproductores[i].get();
        if (r && r->is_playing() && r->get_meta("tema").as_string() == nuevo) {
            canal = i;
            break;
        }
    }
    engine::AudioStreamPlayer* r = reproductores[canal].get();
    // False for a quick return, which keeps its level and position. Otherwise the channel starts
    // from silence, cutting off whatever it still played: going from titulo to vaquero to pirata
    // within one fade drops titulo at once.
    if (r && (!r->is_playing() || r->get_meta("tema").as_string() != nuevo)) {
        niveles[canal] = 0.0;
        r->set_volume_db(canal_sonido::decibelios(0.0));
        cargar_y_tocar(canal, nuevo);
    }
    activo = canal;
    destinos[canal] = 1.0;
    destinos[1 - canal] = 0.0;
}

void MusicaJuego::fin_de_tema(int canal) {
    // A channel that is fading out may also reach its end; it stays silent, because only the
    // active one continues its playlist.
    if (!TEMAS.contains(contexto) || canal != activo) return;
    engine::AudioStreamPlayer* r = reproductores[canal].get();
    if (!r || r->get_meta("tema").as_string() != contexto) return;
    // With two tracks the index goes 0, 1, 0. It is kept across context changes, so a context
    // comes back with the track it last had.
    const std::vector<std::string>* lista = lista_de(contexto);
    int* indice = indice_de(contexto);
    *indice = (*indice + 1) % static_cast<int>(lista->size());
    // Straight on at the channel's present level: no fade between tracks.
    cargar_y_tocar(canal, contexto);
}

void MusicaJuego::process(double delta) {
    engine::SceneTree* arbol = get_tree();
    if (arbol && arbol->get_current_scene()) cambiar_contexto(contexto_de_escena(*arbol));
    // The level change for this frame: a delta of 0.2 s gives 0.25, so a full fade takes four such
    // frames. A negative or non-finite delta moves nothing.
    double paso = std::isfinite(delta) ? std::max(0.0, delta) / FUNDIDO : 0.0;
    for (int canal = 0; canal < 2; ++canal) {
        double& nivel = niveles[canal];
        double destino = destinos[canal];
        // min and max stop exactly at the target, which the equality test below relies on.
        nivel = nivel < destino ? std::min(destino, nivel + paso) : std::max(destino, nivel - paso);
        engine::AudioStreamPlayer* r = reproductores[canal].get();
        if (!r) continue;
        r->set_volume_db(canal_sonido::decibelios(nivel));
        // Once stopped, the channel no longer qualifies for a quick return, so its context would
        // start its track from the beginning.
        if (destino == 0.0 && nivel == 0.0 && r->is_playing()) r->stop();
    }
}
