#pragma once

#include <string>

#include "engine/audio/audio_player.h"
#include "engine/scene/node.h"

namespace engine {

// A plain (non-positional) player node: heard the same wherever it is.
// Subclasses hook in with player_process(); the tree hooks are the player's.
class AudioStreamPlayer : public Node, public AudioPlayer {
public:
    AudioStreamPlayer();
    explicit AudioStreamPlayer(std::string name);

    Node* as_node() override { return this; }
    using AudioPlayer::as_node;

protected:
    void enter_tree() final;
    void exit_tree() final;
    void process(double delta) final;
    // Every frame the node processes, after the playback moved on.
    virtual void player_process(double delta) {}
};

}  // namespace engine
