// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// corvane-zip -x side by side with the tools a user would extract with:
// Info-ZIP's `unzip -o -q`, 7-Zip's `7z x -mmt=N` on every core this process
// may use, and `bsdtar -xf`, all extracting our own archive of the shape into
// a folder emptied before each round (untimed). Each pair runs alternately for
// several rounds in one run, so that a noisy machine weighs on both alike; the
// ratios of the medians count. We make the restored files durable (one
// syncfs) and the peers do not: beside them stands the floor of writing the
// extracted bytes durably (`dd ... conv=fsync` of a file their size).
//
//   extract_bench <corvane-zip> [--shapes docs,small,large] [--scale S] [--rounds N] [--keep]
//
// Shapes at scale 1: docs, a Documents tree of 20,000 files and 1.7 GB; small,
// 300,000 files of 0 to 2 KB; large, one 2 GiB file, half of it random. We are
// held to a share of the fastest peer (half on docs and small, as fast on
// large), or where that share is less than the floor, to 1.3 times the floor;
// our peak memory to 64 MiB on every shape. The exit code is 1 when a target
// is missed or what we extracted differs from the tree.
#include "bench_runs.h"
#include "zip_trees.h"
#include "ziptool/disk/worker_threads.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::Contender;

constexpr const char* usage =
    "usage: extract_bench <corvane-zip> [--shapes docs,small,large] [--scale S] [--rounds N] "
    "[--keep]\n";

constexpr long memoryBudgetKiB = 64L * 1024;
constexpr double againstFloor = 1.3;

using bench::Settings;

// Where one shape is extracted, by us and by the peers, from our archive.
struct Arena {
    std::string name;    // the shape's folder below C:
    std::string folder;  // its host path
    std::string archive; // C:\ours.zip's host path
    std::string out;     // C:\out's host path, where every contender extracts
};

std::function<void()> emptied(const std::string& out) {
    return [out] {
        bench::removeTree(out);
        std::filesystem::create_directories(out);
    };
}

Contender ours(const Settings& settings, const Arena& arena) {
    return {"corvane-zip -x", emptied(arena.out), [&settings] {
                return bench::runCommand({settings.tool, "-x", "C:\\ours.zip", "-d", "C:\\out"});
            }};
}

std::vector<Contender> peers(const Arena& arena) {
    const std::string cores = std::to_string(ziptool::coresAtHand());
    std::vector<Contender> all{
        {"unzip -o -q", emptied(arena.out), [&arena] {
             return bench::runCommand({"unzip", "-o", "-q", arena.archive, "-d", arena.out});
         }}};
    if (bench::have("7z"))
        all.push_back({"7z x -mmt=" + cores, emptied(arena.out), [&arena, cores] {
                           return bench::runCommand({"7z", "x", "-bd", "-y", "-mmt=" + cores,
                                                     "-o" + arena.out, arena.archive});
                       }});
    else
        std::printf("    (7-Zip is not installed: p7zip-full)\n");
    if (bench::have("bsdtar"))
        all.push_back(
            {"bsdtar -xf", emptied(arena.out), [&arena] {
                 return bench::runCommand({"bsdtar", "-xf", arena.archive, "-C", arena.out});
             }});
    else
        std::printf("    (bsdtar is not installed: libarchive-tools)\n");
    return all;
}

// What no tool that makes its files durable can pass: writing the tree's
// bytes durably, as one file.
Contender durableFloor(const Arena& arena, unsigned long long bytes) {
    const std::string written = arena.archive + ".floor";
    const unsigned long long mebibytes = (bytes + (1 << 20) - 1) >> 20;
    return {"floor: dd conv=fsync", [written] { std::remove(written.c_str()); },
            [written, mebibytes] {
                return bench::runCommand({"dd", "if=/dev/zero", "of=" + written, "bs=1M",
                                          "count=" + std::to_string(mebibytes), "conv=fsync",
                                          "status=none"});
            }};
}

struct Pairing {
    std::string name;
    double ours = 0;
    double theirs = 0;
};

