// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The installer's step that makes the settings file changeable by every user
// of the machine, read back through the system's own view of the file's rights.
#include "platform/win32/wide.h"
#include "settings/default_destination.h"
#include "support/harness.h"
#include "view/win32/install_settings.h"
#include "view/win32/users_may_change.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testing_support::Harness;

const std::string settingsFolder = "C:\\Program Files\\Corvane";
const std::string settingsFile = "C:\\Program Files\\Corvane\\DefaultDestinationPath.txt";

struct LocalFreeing {
    void operator()(void* memory) const { LocalFree(memory); }
};

// What the file's own entries (not those it inherits) give the Users group:
// each entry's rights and flags, as "rights/flags" joined by spaces.
std::string usersEntriesOf(const std::string& host) {
    ACL* dacl = nullptr;
    PSECURITY_DESCRIPTOR described = nullptr;
    if (GetNamedSecurityInfoW(platform::win32::toWide(host).c_str(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &described) != ERROR_SUCCESS)
        return "(rights unreadable)";
    const std::unique_ptr<void, LocalFreeing> descriptor(described);
    BYTE users[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof users;
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size))
        return "(no Users group)";
    std::string entries;
    for (DWORD index = 0; dacl != nullptr && index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(dacl, index, &entry))
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
            (allowed->Header.AceFlags & INHERITED_ACE) != 0 ||
            !EqualSid(const_cast<DWORD*>(&allowed->SidStart), users))
            continue;
        char text[32];
        std::snprintf(text, sizeof text, "%lx/%x", static_cast<unsigned long>(allowed->Mask),
                      allowed->Header.AceFlags);
        entries += (entries.empty() ? "" : " ") + std::string(text);
    }
    return entries;
}

// The whole of a folder's or file's rights, as text to compare.
std::string rightsOf(const std::string& host) {
    PSECURITY_DESCRIPTOR described = nullptr;
    if (GetNamedSecurityInfoW(platform::win32::toWide(host).c_str(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &described) != ERROR_SUCCESS)
        return "(rights unreadable)";
    const std::unique_ptr<void, LocalFreeing> descriptor(described);
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
            described, SDDL_REVISION_1, DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION,
            &text, nullptr))
        return "(rights not shown)";
    const std::unique_ptr<void, LocalFreeing> shown(text);
    return platform::win32::toUtf8(text);
}

// Read, write, run and delete on the file alone: what the shell calls Modify,
// inherited by nothing.
const std::string modifyOnTheFileOnly = "1301bf/0";

// Wine keeps no access entries of a file: it shows the file's unix mode as
// three entries and turns those it is given into that mode. What a file's
// entries are after the step, only Windows shows.
bool entriesAreKept() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
}
constexpr const char* wineKeepsNoEntries =
    "Wine keeps a file's rights only as its unix mode; only Windows keeps the entry";

// The access list of an SDDL text, with what holds it.
struct ParsedAcl {
    std::unique_ptr<void, LocalFreeing> descriptor;
    ACL* dacl = nullptr;
};
ParsedAcl aclOf(const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR described = nullptr;
    ParsedAcl parsed;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &described,
                                                              nullptr))
        return parsed;
    parsed.descriptor.reset(described);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    GetSecurityDescriptorDacl(described, &present, &parsed.dacl, &defaulted);
    return parsed;
}

// An access list as SDDL text, to compare.
std::string sddlOf(ACL* dacl) {
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, dacl, FALSE);
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
            &descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return "(not shown)";
    const std::unique_ptr<void, LocalFreeing> shown(text);
    return platform::win32::toUtf8(text);
}

} // namespace

