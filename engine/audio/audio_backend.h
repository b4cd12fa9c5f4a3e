#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/vector3.h"

namespace engine {

class AudioStream;

// What the mixer tells a backend about one playing voice each frame. Gains
// are final: buses, volume and distance attenuation are already applied.
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool looping = false;
    bool positional = false;
    Vector3 position;        // world position (positional voices)
    float high_gain = 1.0f;  // low-pass: gain at high frequencies, 1 = open
};

struct VoiceStatus {
    bool playing = false;   // false once the clip ran out (or on a bad id)
    double position = 0.0;  // seconds into the clip
};

// Output behind the audio server. Voice ids are never 0.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Starts `stream` at `from_seconds` (clip time); 0 when it cannot.
    virtual uint32_t play(const std::shared_ptr<AudioStream>& stream, double from_seconds,
                          const VoiceParams& params) = 0;
    virtual void stop(uint32_t voice) = 0;
    virtual void set_params(uint32_t voice, const VoiceParams& params) = 0;
    // A held voice keeps its place and makes no progress.
    virtual void set_held(uint32_t voice, bool held) = 0;
    // Moves a voice's clip time on by `seconds` of real time (the null
    // backend's clock; a device backend runs on its own and ignores it).
    virtual void advance(uint32_t voice, double seconds) = 0;
    virtual VoiceStatus status(uint32_t voice) = 0;
    virtual void set_listener(const Vector3& position, const Vector3& forward, const Vector3& up) = 0;
    // Whether VoiceParams::high_gain is heard (OpenAL's filter extension).
    virtual bool has_lowpass() const { return false; }
    // Once per frame, after every voice was updated.
    virtual void end_frame() {}
    // Mixes `frames` stereo 16-bit frames into `out` on demand. Only a
    // loopback backend can; the others return false.
    virtual bool render_mix(int16_t* out, int frames) { return false; }
};

// Plays nothing: voices keep their state and their clip time moves with
// advance(), looping and ending as the clip says.
std::unique_ptr<AudioBackend> make_null_audio_backend();

// OpenAL Soft. `device_name` null opens the default device. Null when no
// device opens.
std::unique_ptr<AudioBackend> make_openal_audio_backend(const char* device_name = nullptr);

// OpenAL Soft's loopback device at `sample_rate`, stereo 16-bit: nothing is
// heard, the mix comes out of render_mix(). Null when the extension is missing.
std::unique_ptr<AudioBackend> make_openal_loopback_backend(int sample_rate = 44100);

}  // namespace engine
