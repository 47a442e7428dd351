// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// One metrics panel measurement (the content walk and the folder walk, through
// the prefix) side by side with `du -sb` on the same tree, warm cache.
//
//   metrics_bench [--scale S] [--keep DIR]
//
// The tree: about 150,000 small files in 10,000 folders up to depth 8 at scale 1.
#include "metrics/folder_walk.h"
#include "metrics/path_names.h"
#include "platform/prefix.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Tree {
    int folders = 0;
    int files = 0;
    long long bytes = 0;
};

// Folder i hangs below folder (i - 1) / 4, which keeps 10,000 folders within
// depth 8; every folder gets 15 files of 100 to 2,000 bytes.
Tree makeTree(const std::string& root, double scale) {
    Tree tree;
    const int folderCount = std::max(1, static_cast<int>(10000 * scale));
    std::vector<std::string> paths{root};
    ::mkdir(root.c_str(), 0755);
    unsigned seed = 12345;
    for (int i = 1; i < folderCount; ++i) {
        const std::string path =
            paths[static_cast<size_t>((i - 1) / 4)] + "/folder" + std::to_string(i);
        ::mkdir(path.c_str(), 0755);
        paths.push_back(path);
        ++tree.folders;
    }
    for (const std::string& folder : paths) {
        for (int k = 0; k < 15; ++k) {
            seed = seed * 1103515245u + 12345u;
            const long long size = 100 + (seed >> 8) % 1900;
            const std::string file = folder + "/file" + std::to_string(k) + ".txt";
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::ftruncate(fd, size) != 0) {
                std::perror(file.c_str());
                std::exit(1);
            }
            ::close(fd);
            ++tree.files;
            tree.bytes += size;
        }
    }
    return tree;
}

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double timeDu(const std::string& root) {
    char du[] = "du";
    char flags[] = "-sb";
    std::string target = root;
    char* argv[] = {du, flags, target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    if (::posix_spawnp(&child, "du", &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "du is not available\n");
        std::exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const double taken = seconds(start);
    posix_spawn_file_actions_destroy(&actions);
    return taken;
}

struct Panel {
    double seconds;
    corvane::FolderMetrics metrics;
    int32_t folders;
};

Panel timePanel(const platform::FileFind& find) {
    const auto start = Clock::now();
    corvane::FolderMetrics metrics;
    metrics.RootPath = corvane::QualifyPath("D:\\Tree");
    metrics.Pattern = "*.*";
    metrics.Recurse = true;
    corvane::CountFilesDestination(find, metrics.RootPath, metrics);
    const int32_t folders = corvane::CountFolders(find, metrics);
    return {seconds(start), metrics, folders};
}

int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return ::remove(path);
}

} // namespace

int main(int argc, char** argv) {
    double scale = 1.0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--scale")
            scale = std::atof(argv[i + 1]);
    }
    char base[] = "/tmp/corvane-bench-XXXXXX";
    if (::mkdtemp(base) == nullptr)
        return 1;
    const std::string root = base;
    const std::string tree = root + "/data/Tree";
    ::mkdir((root + "/data").c_str(), 0755);
    std::printf("making the tree (scale %.2f)...\n", scale);
    const Tree made = makeTree(tree, scale);

    platform::Prefix prefix = platform::Prefix::openOrCreate(root + "/prefix", {}).value();
    if (!prefix.mapDrive('D', root + "/data"))
        return 1;
    const platform::FileFind find(prefix);

    timeDu(tree);
    timePanel(find); // warm the cache for both
    double du = 1e9;
    Panel best{1e9, {}, 0};
    for (int run = 0; run < 3; ++run) {
        du = std::min(du, timeDu(tree));
        const Panel panel = timePanel(find);
        if (panel.seconds < best.seconds)
            best = panel;
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);

    std::printf("tree: %d files, %d folders, %lld bytes\n", made.files, made.folders, made.bytes);
    std::printf("panel: %d files, %d folders, %.0f bytes\n", best.metrics.FileCount, best.folders,
                best.metrics.TotalSize);
    std::printf("du -sb:            %.3f s\n", du);
    std::printf("panel measurement: %.3f s (both walks)\n", best.seconds);
    std::printf("ratio:             %.2f x du (target at most 1.20)\n", best.seconds / du);
    std::printf("peak memory:       %ld KiB\n", usage.ru_maxrss);
    const bool right = best.metrics.FileCount == made.files && best.folders == made.folders &&
                       static_cast<long long>(best.metrics.TotalSize) == made.bytes;
    ::nftw(root.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
    if (!right) {
        std::printf("the panel's figures differ from the tree's\n");
        return 1;
    }
    return 0;
}
