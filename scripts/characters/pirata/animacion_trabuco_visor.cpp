/*
 * Poses a pirate and up to two blunderbusses for a named preview action, computed from the action
 * time on each call. One setup call has to come first: it resolves the skeleton and arms, then
 * hangs a muzzle flash and a ramrod on each gun and records the lock parts at rest. Each pose call
 * resets the bones, derives the raise progress, places the guns, and then solves the hands onto
 * them before fingers, head, legs and the death fall. Shot times are the exception to this
 * recomputing, since they carry over between calls and drive kick, flash and lock movement.
 */
#include "scripts/characters/pirata/animacion_trabuco_visor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/pirata/porte_trabuco.h"
#include "scripts/characters/rig_personaje.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;
using P = porte_trabuco;

namespace {

using rig_personaje::EJE_X;
using rig_personaje::EJE_Y;
// Degrees from thumb to little finger, read with the 1-based finger number minus one.
constexpr double AGARRE_VISOR[5] = {22, 30, 52, 57, 60};
constexpr const char* PIEZAS_LLAVE[] = {"Martillo_cuello_cisne", "Mordaza_inferior",       "Mordaza_superior", "Silex",
                                        "Tornillo_mordaza",      "Rastrillo_tapa_cazoleta"};

// Takes the value first, so timed windows read as S(t, start, end).
double S(double x, double a, double b) { return m::smootherstep(a, b, x); }
using rig_personaje::buscar3d;
using rig_personaje::mezcla;

}  // namespace

