#include "scripts/replay/repeticion_muerte.h"
#include "scripts/replay/registro_repeticion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "engine/render/camera_3d.h"
#include "engine/render/label_3d.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/script_registry.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/effects/llegada_teletransporte.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"

using engine::Node;
using engine::Node3D;
using engine::Transform3D;
using engine::Vector3;

repeticion_muerte::PoseHueso::PoseHueso(const Vector3& p, const engine::Quaternion& r, const Vector3& e)
    : pos{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)},
      rot{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z), static_cast<float>(r.w)},
      esc{static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z)} {}

namespace {

constexpr size_t MAXIMO_LIBRES = 12;
// What leer_cambios found unchanged for one original.
constexpr uint8_t IGUAL_NODO = 1;
constexpr uint8_t IGUALES_MATERIALES = 2;

constexpr const char* GRUPOS_GRABADOS[] = {
    "desmontajes_repeticion", "proyectiles_plasma", "proyectiles_prueba", "visuales_repeticion",
    "botin_pendiente",        "chispas_impacto",    "numeros_dano",       "teletransportes_repeticion",
};

// What kind of visual a node is; none for other nodes.
std::optional<repeticion_muerte::TipoVisual> tipo_por_clase(const Node* n) {
    using T = repeticion_muerte::TipoVisual;
    if (dynamic_cast<const engine::MeshInstance3D*>(n)) return T::Malla;
    if (dynamic_cast<const engine::MultiMeshInstance3D*>(n)) return T::Multimalla;
    if (dynamic_cast<const engine::Skeleton3D*>(n)) return T::Esqueleto;
    if (dynamic_cast<const engine::Label3D*>(n)) return T::Etiqueta;
    if (dynamic_cast<const engine::Light3D*>(n)) return T::Luz;
    return std::nullopt;
}

// The same answer, which only the node's class decides: cast once per class,
// then kept by its type.
std::optional<repeticion_muerte::TipoVisual> tipo_visual(const Node* n, repeticion_muerte::ClasesVisuales& clases) {
    constexpr uint8_t NINGUNO = 0xff;
    auto [it, nueva] = clases.try_emplace(&typeid(*n), NINGUNO);
    if (nueva)
        if (auto tipo = tipo_por_clase(n)) it->second = static_cast<uint8_t>(*tipo);
    if (it->second == NINGUNO) return std::nullopt;
    return static_cast<repeticion_muerte::TipoVisual>(it->second);
}

using Visual = repeticion_muerte::Visual;

// The actor itself when visual, then every visual node below it, in tree order.
void visuales_de(Node* n, std::vector<Visual>& salida, repeticion_muerte::ClasesVisuales& clases) {
    if (auto tipo = tipo_visual(n, clases)) salida.push_back({n, *tipo});
    for (int i = 0; i < n->get_child_count(); ++i) visuales_de(n->get_child(i), salida, clases);
}

// Visible in the tree, or hidden only by the first-person view, which hides
// the body around the eye: the replay's own camera shows it.
bool visible_en_repeticion(const Node3D* n) {
    if (n->is_visible_in_tree()) return true;
    if (n->is_visible() || !n->is_inside_tree() || !n->has_meta("oculta_primera_persona")) return false;
    const Node3D* padre = n->get_parent_node_3d();
    return !padre || padre->is_visible_in_tree();
}

// Whether original k carries "oculta_primera_persona", read again only after
// the node counted a change (setting or removing metadata counts one).
bool oculta_primera_persona(const repeticion_muerte::Pista& pista, size_t k, const Node* n) {
    if (pista.cambios_meta.size() != pista.originales.size()) {
        pista.cambios_meta.assign(pista.originales.size(), UINT64_MAX);
        pista.oculta.assign(pista.originales.size(), 0);
    }
    if (pista.cambios_meta[k] != n->get_change_count()) {
        pista.oculta[k] = n->has_meta("oculta_primera_persona");
        pista.cambios_meta[k] = n->get_change_count();
    }
    return pista.oculta[k] != 0;
}

double opacidad_de(const Node* actor) {
    const engine::Variant* v = actor->find_meta("opacidad_repeticion");
    return v ? v->as_real(1.0) : 1.0;
}

void leer_poses(const engine::Skeleton3D& esq, std::vector<repeticion_muerte::PoseHueso>& poses) {
    if (const engine::Variant* fisicas = esq.find_meta("poses_fisicas")) {
        if (const engine::Array* lista = fisicas->array_ptr()) {
            poses.clear();
            for (const engine::Variant& v : *lista) {
                const engine::Array* m = v.array_ptr();
                if (!m || m->size() < 4) continue;
                const engine::Basis base((*m)[0].as_vector3(), (*m)[1].as_vector3(), (*m)[2].as_vector3());
                poses.push_back({(*m)[3].as_vector3(), base.get_rotation_quaternion(), base.get_scale()});
            }
            return;
        }
    }
    poses.resize(static_cast<size_t>(esq.get_bone_count()));
    repeticion_muerte::PoseHueso* pose = poses.data();
    esq.for_each_bone_pose([&](const Vector3& posicion, const engine::Quaternion& rotacion, const Vector3& escala) {
        *pose++ = repeticion_muerte::PoseHueso(posicion, rotacion, escala);
    });
}

// A particle system's copy keeps the source's culling box: its instances may
// be collapsed points that a shader opens out (the weather's drops and grains).
class CopiaMultimalla : public engine::MultiMeshInstance3D {
public:
    using engine::MultiMeshInstance3D::MultiMeshInstance3D;
    engine::AABB caja;
    engine::AABB get_aabb() const override { return caja; }
};

// The mesh shows on every surface the same material as in `previo`, with no
// change counted since that state was read, next passes included.
bool mismos_materiales(const engine::MeshInstance3D& m, const repeticion_muerte::EstadoNodo& previo, size_t superficies) {
    if (!previo.con_materiales || previo.materiales.size() != superficies) return false;
    const engine::Material* comun = m.material_override.get();
    const materiales_repeticion::EstadoPtr* estados = previo.materiales.data();  // read once, for the same reason
    for (size_t s = 0; s < superficies; ++s) {
        const engine::Material* material = comun ? comun : m.get_active_material_ptr(static_cast<int>(s));
        // The same chain of passes, each with no change counted since its state.
        const materiales_repeticion::Estado* estado = estados[s].get();
        for (; material && estado; material = material->next_pass.get(), estado = estado->siguiente.get())
            if (estado->id != material->get_instance_id() || estado->cambios != material->get_change_count()) return false;
        if (material || estado || !estados[s]) return false;
    }
    return true;
}

// What the engine stamps of original k's own values (UINT64_MAX: freed): a
// mesh's materials, a particle system's override, a label's or a light's values.
inline uint64_t sello_de(const Node* n, repeticion_muerte::TipoVisual tipo, bool desmontaje) {
    using T = repeticion_muerte::TipoVisual;
    if (!n) return UINT64_MAX;
    switch (tipo) {
        case T::Malla: {
            if (desmontaje) return 0;
            // MeshInstance3D::get_materials_stamp, inline.
            auto* m = static_cast<const engine::MeshInstance3D*>(n);
            const engine::Mesh* malla = m->get_mesh().get();
            return std::max(m->get_assignment_stamp(), malla ? malla->get_materials_stamp() : 0);
        }
        case T::Multimalla: return static_cast<const engine::MultiMeshInstance3D*>(n)->material_override.stamp();
        case T::Etiqueta: return static_cast<const engine::Label3D*>(n)->get_values_changes();
        case T::Luz: return static_cast<const engine::Light3D*>(n)->get_values_changes();
        case T::Esqueleto: return 0;
    }
    return 0;
}

// A copy's own values, taken from its source: for a fresh copy and for one
// kept from a released track (whatever the last playback left on it is set
// again, or reset).
void asignar_copia(Node3D& copia, const Visual& visual) {
    using T = repeticion_muerte::TipoVisual;
    Node* fuente = visual.nodo;
    copia.set_transform(Transform3D());
    copia.show();
    switch (visual.tipo) {
        case T::Esqueleto: {
            // Only ever a fresh copy: a track with a skeleton is not kept.
            auto* esq = static_cast<engine::Skeleton3D*>(fuente);
            auto& c = static_cast<engine::Skeleton3D&>(copia);
            for (int b = 0; b < esq->get_bone_count(); ++b)
                c.add_bone(esq->get_bone_name(b), esq->get_bone_parent(b), esq->get_bone_rest(b));
            return;
        }
        case T::Etiqueta: {
            auto* l = static_cast<engine::Label3D*>(fuente);
            auto& c = static_cast<engine::Label3D&>(copia);
            c.text = l->text;
            c.font = l->font;
            c.font_size = l->font_size;
            c.pixel_size = l->pixel_size;
            c.outline_size = l->outline_size;
            c.billboard = l->billboard;
            c.fixed_size = l->fixed_size;
            c.no_depth_test = l->no_depth_test;
            c.modulate = l->modulate;
            c.outline_modulate = l->outline_modulate;
            return;
        }
        case T::Luz: {
            auto* luz = static_cast<engine::Light3D*>(fuente);
            auto& c = static_cast<engine::Light3D&>(copia);
            c.light_color = luz->light_color;
            c.light_energy = luz->light_energy;
            c.shadow_enabled = false;
            return;
        }
        case T::Multimalla: {
            auto* mm = static_cast<engine::MultiMeshInstance3D*>(fuente);
            auto& c = static_cast<CopiaMultimalla&>(copia);
            c.multimesh = mm->multimesh;
            c.caja = mm->get_aabb();
            c.extra_cull_margin = mm->extra_cull_margin;
            c.material_override = mm->material_override;
            c.cast_shadow = mm->cast_shadow == engine::ShadowCasting::ShadowsOnly ? engine::ShadowCasting::On : mm->cast_shadow;
            return;
        }
        case T::Malla: break;
    }
    auto* m = static_cast<engine::MeshInstance3D*>(fuente);
    auto& c = static_cast<engine::MeshInstance3D&>(copia);
    for (int s = c.get_surface_override_material_count() - 1; s >= 0; --s) c.set_surface_override_material(s, nullptr);
    c.set_mesh(m->get_mesh());
    c.shadow_mesh = m->shadow_mesh;
    c.extra_cull_margin = m->extra_cull_margin;
    c.set_skin(m->get_skin());
    c.set_skeleton_path("..");
    c.material_override = m->material_override;
    for (int s = 0; s < m->get_surface_override_material_count(); ++s)
        c.set_surface_override_material(s, m->get_surface_override_material(s));
    // A body the first-person view hides still shows in the replay.
    c.cast_shadow = m->cast_shadow == engine::ShadowCasting::ShadowsOnly ? engine::ShadowCasting::On : m->cast_shadow;
}

// A copy of the class its source's values need.
bool clase_de_copia(const Node3D& copia, const Visual& visual) {
    using T = repeticion_muerte::TipoVisual;
    if (visual.tipo != T::Luz) return true;
    return (dynamic_cast<const engine::OmniLight3D*>(visual.nodo) != nullptr) ==
           (dynamic_cast<const engine::OmniLight3D*>(&copia) != nullptr);
}

// Named at construction: a copy is made before it has a parent.
std::unique_ptr<Node3D> copiar_visual(const Visual& visual, std::string nombre) {
    using T = repeticion_muerte::TipoVisual;
    std::unique_ptr<Node3D> c;
    switch (visual.tipo) {
        case T::Esqueleto: c = std::make_unique<engine::Skeleton3D>(std::move(nombre)); break;
        case T::Etiqueta: c = std::make_unique<engine::Label3D>(std::move(nombre)); break;
        case T::Luz:
            if (dynamic_cast<engine::OmniLight3D*>(visual.nodo)) c = std::make_unique<engine::OmniLight3D>(std::move(nombre));
            else c = std::make_unique<engine::SpotLight3D>(std::move(nombre));
            break;
        case T::Multimalla: c = std::make_unique<CopiaMultimalla>(std::move(nombre)); break;
        case T::Malla: c = std::make_unique<engine::MeshInstance3D>(std::move(nombre)); break;
    }
    asignar_copia(*c, visual);
    return c;
}

}  // namespace

