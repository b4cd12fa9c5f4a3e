/*
 * Fills a temporary folder with a copy of the build's package, and describes a folder as text so
 * that two moments can be compared. The ScratchPackage constructor joins the parts: build_folder
 * picks the source, copy_package does the copying, and an error text from it becomes a test
 * failure, not an exception.
 */
#include "tests/support/scratch_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/resources/package.h"

namespace juego_test {

namespace fs = std::filesystem;

namespace {

// What a run of the game writes into its package: never copied.
constexpr const char* BAKED = "assets/movil/fusiones";

}  // namespace

bool copy_package(const std::string& root, const std::string& into, std::string& error) {
    std::error_code ec;
    for (const char* part : {"assets", "shaders"}) {
        const fs::path from = fs::path(root) / part;
        // A root that lacks one of the two folders is no error: that part is skipped and the copy
        // can still succeed.
        if (!fs::is_directory(from, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path relative = fs::path(part) / fs::relative(it->path(), from, ec);
            if (relative == BAKED) {
                // Skipping the entry alone is not enough: without this call the iterator would
                // still descend and copy the files inside.
                it.disable_recursion_pending();
                continue;
            }
            const fs::path to = fs::path(into) / relative;
            if (it->is_directory(ec)) {
                fs::create_directories(to, ec);
            } else {
                // The walk does not visit its own starting folder, so for files directly under
                // assets or shaders this is what creates the parent.
                fs::create_directories(to.parent_path(), ec);
                if (!ec) fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);
            }
            // Leaving at once keeps the failure in ec; the next increment would overwrite it.
            if (ec) break;
        }
        if (ec) {
            error = "copying " + from.string() + " into " + into + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::string folder_listing(const std::string& folder) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Errors on a single entry go to their own code, so they do not end the walk.
        std::error_code ignored;
        const auto written = fs::last_write_time(it->path(), ignored).time_since_epoch().count();
        const auto size = it->is_regular_file(ignored) ? fs::file_size(it->path(), ignored) : 0;
        lines.push_back(it->path().string() + " " + std::to_string(size) + " " + std::to_string(written));
    }
    // Directory iteration has no fixed order, so unsorted listings could differ with nothing
    // changed.
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines) listing += line + "\n";
    return listing;
}

std::string ScratchPackage::build_folder() {
    const std::vector<std::string> roots = engine::Package::build_record().build_roots;
    // The build's own folder comes first; alone, the one root is the sources.
    return roots.size() > 1 ? roots.front() : std::string();
}

ScratchPackage::ScratchPackage() : folder_("paquete") {
    const std::string build = build_folder();
    std::string error;
    if (!path().empty() && !build.empty() && !copy_package(build, path(), error)) ADD_FAILURE() << error;
}

std::pair<std::string, std::optional<std::string>> ScratchPackage::variable() const {
    return {JUEGO_PAQUETE_VARIABLE, path()};
}

}  // namespace juego_test
