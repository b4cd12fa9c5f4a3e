// The playback half of the death replay: start, one shown frame, the overlay
// and the restore at the end.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/label_3d.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/replay/repeticion_muerte.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"

using engine::Node;
using engine::Node3D;
using engine::Vector3;

namespace {

// Used twice by the camera: crossed with the flattened victim-killer axis it gives the sideways
// direction, and it is the axis of the orbit.
const Vector3 ARRIBA(0.0, 1.0, 0.0);

// A thin dark outline keeps the texts readable over a bright sky.
engine::Label* texto(engine::Control* padre, const char* nombre, const std::string& contenido, int tamano) {
    auto* l = padre->add_child<engine::Label>(nombre, contenido);
    l->add_theme_font_size_override("font_size", tamano);
    l->add_theme_constant_override("outline_size", 3);
    l->add_theme_color_override("font_outline_color", engine::Color(0.0, 0.0, 0.0, 0.45));
    return l;
}

std::shared_ptr<engine::StyleBoxFlat> caja(const engine::Color& color) {
    auto c = std::make_shared<engine::StyleBoxFlat>();
    c->bg_color = color;
    return c;
}

}  // namespace

// Null before construir_capa has run and again after finalizar, which resets capa_, so callers
// test the result.
engine::CanvasLayer* repeticion_muerte::capa() const { return dynamic_cast<engine::CanvasLayer*>(capa_.get()); }

// Stands beside the middle of the victim-killer line. Victim (0,0,0), killer (6,0,0), 0 s: centre
// (3,0.9,0), side (0,0,1), distance 0.65 * 6 + 3.2 = 7.1, so the camera is at (3,2.6,7.1).
Vector3 repeticion_muerte::posicion_camara(const Vector3& victima, const Vector3& asesino, double segundos,
                                           Vector3* centro_salida) {
    Vector3 eje = asesino - victima;
    // Height is dropped so that a killer above or below the victim neither tilts the orbit nor
    // lengthens the distance.
    eje.y = 0.0;
    // Killer and victim together: the nearest distance, seen along -z.
    double largo = eje.length();
    // An axis this short gives no dependable direction to normalize, so a fixed one replaces it.
    if (largo < 0.1) {
        eje = Vector3(0.0, 0.0, -1.0);
        largo = 0.0;
    }
    const Vector3 centro = (victima + asesino) * 0.5 + Vector3(0.0, 0.9, 0.0);
    // The turn is about the vertical, so the side vector stays level and the camera keeps its
    // height and distance while it orbits: 5 recorded seconds turn it 0.6 rad.
    const Vector3 lado = eje.normalized().cross(ARRIBA).rotated(ARRIBA, GIRO_CAMARA * segundos);
    // The upper limit takes hold when the two stand about 10.5 apart; beyond that the camera no
    // longer backs away.
    const double distancia = std::clamp(0.65 * largo + 3.2, 3.2, 10.0);
    if (centro_salida) *centro_salida = centro;
    return centro + lado * distancia + Vector3(0.0, 1.7, 0.0);
}