repeticion_muerte::repeticion_muerte()
    : engine::Node3D("RepeticionMuerte"),
      materiales_(std::make_unique<materiales_repeticion>()),
      sonidos_(std::make_unique<sonidos_repeticion>()) {}

repeticion_muerte::~repeticion_muerte() = default;

bool repeticion_muerte::opcion_activa() const { return EstadoPartida::repeticion_muerte; }

engine::Camera3D* repeticion_muerte::camara() const { return dynamic_cast<engine::Camera3D*>(camara_.get()); }

void repeticion_muerte::configurar(Node* escena, apuntar_objetivo* personaje) {
    partida_ = escena;
    jugador_ = personaje;
    set_process_mode(engine::ProcessMode::Always);
    set_process_priority(100);
    set_process_unhandled_input(true);
    if (!visuales_) {
        auto* v = add_child<Node3D>("CopiasRepeticion");
        v->hide();
        visuales_ = v;
        auto* cam = add_child<engine::Camera3D>("CamaraRepeticion");
        cam->fov = 55.0;
        camara_ = cam;
    }
    if (opcion_activa()) _capturar();
}

void repeticion_muerte::registrar_muerte(Node* atacante, const Vector3& punto, const std::string& tipo,
                                         uint64_t id_origen) {
    if (!opcion_activa() || instante_muerte_ >= 0.0) return;
    instante_muerte_ = reloj_;
    origen_golpe_ = punto;
    tipo_golpe_ = tipo;
    atacante_id_ = id_origen;
    if (atacante) {
        atacante_id_ = atacante->get_instance_id();
        _asegurar(atacante);
    }
    _capturar();
}

void repeticion_muerte::process(double delta) {
    if (activa_) {
        const double fin = historial_.back().t;
        cursor_ = std::min(cursor_ + delta * VELOCIDAD, fin);
        _mostrar(cursor_);
        if (cursor_ >= fin) finalizar();
        return;
    }
    if (!jugador_ || completada_ || !get_tree() || get_tree()->is_paused() || !opcion_activa()) return;
    reloj_ += delta;
    acumulado_ += delta;
    if (acumulado_ >= PASO) {
        acumulado_ = std::fmod(acumulado_, PASO);
        _capturar();
    }
}

// --- tracks -------------------------------------------------------------------

repeticion_muerte::Pista* repeticion_muerte::_asegurar(Node* actor) {
    if (!actor || !visuales_) return nullptr;
    const uint64_t id = actor->get_instance_id();
    if (auto it = pistas_.find(id); it != pistas_.end()) return &it->second;
    auto* actor3d = dynamic_cast<Node3D*>(actor);
    if (!actor3d) return nullptr;

    // Made in place: map nodes do not move.
    Pista& pista = pistas_.try_emplace(id).first->second;
    pista.actor = actor3d;
    pista.desmontaje = actor->has_meta("registro_desmontaje");
    pista.objetivo = objetivos::como_enemigo(actor);
    pista.robot = pista.objetivo ? dynamic_cast<enemigo_esfera*>(actor) : nullptr;
    pista.enemigo = pista.objetivo != nullptr;
    fuentes_nuevas_.clear();
    visuales_de(actor, fuentes_nuevas_, clases_visuales_);
    // The visuals no other track took.
    size_t tomadas = 0;
    for (const Visual& visual : fuentes_nuevas_)
        if (propietarios_.try_emplace(visual.nodo->get_instance_id(), id).second) fuentes_nuevas_[tomadas++] = visual;
    fuentes_nuevas_.resize(tomadas);
    pista.originales.reserve(tomadas);
    pista.tipos.reserve(tomadas);
    pista.ids_visuales.reserve(tomadas);
    for (const Visual& visual : fuentes_nuevas_) {
        pista.originales.emplace_back(visual.nodo);
        pista.tipos.push_back(visual.tipo);
        if (visual.tipo == TipoVisual::Esqueleto) ++pista.esqueletos;
        pista.ids_visuales.push_back(visual.nodo->get_instance_id());
    }
    // Short-lived effects come and go by the dozen: a released track's copies
    // of the same kinds of visuals serve again, with this track's values.
    if (reutilizar_copias(pista)) {
        for (size_t k = 0; k < tomadas; ++k) asignar_copia(*pista.copias[k], fuentes_nuevas_[k]);
        pista.raiz->show();
    } else {
        // The copies hang below the root before it enters the tree: the whole
        // subtree enters at once.
        auto raiz_propia = std::make_unique<Node3D>("P" + std::to_string(id));
        Node3D* raiz = raiz_propia.get();
        raiz->set_process(false);
        raiz->set_physics_process(false);
        pista.raiz = raiz;
        pista.copias.reserve(tomadas);
        std::unordered_map<uint64_t, std::shared_ptr<engine::StandardMaterial3D>> fundidos;
        const double opacidad = std::max(0.00001, opacidad_de(actor));
        for (const Visual& visual : fuentes_nuevas_) {
            Node* fuente = visual.nodo;
            std::unique_ptr<Node3D> copia = copiar_visual(visual, "C" + std::to_string(pista.copias.size()));
            // Copies run no hooks (they have none): they never join the tree's process lists.
            copia->set_process(false);
            copia->set_physics_process(false);
            auto* m = visual.tipo == TipoVisual::Malla ? static_cast<engine::MeshInstance3D*>(fuente) : nullptr;
            if (pista.desmontaje && m && m->get_mesh()) {
                auto* cm = static_cast<engine::MeshInstance3D*>(copia.get());
                cm->material_override.reset();
                for (int s = 0; s < m->get_mesh()->get_surface_count(); ++s) {
                    auto estandar = std::dynamic_pointer_cast<engine::StandardMaterial3D>(m->get_active_material(s));
                    if (!estandar) continue;
                    std::shared_ptr<engine::StandardMaterial3D>& propio = fundidos[estandar->get_instance_id()];
                    if (!propio) {
                        propio = std::static_pointer_cast<engine::StandardMaterial3D>(estandar->duplicate());
                        pista.fundidos.push_back({propio, estandar->albedo_color->a / opacidad});
                    }
                    cm->set_surface_override_material(s, propio);
                }
            }
            pista.copias.emplace_back(raiz->add_child(std::move(copia)));
        }
        visuales_->add_child(std::move(raiz_propia));
    }
    pista.id = id;
    // Kept in id order, so each sample's records come out sorted.
    orden_pistas_.insert(std::upper_bound(orden_pistas_.begin(), orden_pistas_.end(), id,
                                          [](uint64_t clave, const Pista* p) { return clave < p->id; }),
                         &pista);

    // Skinned copies draw with the copy of their skeleton, in this track or the one that owns it.
    for (size_t k = 0; k < pista.originales.size(); ++k) {
        if (pista.tipos[k] != TipoVisual::Malla) continue;
        auto* m = static_cast<engine::MeshInstance3D*>(pista.originales[k].get());
        if (!m) continue;
        // The node at the skeleton path (mostly the parent); only a recorded
        // one can be linked, and a recorded skeleton is known by its kind.
        const std::string& ruta = m->get_skeleton_path();
        Node* destino = ruta == ".." ? m->get_parent() : m->get_node_or_null(ruta);
        if (!destino) continue;
        auto dueno = propietarios_.find(destino->get_instance_id());
        if (dueno == propietarios_.end()) continue;
        const Pista& otra = pistas_.at(dueno->second);
        for (size_t j = 0; j < otra.originales.size(); ++j) {
            if (otra.originales[j].instance_id() != destino->get_instance_id() || !otra.copias[j]) continue;
            if (otra.tipos[j] != TipoVisual::Esqueleto && !dynamic_cast<engine::Skeleton3D*>(destino)) break;
            static_cast<engine::MeshInstance3D*>(pista.copias[k].get())
                ->set_skeleton_path("../../" + otra.raiz->get_name() + "/" + otra.copias[j]->get_name());
        }
    }
    return &pista;
}

