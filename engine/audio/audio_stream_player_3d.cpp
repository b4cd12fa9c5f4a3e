/*
 * Turns the distance between node and listener into a gain and a high-frequency gain, and ties
 * playback to the node's tree and frame hooks. The setters drop values that are not finite or out
 * of range and keep the previous one. The distance math can therefore divide by the stored unit
 * size and cutoff without checking them.
 */
#include "engine/audio/audio_stream_player_3d.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double FILTER_OFF_HZ = 20500.0;
constexpr double REFERENCE_HZ = 5000.0;
}  // namespace

AudioStreamPlayer3D::AudioStreamPlayer3D() = default;

AudioStreamPlayer3D::AudioStreamPlayer3D(std::string name) : Node3D(std::move(name)) {}

void AudioStreamPlayer3D::set_unit_size(double meters) {
    if (std::isfinite(meters) && meters > 0.0) unit_size_ = meters;
}

void AudioStreamPlayer3D::set_max_distance(double meters) {
    if (std::isfinite(meters) && meters >= 0.0) max_distance_ = meters;
}

void AudioStreamPlayer3D::set_attenuation_filter_cutoff_hz(double hz) {
    if (std::isfinite(hz) && hz > 0.0) cutoff_hz_ = hz;
}

void AudioStreamPlayer3D::attenuation_at(double d, float& gain, float& high_gain) const {
    if (!std::isfinite(d) || d < 0) d = 0;
    high_gain = 1.0f;
    if (max_distance_ > 0.0 && d > max_distance_) {
        gain = 0.0f;
        return;
    }
    // The max() holds the gain at 1 inside the unit size: with the default 10 m, d = 5 gives 1 and
    // d = 40 gives 0.25.
    gain = static_cast<float>(unit_size_ / std::max(d, unit_size_));
    if (cutoff_hz_ >= FILTER_OFF_HZ) return;
    double ratio = REFERENCE_HZ / cutoff_hz_;
    double closed = 1.0 / std::sqrt(1.0 + ratio * ratio);
    // How far between the reference distance and the far end (or, with no
    // far end, how far the inverse law has brought the level down).
    double t = max_distance_ > unit_size_ ? std::clamp((d - unit_size_) / (max_distance_ - unit_size_), 0.0, 1.0)
                                          : 1.0 - static_cast<double>(gain);
    // With the defaults at 40 m, t is 0.75 and closed about 0.707, so high_gain comes to about
    // 0.78.
    high_gain = static_cast<float>(1.0 - t * (1.0 - closed));
}

void AudioStreamPlayer3D::attenuation(const Vector3& listener, float& gain, float& high_gain) const {
    attenuation_at(get_global_position().distance_to(listener), gain, high_gain);
}

void AudioStreamPlayer3D::enter_tree() {
    Node3D::enter_tree();
    player_enter_tree();
}

void AudioStreamPlayer3D::exit_tree() {
    player_exit_tree();
    Node3D::exit_tree();
}

void AudioStreamPlayer3D::process(double delta) {
    player_advance(delta);
    player_process(delta);
}

}  // namespace engine
