#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/file_system.h"

namespace engine {

// The user data folder and file operations on names relative to it
// ("opciones.cfg", "registros/partida.jsonl"). A name that is absolute or has a
// ".." component is refused: queries answer false/nullopt and changes fail.
// Operations that create something make the folder itself first, so the very
// first save of a fresh install works.
class UserData {
public:
    UserData() = delete;

    // Folder under the data home, also used to compute the default root.
    static constexpr const char* kGameFolder = "juego";
    // File in the folder that the running game keeps locked.
    static constexpr const char* kInstanceLock = "instancia.lock";

    // The override when set, else default_root().
    static std::string root();
    // $XDG_DATA_HOME/juego when that is set and absolute, else
    // $HOME/.local/share/juego (home from the password database when HOME is
    // unset); empty when no home can be found.
    static std::string default_root();
    static void set_root(std::string path);
    static bool has_root_override();
    // Drops the override: back to default_root().
    static void reset();

    // Absolute path of a relative name; "" or "." is the root itself.
    // Empty when the name is refused or there is no root.
    static std::string path(std::string_view relative);

    [[nodiscard]] static bool exists(std::string_view name);
    [[nodiscard]] static bool is_file(std::string_view name);
    [[nodiscard]] static bool is_folder(std::string_view name);
    [[nodiscard]] static std::optional<std::string> read(std::string_view name);
    // As file_system::read: a regular file within the size cap, or the reason.
    static IoResult read(std::string_view name, std::string& contents);
    [[nodiscard]] static std::optional<std::uint64_t> size(std::string_view name);
    [[nodiscard]] static std::optional<std::vector<std::string>> list(std::string_view name);
    [[nodiscard]] static std::optional<std::string> sha256_file_hex(std::string_view name);

    // write and write_atomic refuse (EFBIG, nothing written) more bytes than
    // a read takes, so every file written whole here can be read back.
    static IoResult write(std::string_view name, std::string_view bytes);
    static IoResult append(std::string_view name, std::string_view bytes);
    static IoResult write_atomic(std::string_view name, std::string_view bytes,
                                 file_system::AtomicWriteMode mode =
                                     file_system::AtomicWriteMode::RemoveTempOnRenameFailure);
    static IoResult rename_over(std::string_view from, std::string_view to);
    static IoResult remove(std::string_view name);
    static IoResult make_folders(std::string_view name);

    // Takes an exclusive lock (flock) on kInstanceLock in the folder, kept
    // until the process ends or unlock_instance(), so a second copy of the
    // game on the same folder can tell and stay out. Fails with EWOULDBLOCK
    // while another process holds it; any other failure (no folder can be
    // made, a link or FIFO at the name) carries its own reason. Calling it
    // again while held succeeds at once.
    static IoResult lock_instance();
    static void unlock_instance();
};

}  // namespace engine
