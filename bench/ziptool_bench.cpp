// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// corvane-zip side by side with the tools a user would pick instead, on every
// shape of tree: Info-ZIP's `zip -r -6`, `tar | pigz -6` and 7-Zip's zip mode,
// those two on every core this process may use (so that `taskset -c 0,1`
// holds both them and us to two). Each pair runs alternately for several rounds
// in one run, so that a noisy machine weighs on both alike; the ratios of the
// medians count. Beside every fresh archive stand two floors no tool can pass:
// reading the tree (`tar -cf - . | cat > /dev/null`) and writing the archive's
// size durably (`dd ... conv=fsync`, as we sync our archive and the peers do
// not); we are held to the fastest peer and to the larger floor.
//
//   ziptool_bench <corvane-zip> [--shapes docs,small,many,large] [--scale S] [--rounds N] [--keep]
//
// Shapes at scale 1: docs, a Documents tree of 20,000 files and 1.7 GB; small,
// 300,000 files of 0 to 2 KB; many, 1,000,000 such files; large, one 2 GiB
// file, half of it random. Every shape is archived fresh and, but for large,
// updated with nothing and then 1% of its files changed. Our peak memory is
// held to one budget in every run, and the many-file shape to little more than
// the small one's: memory must not grow with the number of files. The exit
// code is 1 when a target is missed or an archive does not test whole.
#include "bench_runs.h"
#include "zip_trees.h"
#include "ziptool/disk/worker_threads.h"
#include "ziptool/read/entry_check.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ftw.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using bench::Contender;
using bench::Run;

constexpr const char* usage =
    "usage: ziptool_bench <corvane-zip> [--shapes docs,small,many,large] [--scale S] [--rounds N] "
    "[--keep]\n";

constexpr long memoryBudgetKiB = 64L * 1024;
// How much more the many-file shape may take than the small one.
constexpr long growthBudgetKiB = 10L * 1024;

using bench::Settings;

// Where one shape is archived, by us and by the peers.
struct Arena {
    // It serves twice: as the last part of the host path and, after "C:\", in the tool's
    // arguments.
    std::string name;   // the shape's folder below C:
    std::string folder; // its host path
    std::string ours;   // our archive, as a host path
    std::string zip;
    std::string tgz;
    std::string sevenZip;
};

// The closures hold references to both arguments, so a Contender must not outlive the Settings and
// the Arena it was made from.
Contender ourFresh(const Settings& settings, const Arena& arena) {
    return {"corvane-zip", [&arena] { std::remove(arena.ours.c_str()); },
            [&settings, &arena] {
                // The same command as the update in updates(); only the removal before each run
                // makes it build a whole archive.
                return bench::runCommand({settings.tool, "-u", "-p", "-r", "C:\\ours.zip",
                                          "C:\\" + arena.name + "\\*.*"});
            }};
}

// The peer's archive, to weigh against ours.
struct Peer {
    Contender contender;
    std::string archive;
};

std::vector<Peer> peers(const Arena& arena) {
    const std::string cores = std::to_string(ziptool::coresAtHand());
    std::vector<Peer> all{
        {{"zip -r -6", [&arena] { std::remove(arena.zip.c_str()); },
          [&arena] {
              return bench::runCommand({"zip", "-q", "-r", "-6", arena.zip, "."}, arena.folder);
          }},
         arena.zip},
        {{"tar | pigz -6 -p" + cores, [&arena] { std::remove(arena.tgz.c_str()); },
          [&arena, cores] {
              return bench::runShell("tar -cf - . | pigz -6 -p" + cores + " > '" + arena.tgz + "'",
                                     arena.folder);
          }},
         arena.tgz}};
    if (bench::have("7z"))
        all.push_back(
            {{"7z a -tzip -mx5 -mmt" + cores, [&arena] { std::remove(arena.sevenZip.c_str()); },
              [&arena, cores] {
                  return bench::runCommand(
                      {"7z", "a", "-bd", "-tzip", "-mx5", "-mmt" + cores, arena.sevenZip, "."},
                      arena.folder);
              }},
             arena.sevenZip});
    else
        std::printf("    (7-Zip is not installed: p7zip-full)\n");
    return all;
}

