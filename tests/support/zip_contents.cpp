// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "support/zip_contents.h"

#include <zip.h>

namespace testing_support {

// Reads zip archives through libzip for the tests, as unpacked contents, as names alone or as one
// entry's raw bytes. The names come from the full contents, so listing them unpacks every entry
// too. Each reader opens the archive read-only and closes it again, and one that will not open
// gives an empty result.
std::map<std::string, std::string> zipContents(const std::string& hostPath) {
    std::map<std::string, std::string> entries;
    zip_t* archive = zip_open(hostPath.c_str(), ZIP_RDONLY, nullptr);
    if (archive == nullptr)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        std::string data(st.size, '\0');
        if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
            zip_fread(file, data.data(), st.size);
            zip_fclose(file);
        }
        entries[st.name] = data;
    }
    zip_close(archive);
    return entries;
}

std::vector<std::string> zipNames(const std::string& hostPath) {
    std::vector<std::string> names;
    // The map is ordered by its keys, which is what puts the names in order.
    for (const auto& [name, data] : zipContents(hostPath))
        names.push_back(name);
    return names;
}

std::string zipStoredData(const std::string& hostPath, const std::string& name) {
    zip_t* archive = zip_open(hostPath.c_str(), ZIP_RDONLY, nullptr);
    if (archive == nullptr)
        return {};
    std::string data;
    zip_stat_t st;
    if (zip_stat(archive, name.c_str(), 0, &st) == 0) {
        // ZIP_FL_COMPRESSED hands out the bytes without unpacking them, so the length to read is
        // comp_size and not size.
        if (zip_file_t* file = zip_fopen(archive, name.c_str(), ZIP_FL_COMPRESSED)) {
            data.resize(st.comp_size);
            zip_fread(file, data.data(), st.comp_size);
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return data;
}

} // namespace testing_support
