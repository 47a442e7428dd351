// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
//
// `corvane --schedule` on Linux, run as the real program: the units and crontab
// lines it writes, loaded by systemd-analyze where it is installed, and the
// command they hold run as the timer or cron would run it. systemctl and crontab
// are programs of the test's on PATH that write down what they are asked.
#include "commandline/posix/systemd_units.h"
#include "commandline/schedule_entry.h"
#include "history/history_file.h"
#include "support/harness.h"
#include "support/local_date.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>

namespace {

using testing_support::Harness;
using testing_support::readHostFile;
using testing_support::runCommand;
using testing_support::writeHostFile;

// A folder name that a shell, systemd or cron would each read otherwise.
const std::string trickyFolder = "D:\\100% $HOME\\a;b";

void makeProgram(const std::string& path, const std::string& script) {
    writeHostFile(path, "#!/bin/sh\n" + script);
    ::chmod(path.c_str(), 0755);
}

// The world of a backup of trickyFolder, and the user's config and scheduler
// programs in the test's folder.
struct Scheduling {
    Harness h;
    std::string bin = h.root() + "/bin";
    std::string config = h.root() + "/config";
    std::string units = config + "/systemd/user";
    std::string savedPath = std::getenv("PATH");

    explicit Scheduling(bool systemd) {
        h.installTools(true, true);
        h.mapDrive('D');
        h.writeFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt", "D:\\Zips");
        h.makeFolder("D:\\Zips");
        h.writeFile(trickyFolder + "\\a.txt", "a");
        makeProgram(bin + "/systemctl", "echo \"$*\" >> '" + h.root() + "/systemctl.log'\n" +
                                            (systemd ? "exit 0\n" : "exit 1\n"));
        const std::string table = h.root() + "/crontab.txt";
        makeProgram(bin + "/crontab", "if [ \"$1\" = -l ]; then [ -f '" + table +
                                          "' ] || exit 1; cat '" + table + "'; else cp \"$1\" '" +
                                          table + "'; fi\n");
        testing_support::setEnvironment("PATH", bin + ":" + savedPath);
        testing_support::setEnvironment("XDG_CONFIG_HOME", config);
        testing_support::setEnvironment("XDG_STATE_HOME", h.root() + "/state");
        // No notification of a scheduled run reaches the desktop the tests run on.
        testing_support::setEnvironment("DBUS_SESSION_BUS_ADDRESS",
                                        "unix:path=" + h.root() + "/no-session-bus");
        testing_support::setEnvironment("CORVANE_PREFIX", h.root() + "/prefix");
        testing_support::unsetEnvironment("DISPLAY");
    }
    ~Scheduling() {
        testing_support::setEnvironment("PATH", savedPath);
        testing_support::unsetEnvironment("XDG_CONFIG_HOME");
        testing_support::unsetEnvironment("XDG_STATE_HOME");
        testing_support::unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
        testing_support::unsetEnvironment("CORVANE_PREFIX");
    }

    int corvane(std::vector<std::string> arguments, std::string* errors = nullptr) {
        arguments.insert(arguments.begin(), CORVANE_PROGRAM);
        return runCommand(arguments, errors);
    }
    std::string listed() {
        const std::string out = h.root() + "/listed";
        runCommand({"sh", "-c", "\"$0\" --schedule list > " + out, CORVANE_PROGRAM});
        return readHostFile(out);
    }
    std::vector<std::string> unitFiles() const {
        std::vector<std::string> names;
        if (DIR* listing = ::opendir(units.c_str())) {
            while (const dirent* entry = ::readdir(listing)) {
                if (entry->d_name[0] != '.')
                    names.emplace_back(entry->d_name);
            }
            ::closedir(listing);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string zip() const {
        return "D:\\Zips\\Data-" + testing_support::localYearMonth() + ".zip";
    }
};

std::string lineWith(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key);
    if (at == std::string::npos)
        return {};
    const size_t end = text.find('\n', at + 1);
    return text.substr(at + 1 + key.size(), end - at - 1 - key.size());
}

// ExecStart= split as systemd reads it: quoted words, C escapes, "%%" and "$$".
std::vector<std::string> systemdWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        const bool quoted = line[i] == '"';
        i += quoted ? 1 : 0;
        for (; i < line.size() && (quoted ? line[i] != '"' : line[i] != ' '); ++i) {
            const bool doubled =
                (line[i] == '%' || line[i] == '$') && i + 1 < line.size() && line[i + 1] == line[i];
            if (line[i] == '\\' || doubled)
                ++i;
            word += line[i];
        }
        i += quoted ? 1 : 0;
        words.push_back(word);
    }
    return words;
}

