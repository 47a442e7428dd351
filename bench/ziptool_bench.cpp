// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// corvane-zip side by side with Info-ZIP's zip on the same Documents-like tree:
// a fresh archive, an update with nothing changed and one with 1% of the files
// changed. Prints times, archive sizes, ratios and the tool's peak memory.
//
//   ziptool_bench <corvane-zip> [--scale S] [--keep]   (--keep leaves the tree and archives)
//
// At scale 1 the tree holds about 20,000 files in 1,500 folders up to depth 8,
// about 1.7 GB: small text files, office-like files (text, records, random
// blocks), already-compressed media (random bytes), a few files of 50 to 300 MB,
// and some names beyond ASCII.
#include "ziptool/entry_check.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    size_t below(size_t limit) { return static_cast<size_t>(next() % limit); }
    void fill(std::string& out, size_t size) {
        for (size_t i = 0; i < size; i += 8) {
            const uint64_t value = next();
            out.append(reinterpret_cast<const char*>(&value), std::min<size_t>(8, size - i));
        }
    }

private:
    uint64_t m_state;
};

const char* const words[] = {"the",    "backup",   "of",      "quarterly", "report",  "invoice",
                             "amount", "customer", "meeting", "notes",     "project", "budget",
                             "and",    "with",     "for",     "Documents"};

void text(Random& random, std::string& out, size_t size) {
    while (out.size() < size) {
        out += words[random.below(16)];
        out += random.below(12) == 0 ? ".\n" : " ";
    }
    out.resize(size);
}

void records(Random& random, std::string& out, size_t size) {
    const size_t end = out.size() + size;
    while (out.size() < end)
        out += std::to_string(random.below(100000)) + ";" + words[random.below(16)] + ";" +
               std::to_string(random.below(1000)) + "." + std::to_string(random.below(100)) + "\n";
    out.resize(end);
}

// Text, records and random blocks, the way office files mix them.
std::string office(Random& random, size_t size) {
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
        const size_t part = std::min<size_t>(size - out.size(), 4096 + random.below(60000));
        switch (random.below(3)) {
        case 0:
            text(random, out, out.size() + part);
            break;
        case 1:
            records(random, out, part);
            break;
        default:
            random.fill(out, part);
            break;
        }
    }
    return out;
}

