/*
 * Maps names relative to the user folder onto full paths and hands the work to file_system. An
 * empty result from path() is the refusal signal that the operations test before touching the
 * disk. Changes that can create something go through writable_path(), which makes the root folder
 * first; rename_over() and remove() do not. The root is worked out again on each call, so
 * set_root() and reset() affect the next operation. Two function-local statics hold the state that
 * lasts between calls: the root override and the descriptor that keeps the instance lock.
 */
#include "engine/io/user_data.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/io/posix_file.h"
#include "engine/io/sha256.h"

namespace engine {

namespace {

// Built on first use, so it is ready even when called while other files' globals are being
// initialised.
std::optional<std::string>& root_override() {
    static std::optional<std::string> value;
    return value;
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    // A relative HOME counts as unset, since the result would otherwise depend on the working
    // directory.
    if (home && home[0] == '/') return home;
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r() returns 0 with a null result when the user has no entry, so both are tested.
    // The strings of the entry live in buffer; returning a std::string copies the folder out
    // before buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

IoResult refused(std::string_view name) {
    return IoResult::failure("refused user data path \"" + std::string(name) + "\"", EINVAL);
}

// Holds the locked descriptor for the whole process; -1 means that this process has no lock.
posix_file::Descriptor& instance_lock() {
    static posix_file::Descriptor fd(-1);
    return fd;
}

IoResult too_large_to_read_back(std::string_view name, std::size_t bytes) {
    return IoResult::failure(std::to_string(bytes) + " bytes, more than a read takes (" +
                                 std::to_string(file_system::kMaxReadBytes) + "): " + std::string(name),
                             EFBIG);
}

// Resolves the name and makes sure the user folder exists before a change.
std::optional<std::string> writable_path(std::string_view name, IoResult& failure) {
    // An empty path covers both a refused name and a missing root, so the two give the same error.
    // Past this test there is a root to create.
    std::string full = UserData::path(name);
    if (full.empty()) {
        failure = refused(name);
        return std::nullopt;
    }
    IoResult made = file_system::make_folders(UserData::root());
    if (!made) {
        failure = std::move(made);
        return std::nullopt;
    }
    return full;
}

}  // namespace

std::string UserData::root() {
    // Tests whether an override is present, not what it contains; set_root() stores the path
    // unchecked.
    if (root_override()) return *root_override();
    return default_root();
}

std::string UserData::default_root() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] == '/') return std::string(data_home) + "/" + kGameFolder;
    std::string home = home_folder();
    if (home.empty()) return {};
    // Avoids a doubled slash when home is "/": the result starts with "/.local/share/", not
    // "//.local/share/".
    if (home.back() != '/') home += '/';
    return home + ".local/share/" + kGameFolder;
}

void UserData::set_root(std::string path) {
    root_override() = std::move(path);
}

bool UserData::has_root_override() {
    return root_override().has_value();
}

void UserData::reset() {
    root_override().reset();
}

std::string UserData::path(std::string_view relative) {
    return file_system::join_inside(root(), relative);
}

bool UserData::exists(std::string_view name) {
    std::string full = path(name);
    return !full.empty() && file_system::exists(full);
}

bool UserData::is_file(std::string_view name) {
    std::string full = path(name);
    return !full.empty() && file_system::is_file(full);
}

bool UserData::is_folder(std::string_view name) {
    std::string full = path(name);
    return !full.empty() && file_system::is_folder(full);
}

std::optional<std::string> UserData::read(std::string_view name) {
    std::string full = path(name);
    if (full.empty()) return std::nullopt;
    return file_system::read(full);
}

IoResult UserData::read(std::string_view name, std::string& contents) {
    // Cleared before the name is checked, so a refused name cannot leave the caller with text from
    // an earlier read.
    contents.clear();
    std::string full = path(name);
    if (full.empty()) return refused(name);
    return file_system::read(full, contents);
}

