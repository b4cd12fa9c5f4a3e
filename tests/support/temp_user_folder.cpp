/*
 * Creates uniquely named temporary folders and points the UserData root at one during a test. A
 * folder that cannot be made is reported as a test failure and leaves an empty path, which later
 * steps check before they use or remove it.
 */
#include "tests/support/temp_user_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/io/user_data.h"

namespace juego_test {

namespace {

std::string temp_base() {
    const char* configured = std::getenv("JUEGO_TEST_TMP");
    if (configured && configured[0] != '\0') return configured;
    std::error_code error;
    std::filesystem::path system = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : system.string();
}

}  // namespace

TempFolder::TempFolder(std::string_view prefix) {
    const std::string base = temp_base();
    std::error_code error;
    std::filesystem::create_directories(base, error);
    std::string pattern = base + "/" + std::string(prefix) + "_XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer with its
    // own terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "could not create a temporary folder under " << base;
    } else {
        path_ = buffer.data();
    }
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string TempFolder::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

TempUserFolder::TempUserFolder()
    : previous_root_(engine::UserData::root()),
      previous_was_override_(engine::UserData::has_root_override()),
      folder_("user") {
    // Even when creation failed, never let the test touch the real user folder.
    engine::UserData::set_root(path().empty() ? temp_base() + "/user_unavailable" : path());
}

TempUserFolder::~TempUserFolder() {
    // This body runs before folder_ is destroyed, so UserData has left the folder by the time it
    // is deleted. An earlier override is set again by its path; otherwise reset is used.
    if (previous_was_override_) {
        engine::UserData::set_root(previous_root_);
    } else {
        engine::UserData::reset();
    }
}

}  // namespace juego_test