void repeticion_muerte::ver_grupo(GrupoVisto& visto, const std::vector<Node*>& nodos, uint64_t version) {
    // The group did not change: the same live nodes, so the same tracks.
    if (!visto.revisar && version == visto.version) return;
    visto.version = version;
    // The same nodes as last time, each still its track's live actor: the same tracks.
    bool mismo = !visto.revisar && nodos == visto.nodos;
    for (size_t i = 0; mismo && i < visto.pistas.size(); ++i)
        mismo = !visto.pistas[i] || visto.pistas[i]->actor.get() == nodos[i];
    if (mismo) return;
    // Copied first: making a track changes the tree, and the lent list with it.
    nodos_nuevos_.assign(nodos.begin(), nodos.end());
    // Groups mostly gain nodes at the end and lose a few anywhere: a node
    // found a little further on in the last list keeps its track unlooked-up.
    constexpr size_t ADELANTE = 8;
    grupo_nuevo_.assign(nodos_nuevos_.size(), nullptr);
    // Each track counts the places that hold it: a place kept moves its
    // track over, only the places left and the new ones change a count.
    auto dejar = [&](size_t desde, size_t hasta) {
        for (size_t h = desde; h < hasta; ++h)
            if (Pista* q = visto.pistas[h]) --q->en_grupos;
    };
    size_t j = 0;
    for (size_t i = 0; i < nodos_nuevos_.size(); ++i) {
        Node* n = nodos_nuevos_[i];
        Pista* p = nullptr;
        for (size_t h = j; h < visto.nodos.size() && h < j + ADELANTE; ++h)
            if (visto.nodos[h] == n) {
                if (visto.pistas[h] && visto.pistas[h]->actor.get() == n) p = visto.pistas[h];
                dejar(j, p ? h : h + 1);
                j = h + 1;
                break;
            }
        if (!p)
            if ((p = _asegurar(n))) ++p->en_grupos;
        grupo_nuevo_[i] = p;
    }
    dejar(j, visto.pistas.size());
    visto.pistas.swap(grupo_nuevo_);
    visto.nodos.swap(nodos_nuevos_);
    visto.revisar = false;
}

// The last record's detail when it still holds, so unchanged labels and lights share one.
void repeticion_muerte::compartir_detalle(EstadoNodo& e, const RegistroActor* previo, size_t k, DetalleNodo d) {
    const std::shared_ptr<const DetalleNodo>* antes =
        previo && k < previo->estados.size() ? &previo->estados[k].detalle : nullptr;
    if (antes && *antes && **antes == d) {
        if (e.detalle != *antes) e.detalle = *antes;
        return;
    }
    e.detalle = std::make_shared<const DetalleNodo>(std::move(d));
}

namespace {
// A node's change count with its kind's own values (UINT64_MAX: freed).
inline uint64_t cuenta_de(repeticion_muerte::TipoVisual tipo, const Node* nodo) {
    using TipoVisual = repeticion_muerte::TipoVisual;
    if (!nodo) return UINT64_MAX;
    uint64_t c = nodo->get_change_count();
    switch (tipo) {
        case TipoVisual::Esqueleto: c += static_cast<const engine::Skeleton3D*>(nodo)->get_version(); break;
        case TipoVisual::Etiqueta: c += static_cast<const engine::Label3D*>(nodo)->get_values_changes(); break;
        case TipoVisual::Luz: c += static_cast<const engine::Light3D*>(nodo)->get_values_changes(); break;
        case TipoVisual::Malla:
        case TipoVisual::Multimalla: break;  // their materials are stamped
    }
    return c;
}
}  // namespace

uint64_t repeticion_muerte::cuenta_nodo(const Pista& pista, size_t k, const Node* nodo) {
    return cuenta_de(pista.tipos[k], nodo);
}

// The copies of a one-original track's check values, taken whenever they were written.
void repeticion_muerte::notar_sola(Pista& pista) {
    Pista::Sola& sola = pista.sola;
    sola.valida = pista.ultimo && pista.originales.size() == 1 && pista.cambios.size() == 1 &&
                  pista.sellos.size() == 1 && pista.materiales_vistos.size() <= 1;
    if (!sola.valida) return;
    if (sola.original != pista.originales[0]) sola.original = pista.originales[0];
    sola.tipo = pista.tipos[0];
    sola.cambio = pista.cambios[0];
    sola.sello = pista.sellos[0];
    sola.material = nullptr;
    if (!pista.materiales_vistos.empty()) {
        const Pista::MaterialVisto& v = pista.materiales_vistos[0];
        sola.material = v.material.get();
        sola.cambios_material = v.cambios;
        sola.paso = v.paso;
    }
}

namespace {
// The material counted no change and kept its next pass since these were read.
inline bool mismo_material(const engine::Material& m, uint64_t cambios, uint64_t paso) {
    return m.get_change_count() == cambios && m.next_pass.stamp() == paso;
}
}  // namespace

// Read for every track every sample: inline.
inline bool repeticion_muerte::materiales_estables(const Pista& pista) {
    for (const Pista::MaterialVisto& visto : pista.materiales_vistos)
        if (!mismo_material(*visto.material, visto.cambios, visto.paso)) return false;
    return true;
}

bool repeticion_muerte::materiales_parte(const Pista& pista, const Node* n, TipoVisual tipo) {
    auto igual = [&](const engine::Material* m) {
        for (const Pista::MaterialVisto& v : pista.materiales_vistos)
            if (v.material.get() == m) return mismo_material(*m, v.cambios, v.paso);
        return false;
    };
    auto cadena_igual = [&](const engine::Material* m) {
        for (; m; m = m->next_pass.get())
            if (!igual(m)) return false;
        return true;
    };
    if (!n) return true;
    if (tipo == TipoVisual::Multimalla) return cadena_igual(static_cast<const engine::MultiMeshInstance3D*>(n)->material_override.get());
    if (tipo != TipoVisual::Malla || pista.desmontaje) return true;
    auto* m = static_cast<const engine::MeshInstance3D*>(n);
    const int superficies = m->get_mesh() ? m->get_mesh()->get_surface_count() : 0;
    for (int s = 0; s < superficies; ++s)
        if (!cadena_igual(m->get_active_material_ptr(s))) return false;
    return true;
}

bool repeticion_muerte::refrescar_materiales(Pista& pista) {
    for (Pista::MaterialVisto& v : pista.materiales_vistos) {
        if (v.material->next_pass.stamp() != v.paso) return false;  // another set of materials
        v.cambios = v.material->get_change_count();
    }
    return true;
}

bool repeticion_muerte::sin_cambios(const Pista& pista) {
    if (const Pista::Sola& sola = pista.sola; sola.valida) {
        const Node* nodo = sola.original.get();
        return cuenta_de(sola.tipo, nodo) == sola.cambio && sello_de(nodo, sola.tipo, pista.desmontaje) == sola.sello &&
               (!sola.material || mismo_material(*sola.material, sola.cambios_material, sola.paso));
    }
    const size_t n = pista.originales.size();
    // A track's records all hold a state per original, so the record itself
    // need not be loaded to tell.
    if (!pista.ultimo || pista.cambios.size() != n || pista.sellos.size() != n) return false;
    // Read once: the virtual calls below would make the compiler load them again every time.
    const engine::ObjectRef<Node>* originales = pista.originales.data();
    const uint64_t* cambios = pista.cambios.data();
    const uint64_t* sellos = pista.sellos.data();
    const TipoVisual* tipos = pista.tipos.data();
    const bool desmontaje = pista.desmontaje;
    for (size_t k = 0; k < n; ++k) {
        const Node* nodo = originales[k].get();
        if (cuenta_nodo(pista, k, nodo) != cambios[k] || sello_de(nodo, tipos[k], desmontaje) != sellos[k]) return false;
    }
    return materiales_estables(pista);
}

bool repeticion_muerte::leer_cambios(Pista& pista) {
    const size_t n = pista.originales.size();
    cambios_.resize(n);
    nodos_iguales_.assign(n, 0);
    const bool previo = pista.ultimo && pista.cambios.size() == n && pista.sellos.size() == n &&
                        pista.ultimo->estados.size() == n;
    const bool materiales = previo && materiales_estables(pista);
    materiales_todos_ = materiales;
    sellos_iguales_ = previo;
    bool todos = previo;
    for (size_t k = 0; k < n; ++k) {
        const Node* nodo = pista.originales[k].get();
        const uint64_t c = cuenta_nodo(pista, k, nodo);
        cambios_[k] = c;
        const bool misma_cuenta = previo && pista.cambios[k] == c;
        const bool mismo_sello = previo && pista.sellos[k] == sello_de(nodo, pista.tipos[k], pista.desmontaje);
        sellos_iguales_ = sellos_iguales_ && mismo_sello;
        // Only the parts that show a changed material are read again.
        const bool mismos_materiales = mismo_sello && (materiales || materiales_parte(pista, nodo, pista.tipos[k]));
        nodos_iguales_[k] = static_cast<uint8_t>((misma_cuenta ? IGUAL_NODO : 0) | (mismos_materiales ? IGUALES_MATERIALES : 0));
        todos = todos && misma_cuenta && mismos_materiales;
    }
    return todos;
}

