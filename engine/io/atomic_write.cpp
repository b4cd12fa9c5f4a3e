#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>

#include "engine/io/file_system.h"
#include "engine/io/posix_file.h"

namespace engine::file_system {

using posix_file::Descriptor;
using posix_file::open_retrying;
using posix_file::system_failure;
using posix_file::write_all;

namespace {

AtomicWriteFault g_fault = nullptr;

constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kSuffixChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Returns EIO when the test hook fails this step, else the real result.
int injected(AtomicWriteStep step) {
    return (g_fault && g_fault(step)) ? EIO : 0;
}

// Folder part ("" when the path has none) and name part of a path.
std::pair<std::string, std::string> split(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Not a secret, only unlikely to repeat: O_EXCL is what makes the name safe.
std::string random_suffix() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x = static_cast<std::uint64_t>(::getpid()) << 40;
    x ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    x += (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    // splitmix64 finaliser
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    std::string suffix(kSuffixLength, '0');
    for (char& c : suffix) {
        c = kSuffixChars[x % kSuffixChars.size()];
        x /= kSuffixChars.size();
    }
    return suffix;
}

// Creates a new temporary file beside `path`. O_EXCL refuses any name that
// exists, a symlink included, so the write can never land in another file.
int create_temp(const std::string& path, std::string& temp) {
    constexpr int kAttempts = 64;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temp = path + std::string(kTempMark) + "." + random_suffix();
        int fd = open_retrying(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool is_temp_name(std::string_view name, std::string_view base) {
    if (name.size() < base.size() + kTempMark.size() || name.substr(0, base.size()) != base) return false;
    name.remove_prefix(base.size());
    if (name.substr(0, kTempMark.size()) != kTempMark) return false;
    name.remove_prefix(kTempMark.size());
    // "<name>.tmp" is what earlier versions of the game used.
    if (name.empty()) return true;
    if (name.size() != kSuffixLength + 1 || name.front() != '.') return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return kSuffixChars.find(c) != std::string_view::npos; });
}

void discard(const std::string& temp) {
    ::unlink(temp.c_str());
}

// Temporary files this process left behind (a failed rename kept its file):
// the next success of the same target removes them whatever their age.
std::mutex g_kept_mutex;
std::set<std::string> g_kept;

void remember_kept(const std::string& temp) {
    std::lock_guard<std::mutex> guard(g_kept_mutex);
    g_kept.insert(temp);
}

bool forget_kept(const std::string& temp) {
    std::lock_guard<std::mutex> guard(g_kept_mutex);
    return g_kept.erase(temp) > 0;
}

// Another writer (another copy of the game, a tool) may be between creating
// its temporary file and renaming it. Such a file is locked while it is
// written and young; only one that is neither is a leftover.
bool is_abandoned(const std::string& temp) {
    Descriptor fd(open_retrying(temp, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return false;
    struct stat info;
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const std::time_t now = std::time(nullptr);
    if (info.st_mtime > now - kAbandonedAfterSeconds) return false;
    // Released again when `fd` closes; a writer that locks it later finds
    // its name gone and fails its rename, as after any removal.
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

void remove_leftovers(const std::string& path) {
    // "<name>.tmp" is only ever written by earlier versions of the game.
    const std::string legacy = path + std::string(kTempMark);
    for (const std::string& stale : temporary_files(path))
        if (stale == legacy || forget_kept(stale) || is_abandoned(stale)) discard(stale);
}

}  // namespace

void set_atomic_write_fault_for_tests(AtomicWriteFault fault) {
    g_fault = fault;
}

std::vector<std::string> temporary_files(const std::string& path) {
    std::vector<std::string> found;
    const auto [prefix, base] = split(path);
    if (base.empty()) return found;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folder_of(path).c_str()), &::closedir);
    if (!folder) return found;
    while (dirent* entry = ::readdir(folder.get())) {
        if (!is_temp_name(entry->d_name, base)) continue;
        std::string full = prefix + entry->d_name;
        // Only plain files are ours: a symlink or a folder at such a name is left alone.
        struct stat info;
        if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) found.push_back(std::move(full));
    }
    std::sort(found.begin(), found.end());
    return found;
}

void ignore_file_size_limit_signal() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

IoResult write_atomic(const std::string& path, std::string_view bytes, AtomicWriteMode mode) {
    if (path.empty()) return IoResult::failure("empty path", ENOENT);
    std::string temp = path + std::string(kTempMark);

    if (int err = injected(AtomicWriteStep::OpenTemp))
        return system_failure("could not open temporary file", temp, err);
    Descriptor fd(create_temp(path, temp));
    if (!fd.valid()) return system_failure("could not open temporary file", temp, errno);
    // Held through the rename on a descriptor of its own, so closing the
    // written one keeps the file marked as being written.
    Descriptor in_use(open_retrying(temp, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (in_use.valid()) (void)::flock(in_use.get(), LOCK_EX | LOCK_NB);

    // A temporary file that was not completely written holds no useful data.
    int err = injected(AtomicWriteStep::WriteTemp);
    if (!err) err = write_all(fd.get(), bytes);
    if (err) {
        fd.close();
        discard(temp);
        return system_failure("could not write temporary file", temp, err);
    }
    err = injected(AtomicWriteStep::SyncTemp);
    if (!err && ::fsync(fd.get()) != 0) err = errno;
    if (err) {
        fd.close();
        discard(temp);
        return system_failure("could not sync temporary file", temp, err);
    }
    err = injected(AtomicWriteStep::CloseTemp);
    if (int close_err = fd.close(); !err) err = close_err;
    if (err) {
        discard(temp);
        return system_failure("could not close temporary file", temp, err);
    }

    err = injected(AtomicWriteStep::Rename);
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        if (mode == AtomicWriteMode::RemoveTempOnRenameFailure) discard(temp);
        else remember_kept(temp);
        return system_failure("could not rename temporary file over", path, err);
    }
    in_use.close();

    // Files kept by this process's earlier failed renames, and those a crash
    // left long ago, are stale now; another writer's file in progress is not.
    remove_leftovers(path);

    // Without this the rename itself may not survive a power loss.
    const std::string folder = folder_of(path);
    err = injected(AtomicWriteStep::SyncFolder);
    if (!err) {
        Descriptor dir(open_retrying(folder, O_RDONLY | O_DIRECTORY));
        if (!dir.valid()) {
            err = errno;
        } else if (::fsync(dir.get()) != 0) {
            err = errno;
        }
    }
    if (err) return system_failure("replaced the file but could not sync its folder", folder, err);
    return IoResult::success();
}

}  // namespace engine::file_system
