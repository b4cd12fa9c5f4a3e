/*
 * Builds the whole match scene and checks that the cowboy in it already wears the cel look,
 * without this test calling the converter.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh_instance_3d.h"
#include "scenes/game/partida_fase1.h"
#include "scripts/characters/estilo_anime_cowboy.h"
#include "scripts/game/gestor_partida.h"
#include "tests/juego/partida/partida_fixture.h"

namespace {
class EstiloPartida : public partida_test::PartidaFixture {};
}  // namespace

TEST_F(EstiloPartida, TheMatchManagerDrawsTheCowboyInTheLookWhenReady) {
    auto* escena = add(escenas::construir_partida_fase1());
    EXPECT_TRUE(escena->is_in_group(gestor_partida::GRUPO_MUNDO));
    auto* vaquero = escena->get_node_or_null("Vaquero");
    ASSERT_NE(vaquero, nullptr);
    int convertidas = 0, mallas = 0;
    for (auto* m : vaquero->find_children_of_type<engine::MeshInstance3D>("*", true)) {
        if (!m->get_mesh()) continue;
        ++mallas;
        // An override hides the surface materials, so it decides when present; otherwise surface 0
        // stands for the mesh.
        const bool cel = m->material_override ? estilo_anime_cowboy::convertido(m->material_override.get())
                                              : estilo_anime_cowboy::convertido(m->get_active_material(0).get());
        convertidas += cel;
    }
    // Guards the next check, which would also hold with no meshes at all.
    EXPECT_GT(mallas, 20);
    EXPECT_EQ(convertidas, mallas);  // the flash cones are made later, on the first step
}
