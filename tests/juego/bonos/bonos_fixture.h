#pragma once

#include <memory>
#include <string>

#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/catalogo_bonos.h"
#include "scripts/game/progresion_experiencia.h"
#include "tests/juego/estado_fixture.h"
#include "tests/juego/suerte_compras.h"
#include "tests/support/scene_fixture.h"

namespace juego_test {

// The pirate's weapon as the bonus node sees it: a weapon with pellets.
class TrabucoPrueba : public disparo_prueba, public ArmaPerdigones {};

// A bonus node configured with a cowboy (kept outside the tree, so no rig is
// built) and an experience node, in a tree for the sound and the banner.
class BonosFixture : public EstadoFixture, public SceneHarness {
public:
    void SetUp() override {
        EstadoFixture::SetUp();
        jugador = std::make_unique<apuntar_objetivo>();
        jugador->contact_damage = 5.0;
        arma().weapon_damage = 10.0;
        progreso = add<ProgresionExperiencia>();
        bonos = add<BonosPartida>();
        bonos->configurar(jugador.get(), progreso);
        bonos->rng.set_seed(5);
    }

    disparo_prueba& arma() { return *jugador->shooting; }

    TrabucoPrueba& armar_pirata(int64_t perdigones) {
        EstadoPartida::configurar_personaje("pirata");
        auto trabuco = std::make_shared<TrabucoPrueba>();
        trabuco->perdigones = perdigones;
        jugador->shooting = trabuco;
        return *trabuco;
    }

    const BonoCatalogo& tarjeta(const std::string& id) {
        const BonoCatalogo* bono = bonos->catalogo->por_id(id);
        EXPECT_NE(bono, nullptr) << id;
        return *bono;
    }

    // One card on offer and one pending choice.
    void ofrecer(const std::string& id, int64_t rareza = 0) {
        bonos->ofertas = {bonos->previsualizar(tarjeta(id), rareza)};
        bonos->pendientes = 1;
    }

    bool disponible(const std::string& id) {
        for (const BonoCatalogo& b : bonos->disponibles())
            if (b.id == id) return true;
        return false;
    }

    static void fijar_suerte(bool con_suerte) { juego_test::fijar_suerte(con_suerte); }
    // Luck at its cap 0.8 and a game-shop multiplication total of `niveles`.
    static void suerte_maxima(int64_t niveles) {
        EstadoPartida::extras_suerte.set("personaje", engine::Dictionary{{"suerte", 0.77}});
        EstadoPartida::compras_juego.set("multiplicacion", niveles);
    }

    std::unique_ptr<apuntar_objetivo> jugador;
    ProgresionExperiencia* progreso = nullptr;
    BonosPartida* bonos = nullptr;
};

}  // namespace juego_test
