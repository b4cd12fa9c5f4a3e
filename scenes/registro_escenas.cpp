/*
 * Gathers the registration functions of the separate scene modules into one call. It builds no
 * scene itself; it only runs each module's function in turn. A new module's scenes become
 * reachable by path only once its function is called, so this list is the place to add it.
 */
#include "scenes/registro_escenas.h"

#include "scenes/characters/ganster.h"
#include "scenes/characters/registro_escenas_vaquero.h"
#include "scenes/enemies/registro_escenas_enemigos.h"
#include "scenes/environments/niveles.h"
#include "scenes/game/partida_fase1.h"
#include "scenes/game/partida_pirata.h"
#include "scenes/game/partidas_prueba.h"
#include "scenes/performance/medicion_android.h"
#include "scenes/pickups/registro_escenas_botin.h"
#include "scenes/tests/escenas_desarrollo.h"
#include "scenes/ui/pantalla_menu.h"
#include "scenes/ui/pantallas_entre_fases.h"
#include "scenes/ui/pantallas_tiendas.h"
#include "scripts/replay/registro_repeticion.h"
#include "scripts/ui/adaptador_vaquero.h"

void registrar_escenas() {
    registrar_escenas_vaquero();
    registrar_escenas_ganster();
    registrar_escenas_enemigos();
    escenas::registrar_escenas_niveles();
    registrar_escenas_botin();
    registrar_adaptadores_hud();
    escenas::registrar_escenas_partida();
    escenas::registrar_escenas_pirata();
    escenas::registrar_escenas_entre_fases();
    escenas::registrar_escena_menu();
    escenas::registrar_escenas_tiendas();
    // The test matches, like the development scenes at the end, are registered unconditionally,
    // with no build switch around them.
    escenas::registrar_partidas_prueba();
    repeticion::registrar();
    escenas::registrar_escena_medicion();
    escenas::registrar_escenas_desarrollo();
}
