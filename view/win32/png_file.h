// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace view::win32 {

// Writes pixels (rows from the top, each pixel 0x00RRGGBB as a 32-bit DIB holds
// it) to a PNG file; false when the file cannot be written.
bool writePng(const std::wstring& file, int width, int height, const std::vector<uint32_t>& pixels);

} // namespace view::win32