// What no tool can pass: reading every file of the tree, and writing as many
// bytes as our archive holds durably. Ours must be there when they are made.
std::vector<Contender> floors(const Arena& arena) {
    const std::string written = arena.ours + ".floor";
    const unsigned long long mebibytes = (bench::sizeOf(arena.ours) + (1 << 20) - 1) >> 20;
    return {{"floor: tar -cf - . | cat",
             {},
             [&arena] { return bench::runShell("tar -cf - . | cat > /dev/null", arena.folder); }},
            {"floor: dd conv=fsync", [written] { std::remove(written.c_str()); },
             [written, mebibytes] {
                 return bench::runCommand({"dd", "if=/dev/zero", "of=" + written, "bs=1M",
                                           "count=" + std::to_string(mebibytes), "conv=fsync",
                                           "status=none"});
             }}};
}

// What every fresh archive is held to: a share of the fastest peer's time and
// of the larger floor's.
constexpr double againstFastestPeer = 0.5;
constexpr double againstFloor = 1.3;

// Our peak against the budget, told whether or not it is met.
bool memoryMet(const std::string& run, long peakKiB) {
    const bool met = peakKiB <= memoryBudgetKiB;
    std::printf("    %-42s %6ld MiB (target at most %ld MiB)  %s\n",
                ("peak memory, " + run).c_str(), peakKiB / 1024, memoryBudgetKiB / 1024,
                met ? "met" : "MISSED");
    return met;
}

// A ratio with its target, or only the ratio where the shape has none (0).
bool ratioMet(const std::string& what, double ours, double peer, double target) {
    if (target > 0)
        return bench::printRatio(what, ours, peer, target);
    std::printf("    %-42s %6.2f\n", what.c_str(), ours / peer);
    return true;
}

// Our median beside one contender, and theirs.
struct Pairing {
    std::string name;
    double ours = 0;
    double theirs = 0;
};

// Pairs us with each contender in turn, printing both lines of each pair.
std::vector<Pairing> pairUp(const Settings& settings, const Arena& arena,
                            const std::vector<Contender>& contenders,
                            const std::vector<std::string>& archives, bool& met, long& peakKiB) {
    const Contender ours = ourFresh(settings, arena);
    std::vector<Pairing> pairings;
    for (size_t i = 0; i < contenders.size(); ++i) {
        const auto [our, their] = bench::alternate(ours, contenders[i], settings.rounds);
        bench::printSeries(contenders[i].name, their,
                           archives.empty() ? 0 : bench::sizeOf(archives[i]));
        bench::printSeries("corvane-zip", our, bench::sizeOf(arena.ours));
        std::printf("    %-42s %6.2f\n", ("time against " + contenders[i].name).c_str(),
                    our.median() / their.median());
        met = met && our.allExited(0) && their.allExited(0);
        peakKiB = std::max(peakKiB, our.peakKiB());
        pairings.push_back({contenders[i].name, our.median(), their.median()});
    }
    return pairings;
}

const Pairing& fastestContender(const std::vector<Pairing>& pairings) {
    return *std::min_element(
        pairings.begin(), pairings.end(),
        [](const Pairing& one, const Pairing& other) { return one.theirs < other.theirs; });
}

const Pairing& slowestContender(const std::vector<Pairing>& pairings) {
    return *std::max_element(
        pairings.begin(), pairings.end(),
        [](const Pairing& one, const Pairing& other) { return one.theirs < other.theirs; });
}

// Our archive against Info-ZIP's, which it must never be wider than.
bool sizeMet(const Arena& arena) {
    const bool smaller = bench::sizeOf(arena.ours) <= bench::sizeOf(arena.zip);
    std::printf("    %-42s %6.3f (target at most 1.00)  %s\n", "archive size against zip -r -6",
                static_cast<double>(bench::sizeOf(arena.ours)) /
                    static_cast<double>(bench::sizeOf(arena.zip)),
                smaller ? "met" : "MISSED");
    return smaller;
}

