// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/posix/accounts.h"
#include "support/test_prefix.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::makeHostFolder;
using testing_support::readHostFile;
using testing_support::TestPrefix;
using testing_support::writeHostFile;

// An empty result means that the path is missing or is not a link. readlink writes no closing NUL,
// so the string has to be built from the returned length.
std::string linkTarget(const std::string& path) {
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length < 0 ? std::string() : std::string(target, static_cast<size_t>(length));
}

// lstat looks at the link itself where stat would follow it. A missing path gives false too, so a
// check that a real folder was kept also needs an access() call.
bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

class AccountsTest : public testing::Test {
protected:
    TestPrefix t;
    std::string root() const { return t.prefix.root(); }
    // The homes and the passwd file live in the test's own folder, so the accounts of the machine
    // running the test play no part in the profiles.
    std::string homes() const { return t.folder.path() + "/home"; }
    std::string users() const { return root() + "/drive_c/Users"; }
    std::string passwd() const { return t.folder.path() + "/passwd"; }

    // The home is created on disk because an account whose home is missing gets no profile.
    // Accounts that use the default uid share 1000, so in those tests the name alone tells them
    // apart.
    platform::Account person(const std::string& name, uid_t uid = 1000) {
        makeHostFolder(homes() + "/" + name);
        return {name, uid, homes() + "/" + name};
    }
};

// svc counts as a person despite its low uid and nologin shell, and tmpuser despite a home outside
// /home, while nobody is left out despite its high uid. The empty comment fields of svc and
// tmpuser must not shift the fields after them.
TEST_F(AccountsTest, ReadsAPasswdFileAndPicksThePersonAccounts) {
    writeHostFile(passwd(), "root:x:0:0:root:/root:/bin/bash\n"
                            "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                            "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"
                            "jdoe:x:1000:1000:J Doe,,,:/home/jdoe:/bin/bash\n"
                            "svc:x:120:120::/home/svc:/usr/sbin/nologin\n"
                            "tmpuser:x:1001:1001::/srv/tmpuser:/bin/sh\n");
    const std::vector<platform::Account> accounts = platform::readPasswdFile(passwd());
    // Reading returns every account in file order, system ones included; picking out the people is
    // a separate step. The assertion stops the test before accounts[3] could be read past the end.
    ASSERT_EQ(6u, accounts.size());
    EXPECT_EQ("jdoe", accounts[3].name);
    EXPECT_EQ(1000u, accounts[3].uid);
    EXPECT_EQ("/home/jdoe", accounts[3].home);
    std::vector<std::string> people;
    for (const platform::Account& account : accounts) {
        if (platform::isPersonAccount(account))
            people.push_back(account.name);
    }
    EXPECT_EQ((std::vector<std::string>{"jdoe", "svc", "tmpuser"}), people);
    EXPECT_TRUE(platform::readPasswdFile(passwd() + ".missing").empty());
}

TEST_F(AccountsTest, CorvanePasswdReplacesThePasswordDatabase) {
    writeHostFile(passwd(), "fixture:x:1000:1000::/home/fixture:/bin/sh\n");
    ::setenv("CORVANE_PASSWD", passwd().c_str(), 1);
    // The variable is unset before anything is asserted, because a failed ASSERT leaves the test
    // at once and would leave it set for later ones. The second call sees the change, so the
    // variable is read on each call.
    const std::vector<platform::Account> accounts = platform::machineAccounts();
    ::unsetenv("CORVANE_PASSWD");
    ASSERT_EQ(1u, accounts.size());
    EXPECT_EQ("fixture", accounts[0].name);
    // Without it, the system's database, which always knows root.
    bool root = false;
    for (const platform::Account& account : platform::machineAccounts())
        root = root || account.uid == 0;
    EXPECT_TRUE(root);
}

