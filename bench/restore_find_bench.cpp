// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The restore's Find across a year of monthly backups, warm cache, against
// Info-ZIP's listing of each archive through grep, taking turns over several
// rounds: twelve archives of 300,000 entries at scale 1 (each month the one
// before it with 1% of the files changed, as the user backup's -u makes them),
// read as the restore window reads them, newest first, each version kept once.
//
//   restore_find_bench <corvane-zip> [--scale S] [--rounds N]
//
// Targets: the first results within 0.2 s and all of them within 1 s; the
// tool's peak memory growing by at most 1 MiB and 10 bytes an entry from an
// archive of 30,000 entries to one of 300,000 (no name is kept: the directory
// reader keeps its index of 8 bytes an entry, as the update's does); and the
// time against the peer's, reported. The exit code is 1 when a target is
// missed or a figure is wrong.
#include "bench/bench_runs.h"
#include "bench/zip_trees.h"
#include "platform/prefix.h"
#include "platform/system.h"
#include "restore/backup_list.h"
#include "restore/version_find.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// "message 12345.eml" is one file of the tree, and no other name holds it.
constexpr const char* wanted = "MESSAGE 12345.EML";

struct Settings {
    std::string tool;
    double scale = 1;
    int rounds = 3;
};

std::string windowsPath(const std::string& host) {
    std::string path = "Z:" + host;
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

bool backUp(const Settings& settings, const std::string& zip, const std::string& source) {
    return bench::runCommand(
               {settings.tool, "-u", "-p", "-r", windowsPath(zip), windowsPath(source) + "\\"})
               .exitCode == 0;
}

// Twelve months of Docs-2026MM.zip in `zips`, each made from the one before.
bool makeYear(const Settings& settings, const std::string& root, const std::string& zips) {
    const bench::Tree tree = bench::makeSmallFiles(root + "/docs", settings.scale);
    ::mkdir(zips.c_str(), 0755);
    std::string previous;
    for (int month = 1; month <= 12; ++month) {
        char name[64];
        std::snprintf(name, sizeof name, "/Docs-2026%02d.zip", month);
        const std::string zip = zips + name;
        if (!previous.empty()) {
            bench::changeOnePercent(tree);
            if (bench::runCommand({"cp", previous, zip}).exitCode != 0)
                return false;
        }
        if (!backUp(settings, zip, root + "/docs"))
            return false;
        previous = zip;
    }
    return true;
}

struct FindRound {
    double first = 0;
    size_t versions = 0;
};

// One Find as the window runs it; the seconds to the first archive that
// showed a result, and the versions found in all.
double cpuSeconds() {
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

bench::Run ourFind(platform::System& system, const std::string& zips, FindRound& round) {
    const double cpuBefore = cpuSeconds();
    const auto start = Clock::now();
    const std::vector<corvane::Backup> archives =
        corvane::findOrder(corvane::groupBackups(corvane::findArchives(system, windowsPath(zips))));
    corvane::VersionFind find(wanted);
    round.first = -1;
    for (const corvane::Backup& archive : archives) {
        find.read(system, archive);
        if (round.first < 0 && !find.versions().empty())
            round.first = std::chrono::duration<double>(Clock::now() - start).count();
    }
    bench::Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = cpuSeconds() - cpuBefore;
    run.exitCode = find.unreadable().empty() && archives.size() == 12 ? 0 : 1;
    round.versions = find.versions().size();
    return run;
}

bench::Run peerFind(const std::string& zips) {
    return bench::runShell("for f in Docs-*.zip; do unzip -Z1 \"$f\" | grep -i -F '" +
                               std::string(wanted) + "'; done",
                           zips);
}

long toolPeak(const Settings& settings, const std::string& zip) {
    const bench::Run run =
        bench::runCommand({settings.tool, "-l", windowsPath(zip), "--find", wanted});
    return run.exitCode == 0 ? run.peakKiB : -1;
}

int usage() {
    std::fprintf(stderr, "usage: restore_find_bench <corvane-zip> [--scale S] [--rounds N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    Settings settings;
    settings.tool = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string argument = argv[i];
        const double value = bench::parseFigure<double>(argv[i + 1]).value_or(0);
        if (argument == "--scale" && value > 0)
            settings.scale = value;
        else if (argument == "--rounds" && value >= 1)
            settings.rounds = static_cast<int>(value);
        else
            return usage();
    }
    char made[] = "/tmp/corvane-restore-bench-XXXXXX";
    if (::mkdtemp(made) == nullptr)
        return 1;
    const std::string root = made;
    ::setenv("CORVANE_PREFIX", (root + "/prefix").c_str(), 1);
    const std::string zips = root + "/zips";
    std::printf("making 12 monthly archives of %d entries in %s\n",
                static_cast<int>(300000 * settings.scale), zips.c_str());
    if (!makeYear(settings, root, zips)) {
        std::printf("the archives could not be made\n");
        return 1;
    }
    const bench::Tree few = bench::makeSmallFiles(root + "/few", settings.scale / 10);
    const std::string fewZip = root + "/Few-202601.zip";
    if (!backUp(settings, fewZip, root + "/few"))
        return 1;
    platform::Result<platform::Prefix> prefix = platform::Prefix::openDefaultWithTools();
    if (!prefix) {
        std::printf("no prefix: %s\n", prefix.error().text.c_str());
        return 1;
    }
    platform::System system(std::move(prefix).value());
    // Warm: every archive read once before the rounds.
    bench::runShell("cat *.zip > /dev/null", zips);

    std::vector<FindRound> rounds;
    const auto [ours, peer] = bench::alternate(
        {"corvane (Find)",
         {},
         [&] {
             FindRound round;
             const bench::Run run = ourFind(system, zips, round);
             rounds.push_back(round);
             return run;
         }},
        {"unzip -Z1 | grep -i", {}, [&] { return peerFind(zips); }}, settings.rounds);
    // Our peak is the tool's, one process an archive (measured once, below).
    const long manyPeak = toolPeak(settings, zips + "/Docs-202612.zip");
    const long fewPeak = toolPeak(settings, fewZip);
    auto shown = ours;
    for (bench::Run& run : shown.runs)
        run.peakKiB = manyPeak;
    bench::printSeries("corvane (Find)", shown);
    bench::printSeries("unzip -Z1 | grep -i", peer);
    bool met = ours.allExited(0) && peer.allExited(0);
    std::vector<double> firsts;
    for (const FindRound& round : rounds) {
        firsts.push_back(round.first);
        if (round.versions == 0) {
            std::printf("    no version of %s was found\n", wanted);
            met = false;
        }
    }
    std::sort(firsts.begin(), firsts.end());
    const double firstMedian = firsts.empty() ? 0 : firsts[firsts.size() / 2];
    const auto target = [&met](const char* what, double figure, double most, const char* unit) {
        const bool ok = figure >= 0 && figure <= most;
        std::printf("    %-42s %8.3f %s (target at most %.3g)  %s\n", what, figure, unit, most,
                    ok ? "met" : "MISSED");
        met = met && ok;
    };
    target("first results, median", firstMedian, 0.2, "s");
    target("all results, median", ours.median(), 1.0, "s");
    std::printf("    tool's peak memory: %ld KiB for %zu entries, %ld KiB for %zu\n", manyPeak,
                static_cast<size_t>(300000 * settings.scale), fewPeak, few.files.size());
    const double moreEntries =
        static_cast<double>(300000 * settings.scale) - static_cast<double>(few.files.size());
    // Buffers that fill up to their size with a larger directory, and the
    // reader's index of 8 bytes an entry: a MiB and 10 bytes an entry at most.
    const double grownKiB = static_cast<double>(manyPeak - fewPeak);
    target("peak memory grown, KiB", grownKiB, 1024.0 + moreEntries * 10.0 / 1024.0, "KiB");
    std::printf("    (%.1f bytes an entry more)\n", grownKiB * 1024.0 / moreEntries);
    // Reported against the peer, with no target of its own: the peer keeps
    // no versions and knows no months.
    const double ratio = peer.median() > 0 ? ours.median() / peer.median() : 0;
    std::printf("    %-42s %8.2f\n", "time against unzip -Z1 | grep -i", ratio);
    bench::runCommand({"rm", "-rf", root});
    return met ? 0 : 1;
}
