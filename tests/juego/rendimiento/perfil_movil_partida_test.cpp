// The mobile profile on the real game scene and on every enemy kind that
// spawns: fewer meshes, the same triangles, one build per kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/render/light_3d.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/scene_registry.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/enemies/dron_interceptor.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/performance/fusion_mallas.h"
#include "scripts/performance/detalle_primitivas.h"
#include "scripts/performance/perfil_movil.h"
#include "tests/juego/partida/partida_fixture.h"
#include "tests/juego/rendimiento/perfil_fixture.h"

namespace {

// Merging should lower the first total and leave the second alone, so the tests compare the two
// separately.
struct Dibujado {
    int mallas = 0;
    size_t triangulos = 0;
};

// What a camera would draw below `n`: visible mesh nodes and their triangles.
Dibujado dibujado(engine::Node* n) {
    Dibujado d;
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(engine::Node*)> ver = [&](engine::Node* x) {
        // Visibility includes the ancestors', so a mesh under a hidden parent doesn't count.
        // Sources hidden after a merge therefore aren't added on top of the mesh that replaced
        // them.
        if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(x); mi && mi->get_mesh() && mi->is_visible_in_tree()) {
            d.mallas += 1;
            for (int s = 0; s < mi->get_mesh()->get_surface_count(); ++s)
                d.triangulos += mi->get_mesh()->surface_get_arrays(s).primitive_count(
                    mi->get_mesh()->surface_get_primitive_type(s));
        }
        // Children are visited even when this node has no mesh or is hidden, and each one is
        // judged by the test above.
        for (engine::Node* h : x->get_children()) ver(h);
    };
    ver(n);
    return d;
}

class PerfilMovilPartidaTest : public rendimiento_test::PerfilFixture {
protected:
    // Opens a fresh match with the profile on or off. The flag is set first because the merges
    // happen while the match loads and enemies spawn. The previous scene is freed at once, so
    // pointers from an earlier call are dead afterwards. Returns null if the scene is not a match,
    // which callers must check.
    gestor_partida* abrir(bool perfil) {
        PerfilMovil::activo = perfil;
        if (engine::Node* actual = tree().get_current_scene()) actual->free_now();
        tree().change_scene_to_file(EstadoPartida::RUTA_JUEGO);
        step();
        auto* g = dynamic_cast<gestor_partida*>(tree().get_current_scene());
        // Stops the waves so that the enemies present are the ones a test spawns itself.
        if (g && g->gestor_oleadas.get()) g->gestor_oleadas->detener();
        return g;
    }
};

TEST_F(PerfilMovilPartidaTest, ProfileMergesTheMatchIntoFewerMeshesWithTheSameTriangles) {
    gestor_partida* sin = abrir(false);
    ASSERT_NE(sin, nullptr);
    // The desert's props are baked like the other levels' with or without the
    // profile, after the terrain has taken its blockers from them.
    EXPECT_NE(sin->get_node_or_null("Desierto/Decoracion/Decoracion_fusionada"), nullptr);
    auto* terreno = dynamic_cast<terreno_interactivo*>(sin->get_node_or_null("TerrenoInteractivo"));
    ASSERT_NE(terreno, nullptr);
    int cactus = 0, rocas = 0;
    // The conditional picks which counter to raise. Every blocker that is not a cactus counts as a
    // rock.
    for (const auto& b : terreno->blockers) (b.kind == "cactus" ? cactus : rocas) += 1;
    EXPECT_GT(cactus, 12) << "every cactus's trunk and arms";
    EXPECT_GT(rocas, 0);
    // Measured now, because opening the second match frees this one.
    const Dibujado base = dibujado(sin);
    // Although the props are already fused, no statistics are recorded, so a label found in them
    // later comes from the profile.
    EXPECT_TRUE(PerfilMovil::estadisticas.empty());
    auto* sol_sin = sin->get_node<engine::DirectionalLight3D>("SolTarde");
    ASSERT_NE(sol_sin, nullptr);
    // The scene's own distance must differ from the profile's, or the equality checked on the
    // second match would prove nothing.
    EXPECT_NE(sol_sin->directional_shadow_max_distance, PerfilMovil::DISTANCIA_SOMBRA_SOL);

    gestor_partida* con = abrir(true);
    ASSERT_NE(con, nullptr);
    const Dibujado movil = dibujado(con);
    // The count of meshes must strictly fall while the triangles stay equal: merging may regroup
    // geometry but not drop or repeat it.
    EXPECT_LT(movil.mallas, base.mallas);
    EXPECT_EQ(movil.triangulos, base.triangulos);
    for (const char* etiqueta : {"decorado", "arbustos", "Vaquero", "Vaquero_arma"}) {
        SCOPED_TRACE(etiqueta);
        // Labels must exist before one of them is read as a dictionary below.
        ASSERT_TRUE(PerfilMovil::estadisticas.has(etiqueta));
    }
    EXPECT_GT(PerfilMovil::estadisticas.get("arbustos").as_dictionary().get_int("fusionadas"), 0);
    auto* sol = con->get_node<engine::DirectionalLight3D>("SolTarde");
    ASSERT_NE(sol, nullptr);
    EXPECT_EQ(sol->directional_shadow_max_distance, PerfilMovil::DISTANCIA_SOMBRA_SOL);
    EXPECT_EQ(sol->directional_shadow_mode, engine::DirectionalLight3D::ShadowMode::Orthogonal);
}

