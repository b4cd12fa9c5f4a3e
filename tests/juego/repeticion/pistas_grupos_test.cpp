// The recorder's tracks for the recorded groups as their members churn: each
// track counts the places of the groups' lists that hold it, and a track
// nobody lists any more is let go once no sample can hold it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/replay/repeticion_muerte.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace {

constexpr double DT = 1.0 / 60.0;
const std::vector<std::string> GRUPOS = {"chispas_impacto", "numeros_dano"};

class PistasGrupos : public juego_test::TreeFixture {
protected:
    void SetUp() override {
        EstadoPartida::reiniciar();
        partida = add<engine::Node3D>("Partida");
        jugador = partida->add_child<apuntar_objetivo>();
        jugador->shooting_enabled = false;
        repeticion = partida->add_child<repeticion_muerte>();
        repeticion->configurar(partida, jugador);
    }
    void TearDown() override { EstadoPartida::reiniciar(); }
    void frames(int n) { step_frames(n, DT); }
    engine::Node3D* chispa(const std::string& nombre, const std::vector<std::string>& grupos) {
        auto* n = partida->add_child<engine::Node3D>(nombre);
        for (const std::string& g : grupos) n->add_to_group(g);
        return n;
    }
    // Every track counts the recorded groups its actor is in now.
    void comprobar(const std::string& paso) {
        for (const auto& [id, pista] : repeticion->pistas()) {
            uint32_t esperado = 0;
            if (engine::Node3D* actor = pista.actor.get())
                for (const std::string& g : GRUPOS) esperado += actor->is_in_group(g) ? 1 : 0;
            EXPECT_EQ(pista.en_grupos, esperado) << paso << ": " << (pista.actor ? pista.actor->get_name() : "?");
        }
    }

    juego_test::TempUserFolder carpeta;
    engine::Node3D* partida = nullptr;
    apuntar_objetivo* jugador = nullptr;
    repeticion_muerte* repeticion = nullptr;
};

// Members leave from the middle and the front, one moves further than a
// list is searched ahead, one is in both groups, one is freed, one is
// replaced in its place, one comes back: every count follows, and a track
// no list holds goes in time.
TEST_F(PistasGrupos, EveryTrackCountsTheListsThatHoldIt) {
    std::vector<engine::Node3D*> n;
    for (int i = 0; i < 14; ++i) n.push_back(chispa("C" + std::to_string(i), {GRUPOS[0]}));
    engine::Node3D* doble = chispa("Doble", GRUPOS);
    struct Paso {
        const char* que;
        std::function<void()> cambio;
    };
    const std::vector<Paso> pasos = {
        {"all listed", [] {}},
        {"two leave the middle", [&] { n[5]->remove_from_group(GRUPOS[0]); n[6]->remove_from_group(GRUPOS[0]); }},
        {"the first leaves", [&] { n[0]->remove_from_group(GRUPOS[0]); }},
        // Groups list their nodes in tree order.
        {"one moves to the end, far ahead", [&] { partida->move_child(n[1], -1); }},
        {"one joins the other group too", [&] { n[2]->add_to_group(GRUPOS[1]); }},
        {"the double leaves one group", [&] { doble->remove_from_group(GRUPOS[1]); }},
        {"one is freed", [&] { n[3]->free_now(); }},
        // Mostly at the freed one's address: the same place, but another node's track.
        {"the last listed is freed and a new one takes its place",
         [&] {
             n[1]->free_now();
             n[1] = chispa("Nueva", {GRUPOS[0]});
         }},
        {"one comes back", [&] { n[5]->add_to_group(GRUPOS[0]); }},
    };
    for (const Paso& paso : pasos) {
        paso.cambio();
        frames(4);
        comprobar(paso.que);
    }
    const uint64_t fuera = n[6]->get_instance_id();
    ASSERT_TRUE(repeticion->pistas().count(fuera));
    frames(static_cast<int>((repeticion_muerte::ANTES + 1.0) / DT));
    comprobar("after the window");
    EXPECT_FALSE(repeticion->pistas().count(fuera));
    EXPECT_FALSE(repeticion->pistas().count(n[0]->get_instance_id()));
    EXPECT_TRUE(repeticion->pistas().count(n[5]->get_instance_id()));
    // A track let go is made again when its node is listed again.
    n[6]->add_to_group(GRUPOS[1]);
    frames(4);
    EXPECT_TRUE(repeticion->pistas().count(fuera));
    comprobar("listed again");
}

}  // namespace
