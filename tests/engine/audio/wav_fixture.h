/*
 * Builds the audio clips that the decoder tests read back: a generator of square-wave samples and
 * two writers that put samples behind a minimal 44-byte WAV header. The writers return false when
 * the file cannot be opened or closed. Samples are expected interleaved by channel, and header
 * fields are written in the host's byte order, which matches WAV on a little-endian machine.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace juego_test {

// Writes a plain 16-bit PCM WAV file (enough for the decoder tests).
inline bool write_wav16(const std::string& path, int sample_rate, int channels, const std::vector<int16_t>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk header make 36.
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    // Format tag 1 is integer PCM; the float writer below uses 3, IEEE float, and 4 bytes per
    // sample.
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(sample_rate));
    u32(static_cast<uint32_t>(sample_rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data_bytes);
    std::fwrite(samples.data(), 2, samples.size(), f);
    return std::fclose(f) == 0;
}

// A 32-bit float WAV (as the OpenAL wave writer makes).
inline bool write_wav_float(const std::string& path, int sample_rate, int channels, const std::vector<float>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 4);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(3);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(sample_rate));
    u32(static_cast<uint32_t>(sample_rate * channels * 4));
    u16(static_cast<uint16_t>(channels * 4));
    u16(32);
    std::fwrite("data", 1, 4, f);
    u32(data_bytes);
    std::fwrite(samples.data(), 4, samples.size(), f);
    return std::fclose(f) == 0;
}

// `seconds` of a square-ish tone, so the clip is not silent.
inline std::vector<int16_t> tone(int sample_rate, int channels, double seconds) {
    // The frame count is truncated before multiplying by the channels, so the clip always ends on
    // a whole frame.
    std::vector<int16_t> s(static_cast<std::size_t>(seconds * sample_rate) * static_cast<std::size_t>(channels));
    // Dividing by the channel count gives the frame number, so all channels of a frame share one
    // value. The sign flips every 50 frames, which is 80 Hz at a rate of 8000.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = ((i / static_cast<std::size_t>(channels)) / 50) % 2 ? 8000 : -8000;
    return s;
}

}  // namespace juego_test