// Takes each catalogue entry through three looks: a loose copy as authored, the same copy with
// coarser spheres, and two spawned enemies. The coarser copy is the reference for the merged ones.
TEST_F(PerfilMovilPartidaTest, EverySpawnedKindIsMergedOnceAndReusedByTheNextOfItsKind) {
    gestor_partida* g = abrir(true);
    ASSERT_NE(g, nullptr);
    GestorOleadas* oleadas = g->gestor_oleadas.get();
    ASSERT_NE(oleadas, nullptr);
    ASSERT_TRUE(oleadas->catalogo);
    // Counts the kinds really tried, so a catalogue whose entries are all skipped can't pass as a
    // success.
    int probados = 0;
    for (const auto& entrada : oleadas->catalogo->enemigos) {
        // Skips entries that are empty, name no scene, or name one that isn't registered, since
        // none of them could be instantiated.
        if (!entrada || entrada->escena.empty() || !engine::SceneRegistry::has(entrada->escena)) continue;
        SCOPED_TRACE(entrada->id);
        probados += 1;
        // The unmerged look of the kind, from a copy that never entered a match.
        PerfilMovil::activo = false;
        std::unique_ptr<engine::Node> suelto = engine::SceneRegistry::instantiate(entrada->escena);
        // The copy enters the tree while the profile is off, which keeps it unmerged. It has to be
        // in the tree for the visibility test in dibujado.
        engine::Node* copia = root()->add_child(std::move(suelto));
        const Dibujado suelta = dibujado(copia);
        // The profile draws over-cut spheres coarser; the merge keeps every
        // triangle of what is left.
        DetallePrimitivas::ajustar(dynamic_cast<engine::Node3D*>(copia));
        const Dibujado base = dibujado(copia);
        EXPECT_LE(base.triangulos, suelta.triangulos);
        // The interceptor must lose more than half its triangles: from 1000, fewer than 500 may
        // remain.
        if (entrada->id == "dron_interceptor") EXPECT_LT(base.triangulos * 2, suelta.triangulos) << "its eye";
        copia->free_now();
        PerfilMovil::activo = true;

        // The counter keeps growing from one kind to the next, so only the difference from this
        // point says what this kind built.
        const int64_t antes = FusionMallas::construidas;
        // Spawns exactly one enemy of this kind by replacing the queue and calling the spawn step
        // directly. The new one is the last in the list, as the size check confirms it was added.
        const auto aparecer = [&] {
            const size_t n = oleadas->vivos.size();
            oleadas->pendientes = {entrada->id};
            oleadas->_aparecer();
            EXPECT_EQ(oleadas->vivos.size(), n + 1);
            return oleadas->vivos.back().get();
        };
        engine::Node3D* primero = aparecer();
        ASSERT_NE(primero, nullptr);
        // If the counter stood at 12 and the first spawn took it to 17, this is 5. The second
        // spawn must leave the difference at 5.
        const int64_t primera_vez = FusionMallas::construidas - antes;
        const Dibujado fusionado = dibujado(primero);
        EXPECT_EQ(fusionado.triangulos, base.triangulos);
        // Equality is allowed, since a kind may have nothing to join.
        EXPECT_LE(fusionado.mallas, base.mallas);
        ASSERT_TRUE(PerfilMovil::estadisticas.has(primero->get_name()));

        engine::Node3D* segundo = aparecer();
        ASSERT_NE(segundo, nullptr);
        EXPECT_EQ(FusionMallas::construidas - antes, primera_vez) << "the second reuses every cached mesh";
        EXPECT_EQ(dibujado(segundo).triangulos, base.triangulos);
    }
    EXPECT_GT(probados, 0);
}

