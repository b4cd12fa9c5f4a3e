#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/core/random.h"
#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node3d.h"
#include "scenes/pickups/registro_escenas_botin.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/game/moneda_recogible.h"
#include "tests/juego/estado_fixture.h"
#include "tests/support/scene_fixture.h"

namespace botin_test {

// The next `n` uniform draws `rng` would give, without consuming them.
inline std::vector<double> siguientes(const engine::RandomNumberGenerator& rng, int n) {
    engine::RandomNumberGenerator copia;
    copia.set_state(rng.state());
    std::vector<double> tiradas;
    for (int i = 0; i < n; ++i) tiradas.push_back(copia.randf());
    return tiradas;
}

// A generator whose next draw is below `umbral` (or not, with `debajo` false).
inline engine::RandomNumberGenerator con_tirada(bool debajo, double umbral) {
    engine::RandomNumberGenerator rng(1);
    for (uint64_t semilla = 1; semilla < 100000; ++semilla) {
        rng.set_seed(semilla);
        if ((siguientes(rng, 1)[0] < umbral) == debajo) return rng;
    }
    ADD_FAILURE() << "no seed gives such a draw: " << umbral;
    return rng;
}

// A headless game scene: run state reset in a fresh user folder, the pickup
// scenes registered, sound on the null backend, a physics world, a match root
// `Partida` and a player node `Vaquero` standing at the origin.
class BotinFixture : public juego_test::EstadoFixture, public juego_test::SceneHarness {
protected:
    void SetUp() override {
        EstadoFixture::SetUp();
        engine::AudioServer::get().reset();
        SonidoGeneral::reiniciar();
        SonidoFX::reiniciar();
        SonidoFX::configurar();
        registrar_escenas_botin();
        mundo.attach(tree());
        partida = add<engine::Node3D>("Partida");
        jugador = partida->add_child<engine::Node3D>("Vaquero");
    }
    void TearDown() override {
        mundo.detach();
        SonidoFX::reiniciar();
        EstadoFixture::TearDown();
    }

    // Level ground (collision layer 1) whose top is at height `alto`.
    void suelo(double alto = 0.0) {
        auto* s = partida->add_child<engine::StaticBody3D>("SueloFisico");
        s->add_shape(engine::CollisionShape::box(engine::Vector3(100, 0.2, 100),
                                                 engine::Transform3D(engine::Basis(), engine::Vector3(0, alto - 0.1, 0))));
    }

    std::vector<moneda_recogible*> recogibles() { return partida->find_children_of_type<moneda_recogible>("*", false); }
    std::vector<moneda_recogible*> recogibles(const std::string& divisa) {
        std::vector<moneda_recogible*> out;
        for (moneda_recogible* r : recogibles())
            if (r->divisa == divisa) out.push_back(r);
        return out;
    }
    static int64_t total(const std::vector<moneda_recogible*>& lista) {
        int64_t suma = 0;
        for (const moneda_recogible* r : lista) suma += r->cantidad;
        return suma;
    }

    engine::PhysicsWorld mundo;
    engine::Node3D* partida = nullptr;
    engine::Node3D* jugador = nullptr;
};

}  // namespace botin_test