// Us against one contender, both lines printed; `met` and our peak follow.
Pairing pairUp(const Settings& settings, const Arena& arena, const Contender& other, bool& met,
               long& peakKiB) {
    const auto [our, their] = bench::alternate(ours(settings, arena), other, settings.rounds);
    bench::printSeries(other.name, their);
    bench::printSeries("corvane-zip -x", our);
    std::printf("    %-42s %6.2f\n", ("time against " + other.name).c_str(),
                our.median() / their.median());
    met = met && our.allExited(0) && their.allExited(0);
    peakKiB = std::max(peakKiB, our.peakKiB());
    return {other.name, our.median(), their.median()};
}

// Held to `share` of the fastest peer, or where that is less than the floor,
// to againstFloor times the floor.
bool timeMet(const std::vector<Pairing>& beside, const Pairing& floor, double share) {
    const Pairing& fastest = *std::min_element(
        beside.begin(), beside.end(),
        [](const Pairing& one, const Pairing& other) { return one.theirs < other.theirs; });
    if (share * fastest.theirs >= floor.theirs)
        return bench::printRatio("time against the fastest, " + fastest.name, fastest.ours,
                                 fastest.theirs, share);
    std::printf("    %-42s %6.2f (%.2f of it is below the floor)\n",
                ("time against the fastest, " + fastest.name).c_str(),
                fastest.ours / fastest.theirs, share);
    return bench::printRatio("time against the " + floor.name, floor.ours, floor.theirs,
                             againstFloor);
}

// Our extraction holds the very files of the tree.
bool extractedWhole(const Settings& settings, const Arena& arena) {
    ours(settings, arena).prepare();
    ours(settings, arena).run();
    const bool whole =
        bench::runShell("diff -rq '" + arena.out + "' '" + arena.folder + "' >/dev/null")
            .exitCode == 0;
    std::printf("  corvane-zip's extraction: %s\n",
                whole ? "the very files of the tree" : "DIFFERS from the tree");
    return whole;
}

bool benchShape(const Settings& settings, const std::string& drive, const std::string& shape) {
    Arena arena{shape, drive + "/" + shape, drive + "/ours.zip", drive + "/out"};
    std::printf("%s (scale %.2f): making the tree and its archive...\n", shape.c_str(),
                settings.scale);
    const bench::Tree tree = bench::makeShapeApart(shape, arena.folder, settings.scale);
    std::printf("  %zu files, %.0f MB\n", tree.files.size(), static_cast<double>(tree.bytes) / 1e6);
    std::remove(arena.archive.c_str());
    if (bench::runCommand(
            {settings.tool, "-u", "-p", "-r", "C:\\ours.zip", "C:\\" + shape + "\\*.*"})
            .exitCode != 0) {
        std::printf("  the archive could not be made\n");
        return false;
    }
    std::printf("  extracting it, the peers on %u cores\n", ziptool::coresAtHand());
    bool met = true;
    long peakKiB = 0;
    std::vector<Pairing> beside;
    for (const Contender& peer : peers(arena))
        beside.push_back(pairUp(settings, arena, peer, met, peakKiB));
    const Pairing floor = pairUp(settings, arena, durableFloor(arena, tree.bytes), met, peakKiB);
    met = timeMet(beside, floor, shape == "large" ? 1.0 : 0.5) && met;
    const bool memory = peakKiB <= memoryBudgetKiB;
    std::printf("    %-42s %6ld MiB (target at most %ld MiB)  %s\n", "peak memory", peakKiB / 1024,
                memoryBudgetKiB / 1024, memory ? "met" : "MISSED");
    met = extractedWhole(settings, arena) && memory && met;
    std::remove(arena.archive.c_str());
    std::remove((arena.archive + ".floor").c_str());
    bench::removeTree(arena.out);
    if (!settings.keep)
        bench::removeTree(arena.folder);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    bench::Settings settings;
    settings.shapes = {"docs", "small", "large"};
    if (const std::optional<int> code = bench::readSettings(argc, argv, usage, settings))
        return *code;
    if (!bench::have("unzip")) {
        std::fprintf(stderr, "%s(unzip must be installed)\n", usage);
        return 2;
    }
    return bench::runShapes(settings, "corvane-extractbench",
                            [&settings](const std::string& drive, const std::string& shape) {
                                return benchShape(settings, drive, shape);
                            });
}
