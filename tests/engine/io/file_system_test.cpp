/*
 * Checks the file helpers against a real temporary folder: reading, writing, appending, listing,
 * renaming, removing and joining paths. Failures come back as values, either an IoResult with an
 * errno code and a text or an empty optional, so the tests look at the reason as well as the
 * refusal. Reads follow a link as long as it ends at a regular file within the size cap; writes
 * refuse a link outright. Each test that touches the disk makes its own folder, so none depends on
 * files left by another.
 */
#include "engine/io/file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/io/sha256.h"
#include "tests/support/temp_user_folder.h"

namespace fs = engine::file_system;

namespace {

TEST(FileSystem, WriteTruncatesAndReadGivesBytesBack) {
    juego_test::TempUserFolder folder;
    const std::string file = folder.file("datos.bin");
    // The explicit length keeps the NUL and what follows it; built from the pointer alone the
    // string would be just "a".
    const std::string binary("a\0b\nc", 5);

    // Longer than the second content on purpose: if write did not truncate, the tail of this text
    // would remain and the size would not be 5.
    ASSERT_TRUE(fs::write(file, "a much longer first content"));
    ASSERT_TRUE(fs::write(file, binary));
    EXPECT_EQ(fs::read(file), binary);
    EXPECT_EQ(fs::size(file), 5u);
    EXPECT_TRUE(fs::is_file(file));
    EXPECT_FALSE(fs::is_folder(file));
}

TEST(FileSystem, AppendCreatesThenAddsAtTheEnd) {
    juego_test::TempUserFolder folder;
    const std::string file = folder.file("registro.jsonl");
    // The file does not exist yet, so the first append has to create it.
    ASSERT_TRUE(fs::append(file, "{\"a\":1}\n"));
    ASSERT_TRUE(fs::append(file, "{\"b\":2}\n"));
    EXPECT_EQ(fs::read(file), "{\"a\":1}\n{\"b\":2}\n");
}

TEST(FileSystem, MissingOrFolderPathsAreNotReadable) {
    juego_test::TempUserFolder folder;
    EXPECT_FALSE(fs::exists(folder.file("nada")));
    EXPECT_EQ(fs::read(folder.file("nada")), std::nullopt);
    // A folder exists but has no contents to give, so reading it and asking its size both yield
    // nothing, as for a missing file.
    EXPECT_EQ(fs::read(folder.path()), std::nullopt);
    EXPECT_EQ(fs::size(folder.path()), std::nullopt);
    EXPECT_EQ(fs::read(""), std::nullopt);
    EXPECT_FALSE(fs::exists(""));
}

// What a player's folder may hold instead of a file: each read fails at once
// with its reason, never blocks and never reads past the cap.
TEST(FileSystem, ReadsOnlyRegularFilesWithinTheCap) {
    juego_test::TempUserFolder folder;
    const std::string fifo = folder.file("fifo");
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test
    // here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string zero = folder.file("cero");
    // The link is followed to a device that never ends, so a read without a check of the file type
    // would run up to the cap.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string dangling = folder.file("colgante");
    ASSERT_EQ(::symlink(folder.file("no_existe").c_str(), dangling.c_str()), 0);
    const std::string big = folder.file("grande");
    // One byte over the cap, next to a file of exactly the cap below, to pin the limit as
    // inclusive.
    ASSERT_TRUE(fs::write(big, std::string(fs::kMaxReadBytes + 1, 'x')));
    const std::string at_cap = folder.file("justo");
    ASSERT_TRUE(fs::write(at_cap, std::string(fs::kMaxReadBytes, 'y')));
    const std::string linked = folder.file("enlace");
    ASSERT_EQ(::symlink(at_cap.c_str(), linked.c_str()), 0);

    struct Case {
        std::string path;
        int code;
        const char* reason;
    };
    // A folder shares the wording "not a regular file" but keeps its own code, EISDIR. A dangling
    // link gives the same ENOENT as a missing name.
    const Case cases[] = {
        {fifo, EINVAL, "not a regular file"},
        {zero, EINVAL, "not a regular file"},
        {"/dev/null", EINVAL, "not a regular file"},
        {folder.path(), EISDIR, "not a regular file"},
        {dangling, ENOENT, "could not open"},
        {folder.file("nada"), ENOENT, "could not open"},
        {big, EFBIG, "larger than 16777216 bytes"},
    };
    for (const Case& c : cases) {
        // Starts non-empty to show that a failed read clears the caller's string, so old contents
        // cannot be taken for the file's.
        std::string contents = "previo";
        engine::IoResult result = fs::read(c.path, contents);
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_EQ(result.code, c.code) << c.path << ": " << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.path), std::string::npos) << result.error;
        EXPECT_TRUE(contents.empty()) << c.path;
        EXPECT_EQ(fs::read(c.path), std::nullopt) << c.path;
    }
    // The streamed digest refuses the same non-files.
    EXPECT_EQ(engine::sha256_file_hex(fifo), std::nullopt);
    EXPECT_EQ(engine::sha256_file_hex(zero), std::nullopt);
    EXPECT_EQ(fs::size(big), fs::kMaxReadBytes + 1);  // refused, not touched
    // A file of exactly the cap, also through a link, is read whole.
    EXPECT_EQ(fs::read(at_cap).value_or("").size(), fs::kMaxReadBytes);
    // value_or("") turns a failed read into size 0, which fails the comparison without touching an
    // empty optional.
    EXPECT_EQ(fs::read(linked).value_or("").size(), fs::kMaxReadBytes);
}

