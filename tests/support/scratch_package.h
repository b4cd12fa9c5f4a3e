#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/temp_user_folder.h"

namespace juego_test {

// Copies a package root's assets/ and shaders/ into `into` (made when
// missing; files already there are replaced), leaving out the meshes a run
// bakes (assets/movil/fusiones). False, with the reason in `error`, when a
// copy fails.
bool copy_package(const std::string& root, const std::string& into, std::string& error);

// Every file and folder under `folder` with its size and modification time,
// one per line in name order: equal listings mean nothing was written there.
std::string folder_listing(const std::string& folder);

// A scratch copy of the build's own package folder (what the build made:
// sounds, pictures, the build stamp), for a run of the build's `juego` that
// bakes or captures: pointed at it, the run writes there and never into the
// build. Removed when it goes.
class ScratchPackage {
public:
    ScratchPackage();
    ScratchPackage(const ScratchPackage&) = delete;
    ScratchPackage& operator=(const ScratchPackage&) = delete;

    const std::string& path() const { return folder_.path(); }
    // Absolute path of a package path inside it.
    std::string file(std::string_view package_path) const { return folder_.file(package_path); }
    // The environment entry that points a run of the build's executable here.
    std::pair<std::string, std::optional<std::string>> variable() const;
    // The build's own package folder this copies, which a run must leave alone.
    static std::string build_folder();

private:
    TempFolder folder_;
};

}  // namespace juego_test
