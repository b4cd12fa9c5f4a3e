/*
 * Checks clip playback against a clock of 60 frames per second, so 30 stepped frames advance a
 * clip by 0.5 s. The tests add players to a scene tree, step frames, then read position, gain and
 * the finished signal. Players, buses and the listener belong to one shared AudioServer, which is
 * reset around each test so nothing carries over. The positional tests call the distance formula
 * directly on a loose player, then check it through a live listener node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/audio_stream_player_3d.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/signal_watcher.h"

namespace {

using engine::AudioServer;
using engine::AudioStream;
using engine::AudioStreamPlayer;
using engine::AudioStreamPlayer3D;
using juego_test::watch;

constexpr int RATE = 1000;

// A mono clip of `seconds` at 1000 frames per second.
std::shared_ptr<AudioStream> clip(double seconds) {
    // The cast drops any fraction of a frame, so clip(0.1) holds 100 samples. With one channel,
    // samples and frames are the same count.
    return AudioStream::from_samples(RATE, 1, std::vector<int16_t>(static_cast<std::size_t>(seconds * RATE), 500));
}

class AudioPlayerTest : public juego_test::TreeFixture {
protected:
    void SetUp() override { AudioServer::get().reset(); }
    void TearDown() override { AudioServer::get().reset(); }

    // Returns a raw pointer to a node that lives in the tree, so it dangles once the node is freed
    // or removed and dropped.
    AudioStreamPlayer* player(double seconds) {
        auto* p = add<AudioStreamPlayer>("P");
        p->set_stream(clip(seconds));
        return p;
    }
};

TEST_F(AudioPlayerTest, ClipLengthIsFramesOverRate) {
    EXPECT_DOUBLE_EQ(clip(2.5)->get_length(), 2.5);
    // Length counts frames, not samples: 3000 samples over 2 channels are 1500 frames, or 1.5 s at
    // this rate.
    auto stereo = AudioStream::from_samples(RATE, 2, std::vector<int16_t>(2 * 1500, 0));
    EXPECT_EQ(stereo->frame_count(), 1500);
    EXPECT_DOUBLE_EQ(stereo->get_length(), 1.5);
}

TEST_F(AudioPlayerTest, PlaysOnlyInsideATree) {
    // Never added to the tree, so play() has no effect even though a stream is set.
    AudioStreamPlayer loose("Suelto");
    loose.set_stream(clip(1.0));
    loose.play();
    EXPECT_FALSE(loose.is_playing());
}

TEST_F(AudioPlayerTest, PositionMovesWithTimeAndPitchAndStartsAtTheOffset) {
    struct Row {
        // Expected position is from + frames / 60 * pitch: 30 frames at pitch 2.0 give 1.0, and
        // from 1.25 at pitch 1.0 they give 1.75.
        double pitch, from, frames, expected;
    } rows[] = {
        {1.0, 0.0, 30, 0.5},
        {2.0, 0.0, 30, 1.0},
        {0.5, 0.0, 60, 0.5},
        {1.0, 1.25, 30, 1.75},
    };
    for (const Row& r : rows) {
        AudioStreamPlayer* p = player(10.0);
        p->set_pitch_scale(r.pitch);
        p->play(r.from);
        // Before any frame has run, the position is exactly the offset; after stepping, summed
        // frame times need a tolerance.
        EXPECT_DOUBLE_EQ(p->get_playback_position(), r.from);
        step_frames(static_cast<int>(r.frames));
        EXPECT_NEAR(p->get_playback_position(), r.expected, 1e-9) << "pitch " << r.pitch << " from " << r.from;
        p->free_now();
    }
}

TEST_F(AudioPlayerTest, InvalidPitchIsIgnored) {
    AudioStreamPlayer* p = player(1.0);
    p->set_pitch_scale(1.5);
    // NaN needs its own case because each ordered comparison with it is false, so a plain "<= 0"
    // check would let it through.
    for (double bad : {0.0, -1.0, std::nan("")}) p->set_pitch_scale(bad);
    EXPECT_DOUBLE_EQ(p->get_pitch_scale(), 1.5);
}

TEST_F(AudioPlayerTest, FinishedFiresOnceWhenTheClipRunsOutButNotOnStop) {
    AudioStreamPlayer* p = player(0.5);
    auto done = watch(p->finished);
    p->play();
    // The clip lasts exactly 30 frames. Checking at 29 and then 31 keeps clear of rounding on the
    // boundary frame itself.
    step_frames(29);
    EXPECT_TRUE(p->is_playing());
    EXPECT_NOT_EMITTED(done);
    step_frames(2);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EMITTED_TIMES(done, 1);
    // Further frames after the end must not emit again.
    step_frames(30);
    EXPECT_EMITTED_TIMES(done, 1);

    // A finished player can be started again. The same watcher still counts the first ending, so a
    // total of 1 proves that stop() emitted nothing; stop() also rewinds to 0.
    p->play();
    step_frames(5);
    p->stop();
    step_frames(60);
    EXPECT_EMITTED_TIMES(done, 1);
    EXPECT_EQ(p->get_playback_position(), 0.0);
}

TEST_F(AudioPlayerTest, StartingPastTheEndPlaysNothing) {
    AudioStreamPlayer* p = player(1.0);
    auto done = watch(p->finished);
    p->play(5.0);
    step_frames(1);
    EXPECT_FALSE(p->is_playing());
    // An offset of 5 s in a 1 s clip still reports its end, so code waiting on finished is not
    // left hanging.
    EXPECT_EMITTED_TIMES(done, 1);
}

TEST_F(AudioPlayerTest, LoopWrapsBetweenItsPointsInFramesAndNeverFinishes) {
    AudioStreamPlayer* p = player(1.0);
    auto done = watch(p->finished);
    p->get_stream()->set_loop(true);
    p->get_stream()->set_loop_begin(200);
    p->get_stream()->set_loop_end(600);
    p->play();
    step_frames(42);  // 0.7 s: 0.6 wraps to 0.2, then 0.1 more
    EXPECT_NEAR(p->get_playback_position(), 0.3, 1e-9);
    // 600 frames are 10 s, or 25 passes of the 0.4 s loop. The check after them is a half-open
    // range: the loop end itself is never a valid position.
    step_frames(600);
    EXPECT_TRUE(p->is_playing());
    EXPECT_NOT_EMITTED(done);
    double at = p->get_playback_position();
    EXPECT_GE(at, 0.2);
    EXPECT_LT(at, 0.6);
}

TEST_F(AudioPlayerTest, LoopPointsOutsideTheClipMeanTheWholeClip) {
    auto s = clip(1.0);
    s->set_loop_end(5000);
    s->set_loop_begin(-3);
    // The effective values are what the out-of-range settings resolve to: 5000 becomes the clip's
    // 1000 frames and -3 becomes 0.
    EXPECT_EQ(s->effective_loop_end(), 1000);
    EXPECT_EQ(s->effective_loop_begin(), 0);
    s->set_loop_begin(1000);  // not before the end
    EXPECT_EQ(s->effective_loop_begin(), 0);
}

TEST_F(AudioPlayerTest, PausableHoldsUnderPauseWhileAlwaysRunsOn) {
    AudioStreamPlayer* held = player(10.0);
    AudioStreamPlayer* running = add<AudioStreamPlayer>("Siempre");
    running->set_stream(clip(10.0));
    running->set_process_mode(engine::ProcessMode::Always);
    held->play();
    running->play();
    step_frames(30);
    tree().set_paused(true);
    // Only the Always player advances here: 30 + 60 frames put it at 1.5 s, while the other stays
    // at 0.5 s yet still counts as playing.
    step_frames(60);
    EXPECT_NEAR(held->get_playback_position(), 0.5, 1e-9);
    EXPECT_NEAR(running->get_playback_position(), 1.5, 1e-9);
    EXPECT_TRUE(held->is_playing());
    tree().set_paused(false);
    step_frames(30);
    EXPECT_NEAR(held->get_playback_position(), 1.0, 1e-9);
}

TEST_F(AudioPlayerTest, StreamPausedHoldsWhateverTheTreeDoes) {
    AudioStreamPlayer* p = player(10.0);
    p->set_process_mode(engine::ProcessMode::Always);
    p->play();
    // This hold belongs to the player, so process mode Always does not override it. Releasing it
    // resumes from the held position.
    p->set_stream_paused(true);
    step_frames(30);
    EXPECT_EQ(p->get_playback_position(), 0.0);
    p->set_stream_paused(false);
    step_frames(30);
    EXPECT_NEAR(p->get_playback_position(), 0.5, 1e-9);
}

TEST_F(AudioPlayerTest, PlaybackIsRealTimeUnderATimeScale) {
    AudioStreamPlayer* p = player(10.0);
    tree().set_time_scale(0.25);
    p->play();
    // 60 frames move the clip a full 1.0 s; if the time scale applied, it would be at 0.25 s.
    step_frames(60);
    EXPECT_NEAR(p->get_playback_position(), 1.0, 1e-9);
}

TEST_F(AudioPlayerTest, SharedStreamSharesLoopSettingsAndDuplicateHasItsOwn) {
    auto shared = clip(1.0);
    auto* a = add<AudioStreamPlayer>("A");
    auto* b = add<AudioStreamPlayer>("B");
    a->set_stream(shared);
    b->set_stream(shared);
    // Taken before the loop flag is set, so the copy keeps its own unset flag while pointing at
    // the same sample data.
    auto copy = shared->duplicate();
    auto* c = add<AudioStreamPlayer>("C");
    c->set_stream(copy);
    shared->set_loop(true);
    EXPECT_TRUE(a->get_stream()->get_loop());
    EXPECT_TRUE(b->get_stream()->get_loop());
    EXPECT_FALSE(c->get_stream()->get_loop());
    EXPECT_EQ(copy->data(), shared->data());  // samples are shared
    for (auto* p : {a, b, c}) p->play();
    // 1.5 s outlasts the 1 s clip: the two players on the looping stream go on and the one on the
    // copy ends.
    step_frames(90);
    EXPECT_TRUE(a->is_playing());
    EXPECT_TRUE(b->is_playing());
    EXPECT_FALSE(c->is_playing());
}

TEST_F(AudioPlayerTest, LeavingTheTreeStopsWithoutFinished) {
    AudioStreamPlayer* p = player(1.0);
    auto done = watch(p->finished);
    p->play();
    step_frames(10);
    // remove_child hands over ownership. Keeping it in a local leaves p alive for the check below;
    // discarding the result would destroy the node.
    std::unique_ptr<engine::Node> out = root()->remove_child(p);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(AudioServer::get().get_player_count(), 0);
    EXPECT_NOT_EMITTED(done);
}

TEST_F(AudioPlayerTest, FinishedHandlerMayFreeThePlayer) {
    AudioStreamPlayer* p = player(0.1);
    engine::ObjectRef<engine::Node> ref(p);
    // The clip ends after about 6 frames, and the remaining ones give the queued free time to
    // happen. The result is read through ref because p is dangling by then.
    p->finished.connect(p, [p] { p->queue_free(); });
    p->play();
    step_frames(10);
    EXPECT_FALSE(ref.is_valid());
}

TEST_F(AudioPlayerTest, FinishedHandlerMayFreeAnotherPlayerThatEndsTheSameFrame) {
    // Three clips run out together: the first one's handler frees the second
    // on the spot; the second never reports, the third still does.
    AudioStreamPlayer* a = player(0.1);
    AudioStreamPlayer* b = player(0.1);
    AudioStreamPlayer* c = player(0.1);
    auto done_b = watch(b->finished);
    auto done_c = watch(c->finished);
    // This relies on a being handled before b within the frame; otherwise b would already have
    // emitted.
    a->finished.connect(a, [this, b] { root()->remove_child(b).reset(); });
    a->play();
    b->play();
    c->play();
    step_frames(10);
    EXPECT_NOT_EMITTED(done_b);
    EXPECT_EMITTED_TIMES(done_c, 1);
    // Players that have finished but remain in the tree still count, so a and c make 2; only the
    // destroyed b has left the server.
    EXPECT_EQ(AudioServer::get().get_player_count(), 2);
}

// --- positional players

class PositionalTest : public AudioPlayerTest {};

TEST_F(PositionalTest, InverseDistanceFromTheReferenceDistanceAndSilenceBeyondTheMaximum) {
    AudioStreamPlayer3D p;
    p.set_unit_size(5.0);
    p.set_max_distance(36.0);
    p.set_attenuation_filter_cutoff_hz(16000.0);
    struct Row {
        double d, gain;
    } rows[] = {{0.0, 1.0}, {5.0, 1.0}, {10.0, 0.5}, {20.0, 0.25}, {36.0, 5.0 / 36.0}, {36.5, 0.0}};
    for (const Row& r : rows) {
        // Starting at -1, outside the valid range, makes an output that was never written fail the
        // check.
        float gain = -1, high = -1;
        p.attenuation_at(r.d, gain, high);
        EXPECT_NEAR(gain, r.gain, 1e-6) << r.d;
    }
}

TEST_F(PositionalTest, LowPassClosesWithDistanceAndIsOffAtTheTopCutoff) {
    AudioStreamPlayer3D p;
    p.set_unit_size(5.0);
    p.set_max_distance(36.0);
    p.set_attenuation_filter_cutoff_hz(2000.0);
    // Only the high-frequency factor matters here; g just receives the gain the call also reports.
    float g, near_high, mid_high, far_high;
    p.attenuation_at(5.0, g, near_high);
    p.attenuation_at(20.0, g, mid_high);
    p.attenuation_at(36.0, g, far_high);
    EXPECT_FLOAT_EQ(near_high, 1.0f);
    EXPECT_LT(mid_high, 1.0f);
    EXPECT_LT(far_high, mid_high);
    EXPECT_GT(far_high, 0.0f);
    // At this cutoff the factor stays 1 even at the maximum distance, where the previous cutoff
    // reduced it.
    p.set_attenuation_filter_cutoff_hz(20500.0);
    p.attenuation_at(36.0, g, far_high);
    EXPECT_FLOAT_EQ(far_high, 1.0f);
}

TEST_F(PositionalTest, TheListenerFollowsItsNode) {
    auto* ear = add<engine::Node3D>("Oido");
    auto* p = add<AudioStreamPlayer3D>("Fuente");
    p->set_unit_size(5.0);
    p->set_max_distance(36.0);
    p->set_stream(clip(10.0));
    AudioServer::get().set_listener(ear);
    p->play();
    // The player stays at the origin, so moving the ear sets the distance: 10 gives 5 / 10 = 0.5,
    // and 40 lies beyond the maximum of 36. Output gain is read after a frame has applied the
    // move.
    ear->set_position(engine::Vector3(10.0, 0.0, 0.0));
    step_frames(1);
    EXPECT_NEAR(p->get_output_gain(), 0.5, 1e-6);
    ear->set_position(engine::Vector3(0.0, 0.0, 40.0));
    step_frames(1);
    EXPECT_EQ(p->get_output_gain(), 0.0);
    // A freed listener leaves the ear at the origin.
    ear->free_now();
    step_frames(1);
    EXPECT_NEAR(p->get_output_gain(), 1.0, 1e-6);
}

}  // namespace
