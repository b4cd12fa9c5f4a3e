#pragma once

namespace engine {

class AudioStream;

// Clip time of a voice: where it is, whether it still plays, with the
// stream's loop points. Used by the null backend.
class VoiceClock {
public:
    void start(const AudioStream& stream, double from_seconds);
    // `clip_seconds` is real time already multiplied by the pitch.
    void advance(const AudioStream& stream, double clip_seconds, bool looping);
    bool playing() const { return playing_; }
    double position() const { return position_; }

private:
    double position_ = 0.0;
    bool playing_ = false;
};

}  // namespace engine
