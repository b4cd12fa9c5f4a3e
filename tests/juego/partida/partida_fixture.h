#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/json.h"
#include "engine/core/variant.h"
#include "engine/io/user_data.h"
#include "engine/physics/physics_world.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_registry.h"
#include "scenes/registro_escenas.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace partida_test {

// A headless tree with the game's package, a fresh user folder, a physics
// world, every scene registered and the class-level state at its start.
class PartidaFixture : public juego_test::TreeFixture {
protected:
    // The run state and services as a fresh game has them.
    static void reiniciar_estado() {
        EstadoPartida::reiniciar();
        EstadoPartida::rng_compras.set_seed(7);
        AmbienteJuego::reiniciar();
        ServiciosJugador::reiniciar();
        SonidoFX::reiniciar();
        muerte_robot::reiniciar_caches();
    }
    void SetUp() override {
        engine::Package::reset();  // the build's own package
        reiniciar_estado();
        registrar_escenas();
        mundo.attach(tree());
    }
    void TearDown() override {
        // The scene goes before the world and the state it uses.
        for (engine::Node* n : root()->get_children()) n->free_now();
        mundo.detach();
        EstadoPartida::reiniciar();
        AmbienteJuego::reiniciar();
        engine::Package::reset();
    }

    // Registers the game scene `ruta` as `construir` builds it, its wave order
    // fixed by `semilla`.
    template <class Construir>
    static void registrar_escena_sembrada(const char* ruta, Construir construir, int64_t semilla) {
        engine::SceneRegistry::register_scene(ruta, [construir, semilla] {
            auto escena = construir();
            escena->template get_node<GestorOleadas>("GestorOleadas")->semilla = semilla;
            return std::unique_ptr<engine::Node>(std::move(escena));
        });
    }

    // Steps into the scene the tree is changing to, as the game opens it, and
    // seeds the generators it draws from entropy at its start; null when the
    // scene is no game scene.
    gestor_partida* abrir_sembrada(uint64_t semilla) {
        step();
        auto* g = dynamic_cast<gestor_partida*>(tree().get_current_scene());
        if (!g) return nullptr;
        g->rng_botin.set_seed(semilla);
        if (BonosPartida* b = g->bonos.get()) b->rng.set_seed(semilla);
        return g;
    }

    // The character's main save, parsed; nullopt when missing or not an object.
    static std::optional<engine::Dictionary> leer_guardado() {
        std::optional<std::string> texto = engine::UserData::read(EstadoPartida::PRINCIPAL_VAQUERO);
        if (!texto) return std::nullopt;
        std::optional<engine::Variant> datos = engine::parse_json(*texto);
        if (!datos || !datos->is_dictionary()) return std::nullopt;
        return datos->as_dictionary();
    }

    juego_test::TempUserFolder carpeta;
    engine::PhysicsWorld mundo;
};

}  // namespace partida_test
