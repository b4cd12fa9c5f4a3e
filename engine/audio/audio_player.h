#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/math/vector3.h"

namespace engine {

class AudioStream;
class Node;
struct VoiceParams;

// Playback state shared by the plain and the positional player nodes: the
// stream, volume, pitch, bus and the voice in the backend.
//
// A player plays only inside a scene tree: play() outside one does nothing,
// and leaving the tree stops it. While the node cannot process (the tree is
// paused and the node pauses with it) its voice is held and resumes where it
// was; set the node's process mode to Always for a sound that runs on under
// pause.
class AudioPlayer {
public:
    AudioPlayer();
    virtual ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Setting a stream stops the current playback. Several players may hold
    // the same stream (they share its loop settings).
    void set_stream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& get_stream() const { return stream_; }

    void set_volume_db(double db);
    double get_volume_db() const { return volume_db_; }
    // Playback speed factor; values at or below 0 (or not finite) are ignored.
    void set_pitch_scale(double pitch);
    double get_pitch_scale() const { return pitch_scale_; }
    // Bus by name; an unknown name plays on "Master".
    void set_bus(std::string bus) {
        bus_ = std::move(bus);
        bus_gain_version_ = 0;
    }
    const std::string& get_bus() const { return bus_; }

    // Starts (or restarts) at `from_seconds` of clip time.
    void play(double from_seconds = 0.0);
    void stop();
    bool is_playing() const { return playing_; }
    // Clip time in seconds (0 when stopped).
    double get_playback_position() const { return playing_ ? position_ : 0.0; }

    // Holds the playback in place while set, whatever the tree does.
    void set_stream_paused(bool paused);
    bool get_stream_paused() const { return stream_paused_; }

    virtual bool is_positional() const { return false; }
    virtual Node* as_node() = 0;
    const Node* as_node() const { return const_cast<AudioPlayer*>(this)->as_node(); }

    // What the voice was last given (volume × buses × distance), for
    // meters and tests; the low-pass gain at high frequencies (1 = open).
    double get_output_gain() const { return output_gain_; }
    double get_output_high_gain() const { return output_high_gain_; }

    // Emitted when a non-looping clip plays out (not on stop()).
    Signal<> finished;

protected:
    // Distance attenuation toward the listener; plain players are not attenuated.
    virtual void attenuation(const Vector3& listener, float& gain, float& high_gain) const;
    virtual Vector3 voice_position() const { return Vector3(); }

    // Called by the node classes from their tree hooks.
    void player_enter_tree();
    void player_exit_tree();
    void player_advance(double delta);

private:
    friend class AudioServer;

    // Once per frame from the audio server: hold state, parameters, end.
    // True when the clip played out; the server then emits `finished`.
    // `listener`: the listener's position when the caller has it at hand.
    bool sync_frame(const Vector3* listener = nullptr);
    bool held() const;
    VoiceParams make_params(const Vector3* listener = nullptr);
    // The backend changed: start again on the new one where it was.
    void restart_voice();

    std::shared_ptr<AudioStream> stream_;
    std::string bus_ = "Master";
    double volume_db_ = 0.0;
    // Linear gains kept between frames: of volume_db_, and of the buses as of
    // bus version bus_gain_version_ (0: not known).
    double volume_gain_ = 1.0;
    double bus_gain_ = 1.0;
    uint64_t bus_gain_version_ = 0;
    double pitch_scale_ = 1.0;
    double position_ = 0.0;
    double output_gain_ = 0.0;
    double output_high_gain_ = 1.0;
    uint32_t voice_ = 0;
    bool playing_ = false;
    bool stream_paused_ = false;
    bool registered_ = false;
};

}  // namespace engine
