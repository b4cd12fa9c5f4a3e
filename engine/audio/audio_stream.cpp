/*
 * Loads sound files into 16-bit samples and wraps them in streams that add loop settings. Paths
 * are first resolved to a regular file, then load() looks for live decoded data under that path
 * and runs libsndfile only when there is none. The samples are shared and constant, while each
 * stream keeps its own loop points in frames, which are checked against the clip length when they
 * are read, not when they are set.
 */
#include "engine/audio/audio_stream.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/resources/package.h"

namespace engine {

namespace {

// Decoded data by path, kept only while some stream holds it.
std::map<std::string, std::weak_ptr<const AudioClipData>>& clip_cache() {
    static std::map<std::string, std::weak_ptr<const AudioClipData>> cache;
    return cache;
}

// Directories are turned down too, so a folder called "hit" does not hide "hit.wav" when
// extensions are tried.
bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sets `bits` to the sample size for plain PCM and float WAV data; it stays 0 for compressed WAV
// encodings and for the other formats, where no such size applies.
AudioFormat format_of(const SF_INFO& info, int* bits) {
    *bits = 0;
    switch (info.format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX: {
            switch (info.format & SF_FORMAT_SUBMASK) {
                case SF_FORMAT_PCM_U8:
                case SF_FORMAT_PCM_S8: *bits = 8; break;
                case SF_FORMAT_PCM_16: *bits = 16; break;
                case SF_FORMAT_PCM_24: *bits = 24; break;
                case SF_FORMAT_PCM_32:
                case SF_FORMAT_FLOAT: *bits = 32; break;
                case SF_FORMAT_DOUBLE: *bits = 64; break;
                default: break;
            }
            return AudioFormat::Wav;
        }
        case SF_FORMAT_OGG: return AudioFormat::OggVorbis;
        case SF_FORMAT_MPEG: return AudioFormat::Mp3;
        default: return AudioFormat::Other;
    }
}

std::shared_ptr<const AudioClipData> decode(const std::string& path, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // No handle exists after a failed open; given null, sf_strerror() describes that last
        // failure.
        if (error) *error = "cannot open audio file " + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    auto data = std::make_shared<AudioClipData>();
    data->path = path;
    data->sample_rate = info.samplerate;
    data->channels = info.channels;
    data->format = format_of(info, &data->source_bits);
    // Has to come before the block buffer is sized and before the division by the channel count
    // below.
    if (info.channels <= 0 || info.channels > 8 || info.samplerate <= 0) {
        sf_close(file);
        if (error) *error = "unsupported audio layout in " + path;
        return nullptr;
    }
    // Read as floats in -1..1 whatever the source: libsndfile reads a float
    // file (a capture of the mix, say) as 16-bit without scaling, which
    // truncates it to silence. MP3 and Ogg may not know their length up
    // front: read in blocks.
    if (info.frames > 0 && info.frames < (int64_t{1} << 31) / info.channels)
        data->samples.reserve(static_cast<std::size_t>(info.frames * info.channels));
    // Sized in samples, not frames: 4096 stereo frames need 8192 floats.
    std::vector<float> block(static_cast<std::size_t>(4096 * info.channels));
    while (true) {
        sf_count_t got = sf_readf_float(file, block.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got * info.channels; ++i) {
            // An input of 1.5 is clamped to 1.0 and stored as 32767, and -1.0 becomes -32767, so
            // the conversion cannot overflow int16_t. NaN and infinity turn into silence, as
            // lrint() has no usable result for them.
            float v = std::isfinite(block[i]) ? std::clamp(block[i], -1.0f, 1.0f) : 0.0f;
            data->samples.push_back(static_cast<int16_t>(std::lrint(v * 32767.0f)));
        }
    }
    // The status must be read while the handle is still open.
    int status = sf_error(file);
    sf_close(file);
    // An error after some blocks were read keeps what was decoded; only one that left no samples
    // fails the load. A file that is empty without an error gives an empty clip.
    if (status != SF_ERR_NO_ERROR && data->samples.empty()) {
        if (error) *error = "cannot decode audio file " + path;
        return nullptr;
    }
    return data;
}

}  // namespace

AudioStream::AudioStream(std::shared_ptr<const AudioClipData> data) : data_(std::move(data)) {
    // Keeps data_ non-null for the lifetime of the stream, so a null argument acts as an empty
    // clip.
    if (!data_) data_ = std::make_shared<AudioClipData>();
}

// Returns a new stream on each successful call, so loop settings made on one do not reach another
// even when both share samples. The cache key is the path as written: two spellings of one file
// are decoded separately. A file changed on disk is not read again while a stream still holds the
// old data.
std::shared_ptr<AudioStream> AudioStream::load(const std::string& file_path, std::string* error) {
    auto& cache = clip_cache();
    auto found = cache.find(file_path);
    if (found != cache.end()) {
        if (auto data = found->second.lock()) return std::make_shared<AudioStream>(data);
    }
    auto data = decode(file_path, error);
    if (!data) return nullptr;
    // Drop dead entries now and then so the map does not grow without end.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    // Only a weak reference is stored; the returned stream is what keeps the samples alive.
    cache[file_path] = data;
    return std::make_shared<AudioStream>(data);
}

// The exact path wins, then .wav, .ogg and .mp3 in that order, so "hit" picks "hit.wav" over
// "hit.ogg". Empty when none is a regular file.
std::string AudioStream::resolve_path(std::string_view path) {
    std::string base(path);
    if (is_file(base)) return base;
    for (const char* ext : {".wav", ".ogg", ".mp3"})
        if (is_file(base + ext)) return base + ext;
    return {};
}

std::shared_ptr<AudioStream> AudioStream::load_resource(std::string_view package_path, std::string* error) {
    // A path without extension may name a file in any of the package's
    // roots: each extension is looked up across them all.
    std::string file;
    for (const char* ext : {"", ".wav", ".ogg", ".mp3"}) {
        std::string absolute = Package::path(std::string(package_path) + ext);
        if (absolute.empty()) break;  // refused
        if (is_file(absolute)) {
            file = std::move(absolute);
            break;
        }
    }
    if (file.empty()) {
        if (error) *error = "no audio file for " + std::string(package_path);
        return nullptr;
    }
    // Passing the absolute path on lets a resource and a direct load() of the same path share one
    // cache entry.
    return load(file, error);
}

// The clip has no path and does not enter the cache. Rates and channel counts of 0 or less are
// replaced, which keeps the divisions by the sample rate valid.
std::shared_ptr<AudioStream> AudioStream::from_samples(int sample_rate, int channels, std::vector<int16_t> samples,
                                                       AudioFormat format) {
    auto data = std::make_shared<AudioClipData>();
    data->sample_rate = sample_rate > 0 ? sample_rate : 44100;
    data->channels = channels > 0 ? channels : 1;
    data->format = format;
    data->source_bits = format == AudioFormat::Wav ? 16 : 0;
    data->samples = std::move(samples);
    return std::make_shared<AudioStream>(data);
}

// Copies the loop settings but shares the samples, so a player can loop differently at little
// memory cost.
std::shared_ptr<AudioStream> AudioStream::duplicate() const {
    auto copy = std::make_shared<AudioStream>(data_);
    copy->loop_ = loop_;
    copy->loop_begin_ = loop_begin_;
    copy->loop_end_ = loop_end_;
    return copy;
}

double AudioStream::get_length() const {
    return static_cast<double>(frame_count()) / static_cast<double>(sample_rate());
}

// For a clip of 1000 frames, a stored end of 0 or 1500 gives 1000, and 800 stays 800.
int64_t AudioStream::effective_loop_end() const {
    int64_t frames = frame_count();
    if (loop_end_ <= 0 || loop_end_ > frames) return frames;
    return loop_end_;
}

// Measured against the effective end: with an end of 800, a begin of 900 falls back to 0. The loop
// therefore has at least one frame unless the clip is empty.
int64_t AudioStream::effective_loop_begin() const {
    int64_t end = effective_loop_end();
    if (loop_begin_ < 0 || loop_begin_ >= end) return 0;
    return loop_begin_;
}

// Rounds to the nearest frame, so 0.5 s at 44100 Hz is stored as 22050. An offset past the end is
// stored too, and get_loop_offset() reports it; effective_loop_begin() is what turns it into 0.
void AudioStream::set_loop_offset(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    loop_begin_ = static_cast<int64_t>(std::llround(seconds * sample_rate()));
}

double AudioStream::get_loop_offset() const {
    return static_cast<double>(loop_begin_) / static_cast<double>(sample_rate());
}

}  // namespace engine