TEST_F(AccountsTest, DocumentsFolderIsTheUsersOwnXdgFolderElseDocuments) {
    const std::string home = homes() + "/carol";
    // Neither the home nor its settings file exists yet, so the answer is worked out from the path
    // alone and the folder need not be there.
    EXPECT_EQ(home + "/Documents", platform::documentsFolderOf(home));
    writeHostFile(home + "/.config/user-dirs.dirs",
                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // The file is rewritten between calls, so each answer comes from its present content. $HOME
    // stands for the home passed in, while an absolute path such as /srv/docs is taken as it is.
    EXPECT_EQ(home + "/Papers", platform::documentsFolderOf(home));
    writeHostFile(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    EXPECT_EQ("/srv/docs", platform::documentsFolderOf(home));
    // The home itself means the user has no documents folder of their own.
    writeHostFile(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(home + "/Documents", platform::documentsFolderOf(home));
}

// Three accounts get no profile: daemon is a system account, public would share its Windows name
// with the Public folder, and the home of gone was never created.
TEST_F(AccountsTest, EveryPersonGetsADocumentsLinkAndTheOwnerKeepsTheirs) {
    const platform::PrefixOwner owner{"me", homes() + "/me/Documents"};
    writeHostFile(homes() + "/carol/.config/user-dirs.dirs",
                  "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    const std::vector<platform::Account> accounts = {
        person("bob", 1001), person("carol", 1002),  person("me", 1003),
        person("daemon", 1), person("public", 1004), {"gone", 1005, homes() + "/gone"}};
    ASSERT_TRUE(platform::updateUserProfiles(root(), owner, accounts));
    // linkTarget reads the text of the link, so these checks hold whether or not the target folder
    // exists.
    EXPECT_EQ(homes() + "/bob/Documents", linkTarget(users() + "/bob/Documents"));
    EXPECT_EQ(homes() + "/carol/Papers", linkTarget(users() + "/carol/Documents"));
    EXPECT_EQ(owner.documents, linkTarget(users() + "/me/Documents"));
    for (const char* none : {"daemon", "public", "gone"})
        EXPECT_NE(0, ::access((users() + "/" + none).c_str(), F_OK)) << none;
    // Through the prefix, the proper-cased name the profile browser hands on.
    writeHostFile(homes() + "/carol/Papers/cv.txt", "cv");
    // The lookup ignores case: "Carol" finds the folder carol under drive_c/Users, and its
    // Documents link then leads to Papers in her home.
    EXPECT_EQ("cv", readHostFile(*t.prefix.resolve("C:\\Users\\Carol\\Documents\\cv.txt")));
}

TEST_F(AccountsTest, EachStartFollowsTheAccountsButKeepsWhatTheUserPutThere) {
    platform::Account bob = person("bob"), carol = person("carol"), dan = person("dan");
    // The user's own: a real profile folder and a link of their own.
    makeHostFolder(users() + "/dan/Documents");
    makeHostFolder(users() + "/erin");
    // This link is made before erin has an account and points to a place the program would not
    // choose, so it must count as the user's own.
    ASSERT_EQ(0, ::symlink("/srv/erin", (users() + "/erin/Documents").c_str()));
    const platform::Account erin = person("erin");
    // Four cases meet here: bob and carol get new links, dan's real folder must not be replaced by
    // one, and erin's own link must keep its target.
    ASSERT_TRUE(platform::updateUserProfiles(root(), {}, {bob, carol, dan, erin}));
    EXPECT_FALSE(isLink(users() + "/dan/Documents"));
    EXPECT_EQ("/srv/erin", linkTarget(users() + "/erin/Documents"));
    makeHostFolder(users() + "/carol/Desktop"); // something else in carol's profile

    // carol moves her documents; bob, carol, dan and erin leave.
    writeHostFile(homes() + "/carol/.config/user-dirs.dirs",
                  "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // carol's link still has the target the program gave it, so it may be moved to Papers. bob is
    // no longer listed, and as his profile held nothing but the link, the whole folder goes.
    ASSERT_TRUE(platform::updateUserProfiles(root(), {}, {carol}));
    EXPECT_EQ(homes() + "/carol/Papers", linkTarget(users() + "/carol/Documents"));
    EXPECT_NE(0, ::access((users() + "/bob").c_str(), F_OK));
    // With no accounts left, carol's link is removed, but her folder stays because Desktop is
    // still in it. What dan and erin had before stays as well, and Public is not taken for the
    // profile of someone who left.
    ASSERT_TRUE(platform::updateUserProfiles(root(), {}, {}));
    EXPECT_FALSE(isLink(users() + "/carol/Documents"));
    EXPECT_EQ(0, ::access((users() + "/carol/Desktop").c_str(), F_OK));
    EXPECT_EQ(0, ::access((users() + "/dan/Documents").c_str(), F_OK));
    EXPECT_EQ("/srv/erin", linkTarget(users() + "/erin/Documents"));
    EXPECT_EQ(0, ::access((users() + "/Public").c_str(), F_OK));
}

TEST_F(AccountsTest, AUserRenewedByHandIsNotTakenBack) {
    const platform::Account bob = person("bob");
    ASSERT_TRUE(platform::updateUserProfiles(root(), {}, {bob}));
    // The user points the link elsewhere: it is theirs from now on.
    ASSERT_EQ(0, ::unlink((users() + "/bob/Documents").c_str()));
    // The new link has the same name and place as the one the program made, so only its target
    // shows that it now belongs to the user.
    ASSERT_EQ(0, ::symlink("/srv/bob", (users() + "/bob/Documents").c_str()));
    ASSERT_TRUE(platform::updateUserProfiles(root(), {}, {bob}));
    EXPECT_EQ("/srv/bob", linkTarget(users() + "/bob/Documents"));
    // The link has to survive both ways of losing it: being rewritten while bob has an account,
    // and being cleaned up once he has none.
    ASSERT_TRUE(platform::updateUserProfiles(root(), {}, {}));
    EXPECT_EQ("/srv/bob", linkTarget(users() + "/bob/Documents"));
}

} // namespace
