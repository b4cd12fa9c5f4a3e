/*
 * Plays voices without sound: each is a clock that moves only when advance() is called, so
 * position and end can be followed with no device. Voices live in a map by id, and a call with an
 * unknown id does nothing or returns a default status. A voice holds its stream until stop()
 * erases it, even after the clip has ended.
 */
#include <cmath>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/voice_clock.h"

namespace engine {

namespace {

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }

    uint32_t play(const std::shared_ptr<AudioStream>& stream, double from_seconds, const VoiceParams& params) override {
        if (!stream) return 0;
        uint32_t id = next_id_++;
        // 0 is what play() returns on failure, so the counter skips it when it wraps.
        if (next_id_ == 0) next_id_ = 1;
        Voice& v = voices_[id];
        v.clock.start(*stream, from_seconds);
        v.stream = stream;
        v.params = params;
        return id;
    }

    void stop(uint32_t voice) override { voices_.erase(voice); }

    void set_params(uint32_t voice, const VoiceParams& params) override {
        if (auto* v = find(voice)) v->params = params;
    }

    void set_held(uint32_t voice, bool held) override {
        if (auto* v = find(voice)) v->held = held;
    }

    void advance(uint32_t voice, double seconds) override {
        Voice* v = find(voice);
        if (!v || v->held) return;
        // Pitch turns real time into clip time: 0.5 s at pitch 2 moves the clip by 1 s.
        v->clock.advance(*v->stream, seconds * v->params.pitch, v->params.looping);
    }

    VoiceStatus status(uint32_t voice) override {
        Voice* v = find(voice);
        if (!v) return {};
        return {v->clock.playing(), v->clock.position()};
    }

    void set_listener(const Vector3&, const Vector3&, const Vector3&) override {}

private:
    struct Voice {
        std::shared_ptr<AudioStream> stream;
        VoiceClock clock;
        VoiceParams params;
        bool held = false;
    };

    Voice* find(uint32_t id) {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }

    std::unordered_map<uint32_t, Voice> voices_;
    uint32_t next_id_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> make_null_audio_backend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace engine
