// The recorder's tracks for the recorded groups as their members churn: each
// track counts the places of the groups' lists that hold it, and a track
// nobody lists any more is let go once no sample can hold it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/label_3d.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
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

// Short-lived effects come and go: a released track's copies serve a later
// effect of the same kinds of visuals, showing only its values (nothing of
// the first one's mesh, materials, text or light stays); one with a light of
// another class gets copies of its own.
TEST_F(PistasGrupos, ALaterEffectOfTheSameKindsTakesTheReleasedCopiesWithItsOwnValues) {
    auto efecto = [&](const std::string& nombre, std::shared_ptr<engine::Mesh> malla,
                      std::shared_ptr<engine::Material> encima, std::shared_ptr<engine::Material> superficie,
                      const std::string& texto, bool omni, double energia) {
        engine::Node3D* n = chispa(nombre, {GRUPOS[0]});
        auto* m = n->add_child<engine::MeshInstance3D>("Malla");
        m->set_mesh(std::move(malla));
        m->material_override = std::move(encima);
        if (superficie) m->set_surface_override_material(0, std::move(superficie));
        n->add_child<engine::Label3D>("Texto")->text = texto;
        engine::Light3D* luz = omni ? static_cast<engine::Light3D*>(n->add_child<engine::OmniLight3D>("Luz"))
                                    : n->add_child<engine::SpotLight3D>("Luz");
        luz->light_energy = energia;
        return n;
    };
    auto pista = [&](engine::Node3D* n) -> const repeticion_muerte::Pista& {
        return repeticion->pistas().at(n->get_instance_id());
    };
    engine::Node3D* primero = efecto("Primero", std::make_shared<engine::SphereMesh>(),
                                     std::make_shared<engine::StandardMaterial3D>(),
                                     std::make_shared<engine::StandardMaterial3D>(), "uno", true, 2.0);
    // A lighter stand-in for its shadows, as the mobile profile gives an enemy's meshes.
    auto sombra = std::make_shared<engine::BoxMesh>();
    primero->get_node<engine::MeshInstance3D>("Malla")->shadow_mesh = sombra;
    frames(3);
    ASSERT_EQ(pista(primero).copias.size(), 3u);
    EXPECT_EQ(static_cast<engine::MeshInstance3D*>(pista(primero).copias[0].get())->shadow_mesh, sombra);
    const engine::Node3D* raiz = pista(primero).raiz.get();
    std::vector<const engine::Node3D*> copias;
    for (const auto& c : pista(primero).copias) copias.push_back(c.get());
    // Copies stand in for the originals during playback: leave some values on them.
    const_cast<engine::Node3D*>(copias[0])->set_position(engine::Vector3(1.0, 2.0, 3.0));
    const_cast<engine::Node3D*>(copias[1])->hide();
    const uint64_t id_primero = primero->get_instance_id();
    primero->free_now();
    frames(static_cast<int>((repeticion_muerte::ANTES + 1.0) / DT));
    ASSERT_FALSE(repeticion->pistas().count(id_primero));

    engine::Node3D* foco = efecto("Foco", std::make_shared<engine::SphereMesh>(), nullptr, nullptr, "tres", false, 1.0);
    frames(3);
    EXPECT_NE(pista(foco).raiz.get(), raiz);
    EXPECT_NE(dynamic_cast<engine::SpotLight3D*>(pista(foco).copias[2].get()), nullptr);

    auto caja = std::make_shared<engine::BoxMesh>();
    engine::Node3D* segundo = efecto("Segundo", caja, nullptr, nullptr, "dos", true, 5.0);
    frames(3);
    const repeticion_muerte::Pista& p = pista(segundo);
    ASSERT_EQ(p.raiz.get(), raiz);
    ASSERT_EQ(p.copias.size(), 3u);
    for (size_t k = 0; k < copias.size(); ++k) {
        EXPECT_EQ(p.copias[k].get(), copias[k]) << k;
        EXPECT_TRUE(p.copias[k]->is_visible()) << k;
        EXPECT_EQ(p.copias[k]->get_position(), engine::Vector3()) << k;
    }
    EXPECT_TRUE(raiz->is_visible());
    auto* malla = static_cast<engine::MeshInstance3D*>(p.copias[0].get());
    EXPECT_EQ(malla->get_mesh(), caja);
    EXPECT_EQ(malla->material_override.get(), nullptr);
    EXPECT_EQ(malla->shadow_mesh, nullptr);
    EXPECT_EQ(malla->get_surface_override_material(0), nullptr);
    EXPECT_EQ(static_cast<engine::Label3D*>(p.copias[1].get())->text.get(), "dos");
    auto* luz = dynamic_cast<engine::OmniLight3D*>(p.copias[2].get());
    ASSERT_NE(luz, nullptr);
    EXPECT_EQ(luz->light_energy.get(), 5.0);
    EXPECT_FALSE(luz->shadow_enabled);
}

}  // namespace