// The counters are reset in SetUp, before the match opens, so the zeros below cover its loading as
// well as the spawn. The baked props of the level therefore don't pass through this cache.
TEST_F(PerfilMovilPartidaTest, ProfileOffMergesNothingAtSpawn) {
    gestor_partida* g = abrir(false);
    ASSERT_NE(g, nullptr);
    GestorOleadas* oleadas = g->gestor_oleadas.get();
    oleadas->pendientes = {"centinela_plasma"};
    oleadas->_aparecer();
    ASSERT_FALSE(oleadas->vivos.empty());
    EXPECT_TRUE(PerfilMovil::estadisticas.empty());
    EXPECT_EQ(FusionMallas::construidas, 0);
    EXPECT_TRUE(FusionMallas::cache.empty());
}

// Every kind with parts that move on their own names them, and with the
// profile on nothing below such a part is joined with anything outside it: a
// part's own pieces may become one mesh, placed under the part, that moves
// with it; the rest of the actor is merged.
TEST_F(PerfilMovilPartidaTest, MovingPartsOfEveryKindStayDynamicWithTheProfileOn) {
    gestor_partida* g = abrir(true);
    ASSERT_NE(g, nullptr);
    GestorOleadas* oleadas = g->gestor_oleadas.get();
    ASSERT_NE(oleadas, nullptr);
    struct Caso {
        const char* id;
        size_t piezas;  // moving parts the kind names
    };
    // The sum for the interceptor gives 8 moving parts. The three kinds with 0 check that actors
    // without such parts report none.
    for (const Caso& caso : {Caso{"dron_interceptor", 4 + 2 + 2}, Caso{"centinela_plasma", 2},
                             Caso{"robot_asalto", 0}, Caso{"robot_blindado", 0}, Caso{"titan_asedio", 0}}) {
        SCOPED_TRACE(caso.id);
        oleadas->pendientes = {caso.id};
        oleadas->_aparecer();
        ASSERT_FALSE(oleadas->vivos.empty());
        engine::Node3D* actor = oleadas->vivos.back().get();
        ASSERT_NE(actor, nullptr);
        // A kind that doesn't implement the interface yields a null cast and so an empty list,
        // which matches the 0 in the table.
        auto* dinamico = dynamic_cast<PiezasDinamicas*>(actor);
        const std::vector<engine::Node*> piezas = dinamico ? dinamico->piezas_dinamicas() : std::vector<engine::Node*>{};
        EXPECT_EQ(piezas.size(), caso.piezas);
        // Kinds without moving parts have no separate rigid group to look for, so the rest doesn't
        // apply to them.
        if (caso.piezas == 0) continue;
        // For actors with moving parts, the statistics of the remaining body are stored under the
        // actor's name plus this suffix.
        EXPECT_TRUE(PerfilMovil::estadisticas.has(actor->get_name() + "_rigidos"));
        EXPECT_GT(PerfilMovil::estadisticas.get(actor->get_name() + "_rigidos").as_dictionary().get_int("fusionadas"), 0)
            << "the rigid rest is merged";
        for (engine::Node* pieza : piezas) {
            SCOPED_TRACE(pieza->get_name());
            EXPECT_TRUE(pieza->has_meta(FusionMallas::MARCA_DINAMICA));
            // What the part shows: its own unmerged meshes and its own merges,
            // holding exactly the triangles of the pieces they replaced.
            size_t visibles = 0, fuentes = 0;
            std::function<void(engine::Node*)> ver = [&](engine::Node* n) {
                if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(n); mi && mi->get_mesh()) {
                    const size_t t = mi->get_mesh()->surface_get_arrays(0).primitive_count(engine::PrimitiveType::Triangles);
                    // A mesh marked as original counts only as a source, since its merge is what
                    // is shown. Ephemeral meshes enter neither total unless they carry the
                    // original mark.
                    if (mi->has_meta(FusionMallas::MARCA_ORIGINAL)) fuentes += t;
                    else if (mi->is_visible() && !mi->has_meta(FusionMallas::MARCA_EFIMERA)) visibles += t;
                    if (mi->has_meta(FusionMallas::MARCA_ORIGINAL) || mi->has_meta(FusionMallas::MARCA_FUSION)) {
                        EXPECT_TRUE(mi->get_parent() == pieza || pieza->is_ancestor_of(mi)) << mi->get_name();
                    }
                    // A mesh with none of the three marks was not merged. It counts as a source
                    // here and, when visible, also as shown above, so it balances itself.
                    if (!mi->has_meta(FusionMallas::MARCA_ORIGINAL) && !mi->has_meta(FusionMallas::MARCA_FUSION) &&
                        !mi->has_meta(FusionMallas::MARCA_EFIMERA))
                        fuentes += t;  // left as it was
                }
                for (engine::Node* h : n->get_children()) ver(h);
            };
            ver(pieza);
            // Rules out a part that shows nothing, where 0 = 0 would satisfy the next check.
            EXPECT_GT(visibles, 0u);
            EXPECT_EQ(visibles, fuentes) << "the part's merges hold its own pieces, no one else's";
        }
    }
}

