/*
 * Wraps POSIX descriptors for the other io sources, turning failures into errno values or an
 * IoResult. Descriptor owns one descriptor, with -1 meaning that it holds none.
 * open_regular_for_reading() opens through open_retrying(), checks what was opened and leaves the
 * file in the caller's Descriptor. write_all() works on a raw descriptor and leaves closing to its
 * owner.
 */
#include "engine/io/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::posix_file {

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int Descriptor::close() {
    if (fd_ < 0) return 0;
    int result = ::close(fd_);
    // Forgotten even when close() failed, so the destructor cannot close the same number a second
    // time.
    fd_ = -1;
    // After EINTR the descriptor is already released on Linux; retrying could
    // close a descriptor another thread just opened.
    return result == 0 ? 0 : errno;
}

void Descriptor::reset(int fd) {
    // Being handed the number already held must not close it, or fd_ would name a dead descriptor.
    if (fd_ >= 0 && fd_ != fd) ::close(fd_);
    fd_ = fd;
}

int open_retrying(const std::string& path, int flags, int mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

IoResult open_regular_for_reading(const std::string& path, Descriptor& fd, std::uint64_t& size) {
    // Returns before fd is touched; every later failure leaves fd holding nothing.
    if (path.empty()) return IoResult::failure("empty path", ENOENT);
    fd.reset(open_retrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return system_failure("could not open", path, errno);
    struct stat info;
    // Inspects the open descriptor, not the path, so the file checked is the one read even if the
    // path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        // Saved first, because the close() inside reset() may overwrite errno.
        const int err = errno;
        fd.reset(-1);
        return system_failure("could not inspect", path, err);
    }
    if (!S_ISREG(info.st_mode)) {
        fd.reset(-1);
        const int err = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return IoResult::failure("not a regular file: " + path, err);
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return IoResult::success();
}

int write_all(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A short write continues where it stopped: if 4 of 10 bytes were taken, data moves on by
        // 4 and left becomes 6.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

IoResult system_failure(std::string_view action, const std::string& path, int err) {
    std::string reason(action);
    reason += ' ';
    reason += path;
    reason += ": ";
    reason += std::strerror(err);
    return IoResult::failure(std::move(reason), err);
}

}  // namespace engine::posix_file
