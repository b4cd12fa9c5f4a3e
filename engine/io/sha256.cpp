/*
 * Computes SHA-256 through OpenSSL's EVP interface, for bytes in memory or for a file read in
 * chunks. Both routes take a context from new_context(), feed it data and end in finish_hex(). The
 * unique_ptr frees the context on every return path.
 */
#include "engine/io/sha256.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/io/posix_file.h"

namespace engine {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;

DigestContext new_context() {
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // A failed init drops the context too, so callers need only one null test for both failures.
    if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
    return context;
}

// Finalising ends the digest: the context takes no more data afterwards. Each byte gives two
// characters, high half first, so 0xAF becomes "af" and 32 bytes become 64 characters.
std::optional<std::string> finish_hex(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0f];
    }
    return text;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
    DigestContext context = new_context();
    // Failure gives an empty string, which cannot be mistaken for a digest.
    if (!context || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) return {};
    return finish_hex(context.get()).value_or(std::string{});
}

std::optional<std::string> sha256_file_hex(const std::string& path) {
    // A FIFO or device could block or never end: regular files only.
    posix_file::Descriptor fd(-1);
    // Filled by the open call but not used: the loop below runs until read() reports the end,
    // whatever the length was at opening.
    std::uint64_t size = 0;
    if (!posix_file::open_regular_for_reading(path, fd, size)) return std::nullopt;

    DigestContext context = new_context();
    if (!context) return std::nullopt;
    // Streamed, so a large file never has to fit in memory.
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(got)) != 1) return std::nullopt;
    }
    return finish_hex(context.get());
}

}  // namespace engine
