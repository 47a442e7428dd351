// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The zip tool under the faults of a Linux machine that the fault suite
// (tests/faults) does not make: interrupted reads, memory limits, owners and
// modes, file systems without nameless files, other runs at once, links planted
// beside the archive and unreadable files. Whatever happens, the old archive
// stays as it was or the new one is complete, and the user is told why.
#include "support/hand_zip.h"
#include "support/job_arguments.h"
#include "support/temp_folder.h"
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"
#include "ziptool/disk/archive_place.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// GCC names its sanitizers with macros; clang only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CORVANE_SANITIZER_RESERVES_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CORVANE_SANITIZER_RESERVES_MEMORY 1
#endif
#endif

namespace {

// The fixture's helpers: host files, archives and the commands that check them.
using namespace testing_support;
using ziptool::ExitStatus;

constexpr int warnings = static_cast<int>(ExitStatus::CompletedWithWarnings);

// Runs the real tool without the root's right to read every file.
const std::vector<std::string> withoutDacOverride = {
    "setpriv", "--bounding-set=-dac_override,-dac_read_search",
    "--inh-caps=-dac_override,-dac_read_search"};

class ZipToolSafetyTest : public ZipToolTest {
protected:
    // John's archive as it stands, and a change waiting for the next run.
    std::string archiveWithChangePending() {
        EXPECT_EQ(ExitStatus::Success, zipUp()) << err;
        writeHostFile(docs + "/letter.txt", std::string(30000, 'b'));
        return readHostFile(zip);
    }
};

TEST_F(ZipToolSafetyTest, InterruptedReadsAreReadAgainNotTakenForAChangedFile) {
    if (!have("strace"))
        GTEST_SKIP() << "strace is not installed";
    // Network and FUSE file systems may interrupt any read: here every other
    // read of a compressed and of a stored file.
    EXPECT_EQ(0, zipUpWith({"strace", "-f", "-o", "/dev/null", "-P", docs + "/letter.txt", "-P",
                            docs + "/Photos/é-holiday.jpg", "-e", "trace=read,pread64", "-e",
                            "inject=read,pread64:error=EINTR:when=1+2"}))
        << err;
    const auto entries = zipContents(zip);
    EXPECT_EQ(std::string(20000, 'a'), entries.at("letter.txt"));
    EXPECT_EQ(randomBytes(50000), entries.at("Photos/é-holiday.jpg"));
}

TEST_F(ZipToolSafetyTest, AnyMemoryLimitEndsCleanly) {
#if defined(CORVANE_SANITIZER_RESERVES_MEMORY)
    GTEST_SKIP() << "the sanitizer reserves more memory than any limit allows";
#else
    if (!have("prlimit") || !have("strace"))
        GTEST_SKIP() << "prlimit or strace is not installed";
    constexpr int failure = static_cast<int>(ExitStatus::Failure);
    const std::string before = archiveWithChangePending();
    int failures = 0;
    for (int megabytes = 12; megabytes <= 64; megabytes += 4) {
        SCOPED_TRACE(megabytes);
        const int code = zipUpWith({"prlimit", "--as=" + std::to_string(megabytes << 20)});
        if (code == 127)
            continue; // too little even to load the program
        ASSERT_TRUE(code == 0 || code == failure) << code << ": " << err;
        if (code == failure) {
            ++failures;
            EXPECT_EQ(std::string::npos, err.find("not a readable zip archive"))
                << "the archive is fine; the memory was short: " << err;
            EXPECT_EQ(before, readHostFile(zip));
        }
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
        if (code == 0)
            break;
    }
    EXPECT_GT(failures, 0) << "no limit was tight enough to fail a thread or an allocation";
#endif
}

TEST_F(ZipToolSafetyTest, APrivateArchiveStaysPrivateAndKeepsItsOwner) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    ASSERT_EQ(0, ::chown(zip.c_str(), 4321, 4321));
    ASSERT_EQ(0, ::chmod(zip.c_str(), 0600));
    writeHostFile(docs + "/new.txt", "new");
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    struct stat info {};
    ASSERT_EQ(0, ::stat(zip.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777);
    EXPECT_EQ(4321u, info.st_uid);
    EXPECT_EQ(4321u, info.st_gid);
    EXPECT_TRUE(zipContents(zip).count("new.txt"));

    // A new archive gets the usual mode of a new file.
    const mode_t mask = ::umask(027);
    const ExitStatus fresh = zipUp(typedJob(R"(C:\Zips\fresh.zip)"));
    ::umask(mask);
    ASSERT_EQ(ExitStatus::Success, fresh) << err;
    ASSERT_EQ(0, ::stat((zips + "/fresh.zip").c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777);
}

// What another user's run of the tool needs, in a folder that user can reach:
// a clone in a private folder (root's home is 0700) is out of its reach, the
// tool and the ThreadSanitizer build's suppressions file with it.
struct ToolForAnotherUser {
    std::string tool;
    // The variables its run is given, through env.
    std::vector<std::string> environment;
};

ToolForAnotherUser copyToolForAnotherUser(const std::string& folder) {
    makeHostFolder(folder);
    ToolForAnotherUser copy{folder + "/corvane-zip", {"env"}};
    std::filesystem::copy_file(CORVANE_ZIP_TOOL, copy.tool);
    const char* tsan = std::getenv("TSAN_OPTIONS");
    std::string options = tsan == nullptr ? "" : tsan;
    constexpr std::string_view key = "suppressions=";
    if (const size_t at = options.find(key); at != std::string::npos) {
        const size_t start = at + key.size();
        const size_t end = std::min(options.find_first_of(" :", start), options.size());
        const std::string suppressions = folder + "/tsan_suppressions.txt";
        std::filesystem::copy_file(options.substr(start, end - start), suppressions);
        options.replace(start, end - start, suppressions);
    }
    if (tsan != nullptr)
        copy.environment.push_back("TSAN_OPTIONS=" + options);
    return copy;
}

// Someone updates an archive that belongs to another user, in a folder both
// may write to: the new archive is theirs, but it must not become readable by
// a group that could not read the old one.
TEST_F(ZipToolSafetyTest, AnArchiveThatCannotKeepItsOwnerKeepsItsGroupOrBecomesPrivate) {
    if (!have("setpriv") || ::geteuid() != 0)
        GTEST_SKIP() << "needs root and setpriv to run the tool as another user";
    struct Row {
        const char* name;
        const char* groups; // the running user's
        mode_t mode;        // the new archive's
        int exitCode;
    };
    const Row rows[] = {
        {"a member of the archive's group", "4321", 0644, 0},
        {"no member of it", "65534", 0600, warnings},
    };
    const ToolForAnotherUser other = copyToolForAnotherUser(t.folder.path() + "/for-others");
    ASSERT_EQ(0, runCommand({"chmod", "-R", "a+rwX", t.folder.path()}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        // Readable by all, so that the other user can read it to update it.
        ASSERT_EQ(0, ::chown(zip.c_str(), 4321, 4321));
        ASSERT_EQ(0, ::chmod(zip.c_str(), 0644));
        writeHostFile(docs + "/" + row.groups + ".txt", row.name);
        ASSERT_EQ(0, ::chmod((docs + "/" + row.groups + ".txt").c_str(), 0644));
        std::vector<std::string> asNobody = other.environment;
        asNobody.insert(asNobody.end(), {"setpriv", "--reuid=65534", "--regid=65534",
                                         std::string("--groups=") + row.groups});
        EXPECT_EQ(row.exitCode, zipUpWith(asNobody, windowJob(), other.tool)) << err;
        struct stat info {};
        ASSERT_EQ(0, ::stat(zip.c_str(), &info));
        EXPECT_EQ(65534u, info.st_uid);
        EXPECT_EQ(row.exitCode == 0 ? 4321u : 65534u, info.st_gid);
        EXPECT_EQ(row.mode, info.st_mode & 07777);
        EXPECT_EQ(row.name, zipContents(zip).at(std::string(row.groups) + ".txt"));
        if (row.exitCode != 0) {
            EXPECT_NE(std::string::npos, err.find("readable by its owner alone")) << err;
        }
    }
}

TEST_F(ZipToolSafetyTest, TheTemporaryFileIsReadableByItsOwnerAloneAndHasNoNameWhileWritten) {
    const mode_t mask = ::umask(0);
    const ziptool::ArchivePlace file(zip, johnsArchive);
    platform::Result<ziptool::TemporaryArchive> made = file.createTemporary();
    ::umask(mask);
    ASSERT_TRUE(made) << made.error().text;
    struct stat info {};
    ASSERT_EQ(0, ::fstat(static_cast<int>(made->file().get()), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777);
    EXPECT_EQ(0u, info.st_nlink) << "a killed run would leave it behind";
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// Which of the tool's opens of the zip folder, counted as strace counts them,
// made the temporary file; 0 when none did.
int temporaryFileOpen(const std::string& calls) {
    std::istringstream lines(calls);
    int opens = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("openat(") == std::string::npos)
            continue;
        ++opens;
        if (line.find("O_TMPFILE") != std::string::npos)
            return opens;
    }
    return 0;
}

// FAT and NFS have no nameless files: there the file being written has a
// hidden name of the tool's own, and is gone once the run ends. strace makes the
// zip folder refuse them: a first run finds which open of the folder makes the
// temporary file, and a second, from the same state, has that one refused.
TEST_F(ZipToolSafetyTest, WhereNamelessFilesAreRefusedAHiddenNameServesAndGoes) {
    if (!have("strace"))
        GTEST_SKIP() << "strace is not installed";
    const TempFolder scratch;
    const std::string trace = scratch.path() + "/trace";
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "a new archive" : "an update");
        ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        const std::string before = readHostFile(zip);
        const auto sameStart = [&] {
            if (fresh)
                ::unlink(zip.c_str());
            else
                writeHostFile(zip, before);
        };
        writeHostFile(docs + "/new.txt", fresh ? "fresh" : "update");
        sameStart();
        ASSERT_EQ(0, zipUpWith({"strace", "-f", "-o", trace, "-P", zips, "-e", "trace=openat"}))
            << err;
        const int open = temporaryFileOpen(readHostFile(trace));
        ASSERT_NE(0, open) << readHostFile(trace);

        sameStart();
        EXPECT_EQ(0, zipUpWith({"strace", "-f", "-o", trace, "-P", zips, "-e", "trace=openat", "-e",
                                "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(open)}))
            << err;
        const std::string calls = readHostFile(trace);
        // strace may split the call from its result where threads interleave;
        // only the injected call fails with EOPNOTSUPP.
        EXPECT_NE(std::string::npos, calls.find("O_TMPFILE, 0600")) << calls;
        EXPECT_NE(std::string::npos, calls.find("EOPNOTSUPP (Operation not supported) (INJECTED)"))
            << calls;
        EXPECT_EQ(fresh ? "fresh" : "update", zipContents(zip).at("new.txt"));
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    }
}

// Someone who may write to a shared zip folder plants links under every name the
// tool could take for its own files; what they lead to must stay as it was.
TEST_F(ZipToolSafetyTest, LinksPlantedUnderTheToolsNamesAreNeverFollowed) {
    const std::string victim = t.folder.path() + "/victim.txt";
    writeHostFile(victim, "the victim's own words");
    const std::string self = std::to_string(::getpid()); // the tool runs in this process
    const std::vector<std::string> names = {
        ".John-201108.zip.corvane-lock", ".John-201108.zip.corvane-tmp-" + self,
        ".John-201108.zip.corvane-tmp-" + self + "1", ".John-201108.zip.corvane-tmp-" + self + "2"};
    for (const std::string& name : names)
        ASSERT_EQ(0, ::symlink(victim.c_str(), (zips + "/" + name).c_str()));

    ASSERT_EQ(ExitStatus::Success, zipUp()) << "a new archive: " << err;
    writeHostFile(docs + "/new.txt", "new");
    ASSERT_EQ(ExitStatus::Success, zipUp()) << "an update: " << err;
    EXPECT_EQ("the victim's own words", readHostFile(victim));
    EXPECT_TRUE(zipContents(zip).count("new.txt"));
    for (const std::string& name : names) {
        struct stat info {};
        EXPECT_EQ(0, ::lstat((zips + "/" + name).c_str(), &info)) << name;
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
    }
}

TEST_F(ZipToolSafetyTest, AnyNumberOfUnreadableFilesCostsOneWrite) {
    if (!have("strace") || !have("setpriv"))
        GTEST_SKIP() << "strace or setpriv is not installed";
    for (int i = 0; i < 10; ++i) {
        const std::string path = docs + "/Locked/secret" + std::to_string(i) + ".txt";
        writeHostFile(path, "secret");
        ::chmod(path.c_str(), 0);
    }
    const TempFolder scratch;
    const std::string trace = scratch.path() + "/trace";
    std::vector<std::string> command = withoutDacOverride;
    command.insert(command.end(), {"strace", "-f", "-o", trace, "-e", "trace=openat"});
    EXPECT_EQ(warnings, zipUpWith(command)) << err;
    const std::string calls = readHostFile(trace);
    size_t temporaryFiles = 0;
    for (const char* made : {"O_TMPFILE", ".corvane-tmp-"})
        for (size_t at = calls.find(made); at != std::string::npos; at = calls.find(made, at + 1))
            ++temporaryFiles;
    EXPECT_EQ(1u, temporaryFiles) << "the archive was written more than once: " << calls;
    EXPECT_NE(
        std::string::npos,
        err.find("skipped C:\\Users\\john\\Documents\\Locked\\secret9.txt: Permission denied"))
        << err;
    const auto entries = zipContents(zip);
    EXPECT_TRUE(entries.count("letter.txt"));
    EXPECT_FALSE(entries.count("Locked/secret0.txt"));
}

TEST_F(ZipToolSafetyTest, ASecondRunOnTheSameArchiveWaitsForTheFirst) {
    // A first run claims the archive, or its folder while there is no archive
    // yet; this test stands in for it.
    for (const bool archiveExists : {true, false}) {
        SCOPED_TRACE(archiveExists ? "an update" : "a new archive");
        if (archiveExists)
            ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
        else
            ::unlink(zip.c_str());
        const int held = ::open((archiveExists ? zip : zips).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(0, ::flock(held, LOCK_EX));
        writeHostFile(docs + "/new.txt", archiveExists ? "update" : "fresh");

        EXPECT_EQ(ExitStatus::Failure, zipUp(withOption(typedJob(), "--no-wait")));
        EXPECT_NE(std::string::npos, err.find("another run is writing " + johnsArchive)) << err;

        const TempFolder scratch;
        const std::string errors = scratch.path() + "/errors";
        const std::vector<std::string> job = typedJob();
        const pid_t waiting = ::fork();
        if (waiting == 0) {
            const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(errorFile, 2);
            ::execl(CORVANE_ZIP_TOOL, CORVANE_ZIP_TOOL, job[0].c_str(), job[1].c_str(),
                    job[2].c_str(), nullptr);
            ::_exit(127);
        }
        // It says that it waits, and it does: nothing changes while the claim is held.
        while (readHostFile(errors).find('\n') == std::string::npos &&
               ::waitpid(waiting, nullptr, WNOHANG) == 0)
            ::usleep(10000);
        EXPECT_EQ("corvane-zip: waiting for another run to finish writing " + johnsArchive + "\n",
                  readHostFile(errors));
        EXPECT_EQ(archiveExists, zipContents(zip).size() > 0);
        EXPECT_EQ(0u, zipContents(zip).count("new.txt"));
        ::close(held);
        int status = 0;
        ASSERT_EQ(waiting, ::waitpid(waiting, &status, 0));
        EXPECT_EQ(0, WEXITSTATUS(status));
        EXPECT_EQ(5u, zipContents(zip).size());
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    }
}

// Only what the tool made is removed: a dead run's temporary archive, whichever
// archive it was for, but not one that a running run holds, and none of the
// user's own files, however much their names look like the tool's.
TEST_F(ZipToolSafetyTest, CleaningUpRemovesOnlyDeadRunsOwnFiles) {
    const std::string zipHead("PK\x03\x04\x14\0\0\0", 8);
    struct Row {
        const char* name;
        std::string content;
        bool held;
        bool removed;
    };
    const Row rows[] = {
        {".John-201108.zip.corvane-tmp-999999", zipHead + "left by a killed run", false, true},
        {".other.zip.corvane-tmp-999997", zipHead + "another archive's", false, true},
        {".John-201108.zip.corvane-tmp-999998", zipHead + "being written", true, false},
        {".John-201108.zip.corvane-tmp-notes.txt", "the user's notes", false, false},
        {".John-201108.zip.corvane-lock", "the user's file", false, false},
        {".John-201108.zip.corvane-tmp-123", "the user's, whatever its name", false, false},
    };
    std::vector<int> held;
    for (const Row& row : rows) {
        writeHostFile(zips + "/" + row.name, row.content);
        if (row.held) {
            held.push_back(::open((zips + "/" + row.name).c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(0, ::flock(held.back(), LOCK_EX));
        }
    }
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    writeHostFile(docs + "/new.txt", "new");
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = zips + "/" + row.name;
        EXPECT_EQ(row.removed, ::access(path.c_str(), F_OK) != 0);
        if (!row.removed) {
            EXPECT_EQ(row.content, readHostFile(path));
        }
    }
    for (const int fd : held)
        ::close(fd);
}

// What a killed extraction was writing under its hidden names goes with the
// next one into each folder it writes: only plain files of those names, none
// that a running extraction holds, no link, and none of another name.
TEST_F(ZipToolSafetyTest, ExtractingRemovesOnlyKilledRunsOwnFiles) {
    const std::string restored = t.driveC() + "/Restore";
    struct Row {
        const char* name;
        bool held;
        bool removed;
    };
    const Row rows[] = {
        {".corvane-restoring-4242", false, true}, {"Sub/.corvane-restoring-17", false, true},
        {".corvane-restoring-4243", true, false}, {".corvane-restoring-notes", false, false},
        {".corvane-restoring-", false, false},    {"corvane-restoring-5", false, false},
    };
    makeHostFolder(restored + "/Sub");
    std::vector<int> held;
    for (const Row& row : rows) {
        writeHostFile(restored + "/" + row.name, std::string("the contents of ") + row.name);
        if (row.held) {
            held.push_back(::open((restored + "/" + row.name).c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(0, ::flock(held.back(), LOCK_EX));
        }
    }
    const std::string victim = t.folder.path() + "/victim.txt";
    writeHostFile(victim, "someone's");
    ASSERT_EQ(0, ::symlink(victim.c_str(), (restored + "/.corvane-restoring-99").c_str()));
    writeHostFile(zips + "/hand.zip",
                  handZip({storedEntry("top.txt", "top"), storedEntry("Sub/inner.txt", "inner")}));
    ASSERT_EQ(ExitStatus::Success, zipUp({"-x", R"(C:\Zips\hand.zip)", "-d", R"(C:\Restore)"}))
        << err;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = restored + "/" + row.name;
        EXPECT_EQ(row.removed, ::access(path.c_str(), F_OK) != 0);
        if (!row.removed) {
            EXPECT_EQ(std::string("the contents of ") + row.name, readHostFile(path));
        }
    }
    struct stat link {};
    EXPECT_EQ(0, ::lstat((restored + "/.corvane-restoring-99").c_str(), &link));
    EXPECT_EQ("someone's", readHostFile(victim));
    EXPECT_EQ("inner", readHostFile(restored + "/Sub/inner.txt"));
    for (const int fd : held)
        ::close(fd);
}

// An archive of many small folders: each file waiting to be written holds its
// folder open, and however many wait, the folders held stay few enough for a
// modest limit on open files.
TEST_F(ZipToolSafetyTest, ManySmallFoldersNeverRunTheToolOutOfHandles) {
    if (!have("prlimit") || !have("strace"))
        GTEST_SKIP() << "prlimit or strace is not installed";
    std::vector<HandEntry> entries;
    for (int i = 0; i < 1500; ++i)
        entries.push_back(storedEntry("F" + std::to_string(i) + "/f.txt", std::to_string(i)));
    writeHostFile(zips + "/hand.zip", handZip(entries));
    // Each write held up a little, so that files queue up behind the writers.
    ASSERT_EQ(0, zipUpWith({"prlimit", "--nofile=400", "strace", "-f", "--seccomp-bpf", "-qq", "-o",
                            "/dev/null", "-e", "trace=pwrite64", "-e",
                            "inject=pwrite64:delay_enter=2000"},
                           {"-x", R"(C:\Zips\hand.zip)", "-d", R"(C:\Restore)"}))
        << err;
    for (int i = 0; i < 1500; i += 149)
        EXPECT_EQ(std::to_string(i),
                  readHostFile(t.driveC() + "/Restore/F" + std::to_string(i) + "/f.txt"));
}

} // namespace