bool freshArchive(const Settings& settings, const Arena& arena, long& peakKiB) {
    std::printf("  fresh archive, the peers on %u cores\n", ziptool::coresAtHand());
    bool met = true;
    std::vector<Contender> contenders;
    std::vector<std::string> archives;
    for (Peer& peer : peers(arena)) {
        contenders.push_back(std::move(peer.contender));
        archives.push_back(peer.archive);
    }
    const std::vector<Pairing> beside = pairUp(settings, arena, contenders, archives, met, peakKiB);
    const std::vector<Pairing> under = pairUp(settings, arena, floors(arena), {}, met, peakKiB);
    const Pairing& fastest = fastestContender(beside);
    met = bench::printRatio("time against the fastest, " + fastest.name, fastest.ours,
                            fastest.theirs, againstFastestPeer) &&
          met;
    const Pairing& floor = slowestContender(under);
    met = bench::printRatio("time against the larger " + floor.name, floor.ours, floor.theirs,
                            againstFloor) &&
          met;
    met = sizeMet(arena) && met;
    return memoryMet("fresh", peakKiB) && met;
}

// The archive passes Info-ZIP's and Python's tests and extracts to the very
// files of the source.
bool archiveTestsWhole(const std::string& path, const std::string& source) {
    // Beside the archive, so the extracted copy is never part of the source tree it is compared
    // with.
    const std::string extracted = path + ".extracted";
    // The checks run from cheap to costly, and the first failure skips the rest. testzip() returns
    // None when no entry is bad, so "is not None" is False and Python exits with 0. diff -r also
    // reports a file that only one side has, so the entry names must be relative to the source
    // folder.
    const bool whole =
        bench::runShell("unzip -tq '" + path + "' >/dev/null 2>&1").exitCode == 0 &&
        bench::runCommand({"python3", "-c",
                           "import sys,zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() "
                           "is not None)",
                           path})
                .exitCode == 0 &&
        bench::runShell("unzip -q '" + path + "' -d '" + extracted + "' && diff -rq '" + extracted +
                        "' '" + source + "' >/dev/null")
                .exitCode == 0;
    // Runs whatever the outcome was; files left from one test would get in the way of unzip in the
    // next, since the docs archive is tested twice.
    bench::runCommand({"rm", "-rf", extracted});
    std::printf("  corvane-zip's archive: %s\n",
                whole ? "unzip -t and zipfile pass, extracts to the source"
                      : "FAILED its tests or differs from the source");
    return whole;
}

// The targets of one shape's updates against zip -u; 0: none.
struct UpdateTargets {
    double unchanged = 0;
    double onePercent = 0;
};

// Our peaks of one shape's runs.
struct Peaks {
    long fresh = 0;
    long update = 0; // the larger of the two updates'
};

// Updates of a tree: nothing changed, then 1% of the files.
bool updates(const Settings& settings, const Arena& arena, const bench::Tree& tree,
             const UpdateTargets& targets, Peaks& peaks) {
    bool met = true;
    const auto ourUpdate = [&settings, &arena] {
        return bench::runCommand(
            {settings.tool, "-u", "-p", "-r", "C:\\ours.zip", "C:\\" + arena.name + "\\*.*"});
    };
    const auto zipUpdate = [&arena] {
        return bench::runCommand({"zip", "-q", "-r", "-u", arena.zip, "."}, arena.folder);
    };
    // Both archives as fresh runs left them.
    ourFresh(settings, arena).prepare();
    ourFresh(settings, arena).run();
    bench::runCommand({"zip", "-q", "-r", "-6", arena.zip, "."}, arena.folder);

    std::printf("  update, nothing changed\n");
    {
        const auto [our, their] = bench::alternate({"corvane-zip", {}, ourUpdate},
                                                   {"zip -u", {}, zipUpdate}, settings.rounds);
        bench::printSeries("zip -u", their);
        bench::printSeries("corvane-zip -u", our);
        met =
            ratioMet("time against zip -u", our.median(), their.median(), targets.unchanged) && met;
        met = memoryMet("update, nothing changed", our.peakKiB()) && met;
        peaks.update = our.peakKiB();
    }

    std::printf("  update, 1%% of the files changed\n");
    const std::string ourSaved = arena.ours + ".saved";
    const std::string zipSaved = arena.zip + ".saved";
    std::filesystem::copy_file(arena.ours, ourSaved,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(arena.zip, zipSaved,
                               std::filesystem::copy_options::overwrite_existing);
    bench::changeOnePercent(tree);
    const auto restore = [](const std::string& from, const std::string& to) {
        return [from, to] {
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        };
    };
    const auto [our, their] =
        bench::alternate({"corvane-zip", restore(ourSaved, arena.ours), ourUpdate},
                         {"zip -u", restore(zipSaved, arena.zip), zipUpdate}, settings.rounds);
    bench::printSeries("zip -u", their, bench::sizeOf(arena.zip));
    bench::printSeries("corvane-zip -u", our, bench::sizeOf(arena.ours));
    met = ratioMet("time against zip -u (our fsync included)", our.median(), their.median(),
                   targets.onePercent) &&
          met;
    met = memoryMet("update, 1% changed", our.peakKiB()) && met;
    peaks.update = std::max(peaks.update, our.peakKiB());
    std::remove(ourSaved.c_str());
    std::remove(zipSaved.c_str());

    // What checking the entries an update copies costs: every entry read back
    // and its CRC compared, on the tool's worker threads.
    uint64_t entries = 0;
    if (zip_t* archive = zip_open(arena.ours.c_str(), ZIP_RDONLY, nullptr)) {
        entries = static_cast<uint64_t>(zip_get_num_entries(archive, 0));
        zip_discard(archive);
    }
    const auto start = std::chrono::steady_clock::now();
    const size_t damaged =
        ziptool::damagedEntries(arena.ours, entries,
                                std::max(1u, std::thread::hardware_concurrency()))
            .size();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "    checking its %llu copied entries: %.2f s, %.0f%% of the update (%zu damaged)\n",
        static_cast<unsigned long long>(entries), seconds, 100.0 * seconds / our.median(), damaged);
    return met;
}

