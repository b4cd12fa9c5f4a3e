/*
 * Captures which sounds of three scene groups are playing and later plays them back through
 * players of its own. A capture walks the cached player list in id order, fills a record and takes
 * over stream copies from the previous record, so sounds are matched by node instance id
 * throughout. For playback, pausar_originales holds the game's players, mostrar creates, adjusts
 * and drops replay players from two records and a weight, and terminar removes them and restores
 * the saved pause flags.
 */
#include "scripts/replay/sonidos_repeticion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/audio_stream_player_3d.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/sonido_fx.h"

namespace {

constexpr const char* GRUPOS[] = {"fx_activos", "fx_motores", "fx_ambiente"};
// What a node class is, for sonidos_repeticion::clases_.
constexpr uint8_t JUGADOR_3D = 1;
constexpr uint8_t JUGADOR_PLANO = 2;
constexpr uint8_t JUGADOR_OTRO = 4;
// A bit of its own, combined with one of the player values: a 3D player's class holds 1 | 8 = 9,
// and a class that is neither a player nor a 3D node holds 0.
constexpr uint8_t NODO_3D = 8;

}  // namespace

// The game's sound players of the three groups, in group order, once each.
// A node's cast is kept by its instance id while it stays in a group (ids are
// never reused), and forgotten once it is in none. The same members as last
// time (by address and id, in order) give the same list, kept.
const std::vector<sonidos_repeticion::Molde*>& sonidos_repeticion::jugadores(engine::SceneTree& arbol, bool por_id) {
    // Bound before the rebuild below, yet current at every return, because both vectors are
    // refilled in place. For the same reason a later call can change the list under a caller still
    // holding it.
    const std::vector<Molde*>& lista = por_id ? por_id_ : lista_;
    if (arbol_grupos_ != arbol.get_instance_id()) {
        grupos_.clear();
        for (const char* grupo : GRUPOS) grupos_.push_back(arbol.group_handle(grupo));
        versiones_.assign(grupos_.size(), 0);
        arbol_grupos_ = arbol.get_instance_id();
    }
    // Groups at the versions last checked hold the same members.
    bool mismas = true;
    // No early exit at the first difference: each group's version has to be stored, or the groups
    // after it would look changed again on the next call.
    for (size_t g = 0; g < grupos_.size(); ++g) {
        const uint64_t v = arbol.group_version(grupos_[g]);
        if (v != versiones_[g]) mismas = false;
        versiones_[g] = v;
    }
    if (mismas) return lista;
    // Compared in place with the tree's lent lists; copied from the first difference on.
    size_t k = 0;
    bool iguales = true;
    miembros_nuevos_.clear();
    for (engine::SceneTree::GroupHandle grupo : grupos_)
        for (engine::Node* n : arbol.nodes_in_group(grupo)) {
            if (iguales) {
                if (k < miembros_.size() && miembros_[k].first == n && miembros_[k].second == n->get_instance_id()) {
                    ++k;
                    continue;
                }
                iguales = false;
                // With A, B, C before and A, C now, C differs at k = 1: A is copied here, C is
                // appended below, and later members skip the comparison.
                miembros_nuevos_.assign(miembros_.begin(), miembros_.begin() + static_cast<std::ptrdiff_t>(k));
            }
            miembros_nuevos_.emplace_back(n, n->get_instance_id());
        }
    if (iguales && k == miembros_.size()) return lista;
    // Here the new members are a shorter prefix of the old ones. With A, B, C before and A, B now,
    // no difference was met, k is 2 and nothing has been copied yet.
    if (iguales) miembros_nuevos_.assign(miembros_.begin(), miembros_.begin() + static_cast<std::ptrdiff_t>(k));
    ++ronda_;
    lista_.clear();
    for (const auto& [n, id] : miembros_nuevos_) {
        auto [it, nuevo] = moldes_.try_emplace(id);
        Molde& m = it->second;
        if (nuevo) {
            // Players are mostly of the two player classes: cast statically once the class is known.
            auto [clase, nueva] = clases_.try_emplace(&typeid(*n), 0);
            // A class that is no player keeps its entry too, so its later nodes skip these casts.
            if (nueva) {
                uint8_t& tipo = clase->second;
                if (dynamic_cast<engine::AudioStreamPlayer3D*>(n)) tipo = JUGADOR_3D;
                else if (dynamic_cast<engine::AudioStreamPlayer*>(n)) tipo = JUGADOR_PLANO;
                else if (dynamic_cast<engine::AudioPlayer*>(n)) tipo = JUGADOR_OTRO;
                if (dynamic_cast<engine::Node3D*>(n)) tipo |= NODO_3D;
            }
            const uint8_t tipo = clase->second;
            if (tipo & JUGADOR_3D) m.jugador = static_cast<engine::AudioStreamPlayer3D*>(n);
            else if (tipo & JUGADOR_PLANO) m.jugador = static_cast<engine::AudioStreamPlayer*>(n);
            else if (tipo & JUGADOR_OTRO) m.jugador = dynamic_cast<engine::AudioPlayer*>(n);
            m.nodo_3d = tipo & NODO_3D ? static_cast<engine::Node3D*>(n) : nullptr;
            m.id = id;
        }
        if (m.ronda == ronda_) continue;  // in an earlier group already
        m.ronda = ronda_;
        // Non-players keep their molde, so they are not classified again, but stay out of the
        // list. Users of the list can therefore use `jugador` without a null check.
        if (m.jugador) lista_.push_back(&m);
    }
    // Element pointers in `lista_` stay valid: only entries not met this round go.
    std::erase_if(moldes_, [&](const auto& par) { return par.second.ronda != ronda_; });
    miembros_.swap(miembros_nuevos_);
    por_id_ = lista_;
    std::sort(por_id_.begin(), por_id_.end(), [](const Molde* a, const Molde* b) { return a->id < b->id; });
    return lista;
}

