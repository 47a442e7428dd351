# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The bad-archives loop: broken archives and a FIFO at the zip path, each
refused at once and left as it was, and refused by -T too; archives with one
damage each, which -T names by entry and reason; sound archives of every
writer at hand, which -T passes."""

import io
import os
import stat
import struct
import zipfile

import suite
from suite import (Drive, Loop, keep_archive, left_beside, put, rand_bytes, read, run,
                   run_tool, text_bytes, tool_command, write_tree)


def zip64_end_wrapping_around():
    """The three end records alone; offset 0x200 plus size 2^64 - 0x100 wraps to 0x100."""
    zip64_end = struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, 1, 1,
                            0xFFFFFFFFFFFFFF00, 0x200)
    locator = struct.pack("<IIQI", 0x07064b50, 0, 0, 1)
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    return zip64_end + locator + end


def records(data):
    """Each central record: where it lies, its name, and where its local header lies."""
    end = data.rfind(b"PK\x05\x06")
    count, _, offset = struct.unpack("<HII", data[end + 10:end + 20])
    found = {}
    at = offset
    for _ in range(count):
        nlen, xlen, clen = struct.unpack("<HHH", data[at + 28:at + 34])
        local = struct.unpack("<I", data[at + 42:at + 46])[0]
        found[data[at + 46:at + 46 + nlen].decode()] = {"at": at, "local": local}
        at += 46 + nlen + xlen + clen
    return found


def patched(data, at, packed):
    return data[:at] + packed + data[at + len(packed):]


def damaged_archives(good_zip, info_zip, described):
    """One damage each, with the entry -T must name and the reason it must give;
    `described` has its CRC and sizes in data descriptors, which its local
    headers leave to them."""
    ours = records(good_zip)
    theirs = records(info_zip) if info_zip else {}
    photo, letter, notes = ours["photo.bin"], ours["letter.txt"], ours["notes.txt"]
    # The photo does not shrink: stored, its data begin after its name.
    photo_data = photo["local"] + 30 + len("photo.bin")
    damaged = [
        ("a byte of stored data flipped", patched(good_zip, photo_data + 100,
                                                  bytes([good_zip[photo_data + 100] ^ 0x55])),
         "photo.bin", "its data do not match their CRC"),
        ("a local header naming another entry", patched(good_zip, letter["local"] + 30, b"L"),
         "letter.txt", "its local header gives another name"),
        ("a local header with another method", patched(good_zip, letter["local"] + 8,
                                                       struct.pack("<H", 12)),
         "letter.txt", "its local header gives another method"),
        ("a record whose local header lies past the end",
         patched(good_zip, notes["at"] + 42, struct.pack("<I", len(good_zip))),
         "notes.txt", "its local header lies past the archive's end"),
        ("a record pointing to Zip64 sizes it lacks",
         patched(good_zip, notes["at"] + 20, struct.pack("<II", 0xFFFFFFFF, 0xFFFFFFFF)),
         "notes.txt", "its Zip64 field lacks a size or offset"),
        ("a record's size larger than its data",
         patched(good_zip, photo["at"] + 20, struct.pack("<II", 50_001, 50_001)),
         "photo.bin", "its local header gives other sizes"),
        ("bytes after the end record", good_zip + b"garbage", "D:\\zips\\a.zip",
         "the archive holds 7 bytes after its end record"),
        ("a record's size one more than its data inflate to",
         patched(described, records(described)["letter.txt"]["at"] + 24, struct.pack("<I", 60_001)),
         "letter.txt", "its data hold 60000 bytes, not the 60001 its record says"),
    ]
    if theirs:
        # Info-ZIP's local headers hold the CRC and sizes, not a data descriptor.
        letter = theirs["letter.txt"]
        damaged += [
            ("a local header with another CRC",
             patched(info_zip, letter["local"] + 14, struct.pack("<I", 0x12345678)),
             "letter.txt", "its local header gives another CRC"),
            ("a local header with other sizes",
             patched(info_zip, letter["local"] + 18, struct.pack("<I", 7)),
             "letter.txt", "its local header gives other sizes"),
        ]
    return damaged


def python_archive(sources, **options):
    """Python's zipfile's archive of the sources: into a stream that cannot seek
    (so each entry has a data descriptor), or with Zip64 records forced."""
    unseekable = options.pop("unseekable", False)
    buffer = io.BytesIO()

    class Stream(io.RawIOBase):
        def writable(self):
            return True

        def write(self, data):
            return buffer.write(data)

    with zipfile.ZipFile(Stream() if unseekable else buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in sources.items():
            with z.open(name, "w", force_zip64=options.get("zip64", False)) as entry:
                entry.write(data)
    return buffer.getvalue()


def sound_archives(good_zip, info_zip, bzip2_zip, sources):
    sound = [("ours", good_zip),
             ("Python's, with data descriptors", python_archive(sources, unseekable=True)),
             ("Python's, with Zip64 records", python_archive(sources, zip64=True)),
             ("an empty archive", struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0, 0, 0, 0, 0))]
    if info_zip:
        sound.append(("Info-ZIP's", info_zip))
    if bzip2_zip:
        sound.append(("Info-ZIP's bzip2", bzip2_zip))
    return sound


def info_zip_archive(base, sources, method):
    """Info-ZIP's archive of the sources, or nothing without it or the method."""
    if not suite.have("zip"):
        return None
    drive = Drive(base)
    write_tree(drive.path("src"), sources)
    zip_path = drive.path("theirs.zip")
    made = run(["zip", "-q", "-j", "-Z", method, zip_path] +
               [drive.path("src", name) for name in sorted(sources)])
    data = read(zip_path) if made.rc == 0 else None
    drive.remove()
    return data