// Saves what the replay will disturb, hides the live scene, pauses the tree and shows the first
// frame. finalizar undoes these steps from the saved members, so a new side effect here needs its
// counterpart there. False means that no replay was started.
bool repeticion_muerte::iniciar() {
    if (!opcion_activa() || activa_ || completada_) return false;
    engine::SceneTree* arbol = get_tree();
    // A frame blends two neighbouring samples, so a shorter history cannot be shown. It is marked
    // completed here, which also makes later calls return at the test above.
    if (historial_.size() < 2 || !arbol) {
        completada_ = true;
        return false;
    }
    // Called while the originals are still shown and before this method pauses the tree; after the
    // steps below it would meet the scene already altered.
    _capturar();
    ambiente_anterior_.clear();
    // _mostrar overwrites the ambient state with the recorded one at each frame, so the present
    // state is saved first for finalizar.
    capturar_ambiente(ambiente_anterior_);
    // Read before set_paused(true) below: a game that was already paused must still be paused
    // after the replay.
    pausa_anterior_ = arbol->is_paused();
    sonidos_->pausar_originales(*arbol);

    engine::Viewport* vista = engine::Viewport::of(this);
    engine::Camera3D* previa = vista ? vista->get_camera_3d() : nullptr;
    camara_anterior_ = previa;
    if (previa) {
        // The flag is kept, not assumed true, so a camera that was not processing does not start
        // to when the replay ends.
        proceso_camara_ = previa->is_processing();
        previa->set_process(false);
    }
    arbol->set_meta(META_ARBOL, true);

    // A node can be reached twice, as an actor and as another track's original. The second visit
    // must not save again: it would note the node as hidden, and finalizar would leave it so.
    auto ocultar = [this](Node* n) {
        auto* n3 = dynamic_cast<Node3D*>(n);
        if (!n3 || ocultados_.count(n3->get_instance_id())) return;
        ocultados_[n3->get_instance_id()] = {engine::ObjectRef<Node3D>(n3), n3->is_visible()};
        n3->hide();
    };
    for (Pista* pista : orden_pistas_) {
        Pista& p = *pista;
        // Hiding the actor also hides the 3D nodes that inherit visibility from it; tracks with
        // `desmontaje` have their originals hidden one by one as well.
        ocultar(p.actor.get());
        if (p.desmontaje)
            for (const auto& o : p.originales) ocultar(o.get());
    }
    // Takes in direct children of the game node that are canvas layers. The replay's own layer
    // hangs below this node and is built later, so it is not caught.
    if (Node* partida = partida_.get())
        for (Node* hijo : partida->get_children())
            if (auto* capa_ui = dynamic_cast<engine::CanvasLayer*>(hijo)) {
                interfaces_.emplace_back(engine::ObjectRef<Node>(capa_ui), capa_ui->visible);
                capa_ui->hide();
            }
    arbol->set_paused(true);

    activa_ = true;
    // The oldest sample's time is both the start of playback and the zero of the camera's orbit.
    cursor_ = historial_.front().t;
    visuales_->show();
    if (engine::Camera3D* cam = camara()) cam->make_current();
    // Built before the first _mostrar, so that frame can already fill the summary and hang the
    // health bars on the layer.
    construir_capa();
    _mostrar(cursor_);
    return true;
}

// Reached from the skip button and from ui_cancel; the test on activa_ makes a second call
// harmless. Nodes are held by ObjectRef, so one freed meanwhile is passed over while the rest are
// restored.
void repeticion_muerte::finalizar() {
    if (!activa_) return;
    restaurar_ambiente(ambiente_anterior_);
    activa_ = false;
    completada_ = true;
    // The bars are children of the overlay and go with it; only the references are dropped here.
    barras_.clear();
    sonidos_->terminar();
    if (Node3D* v = visuales_.get()) v->hide();
    // Queued, not deleted on the spot: this call may come from the pressed signal of a button that
    // lives under this very layer.
    if (Node* c = capa_.get()) c->queue_free();
    capa_.reset();
    resumen_.reset();
    // The saved flag is put back instead of a plain show(), so what was hidden before the replay
    // stays hidden.
    for (auto& [id, oculto] : ocultados_)
        if (Node3D* n = oculto.nodo.get()) n->set_visible(oculto.visible);
    ocultados_.clear();
    for (auto& [ref, visible] : interfaces_)
        if (auto* c = dynamic_cast<engine::CanvasLayer*>(ref.get())) c->visible = visible;
    interfaces_.clear();
    // If there was no earlier camera or it has been freed, the replay's camera just gives up being
    // current.
    if (auto* previa = dynamic_cast<engine::Camera3D*>(camara_anterior_.get())) {
        previa->set_process(proceso_camara_);
        previa->make_current();
    } else if (engine::Camera3D* cam = camara()) {
        cam->clear_current();
    }
    if (engine::SceneTree* arbol = get_tree()) {
        arbol->set_paused(pausa_anterior_);
        arbol->set_meta(META_ARBOL, false);
    }
}

// Leaving the tree in mid-replay puts back the pause and the mark, which belong to the tree and
// would outlive this node. The sounds end whether or not a replay is running.
void repeticion_muerte::exit_tree() {
    sonidos_->terminar();
    if (!activa_) return;
    if (engine::SceneTree* arbol = get_tree()) {
        arbol->set_paused(pausa_anterior_);
        arbol->set_meta(META_ARBOL, false);
    }
}

void repeticion_muerte::unhandled_input(engine::InputEvent& event) {
    if (!activa_ || !event.is_action_pressed("ui_cancel")) return;
    finalizar();
    // Marks the key press as used, so the ui_cancel that ended the replay does not go on to other
    // input handlers.
    if (engine::SceneTree* arbol = get_tree()) arbol->set_input_as_handled();
}

// --- one frame ------------------------------------------------------------------

