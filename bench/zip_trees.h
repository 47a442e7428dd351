// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The shapes of tree the zip benchmark archives; every one is made the same
// way for the same scale, so that runs can be compared.
struct Tree {
    std::vector<std::string> files;
    uint64_t bytes = 0;
};

// Documents as people keep them: about 20,000 files in 1,500 folders at scale
// 1, 1.7 GB: text, office-like files (text, records, random blocks), media
// (random bytes), a few files of 50 to 300 MB, some names beyond ASCII.
Tree makeDocuments(const std::string& root, double scale);
// 300,000 files of 0 to 2 KB at scale 1, 200 to a folder: mail, source trees.
Tree makeSmallFiles(const std::string& root, double scale);
// One file of 2 GiB at scale 1, half of it random (8 MiB blocks taking turns
// with text): a disk image or a video with its index.
Tree makeLargeFile(const std::string& root, double scale);
// The shape of that name (docs, small, many: 1,000,000 small files at scale
// 1, large) made in a child process: a process that ever held the large
// strings of a tree passes that peak on to every program it starts, whose own
// peak a benchmark then could not see. The files as found on disk, in name
// order.
Tree makeShapeApart(const std::string& shape, const std::string& folder, double scale);
// Rewrites every hundredth file with new text: a month's work.
void changeOnePercent(const Tree& tree);

} // namespace bench