void repeticion_muerte::construir_cadena(Pista& pista, Node3D* actor) {
    auto cadena = std::make_shared<Cadena>();
    pista.nodos_cadena.clear();
    pista.cadena_fuera = false;
    std::unordered_map<const Node*, int32_t> indices;
    auto anadir = [&](Node3D* n) {
        Cadena::Eslabon e;
        e.suelto = n->is_set_as_top_level();
        Node3D* padre = n == actor ? nullptr : n->get_parent_node_3d();
        if (auto it = padre ? indices.find(padre) : indices.end(); it != indices.end()) {
            e.padre_visible = it->second;
            if (!e.suelto) e.padre = it->second;
        }
        indices.emplace(n, static_cast<int32_t>(cadena->eslabones.size()));
        cadena->eslabones.push_back(e);
        pista.nodos_cadena.emplace_back(n);
    };
    anadir(actor);
    std::vector<Node3D*> camino;
    cadena->de_original.assign(pista.originales.size(), -1);
    for (size_t k = 0; k < pista.originales.size(); ++k) {
        auto* n = static_cast<Node3D*>(pista.originales[k].get());
        if (!n) continue;
        // Up to the actor or to the first node without a 3D parent.
        camino.clear();
        Node3D* m = n;
        for (; m && !indices.count(m); m = m->get_parent_node_3d()) camino.push_back(m);
        if (!m) pista.cadena_fuera = true;
        for (auto it = camino.rbegin(); it != camino.rend(); ++it) anadir(*it);
        cadena->de_original[k] = indices.at(n);
    }
    pista.cadena = std::move(cadena);
    pista.version_cadena = actor->get_subtree_version();
}

void repeticion_muerte::vigilar(Pista& pista) {
    Vigilados& v = pista.vigilados;
    v.soltar();
    v.vigilancia = &vigilancia_;
    v.cadena = pista.cadena;
    const Cadena& cadena = *pista.cadena;
    const size_t n = cadena.eslabones.size();
    v.huecos.assign(n, engine::ChangeWatch::NONE);
    v.propios.assign(n, 0);
    v.visibles.assign(n, 0);
    v.leido_en.assign(n, 0);
    v.inicio.assign(n + 1, 0);
    v.leer_todo = true;
    // A chain built every sample is read whole every sample. The actor's
    // global and a link without its parent here depend on nodes above.
    if (!pista.cadena_fuera)
        for (size_t i = 1; i < n; ++i)
            if (cadena.eslabones[i].padre_visible >= 0)
                v.huecos[i] = vigilancia_.watch(pista.nodos_cadena[i], &v, static_cast<uint32_t>(i));
    for (size_t i = 0; i < n; ++i)
        if (v.huecos[i] == engine::ChangeWatch::NONE) v.siempre.push_back(static_cast<uint32_t>(i));
    const size_t total = cadena.de_original.size();
    for (size_t k = 0; k < total; ++k)
        if (const int32_t i = cadena.de_original[k]; i >= 0) ++v.inicio[static_cast<size_t>(i) + 1];
    for (size_t i = 0; i < n; ++i) v.inicio[i + 1] += v.inicio[i];
    v.partes.resize(v.inicio[n]);
    std::vector<uint32_t> lleno(v.inicio.begin(), v.inicio.end() - 1);
    for (size_t k = 0; k < total; ++k) {
        const int32_t i = cadena.de_original[k];
        if (i < 0) continue;
        v.partes[lleno[static_cast<size_t>(i)]++] = static_cast<uint32_t>(k);
        const TipoVisual tipo = pista.tipos[k];
        if (tipo == TipoVisual::Etiqueta || tipo == TipoVisual::Luz || v.huecos[static_cast<size_t>(i)] == engine::ChangeWatch::NONE)
            v.fijas.push_back(static_cast<uint32_t>(k));
    }
}

void repeticion_muerte::Vigilados::soltar() {
    if (vigilancia)
        for (uint32_t h : huecos)
            if (h != engine::ChangeWatch::NONE) vigilancia->unwatch(h);
    huecos.clear();
    propios.clear();
    visibles.clear();
    leido_en.clear();
    inicio.clear();
    partes.clear();
    fijas.clear();
    ocultas.clear();
    siempre.clear();
    pendientes.clear();
    cadena.reset();
}

void repeticion_muerte::leer_cadena(Pista& pista, Node3D* actor, RegistroActor& r) {
    cadena_quieta_ = false;
    // Links inside the actor's subtree stay while its version does (a node
    // freed or moved there changes it); links outside are looked at afresh.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        if (vuelta == 1 || !pista.cadena || pista.cadena_fuera || pista.version_cadena != actor->get_subtree_version())
            construir_cadena(pista, actor);
        if (pista.vigilados.cadena != pista.cadena) vigilar(pista);
        Vigilados& v = pista.vigilados;
        const Cadena& cadena = *pista.cadena;
        const size_t n = cadena.eslabones.size();
        // A link the watch did not flag holds what the last reading took,
        // which the track's last record keeps (a record read along a chain
        // either becomes the last one or equals it): its base, or its own
        // value. A link is flagged when it is watched, so a first reading
        // reads every link.
        const RegistroActor* previo = pista.ultimo.get();
        const bool sobre_previo =
            !v.leer_todo && previo && previo != &r && previo->cadena == pista.cadena && previo->enlaces() == n;
        std::vector<Transform3D>* base_nueva = nullptr;
        if (sobre_previo) {
            if (r.base != previo->base) r.base = previo->base;
        } else {
            auto base = std::make_shared<std::vector<Transform3D>>(n);
            base_nueva = base.get();
            r.base = std::move(base);
        }
        r.cambios.clear();
        // The links to read, in order: on the last record, those read every
        // sample and those the watch raised since (a raised one read whole
        // since may be listed again: read once more).
        const uint32_t* const huecos = v.huecos.data();
        leidos_.clear();
        if (sobre_previo) {
            std::sort(v.pendientes.begin(), v.pendientes.end());
            std::set_union(v.siempre.begin(), v.siempre.end(), v.pendientes.begin(), v.pendientes.end(),
                           std::back_inserter(leidos_));
            leidos_.erase(std::unique(leidos_.begin(), leidos_.end()), leidos_.end());
        } else {
            leidos_.resize(n);
            for (size_t i = 0; i < n; ++i) leidos_[i] = static_cast<uint32_t>(i);
        }
        v.pendientes.clear();
        bool valida = true;
        bool visibilidad = !sobre_previo;  // some link's visibility changed: composed again
        // Read once: the stores below could alias them for the compiler.
        Node3D* const* const nodos = pista.nodos_cadena.data();
        const Cadena::Eslabon* const eslabones = cadena.eslabones.data();
        uint8_t* const propios = v.propios.data();
        uint8_t* const visibles = v.visibles.data();
        uint64_t* const leido_en = v.leido_en.data();
        const Transform3D* const base = r.base->data();
        const auto* propio_previo = sobre_previo ? previo->cambios.data() : nullptr;
        const auto* const fin_previo = sobre_previo ? propio_previo + previo->cambios.size() : nullptr;
        for (const uint32_t i : leidos_) {
            // The links not read keep the last record's own values.
            for (; propio_previo != fin_previo && static_cast<uint32_t>(propio_previo->first) < i; ++propio_previo)
                r.cambios.push_back(*propio_previo);
            if (propio_previo != fin_previo && static_cast<uint32_t>(propio_previo->first) == i) ++propio_previo;
            const Node3D* nodo = nodos[i];
            const Cadena::Eslabon& e = eslabones[i];
            if (nodo->is_set_as_top_level() != e.suelto) {
                valida = false;
                break;
            }
            // The actor's global, then locals: nothing below the actor is composed here.
            const Transform3D& local = i == 0 ? nodo->get_global_transform() : nodo->get_transform();
            if (base_nueva) (*base_nueva)[i] = local;
            else if (std::memcmp(&local, &base[i], sizeof(Transform3D)) != 0) r.cambios.emplace_back(static_cast<int32_t>(i), local);
            // Before the first change, the links' visibility as last composed.
            auto cambia = [&] {
                if (!visibilidad) visibles_antes_.assign(visibles, visibles + n);
                visibilidad = true;
            };
            const uint8_t propio = nodo->is_visible();
            if (propio != propios[i]) cambia();
            propios[i] = propio;
            if (e.padre_visible < 0) {
                const uint8_t en_arbol = nodo->is_visible_in_tree();
                if (en_arbol != visibles[i]) cambia();
                visibles[i] = en_arbol;
            }
            leido_en[i] = muestras_;
            if (huecos[i] != engine::ChangeWatch::NONE) vigilancia_.clear(huecos[i]);
        }
        if (!valida) continue;
        v.leer_todo = false;
        for (; propio_previo != fin_previo; ++propio_previo) r.cambios.push_back(*propio_previo);
        // Parents come first, so one pass composes every link's visibility;
        // on the last record, it also lists the links whose visibility in the
        // tree changed, and their children (a part hidden under a shown parent
        // may show by the first-person mark).
        visibles_cambiados_.clear();
        if (visibilidad && !sobre_previo) {
            for (size_t i = 0; i < n; ++i)
                if (const int32_t padre = eslabones[i].padre_visible; padre >= 0)
                    visibles[i] = propios[i] && visibles[static_cast<size_t>(padre)];
        } else if (visibilidad) {
            const uint8_t* const antes = visibles_antes_.data();
            for (size_t i = 0; i < n; ++i) {
                const int32_t padre = eslabones[i].padre_visible;
                bool cambio = false;
                if (padre >= 0) {
                    const size_t p = static_cast<size_t>(padre);
                    visibles[i] = propios[i] && visibles[p];
                    cambio = visibles[p] != antes[p];
                }
                if (cambio || visibles[i] != antes[i]) visibles_cambiados_.push_back(static_cast<uint32_t>(i));
            }
        }
        cadena_quieta_ = sobre_previo;
        // Once many links moved away from the base, a new one: records then stay small.
        if (r.cambios.size() > 8 + n / 4) {
            auto nueva = std::make_shared<std::vector<Transform3D>>(*r.base);
            for (const auto& [i, t] : r.cambios) (*nueva)[static_cast<size_t>(i)] = t;
            r.base = std::move(nueva);
            r.cambios.clear();
        }
        break;
    }
    if (r.cadena != pista.cadena) r.cadena = pista.cadena;
}