// With the profile on every enemy casts its shadow from lighter copies of its
// meshes, shared with the next enemy of its kind; the figure robots' cost far
// fewer triangles. The player and a match without the profile keep their own.
TEST_F(PerfilMovilPartidaTest, EnemiesCastFromSharedLighterCopiesWithTheProfileOn) {
    struct Sombras {
        size_t propias = 0, echadas = 0;  // triangles of the casting meshes, and of what casts for them
        // Kept to compare which meshes are shared, by address. They own nothing, so they mean
        // something only while the enemies that hold the meshes are alive.
        std::vector<const engine::Mesh*> copias;
    };
    const auto sombras = [](engine::Node* raiz) {
        Sombras s;
        std::function<void(engine::Node*)> ver = [&](engine::Node* n) {
            // Counts only meshes that are visible and cast a shadow; the others would distort the
            // ratio between the two totals.
            if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(n);
                mi && mi->get_mesh() && mi->is_visible_in_tree() && mi->cast_shadow != engine::ShadowCasting::Off) {
                const auto triangulos = [](const engine::Mesh& m) {
                    size_t t = 0;
                    for (int i = 0; i < m.get_surface_count(); ++i)
                        t += m.surface_get_arrays(i).primitive_count(engine::PrimitiveType::Triangles);
                    return t;
                };
                s.propias += triangulos(*mi->get_mesh());
                // Without a lighter copy the mesh casts for itself, so both totals grow by the
                // same amount. That is why they must be equal with the profile off.
                s.echadas += triangulos(mi->shadow_mesh ? *mi->shadow_mesh : *mi->get_mesh());
                if (mi->shadow_mesh) s.copias.push_back(mi->shadow_mesh.get());
            }
            for (engine::Node* h : n->get_children()) ver(h);
        };
        ver(raiz);
        return s;
    };
    // Each pass opens its own match, and the previous one is freed with its enemies. The lists
    // being compared are local to one kind in one pass.
    for (const bool perfil : {false, true}) {
        SCOPED_TRACE(perfil ? "profile on" : "profile off");
        gestor_partida* g = abrir(perfil);
        ASSERT_NE(g, nullptr);
        GestorOleadas* oleadas = g->gestor_oleadas.get();
        ASSERT_NE(oleadas, nullptr);
        ASSERT_NE(g->jugador.get(), nullptr);
        EXPECT_TRUE(sombras(g->jugador.get()).copias.empty()) << "the player";
        for (const char* id : {"robot_asalto", "robot_blindado", "dron_interceptor", "centinela_plasma"}) {
            SCOPED_TRACE(id);
            // Two enemies of the same kind: the first shows what is cast, the second whether it is
            // shared.
            std::vector<Sombras> dos;
            for (int i = 0; i < 2; ++i) {
                oleadas->pendientes = {id};
                oleadas->_aparecer();
                ASSERT_FALSE(oleadas->vivos.empty());
                dos.push_back(sombras(oleadas->vivos.back().get()));
            }
            if (!perfil) {
                EXPECT_TRUE(dos[0].copias.empty());
                EXPECT_EQ(dos[0].echadas, dos[0].propias);
                // The checks that follow require lighter copies, which exist only with the profile
                // on.
                continue;
            }
            EXPECT_FALSE(dos[0].copias.empty());
            EXPECT_LT(dos[0].echadas, dos[0].propias);
            // Multiplying both sides avoids integer division. The robots must cast with less than
            // three quarters of their own triangles: from 1000, fewer than 750. Other kinds need
            // only be lighter.
            if (std::string(id).rfind("robot_", 0) == 0) EXPECT_LT(dos[0].echadas * 4, dos[0].propias * 3);
            // Sorted so that the order in which the meshes are visited doesn't matter. Repeated
            // addresses stay in the lists, so the two enemies must also use each copy the same
            // number of times.
            std::sort(dos[0].copias.begin(), dos[0].copias.end());
            std::sort(dos[1].copias.begin(), dos[1].copias.end());
            EXPECT_EQ(dos[0].copias, dos[1].copias) << "the second enemy shares the first one's copies";
        }
    }
}

}  // namespace
