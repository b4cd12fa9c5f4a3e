#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "engine/io/file_system.h"
#include "tests/support/temp_user_folder.h"

namespace fs = engine::file_system;
using engine::file_system::AtomicWriteMode;
using engine::file_system::AtomicWriteStep;

namespace {

AtomicWriteStep g_failing_step;

bool fail_chosen_step(AtomicWriteStep step) {
    return step == g_failing_step;
}

// Installs the fault hook for one test and always removes it.
class FailStep {
public:
    explicit FailStep(AtomicWriteStep step) {
        g_failing_step = step;
        fs::set_atomic_write_fault_for_tests(&fail_chosen_step);
    }
    ~FailStep() { fs::set_atomic_write_fault_for_tests(nullptr); }
};

// Moves a file's times back past the age at which a leftover counts as abandoned.
void age(const std::string& path) {
    const std::time_t then = std::time(nullptr) - fs::kAbandonedAfterSeconds - 5;
    const timeval times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

const std::string kOld = "{\"version\":1,\"oleada\":3}";
const std::string kNew = "{\"version\":1,\"oleada\":4}";

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    ASSERT_TRUE(fs::write(target, kOld));

    ASSERT_TRUE(fs::write_atomic(target, kNew));
    EXPECT_EQ(fs::read(target), kNew);
    EXPECT_EQ(fs::list(folder.path()), std::vector<std::string>{"partida.json"});
}

TEST(AtomicWrite, CreatesAMissingTarget) {
    juego_test::TempUserFolder folder;
    ASSERT_TRUE(fs::write_atomic(folder.file("nuevo.json"), kNew));
    EXPECT_EQ(fs::read(folder.file("nuevo.json")), kNew);
}

TEST(AtomicWrite, AFailureBeforeTheRenameLeavesTheTargetAndNoTemporaryFile) {
    for (AtomicWriteStep step : {AtomicWriteStep::OpenTemp, AtomicWriteStep::WriteTemp,
                                 AtomicWriteStep::SyncTemp, AtomicWriteStep::CloseTemp}) {
        for (AtomicWriteMode mode :
             {AtomicWriteMode::RemoveTempOnRenameFailure, AtomicWriteMode::KeepTempOnRenameFailure}) {
            juego_test::TempUserFolder folder;
            const std::string target = folder.file("partida.json");
            ASSERT_TRUE(fs::write(target, kOld));

            FailStep fault(step);
            engine::IoResult result = fs::write_atomic(target, kNew, mode);
            EXPECT_FALSE(result.ok) << static_cast<int>(step);
            EXPECT_EQ(result.code, EIO);
            EXPECT_FALSE(result.error.empty());
            EXPECT_EQ(fs::read(target), kOld) << static_cast<int>(step);
            EXPECT_EQ(fs::list(folder.path()), std::vector<std::string>{"partida.json"}) << static_cast<int>(step);
        }
    }
}

TEST(AtomicWrite, ARenameFailureKeepsTheOldBytesAndTheTempFileAsAsked) {
    struct Case {
        AtomicWriteMode mode;
        bool temp_left;
    };
    for (Case c : {Case{AtomicWriteMode::RemoveTempOnRenameFailure, false},
                   Case{AtomicWriteMode::KeepTempOnRenameFailure, true}}) {
        juego_test::TempUserFolder folder;
        const std::string target = folder.file("partida.json");
        ASSERT_TRUE(fs::write(target, kOld));

        FailStep fault(AtomicWriteStep::Rename);
        engine::IoResult result = fs::write_atomic(target, kNew, c.mode);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("rename"), std::string::npos) << result.error;
        EXPECT_EQ(fs::read(target), kOld);
        const std::vector<std::string> temps = fs::temporary_files(target);
        ASSERT_EQ(temps.size(), c.temp_left ? 1u : 0u);
        if (c.temp_left) {
            EXPECT_EQ(fs::read(temps[0]), kNew);
        }
    }
}

// A real refusal from the system: the target name is taken by a folder that
// is not empty, which rename() cannot replace.
TEST(AtomicWrite, RealRenameRefusalLeavesTheFolderInPlace) {
    for (AtomicWriteMode mode :
         {AtomicWriteMode::RemoveTempOnRenameFailure, AtomicWriteMode::KeepTempOnRenameFailure}) {
        juego_test::TempUserFolder folder;
        const std::string target = folder.file("partida.json");
        ASSERT_TRUE(fs::make_folders(target));
        ASSERT_TRUE(fs::write(target + "/dentro", kOld));

        engine::IoResult result = fs::write_atomic(target, kNew, mode);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.code, 0);
        EXPECT_TRUE(fs::is_folder(target));
        EXPECT_EQ(fs::read(target + "/dentro"), kOld);
        EXPECT_EQ(fs::temporary_files(target).size(), mode == AtomicWriteMode::KeepTempOnRenameFailure ? 1u : 0u);
    }
}