const Transform3D& repeticion_muerte::RegistroActor::local(size_t i) const {
    auto it = std::lower_bound(cambios.begin(), cambios.end(), i,
                               [](const std::pair<int32_t, Transform3D>& c, size_t j) { return static_cast<size_t>(c.first) < j; });
    return it != cambios.end() && static_cast<size_t>(it->first) == i ? it->second : (*base)[i];
}

Transform3D repeticion_muerte::RegistroActor::global(size_t k) const {
    if (!cadena) return k < estados.size() ? estados[k].transform : Transform3D();
    const int32_t i = k < cadena->de_original.size() ? cadena->de_original[k] : -1;
    if (i < 0 || static_cast<size_t>(i) >= cadena->eslabones.size() || static_cast<size_t>(i) >= enlaces())
        return Transform3D();
    // Only the links above k's, composed from the top down as globales() does
    // (the same bits); parents come first, so the recursion ends.
    const auto componer = [&](const auto& self, int32_t j) -> Transform3D {
        const int32_t p = cadena->eslabones[static_cast<size_t>(j)].padre;
        return p < 0 ? local(static_cast<size_t>(j)) : self(self, p) * local(static_cast<size_t>(j));
    };
    return componer(componer, i);
}

void repeticion_muerte::RegistroActor::globales(std::vector<Transform3D>& salida, std::vector<Transform3D>& enlaces) const {
    salida.resize(estados.size());
    if (!cadena) {
        for (size_t k = 0; k < estados.size(); ++k) salida[k] = estados[k].transform;
        return;
    }
    // Links are in parent-first order, so one pass composes them all.
    enlaces.assign(cadena->eslabones.size(), Transform3D());
    const size_t n = std::min(enlaces.size(), this->enlaces());
    auto propio = cambios.begin();
    for (size_t i = 0; i < n; ++i) {
        const Transform3D* l = &(*base)[i];
        if (propio != cambios.end() && static_cast<size_t>(propio->first) == i) l = &(propio++)->second;
        const int32_t p = cadena->eslabones[i].padre;
        enlaces[i] = p < 0 ? *l : enlaces[static_cast<size_t>(p)] * *l;
    }
    for (size_t k = 0; k < estados.size(); ++k) {
        const int32_t i = k < cadena->de_original.size() ? cadena->de_original[k] : -1;
        salida[k] = i >= 0 && static_cast<size_t>(i) < enlaces.size() ? enlaces[static_cast<size_t>(i)] : Transform3D();
    }
}


bool repeticion_muerte::parte_estable(const Pista& pista, size_t k, const Cadena& cadena, const EstadoNodo& antes,
                                      bool materiales) const {
    const int32_t i = cadena.de_original[k];
    if (i < 0) return !antes.existe && pista.sellos[k] == UINT64_MAX;
    Node3D* nodo = pista.nodos_cadena[static_cast<size_t>(i)];
    return antes.existe && pista.sellos[k] == sello_de(nodo, pista.tipos[k], pista.desmontaje) &&
           (materiales || materiales_parte(pista, nodo, pista.tipos[k]));
}

void repeticion_muerte::anotar_sellos(Pista& pista, const Cadena* cadena) {
    const size_t n = pista.originales.size();
    pista.sellos.resize(n);
    pista.materiales_vistos.clear();
    pista.mallas_vistas.clear();
    // Looked up by address first: a reference is taken only for a material not listed yet.
    auto listado = [&](const engine::Material* m) {
        for (const Pista::MaterialVisto& v : pista.materiales_vistos)
            if (v.material.get() == m) return true;
        return false;
    };
    auto anotar = [&](const engine::Material* primero, auto&& referencia) {
        if (primero && !listado(primero)) {
            const std::shared_ptr<engine::Material>& m = referencia();
            pista.materiales_vistos.push_back({m, m->get_change_count(), m->next_pass.stamp()});
        }
        for (const engine::Material* m = primero; m && m->next_pass; m = m->next_pass.get())
            if (!listado(m->next_pass.get())) {
                const std::shared_ptr<engine::Material>& pase = m->next_pass.ref();
                pista.materiales_vistos.push_back({pase, pase->get_change_count(), pase->next_pass.stamp()});
            }
    };
    for (size_t k = 0; k < n; ++k) {
        Node* nodo = nullptr;
        if (cadena) {
            const int32_t i = k < cadena->de_original.size() ? cadena->de_original[k] : -1;
            nodo = i >= 0 ? pista.nodos_cadena[static_cast<size_t>(i)] : nullptr;
        } else {
            nodo = pista.originales[k].get();
        }
        pista.sellos[k] = sello_de(nodo, pista.tipos[k], pista.desmontaje);
        if (!nodo) continue;
        if (pista.tipos[k] == TipoVisual::Multimalla) {
            const auto& comun = static_cast<engine::MultiMeshInstance3D*>(nodo)->material_override;
            anotar(comun.get(), [&]() -> const std::shared_ptr<engine::Material>& { return comun.ref(); });
        } else if (pista.tipos[k] == TipoVisual::Malla && !pista.desmontaje) {
            auto* m = static_cast<engine::MeshInstance3D*>(nodo);
            const int superficies = m->get_mesh() ? m->get_mesh()->get_surface_count() : 0;
            if (m->get_mesh() &&
                std::none_of(pista.mallas_vistas.begin(), pista.mallas_vistas.end(),
                             [&](const Pista::MallaVista& v) { return v.malla == m->get_mesh(); }))
                pista.mallas_vistas.push_back({m->get_mesh(), m->get_mesh()->get_materials_stamp()});
            std::shared_ptr<engine::Material> activo;
            for (int s = 0; s < superficies; ++s)
                anotar(m->get_active_material_ptr(s), [&]() -> const std::shared_ptr<engine::Material>& {
                    activo = m->get_active_material(s);
                    return activo;
                });
        }
    }
}

void repeticion_muerte::leer_esqueletos(const Pista& pista, RegistroActor& r, const Cadena* cadena) const {
    r.poses.resize(pista.esqueletos);
    size_t j = 0;
    for (size_t k = 0; k < pista.originales.size() && j < pista.esqueletos; ++k) {
        if (pista.tipos[k] != TipoVisual::Esqueleto) continue;
        std::vector<PoseHueso>& poses = r.poses[j++];
        Node* nodo = nullptr;
        if (cadena) {
            const int32_t i = cadena->de_original[k];
            nodo = i >= 0 ? pista.nodos_cadena[static_cast<size_t>(i)] : nullptr;
        } else {
            nodo = pista.originales[k].get();
        }
        if (nodo) leer_poses(*static_cast<engine::Skeleton3D*>(nodo), poses);
        else poses.clear();
    }
}

