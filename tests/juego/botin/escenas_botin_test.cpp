// The four pickup scenes: a pickup root with its currency and a visible,
// turning `Modelo` built from primitives.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/scene_registry.h"
#include "scenes/pickups/registro_escenas_botin.h"
#include "scripts/game/botin_partida.h"
#include "scripts/game/moneda_recogible.h"

namespace {

namespace B = botin_partida;

// Instantiates the registered scenes without adding them to a tree, so no step has run and the
// values checked are the starting ones: one unit, a full second of wait, not collected.
TEST(EscenasBotin, EachSceneIsAPickupOfItsCurrencyWithAModel) {
    registrar_escenas_botin();
    const struct {
        const char* ruta;
        const char* divisa;
    } casos[] = {{B::ESCENA_MONEDA, "monedas"},
                 {B::ESCENA_CRISTAL_ARMA, "cristales"},
                 {B::ESCENA_CRISTAL_PERSONAJE, "cristales_personaje"},
                 {B::ESCENA_CRISTAL_JUEGO, "cristales_juego"}};
    std::set<std::string> colores;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        // Owns the whole pickup, and the raw pointers below only look into it. Everything is freed
        // at the end of each turn of the loop.
        std::unique_ptr<engine::Node> nodo = engine::SceneRegistry::instantiate(c.ruta);
        auto* r = dynamic_cast<moneda_recogible*>(nodo.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->divisa, c.divisa);
        EXPECT_EQ(r->cantidad, 1);
        EXPECT_DOUBLE_EQ(r->espera, 1.0);
        EXPECT_FALSE(r->recogida);
        auto* modelo = dynamic_cast<engine::Node3D*>(r->get_node_or_null("Modelo"));
        ASSERT_NE(modelo, nullptr);
        // `Modelo` turns about the vertical only, so it starts unrotated.
        EXPECT_EQ(modelo->get_rotation(), engine::Vector3());
        const auto mallas = modelo->find_children_of_type<engine::MeshInstance3D>();
        // Stops here on an empty list, because the colour is later read from mallas[0].
        ASSERT_FALSE(mallas.empty());
        for (auto* m : mallas) {
            EXPECT_NE(m->get_mesh(), nullptr);
            auto mat = std::dynamic_pointer_cast<engine::StandardMaterial3D>(m->material_override.ref());
            // Every mesh must carry its own material override, since the colour comparison
            // dereferences the first one.
            ASSERT_NE(mat, nullptr);
        }
        // The first mesh stands for the whole model. Its red, green and blue become one text key,
        // so two currencies sharing a colour would leave only three entries in the set.
        const auto mat = std::dynamic_pointer_cast<engine::StandardMaterial3D>(mallas[0]->material_override.ref());
        colores.insert(std::to_string(mat->albedo_color->r) + "," + std::to_string(mat->albedo_color->g) + "," +
                       std::to_string(mat->albedo_color->b));
    }
    // Every currency reads apart by colour.
    EXPECT_EQ(colores.size(), 4u);
}

}  // namespace
