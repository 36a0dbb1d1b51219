#include "platform/core/AtomicFile.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.hpp"

namespace core {
namespace atomic_file_test {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The process id of a process that has ended (and been reaped), so no process has it for now.
long endedProcess() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(AtomicFileTest, WritesOwnerOnlyFilesInOwnerOnlyFoldersAndLeavesNoTemporary) {
    TemporaryFolder folder;
    fs::path file = folder.path() / "a" / "b" / "entry";
    ASSERT_TRUE(AtomicFile::write(file, std::string_view("first")));
    ASSERT_TRUE(AtomicFile::write(file, std::string_view("second")));
    EXPECT_EQ(readFile(file), "second");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folder.path() / "a"), 0700u);
    EXPECT_EQ(modeOf(folder.path() / "a" / "b"), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

// What AtomicFile::write answered in a child process whose files may not grow past limit bytes,
// as on a full disk or past a quota: the kernel fails the write that would pass it (EFBIG), and
// the child ignores the signal that would otherwise end it. Nullopt when the child did not get
// to answer.
std::optional<bool> writeUnderSizeLimit(const fs::path& file, const std::string& bytes,
                                        rlim_t limit) {
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) ::_exit(2);
        ::_exit(AtomicFile::write(file, std::string_view(bytes)) ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1) {
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 1;
}

TEST(AtomicFileTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
    // A store of a reader's settings and favourites, of a real size.
    std::string old;
    for (int i = 0; old.size() < 64 * 1024; ++i) old += "favourite " + std::to_string(i) + "\n";
    struct Case {
        const char* name;
        std::function<std::optional<bool>(const fs::path& file)> write;
    };
    const std::vector<Case> cases = {
        // A folder where the file should be: the temporary cannot even be made.
        {"a file in the way of the folder",
         [](const fs::path& file) {
             return std::optional<bool>(
                 AtomicFile::write(file / "inside", std::string_view("new")));
         }},
        {"a disk with no room at all",
         [](const fs::path& file) { return writeUnderSizeLimit(file, "new", 0); }},
        {"a disk that fills midway",
         [&](const fs::path& file) {
             return writeUnderSizeLimit(file, std::string(old.size(), 'n'), 16 * 1024);
         }},
        {"a photo's size past a quota",
         [](const fs::path& file) {
             return writeUnderSizeLimit(file, std::string(6 * 1024 * 1024, 'p'), 1024 * 1024);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        fs::path file = folder.path() / "entry";
        ASSERT_TRUE(AtomicFile::write(file, old));
        EXPECT_EQ(c.write(file), std::optional<bool>(false));
        EXPECT_TRUE(readFile(file) == old) << "the old file changed";
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  1);
    }
}

TEST(AtomicFileTest, TemporaryNamesAreRecognisedWithTheirWriter) {
    struct Case {
        const char* name;
        bool temporary;
        long pid;
    } cases[] = {
        {"settings.dat.tmp-123-AbC9xZ", true, 123},
        {"a.tmp-1.tmp-77-abcdef", true, 77},
        {"settings.dat", false, 0},
        {".tmp-12-abcdef", false, 0},
        {"x.tmp-12-abcde", false, 0},
        {"x.tmp--abcdef", false, 0},
        {"x.tmp-1x-abcdef", false, 0},
        {"x.tmp-abcdef", false, 0},
    };
    for (const Case& c : cases) {
        long pid = 0;
        EXPECT_EQ(AtomicFile::isTemporaryName(c.name, &pid), c.temporary) << c.name;
        if (c.temporary) {
            EXPECT_EQ(pid, c.pid) << c.name;
        }
    }
}

TEST(AtomicFileTest, SweepRemovesOnlyTemporariesOfEndedWriters) {
    TemporaryFolder folder;
    long ended = endedProcess();
    std::string live = std::to_string(::getpid());
    writeFile(folder.path() / ("entry.tmp-" + std::to_string(ended) + "-aaaaaa"), "stale");
    writeFile(folder.path() / ("entry.tmp-" + live + "-bbbbbb"), "mid-write");
    writeFile(folder.path() / "entry", "kept");
    writeFile(folder.path() / "entry.tmp-notes", "not ours");

    EXPECT_EQ(AtomicFile::sweepStaleTemporaries(folder.path()), 1);
    EXPECT_FALSE(fs::exists(folder.path() / ("entry.tmp-" + std::to_string(ended) + "-aaaaaa")));
    EXPECT_TRUE(fs::exists(folder.path() / ("entry.tmp-" + live + "-bbbbbb")));
    EXPECT_TRUE(fs::exists(folder.path() / "entry"));
    EXPECT_TRUE(fs::exists(folder.path() / "entry.tmp-notes"));
    EXPECT_EQ(AtomicFile::sweepStaleTemporaries(folder.path() / "missing"), 0);
}

}  // namespace atomic_file_test
}  // namespace core