// Guns after the second are ignored. With no character or no skeleton this returns early with rig
// null, and pose_preview then does nothing.
void animacion_trabuco_visor::setup_preview(engine::Node3D* character, const std::vector<engine::Node3D*>& weapons) {
    model = character;
    rig = nullptr;
    arms.clear();
    finger_data.clear();
    brazo_valido = {false, false};
    guns = {};
    for (std::size_t i = 0; i < weapons.size() && i < 2; ++i) guns[i] = weapons[i];
    if (!character) return;
    engine::Skeleton3D* esq = rig_personaje::primer_esqueleto(character);
    if (!esq) {
        engine::log_error("El visor del trabuco no encuentra el esqueleto del pirata");
        return;
    }
    rig = esq;
    gun = guns[0];
    // A model without some bone is posed without it, with one message naming
    // what is missing (never an out-of-range bone).
    std::string faltan;
    for (const char* lado : {"R", "L"}) {
        ArmChain brazo;
        brazo.upper = esq->find_bone(std::string("UpperArm.") + lado);
        brazo.elbow = esq->find_bone(std::string("Forearm.") + lado);
        brazo.hand = esq->find_bone(std::string("Hand.") + lado);
        for (const auto& [indice, nombre] :
             {std::pair<int, const char*>{brazo.upper, "UpperArm."}, {brazo.elbow, "Forearm."}, {brazo.hand, "Hand."}})
            if (indice < 0) faltan += std::string(faltan.empty() ? "" : ", ") + nombre + lado;
        // The rests are read only when all three bones exist, because a missing one has a negative
        // index. The arm is still pushed below, so arms and brazo_valido keep matching indices 0
        // and 1.
        const bool completo = brazo.upper >= 0 && brazo.elbow >= 0 && brazo.hand >= 0;
        if (completo) {
            brazo.upper_rest = esq->get_bone_global_rest(brazo.upper);
            brazo.elbow_rest = esq->get_bone_global_rest(brazo.elbow);
            brazo.hand_rest = esq->get_bone_global_rest(brazo.hand);
        }
        brazo.palm_offset = Vector3();
        arms.push_back(brazo);
        brazo_valido[arms.size() - 1] = completo;
    }
    for (const char* nombre :
         {"Hips", "Spine", "Chest", "Head", "Thigh.R", "Shin.R", "Foot.R", "Thigh.L", "Shin.L", "Foot.L"})
        if (esq->find_bone(nombre) < 0) faltan += std::string(faltan.empty() ? "" : ", ") + nombre;
    if (!faltan.empty()) engine::log_error("Al modelo del visor del trabuco le faltan huesos: " + faltan);
    // Arm 0 has to be the one with the larger model-space x, because gun 0 is posed on the
    // positive side; bone names don't decide it. Both arms must be complete, since an incomplete
    // one has no rests to compare, and as both flags are then true they need no swap. This comes
    // before preparar_mano, which works by arm index.
    if (brazo_valido[0] && brazo_valido[1] &&
        P::esqueleto_a_modelo(character, esq, arms[0].upper_rest.origin).x <
            P::esqueleto_a_modelo(character, esq, arms[1].upper_rest.origin).x) {
        std::swap(arms[0], arms[1]);
    }
    for (int i = 0; i < 2; ++i)
        if (brazo_valido[i]) preparar_mano(i);

    auto llama = std::make_shared<engine::StandardMaterial3D>();
    llama->albedo_color = engine::Color(1.0, 0.55, 0.08);
    llama->emission_enabled = true;
    llama->emission = engine::Color(1.0, 0.35, 0.02);
    llama->unshaded = true;
    auto madera = std::make_shared<engine::StandardMaterial3D>();
    madera->albedo_color = engine::Color(0.18, 0.07, 0.025);
    for (int i = 0; i < 2; ++i) {
        engine::Node3D* g = guns[i].get();
        parts[i].clear();
        if (!g) continue;
        auto esfera = std::make_shared<engine::SphereMesh>();
        esfera->set_radius(0.027);
        esfera->set_height(0.1);
        auto* flash = g->add_child<engine::MeshInstance3D>("LlamaTrabuco" + std::to_string(i));
        flash->set_mesh(esfera);
        flash->material_override = llama;
        // The quarter turn about X lays the long axis of the flame along the barrel. Centred at z
        // -0.395 with height 0.1, it spans about -0.345 to -0.445, so it starts just inside the
        // muzzle at -0.359.
        flash->set_transform(Transform3D(Basis::from_axis_angle(EJE_X, m::PI / 2.0), Vector3(0, 0.064, -0.395)));
        flash->hide();
        flashes[i] = flash;
        auto cilindro = std::make_shared<engine::CylinderMesh>();
        cilindro->set_top_radius(0.003);
        cilindro->set_bottom_radius(0.003);
        cilindro->set_height(0.24);
        auto* baqueta = g->add_child<engine::MeshInstance3D>("BaquetaVisor");
        baqueta->set_mesh(cilindro);
        baqueta->material_override = madera;
        baqueta->hide();
        rods[i] = baqueta;
        // Parts absent from the model are skipped. The local rest transform is kept so posar_llave
        // can start from it, and the name prefix decides whether a part turns about the hammer
        // pivot or the other one.
        for (const char* nombre : PIEZAS_LLAVE)
            if (engine::Node3D* n = buscar3d(g, nombre))
                parts[i].push_back({n, n->get_transform(), !std::string_view(nombre).starts_with("Rastrillo")});
        pivotes_martillo[i] = buscar3d(g, "Pivote_martillo");
        pivotes_rastrillo[i] = buscar3d(g, "Pivote_rastrillo");
        baquetas_modelo[i] = buscar3d(g, "Baqueta_madera");
    }
}

// Blends the two elbow pole weights by how far the gun is raised: 0.3 and 1.0 at rest, 1.05 and
// 0.8 from progress 0.75 upwards. At progress 0.375 the blend is half way, giving 0.675 and 0.9.
// The side argument is ignored.
Vector3 animacion_trabuco_visor::arm_bend_direction(ArmChain& arm, double) {
    const double relajado = 1.0 - m::smoothstep(0.0, 0.75, progress);
    return P::polo_codo(model.get(), rig.get(), arm, m::lerp(1.05, 0.3, relajado), m::lerp(0.8, 1.0, relajado));
}

// Gate for the hand solves in this class: an arm with a missing bone is left unsolved.
void animacion_trabuco_visor::mano_a(int i, const Transform3D& objetivo) {
    if (i >= 0 && i < 2 && brazo_valido[i]) solve_hand(i, objetivo);
}

