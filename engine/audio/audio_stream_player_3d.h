#pragma once

#include <string>

#include "engine/audio/audio_player.h"
#include "engine/scene/node3d.h"

namespace engine {

// A positional player node, heard from its global position by the listener.
//
// Attenuation: full volume within `unit_size` (the reference distance), then
// inverse distance, unit_size / d, and silence beyond `max_distance` (0: no
// limit). A low-pass filter closes with distance: open at the reference
// distance, and at `max_distance` its high-frequency gain is that of a
// first-order low-pass at `attenuation_filter_cutoff_hz`, taken at 5 kHz
// (OpenAL's reference). A cutoff of 20500 Hz or more turns it off.
class AudioStreamPlayer3D : public Node3D, public AudioPlayer {
public:
    AudioStreamPlayer3D();
    explicit AudioStreamPlayer3D(std::string name);

    Node* as_node() override { return this; }
    using AudioPlayer::as_node;
    bool is_positional() const override { return true; }

    void set_unit_size(double meters);
    double get_unit_size() const { return unit_size_; }
    void set_max_distance(double meters);
    double get_max_distance() const { return max_distance_; }
    void set_attenuation_filter_cutoff_hz(double hz);
    double get_attenuation_filter_cutoff_hz() const { return cutoff_hz_; }

    // Gain and high-frequency gain at `distance` meters, as the mixer uses them.
    void attenuation_at(double distance, float& gain, float& high_gain) const;

protected:
    void attenuation(const Vector3& listener, float& gain, float& high_gain) const override;
    Vector3 voice_position() const override { return get_global_position(); }

    void enter_tree() final;
    void exit_tree() final;
    void process(double delta) final;
    virtual void player_process(double delta) {}

private:
    double unit_size_ = 10.0;
    double max_distance_ = 0.0;
    double cutoff_hz_ = 5000.0;
};

}  // namespace engine