// An infinite or NaN coordinate marks the sound as having no place in the world.
bool sonidos_repeticion::posicional(const Fuente& f) {
    return std::isfinite(f.posicion.x) && std::isfinite(f.posicion.y) && std::isfinite(f.posicion.z);
}

// `registro` must not be the record in `ultimo_`, whose streams are read while this one is
// written. capturar keeps to that, since `ultimo_` itself holds a reference to its record.
void sonidos_repeticion::leer(engine::SceneTree& arbol, Registro& registro) {
    // Written over in place: a stream already in its place is not copied again.
    std::vector<Registro::Par>& pares = registro.pares_;
    size_t n = 0;
    // The copies so far are the last record's streams: both walked in id order.
    static const Registro ninguno;
    const std::vector<Registro::Par>& copias = (ultimo_ ? *ultimo_ : ninguno).pares_;
    size_t siguiente = 0;
    for (Molde* molde : jugadores(arbol, true)) {
        engine::AudioPlayer* p = molde->jugador;
        engine::Node* nodo = p->as_node();
        if (!p->is_playing() || p->get_stream_paused() || !p->get_stream()) continue;
        // Read again only after the node counted a change (its metadata among them).
        if (molde->cambios != nodo->get_change_count()) {
            const engine::Variant* fx = nodo->find_meta("fx_id");
            const std::string* id_fx = fx ? fx->string_ptr() : nullptr;
            // A missing "fx_id", or one that is not a string, leaves the sound in.
            molde->excluido = id_fx && (*id_fx == "boton" || *id_fx == "mejora");
            molde->cambios = nodo->get_change_count();
        }
        if (molde->excluido) continue;
        // With copies for ids 3, 7, 9 and players 7, 8 now, the walk stops at 7 and shares its
        // stream, then stops at 9 for player 8, which gets a fresh duplicate.
        const uint64_t id = molde->id;
        while (siguiente < copias.size() && copias[siguiente].first < id) ++siguiente;
        if (n == pares.size()) pares.emplace_back();
        Registro::Par& par = pares[n++];
        par.first = id;
        Fuente& f = par.second;
        if (siguiente < copias.size() && copias[siguiente].first == id) f.stream = copias[siguiente].second.stream;
        else f.stream = p->get_stream()->duplicate();
        const double inf = std::numeric_limits<double>::infinity();
        // A reused slot still holds another sample's values, so the infinite position is written
        // first and replaced only for a positional 3D node.
        f.posicion = engine::Vector3(inf, inf, inf);
        if (p->is_positional() && molde->nodo_3d) f.posicion = molde->nodo_3d->get_global_position();
        f.tono = p->get_pitch_scale();
        f.volumen = p->get_volume_db();
        f.offset = p->get_playback_position();
    }
    // Drops slots left from a longer sample, along with their stream references: 5 slots before
    // and 3 sounds now leave 3.
    pares.resize(n);
}

