// The blunderbuss preview poser on a viewer scene (a pirate figure and two
// blunderbusses at the origin): deterministic poses from the action time,
// shot and flash times, the reload window, the death pose, and a model that
// lacks bones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/generador_figura.h"
#include "scripts/characters/pirata/animacion_trabuco_visor.h"
#include "scripts/characters/pirata/modelo_pirata.h"
#include "tests/support/scene_fixture.h"

using engine::Transform3D;
using engine::Vector3;

namespace {

// Drives the viewer poser by hand and compares whole poses: each test builds one or two scenes,
// calls pose_preview with an explicit action, time and clock, then reads bones, guns, flashes or
// rods. The set-up call must come before the first pose, since it is what ties the poser to the
// figure and its guns. A scene is flattened to a list of transforms, so two viewers match when
// their lists match entry by entry. Nothing advances by itself; time moves only through the
// arguments.
class VisorTrabuco : public juego_test::TreeFixture {
protected:
    struct Visor {
        engine::Node3D* personaje = nullptr;
        engine::Skeleton3D* esq = nullptr;
        std::vector<engine::Node3D*> armas;
        // Shared ownership, so a copied Visor still drives the same poser; the raw pointers beside
        // it are borrowed from the scene tree.
        std::shared_ptr<animacion_trabuco_visor> poser = std::make_shared<animacion_trabuco_visor>();
    };
    // A viewer scene; `quitar` renames that bone away before the set-up.
    Visor montar(const std::string& nombre, const std::string& quitar = "") {
        Visor v;
        auto raiz = std::make_unique<engine::Node3D>(nombre);
        raiz->set_meta("pirata", true);
        v.personaje = add(std::move(raiz));
        auto* modelo = v.personaje->add_child<engine::Node3D>("Modelo");
        v.esq = generador_figura::construir(modelo, modelo_pirata::definicion());
        // Renaming keeps the bone count and the indices, so poses() still reads every bone and
        // only a lookup by the old name fails.
        if (!quitar.empty()) v.esq->set_bone_name(v.esq->find_bone(quitar), "Perdido");
        v.armas = {modelo_pirata::construir_trabuco(v.personaje, "Trabuco0"),
                   modelo_pirata::construir_trabuco(v.personaje, "Trabuco1")};
        v.poser->setup_preview(v.personaje, v.armas);
        return v;
    }
    static std::vector<Transform3D> poses(const Visor& v) {
        std::vector<Transform3D> r;
        // Bone poses are local and gun transforms global. They stay comparable between viewers
        // because montar leaves both figures at the origin.
        for (int i = 0; i < v.esq->get_bone_count(); ++i) r.push_back(v.esq->get_bone_pose(i));
        for (engine::Node3D* a : v.armas) r.push_back(a->get_global_transform());
        return r;
    }
    static bool iguales(const std::vector<Transform3D>& a, const std::vector<Transform3D>& b) {
        // Lists of different length count as different, which also keeps b[i] in range below.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!a[i].is_equal_approx(b[i])) return false;
        return true;
    }
    static const std::vector<std::string>& acciones() {
        // The death action is left out and posed in tests of its own; "otra" doubles as the pose
        // without a reload in the reload window test.
        static const std::vector<std::string> lista = {
            "reposo",  "bajar",       "alto",    "bajo", "seguimiento", "disparo", "dos_disparos",
            "recarga", "dos_recarga", "caminar", "giro", "rafaga",      "otra"};
        return lista;
    }
};

// A pose comes from the action and its time alone: a viewer that was shown
// another pose just before (a mid-reload of the other kind, which moves every
// bone) lands on the same pose as one that came straight through the sequence.
TEST_F(VisorTrabuco, LasMismasAccionesDanLasMismasPoses) {
    Visor a = montar("VisorA");
    Visor b = montar("VisorB");
    double reloj = 0.0;
    for (const std::string& accion : acciones())
        for (double t = 0.0; t < 4.2; t += 0.35) {
            // The clock keeps rising across actions while t restarts at 0 for each one.
            reloj += 0.35;
            a.poser->pose_preview(accion, t, 4.2, reloj);
            // "dos_recarga" is itself in the list, so for that action the disturbing pose has to
            // be the other reload.
            const std::string otra = accion == "dos_recarga" ? "recarga" : "dos_recarga";
            // The 0.2 offset keeps b's clock rising too: after 0.35 it sees 0.50, then 0.70.
            b.poser->pose_preview(otra, 2.3, 4.2, reloj - 0.2);
            // Guards the check below: if the interleaved pose were the same, equality afterwards
            // would prove nothing.
            ASSERT_FALSE(iguales(poses(a), poses(b))) << "the interleaved pose must differ: " << accion << " at " << t;
            b.poser->pose_preview(accion, t, 4.2, reloj);
            ASSERT_TRUE(iguales(poses(a), poses(b))) << accion << " at " << t;
            for (const Transform3D& p : poses(a)) ASSERT_TRUE(p.is_finite()) << accion << " at " << t;
        }
    // Poses are absolute: jumping to a time gives that time's pose.
    a.poser->pose_preview("alto", 0.4, 2.0, 100.0);
    const auto directo = poses(a);
    a.poser->pose_preview("recarga", 2.0, 4.0, 100.5);
    // The clock goes 100, 100.5, 101 while the action time goes 0.4, 2.0, 0.4, so only the action
    // time may decide the pose.
    a.poser->pose_preview("alto", 0.4, 2.0, 101.0);
    EXPECT_TRUE(iguales(directo, poses(a)));
}

TEST_F(VisorTrabuco, DisparosYLlamaradasALosTiemposDeLaAccion) {
    Visor v = montar("Visor");
    auto llama = [&](int i) { return v.poser->flashes[i]->is_visible(); };
    // One gun: at 0.9, 1.9, 2.9 s.
    for (double inicio : {0.9, 1.9, 2.9}) {
        // The clock is the action time plus 10, so both move together. The samples at -0.05, +0.01
        // and +0.07 s pin the flash as lit just after the shot and out within 0.07 s.
        v.poser->pose_preview("disparo", inicio - 0.05, 4, 10 + inicio - 0.05);
        EXPECT_FALSE(llama(0)) << inicio;
        v.poser->pose_preview("disparo", inicio + 0.01, 4, 10 + inicio + 0.01);
        EXPECT_TRUE(llama(0)) << inicio;
        v.poser->pose_preview("disparo", inicio + 0.07, 4, 10 + inicio + 0.07);
        EXPECT_FALSE(llama(0)) << inicio;
    }
    // The same clock twice fires once.
    const double ultimo = v.poser->last_shot[0];
    // The loop ended on this same sample, 2.9 + 0.07 at clock 12.97, so last_shot must not move.
    v.poser->pose_preview("disparo", 2.97, 4, 12.97);
    EXPECT_DOUBLE_EQ(v.poser->last_shot[0], ultimo);
    // Two guns: the right at 0.9 and 1.9, the left at 1.4 and 2.4.
    Visor d = montar("VisorDoble");
    // Each sample lies 0.02 s after a discharge and half a second after the other gun's, whose
    // flash has gone out by then.
    for (const auto& [t, derecha, izquierda] : {std::tuple<double, bool, bool>{0.92, true, false},
                                                {1.42, false, true},
                                                {1.92, true, false},
                                                {2.42, false, true}}) {
        d.poser->pose_preview("dos_disparos", t, 4, 20 + t);
        EXPECT_EQ(d.poser->flashes[0]->is_visible(), derecha) << t;
        EXPECT_EQ(d.poser->flashes[1]->is_visible(), izquierda) << t;
    }
    EXPECT_TRUE(d.armas[1]->is_visible());
    v.poser->pose_preview("reposo", 1.0, 4, 30);
    EXPECT_FALSE(v.armas[1]->is_visible()) << "one gun: the left one hidden";
}

TEST_F(VisorTrabuco, LaRecargaSoloEntre0_65Y3_65) {
    Visor a = montar("VisorA");
    Visor b = montar("VisorB");
    // Two times before the window opens at 0.65 and two after it closes at 3.65; there the reload
    // must look like the pose without one.
    for (double t : {0.3, 0.6, 3.7, 4.0}) {
        a.poser->pose_preview("recarga", t, 4.0, 50 + t);
        b.poser->pose_preview("otra", t, 4.0, 50 + t);
        EXPECT_TRUE(iguales(poses(a), poses(b))) << t;
    }
    // 60 % of the way through the 3 s window, at 2.45 s.
    a.poser->pose_preview("recarga", 0.65 + 3.0 * 0.6, 4.0, 60);
    EXPECT_TRUE(a.poser->rods[0]->is_visible()) << "the preview rod in the barrel mid-reload";
    auto* propia = dynamic_cast<engine::Node3D*>(a.armas[0]->find_child("Baqueta_madera", true));
    ASSERT_NE(propia, nullptr);
    EXPECT_FALSE(propia->is_visible()) << "the model's own ramrod hides while the preview rod shows";
}

TEST_F(VisorTrabuco, MuerteCaeDeLadoYSueltaElTrabuco) {
    Visor v = montar("Visor");
    // The time equals the length, so this is the final pose of the fall.
    v.poser->pose_preview("muerte", 3.2, 3.2, 5);
    const Vector3 pos = v.personaje->get_position();
    EXPECT_NEAR(pos.x, -0.45, 1e-9);
    EXPECT_NEAR(pos.y, 0.33, 1e-9);
    // About -85 degrees: the figure node itself is turned onto its side, not just its bones.
    EXPECT_NEAR(v.personaje->get_rotation().z, -1.48, 1e-9);
    // A world position on the other side of the origin from the body at x = -0.45, so the gun no
    // longer follows the hand.
    EXPECT_LT(v.armas[0]->get_global_position().distance_to(Vector3(0.45, 0.09, -0.35)), 1e-9);
}

TEST_F(VisorTrabuco, UnHuesoQueFaltaSeSaltaConUnSoloError) {
    // Must exist before montar, because the set-up is what reports the missing bone.
    engine::LogCapture registro;
    Visor v = montar("Visor", "Forearm.L");
    std::size_t errores = 0;
    // The comparison adds 0 or 1, so this counts the lines that name the bone.
    for (const std::string& l : registro.lines()) errores += l.find("Forearm.L") != std::string::npos;
    EXPECT_EQ(errores, 1u);
    for (const std::string& accion : acciones())
        for (double t = 0.0; t < 4.0; t += 0.5) v.poser->pose_preview(accion, t, 4.0, t);
    v.poser->pose_preview("muerte", 2.0, 4.0, 10.0);
    for (const Transform3D& p : poses(v)) EXPECT_TRUE(p.is_finite());
    // That one line is the set-up's, so none of the poses in between logged anything.
    EXPECT_EQ(registro.lines().size(), 1u) << "no further messages per pose";
}

}  // namespace
