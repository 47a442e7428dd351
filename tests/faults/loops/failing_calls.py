# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The enospc and eio loops: one error injected into one of the tool's calls on its
temporary archive."""

import os
import re

import suite
from suite import Loop, UpdateCase, have, left_beside, read, run_tool
from traces import Trace, is_rename, parse_trace, spread, strace_inject


def old_archive_reads(case, base):
    """The main thread's reads of the old archive's end and of its directory: the
    numbers of those pread64 calls, found in an untouched update. The end's read is
    the first that reaches the archive's end; the directory's is the next on that
    file."""
    trace = os.path.join(base, "reads.txt")
    case.restore()
    run_tool(case.drive, wrapper=["strace", "-f", "-qq", "-o", trace, "-e", "trace=pread64"])
    calls = parse_trace(trace)
    os.unlink(trace)
    size = len(case.old)
    end = None
    for name, nth, text in calls:
        found = re.match(r"pread64\((\d+), .*, (\d+), (\d+)\) = ", text)
        if not found:
            continue
        fd, count, offset = found.group(1), int(found.group(2)), int(found.group(3))
        if end is None and offset + count == size:
            end = (nth, fd)
        elif end is not None and fd == end[1]:
            return [("the old archive's end", end[0]), ("its directory", nth)]
    raise RuntimeError("no read of the old archive's end and directory in the trace")


def reading_rows(loop, case, base):
    """EIO on the reads of the old archive's end and directory: the run names the
    I/O error, never calls the archive no zip archive, and leaves it as it was."""
    good = 0
    rows = old_archive_reads(case, base)
    words = "Cannot read D:\\zips\\a.zip: Input/output error"
    for what, nth in rows:
        case.restore()
        result = run_tool(case.drive, wrapper=strace_inject("pread64", "error=EIO", nth))
        problems = []
        if result.rc != 3:
            problems.append("expected exit 3: %r" % result)
        if words not in result.err or "not a readable zip archive" in result.err:
            problems.append("stderr does not give %r alone: %r" % (words, result.err.strip()[-200:]))
        if read(case.zip) != case.old:
            problems.append("the old archive changed")
        problems += left_beside(case.drive.zips())
        if loop.check("EIO on the read of " + what, problems):
            good += 1
    return good, len(rows)


def loop_error(base, errno_name, reason, others_errors=(), reading=False):
    """That error on the temporary archive's open, on writes spread over it, on its
    flushes, close, link and rename; then each of `others_errors`, (errno, its
    words), on the first flush and on the rename that puts the archive in place;
    with `reading`, on the reads of the old archive's end and directory too."""
    title = "%s points" % errno_name
    loop = Loop(title)
    if not have("strace"):
        loop.skip("every point", "strace is not installed")
        return loop, "%s: skipped, strace is not installed" % title
    case = UpdateCase(base)
    traced = Trace(case, base)
    points = spread(traced.writes, 5 if suite.QUICK else 16) + traced.closing
    if suite.SANITIZED:
        # The sanitizer's runtime writes and closes on its own (it probes memory
        # through a pipe): numbered points on those calls land on its calls.
        points = [point for point in points if point[0] not in ("write", "pwrite64", "close")]
    rows = [(point, errno_name, reason) for point in points]
    first_flush = next(point for point in traced.closing if point[0] in ("fsync", "fdatasync"))
    in_place = next(point for point in traced.closing if is_rename(point[0]) and not point[2])
    rows += [(point, other, words) for other, words in others_errors for point in (first_flush, in_place)]
    good = 0
    for (name, nth, after_rename), error, words in rows:
        label = "%s%s #%d%s" % ("" if error == errno_name else error + " on ", name, nth,
                                " (the new archive in place)" if after_rename else "")
        case.restore()
        result = run_tool(case.drive, wrapper=strace_inject(name, "error=" + error, nth))
        problems = []
        old_kept = read(case.zip) == case.old
        if after_rename:
            # The new archive is already in place: the run says so, with a warning.
            if result.rc != 1 or not case.is_new_and_complete():
                problems.append("expected exit 1 and the new archive complete (exit %s, %s archive)" % (
                    result.rc, "old" if old_kept else "new or broken"))
            words = "is in place, but its folder could not be flushed: " + words
        else:
            if result.rc != 3:
                problems.append("expected exit 3: %r" % result)
            if not old_kept:
                problems.append("the old archive changed")
        if words not in result.err:
            problems.append("stderr does not give %r: %r" % (words, result.err.strip()[-200:]))
        if case.drive.zips() in result.err:
            problems.append("stderr names the host's path, not D:\\zips: %r" % result.err.strip()[-200:])
        problems += left_beside(case.drive.zips())
        if loop.check(label, problems):
            good += 1
    read_good, read_rows = reading_rows(loop, case, base) if reading else (0, 0)
    case.drive.remove()
    also = "".join(", %s on the first flush and the rename" % other for other, _ in others_errors)
    reads = ("; %d/%d on the reads of the old archive's end and directory named as I/O errors" % (
        read_good, read_rows)) if reading else ""
    return loop, ("%s: %d/%d on the temporary archive's open, writes, flushes, close, link and "
                  "rename%s exit 3 with the old archive byte-identical (exit 1 once it is in "
                  "place), no temporary file, the system's words named%s" % (
                      title, good, len(rows), also, reads))


def enospc(base):
    return loop_error(base, "ENOSPC", "No space left on device")


def eio(base):
    return loop_error(base, "EIO", "Input/output error",
                      (("EPERM", "Operation not permitted"), ("EXDEV", "Invalid cross-device link")),
                      reading=True)
