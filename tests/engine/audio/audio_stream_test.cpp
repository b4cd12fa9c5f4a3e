/*
 * Writes small WAV clips into a per-test temporary folder and loads them back through AudioStream,
 * checking the format, layout, length and error text that come out. Loading goes by file path or
 * by a resource path resolved under the Package root. One test skips decoding and builds a stream
 * straight from samples to check how loop offsets in seconds become frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_stream.h"
#include "engine/resources/package.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace {

using engine::AudioFormat;
using engine::AudioStream;

class AudioStreamTest : public ::testing::Test {
protected:
    // The package root is set through a static call and would outlive the test, so it is reset
    // after each one.
    void TearDown() override { engine::Package::reset(); }
    juego_test::TempUserFolder folder;
};

TEST_F(AudioStreamTest, DecodesAWavWithItsLayoutAndDataSize) {
    std::string path = folder.file("tono.wav");
    ASSERT_TRUE(juego_test::write_wav16(path, 22050, 2, juego_test::tone(22050, 2, 0.5)));
    std::string error;
    auto s = AudioStream::load(path, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->format(), AudioFormat::Wav);
    EXPECT_EQ(s->channels(), 2);
    EXPECT_EQ(s->sample_rate(), 22050);
    // Half a second at 22050 Hz is 11025 frames. A frame holds one sample per channel, so the data
    // size below is 11025 * 2 channels * 2 bytes = 44100.
    EXPECT_EQ(s->frame_count(), 11025);
    EXPECT_DOUBLE_EQ(s->get_length(), 0.5);
    EXPECT_EQ(s->data()->source_bits, 16);
    EXPECT_EQ(s->data()->source_data_bytes(), 11025 * 2 * 2);
}

TEST_F(AudioStreamTest, FloatWavIsScaledToTheSixteenBitRange) {
    std::string path = folder.file("flotante.wav");
    std::vector<float> samples(800);
    // The sign flips every 20 samples at an amplitude of 0.25, so the converted peak should be
    // about 0.25 * 32767 = 8192.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 20) % 2 ? 0.25f : -0.25f;
    ASSERT_TRUE(juego_test::write_wav_float(path, 8000, 1, samples));
    auto s = AudioStream::load(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->data()->source_bits, 32);
    int peak = 0;
    for (int16_t v : s->data()->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_NEAR(peak, 0.25 * 32767, 2);
}

TEST_F(AudioStreamTest, LoadsOfOnePathShareTheDecodedData) {
    std::string path = folder.file("a.wav");
    ASSERT_TRUE(juego_test::write_wav16(path, 8000, 1, juego_test::tone(8000, 1, 0.1)));
    auto a = AudioStream::load(path);
    auto b = AudioStream::load(path);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);  // separate streams (own loop settings)...
    EXPECT_EQ(a->data(), b->data());  // ...over one decoded clip
}

TEST_F(AudioStreamTest, MissingOrBrokenFilesGiveNullWithAReason) {
    std::string error;
    EXPECT_FALSE(AudioStream::load(folder.file("no_existe.wav"), &error));
    EXPECT_FALSE(error.empty());
    std::string broken = folder.file("roto.wav");
    {
        std::FILE* f = std::fopen(broken.c_str(), "wb");
        std::fputs("esto no es audio", f);
        std::fclose(f);
    }
    // Cleared so that the message left by the missing file cannot satisfy the check on the broken
    // one.
    error.clear();
    EXPECT_FALSE(AudioStream::load(broken, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AudioStreamTest, PackagePathsResolveWithoutExtension) {
    std::filesystem::create_directories(folder.file("assets/audio/fx"));
    ASSERT_TRUE(juego_test::write_wav16(folder.file("assets/audio/fx/clic.wav"), 8000, 1,
                                        juego_test::tone(8000, 1, 0.25)));
    // The root must be set before load_resource, which takes paths relative to it. The name is
    // then accepted with or without ".wav", while an unknown name or a path climbing out with ".."
    // gives null.
    engine::Package::set_root(folder.path());
    std::string error;
    auto s = AudioStream::load_resource("assets/audio/fx/clic", &error);
    ASSERT_TRUE(s) << error;
    EXPECT_DOUBLE_EQ(s->get_length(), 0.25);
    EXPECT_TRUE(AudioStream::load_resource("assets/audio/fx/clic.wav"));
    EXPECT_FALSE(AudioStream::load_resource("assets/audio/fx/otro", &error));
    EXPECT_FALSE(AudioStream::load_resource("../fuera", &error));
}

TEST_F(AudioStreamTest, LoopOffsetInSecondsForCompressedClips) {
    auto s = AudioStream::from_samples(1000, 1, std::vector<int16_t>(2000, 0), AudioFormat::Mp3);
    // At 1000 Hz, 0.5 s becomes frame 500. A negative offset is clamped to frame 0 rather than
    // kept or wrapped.
    s->set_loop_offset(0.5);
    EXPECT_EQ(s->get_loop_begin(), 500);
    EXPECT_DOUBLE_EQ(s->get_loop_offset(), 0.5);
    s->set_loop_offset(-1.0);
    EXPECT_EQ(s->get_loop_begin(), 0);
    // A stream built from samples and tagged Mp3 reports no source data bytes, although it holds
    // 2000 samples.
    EXPECT_EQ(s->data()->source_data_bytes(), 0);
}

}  // namespace
