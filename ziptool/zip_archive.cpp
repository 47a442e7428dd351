// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/zip_archive.h"

namespace ziptool {

void setModificationTime(zip_t* archive, zip_uint64_t index, int64_t mtime) {
    const DosTime dos = dosTimeOf(mtime);
    zip_file_set_dostime(archive, index, dos.time, dos.date, 0);
    for (const ExtraField& field : timeFieldsOf(mtime))
        zip_file_extra_field_set(archive, index, field.id, ZIP_EXTRA_FIELD_NEW, field.data.data(),
                                 static_cast<zip_uint16_t>(field.data.size()),
                                 ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
}

StoredTime storedTimeOf(zip_t* archive, zip_uint64_t index, const zip_stat_t& st) {
    StoredTime stored;
    stored.dosSeconds = static_cast<int64_t>(st.mtime);
    // The central directory's fields, which are read already; the local
    // header's, which cost a read of the archive, only where it has none.
    for (const zip_flags_t where : {ZIP_FL_CENTRAL, ZIP_FL_LOCAL}) {
        for (const zip_uint16_t id : {extendedTimestampId, ntfsTimesId}) {
            zip_uint16_t length = 0;
            const zip_uint8_t* field =
                zip_file_extra_field_get_by_id(archive, index, id, 0, &length, where);
            if (field != nullptr)
                readTimeField(id, field, length, stored);
        }
        if (stored.extended || stored.ntfs)
            break;
    }
    return stored;
}

std::string archiveError(zip_t* archive) {
    return zip_strerror(archive);
}

namespace {

bool validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size())
            return false;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

} // namespace

zip_flags_t nameEncoding(std::string_view name) {
    return validUtf8(name) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
}

} // namespace ziptool

namespace ziptool {

zip_int64_t locateEntry(zip_t* archive, const char* name) {
    // libzip's quick lookup sees names converted to UTF-8, which changes only
    // those that are no UTF-8; they are found byte for byte by its slow one.
    if (nameEncoding(name) == ZIP_FL_ENC_UTF_8)
        return zip_name_locate(archive, name, 0);
    return zip_name_locate(archive, name, ZIP_FL_ENC_RAW | ZIP_FL_ENC_CP437);
}

} // namespace ziptool