void writeFile(const std::string& path, const std::string& data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

struct Tree {
    std::vector<std::string> files;
    uint64_t bytes = 0;
};

Tree makeTree(const std::string& root, double scale) {
    Random random(2026);
    Tree tree;
    std::vector<std::string> folders{root};
    ::mkdir(root.c_str(), 0755);
    const int folderCount = std::max(2, static_cast<int>(1500 * scale));
    for (int i = 1; i < folderCount; ++i) {
        const std::string& parent = folders[static_cast<size_t>((i - 1) / 3)];
        const std::string name = (i % 17 == 0 ? "Übersicht " : "folder ") + std::to_string(i);
        folders.push_back(parent + "/" + name);
        ::mkdir(folders.back().c_str(), 0755);
    }
    const auto add = [&](const std::string& name, const std::string& data) {
        const std::string path = folders[random.below(folders.size())] + "/" + name;
        writeFile(path, data);
        tree.files.push_back(path);
        tree.bytes += data.size();
    };
    const int fileCount = std::max(10, static_cast<int>(20000 * scale));
    for (int i = 0; i < fileCount; ++i) {
        const size_t kind = random.below(100);
        if (kind < 70) {
            std::string data;
            text(random, data, 500 + random.below(12000));
            add((i % 29 == 0 ? "résumé " : "note ") + std::to_string(i) + ".txt", data);
        } else if (kind < 90) {
            add("sheet " + std::to_string(i) + ".xlsx",
                office(random, 20000 + random.below(140000)));
        } else {
            std::string data;
            random.fill(data, 100000 + random.below(300000));
            add("photo " + std::to_string(i) + ".jpg", data);
        }
    }
    const int bigCount = std::max(1, static_cast<int>(4 * scale + 0.5));
    for (int i = 0; i < bigCount; ++i) {
        const size_t size = static_cast<size_t>((50 + random.below(250)) * scale * 1000000);
        add(i % 2 == 0 ? "video " + std::to_string(i) + ".mp4" : "archive " + std::to_string(i) + ".pst",
            i % 2 == 0 ? [&] { std::string d; random.fill(d, size); return d; }() : office(random, size));
    }
    return tree;
}

struct Run {
    double seconds;
    int exitCode;
    long peakKiB;
};

Run run(const std::vector<std::string>& command, const char* workingFolder = nullptr) {
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (workingFolder != nullptr && ::chdir(workingFolder) != 0)
            ::_exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

uint64_t sizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return ::remove(path);
}

void report(const char* what, const Run& ours, const Run& theirs, uint64_t ourSize,
            uint64_t theirSize, double target) {
    std::printf("%-22s corvane-zip %7.2f s (exit %d, peak %ld MiB)   zip %7.2f s (exit %d)   ratio "
                "%.2f (target at most %.1f)\n",
                what, ours.seconds, ours.exitCode, ours.peakKiB / 1024, theirs.seconds,
                theirs.exitCode, ours.seconds / theirs.seconds, target);
    if (ourSize != 0)
        std::printf("%-22s archive sizes: corvane-zip %llu, zip %llu (%.3f)\n", "",
                    static_cast<unsigned long long>(ourSize),
                    static_cast<unsigned long long>(theirSize),
                    static_cast<double>(ourSize) / static_cast<double>(theirSize));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ziptool_bench <corvane-zip> [--scale S]\n");
        return 2;
    }
    const std::string tool = argv[1];
    double scale = 1.0;
    bool keep = false;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--scale" && i + 1 < argc)
            scale = std::atof(argv[i + 1]);
        keep = keep || std::string(argv[i]) == "--keep";
    }

    char base[] = "/tmp/corvane-zipbench-XXXXXX";
    if (::mkdtemp(base) == nullptr)
        return 1;
    const std::string root = base;
    const std::string prefix = root + "/prefix";
    const std::string docs = prefix + "/drive_c/Docs";
    ::mkdir(prefix.c_str(), 0755);
    ::mkdir((prefix + "/drive_c").c_str(), 0755);
    ::mkdir((prefix + "/dosdevices").c_str(), 0755);
    if (::symlink("../drive_c", (prefix + "/dosdevices/c:").c_str()) != 0)
        return 1;
    std::printf("making the tree (scale %.2f)...\n", scale);
    Tree tree = makeTree(docs, scale);
    std::printf("tree: %zu files, %.0f MB\n", tree.files.size(),
                static_cast<double>(tree.bytes) / 1e6);
    ::setenv("CORVANE_PREFIX", prefix.c_str(), 1);

    const std::string ours = prefix + "/drive_c/ours.zip";
    const std::string theirs = root + "/theirs.zip";
    const std::vector<std::string> ourCommand{tool, "-u",           "-p",
                                              "-r", "C:\\ours.zip", "C:\\Docs\\*.*"};
    run({"cat", tree.files.front()}); // nothing to warm but the page cache, which the tree filled

    const Run zipFresh = run({"zip", "-q", "-r", "-6", theirs, "."}, docs.c_str());
    const Run ourFresh = run(ourCommand);
    report("fresh archive", ourFresh, zipFresh, sizeOf(ours), sizeOf(theirs), 0.4);

    const Run zipSame = run({"zip", "-q", "-r", "-u", theirs, "."}, docs.c_str());
    const Run ourSame = run(ourCommand);
    report("update, no change", ourSame, zipSame, 0, 0, 1.0);

    Random random(99);
    for (size_t i = 0; i < tree.files.size(); i += 100) {
        std::string data;
        text(random, data, 2000 + random.below(8000));
        writeFile(tree.files[i], data);
    }
    const Run zipSome = run({"zip", "-q", "-r", "-u", theirs, "."}, docs.c_str());
    const Run ourSome = run(ourCommand);
    report("update, 1% changed", ourSome, zipSome, sizeOf(ours), sizeOf(theirs), 1.0);

    // What checking the entries an update copies costs: every entry of the
    // archive read back and its CRC compared, on the tool's worker threads.
    std::vector<zip_uint64_t> everyEntry;
    if (zip_t* archive = zip_open(ours.c_str(), ZIP_RDONLY, nullptr)) {
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
            everyEntry.push_back(static_cast<zip_uint64_t>(i));
        zip_discard(archive);
    }
    const auto checkStart = Clock::now();
    const size_t damaged =
        ziptool::damagedEntries(ours, everyEntry, std::max(1u, std::thread::hardware_concurrency()))
            .size();
    const double checkSeconds = std::chrono::duration<double>(Clock::now() - checkStart).count();
    std::printf(
        "%-22s checking %zu copied entries: %.2f s (%.0f%% of the 1%% update; %zu damaged)\n", "",
        everyEntry.size(), checkSeconds, 100.0 * checkSeconds / ourSome.seconds, damaged);

    const Run check = run({"unzip", "-tq", ours});
    std::printf("unzip -t of corvane-zip's archive: exit %d\n", check.exitCode);
    if (keep)
        std::printf("kept in %s\n", root.c_str());
    else
        ::nftw(root.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
    return check.exitCode == 0 ? 0 : 1;
}