void repeticion_muerte::_mostrar(double tau) {
    const size_t n = historial_.size();
    if (n < 2) return;
    // Finds the pair around tau. With samples at 0, 0.05 and 0.10 and tau 0.06, i stops at 1 and w
    // is 0.01 / 0.05 = 0.2. Stopping at n - 2 keeps i + 1 valid: past the end the last pair is
    // held at w = 1, before the start the first at w = 0.
    size_t i = 0;
    while (i < n - 2 && historial_[i + 1].t <= tau) ++i;
    const Muestra& a = historial_[i];
    const Muestra& b = historial_[i + 1];
    // The floor on the divisor covers two samples with the same time.
    const double w = std::clamp((tau - a.t) / std::max(0.0001, b.t - a.t), 0.0, 1.0);

    // The ambient state comes from the earlier sample alone; it steps from sample to sample and is
    // not blended.
    restaurar_ambiente(a.ambiente);
    for (Pista* p : orden_pistas_) {
        Pista& pista = *p;
        const uint64_t id = pista.id;
        Node3D* raiz = pista.raiz.get();
        if (!raiz) continue;
        auto ra = a.actores.find(id);
        // An actor missing from the earlier sample stays hidden even if the later one has it: it
        // appears when the cursor reaches that sample.
        raiz->set_visible(ra != a.actores.end());
        if (ra == a.actores.end()) continue;
        // Gone in the later sample: a null `b` makes mostrar_pista hold the actor at its last
        // recorded state.
        auto rb = b.actores.find(id);
        mostrar_pista(pista, *ra->second, rb == b.actores.end() ? nullptr : rb->second.get(), w);
    }
    mostrar_camara(i, a, b, w, tau);
    mostrar_indicadores(a);
    static const sonidos_repeticion::Registro vacio;
    sonidos_->mostrar(this, a.sonidos ? *a.sonidos : vacio, b.sonidos ? *b.sonidos : vacio, w, VELOCIDAD);
}

