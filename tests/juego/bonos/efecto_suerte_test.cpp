// The luck and dodge banners: texts and looks, the 2.4 s animation that also
// runs while paused, one dodge banner at a time, life across a scene change.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/render/canvas_item.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/label.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/ui/efecto_suerte.h"

namespace juego_test {
namespace {

// One frame at 60 per second. The tests turn every duration into whole frames of this length, so
// an expectation placed exactly on a time limit could fall a frame to either side.
constexpr double kPaso = 1.0 / 60.0;

// Gives each test its own scene tree, rooted in a viewport of known size, with the node "Escena"
// as the context handed to the banner functions. Banners are expected beside "Escena", directly
// under the root, and that is where capas() looks for them.
class Avisos : public ::testing::Test {
protected:
    Avisos() : arbol(std::make_unique<engine::Viewport>()) {
        viewport()->set_size({1000.0, 600.0});
        escena = arbol.get_root()->add_child<engine::Node>("Escena");
    }
    // The replaceable hook in ServiciosJugador is static and outlives a test. The last test stores
    // a lambda there that refers to a local variable, so the reset has to run after each test,
    // even one that a failed ASSERT has cut short.
    ~Avisos() override { ServiciosJugador::reiniciar(); }

    engine::Viewport* viewport() { return static_cast<engine::Viewport*>(arbol.get_root()); }
    // Frames for `segundos` of game time.
    void avanzar(double segundos) {
        // Adding 0.5 rounds to the nearest frame: 0.25 s becomes 15 frames. Plain truncation could
        // lose a frame whenever the division lands just below a whole number.
        const int pasos = static_cast<int>(segundos / kPaso + 0.5);
        for (int i = 0; i < pasos; ++i) arbol.process_frame(kPaso);
    }
    static engine::Label* etiqueta(engine::CanvasLayer* capa) {
        return dynamic_cast<engine::Label*>(capa->find_child("Texto", false));
    }
    // Counts only direct children of the root, so a banner hung under "Escena" would be missed.
    int capas() {
        int n = 0;
        for (engine::Node* hijo : arbol.get_root()->get_children())
            if (dynamic_cast<engine::CanvasLayer*>(hijo)) ++n;
        return n;
    }

