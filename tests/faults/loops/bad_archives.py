# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The bad-archives loop: broken archives and a FIFO at the zip path, each
refused at once and left as it was."""

import os
import stat
import struct

import suite
from suite import (Drive, Loop, keep_archive, left_beside, put, rand_bytes, read, run_tool,
                   text_bytes, write_tree)


def zip64_end_wrapping_around():
    """The three end records alone; offset 0x200 plus size 2^64 - 0x100 wraps to 0x100."""
    zip64_end = struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, 1, 1,
                            0xFFFFFFFFFFFFFF00, 0x200)
    locator = struct.pack("<IIQI", 0x07064b50, 0, 0, 1)
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    return zip64_end + locator + end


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

    return loop, "bad archives: %d/%d kinds (a FIFO at the zip path among them) refused as expected" % (
        good, total)
