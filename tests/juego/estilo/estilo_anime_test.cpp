/*
 * Puts the cel look on a real cowboy scene and inspects the materials that end up in its mesh
 * slots, then checks the manga screen layer on its own. The cowboy tests share one pattern: note
 * the source materials, call aplicar, and read back shader, parameters, metadata and outline pass
 * from the mesh. The package, the player services and the mobile profile flag are static state, so
 * the fixtures put them back around the tests. The manga tests swap the current scene and step
 * frames, because the layer follows the scene over time and not through a direct call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas_item.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/color_rect.h"
#include "scenes/characters/vaquero_humano_base.h"
#include "scenes/registro_escenas.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/estilo_anime_cowboy.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/effects/pieza_descartada.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/performance/arranque_movil.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/visual/ambientacion_manga.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace {

using Material = std::shared_ptr<engine::Material>;

// Every material slot below a node, next passes included, in visiting order.
void slots(engine::Node* n, std::vector<engine::Material*>& out) {
    // An empty override or surface is recorded as null instead of being skipped, so two walks over
    // an unchanged tree give lists of equal length that can be compared slot by slot. The raw
    // pointers serve for identity only and own nothing.
    if (auto* m = dynamic_cast<engine::MeshInstance3D*>(n); m && m->get_mesh()) {
        out.push_back(m->material_override.get());
        for (int i = 0; i < m->get_mesh()->get_surface_count(); ++i) {
            Material activo = m->get_active_material(i);
            out.push_back(activo.get());
            out.push_back(activo ? activo->next_pass.get() : nullptr);
        }
    }
    for (engine::Node* h : n->get_children()) slots(h, out);
}

// Null means that the slot is empty or holds another kind of material, so a test must check the
// result before reading from it. The pointer is borrowed from the mesh's slot.
engine::ShaderMaterial* cel(engine::MeshInstance3D* m, int surface = 0) {
    return dynamic_cast<engine::ShaderMaterial*>(m->get_active_material(surface).get());
}

class Estilo : public juego_test::TreeFixture {
protected:
    // The static state is cleared before the cowboy is built, so that nothing a previous test left
    // there can shape the scene. Setting the profile flag to false selects the ordinary path,
    // where meshes do not share converted materials.
    Estilo() {
        engine::Package::reset();  // the build's own package
        ServiciosJugador::reiniciar();
        PerfilMovil::activo = false;
        vaquero = add(escenas::construir_vaquero_humano_base());
        // Without this call the flash nodes would not exist yet, and looking up LlamaExterior and
        // Nucleo would find nothing.
        vaquero->shooting->update_flash(0.0, vaquero);  // the muzzle flash cones
    }
    // This body runs before the base fixture is destroyed. It undoes what a test may have changed,
    // such as the mobile profile flag, which would otherwise stay set for the tests that follow.
    ~Estilo() override {
        PerfilMovil::activo = false;
        ServiciosJugador::reiniciar();
        engine::Package::reset();
    }
    // Gives null for a node that is not a mesh instance. Most callers dereference the result at
    // once, so the name has to be that of a mesh part in the cowboy scene.
    engine::MeshInstance3D* malla(const char* nombre) {
        return dynamic_cast<engine::MeshInstance3D*>(vaquero->find_child(nombre, true));
    }
    cowboy_humano_base* vaquero = nullptr;
};

}  // namespace

TEST_F(Estilo, EveryStandardSlotBecomesCelWithOutlineButTheEyesAndFlashes) {
    auto* camisa = malla("Camisa_torso");
    // Taken before the conversion, since the slot holds another material afterwards. The shared
    // pointer also lets the test compare colour and identity with the source later.
    auto original = std::dynamic_pointer_cast<engine::StandardMaterial3D>(camisa->get_active_material(0));
    ASSERT_NE(original, nullptr);
    // The converter is a temporary that is gone after this statement, so the checks below also
    // show that the converted materials live on through the meshes alone.
    estilo_anime_cowboy().aplicar(vaquero);

    engine::ShaderMaterial* m = cel(camisa);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->get_shader()->get_path(), estilo_anime_cowboy::SOMBREADOR_ANIME);
    EXPECT_EQ(m->get_meta_resource(estilo_anime_cowboy::ORIGINAL), original);
    EXPECT_EQ(m->get_shader_parameter("color_base").as_color(), original->albedo_color);
    // A source without a texture leaves the parameter unset; it is not written as false.
    EXPECT_FALSE(m->has_shader_parameter("usar_textura"));
    auto* contorno = dynamic_cast<engine::ShaderMaterial*>(m->next_pass.get());
    ASSERT_NE(contorno, nullptr);
    EXPECT_EQ(contorno->get_shader()->get_path(), estilo_anime_cowboy::SOMBREADOR_CONTORNO);

    // The gun's parts carry overrides: converted there too.
    auto* canon = malla("Pistola_canon");
    ASSERT_TRUE(estilo_anime_cowboy::convertido(canon->material_override.get()));

    auto* ojo = malla("Ojo_derecho");
    ASSERT_NE(cel(ojo), nullptr);
    EXPECT_TRUE(estilo_anime_cowboy::convertido(cel(ojo)));
    // The eyes are converted like the rest but get no outline pass.
    EXPECT_EQ(cel(ojo)->next_pass, nullptr);

    for (const char* llama : {"LlamaExterior", "Nucleo"})
        EXPECT_NE(dynamic_cast<engine::StandardMaterial3D*>(malla(llama)->material_override.get()), nullptr) << llama;
}

TEST_F(Estilo, ApplyingTwiceChangesNothing) {
    // Two kinds of repetition are covered: the same object again, and a new object that knows
    // nothing of the first run. The second can leave the slots alone only by recognising the
    // materials themselves as converted.
    estilo_anime_cowboy estilo;
    estilo.aplicar(vaquero);
    std::vector<engine::Material*> antes, despues;
    slots(vaquero, antes);
    estilo.aplicar(vaquero);
    estilo_anime_cowboy().aplicar(vaquero);
    slots(vaquero, despues);
    EXPECT_EQ(antes, despues);
}

TEST_F(Estilo, TexturesCarryOverAndForeignShaderMaterialsStay) {
    auto caja = std::make_shared<engine::BoxMesh>();
    // An empty image is enough, because the test compares the texture's identity and not its
    // pixels.
    auto textura = engine::Texture2D::create(engine::Image());
    auto con_textura = std::make_shared<engine::StandardMaterial3D>();
    con_textura->albedo_texture = textura;
    auto* a = vaquero->add_child<engine::MeshInstance3D>("Parche");
    a->set_mesh(caja);
    a->material_override = con_textura;

    auto propio = std::make_shared<engine::ShaderMaterial>();
    propio->set_shader(engine::Shader::from_source("void fragment() { ALBEDO = vec3(1.0); }"));
    auto* b = vaquero->add_child<engine::MeshInstance3D>("Placa");
    b->set_mesh(caja);
    // This one sits in a surface override and not in material_override, so the two places a mesh
    // can carry its own material are both exercised. Having no cel counterpart in its metadata, it
    // must come out as the same object.
    b->set_surface_override_material(0, propio);

    // A suit of its own that names its cel counterpart.
    auto rayas_cel = engine::Shader::from_source("uniform float ancho = 0.0;\nvoid fragment() { ALBEDO = vec3(ancho); }");
    auto traje = std::make_shared<engine::ShaderMaterial>();
    traje->set_shader(engine::Shader::from_source("uniform float ancho = 0.0;\nvoid fragment() { ALBEDO = vec3(ancho); }"));
    // The shader's default is 0.0, so finding 0.3 in the variant later proves that the value was
    // copied from the suit.
    traje->set_shader_parameter("ancho", 0.3);
    traje->set_meta_resource(estilo_anime_cowboy::SHADER_ANIME, rayas_cel);
    auto* c = vaquero->add_child<engine::MeshInstance3D>("Traje");
    c->set_mesh(caja);
    c->material_override = traje;

    estilo_anime_cowboy().aplicar(vaquero);
    auto* m = dynamic_cast<engine::ShaderMaterial*>(a->material_override.get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->get_shader_parameter("usar_textura").as_bool());
    EXPECT_EQ(m->get_shader_parameter("textura_color").as_texture(), textura);
    EXPECT_EQ(b->get_surface_override_material(0), propio);
    auto* variante = dynamic_cast<engine::ShaderMaterial*>(c->material_override.get());
    ASSERT_NE(variante, nullptr);
    // The named shader is used as it is, the suit is remembered under ORIGINAL, and the variant
    // gains an outline like a converted standard material.
    EXPECT_EQ(variante->get_shader(), rayas_cel);
    EXPECT_DOUBLE_EQ(variante->get_shader_parameter("ancho").as_float(), 0.3);
    EXPECT_EQ(variante->get_meta_resource(estilo_anime_cowboy::ORIGINAL), traje);
    EXPECT_NE(variante->next_pass, nullptr);
    EXPECT_EQ(traje->get_shader()->get_code().find("ancho") != std::string::npos, true);
}

TEST_F(Estilo, TheMobileProfileSharesOneMaterialPerSourceAndOutlineFlag) {
    // Two meshes on one source material.
    auto caja = std::make_shared<engine::BoxMesh>();
    auto comun = std::make_shared<engine::StandardMaterial3D>();
    std::vector<engine::MeshInstance3D*> m;
    // The three meshes share geometry and source material and differ only in name, so it is the
    // name Ojo_a that makes the last one an eye.
    for (const char* nombre : {"Pieza_a", "Pieza_b", "Ojo_a"}) {
        m.push_back(vaquero->add_child<engine::MeshInstance3D>(nombre));
        m.back()->set_mesh(caja);
        m.back()->material_override = comun;
    }
    estilo_anime_cowboy().aplicar(vaquero);
    // Outside the mobile profile each mesh gets a material of its own, even from a common source.
    EXPECT_NE(m[0]->material_override, m[1]->material_override);

    // The source goes back into the slots first, because slots that are already converted are left
    // alone and the second run would have nothing to do.
    for (auto* n : m) n->material_override = comun;
    PerfilMovil::activo = true;
    // Named, not a temporary, so that its materiales_moviles can be inspected after the run.
    estilo_anime_cowboy estilo;
    estilo.aplicar(vaquero);
    EXPECT_EQ(m[0]->material_override, m[1]->material_override);
    EXPECT_NE(m[0]->material_override, m[2]->material_override);  // the eye has no outline
    EXPECT_FALSE(estilo.materiales_moviles.empty());
}

TEST_F(Estilo, ADroppedPieceFadesTheCelMaterialAndItsOutlineThroughTheirTwins) {
    estilo_anime_cowboy().aplicar(vaquero);
    auto* canon = malla("Pistola_canon");
    // Holding the shared pointer lets the last check prove that the gun still in the hand kept
    // this very material.
    Material compartido = canon->material_override;
    auto* pieza = add<pieza_descartada>("CargadorDescartado");
    auto copia = std::make_unique<engine::MeshInstance3D>("Copia");
    copia->set_mesh(canon->get_mesh());
    copia->material_override = compartido;
    pieza->iniciar(std::move(copia), {}, {}, -10.0, 1, "cargador");
    // One entry for the body and one for its outline, in that order; the casts and checks below
    // rely on it.
    ASSERT_EQ(pieza->materiales_fade.size(), 2u);
    auto* fundido = static_cast<engine::ShaderMaterial*>(pieza->materiales_fade[0].material.get());
    auto* borde = static_cast<engine::ShaderMaterial*>(pieza->materiales_fade[1].material.get());
    EXPECT_EQ(fundido->get_shader()->get_path(), pieza_descartada::SOMBREADOR_ANIME_FADE);
    EXPECT_EQ(borde->get_shader()->get_path(), pieza_descartada::SOMBREADOR_CONTORNO_FADE);
    EXPECT_EQ(fundido->next_pass.get(), borde);
    auto* fuente = static_cast<engine::ShaderMaterial*>(compartido.get());
    EXPECT_EQ(fundido->get_shader_parameter("color_base").as_color(), fuente->get_shader_parameter("color_base").as_color());
    pieza->aplicar_opacidad(0.4);
    EXPECT_DOUBLE_EQ(fundido->get_shader_parameter("alfa").as_float(), 0.4);
    EXPECT_DOUBLE_EQ(borde->get_shader_parameter("alfa").as_float(), 0.4);
    // The opacity goes to the fading copies alone. Written to the source, it would fade the gun
    // that shares the material as well.
    EXPECT_FALSE(fuente->has_shader_parameter("alfa"));
    EXPECT_EQ(canon->material_override, compartido);
}

namespace {

// The manga layer under the root of a tree, with scenes to switch between.
class Manga : public juego_test::TreeFixture {
protected:
    Manga() {
        engine::Package::reset();  // the build's own package
        manga = add<ambientacion_manga>();
    }
    ~Manga() override { engine::Package::reset(); }
    // The new scene joins the tree before the old one is queued for deletion. That deletion is
    // deferred, so callers step frames before they look at the result. The first call may find no
    // current scene.
    void abrir(std::unique_ptr<engine::Node> escena) {
        engine::Node* n = add(std::move(escena));
        if (engine::Node* antes = tree().get_current_scene()) antes->queue_free();
        tree().set_current_scene(n);
    }
    ambientacion_manga* manga = nullptr;
};

}  // namespace

TEST_F(Manga, TheLayerCoversOnlyGameScenesAlsoWhilePaused) {
    auto juego = std::make_unique<engine::Node3D>("Juego");
    // Group membership is what asks for the layer. The Visor scene further down is a Node3D too
    // but lacks the group, and gets none.
    juego->add_to_group(ambientacion_manga::GRUPO);
    abrir(std::move(juego));
    step_frames(1);
    engine::CanvasLayer* capa = manga->capa.get();
    ASSERT_NE(capa, nullptr);
    EXPECT_EQ(capa->layer, -1);
    auto* rect = dynamic_cast<engine::ColorRect*>(capa->get_child(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->get_mouse_filter(), engine::MouseFilter::Ignore);
    ASSERT_NE(rect->material, nullptr);
    EXPECT_EQ(rect->material->get_shader()->get_path(), ambientacion_manga::SOMBREADOR);

    tree().set_paused(true);
    step_frames(3);
    // The same pointer shows that the layer was kept through the pause and not removed and
    // rebuilt.
    EXPECT_EQ(manga->capa.get(), capa);
    tree().set_paused(false);

    // A menu (a plain control scene) and a 3D screen outside the group: no layer.
    abrir(std::make_unique<engine::Node>("Menu"));
    // Made while the layer still exists: once it is freed the raw pointer dangles, whereas this
    // reference can report that its object is gone.
    engine::ObjectRef<engine::CanvasLayer> vieja(capa);
    step_frames(2);
    EXPECT_FALSE(manga->capa);
    EXPECT_FALSE(vieja.is_valid());
    abrir(std::make_unique<engine::Node3D>("Visor"));
    step_frames(2);
    EXPECT_FALSE(manga->capa);
}

TEST(ArranqueManga, TheStartUpNodePutsTheMangaLayerUnderTheRootOnce) {
    // Declared before the harness and so destroyed after it, which keeps the temporary user folder
    // in place for as long as the tree exists.
    juego_test::TempUserFolder carpeta;
    juego_test::SceneHarness h;
    h.add<ArranqueMovil>();
    ASSERT_NE(dynamic_cast<ambientacion_manga*>(h.root()->get_node_or_null(ambientacion_manga::NOMBRE)), nullptr);
    int cuantas = 0;
    // Counted by type and not by name, so a second layer under another name would be noticed too.
    for (engine::Node* n : h.root()->get_children()) cuantas += dynamic_cast<ambientacion_manga*>(n) != nullptr;
    EXPECT_EQ(cuantas, 1);
}
