#pragma once

#include <string>
#include <string_view>

namespace juego_test {

// Gives a test its own empty user data folder: created under $JUEGO_TEST_TMP
// (else the system temp folder), made the UserData root for the fixture's
// lifetime, then removed and the previous root restored.
class TempUserFolder {
public:
    TempUserFolder();
    ~TempUserFolder();
    TempUserFolder(const TempUserFolder&) = delete;
    TempUserFolder& operator=(const TempUserFolder&) = delete;

    // Absolute path of the folder.
    const std::string& path() const { return path_; }
    // Absolute path of a name inside it.
    std::string file(std::string_view name) const;

private:
    std::string path_;
    std::string previous_root_;
    bool previous_was_override_ = false;
};

}  // namespace juego_test