def test_run(base, content):
    """-T on the content at D:\\zips\\a.zip, with the file as it was after."""
    drive = Drive(base)
    zip_path = drive.path("zips", "a.zip")
    if content is None:
        os.mkfifo(zip_path)
    else:
        put(zip_path, content)
    result = run([*tool_command(), "-T", "D:\\zips\\a.zip"], env=drive.env, timeout=30)
    unchanged = stat.S_ISFIFO(os.lstat(zip_path).st_mode) if content is None else read(zip_path) == content
    drive.remove()
    return result, unchanged


def test_rows(loop, base, good_zip, sources, refused):
    """-T on every refused, damaged and sound archive: how many answered as expected, of how many."""
    info_zip = info_zip_archive(base, sources, "deflate")
    bzip2_zip = None
    if suite.WINE:
        loop.skip("-T: Info-ZIP's bzip2", "the Windows build's libzip reads no bzip2")
    else:
        bzip2_zip = info_zip_archive(base, sources, "bzip2")
    rows = [(label, content, 3, None, None) for label, content in refused
            if content is not None or not suite.WINE]
    rows += [(label, content, 1, name, reason)
             for label, content, name, reason in
             damaged_archives(good_zip, info_zip, python_archive(sources, unseekable=True))]
    rows += [(label, content, 0, None, None)
             for label, content in sound_archives(good_zip, info_zip, bzip2_zip, sources)]
    good = 0
    for label, content, code, name, reason in rows:
        result, unchanged = test_run(base, content)
        problems = [] if unchanged else ["-T changed the file"]
        if result.rc != code:
            problems.append("expected exit %d: %r" % (code, result))
        if code == 3 and "corvane-zip: D:\\zips\\a.zip: " not in result.err:
            problems.append("no reason given: %r" % result.err)
        if name is not None:
            said = "corvane-zip: damaged: %s: %s" % (name, reason)
            if said not in result.err or result.err.count("damaged:") != 1:
                problems.append("stderr does not say %r alone: %r" % (said, result.err))
        if code == 0 and " 0 damaged" not in result.out:
            problems.append("stdout does not say none is damaged: %r" % result.out)
        if loop.check("-T: " + label, problems):
            good += 1
    return good, len(rows)


def loop_bad_archives(base):
    loop = Loop("bad archives")
    sources = {"letter.txt": text_bytes(60_000, 11), "photo.bin": rand_bytes(50_000, 12),
               "notes.txt": text_bytes(20_000, 13)}

    def valid_zip():
        drive = Drive(base)
        write_tree(drive.path("src"), sources)
        if run_tool(drive).rc != 0:
            raise RuntimeError("could not make an archive")
        return read(drive.path("zips", "a.zip"))

    good_zip = valid_zip()
    refused = [("a zero-length file", b""),
               ("a text file", b"Dear John,\nthis is no archive.\n"),
               ("the start of a local header alone", b"PK\x03\x04\x14\x00\x00\x00"),
               ("a zip cut in half", good_zip[:len(good_zip) // 2]),
               ("a zip without its last 10 bytes", good_zip[:-10]),
               ("a zip without its central directory", good_zip[:good_zip.rfind(b"PK\x01\x02")]),
               ("a Zip64 end whose directory's offset and size wrap around 2^64",
                zip64_end_wrapping_around()),
               # Opening a FIFO waits for a writer, unless it is opened without waiting.
               ("a FIFO at the zip path", None)]
    good = 0
    total = 0
    for label, content in refused:
        if content is None and suite.WINE:
            loop.skip(label, "no Windows meaning: a Windows folder holds no FIFO")
            continue
        total += 1
        drive = Drive(base)
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        if content is None:
            os.mkfifo(zip_path)
        else:
            put(zip_path, content)
            keep_archive(zip_path)
        # A run that waits on the FIFO fails the row instead of the loop's time.
        result = run_tool(drive, timeout=30)
        problems = []
        if result.rc != 3:
            problems.append("expected exit 3: %r" % result)
        # Named as the user named it, and for a FIFO, why it is none.
        refusal = "D:\\zips\\a.zip is not a readable zip archive" + (" (not a file)" if content is None else "")
        if refusal not in result.err:
            problems.append("stderr does not say %r: %r" % (refusal, result.err))
        if content is None:
            if not stat.S_ISFIFO(os.lstat(zip_path).st_mode):
                problems.append("the FIFO is no longer there")
        elif read(zip_path) != content:
            problems.append("the file was changed")
        problems += left_beside(drive.zips())
        if loop.check(label, problems):
            good += 1
        drive.remove()

    tested, kinds = test_rows(loop, base, good_zip, sources, refused)
    return loop, ("bad archives: %d/%d kinds (a FIFO at the zip path among them) refused as expected; "
                  "-T: %d/%d refused, damaged and sound archives told as expected") % (
        good, total, tested, kinds)