// Turns the lock parts by the kick, from 0 (rest) to 1 (moment of firing). The gun must already
// have its transform for this step, because the axis and pivots are read in world space.
void animacion_trabuco_visor::posar_llave(int i, double kick) {
    engine::Node3D* g = guns[i].get();
    if (!g) return;
    // Normalized because the gun's basis carries the display scale, and a rotation axis needs unit
    // length.
    const Vector3 eje = g->get_global_basis().x.normalized();
    for (Pieza& pieza : parts[i]) {
        engine::Node3D* n = pieza.nodo.get();
        if (!n) continue;
        // Going back to rest first keeps the turn from accumulating from one step to the next.
        n->set_transform(pieza.reposo);
        engine::Node3D* pivote = (pieza.del_martillo ? pivotes_martillo[i] : pivotes_rastrillo[i]).get();
        if (!pivote || kick <= 0.0) continue;  // without its pivot a part stays at rest
        const double angulo = pieza.del_martillo ? 0.25 * kick : -0.38 * kick;
        const Vector3 centro = pivote->get_global_position();
        const Basis giro = Basis::from_axis_angle(eje, angulo);
        Transform3D t = n->get_global_transform();
        // Rotates about the pivot rather than the part's own origin: the offset from the pivot is
        // turned and added back. The turn multiplies the basis from the left because its axis is
        // in world space.
        t.origin = centro + giro.xform(t.origin - centro);
        t.basis = giro * t.basis;
        n->set_global_transform(t);
    }
    engine::MeshInstance3D* visor = rods[i].get();
    // The gun's own rod shows whenever the preview rod is hidden, so two are not seen at once.
    if (engine::Node3D* propia = baquetas_modelo[i].get()) propia->set_visible(!(visor && visor->is_visible()));
}

// Swings the legs in opposite phase, one cycle every 1.57 seconds or so. The shin bends only while
// s is negative: at s = -1 the thigh is at -0.17 and the shin at 0.28 radians, while at s = 1 the
// shin stays at rest.
void animacion_trabuco_visor::piernas_caminando(double t) {
    engine::Skeleton3D* esq = rig.get();
    for (const auto& [lado, fase] : {std::pair<const char*, double>{"R", 0.0}, {"L", m::PI}}) {
        const double s = std::sin(4.0 * t + fase);
        const auto girar = [&](const std::string& nombre, double angulo) {
            const int b = esq->find_bone(nombre);
            if (b < 0) return;
            const Transform3D rest = esq->get_bone_rest(b);
            esq->set_bone_pose(b, Transform3D(rest.basis * Basis::from_axis_angle(EJE_X, angulo), rest.origin));
        };
        girar(std::string("Thigh.") + lado, 0.17 * s);
        girar(std::string("Shin.") + lado, 0.28 * std::max(0.0, -s));
        if (std::string(lado) == "R") girar("Foot.R", -0.08 * s);
    }
}

