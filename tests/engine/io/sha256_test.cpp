/*
 * Compares the in-memory digest with known values, then uses it as the reference for the digest of
 * a file.
 */
#include "engine/io/sha256.h"

#include <gtest/gtest.h>

#include "engine/io/file_system.h"
#include "tests/support/temp_user_folder.h"

namespace {

TEST(Sha256, KnownVectors) {
    EXPECT_EQ(engine::sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(engine::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in a 64-byte block for the padding and length, so a second
    // block is needed.
    EXPECT_EQ(engine::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Sha256, FileDigestMatchesTheBytesEvenAcrossReadChunks) {
    juego_test::TempUserFolder folder;
    std::string bytes;
    // The pattern repeats every 251 bytes, a prime, so chunks of a power-of-two size differ from
    // their neighbours and a lost or repeated one changes the digest.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 31 % 251);
    ASSERT_TRUE(engine::file_system::write(folder.file("grande.bin"), bytes));
    EXPECT_EQ(engine::sha256_file_hex(folder.file("grande.bin")), engine::sha256_hex(bytes));
}

TEST(Sha256, UnreadableFileHasNoDigest) {
    juego_test::TempUserFolder folder;
    EXPECT_EQ(engine::sha256_file_hex(folder.file("nada")), std::nullopt);
    EXPECT_EQ(engine::sha256_file_hex(folder.path()), std::nullopt);
}

}  // namespace