// A link at the name is refused rather than followed (even a dangling one,
// which would create a file wherever it points), and so is a FIFO.
TEST(FileSystem, WritesNeverGoThroughALinkOrIntoAFifo) {
    juego_test::TempUserFolder folder;
    const std::string other = folder.file("otra.json");
    ASSERT_TRUE(fs::write(other, "ajena"));
    const std::string link = folder.file("enlace");
    ASSERT_EQ(::symlink(other.c_str(), link.c_str()), 0);
    const std::string dangling = folder.file("colgante");
    ASSERT_EQ(::symlink(folder.file("creado_por_el_enlace").c_str(), dangling.c_str()), 0);
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    // Both ways of writing are tried on each name, as append must refuse the same things as write.
    // An ordinary blocking open of a FIFO for writing would wait for a reader.
    for (const std::string& path : {link, dangling, fifo}) {
        EXPECT_FALSE(fs::write(path, "nuevo").ok) << path;
        EXPECT_FALSE(fs::append(path, "nuevo").ok) << path;
    }
    // The file behind the first link is unchanged, and the dangling link's target was not created.
    EXPECT_EQ(fs::read(other), "ajena");
    EXPECT_FALSE(fs::exists(folder.file("creado_por_el_enlace")));
}

TEST(FileSystem, WriteIntoMissingFolderFailsWithItsReason) {
    juego_test::TempUserFolder folder;
    // write does not create the missing parent folder; make_folders is the call for that.
    engine::IoResult result = fs::write(folder.file("falta/x.txt"), "x");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.code, ENOENT);
    EXPECT_NE(result.error.find("falta/x.txt"), std::string::npos) << result.error;
}

TEST(FileSystem, MakeFoldersIsRecursiveAndIdempotent) {
    juego_test::TempUserFolder folder;
    // The doubled and the trailing slash must not count as folders with empty names. The second
    // call finds everything in place and still succeeds.
    const std::string deep = folder.file("a/b//c/");
    ASSERT_TRUE(fs::make_folders(deep));
    EXPECT_TRUE(fs::is_folder(folder.file("a/b/c")));
    EXPECT_TRUE(fs::make_folders(deep));

    // A file in the way is reported, not taken for a folder.
    ASSERT_TRUE(fs::write(folder.file("archivo"), "x"));
    engine::IoResult blocked = fs::make_folders(folder.file("archivo/sub"));
    EXPECT_FALSE(blocked.ok);
    // "archivo" is a file, so nothing can be created below it.
    EXPECT_EQ(blocked.code, ENOTDIR);
}

TEST(FileSystem, ListIsSortedAndSkipsDotEntries) {
    juego_test::TempUserFolder folder;
    // Written in the order b, a so that a sorted result is not just the order of creation. The
    // entries are bare names, and folders are listed along with files.
    ASSERT_TRUE(fs::write(folder.file("b.txt"), ""));
    ASSERT_TRUE(fs::write(folder.file("a.txt"), ""));
    ASSERT_TRUE(fs::make_folders(folder.file("c")));
    EXPECT_EQ(fs::list(folder.path()), (std::vector<std::string>{"a.txt", "b.txt", "c"}));
    EXPECT_EQ(fs::list(folder.file("a.txt")), std::nullopt);
    EXPECT_EQ(fs::list(folder.file("nada")), std::nullopt);
}

TEST(FileSystem, RenameOverReplacesAndRemoveDeletes) {
    juego_test::TempUserFolder folder;
    ASSERT_TRUE(fs::write(folder.file("nuevo"), "nuevo"));
    ASSERT_TRUE(fs::write(folder.file("viejo"), "viejo"));
    ASSERT_TRUE(fs::rename_over(folder.file("nuevo"), folder.file("viejo")));
    EXPECT_EQ(fs::read(folder.file("viejo")), "nuevo");
    EXPECT_FALSE(fs::exists(folder.file("nuevo")));

    // The first rename used up its source, so repeating it fails with ENOENT.
    EXPECT_EQ(fs::rename_over(folder.file("nuevo"), folder.file("viejo")).code, ENOENT);

    ASSERT_TRUE(fs::remove(folder.file("viejo")));
    EXPECT_FALSE(fs::exists(folder.file("viejo")));
    EXPECT_EQ(fs::remove(folder.file("viejo")).code, ENOENT);

    ASSERT_TRUE(fs::make_folders(folder.file("vacia")));
    // remove also takes an empty folder.
    EXPECT_TRUE(fs::remove(folder.file("vacia")));
}

TEST(FileSystem, JoinInsideNeverLeavesTheBase) {
    struct Case {
        const char* relative;
        const char* expected;
    };
    // An empty result means refusal. Empty and "." parts are dropped, so "./a//b/" becomes
    // "/base/a/b". A ".." part is refused wherever it stands, even in "a/..", which would end at
    // the base itself; "a..b" is an ordinary name.
    const Case cases[] = {
        {"opciones.cfg", "/base/opciones.cfg"},
        {"registros/a.jsonl", "/base/registros/a.jsonl"},
        {"./a//b/", "/base/a/b"},
        {"", "/base"},
        {".", "/base"},
        {"a..b", "/base/a..b"},
        {"..", ""},
        {"a/../../etc/passwd", ""},
        {"a/..", ""},
        {"/etc/passwd", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fs::join_inside("/base/", c.relative), c.expected) << c.relative;
    // Three bytes with a NUL in the middle: a system call would stop at it and use the name "a",
    // so the path is refused.
    EXPECT_EQ(fs::join_inside("/base", std::string_view("a\0b", 3)), "");
    EXPECT_EQ(fs::join_inside("", "a"), "");
}

}  // namespace
