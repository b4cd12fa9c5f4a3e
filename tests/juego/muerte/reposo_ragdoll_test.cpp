// The quiet rule ends the death: over deaths at many places and headings the
// cowboy's ragdoll comes to rest before the 4.2 s cap.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physical_bone_3d.h"
#include "figura_prueba.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/characters/cowboy_humano_base.h"

using namespace muerte_test;

namespace {

struct Muerte {
    int pasos = 0;
    bool por_reposo = false;
};

class ReposoRagdoll : public EntornoMuerte {
protected:
    ReposoRagdoll() : EntornoMuerte(std::nullopt) {}

    // One death of the developer scene's cowboy, turned and moved by `caso`.
    Muerte morir(int caso) {
        engine::Node* escena = add(escenas::construir_prueba_vaquero());
        tree().set_current_scene(escena);
        auto* v = dynamic_cast<cowboy_humano_base*>(escena->find_child("Vaquero", false));
        EXPECT_NE(v, nullptr);
        Muerte m;
        if (!v) return m;
        v->set_rotation(Vector3(0, caso * 0.37, 0));
        v->set_position(Vector3(caso * 0.31, 0, -caso * 0.17));
        v->shooting_enabled = false;
        step_physics(60 + 7 * caso);
        const double a = caso * 0.5236;
        v->receive_contact_damage(1e6, nullptr, "Contacto", 0, Vector3(3 * std::sin(a), 1.0, 3 * std::cos(a)));
        while (!v->death->finished && m.pasos < 400) {
            step_physics(1);
            ++m.pasos;
        }
        m.por_reposo = v->death->cuerpo_fisico->reposo >= cuerpo_sin_fuerza::REPOSO_NECESARIO;
        escena->free_now();
        return m;
    }
};

}  // namespace

TEST_F(ReposoRagdoll, BodiesAtRestAreQuietSoTheRuleEndsAlmostEveryDeath) {
    int por_reposo = 0;
    const int casos = 12;
    for (int caso = 0; caso < casos; ++caso) {
        const Muerte m = morir(caso);
        EXPECT_GE(m.pasos, 168) << "case " << caso;  // 2.8 s
        EXPECT_LE(m.pasos, 252) << "case " << caso;  // 4.2 s
        por_reposo += m.por_reposo && m.pasos < 252;
    }
    // The ragdoll is chaotic: a rare death may still run to the cap.
    EXPECT_GE(por_reposo, casos - 2);
}
