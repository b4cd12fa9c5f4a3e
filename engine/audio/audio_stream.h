#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioFormat { Wav, OggVorbis, Mp3, Other };

// Decoded clip: interleaved 16-bit samples. Immutable once made, so any
// number of streams and voices can share one.
struct AudioClipData {
    std::string path;
    AudioFormat format = AudioFormat::Other;
    int sample_rate = 44100;
    int channels = 1;
    // Bits per sample of the source file (16 for 16-bit PCM WAV; 0 when the
    // format has no fixed width, as Ogg and MP3).
    int source_bits = 0;
    std::vector<int16_t> samples;

    int64_t frame_count() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    // Size of the sample data in the source file, in bytes, for formats
    // with a fixed sample width (WAV); 0 for Ogg and MP3.
    int64_t source_data_bytes() const { return frame_count() * channels * (source_bits / 8); }
};

// A clip as players use it: shared decoded data plus this stream's own loop
// settings. Players that hold the same stream share those settings; a
// duplicate() has its own (a "private copy") and still shares the samples.
class AudioStream {
public:
    explicit AudioStream(std::shared_ptr<const AudioClipData> data);

    // Decodes a WAV, Ogg Vorbis or MP3 file (libsndfile). Decoded data is
    // cached by path while any stream still uses it. Null on failure, with
    // the reason in `error` when given.
    static std::shared_ptr<AudioStream> load(const std::string& file_path, std::string* error = nullptr);
    // A file path given without extension is tried as-is, then with ".wav",
    // ".ogg" and ".mp3". Empty when none is a file.
    static std::string resolve_path(std::string_view path_without_extension);
    // A package path such as "assets/audio/fx_cc0/10_boton" (extension
    // optional), found under the package root.
    static std::shared_ptr<AudioStream> load_resource(std::string_view package_path, std::string* error = nullptr);
    // From raw interleaved samples (tests, generated tones).
    static std::shared_ptr<AudioStream> from_samples(int sample_rate, int channels, std::vector<int16_t> samples,
                                                     AudioFormat format = AudioFormat::Wav);

    std::shared_ptr<AudioStream> duplicate() const;

    const std::shared_ptr<const AudioClipData>& data() const { return data_; }
    AudioFormat format() const { return data_->format; }
    int sample_rate() const { return data_->sample_rate; }
    int channels() const { return data_->channels; }
    int64_t frame_count() const { return data_->frame_count(); }
    // Clip length in seconds.
    double get_length() const;

    // Looping. While on, playback wraps from the loop end back to the loop
    // begin (both in sample frames; an end of 0 or past the clip means the
    // clip's end). Players pick up a change on their next frame.
    void set_loop(bool loop) { loop_ = loop; }
    bool get_loop() const { return loop_; }
    void set_loop_begin(int64_t frame) { loop_begin_ = frame; }
    int64_t get_loop_begin() const { return loop_begin_; }
    void set_loop_end(int64_t frame) { loop_end_ = frame; }
    int64_t get_loop_end() const { return loop_end_; }
    // Loop points clamped to the clip: begin < end <= frame_count (whole clip
    // when they make no sense).
    int64_t effective_loop_begin() const;
    int64_t effective_loop_end() const;
    // For Ogg and MP3 the loop start is given in seconds.
    void set_loop_offset(double seconds);
    double get_loop_offset() const;

private:
    std::shared_ptr<const AudioClipData> data_;
    bool loop_ = false;
    int64_t loop_begin_ = 0;
    int64_t loop_end_ = 0;
};

}  // namespace engine
