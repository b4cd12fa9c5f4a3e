#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "scenes/enemies/registro_escenas_enemigos.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/tests/enemigo_esfera.h"
#include "tests/juego/enemigos/enemigos_fixture.h"

namespace oleadas_test {

inline constexpr const char* ESCENA_ESFERA = "pruebas/oleadas/esfera";
inline constexpr const char* ESCENA_PLANA = "pruebas/oleadas/plana";  // root is not a 3D node

// A headless game scene cut down to what the wave manager touches: the
// `Enemigos` container, the manager, and a catalogue whose "esfera" and "otra"
// are the bare enemy base, "plana" a scene without a 3D root, "fantasma" an
// entry without scene and "centinela_plasma" the real sentinel.
class OleadasFixture : public enemigos_test::EnemigosFixture {
protected:
    void SetUp() override {
        EnemigosFixture::SetUp();
        registrar_escenas_enemigos();
        engine::SceneRegistry::register_scene(ESCENA_ESFERA,
                                              [] { return std::unique_ptr<engine::Node>(std::make_unique<enemigo_esfera>()); });
        engine::SceneRegistry::register_scene(ESCENA_PLANA, [] { return std::make_unique<engine::Node>(); });
        enemigos = escena->add_child<engine::Node3D>("Enemigos");
        gestor = escena->add_child<GestorOleadas>();
        auto cat = std::make_shared<CatalogoEnemigos>();
        cat->enemigos.push_back(entrada("esfera", "Esfera", ESCENA_ESFERA));
        cat->enemigos.push_back(std::nullopt);
        cat->enemigos.push_back(entrada("otra", "Otra esfera", ESCENA_ESFERA));
        cat->enemigos.push_back(entrada("plana", "Plana", ESCENA_PLANA));
        cat->enemigos.push_back(entrada("fantasma", "Fantasma", ""));
        cat->enemigos.push_back(entrada("titan_asedio", "Titán de asedio", ESCENA_ESFERA));
        cat->enemigos.push_back(entrada("centinela_plasma", "Centinela de plasma", "scenes/enemies/centinela_plasma"));
        catalogo = cat;
    }

    static EnemigoConfig entrada(std::string id, std::string nombre, std::string escena_enemigo) {
        EnemigoConfig e;
        e.id = std::move(id);
        e.nombre = std::move(nombre);
        e.escena = std::move(escena_enemigo);
        return e;
    }

    static OleadaConfig oleada(std::vector<std::pair<std::string, int64_t>> cantidades, double intervalo = 2.2,
                               int64_t max_vivos = 4) {
        OleadaConfig o;
        o.cantidades = std::move(cantidades);
        o.intervalo = intervalo;
        o.max_vivos = max_vivos;
        return o;
    }

    // Configures the manager with these waves (not grown) and starts it.
    std::shared_ptr<ConfigOleadas> empezar(std::vector<OleadaConfig> oleadas, std::string jefe = "", int64_t fase = 1) {
        auto config = std::make_shared<ConfigOleadas>();
        config->oleadas = std::move(oleadas);
        config->jefe_id = std::move(jefe);
        config->fase = fase;
        gestor->semilla = 99;
        gestor->configurar(config, catalogo, enemigos, nullptr);
        gestor->comenzar(1);
        return config;
    }

    std::vector<enemigo_esfera*> aparecidos() const { return enemigos->find_children_of_type<enemigo_esfera>("*", false); }

    std::vector<enemigo_esfera*> vivos() const {
        std::vector<enemigo_esfera*> v;
        for (enemigo_esfera* e : aparecidos())
            if (e->alive) v.push_back(e);
        return v;
    }

    // Kills every living spawned enemy.
    void matar_todos() {
        for (enemigo_esfera* e : vivos()) e->take_damage(1.0e12);
    }

    engine::Node3D* enemigos = nullptr;
    GestorOleadas* gestor = nullptr;
    std::shared_ptr<const CatalogoEnemigos> catalogo;
};

}  // namespace oleadas_test
