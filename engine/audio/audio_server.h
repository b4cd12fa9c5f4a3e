#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/math/transform3d.h"

namespace engine {

class AudioBackend;
class AudioPlayer;
class Node;
class Node3D;
class SceneTree;

// The process's audio output: the bus layout, the backend, the listener and
// the players that are inside a tree. Starts on the null backend with the one
// bus "Master"; open_device() switches to a sound card when there is one.
//
// Buses: index 0 is "Master" and cannot be renamed or removed. Every other
// bus sends into another by name ("Master" when the name is unknown), and a
// player's gain is the product of the volumes along its bus's sends, 0 when
// any bus on the way is muted.
//
// Frames: once per frame of every tree with players in it (on the tree's
// frame_processed signal) the server moves the listener and updates each
// player: hold while its node cannot process, gain, pitch, looping, end.
class AudioServer {
public:
    static AudioServer& get();

    // Opens an OpenAL device (null: the default one). Without one, logs one
    // line and stays on the null backend; returns whether a device opened.
    bool open_device(const char* device_name = nullptr);
    // Replaces the backend (null: the null backend). Playing voices move over
    // and go on from where they were.
    void use_backend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    const char* backend_name() const;
    // Back to the start: null backend, only "Master" at 0 dB unmuted, no
    // listener. Players keep playing on the new null backend. For tests.
    void reset();

    // --- buses
    int get_bus_count() const { return static_cast<int>(buses_.size()); }
    // -1 when there is no bus of that name.
    int get_bus_index(std::string_view name) const;
    std::string get_bus_name(int index) const;
    // New bus "New Bus" (made unique) sending into "Master"; -1 or past the
    // end appends. Returns its index.
    int add_bus(int at_position = -1);
    void remove_bus(int index);
    void set_bus_name(int index, std::string name);
    void set_bus_volume_db(int index, double db);
    double get_bus_volume_db(int index) const;
    void set_bus_mute(int index, bool mute);
    bool is_bus_mute(int index) const;
    void set_bus_send(int index, std::string send);
    std::string get_bus_send(int index) const;
    // Linear gain a player on `bus` gets from the buses.
    double get_bus_gain(std::string_view bus) const;
    // Changes whenever any bus does, so players can keep their bus gain.
    uint64_t get_bus_version() const { return bus_version_; }

    // --- listener: follows the node's global transform (origin when none)
    void set_listener(Node3D* node);
    Node3D* get_listener() const;
    Transform3D get_listener_transform() const;

    // Players inside a tree, and how many of them play.
    int get_player_count() const { return static_cast<int>(players_.size()); }
    int get_playing_count() const;

private:
    friend class AudioPlayer;
    AudioServer();

    void register_player(AudioPlayer* player, SceneTree* tree);
    void unregister_player(AudioPlayer* player);
    void frame(SceneTree* tree);

    struct Bus {
        std::string name;
        std::string send = "Master";
        double volume_db = 0.0;
        bool mute = false;
    };
    struct TreeHook {
        ObjectRef<SceneTree> tree;
        Connection connection;
    };

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Bus> buses_;
    std::vector<AudioPlayer*> players_;
    std::vector<TreeHook> hooks_;
    ObjectRef<Node3D> listener_;
    uint64_t bus_version_ = 1;
};

}  // namespace engine
