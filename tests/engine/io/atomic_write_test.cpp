#include <gtest/gtest.h>

#include <cerrno>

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

const std::string kOld = "{\"version\":1,\"oleada\":3}";
const std::string kNew = "{\"version\":1,\"oleada\":4}";

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    ASSERT_TRUE(fs::write(target, kOld));

    ASSERT_TRUE(fs::write_atomic(target, kNew));
    EXPECT_EQ(fs::read(target), kNew);
    EXPECT_FALSE(fs::exists(target + ".tmp"));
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
            EXPECT_FALSE(fs::exists(target + ".tmp")) << static_cast<int>(step);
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
        EXPECT_EQ(fs::exists(target + ".tmp"), c.temp_left);
        if (c.temp_left) {
            EXPECT_EQ(fs::read(target + ".tmp"), kNew);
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
        EXPECT_EQ(fs::exists(target + ".tmp"), mode == AtomicWriteMode::KeepTempOnRenameFailure);
    }
}

TEST(AtomicWrite, AFolderInPlaceOfTheTempFileIsReported) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    ASSERT_TRUE(fs::write(target, kOld));
    ASSERT_TRUE(fs::make_folders(target + ".tmp"));

    engine::IoResult result = fs::write_atomic(target, kNew);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.code, EISDIR);
    EXPECT_EQ(fs::read(target), kOld);
}

TEST(AtomicWrite, AFolderSyncFailureIsReportedAfterTheReplace) {
    juego_test::TempUserFolder folder;
    const std::string target = folder.file("partida.json");
    ASSERT_TRUE(fs::write(target, kOld));

    FailStep fault(AtomicWriteStep::SyncFolder);
    engine::IoResult result = fs::write_atomic(target, kNew);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(fs::read(target), kNew);
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

}  // namespace
