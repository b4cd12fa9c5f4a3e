/*
 * Owns the bus list and the backend, and drives the registered players from the frame signal of
 * each tree they are in. Buses refer to each other by name and are resolved when a gain is
 * computed, while edits to them raise a version number that tells players to fetch their gain
 * again. In a frame the listener goes to the backend first, then each player of that tree is
 * synchronised, and finished signals go out as clips end. Handlers may change the player list, so
 * the frame walk allows for that.
 */
#include "engine/audio/audio_server.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"

namespace engine {

namespace {
constexpr const char* MASTER = "Master";
}

AudioServer& AudioServer::get() {
    static AudioServer server;
    return server;
}

// "Master" has to be at index 0 from the start: get_bus_gain() falls back to that index without
// checking that the list has an entry.
AudioServer::AudioServer() : backend_(make_null_audio_backend()) { buses_.push_back(Bus{MASTER, "", 0.0, false}); }

bool AudioServer::open_device(const char* device_name) {
    auto device = make_openal_audio_backend(device_name);
    if (!device) {
        log_info("audio: no sound device, playing silently (null backend)");
        return false;
    }
    use_backend(std::move(device));
    return true;
}

// Works in two passes because voice ids are only valid in the backend that issued them. The voices
// are stopped while the old backend still exists, but playing_ and position_ are left alone, and
// restart_voice() uses those to resume at the clip time last read.
void AudioServer::use_backend(std::unique_ptr<AudioBackend> backend) {
    for (AudioPlayer* p : players_)
        if (p->voice_) backend_->stop(p->voice_), p->voice_ = 0;
    backend_ = backend ? std::move(backend) : make_null_audio_backend();
    for (AudioPlayer* p : players_) p->restart_voice();
}

const char* AudioServer::backend_name() const { return backend_->name(); }

void AudioServer::reset() {
    use_backend(nullptr);
    buses_.clear();
    buses_.push_back(Bus{MASTER, "", 0.0, false});
    // The version is raised, not set back to 1, so that a gain cached under an earlier number
    // cannot pass as current.
    ++bus_version_;
    listener_.reset();
}

// --- buses

int AudioServer::get_bus_index(std::string_view name) const {
    for (std::size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AudioServer::get_bus_name(int index) const {
    if (index < 0 || index >= get_bus_count()) return {};
    return buses_[static_cast<std::size_t>(index)].name;
}

int AudioServer::add_bus(int at_position) {
    std::string name = "New Bus";
    // With "New Bus" and "New Bus 2" taken, the loop stops at "New Bus 3".
    for (int n = 2; get_bus_index(name) >= 0; ++n) name = "New Bus " + std::to_string(n);
    // Nothing goes before "Master".
    if (at_position < 1 || at_position > get_bus_count()) at_position = get_bus_count();
    // Inserting shifts the indices of later buses but not their routing, since sends are stored as
    // names.
    buses_.insert(buses_.begin() + at_position, Bus{name, MASTER, 0.0, false});
    ++bus_version_;
    return at_position;
}

// Buses that sent into the removed one keep its name; the lookup then fails and get_bus_gain()
// routes them to "Master".
void AudioServer::remove_bus(int index) {
    if (index < 1 || index >= get_bus_count()) return;
    buses_.erase(buses_.begin() + index);
    ++bus_version_;
}

void AudioServer::set_bus_name(int index, std::string name) {
    if (index < 1 || index >= get_bus_count() || name.empty()) return;
    int other = get_bus_index(name);
    // Giving a bus the name it already has passes this test, as the match is the bus itself.
    if (other >= 0 && other != index) return;  // names stay unique
    buses_[static_cast<std::size_t>(index)].name = std::move(name);
    ++bus_version_;
}

void AudioServer::set_bus_volume_db(int index, double db) {
    if (index < 0 || index >= get_bus_count() || std::isnan(db)) return;
    buses_[static_cast<std::size_t>(index)].volume_db = db;
    ++bus_version_;
}

double AudioServer::get_bus_volume_db(int index) const {
    if (index < 0 || index >= get_bus_count()) return 0.0;
    return buses_[static_cast<std::size_t>(index)].volume_db;
}

void AudioServer::set_bus_mute(int index, bool mute) {
    if (index < 0 || index >= get_bus_count()) return;
    buses_[static_cast<std::size_t>(index)].mute = mute;
    ++bus_version_;
}

bool AudioServer::is_bus_mute(int index) const {
    if (index < 0 || index >= get_bus_count()) return false;
    return buses_[static_cast<std::size_t>(index)].mute;
}

// The name is stored unchecked, so a send may be set before its target bus exists; it takes effect
// once a bus of that name is added.
void AudioServer::set_bus_send(int index, std::string send) {
    if (index < 1 || index >= get_bus_count()) return;
    buses_[static_cast<std::size_t>(index)].send = std::move(send);
    ++bus_version_;
}

std::string AudioServer::get_bus_send(int index) const {
    if (index < 1 || index >= get_bus_count()) return {};
    return buses_[static_cast<std::size_t>(index)].send;
}

// Multiplies linear gains from the named bus down to "Master". A bus at -20 dB sending into
// "Master" at -20 dB gives 0.1 × 0.1 = 0.01. A muted bus ends the walk with 0 at once.
double AudioServer::get_bus_gain(std::string_view bus) const {
    int index = get_bus_index(bus);
    if (index < 0) index = 0;
    double gain = 1.0;
    // A chain of sends is at most as long as the bus list; more means a loop,
    // which ends at "Master".
    for (int hops = 0; hops <= get_bus_count(); ++hops) {
        const Bus& b = buses_[static_cast<std::size_t>(index)];
        if (b.mute) return 0.0;
        gain *= std::pow(10.0, b.volume_db / 20.0);
        if (index == 0) return gain;
        int next = get_bus_index(b.send);
        // An unknown send (-1), a send to "Master" (0) and a bus sending to itself all continue at
        // index 0.
        index = next > 0 && next != index && hops < get_bus_count() ? next : 0;
    }
    return gain;
}

// --- listener

void AudioServer::set_listener(Node3D* node) { listener_ = ObjectRef<Node3D>(node); }

Node3D* AudioServer::get_listener() const { return listener_.get(); }

Transform3D AudioServer::get_listener_transform() const {
    Node3D* node = listener_.get();
    if (!node) return Transform3D();
    return node->get_global_transform();
}

// --- players

int AudioServer::get_playing_count() const {
    return static_cast<int>(std::count_if(players_.begin(), players_.end(), [](auto* p) { return p->is_playing(); }));
}

// Registering twice is harmless to the list, and each tree gets one hook. The hook stays when its
// last player leaves, so a player that comes back does not cause a second connection and a second
// update per frame.
void AudioServer::register_player(AudioPlayer* player, SceneTree* tree) {
    if (std::find(players_.begin(), players_.end(), player) == players_.end()) players_.push_back(player);
    if (!tree) return;
    std::erase_if(hooks_, [](const TreeHook& h) { return !h.tree.is_valid(); });
    for (const TreeHook& h : hooks_)
        if (h.tree.get() == tree) return;
    TreeHook hook;
    hook.tree = ObjectRef<SceneTree>(tree);
    hook.connection = tree->frame_processed.connect(tree, [this, tree] { frame(tree); });
    hooks_.push_back(std::move(hook));
}

void AudioServer::unregister_player(AudioPlayer* player) { std::erase(players_, player); }

void AudioServer::frame(SceneTree* tree) {
    Transform3D ear = get_listener_transform();
    // The listener looks along its negative z axis, with y as up.
    backend_->set_listener(ear.origin, -ear.basis.z, ear.basis.y);
    // Updating a voice runs no outside code, so the list stays as it is until
    // the first finished handler: walk it in place until then.
    for (std::size_t i = 0; i < players_.size(); ++i) {
        AudioPlayer* p = players_[i];
        Node* n = p->as_node();
        // Players of other trees are left to their own tree's signal; updating them here as well
        // would sync them more than once per round of frames.
        if (!n || n->get_tree() != tree || !p->sync_frame(&ear.origin)) continue;
        // Finished handlers may free or move players: go on through a copy of
        // the rest and skip any that left meanwhile.
        struct Entry {
            AudioPlayer* player;
            ObjectRef<Node> node;
        };
        std::vector<Entry> rest;
        for (std::size_t j = i + 1; j < players_.size(); ++j) {
            Node* m = players_[j]->as_node();
            if (m && m->get_tree() == tree) rest.push_back({players_[j], ObjectRef<Node>(m)});
        }
        // Last for this player: a handler may free it.
        p->finished.emit();
        for (const Entry& e : rest) {
            // The node reference is tested before e.player is touched, because the raw pointer may
            // dangle after a handler. The list search below only compares addresses.
            if (!e.node.is_valid()) continue;
            if (std::find(players_.begin(), players_.end(), e.player) == players_.end()) continue;
            // No listener is passed here: a handler may have moved it, so make_params() asks the
            // server for the current position.
            if (e.player->sync_frame()) e.player->finished.emit();
        }
        // The copy has covered the remaining players of this tree, and i may no longer match the
        // list. Players added by handlers wait for the next frame.
        break;
    }
    backend_->end_frame();
}

}  // namespace engine