// The caller has to move its pointer in for the buffer to be reused; a copy it keeps makes the use
// count at least 2, and the record is then left untouched.
sonidos_repeticion::RegistroPtr sonidos_repeticion::capturar(engine::SceneTree& arbol, RegistroPtr reciclado) {
    std::shared_ptr<Registro> registro;
    // Every record is made non-const (by make_shared below): one nobody else holds is written again.
    if (reciclado && reciclado.use_count() == 1) registro = std::const_pointer_cast<Registro>(std::move(reciclado));
    else if (repuesto_) registro = std::move(repuesto_);
    else registro = std::make_shared<Registro>();
    reciclado.reset();
    leer(arbol, *registro);
    // Equal to the last: that one is shared, and this one's buffer kept.
    if (ultimo_ && *ultimo_ == *registro) {
        // Two empty records are equal too, so a silent stretch shares a single record.
        repuesto_ = std::move(registro);
        return ultimo_;
    }
    // From here on the record is shared and must not change. It can be recycled only after a
    // different record has replaced it here and its other holders have let go.
    ultimo_ = registro;
    return registro;
}

sonidos_repeticion::Registro sonidos_repeticion::capturar(engine::SceneTree& arbol) {
    // Returns a copy of the sound list that still shares the streams, and updates `ultimo_` like
    // the other overload.
    return *capturar(arbol, nullptr);
}

// Each flag is read before it is overwritten. Call terminar before calling this again: a second
// call would save the pause set here as the player's own.
void sonidos_repeticion::pausar_originales(engine::SceneTree& arbol) {
    for (Molde* molde : jugadores(arbol)) {
        engine::AudioPlayer* p = molde->jugador;
        pausados_.push_back({engine::ObjectRef<engine::Node>(p->as_node()), p->get_stream_paused()});
        p->set_stream_paused(true);
    }
}

engine::Node* sonidos_repeticion::reproductor(uint64_t id) const {
    auto it = reproductores_.find(id);
    return it == reproductores_.end() ? nullptr : it->second.get();
}

void sonidos_repeticion::mostrar(engine::Node* padre, const Registro& a, const Registro& b, double peso,
                                 double velocidad) {
    for (auto it = reproductores_.begin(); it != reproductores_.end();) {
        if (a.count(it->first)) {
            ++it;
            continue;
        }
        if (engine::Node* n = it->second.get()) n->queue_free();
        if (auto* p = dynamic_cast<engine::AudioPlayer*>(it->second.get())) p->stop();
        it = reproductores_.erase(it);
    }
    // Players missing from `a` are already gone by now, so a null parent still clears them but
    // starts or adjusts nothing.
    if (!padre) return;
    for (const auto& [id, fuente] : a) {
        // Offsets 2.0 in `a` and 2.1 in `b` with weight 0.5 give 2.05. When the sound is missing
        // from `b`, or its offset went back there, blending would be wrong and the offset of `a`
        // stands.
        double objetivo = fuente.offset;
        if (auto ib = b.find(id); ib != b.end() && ib->second.offset >= fuente.offset)
            objetivo = fuente.offset + (ib->second.offset - fuente.offset) * peso;

        engine::Node* nodo = reproductor(id);
        bool nuevo = false;
        if (!nodo) {
            std::unique_ptr<engine::Node> creado;
            if (posicional(fuente)) {
                auto p3 = std::make_unique<engine::AudioStreamPlayer3D>("SonidoRepeticion");
                p3->set_unit_size(UNIDAD);
                p3->set_max_distance(DISTANCIA_MAXIMA);
                creado = std::move(p3);
            } else {
                creado = std::make_unique<engine::AudioStreamPlayer>("SonidoRepeticion");
            }
            creado->set_process_mode(engine::ProcessMode::Always);
            auto* p = dynamic_cast<engine::AudioPlayer*>(creado.get());
            p->set_stream(fuente.stream);
            p->set_bus(SonidoFX::BUS);
            // The parent takes ownership; the map keeps only a reference, which is tested for null
            // before use.
            nodo = padre->add_child(std::move(creado));
            reproductores_[id] = engine::ObjectRef<engine::Node>(nodo);
            nuevo = true;
        }
        auto* p = dynamic_cast<engine::AudioPlayer*>(nodo);
        // The floor also covers a zero or negative speed: pitch 1.0 at speed 0.02 plays at 0.05.
        // The player then runs ahead of the target until the drift check below moves it back.
        p->set_pitch_scale(std::max(TONO_MINIMO, fuente.tono * velocidad));
        p->set_volume_db(fuente.volumen);
        if (posicional(fuente))
            if (auto* n3 = dynamic_cast<engine::Node3D*>(nodo)) n3->set_global_position(fuente.posicion);
        // Small drift is tolerated so that playback is not restarted on each call: at 1.20 against
        // a target of 1.10 it runs on, at 1.30 it is restarted at 1.10.
        if (nuevo || !p->is_playing() || std::abs(p->get_playback_position() - objetivo) > DERIVA_MAXIMA)
            p->play(objetivo);
    }
}

