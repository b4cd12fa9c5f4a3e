/*
 * Wraps POSIX file calls and reports failure as an IoResult, or as false or nullopt where the
 * reason is dropped. Plain write and append share one routine and differ only in an open flag and
 * the wording of an error, while the path queries share one stat helper. The functions here keep
 * no state between calls, so the answer of a query may be outdated by the time another call acts
 * on it.
 */
#include "engine/io/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "engine/io/posix_file.h"

namespace engine::file_system {

using posix_file::Descriptor;
using posix_file::open_retrying;
using posix_file::system_failure;
using posix_file::write_all;

namespace {

// Any stat failure gives false, so a path behind a folder that may not be searched looks the same
// as a missing one. `info` is filled only when the result is true.
bool stat_path(const std::string& path, struct stat& info) {
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

IoResult write_with_flags(const std::string& path, std::string_view bytes, int flags,
                          std::string_view action) {
    if (path.empty()) return IoResult::failure("empty path", ENOENT);
    // Never through a link, and never waiting for a FIFO's reader.
    Descriptor fd(open_retrying(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | flags));
    // A symlink as the last path component fails here because of O_NOFOLLOW, and so does a FIFO
    // without a reader because of O_NONBLOCK.
    if (!fd.valid()) return system_failure(std::string("could not open ") + std::string(action), path, errno);
    struct stat info;
    // A FIFO that has a reader, or a device, still opens, so the type is checked before any byte
    // is written. fstat asks about the opened descriptor, so a swap of the path in between cannot
    // change the answer.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return IoResult::failure("not a regular file: " + path, EINVAL);
    if (int err = write_all(fd.get(), bytes)) return system_failure("could not write", path, err);
    // Some file systems report a write error only on close, so success is not claimed before it.
    if (int err = fd.close()) return system_failure("could not close", path, err);
    return IoResult::success();
}

}  // namespace

// Works on the text alone, without looking at the file system. "/data/" with "a/./b//c" gives
// "/data/a/b/c", and a ".." is refused even where it would cancel out, as in "a/../b".
std::string join_inside(std::string_view base, std::string_view relative) {
    if (base.empty()) return {};
    if (!relative.empty() && relative.front() == '/') return {};
    if (relative.find('\0') != std::string_view::npos) return {};

    std::string result(base);
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            // With the base "/" the slash is already there, and adding another would give "//x".
            if (result.back() != '/') result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result;
}

bool exists(const std::string& path) {
    struct stat info;
    return stat_path(path, info);
}

bool is_file(const std::string& path) {
    struct stat info;
    return stat_path(path, info) && S_ISREG(info.st_mode);
}

bool is_folder(const std::string& path) {
    struct stat info;
    return stat_path(path, info) && S_ISDIR(info.st_mode);
}

IoResult read(const std::string& path, std::string& contents) {
    contents.clear();
    Descriptor fd(-1);
    std::uint64_t length = 0;
    if (IoResult opened = posix_file::open_regular_for_reading(path, fd, length); !opened) return opened;
    auto too_large = [&] {
        contents.clear();
        return IoResult::failure("larger than " + std::to_string(kMaxReadBytes) + " bytes: " + path, EFBIG);
    };
    // The size at opening is checked first, so a file already too large is refused before any
    // memory is reserved for it.
    if (length > kMaxReadBytes) return too_large();

    contents.reserve(static_cast<std::size_t>(length));
    char buffer[65536];
    // The file may grow while it is read; the cap holds for what is read.
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so it is simply repeated.
            if (errno == EINTR) continue;
            const int err = errno;
            contents.clear();
            return system_failure("could not read", path, err);
        }
        if (got == 0) break;
        if (contents.size() + static_cast<std::size_t>(got) > kMaxReadBytes) return too_large();
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    return IoResult::success();
}

std::optional<std::string> read(const std::string& path) {
    std::string contents;
    if (!read(path, contents)) return std::nullopt;
    return contents;
}

std::optional<std::uint64_t> size(const std::string& path) {
    struct stat info;
    if (!stat_path(path, info) || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::vector<std::string>> list(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), &::closedir);
    if (!folder) return std::nullopt;
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it
    // must be 0 beforehand.
    errno = 0;
    while (dirent* entry = ::readdir(folder.get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    if (errno != 0) return std::nullopt;
    // readdir order depends on the file system; callers get a stable order.
    std::sort(names.begin(), names.end());
    return names;
}

IoResult write(const std::string& path, std::string_view bytes) {
    return write_with_flags(path, bytes, O_TRUNC, "for writing");
}

IoResult append(const std::string& path, std::string_view bytes) {
    return write_with_flags(path, bytes, O_APPEND, "for appending");
}

// rename works only within one file system; across two it fails with EXDEV, and nothing is copied
// instead.
IoResult rename_over(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return IoResult::failure("empty path", ENOENT);
    if (::rename(from.c_str(), to.c_str()) != 0)
        return system_failure("could not rename " + from + " to", to, errno);
    return IoResult::success();
}

IoResult remove(const std::string& path) {
    if (path.empty()) return IoResult::failure("empty path", ENOENT);
    // The leading :: is essential: without it the call would resolve to this function and recurse.
    // A symlink is removed itself, not its target.
    if (::remove(path.c_str()) != 0) return system_failure("could not remove", path, errno);
    return IoResult::success();
}

IoResult make_folders(const std::string& path) {
    if (path.empty()) return IoResult::failure("empty path", ENOENT);
    // Create each prefix in turn; a prefix that exists must be a folder.
    std::size_t end = 0;
    while (end != std::string::npos) {
        // Searching from end + 1 skips the leading '/' of an absolute path. "/a/b" gives the
        // prefixes "/a" and "/a/b"; the last comes from npos, which makes substr take the whole
        // path and ends the loop.
        end = path.find('/', end + 1);
        std::string prefix = path.substr(0, end);
        // A doubled or trailing slash yields a prefix such as "/a/", whose folder was handled one
        // step earlier.
        if (prefix.empty() || prefix.back() == '/') continue;
        if (::mkdir(prefix.c_str(), 0755) == 0) continue;
        int err = errno;
        if (err == EEXIST) {
            // Also covers another process creating the folder first, and a symlink that leads to a
            // folder. Folders made before a later failure stay.
            if (is_folder(prefix)) continue;
            return system_failure("could not create folder", prefix, ENOTDIR);
        }
        return system_failure("could not create folder", prefix, err);
    }
    return IoResult::success();
}

}  // namespace engine::file_system