void repeticion_muerte::registrar_actor(Pista& pista, Node3D* actor, RegistroActor& r,
                                        const std::vector<uint8_t>& nodos_iguales, bool por_cadena) {
    if (por_cadena) {
        r.posicion = r.local(0).origin;
    } else {
        r.posicion = actor->get_global_position();
        r.cadena.reset();
        r.base.reset();
        r.cambios.clear();
    }
    r.opacidad = opacidad_de(actor);
    const size_t total = pista.originales.size();
    const RegistroActor* previo = pista.ultimo.get();
    // Every record of a track has a state per original.
    const EstadoNodo* previos = previo && previo->estados.size() == total ? previo->estados.data() : nullptr;
    const Cadena* cadena = por_cadena ? r.cadena.get() : nullptr;
    // Skeletons are always read: a hidden one may still pose visible meshes.
    leer_esqueletos(pista, r, cadena);
    // Along a chain, the parts found unchanged in a row from the first (the
    // same stamp, and their own materials' values unless the whole list is
    // known unchanged): all of them, and the last states serve again as they are.
    const bool comparables = cadena && previos && pista.sellos.size() == total;
    const bool materiales = comparables && materiales_estables(pista);
    const bool mallas = comparables && std::all_of(pista.mallas_vistas.begin(), pista.mallas_vistas.end(), [](const Pista::MallaVista& v) {
                            return v.malla->get_materials_stamp() == v.sello;
                        });
    size_t estables = 0;
    Vigilados& v = pista.vigilados;
    const bool rapido = comparables && materiales && mallas && cadena_quieta_ &&
                        previo->cadena == r.cadena && previo->visibles.size() == total;
    if (cadena) {
        // Every part's visibility, from the links; and (parte_estable, inline:
        // this runs for many parts of every moving actor) whether it kept its stamp.
        const int32_t* const de_original = cadena->de_original.data();
        const Cadena::Eslabon* const eslabones = cadena->eslabones.data();
        Node3D* const* const nodos = pista.nodos_cadena.data();
        const uint64_t* const sellos = comparables ? pista.sellos.data() : nullptr;
        const TipoVisual* const tipos = pista.tipos.data();
        const uint8_t* const enlaces = v.visibles.data();
        const uint8_t* const propios = v.propios.data();
        const uint64_t* const leido_en = v.leido_en.data();
        const uint64_t muestra = muestras_;
        const bool desmontaje = pista.desmontaje;
        auto visible = [&](size_t k, Node3D* n, int32_t i) -> uint8_t {
            const int32_t padre = eslabones[i].padre_visible;
            return padre < 0 ? visible_en_repeticion(n)
                             : enlaces[i] || (!propios[i] && enlaces[padre] && oculta_primera_persona(pista, k, n));
        };
        // A link the watch did not flag kept its assignments, so its stamp
        // stands while its mesh's does (a label's or a light's values are not
        // watched: those are looked at every sample).
        auto estable = [&](size_t k, Node3D* n, int32_t i) {
            const TipoVisual tipo = tipos[k];
            return previos[k].existe &&
                   ((mallas && leido_en[i] != muestra && tipo != TipoVisual::Etiqueta && tipo != TipoVisual::Luz) ||
                    sellos[k] == sello_de(n, tipo, desmontaje)) &&
                   (materiales || materiales_parte(pista, n, tipo));
        };
        if (rapido) {
            // No link's visibility changed: only the parts of the links read
            // again, and those looked at every sample, may differ from the
            // last record; the first one that did not keep its stamp ends
            // the parts that keep their states.
            r.visibles = previo->visibles;
            uint8_t* const visibles = r.visibles.data();
            estables = total;
            auto revisar = [&](uint32_t k) {
                const int32_t i = de_original[k];
                Node3D* n = nodos[i];
                visibles[k] = visible(k, n, i);
                if (k < estables && !estable(k, n, i)) estables = k;
            };
            for (const uint32_t i : leidos_)
                for (uint32_t j = v.inicio[i]; j < v.inicio[i + 1]; ++j) revisar(v.partes[j]);
            if (!visibles_cambiados_.empty()) {
                // Those links' parts are looked at again, and noted again as
                // hidden under a shown parent or not.
                std::erase_if(v.ocultas, [&](uint32_t k) {
                    return std::binary_search(visibles_cambiados_.begin(), visibles_cambiados_.end(),
                                              static_cast<uint32_t>(de_original[k]));
                });
                for (const uint32_t i : visibles_cambiados_) {
                    const int32_t padre = eslabones[i].padre_visible;
                    const bool oculta = padre >= 0 && !enlaces[i] && enlaces[padre];
                    for (uint32_t j = v.inicio[i]; j < v.inicio[i + 1]; ++j) {
                        revisar(v.partes[j]);
                        if (oculta) v.ocultas.push_back(v.partes[j]);
                    }
                }
            }
            for (const uint32_t k : v.fijas) revisar(k);
            // A hidden part under a shown parent whose link was not read kept
            // its state and, unless its node counted a change, its
            // first-person mark: its visibility stands as last recorded.
            const bool marcas = pista.cambios_meta.size() == total;
            for (const uint32_t k : v.ocultas) {
                const int32_t i = de_original[k];
                const TipoVisual tipo = tipos[k];
                if (marcas && leido_en[i] != muestra && previos[k].existe && tipo != TipoVisual::Etiqueta &&
                    tipo != TipoVisual::Luz && pista.cambios_meta[k] == nodos[i]->get_change_count())
                    continue;
                revisar(k);
            }
        } else {
            r.visibles.resize(total);
            uint8_t* const visibles = r.visibles.data();
            v.ocultas.clear();
            bool seguidos = comparables;
            for (size_t k = 0; k < total; ++k) {
                const int32_t i = de_original[k];
                if (i < 0) {
                    visibles[k] = 0;
                    seguidos = seguidos && !previos[k].existe && sellos[k] == UINT64_MAX;
                } else {
                    Node3D* n = nodos[i];
                    visibles[k] = visible(k, n, i);
                    const int32_t padre = eslabones[i].padre_visible;
                    if (padre >= 0 && !enlaces[i] && enlaces[padre]) v.ocultas.push_back(static_cast<uint32_t>(k));
                    seguidos = seguidos && estable(k, n, i);
                }
                if (seguidos) ++estables;
            }
        }
    }
    if (comparables && estables == total) {
        if (!materiales && !refrescar_materiales(pista)) anotar_sellos(pista, cadena);
        // The draft's own states wait for a later reading.
        if (r.estados.propios() && pista.bloques.size() < MAXIMO_BLOQUES) pista.bloques.push_back(std::move(r.estados));
        r.estados.compartir(previo->estados);
    } else {
        if (!r.estados.propios() && !pista.bloques.empty()) {
            r.estados = std::move(pista.bloques.back());
            pista.bloques.pop_back();
        }
        const bool sellos_iguales =
            registrar_estados(pista, r, previos, nodos_iguales, cadena, comparables ? estables : SIZE_MAX, materiales);
        // What the states were read from is noted again only where it moved
        // (a moving shot is read every sample, its materials mostly not):
        // with the same assignments, only the materials' counts.
        const bool mismos_sellos = cadena ? comparables && sellos_iguales : previos && sellos_iguales_;
        const bool mismos_materiales = cadena ? materiales : materiales_todos_;
        if (!mismos_sellos || (!mismos_materiales && !refrescar_materiales(pista))) anotar_sellos(pista, cadena);
    }
    finalizar_registro(pista, r);
}

// `antes` into `e` along a chain, compared first: an equal draft keeps its
// shared buffers without touching their counts (the transform is unused).
void repeticion_muerte::copiar_estado(EstadoNodo& e, const EstadoNodo& antes) {
    if (!(e.existe == antes.existe &&
          e.materiales == antes.materiales && e.detalle == antes.detalle && e.con_materiales == antes.con_materiales))
        e = antes;
}

bool repeticion_muerte::registrar_estados(const Pista& pista, RegistroActor& r, const EstadoNodo* previos,
                                          const std::vector<uint8_t>& nodos_iguales, const Cadena* cadena,
                                          size_t estables, bool materiales) {
    // The draft is a record of this same track (or a new one): node k is
    // always the same kind of visual, so only its own fields are written and
    // equal values are left in place (buffers and shared states untouched).
    const size_t total = pista.originales.size();
    EstadoNodo* const estados = r.estados.editar(total).data();
    const RegistroActor* previo = pista.ultimo.get();
    // Along a chain the visibility was read with the links.
    if (!cadena) r.visibles.resize(total);
    uint8_t* const visibles = r.visibles.data();
    const uint8_t* const visibles_antes = previo && previo->visibles.size() == total ? previo->visibles.data() : nullptr;
    const bool por_cadena = cadena != nullptr;
    // Read once: the calls in the loop would make the compiler load them again for every original.
    const engine::ObjectRef<Node>* const originales = pista.originales.data();
    const TipoVisual* const tipos = pista.tipos.data();
    const uint8_t* const iguales = nodos_iguales.data();
    const int32_t* const de_original = cadena ? cadena->de_original.data() : nullptr;
    const bool desmontaje = pista.desmontaje;
    bool sellos_iguales = true;
    for (size_t k = 0; k < total; ++k) {
        EstadoNodo& e = estados[k];
        const EstadoNodo* antes = previos ? previos + k : nullptr;
        // Unchanged since the last record: its state again (shared buffers stay shared).
        if (!cadena && iguales[k] == (IGUAL_NODO | IGUALES_MATERIALES)) {
            e = *antes;
            visibles[k] = visibles_antes[k];
            continue;
        }
        if (cadena && estables != SIZE_MAX) {
            if (k < estables || parte_estable(pista, k, *cadena, *antes, materiales)) {
                copiar_estado(e, *antes);
                continue;
            }
            const int32_t i = de_original[k];
            sellos_iguales = sellos_iguales &&
                             pista.sellos[k] == sello_de(i >= 0 ? pista.nodos_cadena[static_cast<size_t>(i)] : nullptr,
                                                         tipos[k], desmontaje);
        }
        auto* n = static_cast<Node3D*>(originales[k].get());
        if (!n) {
            if (e.existe) e = EstadoNodo();
            visibles[k] = 0;
            continue;
        }
        // Along a chain the visibility was read with the links.
        if (!cadena) visibles[k] = visible_en_repeticion(n);
        // A part that changed is read even while hidden: what it shows when
        // it shows again must be right by then, and what the next readings
        // compare with (counts, stamps) is taken now. The playback hides a
        // hidden part's copy, so nothing of its state shows meanwhile.
        e.existe = true;
        if (!por_cadena) e.transform = n->get_global_transform();
        switch (tipos[k]) {
            case TipoVisual::Esqueleto: break;  // its poses are the record's
            case TipoVisual::Malla: {
                auto* m = static_cast<engine::MeshInstance3D*>(n);
                const engine::Mesh* malla = m->get_mesh().get();
                e.con_materiales = malla && !desmontaje;
                if (!e.con_materiales) {
                    e.materiales.clear();
                    break;
                }
                const size_t superficies = static_cast<size_t>(malla->get_surface_count());
                if (antes && (((!cadena && (iguales[k] & IGUALES_MATERIALES)) && antes->con_materiales) ||
                              mismos_materiales(*m, *antes, superficies))) {
                    if (e.materiales != antes->materiales) e.materiales = antes->materiales;
                    break;
                }
                e.materiales.resize(superficies);
                for (size_t s = 0; s < superficies; ++s) {
                    const materiales_repeticion::EstadoPtr& estado =
                        materiales_->capturar(m->get_active_material(static_cast<int>(s)));
                    if (e.materiales[s] != estado) e.materiales[s] = estado;
                }
                break;
            }
            case TipoVisual::Multimalla: {
                auto* mm = static_cast<engine::MultiMeshInstance3D*>(n);
                e.con_materiales = mm->material_override != nullptr;
                if (!cadena && (iguales[k] & IGUALES_MATERIALES) && antes->con_materiales == e.con_materiales) {
                    if (e.materiales != antes->materiales) e.materiales = antes->materiales;
                    break;
                }
                e.materiales.resize(e.con_materiales ? 1 : 0);
                if (e.con_materiales) {
                    const materiales_repeticion::EstadoPtr& estado = materiales_->capturar(mm->material_override);
                    if (e.materiales[0] != estado) e.materiales[0] = estado;
                }
                break;
            }
            case TipoVisual::Etiqueta: {
                auto* l = static_cast<engine::Label3D*>(n);
                DetalleNodo d;
                d.texto = l->text;
                d.color = l->modulate;
                d.borde = l->outline_modulate;
                compartir_detalle(e, previo, k, std::move(d));
                break;
            }
            case TipoVisual::Luz: {
                auto* luz = static_cast<engine::Light3D*>(n);
                DetalleNodo d;
                d.energia = luz->light_energy;
                d.color_luz = luz->light_color;
                compartir_detalle(e, previo, k, std::move(d));
                break;
            }
        }
    }
    return sellos_iguales;
}