// Here t is time within the action, while clock is the running time that shots are stamped with.
// The third argument is unused. An action name not tested below simply raises the gun and holds
// it.
void animacion_trabuco_visor::pose_preview(const std::string& action, double t, double, double clock) {
    engine::Skeleton3D* esq = rig.get();
    engine::Node3D* personaje = model.get();
    if (!esq || !personaje) return;
    esq->reset_bone_poses();
    const bool muerte = action == "muerte";
    const bool recarga = action == "recarga" || action == "dos_recarga";
    dual = action.starts_with("dos_");
    if (engine::Node3D* izquierda = guns[1].get()) izquierda->set_visible(dual);

    double pitch = 0.0, yaw = 0.0;
    // Lowering runs from 0.3 to 1.6 seconds, so at t = 0.95 progress is 0.5. Actions other than
    // these two raise the gun during the first 0.75 seconds.
    if (action == "reposo")
        progress = 0.0;
    else if (action == "bajar")
        progress = 1.0 - S(t, 0.3, 1.6);
    else
        progress = S(t, 0.0, 0.75);
    if (action == "alto") pitch = 0.34 * progress;
    if (action == "bajo") pitch = -0.5 * progress;
    if (action == "seguimiento") yaw = 0.3 * std::sin(1.1 * t);

    // The reload fraction covers three seconds from t = 0.65, so t = 2.15 gives r = 0.5.
    const double r = recarga ? m::clamp((t - 0.65) / 3.0, 0.0, 1.0) : 0.0;
    const bool recargando = recarga && t >= 0.65 && t < 3.65;
    // Falls from 1 to 0 over the first 12% of the reload and returns over the last 12%, taking the
    // body out of profile while loading. The head's counter-turn uses the same factor, so the two
    // must change together.
    const double cuadrar = recargando ? 1.0 - S(r, 0.0, 0.12) * (1.0 - S(r, 0.88, 1.0)) : 1.0;
    if (!dual && !muerte) P::perfilar(personaje, esq, progress * cuadrar);

    const Transform3D modelo = personaje->get_global_transform();
    const bool disparos = action == "disparo" || action == "dos_disparos" || action == "rafaga";
    for (int i = 0; i < 2; ++i) {
        engine::Node3D* g = guns[i].get();
        if (!g) continue;
        const double lado = i == 0 ? 1.0 : -1.0;
        const Transform3D reposo = P::arma_reposo(dual, lado);
        // Gun poses here are in model space. Without a usable arm 0 there is no shoulder to aim
        // from, so a single gun stays at its rest pose.
        const Transform3D apunte =
            dual ? Transform3D(P::euler(pitch, yaw, 0.0), Vector3(0.24 * lado, 1.34, -0.39))
                 : (brazo_valido[0] ? P::arma_al_hombro(personaje, esq, arms[0], Vector3(pitch, yaw, 0.0)) : reposo);
        Transform3D mostrado = mezcla(reposo, apunte, progress);
        // Bows the path sideways by up to 0.07 at mid-raise; the sine is zero at both ends, so the
        // end poses don't move.
        if (!dual) mostrado.origin.x += 0.07 * std::sin(m::PI * progress);
        if (recargando && !dual) {
            const Transform3D carga(P::euler(1.38, 0.12, -0.1), Vector3(-0.06, 1.13, -0.37));
            mostrado = mezcla(apunte, carga, S(r, 0.0, 0.15) * (1.0 - S(r, 0.84, 1.0)));
        } else if (recargando) {
            // Gives each gun its own half of the reload: at r = 0.75 gun 0 is at q = 1 and gun 1
            // at q = 0.5. The loading weight is zero at q = 0 and q = 1, so both guns are in the
            // parked pose when the roles switch at r = 0.5 and neither jumps.
            const double q = m::clamp(2.0 * r - i, 0.0, 1.0);
            const Transform3D carga(P::euler(1.36, 0.12 * lado, -0.12 * lado), Vector3(0.11 * lado, 1.15, -0.37));
            const Transform3D aparcado(P::euler(-1.2, 0.0, 0.12 * lado), Vector3(0.27 * lado, 1.04, -0.05));
            const bool cargando = (r < 0.5) == (i == 0);
            const Transform3D pose =
                cargando ? mezcla(aparcado, carga, S(q, 0.0, 0.15) * (1.0 - S(q, 0.85, 1.0))) : aparcado;
            mostrado = mezcla(apunte, pose, S(r, 0.0, 0.08) * (1.0 - S(r, 0.92, 1.0)));
        }
        if (disparos && t >= 0.9) {
            const double intervalo = dual ? 0.5 : 1.0;
            // Shots start at 0.9 seconds and alternate between two guns. With two guns at t = 1.5,
            // n is 1, so gun 1 fired at t = 1.4 and is stamped clock - 0.1.
            const int64_t n = static_cast<int64_t>(std::floor(std::max(0.0, t - 0.9) / intervalo));
            if (!dual || n % 2 == i) {
                const double instante = clock - (t - (0.9 + static_cast<double>(n) * intervalo));
                // The margin keeps rounding noise from restamping the same shot on later steps.
                if (instante > last_shot[i] + 0.001) last_shot[i] = instante;
            }
        }
        // Falls linearly from 1 at the shot to 0 after 0.23 seconds. The initial stamp of -100
        // gives 0, so an unfired gun shows no kick.
        const double k = m::clamp(1.0 - (clock - last_shot[i]) / DURACION_RETROCESO, 0.0, 1.0);
        // Multiplied on the right so the kick acts in the gun's own axes: the muzzle lies towards
        // -z, so +z is backwards. The scale is applied afterwards and doesn't stretch this offset.
        mostrado = mostrado * Transform3D(Basis::from_axis_angle(EJE_X, 0.085 * k), Vector3(0, 0, 0.028 * k));
        mostrado.basis = mostrado.basis.scaled(Vector3(1, 1, 1) * P::ESCALA_ARMA);
        g->set_global_transform(modelo * mostrado);
        if (engine::Node3D* f = flashes[i].get()) f->set_visible(clock - last_shot[i] < 0.065);
        // Must come before posar_llave, which decides from this rod's visibility whether to show
        // the gun's own.
        if (engine::MeshInstance3D* baqueta = rods[i].get()) baqueta->hide();
        posar_llave(i, k);
    }

    engine::Node3D* g0 = guns[0].get();
    // Hands are solved once the guns are placed, since their goals derive from the weapons. With
    // one gun, the second hand blends from hanging free to the support grip as the gun rises.
    mano_a(0, gun_hand(0, g0));
    if (dual)
        mano_a(1, gun_hand(1, guns[1].get()));
    else if (brazo_valido[1])
        mano_a(1, mezcla(P::mano_libre(personaje, esq, arms[1]), gun_hand(1, g0, true), P::peso_apoyo(progress)));

    int trabajo = -1;
    if (recargando) {
        // Here a is the gun being loaded and w the opposite hand, which does the work. With two
        // guns p restarts for the second: r = 0.75 gives p = 0.5.
        const int a = (!dual || r < 0.5) ? 0 : 1;
        const int w = 1 - a;
        trabajo = w;
        const double p = dual ? std::fmod(2.0 * r, 1.0) : r;
        const double sigma = w == 1 ? -1.0 : 1.0;
        engine::Node3D* cargada = guns[a].get();
        const Transform3D h = dual ? gun_hand(w, guns[w].get()) : gun_hand(1, cargada, true);
        const Vector3 cinturon = modelo.xform(Vector3(0.12 * sigma, 1.05, -0.25));
        const Transform3D G = cargada ? cargada->get_global_transform() : modelo;
        const Vector3 boca = G.xform(Vector3(0.03 * sigma, 0.075, -0.35));
        // Ten strokes per unit of p, of which about 3.2 fall inside the ramming window from 0.44
        // to 0.76.
        const double golpe = std::sin(20.0 * m::PI * p);
        const Vector3 mano_baqueta = boca + G.basis.xform(Vector3(0, 0, -0.055 + 0.035 * golpe));
        Vector3 punto;
        if (p < 0.25) {
            punto = P::arco_mano(h.origin, cinturon, S(p, 0.0, 0.15), personaje, sigma);
        } else if (p < 0.44) {
            punto = cinturon + (boca - cinturon) * S(p, 0.25, 0.42);
        } else if (p < 0.76) {
            // Easing from the muzzle onto the moving stroke point avoids a jump when ramming
            // begins; the return phase likewise starts from that same point.
            punto = boca + (mano_baqueta - boca) * S(p, 0.44, 0.52);
            if (engine::MeshInstance3D* baqueta = rods[a].get()) {
                baqueta->set_transform(
                    Transform3D(Basis::from_axis_angle(EJE_X, m::PI / 2.0), Vector3(0, 0.064, -0.4 - 0.035 * golpe)));
                baqueta->show();
            }
            // Hidden again here because posar_llave ran earlier in this step, while the preview
            // rod was still hidden.
            if (engine::Node3D* propia = baquetas_modelo[a].get()) propia->hide();
        } else {
            punto = mano_baqueta + (h.origin - mano_baqueta) * S(p, 0.76, 0.94);
        }
        // Replaces the earlier solve for this hand, moving its position but keeping the grip
        // orientation.
        mano_a(w, Transform3D(h.basis, punto));
    }

    // Fingers: one grip shape, scaled down on the loading hand.
    const double apoyo = P::peso_apoyo(progress);
    for (const Dedo& d : finger_data) {
        double angulo = AGARRE_VISOR[d.finger - 1];
        // With one gun the support hand opens to 8 degrees when it hangs free. The two 0.55
        // factors below can combine: a middle fingertip on the loading hand curls 52 * 0.55 *
        // 0.55, about 15.7 degrees.
        if (!dual && !recargando && d.side == 1) angulo = m::lerp(8.0, angulo, apoyo);
        if (d.phalanx == 3) angulo *= 0.55;
        if (recargando && d.side == trabajo) angulo *= 0.55;
        esq->set_bone_pose_rotation(d.bone,
                                    (d.rest * Quaternion::from_axis_angle(d.axis, m::deg_to_rad(angulo))).normalized());
    }

    // The head faces forward again while the torso stands in profile.
    if (const int cabeza = esq->find_bone("Head"); cabeza >= 0) {
        // Zero with two guns or in death, where perfilar was not applied and there is no turn to
        // undo.
        const double vuelta = (dual || muerte) ? 0.0 : P::GIRO_POSTURA * progress * cuadrar;
        const Transform3D rest = esq->get_bone_rest(cabeza);
        esq->set_bone_pose(cabeza,
                           Transform3D(rest.basis * Basis::from_axis_angle(EJE_Y, 0.35 * yaw + vuelta), rest.origin));
    }

    if (action == "caminar" || action == "giro") piernas_caminando(t);
    if (action == "giro") personaje->set_rotation(Vector3(0, 0.7 * std::sin(0.6 * t), 0));
    if (muerte) {
        // Here c is the crouch and f the fall, which overlap slightly. The body sinks towards
        // -0.44, then the (1 - f) factor releases that while height goes to 0.33 as it rolls about
        // 85 degrees onto its side.
        const double c = S(t, 0.2, 1.4), f = S(t, 1.3, 3.0);
        personaje->set_position(Vector3(-0.45 * f, -0.44 * c * (1.0 - f) + 0.33 * f, personaje->get_position().z));
        personaje->set_rotation(Vector3(0, 0, -1.48 * f));
        for (const char* lado : {"R", "L"}) {
            for (const auto& [hueso, angulo] : {std::pair<std::string, double>{std::string("Thigh.") + lado, -0.65 * c},
                                                {std::string("Shin.") + lado, 1.25 * c}}) {
                const int b = esq->find_bone(hueso);
                if (b < 0) continue;
                const Transform3D rest = esq->get_bone_rest(b);
                esq->set_bone_pose(b, Transform3D(rest.basis * Basis::from_axis_angle(EJE_X, angulo), rest.origin));
            }
        }
        // Read again because the character has just moved; modelo still holds the transform from
        // before the fall.
        const Transform3D mundo = personaje->get_global_transform();
        for (int i = 0; i < 2; ++i)
            mano_a(i,
                   Transform3D(mundo.basis * grip_basis[i], mundo.xform(Vector3(i == 0 ? 0.08 : -0.08, 1.14, -0.19))));
        if (g0) {
            // Kept at the display scale, or the dropped gun would grow by a quarter.
            Transform3D caida =
                mezcla(Transform3D(Basis(), Vector3(0, 1.32, -0.4)),
                       Transform3D(P::euler(0.1, 0.7, 1.48), Vector3(0.45, 0.09, -0.35)), S(t, 0.35, 1.35));
            caida.basis = caida.basis.scaled(Vector3(1, 1, 1) * P::ESCALA_ARMA);
            // Set directly in world space, without the character's transform, so the dropped gun
            // doesn't follow the falling body. It overrides the placement made in the gun loop.
            g0->set_global_transform(caida);
        }
    }
}