// Which lists already let the users change the file, and what the one entry
// added to a list that does not makes of it.
TEST(SettingsInstall, AddsOneEntryOfItsOwnForTheUsers) {
    struct Case {
        const wchar_t* before;
        bool already;
    };
    const Case cases[] = {
        // Inherited from Program Files: administrators and the system only.
        {L"D:(A;ID;FA;;;BA)(A;ID;FA;;;SY)(A;ID;0x1200a9;;;BU)", false},
        // An inherited Modify goes when the folder's rights change: not enough.
        {L"D:(A;ID;0x1301bf;;;BU)", false},
        {L"D:(A;;0x1200a9;;;BU)", false},
        {L"D:(A;;0x1301bf;;;BU)", true},
        {L"D:(A;;FA;;;BU)", true},
        // The same rights for another group are not the users'.
        {L"D:(A;;0x1301bf;;;AU)", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(platform::win32::toUtf8(each.before));
        const ParsedAcl before = aclOf(each.before);
        ASSERT_NE(nullptr, before.dacl);
        EXPECT_EQ(each.already, view::win32::letsUsersChange(before.dacl));
        if (each.already)
            continue;
        platform::Result<view::win32::LocalAcl> after = view::win32::withUsersChange(before.dacl);
        ASSERT_TRUE(after);
        EXPECT_TRUE(view::win32::letsUsersChange(after.value().get()));
        // The one added is Modify, on this object alone, and every other
        // group's entry stays. (Windows merges it into an entry the users
        // already have of their own; Wine adds it beside.)
        const std::string shown = sddlOf(after.value().get());
        EXPECT_NE(std::string::npos, shown.find("(A;;0x1301bf;;;BU)")) << shown;
        const std::string was = platform::win32::toUtf8(each.before);
        for (size_t open = was.find('('); open != std::string::npos;
             open = was.find('(', open + 1)) {
            const std::string entry = was.substr(open, was.find(')', open) - open + 1);
            if (entry.find(";BU)") == std::string::npos) {
                EXPECT_NE(std::string::npos, shown.find(entry)) << entry << " went: " << shown;
            }
        }
    }
}

TEST(SettingsInstall, MakesTheFileEmptyAndLetsEveryUserChangeIt) {
    Harness h;
    ASSERT_FALSE(h.exists(settingsFolder));
    const view::win32::InstallReport done = view::win32::installSettingsFile(h.system());
    ASSERT_TRUE(done.succeeded) << (done.lines.empty() ? "" : done.lines.back());
    EXPECT_EQ("", h.readFile(settingsFile));
    EXPECT_EQ("", usersEntriesOf(h.hostPath(settingsFolder)))
        << "the folder it made gives the users nothing of its own";
    if (!entriesAreKept())
        GTEST_SKIP() << wineKeepsNoEntries;
    EXPECT_EQ(modifyOnTheFileOnly, usersEntriesOf(h.hostPath(settingsFile)));
}

// The installer runs the step at every install, over what an earlier version,
// an administrator or the user left there.
TEST(SettingsInstall, KeepsWhatIsThereAndGrantsOnce) {
    struct Case {
        const char* name;
        const char* content; // nullptr: no file
        int runs;
    };
    const Case cases[] = {
        {"a folder of its own, no file", nullptr, 1},
        {"a saved destination", "D:\\Backups\r\n", 1},
        {"installed again", "D:\\Backups\r\n", 3},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Harness h;
        h.makeFolder(settingsFolder);
        if (each.content != nullptr)
            h.writeFile(settingsFile, each.content);
        const std::string folderRights = rightsOf(h.hostPath(settingsFolder));
        for (int run = 0; run < each.runs; ++run)
            ASSERT_TRUE(view::win32::installSettingsFile(h.system()).succeeded);
        EXPECT_EQ(each.content != nullptr ? each.content : "", h.readFile(settingsFile));
        EXPECT_EQ(folderRights, rightsOf(h.hostPath(settingsFolder)));
        if (entriesAreKept()) {
            EXPECT_EQ(modifyOnTheFileOnly, usersEntriesOf(h.hostPath(settingsFile)));
        }
    }
    if (!entriesAreKept())
        GTEST_SKIP() << wineKeepsNoEntries;
}

// The Default button's save replaces the file: the users' right must survive
// it, or the first save of an administrator locks every user out.
TEST(SettingsInstall, ASaveKeepsTheUsersRight) {
    Harness h;
    ASSERT_TRUE(view::win32::installSettingsFile(h.system()).succeeded);
    platform::TextWriter writer = h.system().files().CreateTextFile(settingsFile).value();
    writer.WriteLine("E:\\Zips");
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ("E:\\Zips\r\n", h.readFile(settingsFile));
    if (!entriesAreKept())
        GTEST_SKIP() << wineKeepsNoEntries;
    EXPECT_EQ(modifyOnTheFileOnly, usersEntriesOf(h.hostPath(settingsFile)));
}
