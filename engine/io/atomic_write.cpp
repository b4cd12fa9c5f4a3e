#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/io/file_system.h"
#include "engine/io/posix_file.h"

namespace engine::file_system {

using posix_file::Descriptor;
using posix_file::open_retrying;
using posix_file::system_failure;
using posix_file::write_all;

namespace {

AtomicWriteFault g_fault = nullptr;

// Returns EIO when the test hook fails this step, else the real result.
int injected(AtomicWriteStep step) {
    return (g_fault && g_fault(step)) ? EIO : 0;
}

std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void discard(const std::string& temp) {
    ::unlink(temp.c_str());
}

}  // namespace

void set_atomic_write_fault_for_tests(AtomicWriteFault fault) {
    g_fault = fault;
}

IoResult write_atomic(const std::string& path, std::string_view bytes, AtomicWriteMode mode) {
    if (path.empty()) return IoResult::failure("empty path", ENOENT);
    const std::string temp = path + ".tmp";

    if (int err = injected(AtomicWriteStep::OpenTemp))
        return system_failure("could not open temporary file", temp, err);
    Descriptor fd(open_retrying(temp, O_WRONLY | O_CREAT | O_TRUNC));
    if (!fd.valid()) return system_failure("could not open temporary file", temp, errno);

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
        return system_failure("could not rename temporary file over", path, err);
    }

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