// Restores each player's saved flag instead of just unpausing, so one the game had paused itself
// stays paused. Both containers end up empty, so a repeated call does nothing.
void sonidos_repeticion::terminar() {
    for (auto& [id, ref] : reproductores_) {
        if (auto* p = dynamic_cast<engine::AudioPlayer*>(ref.get())) p->stop();
        if (engine::Node* n = ref.get()) n->queue_free();
    }
    reproductores_.clear();
    for (const Pausado& p : pausados_)
        if (auto* jugador = dynamic_cast<engine::AudioPlayer*>(p.nodo.get())) jugador->set_stream_paused(p.pausa_propia);
    pausados_.clear();
}

// Input order does not matter, and the last of several pairs with one id wins.
sonidos_repeticion::Registro::Registro(std::initializer_list<Par> pares) {
    for (const Par& par : pares) (*this)[par.first] = par.second;
}

// Binary search that relies on ascending ids. Among 3, 7, 9 it gives 1 for 7, 2 for 8 and 3 for
// 10, so callers must check both the bound and the id.
size_t sonidos_repeticion::Registro::lugar(uint64_t id) const {
    auto it = std::lower_bound(pares_.begin(), pares_.end(), id,
                               [](const Par& par, uint64_t clave) { return par.first < clave; });
    return static_cast<size_t>(it - pares_.begin());
}

sonidos_repeticion::Registro::const_iterator sonidos_repeticion::Registro::find(uint64_t id) const {
    const size_t k = lugar(id);
    return k < pares_.size() && pares_[k].first == id ? begin() + static_cast<std::ptrdiff_t>(k) : end();
}

const sonidos_repeticion::Fuente& sonidos_repeticion::Registro::at(uint64_t id) const {
    auto it = find(id);
    if (it == end()) throw std::out_of_range("sonidos_repeticion: sonido sin registro");
    return it->second;
}

// An insertion shifts later entries and may reallocate, so references and iterators obtained
// earlier must not be used after it.
sonidos_repeticion::Fuente& sonidos_repeticion::Registro::operator[](uint64_t id) {
    const size_t k = lugar(id);
    if (k == pares_.size() || pares_[k].first != id)
        pares_.insert(pares_.begin() + static_cast<std::ptrdiff_t>(k), Par{id, Fuente{}});
    return pares_[k].second;
}

namespace {
// Unlike ==, this tells 0.0 from -0.0 and takes a NaN as equal to one with the same bits.
bool mismos_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
}  // namespace

bool sonidos_repeticion::Registro::operator==(const Registro& otro) const {
    auto igual = [](const Par& a, const Par& b) {
        const Fuente& x = a.second;
        const Fuente& y = b.second;
        // The offset first: it moves while a sound plays.
        return a.first == b.first && mismos_bits(x.offset, y.offset) && x.stream == y.stream &&
               mismos_bits(x.posicion.x, y.posicion.x) && mismos_bits(x.posicion.y, y.posicion.y) &&
               mismos_bits(x.posicion.z, y.posicion.z) && mismos_bits(x.tono, y.tono) &&
               mismos_bits(x.volumen, y.volumen);
    };
    // Given both ends, std::equal also returns false for records of different length. Streams are
    // compared by pointer, which works because leer carries the same copy from record to record.
    return std::equal(pares_.begin(), pares_.end(), otro.pares_.begin(), otro.pares_.end(), igual);
}
