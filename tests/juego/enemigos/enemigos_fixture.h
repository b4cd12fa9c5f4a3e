#pragma once

#include <gtest/gtest.h>

#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_world.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/scene_fixture.h"

namespace enemigos_test {

// A headless tree with the run state reset, a physics world and a container
// for the enemies (as the game scene's `Enemigos`).
class EnemigosFixture : public juego_test::TreeFixture {
protected:
    void SetUp() override {
        EstadoPartida::reiniciar();
        ServiciosJugador::reiniciar();
        SonidoFX::reiniciar();
        muerte_robot::reiniciar_caches();
        mundo.attach(tree());
        escena = add<engine::Node3D>("Escena");
    }
    void TearDown() override {
        mundo.detach();
        EstadoPartida::reiniciar();
    }

    // A flat ground whose top is y = 0.
    engine::StaticBody3D* suelo_plano() {
        auto* suelo = escena->add_child<engine::StaticBody3D>("SueloFisico");
        suelo->add_shape(engine::CollisionShape::box(engine::Vector3(100, 0.2, 100),
                                                     engine::Transform3D(engine::Basis(), engine::Vector3(0, -0.1, 0))));
        return suelo;
    }

    // A player that never fires, standing at `p`.
    apuntar_objetivo* jugador(const engine::Vector3& p = engine::Vector3()) {
        auto* v = escena->add_child<apuntar_objetivo>();
        v->shooting_enabled = false;
        v->set_position(p);
        return v;
    }

    engine::PhysicsWorld mundo;
    engine::Node3D* escena = nullptr;
};

// The fixture with a flat ground, the terrain the robots steer by and the
// player standing at the origin.
class EnemigosEnTerreno : public EnemigosFixture {
protected:
    void SetUp() override {
        EnemigosFixture::SetUp();
        suelo_plano();
        terreno = escena->add_child<terreno_interactivo>();
        vaquero = jugador();
    }

    terreno_interactivo* terreno = nullptr;
    apuntar_objetivo* vaquero = nullptr;
};

}  // namespace enemigos_test