TEST(Schedule, ASystemdTimerAndServiceRunTheJobAsTheButtonDoes) {
    Scheduling s(true);
    ASSERT_EQ(
        s.corvane({"--schedule", "monthly", "--backup-folder", trickyFolder, "--label", "data"}),
        0);
    const std::vector<std::string> files = s.unitFiles();
    ASSERT_EQ(files.size(), 2U);
    const std::string service = readHostFile(s.units + "/" + files[0]);
    const std::string timer = readHostFile(s.units + "/" + files[1]);
    EXPECT_TRUE(files[0].starts_with("corvane-backup-") && files[0].ends_with(".service"));
    EXPECT_EQ(lineWith(timer, "OnCalendar="), "monthly");
    EXPECT_EQ(lineWith(timer, "Persistent="), "true");
    EXPECT_EQ(lineWith(timer, "Unit="), files[0]);
    const std::string log = readHostFile(s.h.root() + "/systemctl.log");
    EXPECT_NE(log.find("--user daemon-reload\n--user enable --now " + files[1]), std::string::npos)
        << log;
    EXPECT_NE(s.listed().find(files[1] + " (monthly)"), std::string::npos);

    if (testing_support::have("systemd-analyze")) {
        const testing_support::TempFolder runtime;
        ::chmod(runtime.path().c_str(), 0700);
        testing_support::setEnvironment("XDG_RUNTIME_DIR", runtime.path());
        std::string errors;
        EXPECT_EQ(runCommand({"systemd-analyze", "--user", "verify", s.units + "/" + files[0],
                              s.units + "/" + files[1]},
                             &errors),
                  0)
            << errors;
        testing_support::unsetEnvironment("XDG_RUNTIME_DIR");
    }

    // The service's own command line, run as the timer would run it.
    const std::vector<std::string> exec = systemdWords(lineWith(service, "ExecStart="));
    ASSERT_EQ(exec.size(), 5U);
    EXPECT_EQ(exec[2], trickyFolder);
    EXPECT_EQ(systemdWords(lineWith(service, "Environment="))[0],
              "CORVANE_PREFIX=" + s.h.root() + "/prefix");
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    testing_support::setEnvironment("CORVANE_PREFIX", s.h.root() + "/prefix");
    EXPECT_EQ(runCommand(exec), 0);
    EXPECT_TRUE(s.h.exists(s.zip()));

    // Off takes both units away, and says so to systemd.
    EXPECT_EQ(s.corvane({"--schedule", "off", "--backup-folder", trickyFolder, "--label", "data"}),
              0);
    EXPECT_TRUE(s.unitFiles().empty());
    EXPECT_NE(readHostFile(s.h.root() + "/systemctl.log").find("disable --now " + files[1]),
              std::string::npos);
}

// A line end in a path would end the unit's or the crontab's line there and
// start one of the path's own making: neither adding nor removing such a job
// touches the scheduler.
TEST(Schedule, AJobWithALineEndInItsPathIsRefusedUntouched) {
    for (const bool systemd : {true, false}) {
        for (const char* frequency : {"monthly", "off"}) {
            SCOPED_TRACE(std::string(systemd ? "systemd, " : "crontab, ") + frequency);
            Scheduling s(systemd);
            std::string errors;
            EXPECT_EQ(s.corvane({"--schedule", frequency, "--backup-folder",
                                 "D:\\a\n* * * * * touch /tmp/owned", "--label", "data"},
                                &errors),
                      12);
            EXPECT_NE(errors.find("A job whose path or name holds a control character cannot be "
                                  "scheduled."),
                      std::string::npos)
                << errors;
            EXPECT_TRUE(s.unitFiles().empty());
            EXPECT_FALSE(testing_support::hostExists(s.h.root() + "/crontab.txt"));
            EXPECT_FALSE(testing_support::hostExists(s.h.root() + "/systemctl.log"));
        }
    }
}

