/*
 * Forwards the node's tree and frame hooks to the player base, moving playback on before the
 * subclass hook runs.
 */
#include "engine/audio/audio_stream_player.h"

namespace engine {

AudioStreamPlayer::AudioStreamPlayer() = default;

AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) {}

void AudioStreamPlayer::enter_tree() { player_enter_tree(); }

void AudioStreamPlayer::exit_tree() { player_exit_tree(); }

void AudioStreamPlayer::process(double delta) {
    player_advance(delta);
    player_process(delta);
}

}  // namespace engine
