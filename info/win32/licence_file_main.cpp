// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// corvane-licence-file FILE: writes the licence text the EULA window shows to
// FILE, a new file, for the installer's licence page, so that what the user
// accepts there is the text the program shows.
#include "info/info_texts.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane-licence-file FILE\n");
        return 2;
    }
    const int file =
        _open(argv[1], _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (file < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string text = corvane::EulaText() + "\r\n";
    const bool written = _write(file, text.data(), static_cast<unsigned>(text.size())) ==
                         static_cast<int>(text.size());
    if (_close(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
