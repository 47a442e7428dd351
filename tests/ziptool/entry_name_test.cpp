// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// The names an entry may be restored under, by each system's rules, checked
// on every system: the Linux build tests what Windows forbids too.
#include "ziptool/extract/entry_name.h"
#include "ziptool/extract/link_target.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using ziptool::checkEntryName;
using ziptool::NamePath;
using ziptool::NameRules;

// Puts tables of names and link targets through two checks that take strings, so no archive or
// disk is needed. checkEntryName answers with a variant that holds a NamePath when the rules given
// accept the name; linkTargetProblem answers with a text that is empty when the link may be made.
// One further test looks inside the NamePath, at its levels and its folder mark.
struct NameRow {
    const char* rule;
    // A std::string, not a C string, because one row holds a NUL: its explicit length of 3 keeps
    // the byte and what follows it.
    std::string name;
    bool posixTakes;
    bool windowsTakes;
};

TEST(EntryName, EachSystemRefusesWhatItWouldMisread) {
    // No row is taken by Windows and refused by Posix. Climbs, absolute paths and drives are
    // refused under both, so D:x fails by the Posix rules too.
    const std::vector<NameRow> rows = {
        {"a plain path", "Photos/2011/a.jpg", true, true},
        {"a Windows tool's separators", "Photos\\a.jpg", true, true},
        {"a dot folder along the way", "./Photos//a.jpg", true, true},
        {"a name with dots that is no climb", "..hidden/...txt", true, true},
        {"a climb", "a/../../b", false, false},
        {"an absolute path", "/etc/passwd", false, false},
        {"a drive", "D:\\x", false, false},
        {"a drive's current folder", "D:x", false, false},
        {"a UNC path", "\\\\server\\share", false, false},
        {"a NUL", std::string("a\0b", 3), false, false},
        {"a DEL", "a\x7f", false, false},
        {"nothing but separators", "//", false, false},
        {"a device", "lpt1", true, false},
        {"a device with an extension", "Nul.tar.gz", true, false},
        {"a device in a folder's place", "com3/file", true, false},
        {"a superscript port", "COM\xc2\xb9", true, false},
        {"a device's name inside a longer one", "console.txt", true, true},
        {"a stream", "a.txt:Zone.Identifier", true, false},
        {"a pipe character", "a|b", true, false},
        {"a quote", "say \"hi\"", true, false},
        {"a trailing dot on a folder", "folder./a", true, false},
        {"a trailing space", "a ", true, false},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(row.posixTakes,
                  std::holds_alternative<NamePath>(checkEntryName(row.name, NameRules::Posix)));
        EXPECT_EQ(row.windowsTakes,
                  std::holds_alternative<NamePath>(checkEntryName(row.name, NameRules::Windows)));
    }
}

TEST(EntryName, APathComesApartIntoItsLevels) {
    // The leading dot and the empty level between the two slashes vanish, and the backslash
    // separates even by the Posix rules, leaving three levels. A refused name would make std::get
    // throw.
    const auto path = std::get<NamePath>(checkEntryName("./Photos\\2011//a.jpg", NameRules::Posix));
    EXPECT_EQ((std::vector<std::string>{"Photos", "2011", "a.jpg"}), path.parts);
    EXPECT_FALSE(path.folder);
    EXPECT_TRUE(std::get<NamePath>(checkEntryName("Photos/", NameRules::Posix)).folder);
}

// A link target, judged from a link that lies depth folders below the restore folder. From depth
// 1, ../lib/x.so climbs to 0 and goes down again, so it stays inside.
struct LinkRow {
    const char* rule;
    const char* target;
    size_t depth;
    bool inside;
};

TEST(LinkTarget, ALinkMayPointOnlyBelowTheFolder) {
    // A target may not pass above the folder even for a moment: ../Restore/x from depth 0 is
    // refused though it names the way back. From depth 1, a/../../../x goes 2, 1, 0, then above.
    const std::vector<LinkRow> rows = {
        {"a sibling", "a.txt", 0, true},
        {"up and down again within", "../lib/x.so", 1, true},
        {"up past the folder", "../x", 0, false},
        {"up past it and back in", "../Restore/x", 0, false},
        {"far up", "a/../../../x", 1, false},
        {"absolute", "/etc", 3, false},
        {"a drive", "C:\\Windows", 3, false},
        {"a backslash climb", "..\\..\\x", 1, false},
    };
    for (const LinkRow& row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(row.inside, ziptool::linkTargetProblem(row.target, row.depth).empty());
    }
}

} // namespace
