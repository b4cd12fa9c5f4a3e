#include "scenes/game/partida_fase1.h"

#include "engine/scene/scene_registry.h"
#include "scenes/characters/vaquero_humano_base.h"
#include "scenes/ui/interfaz_partida.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/environment/ambientacion_escena.h"
#include "scripts/environment/nivel_desierto.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/config_progresion.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/ui/controlador_partida.h"

namespace escenas {

std::unique_ptr<gestor_partida> construir_partida_fase1() {
    auto raiz = construir_partida_fase1(std::make_unique<gestor_partida>());
    raiz->set_name("PartidaFase1");
    return raiz;
}

std::unique_ptr<gestor_partida> construir_partida_fase1(std::unique_ptr<gestor_partida> raiz) {
    raiz->config_oleadas = std::make_shared<ConfigOleadas>(*ConfigOleadas::cargar(RUTA_OLEADAS_FASE1));
    raiz->catalogo = CatalogoEnemigos::cargar(CatalogoEnemigos::RUTA);
    raiz->config_progresion = ConfigProgresion::cargar(ConfigProgresion::RUTA);

    // The level first, then the terrain service that reads its markers, then
    // the character: each is ready before the next one looks at it.
    nivel_desierto::construir(raiz.get());
    raiz->add_child<terreno_interactivo>()->set_name("TerrenoInteractivo");
    raiz->add_child(construir_vaquero_humano_base());
    raiz->add_child<engine::Node3D>("Enemigos");
    raiz->add_child<GestorOleadas>()->set_name("GestorOleadas");
    raiz->add_child<ProgresionExperiencia>()->set_name("Progresion");
    raiz->add_child<BonosPartida>()->set_name("Bonos");
    // Sun, sky, fog and clouds follow the clock and the weather.
    ambientacion_escena::construir(raiz.get());
    raiz->add_child<camara_isometrica>()->set_name("CamaraIsometrica");
    // Last: the interface reads the player and the bonus node when it enters.
    raiz->add_child(construir_interfaz_partida());
    return raiz;
}

void registrar_escenas_partida() {
    engine::SceneRegistry::register_scene(RUTA_PARTIDA_FASE1,
                                          [] { return std::unique_ptr<engine::Node>(construir_partida_fase1()); });
}

}  // namespace escenas
