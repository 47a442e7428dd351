// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The zip tool's own files beside a Windows archive: the temporary archive and
// the lock file go with the run however it ends, and the user's files that only
// look like them, the archive kept inside its own source, and links inside the
// source are never mistaken for them.
#include "support/hand_zip.h"
#include "support/host_files.h"
#include "support/host_path.h"
#include "support/job_arguments.h"
#include "support/zip_contents.h"
#include "support/zip_tool_fixture.h"

#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::Made;
using testing_support::readHostFile;
using testing_support::writeHostFile;
using testing_support::ZipToolTest;
using ziptool::ExitStatus;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle adopt(HANDLE handle) {
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::wstring wide(const std::string& path) {
    return testing_support::fsPath(path).wstring();
}

// A program started with its own command line and folder; false when it could
// not start. A Linux program that Wine starts comes without handles.
bool start(const wchar_t* program, std::wstring line, const std::string& folder,
           Handle* started = nullptr) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring in = folder.empty() ? std::wstring() : wide(folder);
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        in.empty() ? nullptr : in.c_str(), &startup, &process))
        return false;
    const Handle thread(process.hThread);
    Handle handle(process.hProcess);
    if (started != nullptr)
        *started = std::move(handle);
    return true;
}

// Whether something comes true within a few seconds.
bool within10Seconds(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// As the folder lists it, without opening the file, which its writer shares
// with no one.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> listed(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data;
}

