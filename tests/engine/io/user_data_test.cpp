/*
 * Exercises the static UserData interface against real files, using throwaway folders so the
 * player's own data is not touched. UserData keeps one process-wide root, which TempUserFolder
 * swaps in for a scope and puts back afterwards, so a folder guard has to be alive before a test
 * writes anything. Names go in relative to that root, and results come back as optionals or as an
 * IoResult whose code carries an errno value. The lock tests fork children, because a lock held by
 * this process can only be seen as taken from another one.
 */
#include "engine/io/user_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/temp_user_folder.h"

using engine::UserData;

namespace {

// Sets or unsets an environment variable for one scope.
class EnvVar {
public:
    // The old value is copied into a string before anything changes, since the pointer from getenv
    // may stop being valid once setenv runs. A variable set to empty text is remembered as set,
    // unlike one that was absent. Passing null as value unsets the variable.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserData, DefaultRootFollowsTheDataHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME wins over HOME. A relative, empty or unset one is ignored in
    // favour of HOME plus .local/share, and a trailing slash on HOME must not produce a double
    // slash.
    const Case cases[] = {
        {"/datos", "/home/ana", "/datos/juego"},
        {"relativa", "/home/ana", "/home/ana/.local/share/juego"},
        {"", "/home/ana/", "/home/ana/.local/share/juego"},
        {nullptr, "/home/ana", "/home/ana/.local/share/juego"},
    };
    for (const Case& c : cases) {
        // Both guards end with the loop pass, so the next case starts from the process's real
        // environment.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(UserData::default_root(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(UserData, PathRefusesNamesThatLeaveTheFolder) {
    juego_test::TempUserFolder folder;
    EXPECT_EQ(UserData::path("opciones.cfg"), folder.file("opciones.cfg"));
    EXPECT_EQ(UserData::path(""), folder.path());
    // Covers a plain climb, a climb hidden behind a subfolder, an absolute path and a bare parent.
    // The second one goes down one level and up two, so it ends outside even though it starts with
    // an ordinary folder.
    for (const char* bad : {"../fuera.json", "registros/../../x", "/etc/passwd", ".."}) {
        EXPECT_EQ(UserData::path(bad), "") << bad;
        EXPECT_FALSE(UserData::exists(bad)) << bad;
        EXPECT_EQ(UserData::read(bad), std::nullopt) << bad;
        engine::IoResult write = UserData::write(bad, "x");
        EXPECT_FALSE(write.ok) << bad;
        // EINVAL shows that the name itself was refused, rather than a file operation failing
        // later on.
        EXPECT_EQ(write.code, EINVAL);
    }
}

TEST(UserData, FirstWriteCreatesTheUserFolder) {
    juego_test::TempUserFolder folder;
    // Neither of these two levels exists yet, so the first write has to create both of them.
    UserData::set_root(folder.file("juego/anidado"));

    ASSERT_TRUE(UserData::write_atomic("partida.json", "{}"));
    ASSERT_TRUE(UserData::append("registros_linea.jsonl", "{}\n"));
    EXPECT_EQ(UserData::read("partida.json"), "{}");
    EXPECT_TRUE(UserData::is_file("partida.json"));
    // Compared as a vector, so the order counts as well as the names, and a leftover temporary
    // file would also fail here.
    EXPECT_EQ(UserData::list(""), (std::vector<std::string>{"partida.json", "registros_linea.jsonl"}));
}

TEST(UserData, OperationsWorkOnNamesInSubfolders) {
    juego_test::TempUserFolder folder;
    ASSERT_TRUE(UserData::make_folders("rendimiento"));
    EXPECT_TRUE(UserData::is_folder("rendimiento"));
    ASSERT_TRUE(UserData::write("rendimiento/a.json", "abc"));
    EXPECT_EQ(UserData::size("rendimiento/a.json"), 3u);
    EXPECT_EQ(UserData::sha256_file_hex("rendimiento/a.json"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Both names are relative to the root, so this moves the file out of its subfolder as well as
    // renaming it.
    ASSERT_TRUE(UserData::rename_over("rendimiento/a.json", "b.json"));
    EXPECT_EQ(UserData::read("b.json"), "abc");
    ASSERT_TRUE(UserData::remove("b.json"));
    EXPECT_FALSE(UserData::exists("b.json"));
    // The user folder itself cannot be removed through a name.
    EXPECT_FALSE(UserData::remove("").ok);
    EXPECT_FALSE(UserData::remove(".").ok);
}

// Whatever is written whole into the folder can be read back: one byte past
// the read cap is refused before anything is touched.
TEST(UserData, WritesLargerThanAReadTakesAreRefused) {
    juego_test::TempUserFolder folder;
    const std::size_t cap = engine::file_system::kMaxReadBytes;
    ASSERT_TRUE(UserData::write("partida.json", "antes"));
    for (bool atomic : {false, true}) {
        // One byte over the cap. Both the plain and the atomic write must refuse it, since either
        // could otherwise leave a file that read cannot return whole.
        const std::string big(cap + 1, 'x');
        engine::IoResult result = atomic ? UserData::write_atomic("partida.json", big) : UserData::write("partida.json", big);
        EXPECT_FALSE(result.ok) << atomic;
        EXPECT_EQ(result.code, EFBIG) << atomic;
        EXPECT_EQ(UserData::read("partida.json"), "antes");
        // A refused atomic write must not leave its temporary file next to the target.
        EXPECT_TRUE(engine::file_system::temporary_files(UserData::path("partida.json")).empty());
    }
    // Exactly the cap is still accepted, which pins the limit as inclusive.
    ASSERT_TRUE(UserData::write_atomic("partida.json", std::string(cap, 'y')));
    EXPECT_EQ(UserData::size("partida.json"), cap);
    EXPECT_EQ(UserData::read("partida.json").value_or("").size(), cap);
}

// Runs `body` in a child process; its exit code.
int in_child_process(const std::function<int()>& body) {
    const pid_t child = ::fork();
    // _exit ends the child without running exit handlers or flushing stdio buffers copied from the
    // parent, so test output is not printed twice and the child does not go on to run later tests.
    if (child == 0) ::_exit(body());
    int status = 0;
    // The fork failure is checked first, because waitpid with -1 would wait for any child. A child
    // ended by a signal also gives -1, which no expected exit code equals.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The running game's lock on its folder: a second process finds it taken
// (EWOULDBLOCK) until the first lets go; another folder is free.
TEST(UserData, OneProcessAtATimeHoldsTheFolder) {
    juego_test::TempUserFolder folder;
    ASSERT_TRUE(UserData::lock_instance());
    ASSERT_TRUE(UserData::lock_instance());  // held already
    EXPECT_TRUE(UserData::is_file(UserData::kInstanceLock));
    // Exit code 0 means the lock was taken, 1 that another process holds it, and 2 any other
    // error, so an unexpected failure is not mistaken for a held lock.
    auto try_lock = [] {
        // A forked child shares the parent's descriptor: drop that copy to be
        // a process of its own (the parent's lock stays).
        UserData::unlock_instance();
        const engine::IoResult result = UserData::lock_instance();
        return result ? 0 : result.code == EWOULDBLOCK ? 1 : 2;
    };
    EXPECT_EQ(in_child_process(try_lock), 1);
    {
        // Moves the root while the parent still holds the first folder's lock; the child inherits
        // the new root through fork and locks there.
        juego_test::TempUserFolder other;
        EXPECT_EQ(in_child_process(try_lock), 0);
    }
    UserData::unlock_instance();
    EXPECT_EQ(in_child_process(try_lock), 0);
}

// A link or FIFO at the lock's name is never followed or waited on.
TEST(UserData, TheLockIsNeverTakenThroughALinkOrAFifo) {
    for (bool fifo : {false, true}) {
        juego_test::TempUserFolder folder;
        const std::string lock = UserData::path(UserData::kInstanceLock);
        const std::string target = folder.file("otra.json");
        ASSERT_TRUE(UserData::write("otra.json", "ajena"));
        // The link points at an existing file, so following it would succeed in opening something.
        // Opening a FIFO that has no other end can block, which would hang the test instead of
        // failing it.
        ASSERT_EQ(fifo ? ::mkfifo(lock.c_str(), 0644) : ::symlink(target.c_str(), lock.c_str()), 0);
        const engine::IoResult result = UserData::lock_instance();
        EXPECT_FALSE(result.ok) << fifo;
        // A refusal here must not look like another running game holding the lock.
        EXPECT_NE(result.code, EWOULDBLOCK) << fifo;
        EXPECT_EQ(UserData::read("otra.json"), "ajena");
        UserData::unlock_instance();
    }
}

TEST(TempUserFolder, RestoresThePreviousRootAndRemovesItsFolder) {
    // This root is only stored and compared; nothing is written while it is active.
    UserData::set_root("/previo");
    std::string used;
    {
        juego_test::TempUserFolder folder;
        used = folder.path();
        EXPECT_EQ(UserData::root(), used);
        ASSERT_TRUE(UserData::write("x.txt", "x"));
    }
    EXPECT_EQ(UserData::root(), "/previo");
    EXPECT_FALSE(engine::file_system::exists(used));

    // With no override set beforehand, the guard must bring back that absence rather than store
    // the default path as an override.
    UserData::reset();
    {
        juego_test::TempUserFolder folder;
    }
    EXPECT_FALSE(UserData::has_root_override());
}

}  // namespace
