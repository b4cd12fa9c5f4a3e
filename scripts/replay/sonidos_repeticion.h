#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/scene/scene_tree.h"

namespace engine {
class AudioPlayer;
class AudioStream;
class Node;
class Node3D;
}  // namespace engine

// Which game sounds are playing at a sample, where and how far into their
// stream; during the playback the game's own sounds are held by their own
// pause flag and copies of the recorded ones play at the replay's pitch.
class sonidos_repeticion {
public:
    static constexpr double UNIDAD = 5.0;
    static constexpr double DISTANCIA_MAXIMA = 36.0;
    static constexpr double DERIVA_MAXIMA = 0.18;  // seconds before a replay player is moved
    static constexpr double TONO_MINIMO = 0.05;

    struct Fuente {
        std::shared_ptr<engine::AudioStream> stream;
        engine::Vector3 posicion;  // infinite for a plain player
        double tono = 1.0;
        double volumen = 0.0;  // dB
        double offset = 0.0;   // s
    };
    // One sample's sounds by player id, in a sorted array: a record is
    // written whole at once and only looked up afterwards.
    class Registro {
    public:
        using Par = std::pair<uint64_t, Fuente>;
        using const_iterator = std::vector<Par>::const_iterator;
        Registro() = default;
        Registro(std::initializer_list<Par> pares);
        const_iterator begin() const { return pares_.begin(); }
        const_iterator end() const { return pares_.end(); }
        const_iterator find(uint64_t id) const;
        size_t count(uint64_t id) const { return find(id) != end() ? 1 : 0; }
        const Fuente& at(uint64_t id) const;
        // The player's sound, added in its place when missing.
        Fuente& operator[](uint64_t id);
        size_t size() const { return pares_.size(); }
        bool empty() const { return pares_.empty(); }
        // The same sounds with the same values, bit for bit.
        bool operator==(const Registro& otro) const;

    private:
        friend class sonidos_repeticion;
        size_t lugar(uint64_t id) const;  // where `id` is or would go
        std::vector<Par> pares_;
    };
    using RegistroPtr = std::shared_ptr<const Registro>;

    static bool posicional(const Fuente& f);

    // This sample's record: written into `reciclado` when nothing else holds
    // it (else into a spare), and the last record itself when equal to it.
    RegistroPtr capturar(engine::SceneTree& arbol, RegistroPtr reciclado);
    Registro capturar(engine::SceneTree& arbol);
    void pausar_originales(engine::SceneTree& arbol);
    void mostrar(engine::Node* padre, const Registro& a, const Registro& b, double peso, double velocidad);
    void terminar();

    size_t reproductores() const { return reproductores_.size(); }
    size_t fuentes() const { return ultimo_ ? ultimo_->size() : 0; }
    size_t pausados() const { return pausados_.size(); }
    // The replay's player for a recorded game player; null when there is none.
    engine::Node* reproductor(uint64_t id) const;

private:
    struct Molde {
        engine::AudioPlayer* jugador = nullptr;  // null: in a group, but not a player
        engine::Node3D* nodo_3d = nullptr;       // the player as a 3D node, when it is one
        uint64_t ronda = 0;                      // the last listing that met it
        // Whether its "fx_id" leaves it out, as read at the node's change count `cambios`.
        uint64_t cambios = UINT64_MAX;
        bool excluido = false;
        uint64_t id = 0;  // the node's instance id
    };
    // In group order, or with `por_id` by instance id.
    const std::vector<Molde*>& jugadores(engine::SceneTree& arbol, bool por_id = false);
    // Reads the playing sounds into `registro`, written over.
    void leer(engine::SceneTree& arbol, Registro& registro);

    struct Pausado {
        engine::ObjectRef<engine::Node> nodo;
        bool pausa_propia = false;
    };
    // The last record read; its streams are the copies a sound keeps while
    // it is recorded sample after sample.
    RegistroPtr ultimo_;
    std::shared_ptr<Registro> repuesto_;  // a record no sample holds, kept for its buffer
    std::map<uint64_t, engine::ObjectRef<engine::Node>> reproductores_;
    std::vector<Pausado> pausados_;
    std::unordered_map<uint64_t, Molde> moldes_;
    // Which player class (if any) and whether a 3D node, by node class: cast once per class.
    std::unordered_map<const std::type_info*, uint8_t> clases_;
    uint64_t ronda_ = 0;
    // The groups' members (node, id) the list was made from, and the list.
    std::vector<std::pair<engine::Node*, uint64_t>> miembros_, miembros_nuevos_;
    std::vector<Molde*> lista_, por_id_;
    // The three groups, found once in the tree with this id, and their
    // versions when the list was last checked.
    std::vector<engine::SceneTree::GroupHandle> grupos_;
    std::vector<uint64_t> versiones_;
    uint64_t arbol_grupos_ = 0;
};
