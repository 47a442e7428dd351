// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace view::win32 {

namespace {

// Builds a whole PNG in memory and then writes it in one go: rawRows turns the pixels into RGB
// rows, zlib packs them, and putChunk wraps header, data and end mark behind the signature. The
// file is opened only after packing has succeeded, so an earlier failure leaves an existing file
// untouched.
void putBigEndian(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// The length counts the data alone, while the CRC covers type and data. The empty IEND thus has
// length 0 but still a CRC over its four letters.
void putChunk(std::vector<unsigned char>& out, const char (&type)[5],
              const std::vector<unsigned char>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putBigEndian(out, static_cast<uint32_t>(crc));
}

// 8-bit RGB rows, each led by filter type 0.
std::vector<unsigned char> rawRows(int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<unsigned char> rows;
    // One filter byte and three colour bytes a pixel: 2 by 2 pixels take 2 * (1 + 6) = 14 bytes.
    rows.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                          static_cast<size_t>(x)];
            // Red, green, blue from the top down: 0x00112233 becomes 0x11, 0x22, 0x33.
            rows.push_back(static_cast<unsigned char>(pixel >> 16));
            rows.push_back(static_cast<unsigned char>(pixel >> 8));
            rows.push_back(static_cast<unsigned char>(pixel));
        }
    }
    return rows;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

bool writePng(const std::wstring& file, int width, int height,
              const std::vector<uint32_t>& pixels) {
    // rawRows indexes without checks, so too few pixels must be turned away here.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    const std::vector<unsigned char> rows = rawRows(width, height, pixels);
    // An upper bound to allocate by; compress2 replaces it with the true length, to which packed
    // is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9) !=
        Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter choice, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});

    const std::unique_ptr<FILE, FileCloser> out(_wfopen(file.c_str(), L"wb"));
    if (!out)
        return false;
    // The flush brings out write errors that buffering would hide until fclose, whose result is
    // dropped.
    const bool written = std::fwrite(png.data(), 1, png.size(), out.get()) == png.size();
    return written && std::fflush(out.get()) == 0;
}

} // namespace view::win32
