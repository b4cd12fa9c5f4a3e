#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/io_result.h"

// File operations on absolute (or process-relative) paths. The same set, with
// names relative to the user data folder, is on UserData; the game goes through
// UserData, these serve tools, tests and the package.
namespace engine::file_system {

// Largest file a read accepts. Saves and options files take a few kilobytes,
// data resources and fonts under a megabyte; anything bigger is refused
// unread, so a hostile file can neither exhaust memory nor stall a load.
inline constexpr std::uint64_t kMaxReadBytes = 16ull * 1024 * 1024;

// Age past which an unlocked temporary file of write_atomic counts as left
// by a crash rather than being written by another process.
inline constexpr long kAbandonedAfterSeconds = 60;

// What write_atomic does with its temporary file when the final rename fails.
enum class AtomicWriteMode {
    RemoveTempOnRenameFailure,
    KeepTempOnRenameFailure,
};

// `base` + "/" + `relative` with empty and "." components dropped; empty when
// `relative` is absolute, has a ".." component or a NUL byte, so the result
// never leaves `base`. An empty (or ".") `relative` gives `base` itself.
[[nodiscard]] std::string join_inside(std::string_view base, std::string_view relative);

// True when something (file or folder) is at the path; symlinks are followed.
[[nodiscard]] bool exists(const std::string& path);
[[nodiscard]] bool is_file(const std::string& path);
[[nodiscard]] bool is_folder(const std::string& path);

// Whole contents of a regular file of at most kMaxReadBytes. The open never
// blocks; a missing file, a folder, FIFO or device, a larger file or a read
// error is a failure naming the path and the reason, `contents` then empty.
IoResult read(const std::string& path, std::string& contents);
// The same without the reason: nullopt on any failure.
[[nodiscard]] std::optional<std::string> read(const std::string& path);
// Byte size of a regular file; nullopt otherwise.
[[nodiscard]] std::optional<std::uint64_t> size(const std::string& path);
// Names inside a folder (no "." or ".."), sorted; nullopt when not a folder.
[[nodiscard]] std::optional<std::vector<std::string>> list(const std::string& path);

// Creates or truncates the file. Parent folders are not created. Neither this
// nor append writes through a symlink or into anything but a regular file
// (a FIFO fails at once instead of waiting for a reader).
IoResult write(const std::string& path, std::string_view bytes);
// Creates the file when missing, then adds the bytes at its end.
IoResult append(const std::string& path, std::string_view bytes);
// Moves `from` onto `to`, replacing a file already there in one step.
IoResult rename_over(const std::string& from, const std::string& to);
// Removes a file or an empty folder; a missing path is a failure (ENOENT).
IoResult remove(const std::string& path);
// mkdir -p; succeeds when the folder already exists.
IoResult make_folders(const std::string& path);

// Writes a temporary file beside `path`, syncs it, renames it over `path` and
// syncs the folder. The temporary file gets a fresh name ("<name>.tmp.XXXXXX")
// created exclusively, so nothing already in the folder (a symlink, another
// file) is followed, truncated or reused. On any failure before the rename the
// target is untouched and the partial temporary file is removed; on a rename
// failure the temporary file is kept or removed as `mode` says. The file is
// locked (flock) from its creation until the rename. After a success,
// temporary files of `path` that this process kept, and those that are
// unlocked and older than kAbandonedAfterSeconds (a crash's leftovers), are
// removed; another writer's file in progress is left alone. A failing folder
// sync after a successful rename is reported too, although the target then
// already holds the new bytes.
IoResult write_atomic(const std::string& path, std::string_view bytes,
                      AtomicWriteMode mode = AtomicWriteMode::RemoveTempOnRenameFailure);

// Regular files write_atomic may have left beside `path` ("<name>.tmp" and
// "<name>.tmp.XXXXXX"), as full paths, sorted.
[[nodiscard]] std::vector<std::string> temporary_files(const std::string& path);

// Without this a write past the process's file-size limit (ulimit -f)
// raises SIGXFSZ, which ends the process mid-write; ignored, the write fails
// with EFBIG and is reported like a full disk. Called once at start-up.
void ignore_file_size_limit_signal();

// Steps of write_atomic, for the test fault hook.
enum class AtomicWriteStep { OpenTemp, WriteTemp, SyncTemp, CloseTemp, Rename, SyncFolder };
// Test hook: a step for which it returns true fails as if the system refused it
// (EIO). nullptr (the default) disables it.
using AtomicWriteFault = bool (*)(AtomicWriteStep step);
void set_atomic_write_fault_for_tests(AtomicWriteFault fault);

}  // namespace engine::file_system