// Index k runs in step through the copies, their kinds, the recorded states and the composed
// transforms. Values that can be blended go from a to b by w; visibility and text are taken from
// a.
void repeticion_muerte::mostrar_pista(Pista& pista, const RegistroActor& a, const RegistroActor* b, double w) {
    const double opacidad = a.opacidad + ((b ? b->opacidad : a.opacidad) - a.opacidad) * w;
    const bool opaco = opacidad >= 0.999;
    for (Fundido& f : pista.fundidos) {
        // Computed from the stored base alpha, not the current one, so repeated frames do not
        // compound: base 0.5 at opacity 0.5 gives 0.25 each time.
        f.material->albedo_color.edit().a = f.alfa * opacidad;
        f.material->transparency = opaco ? engine::StandardMaterial3D::Transparency::Disabled
                                         : engine::StandardMaterial3D::Transparency::Alpha;
    }
    // Both calls share enlaces_ as working space. Without b, globales_b_ still holds another
    // track's values, which is why it is read only under con_b.
    a.globales(globales_a_, enlaces_);
    if (b) b->globales(globales_b_, enlaces_);
    size_t esqueleto = 0;  // the skeleton originals come in order
    for (size_t k = 0; k < pista.copias.size() && k < a.estados.size(); ++k) {
        // The counter advances before either `continue` below: a freed copy or missing original
        // still has its place in `poses`, and skipping it would give later skeletons the wrong
        // poses.
        const size_t poses = pista.tipos[k] == TipoVisual::Esqueleto ? esqueleto++ : SIZE_MAX;
        Node3D* copia = pista.copias[k].get();
        if (!copia) continue;
        const EstadoNodo& ea = a.estados[k];
        if (!ea.existe) {
            copia->hide();
            continue;
        }
        // Where the later sample lacks this part, eb becomes ea and the blends below leave the
        // value as it was at a.
        const bool con_b = b && k < b->estados.size() && b->estados[k].existe;
        const EstadoNodo& eb = con_b ? b->estados[k] : ea;
        // Falls back to the earlier material for a slot that b lacks or holds empty. Valid only
        // for j within ea.materiales.
        auto material_b = [&](size_t j) -> const materiales_repeticion::EstadoPtr& {
            return j < eb.materiales.size() && eb.materiales[j] ? eb.materiales[j] : ea.materiales[j];
        };
        // A part hidden at b kept its last shown place: it holds still toward b.
        copia->set_global_transform(globales_a_[k].interpolate_with(con_b && b->visible(k) ? globales_b_[k] : globales_a_[k], w));
        copia->set_visible(a.visible(k));
        switch (pista.tipos[k]) {
            case TipoVisual::Malla: {
                auto* m = static_cast<engine::MeshInstance3D*>(copia);
                // A mesh that is fading casts no shadow, since a shadow would not thin out with
                // it. Tracks without fading materials keep their setting.
                if (!pista.fundidos.empty())
                    m->cast_shadow = opaco ? engine::ShadowCasting::On : engine::ShadowCasting::Off;
                if (ea.con_materiales) {
                    // A whole-mesh override would cover the per-surface materials set next.
                    m->material_override.reset();
                    for (size_t j = 0; j < ea.materiales.size(); ++j)
                        m->set_surface_override_material(static_cast<int>(j),
                                                         materiales_->reproducir(ea.materiales[j], material_b(j), w));
                }
                break;
            }
            case TipoVisual::Multimalla:
                // One material over the whole system, as the source's override.
                if (ea.con_materiales && !ea.materiales.empty())
                    static_cast<engine::GeometryInstance3D*>(copia)->material_override =
                        materiales_->reproducir(ea.materiales[0], material_b(0), w);
                break;
            case TipoVisual::Etiqueta:
                if (const DetalleNodo* da = ea.detalle.get()) {
                    auto* l = static_cast<engine::Label3D*>(copia);
                    const DetalleNodo& db = eb.detalle ? *eb.detalle : *da;
                    // Text cannot be blended, so it changes when the cursor reaches the next
                    // sample, while the colours glide.
                    l->text = da->texto;
                    l->modulate = da->color.lerp(db.color, w);
                    l->outline_modulate = da->borde.lerp(db.borde, w);
                }
                break;
            case TipoVisual::Luz:
                if (const DetalleNodo* da = ea.detalle.get()) {
                    auto* luz = static_cast<engine::Light3D*>(copia);
                    const DetalleNodo& db = eb.detalle ? *eb.detalle : *da;
                    luz->light_energy = da->energia + (db.energia - da->energia) * w;
                    luz->light_color = da->color_luz.lerp(db.color_luz, w);
                }
                break;
            case TipoVisual::Esqueleto: {
                auto* esq = static_cast<engine::Skeleton3D*>(copia);
                static const std::vector<PoseHueso> ninguna;
                // A record with no poses at this place gives an empty list: the loop does not run
                // and the copy keeps its present pose.
                const std::vector<PoseHueso>& pa = poses < a.poses.size() ? a.poses[poses] : ninguna;
                const std::vector<PoseHueso>& pb = con_b && poses < b->poses.size() ? b->poses[poses] : pa;
                // Bounded by the recorded poses and the copy's bones, whichever are fewer; a bone
                // missing at b holds its pose from a.
                for (size_t bone = 0; bone < pa.size() && static_cast<int>(bone) < esq->get_bone_count(); ++bone) {
                    const PoseHueso& desde = pa[bone];
                    const PoseHueso& hacia = bone < pb.size() ? pb[bone] : desde;
                    const int hueso = static_cast<int>(bone);
                    esq->set_bone_pose_position(hueso, desde.posicion().lerp(hacia.posicion(), w));
                    // Spherical blending keeps the rotation a unit quaternion, which a
                    // componentwise lerp would not.
                    esq->set_bone_pose_rotation(hueso, desde.rotacion().slerp(hacia.rotacion(), w));
                    esq->set_bone_pose_scale(hueso, desde.escala().lerp(hacia.escala(), w));
                }
                break;
            }
        }
    }
}

void repeticion_muerte::mostrar_camara(size_t ia, const Muestra& a, const Muestra& b, double w, double tau) {
    engine::Camera3D* cam = camara();
    if (!cam) return;
    const uint64_t id_jugador = jugador_.instance_id();
    Vector3 victima;
    // The recorded position comes first, the living node's is the fallback; with neither, the
    // victim starts from the origin.
    if (auto it = a.actores.find(id_jugador); it != a.actores.end()) victima = it->second->posicion;
    else if (Node3D* j = jugador_.get()) victima = j->get_global_position();
    if (auto it = b.actores.find(id_jugador); it != b.actores.end()) victima = victima.lerp(it->second->posicion, w);

    // Stands when there is no attacker id or the attacker is in none of the samples looked at.
    Vector3 asesino = origen_golpe_;
    if (atacante_id_ != 0) {
        // Walks from sample ia down to 0; testing before the decrement keeps the unsigned index
        // from wrapping. A killer no longer recorded at a is thus kept at its last known place.
        for (size_t k = ia + 1; k-- > 0;)
            if (auto it = historial_[k].actores.find(atacante_id_); it != historial_[k].actores.end()) {
                asesino = it->second->posicion;
                break;
            }
        if (auto it = b.actores.find(atacante_id_); it != b.actores.end()) asesino = asesino.lerp(it->second->posicion, w);
    }
    Vector3 centro;
    const Vector3 posicion = posicion_camara(victima, asesino, tau - historial_.front().t, &centro);
    cam->set_global_position(posicion);
    cam->look_at(centro);
}

