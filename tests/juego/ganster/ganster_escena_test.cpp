// The gangster's scene and its parts seen from outside: the suit shaders,
// the HUD readout, and the match manager's rebuild of the game scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/script_registry.h"
#include "entorno_ganster.h"
#include "scripts/characters/estilo_anime_cowboy.h"
#include "scripts/characters/modelo_ganster.h"
#include "scripts/game/gestor_partida_ganster.h"
#include "scripts/ui/adaptador_vaquero.h"

using engine::Vector3;

namespace {

using ganster_test::arma;

class EscenaGanster : public ganster_test::EntornoGanster {};

// Walks the meshes of the whole figure and counts the surfaces drawn with a shader material,
// checking on each that the suit shader and its drawn counterpart are in place.
TEST_F(EscenaGanster, ElTrajeLlevaSuSombreadorDeRayasYSuVarianteDibujada) {
    auto* g = ganster_test::poner_ganster(*this);
    int trajes = 0;
    for (auto* malla : g->find_children_of_type<engine::MeshInstance3D>("*", true)) {
        const auto& mesh = malla->get_mesh();
        // The mesh test sits in the loop condition so that an instance without a mesh is passed
        // over.
        for (int s = 0; mesh && s < mesh->get_surface_count(); ++s) {
            auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(malla->get_active_material(s));
            // Surfaces with another kind of material are skipped. One with a shader material that
            // is not the suit's would fail the path check below.
            if (!m) continue;
            ++trajes;
            ASSERT_TRUE(m->get_shader());
            EXPECT_EQ(m->get_shader()->get_path(), ganster_humano::SHADER_TRAJE_HUMANO);
            EXPECT_TRUE(m->has_shader_parameter("tejido"));
            // The drawn variant travels as a resource in the material's metadata, so the look can
            // be switched without searching for the matching shader.
            auto anime = std::dynamic_pointer_cast<engine::Shader>(m->get_meta_resource(estilo_anime_cowboy::SHADER_ANIME));
            ASSERT_TRUE(anime);
            EXPECT_EQ(anime->get_path(), ganster_humano::SHADER_TRAJE_ANIME);
            EXPECT_TRUE(anime->has_light());
        }
    }
    EXPECT_EQ(trajes, 4);  // jacket, sleeves, trousers and the first-person sleeves
    // The first-person arms wait hidden for that view.
    EXPECT_FALSE(g->get_node<engine::Node3D>("Figura/Skeleton3D/Cuerpo_humano_Brazos")->is_visible());
}

// Uses the plain gangster class with two boxes as meshes, so the node names are what sets the suit
// apart from the hat.
TEST_F(EscenaGanster, ElGansterSimpleVisteDeRayasSusMallasTraje) {
    auto g = std::make_unique<ganster>();
    auto* traje = g->add_child<engine::MeshInstance3D>("Traje_chaqueta");
    traje->set_mesh(std::make_shared<engine::BoxMesh>());
    g->add_child<engine::MeshInstance3D>("Sombrero")->set_mesh(std::make_shared<engine::BoxMesh>());
    // The meshes are attached before the gangster enters the tree, so they are there when he
    // dresses them. Moving the owner does not move the nodes, and traje stays valid.
    auto* puesto = add(std::move(g));
    auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(traje->material_override.ref());
    ASSERT_TRUE(m && m->get_shader());
    EXPECT_EQ(m->get_shader()->get_path(), ganster::SHADER_TRAJE);
    // The hat's name does not mark it as suit, so it must keep its own material.
    EXPECT_FALSE(puesto->get_node<engine::MeshInstance3D>("Sombrero")->material_override);
    EXPECT_DOUBLE_EQ(puesto->contact_damage, 5.0);
}

TEST_F(EscenaGanster, ElHudLeeSuThompson) {
    // The adapters are registered before the first reading is taken.
    registrar_adaptadores_hud();
    auto* g = ganster_test::poner_ganster(*this);
    adaptador_vaquero adaptador;
    engine::Dictionary datos = adaptador.leer(g);
    EXPECT_EQ(datos.get_string("arma"), "THOMPSON");
    EXPECT_EQ(datos.get_int("municion_maxima"), 20);
    // With one gun the key is absent, not zero, so a reader can tell a missing left gun from an
    // empty one.
    EXPECT_FALSE(datos.has("municion_izquierda"));
    arma(g)->dual = true;
    arma(g)->left_ammunition = 7;
    // Read again after the change: the weapon's name and the left count both depend on dual.
    datos = adaptador.leer(g);
    EXPECT_EQ(datos.get_string("arma"), "DOS THOMPSON");
    EXPECT_EQ(datos.get_int("municion_izquierda"), 7);
}

// Stand-ins for the street level and its terrain service, which arrive later.
class NivelCalle : public engine::Node3D {};
// A type of its own lets a dynamic_cast prove that the plain node was replaced and not just
// renamed.
class TerrenoCalle : public engine::Node3D {};

// Runs the manager twice over the same starting tree, first with only the character registered and
// then with the street level and terrain script as well.
TEST_F(EscenaGanster, ElGestorPoneAlGansterYLaCalleCuandoExiste) {
    engine::SceneRegistry::register_scene(gestor_partida_ganster::RUTA_PERSONAJE,
                                          [] { return std::unique_ptr<engine::Node>(escenas::construir_ganster()); });
    // The order of the children matters: Desierto, TerrenoInteractivo and Vaquero get indices 0, 1
    // and 2, which the checks below expect to survive the replacement.
    auto escena = [] {
        auto raiz = std::make_unique<gestor_partida_ganster>();
        raiz->add_child<engine::Node3D>("Desierto");
        raiz->add_child<engine::Node3D>("TerrenoInteractivo");
        raiz->add_child<engine::Node3D>("Vaquero");
        raiz->add_child<engine::Node3D>("Enemigos");
        raiz->add_child<engine::Node3D>("CieloOeste")->add_child<engine::Node3D>("ArenaDesierto");
        return raiz;
    };
    // Without the street: the desert stays, the gangster takes the character's place.
    auto* desierto = add(escena());
    EXPECT_NE(dynamic_cast<ganster_humano*>(desierto->get_node_or_null("Vaquero")), nullptr);
    // The gangster takes over both the name and the index, so paths and child order still hold for
    // the rest of the scene.
    EXPECT_EQ(desierto->get_node_or_null("Vaquero")->get_index(), 2);
    EXPECT_NE(desierto->get_node_or_null("CieloOeste/ArenaDesierto"), nullptr);
    // Removes the first manager at once, so that the second run starts without it.
    desierto->free_now();

    // Registering a scene under this path is what makes the manager choose the street over the
    // desert in the second run.
    engine::SceneRegistry::register_scene(gestor_partida_ganster::RUTA_NIVEL,
                                          [] { return std::unique_ptr<engine::Node>(std::make_unique<NivelCalle>()); });
    engine::ScriptRegistry::register_class<TerrenoCalle>(gestor_partida_ganster::SCRIPT_TERRENO);
    auto* calle = add(escena());
    EXPECT_NE(dynamic_cast<NivelCalle*>(calle->get_child(0)), nullptr);
    // The replacements keep the old node names, so lookups by "Desierto" or "TerrenoInteractivo"
    // find the street's nodes.
    EXPECT_EQ(calle->get_child(0)->get_name(), "Desierto");
    EXPECT_NE(dynamic_cast<TerrenoCalle*>(calle->get_child(1)), nullptr);
    EXPECT_EQ(calle->get_child(1)->get_name(), "TerrenoInteractivo");
    EXPECT_NE(dynamic_cast<ganster_humano*>(calle->get_child(2)), nullptr);
    EXPECT_EQ(calle->get_child(2)->get_name(), "Vaquero");
    // The starting tree has no such node, so the manager must have added it along with the street.
    EXPECT_NE(calle->get_node_or_null("Arbustos"), nullptr);
    // The desert's sand goes once the street is in; the first run kept it.
    EXPECT_EQ(calle->get_node_or_null("CieloOeste/ArenaDesierto"), nullptr);
    // The wildcard also catches a leftover or a second copy under a numbered name.
    EXPECT_EQ(calle->find_children("Vaquero*", false).size(), 1u);
    calle->free_now();
    // Both registries are global to the process. Left filled, they would make a later test see the
    // street as available.
    engine::SceneRegistry::clear();
    engine::ScriptRegistry::clear();
}

}  // namespace
