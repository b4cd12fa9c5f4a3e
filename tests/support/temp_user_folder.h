#pragma once

#include <string>
#include <string_view>

namespace juego_test {

// A fresh empty folder of its own (mkdtemp, so parallel tests never share
// one) under $JUEGO_TEST_TMP, else the system temp folder; removed with
// everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Absolute path of the folder; empty when it could not be made (the
    // test has then failed).
    const std::string& path() const { return path_; }
    // Absolute path of a name inside it.
    std::string file(std::string_view name) const;

private:
    std::string path_;
};

// Gives a test its own empty user data folder: a TempFolder made the UserData
// root for the fixture's lifetime, then removed and the previous root restored.
class TempUserFolder {
public:
    TempUserFolder();
    ~TempUserFolder();
    TempUserFolder(const TempUserFolder&) = delete;
    TempUserFolder& operator=(const TempUserFolder&) = delete;

    // Absolute path of the folder.
    const std::string& path() const { return folder_.path(); }
    // Absolute path of a name inside it.
    std::string file(std::string_view name) const { return folder_.file(name); }

private:
    std::string previous_root_;
    bool previous_was_override_ = false;
    TempFolder folder_;
};

}  // namespace juego_test