std::optional<std::uint64_t> UserData::size(std::string_view name) {
    std::string full = path(name);
    if (full.empty()) return std::nullopt;
    return file_system::size(full);
}

std::optional<std::vector<std::string>> UserData::list(std::string_view name) {
    std::string full = path(name);
    if (full.empty()) return std::nullopt;
    return file_system::list(full);
}

std::optional<std::string> UserData::sha256_file_hex(std::string_view name) {
    std::string full = path(name);
    if (full.empty()) return std::nullopt;
    return engine::sha256_file_hex(full);
}

IoResult UserData::write(std::string_view name, std::string_view bytes) {
    // Tested before writable_path(), so an oversized write does not even create the user folder.
    if (bytes.size() > file_system::kMaxReadBytes) return too_large_to_read_back(name, bytes.size());
    IoResult failure;
    auto full = writable_path(name, failure);
    // failure is filled exactly when full is empty, so one of the two always carries the outcome.
    return full ? file_system::write(*full, bytes) : failure;
}

// The size cap is not applied here: it covers content written whole, while a file built up by
// appends may grow past what a read takes.
IoResult UserData::append(std::string_view name, std::string_view bytes) {
    IoResult failure;
    auto full = writable_path(name, failure);
    return full ? file_system::append(*full, bytes) : failure;
}

IoResult UserData::write_atomic(std::string_view name, std::string_view bytes,
                                file_system::AtomicWriteMode mode) {
    if (bytes.size() > file_system::kMaxReadBytes) return too_large_to_read_back(name, bytes.size());
    IoResult failure;
    auto full = writable_path(name, failure);
    return full ? file_system::write_atomic(*full, bytes, mode) : failure;
}

IoResult UserData::rename_over(std::string_view from, std::string_view to) {
    // Both names are resolved before anything moves. When both are refused, the error names the
    // source.
    std::string source = path(from);
    if (source.empty()) return refused(from);
    std::string target = path(to);
    if (target.empty()) return refused(to);
    return file_system::rename_over(source, target);
}

IoResult UserData::remove(std::string_view name) {
    // Comparing resolved paths catches each spelling of the root, "." as well as the empty name.
    std::string full = path(name);
    // Removing the user folder itself is never what a caller means.
    if (full.empty() || full == path("")) return refused(name);
    return file_system::remove(full);
}

IoResult UserData::make_folders(std::string_view name) {
    IoResult failure;
    auto full = writable_path(name, failure);
    return full ? file_system::make_folders(*full) : failure;
}

// The lock belongs to the open descriptor, not to the file's existence, so a file left by an ended
// process does not block the next start. A held lock stays on the file it was taken on even if
// set_root() changes the folder; call unlock_instance() first to lock in the new one.
IoResult UserData::lock_instance() {
    posix_file::Descriptor& held = instance_lock();
    // flock() treats a second open of the same file as a rival even within one process, so trying
    // again would fail against our own lock.
    if (held.valid()) return IoResult::success();
    IoResult failure;
    auto full = writable_path(kInstanceLock, failure);
    if (!full) return failure;
    // Never through a link, never waiting on a FIFO; the file stays empty.
    posix_file::Descriptor fd(
        posix_file::open_retrying(*full, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return posix_file::system_failure("could not open", *full, errno);
    struct stat info;
    // The non-blocking open can succeed on a FIFO, which is turned away here.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return IoResult::failure("not a regular file: " + *full, EINVAL);
    int result;
    do {
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for the other
        // process to end.
        result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // POSIX lets the two codes differ; callers only have to compare with EWOULDBLOCK.
        const int err = errno == EAGAIN ? EWOULDBLOCK : errno;
        return posix_file::system_failure("could not lock", *full, err);
    }
    // Ownership moves to the static. Without release(), the local destructor would close the
    // descriptor and drop the lock on return.
    held.reset(fd.release());
    return IoResult::success();
}

void UserData::unlock_instance() {
    // Closing the descriptor releases the lock.
    instance_lock().reset(-1);
}

}  // namespace engine