void repeticion_muerte::finalizar_registro(const Pista& pista, RegistroActor& r) {
    r.enemigo = pista.enemigo;
    r.vivo = false;
    r.vida = 0.0;
    r.max_vida = 40.0;
    r.punto_vida = Vector3();
    if (pista.enemigo) {
        ObjetivoEnemigo* enemigo = pista.objetivo;
        r.vivo = enemigo && enemigo->alive;
        if (enemigo_esfera* robot = pista.robot) {
            r.vida = robot->health;
            r.max_vida = robot->get_max_health();
        }
        const std::optional<Vector3> mira = enemigo ? enemigo->get_aim_position() : std::nullopt;
        r.punto_vida = mira.value_or(r.posicion) + Vector3(0.0, 0.5, 0.0);
    }
}

void repeticion_muerte::capturar_ambiente(std::map<uint64_t, engine::Dictionary>& estados) const {
    size_t vistos = 0;
    if (get_tree())
        for (Node* n : get_tree()->get_nodes_in_group(AmbienteJuego::GRUPO_CONTROLES))
            if (auto* control = dynamic_cast<hora_desierto*>(n)) {
                control->capturar_estado(estados[n->get_instance_id()]);
                ++vistos;
            }
    if (vistos == estados.size()) return;
    // A control left since this sample was last used: keep only those seen now.
    std::map<uint64_t, engine::Dictionary> quedan;
    if (get_tree())
        for (Node* n : get_tree()->get_nodes_in_group(AmbienteJuego::GRUPO_CONTROLES))
            if (dynamic_cast<hora_desierto*>(n))
                if (auto it = estados.find(n->get_instance_id()); it != estados.end()) quedan.insert(estados.extract(it));
    estados = std::move(quedan);
}

void repeticion_muerte::restaurar_ambiente(const std::map<uint64_t, engine::Dictionary>& estados) const {
    if (!get_tree()) return;
    for (Node* n : get_tree()->get_nodes_in_group(AmbienteJuego::GRUPO_CONTROLES))
        if (auto* control = dynamic_cast<hora_desierto*>(n))
            if (auto it = estados.find(n->get_instance_id()); it != estados.end()) control->restaurar_estado(it->second);
}

// --- samples ------------------------------------------------------------------

void repeticion_muerte::_capturar() {
    engine::SceneTree* arbol = get_tree();
    if (!arbol || !visuales_) return;
    const uint64_t muestra = ++muestras_;
    auto elegir = [&](Node* n) {
        if (Pista* p = _asegurar(n)) p->elegida = muestra;
    };
    // Tracks are made of 3D nodes only (_asegurar checks once, when it makes one).
    // The enemies' group is seen last among grupos_vistos_.
    grupos_vistos_.resize(std::size(GRUPOS_GRABADOS) + 1);
    if (arbol_grupos_ != arbol->get_instance_id()) {
        grupos_grabados_.clear();
        for (const char* grupo : GRUPOS_GRABADOS) grupos_grabados_.push_back(arbol->group_handle(grupo));
        grupos_grabados_.push_back(arbol->group_handle("enemigos_prueba"));
        arbol_grupos_ = arbol->get_instance_id();
        for (GrupoVisto& visto : grupos_vistos_) visto.version = 0;  // another tree's versions
    }
    {
        GrupoVisto& enemigos = grupos_vistos_.back();
        const engine::SceneTree::GroupHandle grupo = grupos_grabados_.back();
        ver_grupo(enemigos, arbol->nodes_in_group(grupo), arbol->group_version(grupo));
        for (Pista* p : enemigos.pistas)
            if (p) p->elegida = muestra;
    }
    if (Node* j = jugador_.get()) elegir(j);
    if (atacante_id_ != 0)
        if (auto it = pistas_.find(atacante_id_); it != pistas_.end()) it->second.elegida = muestra;
    for (size_t g = 0; g < std::size(GRUPOS_GRABADOS); ++g) {
        const char* grupo = GRUPOS_GRABADOS[g];
        GrupoVisto& visto = grupos_vistos_[g];
        ver_grupo(visto, arbol->nodes_in_group(grupos_grabados_[g]), arbol->group_version(grupos_grabados_[g]));
        const bool llegadas = std::string_view(grupo) == "teletransportes_repeticion";
        for (size_t i = 0; i < visto.nodos.size(); ++i) {
            Pista* p = visto.pistas[i];
            if (!p) continue;
            p->elegida = muestra;
            if (llegadas)
                if (auto* llegada = dynamic_cast<llegada_teletransporte*>(visto.nodos[i])) elegir(llegada->enemigo.get());
        }
    }

    materiales_->comenzar_muestra();
    Muestra m = nueva_muestra();
    m.actores.clear();
    // The chain links that changed since the last sample, told to their tracks.
    vigilancia_.take_raised(levantados_);
    for (const uint32_t h : levantados_)
        if (auto* v = static_cast<Vigilados*>(vigilancia_.owner(h))) v->pendientes.push_back(vigilancia_.tag(h));
    const uint64_t id_jugador = jugador_.instance_id();
    sin_muestra_.clear();
    for (Pista* p : orden_pistas_) {
        Pista& pista = *p;
        if (pista.elegida != muestra) {
            sin_muestra_.push_back(p);
            continue;
        }
        Node3D* actor = pista.actor.get();
        if (!actor || !actor->is_inside_tree()) {
            sin_muestra_.push_back(p);
            continue;
        }
        const uint64_t id = pista.id;
        // The enemies, the player and the killer move nearly every sample: read
        // whole along their chain of local transforms. Everything else is read
        // again only where the engine counted a change since the last record.
        const bool siempre = pista.enemigo || id == id_jugador || id == atacante_id_;
        bool iguales = false;
        if (!siempre) {
            // Most still tracks did not change: checked without writing anything first.
            iguales = actor->get_change_count() == pista.cambios_actor && sin_cambios(pista);
            if (!iguales) iguales = leer_cambios(pista) && actor->get_change_count() == pista.cambios_actor;
        }
        if (!iguales || pista.enemigo) {
            if (!pista.borrador) {
                if (pista.libres.empty()) {
                    pista.borrador = registro_suelto(pista.tipos);
                } else {
                    pista.borrador = std::move(pista.libres.back());
                    pista.libres.pop_back();
                }
            }
            if (siempre) leer_cadena(pista, actor, *pista.borrador);
            registrar_actor(pista, actor, *pista.borrador, nodos_iguales_, siempre);
            // An enemy's health and aim are not counted, and a track read whole
            // may not have changed: an equal record is shared.
            const bool igual = (iguales || siempre) && pista.ultimo && *pista.ultimo == *pista.borrador;
            if (!igual) pista.ultimo = std::move(pista.borrador);
            if (!siempre) {
                pista.cambios_actor = actor->get_change_count();
                pista.cambios.swap(cambios_);
            } else {
                pista.cambios.clear();  // counted afresh if it stops being read whole
            }
            notar_sola(pista);
        }
        pista.ultima_muestra = reloj_;
        m.actores.agregar(id, pista.ultimo);
    }
    m.actores.ordenar();
    // Forgetting unseen materials only frees memory, and looks at every one
    // known: every sixteenth sample is enough.
    if (muestra % 16 == 0) materiales_->depurar_no_vistos();

    capturar_ambiente(m.ambiente);
    m.sonidos = sonidos_->capturar(*arbol, std::move(m.sonidos));
    m.t = reloj_;
    m.divisas = EstadoPartida::divisas;
    if (auto* j = dynamic_cast<apuntar_objetivo*>(jugador_.get())) m.vida = j->health;
    m.nivel = EstadoPartida::nivel.value_or(1);
    m.xp = EstadoPartida::experiencia.value_or(0.0);
    historial_.push_back(std::move(m));

    const double limite = (instante_muerte_ >= 0.0 ? instante_muerte_ : reloj_) - ANTES;
    size_t quitar = 0;
    while (historial_.size() - quitar > 2 && historial_[quitar + 1].t <= limite) ++quitar;
    for (size_t k = 0; k < quitar; ++k) {
        // A record only this sample holds goes back to its track's drafts (made non-const by make_shared).
        for (auto& [id, registro] : historial_[k].actores.pares()) {
            if (registro.use_count() != 1) continue;
            auto it = pistas_.find(id);
            if (it != pistas_.end() && it->second.libres.size() < MAXIMO_LIBRES)
                it->second.libres.push_back(std::const_pointer_cast<RegistroActor>(std::move(registro)));
        }
        // The rest let go now, while their counts were just read.
        historial_[k].actores.clear();
        if (reciclaje_.size() < 2) reciclaje_.push_back(std::move(historial_[k]));
    }
    historial_.erase(historial_.begin(), historial_.begin() + static_cast<std::ptrdiff_t>(quitar));
    if (historial_.size() > MAXIMO_MUESTRAS) aclarar(historial_);
    soltar_pistas();
}

repeticion_muerte::Muestra repeticion_muerte::nueva_muestra() {
    if (reciclaje_.empty()) return {};
    Muestra m = std::move(reciclaje_.back());
    reciclaje_.pop_back();
    m.vida = 0.0;
    return m;
}