    engine::SceneTree arbol;
    engine::Node* escena = nullptr;
};

TEST_F(Avisos, FactorOfOneOrAContextOutsideTheGraphShowsNothing) {
    EXPECT_EQ(EfectoSuerte::mostrar(escena, 1), nullptr);
    EXPECT_EQ(EfectoSuerte::mostrar(escena, 0), nullptr);
    EXPECT_EQ(EfectoSuerte::mostrar(escena, -3), nullptr);
    EXPECT_EQ(EfectoSuerte::mostrar(nullptr, 3), nullptr);
    // Never added to the tree, so there is no root to hang a banner on even though the pointer is
    // valid.
    engine::Node suelto("Suelto");
    EXPECT_EQ(EfectoSuerte::mostrar(&suelto, 3), nullptr);
    EXPECT_EQ(EfectoSuerte::mostrar_esquiva(&suelto), nullptr);
    EXPECT_EQ(EfectoSuerte::mostrar_esquiva(nullptr), nullptr);
    EXPECT_EQ(capas(), 0);
}

TEST_F(Avisos, LuckBannerLooksAsDesigned) {
    engine::CanvasLayer* capa = EfectoSuerte::mostrar(escena, 2);
    ASSERT_NE(capa, nullptr);
    // Hanging from the root and not from the context node is what lets the banner survive a scene
    // change.
    EXPECT_EQ(capa->get_parent(), arbol.get_root());
    EXPECT_EQ(capa->layer, 120);
    EXPECT_EQ(capa->get_process_mode(), engine::ProcessMode::Always);
    EXPECT_FALSE(capa->is_in_group("aviso_esquiva"));
    engine::Label* texto = etiqueta(capa);
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->get_text(), "✦ ¡SUERTE! BONO MULTIPLICADO ×2 ✦\nSolo en esta adquisición");
    EXPECT_EQ(texto->get_theme_color("font_color"), engine::Color(1.0, 0.83, 0.3));
    EXPECT_EQ(texto->get_theme_color("font_outline_color"), engine::Color(0.1, 0.04, 0.0));
    EXPECT_EQ(texto->get_theme_constant("outline_size"), 7);
    EXPECT_EQ(texto->get_theme_font_size("font_size"), 26);
    EXPECT_EQ(texto->get_horizontal_alignment(), engine::HorizontalAlignment::Center);
    EXPECT_EQ(texto->mouse_filter, engine::MouseFilter::Ignore);
    EXPECT_EQ(texto->get_position(), engine::Vector2(0.0, 70.0));
    EXPECT_EQ(texto->get_size(), engine::Vector2(1000.0, 90.0));
    // Read before any frame has run: the banner starts fully transparent and at y 70, the state
    // from which the entrance animates.
    EXPECT_EQ(texto->modulate.a, 0.0);
}

// The checkpoints add up as 0.3 s, 1.9 s, 2.15 s, 2.35 s (still alive) and 2.45 s (gone), which
// brackets the end at 2.4 s without testing the exact frame.
TEST_F(Avisos, BannerArrivesWithOvershootHoldsFadesAndFreesItselfAfterTwoPointFourSeconds) {
    // An ObjectRef turns false once its object is freed, so it can be asked after the banner is
    // gone, when a raw pointer would dangle.
    engine::ObjectRef<engine::CanvasLayer> capa(EfectoSuerte::mostrar(escena, 3));
    ASSERT_TRUE(capa);
    engine::ObjectRef<engine::Label> texto(etiqueta(capa.get()));
    EXPECT_NE(texto->get_text().find("×3"), std::string::npos);
    double y_minima = 1e9;
    for (int i = 0; i < 18; ++i) {  // 0.3 s
        arbol.process_frame(kPaso);
        y_minima = std::min(y_minima, texto->get_position().y);
        // Index 8 is the ninth frame, and 9/60 is 0.15 s: the fade-in ends halfway through the 0.3
        // s slide.
        if (i == 8) {
            EXPECT_NEAR(texto->modulate.a, 1.0, 1e-9);  // 0.15 s
        }
    }
    EXPECT_LT(y_minima, 45.0);  // the back curve passes the goal before settling
    EXPECT_NEAR(texto->get_position().y, 45.0, 1e-6);
    avanzar(1.6);
    EXPECT_NEAR(texto->modulate.a, 1.0, 1e-9);
    avanzar(0.25);
    // The fade fills the last half second, from 1.9 s to 2.4 s, so at 2.15 s half the opacity is
    // left. The tolerance is smaller than one frame's change, about 0.033.
    EXPECT_NEAR(texto->modulate.a, 0.5, 0.02);
    avanzar(0.2);
    EXPECT_TRUE(capa);
    avanzar(0.1);
    EXPECT_FALSE(capa);
    EXPECT_EQ(capas(), 0);
}

TEST_F(Avisos, BannersAnimateWhileTheGameIsPaused) {
    engine::ObjectRef<engine::CanvasLayer> capa(EfectoSuerte::mostrar(escena, 2));
    // The tree keeps receiving frames while paused. Only the layer's Always process mode lets the
    // animation advance and free the banner after 2.4 s.
    arbol.set_paused(true);
    avanzar(1.0);
    ASSERT_TRUE(capa);
    EXPECT_NEAR(etiqueta(capa.get())->modulate.a, 1.0, 1e-9);
    avanzar(1.5);
    EXPECT_FALSE(capa);
}

TEST_F(Avisos, LuckBannersStackButDodgeBannersShowOneAtATime) {
    EXPECT_NE(EfectoSuerte::mostrar(escena, 2), nullptr);
    EXPECT_NE(EfectoSuerte::mostrar(escena, 2), nullptr);
    EXPECT_EQ(capas(), 2);
    avanzar(2.5);
    EXPECT_EQ(capas(), 0);

    engine::CanvasLayer* primera = EfectoSuerte::mostrar_esquiva(escena);
    ASSERT_NE(primera, nullptr);
    EXPECT_TRUE(primera->is_in_group("aviso_esquiva"));
    EXPECT_EQ(etiqueta(primera)->get_text(), "¡ESQUIVADO!\nAtaque evitado");
    EXPECT_EQ(etiqueta(primera)->get_theme_color("font_color"), engine::Color(0.4, 0.9, 1.0));
    // Leaves the first dodge banner well inside its 2.4 s, so the second request has to be refused
    // with null and must not add a member to the group.
    avanzar(1.0);
    EXPECT_EQ(EfectoSuerte::mostrar_esquiva(escena), nullptr);
    EXPECT_EQ(arbol.get_node_count_in_group("aviso_esquiva"), 1);
    avanzar(1.5);  // 2.5 s after the first dodge
    EXPECT_EQ(arbol.get_node_count_in_group("aviso_esquiva"), 0);
    EXPECT_NE(EfectoSuerte::mostrar_esquiva(escena), nullptr);
    EXPECT_EQ(arbol.get_node_count_in_group("aviso_esquiva"), 1);
}

TEST_F(Avisos, BannerOutlivesAScreenChange) {
    // "Escena" was added by hand. It has to be made the current scene, or the change below would
    // not replace it.
    arbol.set_current_scene(escena);
    engine::ObjectRef<engine::CanvasLayer> capa(EfectoSuerte::mostrar(escena, 2));
    engine::ObjectRef<engine::Node> vieja(escena);
    arbol.change_scene_to_node(std::make_unique<engine::Node>("Siguiente"));
    avanzar(0.5);
    EXPECT_FALSE(vieja);
    ASSERT_TRUE(capa);
    EXPECT_EQ(capa->get_parent(), arbol.get_root());
    avanzar(2.0);
    EXPECT_FALSE(capa);
}

// The label takes its width once, at creation: resizing the viewport leaves the first banner at
// 1000 and only a later one gets 1600.
TEST_F(Avisos, WidthIsTheViewportsWhenBuilt) {
    engine::CanvasLayer* capa = EfectoSuerte::mostrar(escena, 2);
    viewport()->set_size({1600.0, 900.0});
    avanzar(0.1);
    EXPECT_EQ(etiqueta(capa)->get_size().x, 1000.0);
    EXPECT_EQ(etiqueta(EfectoSuerte::mostrar(escena, 2))->get_size().x, 1600.0);
}

TEST_F(Avisos, PlayerDodgeShowsTheBannerUnlessATestReplacesIt) {
    ServiciosJugador::esquiva(escena);
    EXPECT_EQ(arbol.get_node_count_in_group("aviso_esquiva"), 1);
    // Lets the first banner expire, so that the empty group at the end proves the replacement was
    // called instead of the real banner.
    avanzar(2.5);
    int llamadas = 0;
    ServiciosJugador::mostrar_esquiva = [&](engine::Node*) { ++llamadas; };
    ServiciosJugador::esquiva(escena);
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(arbol.get_node_count_in_group("aviso_esquiva"), 0);
}

}  // namespace
}  // namespace juego_test
