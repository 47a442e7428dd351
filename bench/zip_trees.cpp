// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zip_trees.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// A xorshift generator: each draw depends on nothing but the state before it, so a fixed seed
// gives a fixed sequence. The tree makers below each start their own from a constant seed; adding,
// dropping or moving one draw changes the files made after it.
class Random {
public:
    // The seed must not be zero: shifts and XORs of a zero state give zero again, for ever.
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    // Gives 0 to limit - 1; a limit of zero would divide by zero.
    size_t below(size_t limit) { return static_cast<size_t>(next() % limit); }
    // Appends exactly size bytes, 8 to a draw with the last draw cut short: for 20 bytes it
    // appends 8, 8 and 4.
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

// Here size is the length out has at the end, not the amount to add as in fill and records, so a
// caller with something already in out passes out.size() plus the part it wants.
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
    // The last row usually runs past the end and is cut, which keeps the length exact.
    out.resize(end);
}

// Text, records and random blocks, the way office files mix them.
std::string office(Random& random, size_t size) {
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
        // A block is 4,096 to 64,095 bytes, or whatever is left if that is less, so the blocks add
        // up to size exactly.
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
    // A short write counts as a failure too, and either one ends the whole process, so callers
    // have no error to handle.
    if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

} // namespace

Tree makeDocuments(const std::string& root, double scale) {
    Random random(2026);
    Tree tree;
    std::vector<std::string> folders{root};
    ::mkdir(root.c_str(), 0755);
    const int folderCount = std::max(2, static_cast<int>(1500 * scale));
    for (int i = 1; i < folderCount; ++i) {
        // Three subfolders to a folder: 1 to 3 lie in the root (index 0), 4 to 6 in folder 1. The
        // parent's index is below i, so it has already been made.
        const std::string& parent = folders[static_cast<size_t>((i - 1) / 3)];
        const std::string name = (i % 17 == 0 ? "Übersicht " : "folder ") + std::to_string(i);
        folders.push_back(parent + "/" + name);
        ::mkdir(folders.back().c_str(), 0755);
    }
    // The data argument is drawn before the folder is picked here. Names carry the loop's number,
    // so two files never collide even in one folder.
    const auto add = [&](const std::string& name, const std::string& data) {
        const std::string path = folders[random.below(folders.size())] + "/" + name;
        writeFile(path, data);
        tree.files.push_back(path);
        tree.bytes += data.size();
    };
    const int fileCount = std::max(10, static_cast<int>(20000 * scale));
    for (int i = 0; i < fileCount; ++i) {
        // Of 100 kinds, 70 are text, 20 office-like and 10 random bytes.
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
    const int bigCount = std::max(1, static_cast<int>(std::lround(4 * scale)));
    for (int i = 0; i < bigCount; ++i) {
        // The scale shrinks the size as well as the count: at 0.1 a draw of 100 gives 150 * 0.1,
        // or 15 MB.
        const size_t size =
            static_cast<size_t>(static_cast<double>(50 + random.below(250)) * scale * 1000000);
        add(i % 2 == 0 ? "video " + std::to_string(i) + ".mp4" : "archive " + std::to_string(i) + ".pst",
            i % 2 == 0 ? [&] { std::string d; random.fill(d, size); return d; }() : office(random, size));
    }
    return tree;
}

Tree makeSmallFiles(const std::string& root, double scale) {
    Random random(300000);
    Tree tree;
    ::mkdir(root.c_str(), 0755);
    const int count = std::max(10, static_cast<int>(300000 * scale));
    std::string folder;
    for (int i = 0; i < count; ++i) {
        // File 45,678 lands in group 2, folder 228. A group holds 100 folders, so its mkdir is
        // repeated for each of them and fails harmlessly after the first.
        if (i % 200 == 0) {
            const std::string group = root + "/group " + std::to_string(i / 20000);
            ::mkdir(group.c_str(), 0755);
            folder = group + "/folder " + std::to_string(i / 200);
            ::mkdir(folder.c_str(), 0755);
        }
        std::string data;
        // Zero is a possible size, so some files are empty.
        const size_t size = random.below(2049);
        if (random.below(10) == 0)
            random.fill(data, size);
        else
            text(random, data, size);
        const std::string path = folder + "/message " + std::to_string(i) + ".eml";
        writeFile(path, data);
        tree.files.push_back(path);
        tree.bytes += data.size();
    }
    return tree;
}

Tree makeLargeFile(const std::string& root, double scale) {
    Random random(2048);
    Tree tree;
    ::mkdir(root.c_str(), 0755);
    const std::string path = root + "/disk.img";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto size = static_cast<uint64_t>(2.0 * 1024 * 1024 * 1024 * scale);
    constexpr size_t block = 8u << 20;
    std::string data;
    // Only one block is held in memory at a time. Both fillers leave data at exactly length bytes,
    // which is what moves done forward and ends the loop at size.
    for (uint64_t done = 0; done < size; done += data.size()) {
        data.clear();
        const size_t length = static_cast<size_t>(std::min<uint64_t>(block, size - done));
        if ((done / block) % 2 == 0)
            random.fill(data, length);
        else
            text(random, data, length);
        if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }
    ::close(fd);
    tree.files.push_back(path);
    tree.bytes = size;
    return tree;
}

void changeOnePercent(const Tree& tree) {
    Random random(99);
    // Goes by position in the list, starting with the first file, so even a tree of 10 files has
    // one rewritten. The new text replaces the old content whole, and its size may differ.
    for (size_t i = 0; i < tree.files.size(); i += 100) {
        std::string data;
        text(random, data, 2000 + random.below(8000));
        writeFile(tree.files[i], data);
    }
}

// The child's own Tree is lost with it, so the parent rebuilds the list from disk. The child
// leaves through _exit, which does not flush output buffers copied from the parent; otherwise text
// waiting there could be printed twice.
Tree makeShapeApart(const std::string& shape, const std::string& folder, double scale) {
    constexpr double manyFiles = 1000000;
    constexpr double smallFiles = 300000;
    const pid_t child = ::fork();
    if (child == 0) {
        if (shape == "docs")
            makeDocuments(folder, scale);
        else if (shape == "small")
            makeSmallFiles(folder, scale);
        else if (shape == "many")
            makeSmallFiles(folder, scale * manyFiles / smallFiles);
        else
            makeLargeFile(folder, scale);
        ::_exit(0);
    }
    // The walk below must wait for the child to end, or it would list a half-made tree.
    int status = 0;
    ::waitpid(child, &status, 0);
    Tree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            tree.files.push_back(entry.path().string());
            tree.bytes += entry.file_size();
        }
    }
    // Directory order is unspecified; sorting makes changeOnePercent, which picks by position,
    // choose the same files each time.
    std::sort(tree.files.begin(), tree.files.end());
    return tree;
}

} // namespace bench
