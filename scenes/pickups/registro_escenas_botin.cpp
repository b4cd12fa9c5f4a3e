/*
 * Links the loot paths to the pickup builders. The coin builder takes no arguments and is
 * registered directly, while the three crystals share one builder, each wrapped in a lambda that
 * fixes its currency.
 */
#include "scenes/pickups/registro_escenas_botin.h"

#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"
#include "scenes/pickups/cristal_recogible.h"
#include "scenes/pickups/moneda_recogible.h"
#include "scripts/game/botin_partida.h"

void registrar_escenas_botin() {
    engine::SceneRegistry::register_scene(botin_partida::ESCENA_MONEDA, escena_moneda_recogible::crear);
    // The currency text must match what the crystal builder compares against, or the pickup
    // silently comes out blue.
    engine::SceneRegistry::register_scene(botin_partida::ESCENA_CRISTAL_ARMA,
                                          [] { return escena_cristal_recogible::crear("cristales"); });
    engine::SceneRegistry::register_scene(botin_partida::ESCENA_CRISTAL_PERSONAJE,
                                          [] { return escena_cristal_recogible::crear("cristales_personaje"); });
    engine::SceneRegistry::register_scene(botin_partida::ESCENA_CRISTAL_JUEGO,
                                          [] { return escena_cristal_recogible::crear("cristales_juego"); });
}