// Whatever already sits at a temporary name, a link to another save above
// all, is neither followed nor reused; only the game's own leftovers (plain
// files under its temporary names) are cleared once a write succeeds.
TEST(AtomicWrite, NothingAtATemporaryNameIsFollowedAndOwnLeftoversGo) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    const std::string other = folder.file("otra.json");
    ASSERT_TRUE(fs::write(target, kOld));
    ASSERT_TRUE(fs::write(other, "ajena"));
    ASSERT_EQ(::symlink(other.c_str(), (target + ".tmp").c_str()), 0);
    ASSERT_TRUE(fs::make_folders(target + ".tmp.carpet"));
    ASSERT_TRUE(fs::write(target + ".tmp.Ab3xY9", "restos"));  // a crash's leftover, long ago
    age(target + ".tmp.Ab3xY9");
    ASSERT_TRUE(fs::write(target + ".tmp.bak", "del jugador"));
    ASSERT_TRUE(fs::write(other + ".tmp", "restos de otra"));
    ASSERT_EQ(fs::temporary_files(target), std::vector<std::string>{target + ".tmp.Ab3xY9"});

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(fs::write_atomic(target, kNew));
    EXPECT_EQ(fs::read(target), kNew);
    EXPECT_EQ(fs::read(other), "ajena");
    EXPECT_EQ(fs::read(target + ".tmp"), "ajena");  // the link is still there, untouched
    EXPECT_EQ(fs::list(folder.path()),
              (std::vector<std::string>{"otra.json", "otra.json.tmp", "partida.json", "partida.json.tmp",
                                        "partida.json.tmp.bak", "partida.json.tmp.carpet"}));

    // The file keeps the usual permissions, not a private temporary file's.
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0644 & ~mask);
}

TEST(AtomicWrite, AStaleTemporaryFileOfTheOldNameIsRemovedAfterASuccess) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    ASSERT_TRUE(fs::write(target + ".tmp", kOld));
    ASSERT_TRUE(fs::write_atomic(target, kNew));
    EXPECT_EQ(fs::list(folder.path()), std::vector<std::string>{"partida.json"});
}

TEST(AtomicWrite, AFolderSyncFailureIsReportedAfterTheReplace) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    ASSERT_TRUE(fs::write(target, kOld));

    FailStep fault(AtomicWriteStep::SyncFolder);
    engine::IoResult result = fs::write_atomic(target, kNew);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(fs::read(target), kNew);
    EXPECT_TRUE(fs::temporary_files(target).empty());
}

// Another writer's temporary file may sit beside the target at any moment:
// it is removed only when it is this process's own leftover, or unlocked and
// old; a file being written (locked) or just made (young) stays.
TEST(AtomicWrite, OnlyOwnOrAbandonedTemporaryFilesAreRemoved) {
    struct Case {
        const char* name;
        bool old;
        bool locked;
        bool removed;
    };
    const Case cases[] = {
        {"young and unlocked (another writer just made it)", false, false, false},
        {"young and locked (another writer is writing it)", false, true, false},
        {"old and locked (a slow writer)", true, true, false},
        {"old and unlocked (a crash long ago)", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        juego_test::TempUserFolder folder;
        const std::string target = folder.file("partida.json");
        const std::string other = target + ".tmp.Otro01";
        ASSERT_TRUE(fs::write(other, "a medias"));
        if (c.old) age(other);
        const int held = ::open(other.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        if (c.locked) ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

        ASSERT_TRUE(fs::write_atomic(target, kNew));
        EXPECT_EQ(fs::read(target), kNew);
        EXPECT_EQ(fs::exists(other), !c.removed);
        ::close(held);
    }

    // This process's own file kept by a failed rename goes at the next
    // success, however young.
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    {
        FailStep fault(AtomicWriteStep::Rename);
        ASSERT_FALSE(fs::write_atomic(target, kOld, AtomicWriteMode::KeepTempOnRenameFailure));
    }
    ASSERT_EQ(fs::temporary_files(target).size(), 1u);
    ASSERT_TRUE(fs::write_atomic(target, kNew));
    EXPECT_TRUE(fs::temporary_files(target).empty());
    EXPECT_EQ(fs::read(target), kNew);
}

// Two processes replacing one file as fast as they can: every write of
// either succeeds (neither removes the other's file before its rename), and
// the file always holds one complete version.
TEST(AtomicWrite, TwoProcessesWritingOneFileNeverBreakEachOther) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    constexpr int kWrites = 300;
    const std::string mine(2000, 'a');
    const std::string theirs(3000, 'b');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        for (int i = 0; i < kWrites; ++i)
            if (!fs::write_atomic(target, theirs, AtomicWriteMode::KeepTempOnRenameFailure)) ++failures;
        ::_exit(failures > 100 ? 100 : failures);
    }
    int failures = 0;
    int torn = 0;
    for (int i = 0; i < kWrites; ++i) {
        if (!fs::write_atomic(target, mine, AtomicWriteMode::KeepTempOnRenameFailure)) ++failures;
        const std::string now = fs::read(target).value_or("");
        if (now != mine && now != theirs) ++torn;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes of the other process that failed";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(fs::temporary_files(target).empty());
}

// ulimit -f: with the signal ignored, a write past the limit fails with
// EFBIG, the target keeps its bytes and the process lives on.
TEST(AtomicWrite, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    ASSERT_TRUE(fs::write(target, kOld));
    fs::ignore_file_size_limit_signal();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    engine::IoResult result = fs::write_atomic(target, std::string(4096, 'x'));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.code, EFBIG);
    EXPECT_EQ(result.cause(), "File too large");
    EXPECT_EQ(fs::read(target), kOld);
    EXPECT_TRUE(fs::temporary_files(target).empty());
}

}  // namespace
