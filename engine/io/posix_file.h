#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/io_result.h"

// Internal helpers shared by the io sources; not part of the public API.
namespace engine::posix_file {

// Owns a file descriptor; closes it on destruction when not closed explicitly.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Takes `fd`, closing the one held before.
    void reset(int fd);
    // Gives the descriptor up without closing it.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Returns 0 or the errno of close(); a close error may mean lost data.
    int close();

private:
    int fd_;
};

// open() retried on EINTR.
int open_retrying(const std::string& path, int flags, int mode = 0644);
// Opens an existing file for reading and accepts only a regular file. The
// open never blocks (a FIFO without a writer, a device); a folder, FIFO,
// socket or device is refused. On success `fd` holds the file and `size` its
// length in bytes.
IoResult open_regular_for_reading(const std::string& path, Descriptor& fd, std::uint64_t& size);
// Writes every byte, retrying short writes and EINTR. Returns 0 or errno.
int write_all(int fd, std::string_view bytes);
// "<action> <path>: <strerror>", carrying the errno.
IoResult system_failure(std::string_view action, const std::string& path, int err);

}  // namespace engine::posix_file