// The many-file shape's peaks against the small one's: memory that grows with
// the number of files shows here first.
bool growthMet(const Peaks& small, const Peaks& many) {
    std::printf("many files against small files\n");
    bool met = true;
    for (const auto& [run, smallKiB, manyKiB] : {std::tuple{"fresh", small.fresh, many.fresh},
                                                 std::tuple{"update", small.update, many.update}}) {
        const long grownKiB = manyKiB - smallKiB;
        const bool within = grownKiB <= growthBudgetKiB;
        std::printf("    %-42s %6ld MiB (target at most %ld MiB)  %s\n",
                    ("peak memory grown, " + std::string(run)).c_str(), grownKiB / 1024,
                    growthBudgetKiB / 1024, within ? "met" : "MISSED");
        met = within && met;
    }
    return met;
}

bool benchShape(const Settings& settings, const std::string& drive, const std::string& shape,
                Peaks& peaks) {
    Arena arena;
    arena.name = shape;
    arena.folder = drive + "/" + shape;
    arena.ours = drive + "/ours.zip";
    arena.zip = drive + "/../theirs.zip";
    arena.tgz = drive + "/../theirs.tgz";
    arena.sevenZip = drive + "/../theirs-7z.zip";
    std::printf("%s (scale %.2f): making the tree...\n", shape.c_str(), settings.scale);
    const bench::Tree tree = bench::makeShapeApart(shape, arena.folder, settings.scale);
    std::printf("  %zu files, %.0f MB\n", tree.files.size(), static_cast<double>(tree.bytes) / 1e6);
    bool met = freshArchive(settings, arena, peaks.fresh);
    met = archiveTestsWhole(arena.ours, arena.folder) && met;
    if (shape != "large") {
        const UpdateTargets updateTargets{0.5, 0.6};
        met = updates(settings, arena, tree, updateTargets, peaks) && met;
        met = archiveTestsWhole(arena.ours, arena.folder) && met;
    }
    for (const std::string& file :
         {arena.ours, arena.ours + ".floor", arena.zip, arena.tgz, arena.sevenZip})
        std::remove(file.c_str());
    if (!settings.keep)
        bench::removeTree(arena.folder);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    bench::Settings settings;
    settings.shapes = {"docs", "small", "many", "large"};
    if (const std::optional<int> code = bench::readSettings(argc, argv, usage, settings))
        return *code;
    for (const char* peer : {"zip", "unzip", "tar", "pigz"}) {
        if (!bench::have(peer)) {
            std::fprintf(stderr, "%s is not installed\n", peer);
            return 2;
        }
    }
    std::map<std::string, Peaks> peaks;
    return bench::runShapes(
        settings, "corvane-zipbench",
        [&](const std::string& drive, const std::string& shape) {
            return benchShape(settings, drive, shape, peaks[shape]);
        },
        [&peaks] {
            return peaks.count("small") == 0 || peaks.count("many") == 0 ||
                   growthMet(peaks["small"], peaks["many"]);
        });
}
