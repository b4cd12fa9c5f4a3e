#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/canvas_item.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "scripts/ui/hud_partida.h"
#include "tests/juego/hud/hud_fixture.h"

using engine::Dictionary;
using engine::Variant;

namespace {

// What the interface redoes when the HUD is fed every frame: only the texts
// that changed, and a layout pass only when a size moved.
class HudCoste : public hud_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        auto* capa = raiz()->add_child<engine::CanvasLayer>("Interfaz");
        hud = capa->add_child(hud_partida::crear());
        hud->actualizar(lectura(5, 0.4));
        hud->actualizar_meta(meta(12.0, 3725.2));
        frames(2);
    }

    static Dictionary lectura(int64_t izquierda, double recarga) {
        return {{"vida", 150.0},          {"vida_maxima", 300.0},           {"arma", "REVÓLVERES"},
                {"municion", int64_t{6}}, {"municion_maxima", int64_t{6}},  {"municion_izquierda", izquierda},
                {"recarga", recarga}};
    }
    static Dictionary meta(double monedas, double vida_segundos) {
        return {{"fase", int64_t{1}},
                {"oleada", int64_t{2}},
                {"monedas", monedas},
                {"estadisticas_fase", Dictionary{{"vida_segundos", vida_segundos}, {"total_segundos", 4000.0}}}};
    }

    // Containers with a layout pass waiting.
    std::vector<std::string> pendientes() const {
        std::vector<std::string> out;
        for (auto* c : hud->find_children_of_type<engine::Container>())
            if (c->is_sort_queued()) out.push_back(c->get_name());
        return out;
    }
    std::vector<std::string> redibujos() const {
        std::vector<std::string> out;
        for (auto* l : hud->find_children_of_type<engine::Label>())
            if (l->is_redraw_queued()) out.push_back(l->get_name());
        return out;
    }
    void dibujar() {
        for (auto* c : hud->find_children_of_type<engine::CanvasItem>()) c->update_draw_commands();
    }
    std::string texto(const char* nombre) const {
        auto* l = dynamic_cast<engine::Label*>(hud->find_child(nombre, true));
        return l ? l->get_text() : "<sin etiqueta>";
    }

    hud_partida* hud = nullptr;
};

TEST_F(HudCoste, LecturaQueNoCambiaLoMostradoNoRehaceNada) {
    ASSERT_TRUE(pendientes().empty());
    dibujar();
    // A new snapshot that shows the same texts: a fraction of a second more
    // of life, the same coins.
    hud->actualizar_meta(meta(12.0, 3725.7));
    EXPECT_NE(texto("EstadisticasFase").find("Tiempo con vida: 01:02:05"), std::string::npos);
    EXPECT_TRUE(pendientes().empty());
    EXPECT_TRUE(redibujos().empty());
}

TEST_F(HudCoste, DosArmasNoRepiteElTamanoDeLetraCadaLectura) {
    dibujar();
    // Only the left gun's count moves: that one text is drawn again, the
    // font sizes stay as set and nothing is laid out.
    hud->actualizar(lectura(4, 0.4));
    EXPECT_EQ(texto("Municion"), "D: 6/6\nI: 4/6");
    EXPECT_EQ(redibujos(), std::vector<std::string>{"Municion"});
    EXPECT_TRUE(pendientes().empty());
}

TEST_F(HudCoste, ValorMasAnchoReordenaSoloSuRama) {
    hud->actualizar_meta(meta(123456789.0, 3725.2));
    EXPECT_EQ(texto("Monedas"), "123456789.00");
    const std::vector<std::string> p = pendientes();
    EXPECT_FALSE(p.empty());
    for (const char* fuera : {"FilaInferior", "GrupoInfIzquierda", "GrupoInfDerecha", "CajaNivel", "DatosArma"})
        EXPECT_EQ(std::find(p.begin(), p.end(), fuera), p.end()) << fuera;
    EXPECT_NE(std::find(p.begin(), p.end(), "Saldos"), p.end());
    frames(1);
    EXPECT_TRUE(pendientes().empty());
}

}  // namespace