// Figures are those of the earlier sample, unblended. Bars are made on first need, kept by actor
// id and reused in later frames.
void repeticion_muerte::mostrar_indicadores(const Muestra& a) {
    if (auto* resumen = dynamic_cast<engine::Label*>(resumen_.get())) {
        char texto[512];
        // Output longer than the buffer is cut, not overrun.
        std::snprintf(texto, sizeof texto,
                      "REGISTRO · Monedas %.2f · Cristales arma %.2f · Cristales personaje %.2f · Cristales juego "
                      "%.2f\nVida %.2f · Nivel %lld · XP %.2f",
                      datos_recurso::real(a.divisas, "monedas", 0.0), datos_recurso::real(a.divisas, "cristales", 0.0),
                      datos_recurso::real(a.divisas, "cristales_personaje", 0.0),
                      datos_recurso::real(a.divisas, "cristales_juego", 0.0), a.vida, static_cast<long long>(a.nivel),
                      a.xp);
        resumen->set_text(texto);
    }
    // All are hidden first, then those of living enemies in this sample shown again, so a bar
    // whose enemy died or left needs no separate handling.
    for (auto& [id, ref] : barras_)
        if (auto* barra = dynamic_cast<engine::Control*>(ref.get())) barra->hide();
    engine::CanvasLayer* c = capa();
    engine::Camera3D* cam = camara();
    if (!c || !cam) return;
    for (const auto& [id, registro] : a.actores) {
        const RegistroActor& r = *registro;
        if (!r.enemigo || !r.vivo) continue;
        engine::ObjectRef<Node>& ref = barras_[id];
        auto* barra = dynamic_cast<engine::ProgressBar*>(ref.get());
        if (!barra) {
            barra = c->add_child<engine::ProgressBar>("BarraVida");
            barra->set_show_percentage(false);
            barra->set_custom_minimum_size({46.0, 7.0});
            barra->set_size({46.0, 7.0});
            barra->mouse_filter = engine::MouseFilter::Ignore;
            barra->add_theme_stylebox_override("background", caja({0.025, 0.025, 0.025, 0.95}));
            barra->add_theme_stylebox_override("fill", caja({0.75, 0.12, 0.08, 1.0}));
            ref = barra;
        }
        // A point behind the camera has no meaningful place on screen; its bar stays hidden from
        // the pass above.
        if (cam->is_position_behind(r.punto_vida)) continue;
        barra->set_min(0.0);
        barra->set_max(r.max_vida);
        barra->set_value(r.vida);
        // Half the 46 width centres the bar, and 14 is twice its height: a point at (400,300) puts
        // it at (377,286), ending 7 above the point.
        barra->set_position(cam->unproject_position(r.punto_vida) - engine::Vector2(23.0, 14.0));
        barra->show();
    }
}

void repeticion_muerte::construir_capa() {
    auto* c = add_child<engine::CanvasLayer>("CapaRepeticion");
    c->layer = 100;
    capa_ = c;
    auto* caja_v = c->add_child<engine::VBoxContainer>("Repeticion");
    caja_v->set_anchors_preset(engine::LayoutPreset::TopWide);
    // Equal top and bottom offsets give the column no height of its own; its contents set it.
    caja_v->set_offsets(24.0, 24.0, -24.0, 24.0);
    // Without a character sheet the texts keep the toolkit's plain look.
    if (std::shared_ptr<const PersonajeUI> ficha = EstadoPartida::personaje_ui())
        if (std::shared_ptr<engine::Theme> tema = ficha->tema_ui()) caja_v->set_theme(std::move(tema));

    texto(caja_v, "Titulo", TEXTO_TITULO, 26);
    texto(caja_v, "Detalle", std::string(TEXTO_GOLPE) + tipo_golpe_, 20);
    auto* omitir = caja_v->add_child<engine::Button>("Omitir");
    omitir->set_text(TEXTO_OMITIR);
    omitir->set_custom_minimum_size({240.0, 48.0});
    // Keeps the button at its minimum width on the left instead of stretching across the
    // screen-wide column.
    omitir->set_size_flags_horizontal(engine::SIZE_SHRINK_BEGIN);
    omitir->pressed.connect(this, [this] { finalizar(); });
    // With the focus, the button can be pressed from keyboard or gamepad without first moving to
    // it.
    omitir->grab_focus();
    // Starts empty; mostrar_indicadores writes it at each shown frame.
    resumen_ = texto(caja_v, "Resumen", "", 18);
}
