// Installed files replace their targets only when committed, take the mode of what they are
// and never write through a symbolic link.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "InstallerTestSupport.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "installer/YInstallFileWriter.h"
#include "io/IoTexts.h"
#include "support/FileSizeLimit.h"
#include "support/SystemSandbox.h"

namespace {

using namespace installtest;

TEST(YInstallFileWriterTest, ReplacesOnlyWhenCommitted)
{
    SystemSandbox sandbox;
    const std::string target = sandbox.Path() + "/tool";
    WriteText(target, "old");
    // This gives the old file mode 0744. The execute bit sets it apart from the 0644 expected
    // later, so a mode carried over from the replaced file would show.
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    {
        // The inner scope destroys this writer without a Commit, so its temporary must be gone by
        // the time the checks below run.
        YInstallFileWriter writer(Y(target), false);
        writer.Write("abandoned", 9);
    }
    EXPECT_EQ(ReadText(target), "old");
    // A temporary left behind would appear here as a further name. The test itself made only
    // "tool"; the other three folders belong to the sandbox.
    EXPECT_EQ(Tree(sandbox.Path()), (std::vector<std::string>{"home", "root", "tmp", "tool"}));

    YInstallFileWriter writer(Y(target), false);
    writer.Write("new ", 4);
    writer.Write("content", 7);
    // The count adds up over the writes: 4 bytes for "new " with its space and 7 for "content".
    EXPECT_EQ(writer.GetWritten(), 11);
    writer.Commit();
    EXPECT_EQ(ReadText(target), "new content");
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0644, with 077 it is 0600.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0644u & ~mask) << "a document, whatever mode the old file had";
}

TEST(YInstallFileWriterTest, LinkAtTheTargetIsReplaced)
{
    SystemSandbox sandbox;
    WriteText(sandbox.Path() + "/victim", "precious");
    fs::create_symlink(sandbox.Path() + "/victim", sandbox.Path() + "/link");
    // The target is given by the link's own path. Opening it for writing in the usual way would
    // follow the link and change "victim".
    YInstallFileWriter writer(Y(sandbox.Path() + "/link"), false);
    writer.Write("x", 1);
    writer.Commit();
    EXPECT_EQ(ReadText(sandbox.Path() + "/victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(sandbox.Path() + "/link"));
}

// Another file put under the temporary's name before the commit, while the writer still holds
// its file or after it finished it, is not renamed into the target's place, nor removed.
TEST(YInstallFileWriterTest, OnlyTheFileItWroteTakesTheTargetsPlace)
{
    // The first round leaves it to Commit to finish the file, the second has Finish called
    // beforehand. The swap must be noticed in both.
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "still open");
        SystemSandbox sandbox;
        const std::string target = sandbox.Path() + "/tool";
        WriteText(target, "old");
        WriteText(sandbox.Path() + "/other", "another writer's");
        YInstallFileWriter writer(Y(target), false);
        writer.Write("new", 3);
        if (finished)
            writer.Finish();
        std::string temporary;
        // The temporary lies in the target's folder and its full name is not known here, so it is
        // found by its start: rfind with position 0 matches only at the beginning.
        for (const auto& entry : fs::directory_iterator(sandbox.Path())) {
            if (entry.path().filename().string().rfind("tool.part-", 0) == 0)
                temporary = entry.path().string();
        }
        ASSERT_FALSE(temporary.empty());
        // The rename puts another file under the temporary's name. The file the writer wrote loses
        // that name, so the name alone no longer tells whose content would be moved.
        fs::rename(sandbox.Path() + "/other", temporary);
        std::string message;
        int32_t code = 0;
        try {
            writer.Commit();
        } catch (const YException& error) {
            message = S(error.GetMessage());
            code = error.GetCode();
        }
        YFormatter expected{YString(IoTexts::FileCouldNotBeReplacedBecause)};
        expected << Y(target) << YString(IoTexts::WrittenFileTakenOver);
        EXPECT_EQ(message, S(expected.ToString()));
        // Both values keep their initial state when Commit does not throw, so a commit that goes
        // through fails here and on the message.
        EXPECT_EQ(code, 256);
        EXPECT_EQ(ReadText(target), "old");
        EXPECT_EQ(ReadText(temporary), "another writer's");
    }
}

