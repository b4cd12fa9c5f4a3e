/*
 * Turns a player's settings into one backend voice and keeps the two in step. play() obtains a
 * voice id, then sync_frame() pushes hold state and parameters to it and reads the clip time back;
 * a non-zero voice_ tells the other methods there is a voice to address. The tree hooks register
 * the player with the server, whose bus version decides when the cached bus gain is fetched again.
 */
#include "engine/audio/audio_player.h"

#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace engine {

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer() {
    if (voice_) AudioServer::get().backend().stop(voice_);
    if (registered_) AudioServer::get().unregister_player(this);
}

void AudioPlayer::set_stream(std::shared_ptr<AudioStream> stream) {
    stop();
    stream_ = std::move(stream);
}

// A volume of -20 dB gives a gain of 0.1 and minus infinity gives 0. NaN is refused because it
// would spread into the product in make_params().
void AudioPlayer::set_volume_db(double db) {
    if (std::isnan(db)) return;
    volume_db_ = db;
    volume_gain_ = std::pow(10.0, volume_db_ / 20.0);
}

void AudioPlayer::set_pitch_scale(double pitch) {
    if (std::isfinite(pitch) && pitch > 0.0) pitch_scale_ = pitch;
}

void AudioPlayer::play(double from_seconds) {
    Node* node = as_node();
    if (!stream_ || !node || !node->is_inside_tree()) return;
    AudioBackend& backend = AudioServer::get().backend();
    if (voice_) backend.stop(voice_);
    if (!std::isfinite(from_seconds) || from_seconds < 0) from_seconds = 0;
    position_ = from_seconds;
    voice_ = backend.play(stream_, from_seconds, make_params());
    playing_ = voice_ != 0;
    // A voice started while its node is paused has to be held now, not at the next sync_frame(),
    // or it could sound in between.
    if (voice_ && held()) backend.set_held(voice_, true);
}

void AudioPlayer::stop() {
    if (voice_) AudioServer::get().backend().stop(voice_);
    voice_ = 0;
    playing_ = false;
    position_ = 0.0;
}

void AudioPlayer::set_stream_paused(bool paused) {
    stream_paused_ = paused;
    if (voice_) AudioServer::get().backend().set_held(voice_, held());
}

void AudioPlayer::attenuation(const Vector3&, float& gain, float& high_gain) const {
    gain = 1.0f;
    high_gain = 1.0f;
}

bool AudioPlayer::held() const {
    const Node* node = as_node();
    return stream_paused_ || !node || !node->can_process();
}

VoiceParams AudioPlayer::make_params(const Vector3* listener) {
    AudioServer& server = AudioServer::get();
    VoiceParams p;
    float distance_gain = 1.0f, high = 1.0f;
    if (is_positional()) {
        attenuation(listener ? *listener : server.get_listener_transform().origin, distance_gain, high);
        p.positional = true;
        p.position = voice_position();
    }
    // Walking the sends looks buses up by name, so the result is kept until the version moves.
    // Server versions start at 1, which makes the 0 left by set_bus() a sure mismatch.
    if (bus_gain_version_ != server.get_bus_version()) {
        bus_gain_ = server.get_bus_gain(bus_);
        bus_gain_version_ = server.get_bus_version();
    }
    double gain = volume_gain_ * bus_gain_ * distance_gain;
    p.gain = static_cast<float>(gain);
    p.high_gain = high;
    p.pitch = static_cast<float>(pitch_scale_);
    p.looping = stream_ && stream_->get_loop();
    output_gain_ = gain;
    output_high_gain_ = high;
    return p;
}

void AudioPlayer::player_enter_tree() {
    Node* node = as_node();
    AudioServer::get().register_player(this, node ? node->get_tree() : nullptr);
    registered_ = true;
}

void AudioPlayer::player_exit_tree() {
    stop();
    AudioServer::get().unregister_player(this);
    registered_ = false;
}

void AudioPlayer::player_advance(double delta) {
    if (!voice_ || held()) return;
    AudioBackend& backend = AudioServer::get().backend();
    // A voice held until last frame resumes with this one.
    backend.set_held(voice_, false);
    // Sound runs in real time: undo the tree's time scale.
    const Node* node = as_node();
    double scale = node && node->get_tree() ? node->get_tree()->get_time_scale() : 1.0;
    // At a time scale of 0.5, a delta of 0.008 becomes 0.016 real seconds. A scale of 0 cannot be
    // divided by, so the voice gets no time.
    double real = scale > 0.0 ? delta / scale : 0.0;
    backend.advance(voice_, real);
}

bool AudioPlayer::sync_frame(const Vector3* listener) {
    if (!voice_) return false;
    AudioBackend& backend = AudioServer::get().backend();
    backend.set_held(voice_, held());
    backend.set_params(voice_, make_params(listener));
    VoiceStatus s = backend.status(voice_);
    position_ = s.position;
    if (s.playing) return false;
    backend.stop(voice_);
    // Cleared before returning true, so a finished handler that calls play() starts from a stopped
    // player and its new voice is kept.
    voice_ = 0;
    playing_ = false;
    position_ = 0.0;
    return true;
}

void AudioPlayer::restart_voice() {
    if (!playing_) return;
    double at = position_;
    // The id belongs to the old backend; left in place, play() would pass it to the new one's
    // stop().
    voice_ = 0;
    playing_ = false;
    play(at);
}

}  // namespace engine
