/*
 * Plays voices through OpenAL, on an output device or on a loopback device whose mix render_mix()
 * pulls. play() finds or makes an AL buffer for the clip, attaches it to a new source and stores
 * the voice under an id, by which the later calls find it. Voices can share a buffer, so stop()
 * frees the source and filter but leaves the buffer to end_frame(). The factories quiet the
 * libraries, open a device and context and hand both to the backend, which owns them from then on.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// EFX entry points, looked up at run time (absent on some builds).
struct Efx {
    LPALGENFILTERS gen_filters = nullptr;
    LPALDELETEFILTERS delete_filters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
    // The four pointers are used together, so a partial lookup counts as no EFX and voices then
    // play without a filter.
    bool present() const { return gen_filters && delete_filters && filteri && filterf; }
};

class OpenALAudioBackend final : public AudioBackend {
public:
    OpenALAudioBackend(ALCdevice* device, ALCcontext* context, bool loopback)
        : device_(device), context_(context), loopback_(loopback) {
        // The AL calls that follow act on the current context, so this comes first.
        alcMakeContextCurrent(context_);
        // Attenuation is computed by the mixer (the same numbers under every
        // backend); OpenAL only places the voices for panning.
        alDistanceModel(AL_NONE);
        loop_points_ = alIsExtensionPresent("AL_SOFT_loop_points") == AL_TRUE;
        if (alcIsExtensionPresent(device_, "ALC_EXT_EFX") == ALC_TRUE) {
            efx_.gen_filters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
            efx_.delete_filters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
            efx_.filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
            efx_.filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
        }
        if (loopback_)
            render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    }

    ~OpenALAudioBackend() override {
        // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
        // attached to a source. Both need the context current; it is then unset, destroyed, and
        // the device closed last.
        alcMakeContextCurrent(context_);
        for (auto& [id, v] : voices_) release(v);
        voices_.clear();
        for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.name);
        buffers_.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* name() const override { return loopback_ ? "openal-loopback" : "openal"; }

    uint32_t play(const std::shared_ptr<AudioStream>& stream, double from_seconds, const VoiceParams& params) override {
        if (!stream || stream->frame_count() <= 0) return 0;
        ALuint buffer = buffer_for(*stream);
        if (!buffer) return 0;
        Voice v;
        // Clears any older error so that the check below sees just the result of alGenSources.
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) return 0;
        if (efx_.present()) {
            efx_.gen_filters(1, &v.filter);
            efx_.filteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
        v.buffer = buffer;
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        // Applied before alSourcePlay so that the first mixed samples already have the right gain,
        // pitch and filter.
        apply(v, params);
        double length = stream->get_length();
        if (from_seconds > 0 && from_seconds < length)
            alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(from_seconds));
        alSourcePlay(v.source);
        // For a start at or past the end no offset was set, so the source would play from the
        // beginning. Stopping it leaves a voice with a valid id that status() reports as ended.
        if (from_seconds >= length) alSourceStop(v.source);
        uint32_t id = next_id_++;
        if (next_id_ == 0) next_id_ = 1;
        voices_[id] = v;
        return id;
    }

    void stop(uint32_t voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        release(it->second);
        voices_.erase(it);
    }

    void set_params(uint32_t voice, const VoiceParams& params) override {
        if (Voice* v = find(voice)) apply(*v, params);
    }

    void set_held(uint32_t voice, bool held) override {
        Voice* v = find(voice);
        if (!v || v->held == held) return;
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        if (held && state == AL_PLAYING) alSourcePause(v->source);
        // Only a paused source is resumed: alSourcePlay on a stopped one would start the clip
        // again from the beginning.
        if (!held && state == AL_PAUSED) alSourcePlay(v->source);
        v->held = held;
    }

    // Empty because OpenAL moves its sources on as it mixes; on a loopback device that happens
    // when render_mix() pulls frames.
    void advance(uint32_t, double) override {}

    bool has_lowpass() const override { return efx_.present(); }

    VoiceStatus status(uint32_t voice) override {
        Voice* v = find(voice);
        if (!v) return {};
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        ALfloat offset = 0;
        alGetSourcef(v->source, AL_SEC_OFFSET, &offset);
        // A paused source counts as playing, so a held voice is not mistaken for one that has
        // ended.
        return {state == AL_PLAYING || state == AL_PAUSED, static_cast<double>(offset)};
    }

    void set_listener(const Vector3& p, const Vector3& f, const Vector3& u) override {
        alListener3f(AL_POSITION, static_cast<ALfloat>(p.x), static_cast<ALfloat>(p.y), static_cast<ALfloat>(p.z));
        // OpenAL takes both vectors in one array, forward first and then up.
        ALfloat orientation[6] = {static_cast<ALfloat>(f.x), static_cast<ALfloat>(f.y), static_cast<ALfloat>(f.z),
                                  static_cast<ALfloat>(u.x), static_cast<ALfloat>(u.y), static_cast<ALfloat>(u.z)};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void end_frame() override {
        // Buffers whose clip is gone and that no voice plays any more.
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            bool used = false;
            for (auto& [id, v] : voices_) used = used || v.buffer == it->second.name;
            // An expired clip is not enough, because a voice keeps the buffer's name and not the
            // clip, and its source may still have the buffer attached.
            if (it->second.data.expired() && !used) {
                alDeleteBuffers(1, &it->second.name);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool render_mix(int16_t* out, int frames) override {
        if (!loopback_ || !render_ || frames <= 0) return false;
        // The loopback context is stereo 16-bit, so `out` needs room for two samples per frame:
        // 512 frames fill 1024 values.
        render_(device_, out, frames);
        return true;
    }

private:
    struct Voice {
        ALuint source = 0;
        ALuint filter = 0;
        ALuint buffer = 0;
        bool held = false;
    };
    struct Buffer {
        // Weak, so that a cached buffer does not keep the decoded samples in memory. Expiry also
        // shows that the address in the key may now belong to another clip.
        std::weak_ptr<const AudioClipData> data;
        ALuint name = 0;
    };
    using BufferKey = std::tuple<const AudioClipData*, int64_t, int64_t>;

    Voice* find(uint32_t id) {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }

    // Frees what play() made for this voice alone. The filter is deleted after the source that
    // used it, and the caller removes the map entry.
    void release(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        if (v.filter && efx_.present()) efx_.delete_filters(1, &v.filter);
    }

    // One AL buffer per clip and loop points (loop points belong to the buffer).
    ALuint buffer_for(const AudioStream& stream) {
        const auto& data = stream.data();
        if (data->channels != 1 && data->channels != 2) {
            log_warning("audio: only mono and stereo clips can play: " + data->path);
            return 0;
        }
        int64_t begin = stream.effective_loop_begin(), end = stream.effective_loop_end();
        // Streams of one clip with different loop points need separate buffers, but only if the
        // extension can apply them. With it, a loop over frames 200 to 800 gives a key with 200
        // and 800; without it both are 0 and the streams share one buffer.
        BufferKey key{data.get(), loop_points_ ? begin : 0, loop_points_ ? end : 0};
        auto it = buffers_.find(key);
        if (it != buffers_.end() && !it->second.data.expired()) return it->second.name;
        // An expired entry under this key means a new clip sits at the address of a freed one, so
        // the buffer holds the old clip's samples and can't be reused.
        if (it != buffers_.end()) {
            alDeleteBuffers(1, &it->second.name);
            buffers_.erase(it);
        }
        Buffer b;
        b.data = data;
        alGetError();
        alGenBuffers(1, &b.name);
        ALenum format = data->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alBufferData(b.name, format, data->samples.data(),
                     static_cast<ALsizei>(data->samples.size() * sizeof(int16_t)), data->sample_rate);
        // A looping source repeats the whole buffer by default, so points are set just for a
        // shorter range. This has to happen before the buffer is attached to a source, as the
        // extension refuses the change afterwards.
        if (loop_points_ && (begin != 0 || end != data->frame_count())) {
            ALint points[2] = {static_cast<ALint>(begin), static_cast<ALint>(end)};
            alBufferiv(b.name, AL_LOOP_POINTS_SOFT, points);
        }
        // OpenAL keeps the first error until it is read, so one check covers making the buffer,
        // the upload and the loop points.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b.name);
            log_warning("audio: OpenAL refused the clip " + data->path);
            return 0;
        }
        buffers_[key] = b;
        return b.name;
    }

    void apply(Voice& v, const VoiceParams& p) {
        ALfloat gain = std::max(0.0f, p.gain);
        // OpenAL caps a source's gain at AL_MAX_GAIN, which starts at 1, so the cap rises with
        // louder voices: a gain of 1.5 sets both to 1.5, while 0.5 leaves the cap at 1.
        alSourcef(v.source, AL_MAX_GAIN, std::max(1.0f, gain));
        alSourcef(v.source, AL_GAIN, gain);
        // OpenAL wants a pitch above zero, so 0 or less becomes 0.01.
        alSourcef(v.source, AL_PITCH, std::max(0.01f, p.pitch));
        alSourcei(v.source, AL_LOOPING, p.looping ? AL_TRUE : AL_FALSE);
        if (p.positional) {
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(v.source, AL_POSITION, static_cast<ALfloat>(p.position.x), static_cast<ALfloat>(p.position.y),
                       static_cast<ALfloat>(p.position.z));
        } else {
            // A relative position of zero places the voice at the listener, so moving or turning
            // the listener does not pan it.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0.f, 0.f, 0.f);
        }
        if (v.filter && efx_.present()) {
            efx_.filterf(v.filter, AL_LOWPASS_GAIN, 1.0f);
            efx_.filterf(v.filter, AL_LOWPASS_GAINHF, std::clamp(p.high_gain, 0.0f, 1.0f));
            // A source takes a copy of the filter's settings when it is attached, so new values
            // are heard only after attaching it again.
            alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(v.filter));
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    bool loop_points_ = false;
    Efx efx_;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    std::unordered_map<uint32_t, Voice> voices_;
    std::map<BufferKey, Buffer> buffers_;
    uint32_t next_id_ = 1;
};

// ALSA's own error handler, silenced.
extern "C" void silent_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card both OpenAL Soft and the ALSA library it probes print
// a dozen lines of their own on stderr; the missing device is reported in one
// line by the audio server. OpenAL's log level is read when the library first
// initialises, so this runs before the first OpenAL call. ALSA is opened here
// only to set its error handler (nothing links against it); the handle stays
// open so OpenAL's own load of it shares the handler. A log level already set
// in the environment is kept.
void quiet_audio_libraries() {
    // The static's initialiser runs once, even if several threads make backends at the same time.
    static const bool done = [] {
        ::setenv("ALSOFT_LOGLEVEL", "0", 0);
        if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
                set(silent_alsa_error);
        }
        return true;
    }();
    (void)done;
}

}  // namespace

std::unique_ptr<AudioBackend> make_openal_audio_backend(const char* device_name) {
    quiet_audio_libraries();
    // A null name opens the default device.
    ALCdevice* device = alcOpenDevice(device_name);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        // The backend that would close the device does not exist yet, so it is closed here.
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenALAudioBackend>(device, context, false);
}

std::unique_ptr<AudioBackend> make_openal_loopback_backend(int sample_rate) {
    quiet_audio_libraries();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    // Key and value pairs ended by a 0. They fix the mix to the stereo 16-bit layout that
    // render_mix() hands out.
    ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                           ALC_FREQUENCY, sample_rate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenALAudioBackend>(device, context, true);
}

}  // namespace engine