// The create message names the system's reason, not a guess at a write-protected file: a missing
// folder, and a name whose temporary is longer than the file system takes.
TEST(YInstallFileWriterTest, ACreateFailureSaysTheSystemsReason)
{
    SystemSandbox sandbox;
    struct Case
    {
        std::string target;
        int error;
    };
    // A name of 250 characters fits the usual limit of 255 by itself, but ".part-" alone brings
    // the temporary's name to 256.
    const Case cases[] = {{sandbox.Path() + "/none/file", ENOENT},
                          {sandbox.Path() + "/" + std::string(250, 'n'), ENAMETOOLONG}};
    for (const Case& c : cases) {
        try {
            // The constructor has to throw by itself, before any Write or Commit, since FAIL on
            // the next line ends the test.
            YInstallFileWriter writer(Y(c.target), false);
            FAIL() << c.target << " was created";
        } catch (const YException& error) {
            EXPECT_EQ(error.GetCode(), 257);
            EXPECT_EQ(S(error.GetMessage()),
                      "File \"" + c.target + "\" could not be created: " + std::strerror(c.error) + ".");
        }
    }
}

// A read-only file system, and a target that may not be replaced (an immutable file): the system's
// reason follows the text.
TEST(YInstallFileWriterTest, TheSystemsReasonIsNamed)
{
    SystemSandbox sandbox;
    const std::string target = sandbox.Path() + "/file";
    struct Case
    {
        YFile::FaultPoint point;
        int error;
    };
    for (const Case c : {Case{YFile::FaultPoint::Open, EROFS}, Case{YFile::FaultPoint::Rename, EROFS},
                         Case{YFile::FaultPoint::Rename, EPERM}}) {
        const YFile::FaultPoint point = c.point;
        const int error = c.error;
        // The hook fails just the chosen operation with the given errno and returns 0 for the
        // others, which lets them go ahead. An Open fault thus ends the attempt early, a Rename
        // fault only once the content is written.
        YFile::SetFaultHook(
            [point, error](YFile::FaultPoint at, const YString&) { return at == point ? error : 0; });
        std::string message;
        try {
            YInstallFileWriter writer(Y(target), false);
            writer.Write("x", 1);
            writer.Commit();
        } catch (const YException& error) {
            message = S(error.GetMessage());
        }
        // The hook is set for the whole class, not for one writer, so it is taken out before the
        // checks and the next case.
        YFile::SetFaultHook(nullptr);
        // The text stops before the verb because the message differs with the step that failed: a
        // file not created or one not replaced.
        EXPECT_NE(message.find("\"" + target + "\" could not be "), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
    }
}

TEST(YInstallFileWriterTest, AFileLargerThanTheSizeLimitSaysSo)
{
    SystemSandbox sandbox;
    const std::string target = sandbox.Path() + "/big";
    const std::string bytes(65536, 'x');
    std::string message;
    {
        // The limit lasts only for this block, so it no longer applies when the checks below run.
        const FileSizeLimit limit(4096);
        // Without a working limit the write would simply succeed and the test would say nothing
        // about the message.
        ASSERT_TRUE(limit.IsSet());
        try {
            YInstallFileWriter writer(Y(target), false);
            // 65536 bytes are sixteen times the limit. Write and Commit share one try block, so
            // the error may surface in either.
            writer.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
            writer.Commit();
        } catch (const YException& error) {
            message = S(error.GetMessage());
        }
    }
    YFormatter expected{YString(IoTexts::FileSizeLimitError)};
    expected << Y(target);
    EXPECT_EQ(message, S(expected.ToString()));
    // There was no target before, so even a partly written file under its name would be a failure.
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
