/*
 * Checks that a window root works with no display to open: opening one returns null with an error
 * text, while creating a platform falls back to one without a window. The fixture saves and unsets
 * the environment variables before the test body and restores them afterwards, so the result does
 * not depend on the desktop that runs it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"

using namespace engine;

namespace {

// Clears the display variables for one test and puts them back after.
class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // An unset variable is stored as nullopt, not as an empty string, so TearDown leaves
            // it unset. saved_ gets one entry per name, in kNames order, because TearDown pairs
            // the two by index.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i)
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
    }

private:
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(NoDisplay, TheSameGameRunsHeadless) {
    EXPECT_FALSE(has_display());
    SceneTree tree(std::make_unique<Window>());
    auto* root = static_cast<Window*>(tree.get_root());
    std::string error;
    EXPECT_EQ(open_display(*root, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());

    // The capture must exist before create_platform, whose message it checks.
    LogCapture log;
    auto platform = create_platform(*root);
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(platform->has_window());
    EXPECT_TRUE(log.contains("without a window"));
    EXPECT_TRUE(root->is_headless());
    EXPECT_FALSE(root->has_platform_window());
    // Window settings are kept for when a window exists.
    root->set_mode(WindowMode::Fullscreen);
    root->set_title("Juego");
    EXPECT_EQ(root->get_mode(), WindowMode::Fullscreen);
    EXPECT_EQ(root->get_title(), "Juego");
}

}  // namespace