namespace {
template <typename Muestras>
void aclarar_muestras(Muestras& muestras) {
    const size_t n = muestras.size();
    if (n < 3) return;
    Muestras quedan;
    // Positions n-2, n-4, ... go; the first and the last always stay.
    for (size_t i = 0; i < n; ++i)
        if (i == 0 || i == n - 1 || (n - 1 - i) % 2 == 0) quedan.push_back(std::move(muestras[i]));
    muestras = std::move(quedan);
}
}  // namespace

void repeticion_muerte::aclarar(std::vector<Muestra>& muestras) { aclarar_muestras(muestras); }
void repeticion_muerte::aclarar(std::deque<Muestra>& muestras) { aclarar_muestras(muestras); }

// A track stays while a sample of the history may hold it: recorded at or
// after the oldest sample (thinning can leave one a little longer).
void repeticion_muerte::soltar_pistas() {
    const double desde = historial_.empty() ? 1.0e300 : historial_.front().t;
    // Mostly none goes; a track the last sample recorded stays.
    if (std::none_of(sin_muestra_.begin(), sin_muestra_.end(), [&](const Pista* p) { return p->ultima_muestra < desde; }))
        return;
    sin_muestra_.clear();
    auto primera = std::find_if(orden_pistas_.begin(), orden_pistas_.end(),
                                [&](const Pista* p) { return p->ultima_muestra < desde; });
    auto quedan = std::remove_if(primera, orden_pistas_.end(), [&](Pista* p) {
        if (p->ultima_muestra >= desde) return false;
        for (uint64_t v : p->ids_visuales) propietarios_.erase(v);
        guardar_sueltos(*p);
        guardar_copias(*p);
        // A group that saw it forgets it and is matched again (mostly none
        // lists it any more: it was not recorded for a while).
        for (GrupoVisto& visto : grupos_vistos_) {
            if (p->en_grupos == 0) break;
            for (Pista*& q : visto.pistas)
                if (q == p) {
                    q = nullptr;
                    --p->en_grupos;
                    visto.revisar = true;
                }
        }
        pistas_.erase(p->id);
        return true;
    });
    orden_pistas_.erase(quedan, orden_pistas_.end());
}

namespace {
// Back to a new record's values, keeping only its buffers: it then holds
// nothing shared, and drafts like a record made afresh. Made again in place,
// so a new record's own defaults give every value (every member has one, so
// it is default-initialised: nothing is zeroed first).
void a_estrenar(repeticion_muerte::EstadoNodo& e) {
    std::vector<materiales_repeticion::EstadoPtr> materiales;
    materiales.swap(e.materiales);
    materiales.clear();
    std::destroy_at(&e);
    ::new (static_cast<void*>(&e)) repeticion_muerte::EstadoNodo;
    e.materiales.swap(materiales);
}

void a_estrenar(repeticion_muerte::RegistroActor& r) {
    std::vector<std::pair<int32_t, Transform3D>> cambios;
    std::vector<std::vector<repeticion_muerte::PoseHueso>> poses;
    std::vector<uint8_t> visibles;
    repeticion_muerte::EstadosNodos estados;
    cambios.swap(r.cambios);
    poses.swap(r.poses);
    visibles.swap(r.visibles);
    cambios.clear();
    visibles.clear();
    for (auto& p : poses) p.clear();
    // States no other record holds keep their buffers; shared ones are let go.
    if (r.estados.propios()) {
        estados = std::move(r.estados);
        for (repeticion_muerte::EstadoNodo& e : estados.editar(estados.size())) a_estrenar(e);
    }
    std::destroy_at(&r);
    ::new (static_cast<void*>(&r)) repeticion_muerte::RegistroActor;
    r.cambios.swap(cambios);
    r.poses.swap(poses);
    r.visibles.swap(visibles);
    r.estados = std::move(estados);
}
}  // namespace

// Skeleton copies hold their source's bones, and a dismantled part's copies
// their own fading materials: those are made afresh.
void repeticion_muerte::guardar_copias(Pista& pista) {
    Node3D* raiz = pista.raiz.get();
    if (!raiz) return;
    auto it = copias_guardadas_.end();
    if (vivas(pista.raiz, pista.copias) && !pista.desmontaje && pista.esqueletos == 0) {
        it = copias_guardadas_.find(pista.tipos);
        if (it == copias_guardadas_.end() && copias_guardadas_.size() < MAXIMO_TIPOS_SUELTOS)
            it = copias_guardadas_.try_emplace(pista.tipos).first;
    }
    if (it == copias_guardadas_.end() || it->second.size() >= MAXIMO_COPIAS_GUARDADAS) {
        raiz->queue_free();
        return;
    }
    raiz->hide();
    it->second.push_back({std::move(pista.raiz), std::move(pista.copias)});
}

bool repeticion_muerte::vivas(const engine::ObjectRef<Node3D>& raiz, const std::vector<engine::ObjectRef<Node3D>>& copias) {
    return raiz.is_valid() && std::all_of(copias.begin(), copias.end(), [](const auto& c) { return c.is_valid(); });
}

bool repeticion_muerte::reutilizar_copias(Pista& pista) {
    if (pista.desmontaje || pista.esqueletos != 0) return false;
    auto it = copias_guardadas_.find(pista.tipos);
    if (it == copias_guardadas_.end()) return false;
    std::vector<CopiasGuardadas>& lista = it->second;
    // Freed ones go; ones of another light class stay for a later track.
    for (size_t g = lista.size(); g-- > 0;) {
        CopiasGuardadas& guardadas = lista[g];
        if (!vivas(guardadas.raiz, guardadas.copias) || guardadas.copias.size() != fuentes_nuevas_.size()) {
            if (Node3D* raiz = guardadas.raiz.get()) raiz->queue_free();
            lista.erase(lista.begin() + static_cast<std::ptrdiff_t>(g));
            continue;
        }
        bool sirven = true;
        for (size_t k = 0; sirven && k < guardadas.copias.size(); ++k)
            sirven = clase_de_copia(*guardadas.copias[k], fuentes_nuevas_[k]);
        if (!sirven) continue;
        pista.raiz = std::move(guardadas.raiz);
        pista.copias = std::move(guardadas.copias);
        lista.erase(lista.begin() + static_cast<std::ptrdiff_t>(g));
        return true;
    }
    return false;
}

void repeticion_muerte::guardar_sueltos(Pista& pista) {
    auto it = sueltos_.find(pista.tipos);
    if (it == sueltos_.end()) {
        if (sueltos_.size() >= MAXIMO_TIPOS_SUELTOS) return;
        it = sueltos_.try_emplace(pista.tipos).first;
    }
    std::vector<std::shared_ptr<RegistroActor>>& lista = it->second;
    auto guardar = [&](std::shared_ptr<RegistroActor> r) {
        if (!r || lista.size() >= MAXIMO_SUELTOS) return;
        lista.push_back(std::move(r));
    };
    guardar(std::move(pista.borrador));
    for (std::shared_ptr<RegistroActor>& r : pista.libres) guardar(std::move(r));
    if (pista.ultimo.use_count() == 1) guardar(std::const_pointer_cast<RegistroActor>(std::move(pista.ultimo)));
}

size_t repeticion_muerte::HashTipos::operator()(const std::vector<TipoVisual>& tipos) const {
    size_t h = tipos.size();
    for (TipoVisual t : tipos) h = h * 31 + static_cast<size_t>(t);
    return h;
}

std::shared_ptr<repeticion_muerte::RegistroActor> repeticion_muerte::registro_suelto(const std::vector<TipoVisual>& tipos) {
    auto it = sueltos_.find(tipos);
    if (it == sueltos_.end() || it->second.empty()) return std::make_shared<RegistroActor>();
    std::shared_ptr<RegistroActor> r = std::move(it->second.back());
    it->second.pop_back();
    // Made new when taken, not when kept: it is written right after, while in cache.
    a_estrenar(*r);
    return r;
}

const repeticion_muerte::EstadoNodo& repeticion_muerte::EstadosNodos::at(size_t k) const {
    if (k >= size()) throw std::out_of_range("repeticion_muerte: estado fuera de rango");
    return (*p_)[k];
}

bool repeticion_muerte::EstadosNodos::operator==(const EstadosNodos& otro) const {
    if (p_ == otro.p_) return true;
    return size() == otro.size() && std::equal(begin(), end(), otro.begin());
}

std::vector<repeticion_muerte::EstadoNodo>& repeticion_muerte::EstadosNodos::editar(size_t n) {
    if (!propios()) p_ = std::make_shared<std::vector<EstadoNodo>>();
    // Held by this record alone (made non-const by make_shared).
    auto& estados = const_cast<std::vector<EstadoNodo>&>(*p_);
    estados.resize(n);
    return estados;
}

repeticion_muerte::ActoresMuestra::const_iterator repeticion_muerte::ActoresMuestra::find(uint64_t id) const {
    auto it = std::lower_bound(pares_.begin(), pares_.end(), id,
                               [](const Par& par, uint64_t clave) { return par.first < clave; });
    return it != pares_.end() && it->first == id ? it : pares_.end();
}

const repeticion_muerte::RegistroPtr& repeticion_muerte::ActoresMuestra::at(uint64_t id) const {
    auto it = find(id);
    if (it == end()) throw std::out_of_range("repeticion_muerte: pista sin registro en la muestra");
    return it->second;
}

void repeticion_muerte::ActoresMuestra::ordenar() {
    auto menor = [](const Par& a, const Par& b) { return a.first < b.first; };
    if (!std::is_sorted(pares_.begin(), pares_.end(), menor)) std::sort(pares_.begin(), pares_.end(), menor);
}

namespace repeticion {
void registrar() { engine::ScriptRegistry::register_class<repeticion_muerte>(RepeticionPartida::SCRIPT); }
}  // namespace repeticion