TEST(Schedule, UnitsThatAreNotCorvanesStayAsTheyAre) {
    Scheduling s(true);
    ASSERT_EQ(s.corvane({"--schedule", "daily", "--backup-user", "bob"}), 0);
    const std::vector<std::string> files = s.unitFiles();
    ASSERT_EQ(files.size(), 2U);
    // The user's own unit at the name, and a link there: neither is replaced or removed.
    for (const bool link : {false, true}) {
        const std::string path = s.units + "/" + files[1];
        ::unlink(path.c_str());
        if (link)
            ASSERT_EQ(::symlink((s.h.root() + "/elsewhere").c_str(), path.c_str()), 0);
        else
            writeHostFile(path, "[Timer]\nOnCalendar=hourly\n");
        std::string errors;
        EXPECT_EQ(s.corvane({"--schedule", "off", "--backup-user", "bob"}, &errors), 12);
        EXPECT_NE(errors.find("is not Corvane's"), std::string::npos) << errors;
        EXPECT_EQ(s.corvane({"--schedule", "weekly", "--backup-user", "bob"}), 12);
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), link);
        if (!link) {
            EXPECT_EQ(readHostFile(path), "[Timer]\nOnCalendar=hourly\n");
        }
    }
}

TEST(Schedule, WithoutSystemdACrontabLineRunsTheJobAndOnlyItGoes) {
    Scheduling s(false);
    const std::string table = s.h.root() + "/crontab.txt";
    writeHostFile(table, "# the user's own\n0 5 * * * echo mine\n");
    ASSERT_EQ(
        s.corvane({"--schedule", "weekly", "--backup-folder", trickyFolder, "--label", "data"}), 0);
    EXPECT_TRUE(s.unitFiles().empty());
    const std::string crontab = readHostFile(table);
    const size_t at = crontab.find("@hourly ");
    ASSERT_NE(at, std::string::npos) << crontab;
    EXPECT_NE(crontab.find(" --if-due weekly '--backup-folder'", at), std::string::npos) << crontab;
    EXPECT_EQ(crontab.substr(0, at), "# the user's own\n0 5 * * * echo mine\n");
    std::string line = crontab.substr(at + 8);
    line.pop_back();
    EXPECT_NE(s.listed().find(line), std::string::npos);

    // As cron runs it: "\%" becomes "%" (a bare one would end the command), the
    // rest goes to /bin/sh.
    std::string command;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '%')
            continue;
        ASSERT_FALSE(line[i] == '%' && (i == 0 || line[i - 1] != '\\')) << line;
        command += line[i];
    }
    testing_support::unsetEnvironment("CORVANE_PREFIX");
    // In a file: the test's runner does not quote a quote.
    writeHostFile(s.h.root() + "/cron-command", command + "\n");
    EXPECT_EQ(runCommand({"sh", s.h.root() + "/cron-command"}), 0) << command;
    EXPECT_TRUE(s.h.exists(s.zip()));

    EXPECT_EQ(s.corvane({"--schedule", "off", "--backup-folder", trickyFolder, "--label", "data"}),
              0);
    EXPECT_EQ(readHostFile(table), "# the user's own\n0 5 * * * echo mine\n");
}

// A job is the same job however it runs: off finds it, and scheduling it again
// replaces it, whether --create-folders came with either or not.
TEST(Schedule, AJobIsFoundByWhatItBacksUp) {
    const std::vector<std::string> job = {"--backup-user", "bob"};
    const auto with = [&job](std::vector<std::string> first, bool createFolders) {
        first.insert(first.end(), job.begin(), job.end());
        if (createFolders)
            first.emplace_back("--create-folders");
        return first;
    };
    for (const bool systemd : {true, false}) {
        for (const bool scheduledCreating : {true, false}) {
            SCOPED_TRACE(std::string(systemd ? "systemd" : "crontab") +
                         (scheduledCreating ? ", scheduled with --create-folders" : ""));
            Scheduling s(systemd);
            const std::string table = s.h.root() + "/crontab.txt";
            ASSERT_EQ(s.corvane(with({"--schedule", "weekly"}, !scheduledCreating)), 0);
            ASSERT_EQ(s.corvane(with({"--schedule", "monthly"}, scheduledCreating)), 0);
            const std::string listed = s.listed();
            EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << listed;
            EXPECT_EQ(listed.find("weekly"), std::string::npos) << listed;
            EXPECT_EQ(listed.find("--create-folders") != std::string::npos, scheduledCreating);

            const std::string out = s.h.root() + "/off";
            std::vector<std::string> off{
                "sh", "-c", "\"$0\" \"$@\" > '" + out + "'", CORVANE_PROGRAM, "--schedule", "off"};
            off.insert(off.end(), job.begin(), job.end());
            ASSERT_EQ(runCommand(off), 0);
            EXPECT_EQ(readHostFile(out).find("Nothing was scheduled"), std::string::npos);
            EXPECT_TRUE(s.unitFiles().empty());
            EXPECT_EQ(s.listed(), "Corvane has scheduled nothing.\n");
        }
    }
}

