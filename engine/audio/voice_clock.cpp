#include "engine/audio/voice_clock.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"

namespace engine {

void VoiceClock::start(const AudioStream& stream, double from_seconds) {
    double length = stream.get_length();
    if (!std::isfinite(from_seconds) || from_seconds < 0) from_seconds = 0;
    position_ = from_seconds;
    // Starting at or past the end plays nothing.
    playing_ = position_ < length;
    if (!playing_) position_ = length;
}

void VoiceClock::advance(const AudioStream& stream, double clip_seconds, bool looping) {
    if (!playing_ || !std::isfinite(clip_seconds) || clip_seconds <= 0) return;
    double rate = stream.sample_rate();
    double length = stream.get_length();
    double loop_begin = static_cast<double>(stream.effective_loop_begin()) / rate;
    double loop_end = static_cast<double>(stream.effective_loop_end()) / rate;
    double before = position_;
    position_ += clip_seconds;
    if (looping && loop_end > loop_begin) {
        // A voice that started past the loop end plays out to the clip's end first.
        double wrap_at = before < loop_end ? loop_end : length;
        if (position_ >= wrap_at) position_ = loop_begin + std::fmod(position_ - wrap_at, loop_end - loop_begin);
        return;
    }
    if (position_ >= length) {
        position_ = length;
        playing_ = false;
    }
}

}  // namespace engine
