# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The enospc and eio loops: one error injected into one of the tool's calls on its
temporary archive."""

import suite
from suite import Loop, UpdateCase, have, left_beside, read, run_tool
from traces import Trace, is_rename, spread, strace_inject


def loop_error(base, errno_name, reason, others_errors=()):
    """That error on the temporary archive's open, on writes spread over it, on its
    flushes, close, link and rename; then each of `others_errors`, (errno, its
    words), on the first flush and on the rename that puts the archive in place."""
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
    case.drive.remove()
    also = "".join(", %s on the first flush and the rename" % other for other, _ in others_errors)
    return loop, ("%s: %d/%d on the temporary archive's open, writes, flushes, close, link and "
                  "rename%s exit 3 with the old archive byte-identical (exit 1 once it is in "
                  "place), no temporary file, the system's words named" % (title, good, len(rows), also))


def enospc(base):
    return loop_error(base, "ENOSPC", "No space left on device")


def eio(base):
    return loop_error(base, "EIO", "Input/output error",
                      (("EPERM", "Operation not permitted"), ("EXDEV", "Invalid cross-device link")))