// A timer made when an entry's name took --create-folders too is still found
// and taken away by the job's off.
TEST(Schedule, OffFindsAnEntryNamedAsBeforeToo) {
    Scheduling s(true);
    commandline::Request request;
    request.job = commandline::Job::User;
    request.target = "bob";
    request.createFolders = true;
    const std::string former = commandline::formerEntryName(request);
    ASSERT_NE(former, commandline::entryName(request));
    for (const char* kind : {".timer", ".service"})
        writeHostFile(s.units + "/" + former + kind, std::string(commandline::unitMark) +
                                                         "; corvane --schedule off removes it.\n");
    const std::string out = s.h.root() + "/off";
    ASSERT_EQ(runCommand({"sh", "-c", "\"$0\" --schedule off --backup-user bob > '" + out + "'",
                          CORVANE_PROGRAM}),
              0);
    EXPECT_TRUE(s.unitFiles().empty());
    EXPECT_NE(readHostFile(out).find("Removed the systemd user timer " + former + ".timer"),
              std::string::npos)
        << readHostFile(out);
}

// The crontab line checks hourly and runs the job only when the history has no
// good backup of it since its period began: a machine asleep at the start of
// the month still gets that month's backup, once, within the hour it wakes.
TEST(Schedule, TheCrontabLineRunsAJobOnlyWhenItIsDue) {
    struct Row {
        const char* name;
        std::optional<int64_t> goodDaysAgo; // of the last good backup
        std::string frequency;
        bool runs;
    };
    const std::vector<Row> rows = {
        {"never backed up", std::nullopt, "monthly", true},
        {"backed up last month", 32, "monthly", true},
        {"backed up last week", 8, "weekly", true},
        {"backed up yesterday", 1, "daily", true},
        {"backed up this day", 0, "daily", false},
        {"backed up this week", 0, "weekly", false},
        {"backed up this month", 0, "monthly", false},
    };
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scheduling s(false);
        const std::string history = s.h.root() + "/state/corvane/history.txt";
        testing_support::makeHostFolder(s.h.root() + "/state/corvane");
        if (row.goodDaysAgo) {
            // A minute more for the days past, so that midnight lies between.
            history::Record good{history::RecordKind::Run,
                                 now - *row.goodDaysAgo * 86400 - (*row.goodDaysAgo > 0 ? 60 : 0),
                                 "--backup-folder " + trickyFolder + " --label data",
                                 {}};
            good.set("exit", "0");
            ASSERT_TRUE(history::appendRecord(good, history));
        }
        ASSERT_EQ(s.corvane({"--schedule", row.frequency, "--backup-folder", trickyFolder,
                             "--label", "data"}),
                  0);
        std::string line = readHostFile(s.h.root() + "/crontab.txt");
        line = line.substr(line.find("@hourly ") + 8);
        line = line.substr(0, line.find('\n'));
        const size_t before = history::readRecords(history).size();
        writeHostFile(s.h.root() + "/cron-command", line + "\n");
        EXPECT_EQ(runCommand({"sh", s.h.root() + "/cron-command"}), 0) << line;
        const std::vector<history::Record> after = history::readRecords(history);
        ASSERT_EQ(after.size(), before + (row.runs ? 1 : 0));
        if (row.runs) {
            EXPECT_EQ(after.back().field("by"), "scheduler");
            EXPECT_EQ(after.back().field("exit"), "0");
        }
        EXPECT_EQ(s.h.exists(s.zip()), row.runs);
    }
}

TEST(Schedule, NoSchedulerAtAllHasItsOwnCode) {
    Scheduling s(false);
    ::unlink((s.bin + "/crontab").c_str());
    testing_support::setEnvironment("PATH", s.bin);
    std::string errors;
    EXPECT_EQ(s.corvane({"--schedule", "monthly", "--backup-user", "bob"}, &errors), 12);
    EXPECT_NE(errors.find("neither a systemd user instance nor crontab"), std::string::npos)
        << errors;
}

} // namespace