bool exists(const std::string& path) {
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Wine 8 makes neither junctions nor symbolic links through Windows' calls, but
// shows a POSIX link as what it leads to, and starts a Linux program it is given
// by path: there ln and rm make and remove the link. Such a program gives no
// handle to wait on, so what it does is waited for.
class PosixLink {
public:
    PosixLink(std::string folder, std::string name, const std::string& target)
        : m_folder(std::move(folder)), m_name(std::move(name)) {
        const std::wstring line = L"ln -s " + wide(target) + L" " + wide(m_name);
        m_made = start(L"Z:\\bin\\ln", line, m_folder) &&
                 within10Seconds([this] { return exists(path()); });
    }
    ~PosixLink() {
        if (m_made && start(L"Z:\\bin\\rm", L"rm " + wide(m_name), m_folder))
            within10Seconds([this] { return !exists(path()); });
    }
    PosixLink(const PosixLink&) = delete;
    PosixLink& operator=(const PosixLink&) = delete;
    bool made() const { return m_made; }

private:
    std::string path() const { return m_folder + "/" + m_name; }

    std::string m_folder;
    std::string m_name;
    bool m_made = false;
};

class ZipToolWindowsTest : public ZipToolTest {
protected:
    // A link at folder\name to target (relative to folder): Windows' own, or
    // under Wine a POSIX one.
    Made link(const std::string& folder, const std::string& name, const std::string& target) {
        const Made made = testing_support::makeLink(folder + "/" + name, target);
        if (!made.unsupported())
            return made;
        m_posixLinks.push_back(std::make_unique<PosixLink>(folder, name, target));
        return m_posixLinks.back()->made() ? Made{} : made;
    }

    // The real tool on John's archive, in a process of its own.
    Handle startTool() const {
        std::string line = "corvane-zip";
        for (const std::string& argument : testing_support::windowJob())
            line += " " + argument;
        Handle tool;
        start(wide(CORVANE_ZIP_TOOL).c_str(), wide(line), "", &tool);
        return tool;
    }

    // A temporary archive stands beside the archive, written out: the tool
    // holds back its small archive's bytes until it flushes them, just before
    // the rename.
    bool writtenTemporaryStands() const {
        for (const std::string& name : leftovers()) {
            const auto data = listed(zips + "/" + name);
            if (name.find(".corvane-tmp-") != std::string::npos && data && data->nFileSizeLow > 0)
                return true;
        }
        return false;
    }

private:
    std::vector<std::unique_ptr<PosixLink>> m_posixLinks;
};

TEST_F(ZipToolWindowsTest, UsersFilesNamedLikeTheToolsOwnSurviveEveryRun) {
    struct Row {
        const char* name;
        const char* content;
    };
    const Row rows[] = {
        {".John-201108.zip.corvane-tmp-notes.txt", "the temporary mark, but no number after it"},
        {".John-201108.zip.corvane-lock", "the lock file's name, kept by the user"},
        {".John-201108.zip.corvane-tmp-2011", "the temporary's name, but no archive in it"},
    };
    for (const Row& row : rows)
        writeHostFile(zips + "/" + row.name, row.content);
    // One run makes the archive, the next replaces it.
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    writeHostFile(docs + "/letter.txt", "changed");
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    EXPECT_EQ("changed", testing_support::zipContents(zip).at("letter.txt"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.content, readHostFile(zips + "/" + row.name));
    }
    EXPECT_EQ(std::size(rows), leftovers().size());
}

TEST_F(ZipToolWindowsTest, TemporaryArchivesOfDeadRunsGoWhicheverArchiveTheyWereFor) {
    struct Row {
        const char* name;
        std::string content;
        bool held; // open in another program, that shares nothing
    };
    const Row rows[] = {
        {".John-201108.zip.corvane-tmp-999999", std::string("PK\x03\x04", 4), false},
        {".Other.zip.corvane-tmp-4242", "", false},
        {".Held.zip.corvane-tmp-77", std::string("PK\x03\x04", 4), true},
    };
    std::vector<Handle> held;
    for (const Row& row : rows) {
        writeHostFile(zips + "/" + row.name, row.content);
        if (row.held)
            held.push_back(adopt(CreateFileW(wide(zips + "/" + row.name).c_str(), GENERIC_READ, 0,
                                             nullptr, OPEN_EXISTING, 0, nullptr)));
    }
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    EXPECT_EQ(std::vector<std::string>{".Held.zip.corvane-tmp-77"}, leftovers());
}

TEST_F(ZipToolWindowsTest, NothingButTheArchiveStaysInItsFolder) {
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();

    // Killed while another program holds the old archive, and the new one
    // waits, complete, to take its place.
    const std::string before = readHostFile(zip);
    writeHostFile(docs + "/letter.txt", "changed");
    Handle holder = adopt(CreateFileW(wide(zip).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    const Handle tool = startTool();
    ASSERT_TRUE(tool);
    const bool written = within10Seconds([this] { return writtenTemporaryStands(); });
    // Into the pause between two tries of the rename, rather than the moment of
    // one, in which the file must stay when it is put in place.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    TerminateProcess(tool.get(), 9);
    WaitForSingleObject(tool.get(), INFINITE);
    holder.reset();
    ASSERT_TRUE(written) << "the run never wrote its temporary archive";
    // The system closes a killed program's handles as it ends it; Wine's server
    // may do so a moment after the program counts as ended.
    EXPECT_TRUE(within10Seconds([this] { return leftovers().empty(); })) << leftovers().front();
    EXPECT_EQ(before, readHostFile(zip));
}

TEST_F(ZipToolWindowsTest, AnArchiveInsideTheFolderItBacksUpLeavesItselfOut) {
    const std::string inside = docs + "/John-201108.zip";
    const std::vector<std::string> arguments =
        testing_support::typedJob(R"(C:\Users\John\Documents\John-201108.zip)");
    ASSERT_EQ(ExitStatus::Success, zipUp(arguments)) << err;
    const std::vector<std::string> johns = {"Empty/", "Photos/é-holiday.jpg", "Taxes/2011.csv",
                                            "letter.txt"};
    EXPECT_EQ(johns, testing_support::zipNames(inside)) << "neither the archive nor its lock file";
    const std::string identity = testing_support::fileIdentity(inside);
    const size_t size = readHostFile(inside).size();

    // Nor by a link that leads to it.
    const Made made = link(docs, "Backup.zip", "John-201108.zip");
    if (made.unsupported())
        GTEST_SKIP() << made.why;
    ASSERT_TRUE(made) << made.why;
    ASSERT_EQ(ExitStatus::Success, zipUp(arguments)) << err;
    EXPECT_NE(std::string::npos, out.find("is up to date")) << out;
    EXPECT_EQ(identity, testing_support::fileIdentity(inside)) << "not rewritten";
    EXPECT_EQ(size, readHostFile(inside).size());
}

TEST_F(ZipToolWindowsTest, AFolderInsideTheSourceIsTakenUnderItsOwnPathNotALinks) {
    // The links sort before and after the folder they lead to.
    for (const char* name : {"A-Taxes", "Z-Taxes"}) {
        const Made made = link(docs, name, "Taxes");
        if (made.unsupported())
            GTEST_SKIP() << made.why;
        ASSERT_TRUE(made) << made.why;
    }
    ASSERT_EQ(ExitStatus::Success, zipUp()) << err;
    EXPECT_EQ((std::vector<std::string>{"A-Taxes/", "Empty/", "Photos/é-holiday.jpg",
                                        "Taxes/2011.csv", "Z-Taxes/", "letter.txt"}),
              testing_support::zipNames(zip));
}

// What Windows keeps of a restored file beside its data: read-only and hidden
// come back, the other attributes a tool stored (system, archive) do not.
TEST_F(ZipToolWindowsTest, ReadOnlyAndHiddenAttributesComeBack) {
    testing_support::HandEntry both = testing_support::storedEntry("both.txt", "kept");
    both.dosAttributes = 0x01 | 0x02 | 0x04 | 0x20;
    testing_support::HandEntry plain = testing_support::storedEntry("plain.txt", "plain");
    writeHostFile(zips + "/hand.zip", testing_support::handZip({both, plain}));
    ASSERT_EQ(ExitStatus::Success, zipUp({"-x", R"(C:\Zips\hand.zip)", "-d", R"(C:\Restore)"}))
        << err;
    const std::string restored = t.driveC() + "/Restore";
    const DWORD kept = GetFileAttributesW(wide(restored + "/both.txt").c_str());
    EXPECT_EQ(DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
              kept & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(0u, GetFileAttributesW(wide(restored + "/plain.txt").c_str()) &
                      (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    SetFileAttributesW(wide(restored + "/both.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// What a killed extraction was writing goes with the next one into its
// folder; one that a running extraction holds (open, shared with no one)
// stays, and so does a file of the user's that only looks like one.
TEST_F(ZipToolWindowsTest, AKilledExtractionsFilesGoWithTheNext) {
    const std::string restored = t.driveC() + "/Restore";
    testing_support::makeHostFolder(restored);
    for (const char* name :
         {".corvane-restoring-12", ".corvane-restoring-13", ".corvane-restoring-x"})
        writeHostFile(restored + "/" + name, "left");
    Handle held = adopt(CreateFileW(wide(restored + "/.corvane-restoring-13").c_str(), GENERIC_READ,
                                    0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    writeHostFile(zips + "/hand.zip",
                  testing_support::handZip({testing_support::storedEntry("a.txt", "a")}));
    ASSERT_EQ(ExitStatus::Success, zipUp({"-x", R"(C:\Zips\hand.zip)", "-d", R"(C:\Restore)"}))
        << err;
    EXPECT_FALSE(testing_support::hostExists(restored + "/.corvane-restoring-12"));
    EXPECT_TRUE(testing_support::hostExists(restored + "/.corvane-restoring-13"));
    EXPECT_EQ("left", readHostFile(restored + "/.corvane-restoring-x"));
    EXPECT_EQ("a", readHostFile(restored + "/a.txt"));
}

} // namespace

#endif
