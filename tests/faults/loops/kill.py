# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The kill loop: a run killed at every call that changes what lies on disk and at
calls spread over the rest."""

import os

import suite
from suite import (Loop, TEMPORARY_NAME, UpdateCase, archive_problems, have, left_beside, others,
                   read, run_tool)
from traces import Trace, making_temporary, spread, strace_inject


KILL_KINDS = {"write", "pwrite64", "fsync", "fdatasync", "sync_file_range", "rename", "renameat",
              "renameat2", "close", "lseek", "ftruncate", "openat", "read", "unlink", "unlinkat",
              "newfstatat", "flock", "fcntl", "link", "linkat"}


def kill_points(traced, scale=1.0):
    """Every step that changes what lies on disk, then writes, then the rest, so
    that the many reads of the sources do not crowd out the writes."""
    calls = traced.calls
    candidates = [(name, nth) for name, nth, text in calls if name in KILL_KINDS]
    must = [(name, nth) for name, nth, text in calls
            if name in ("fsync", "fdatasync", "rename", "renameat", "renameat2", "flock",
                        "unlink", "unlinkat", "link", "linkat", "ftruncate")
            or making_temporary(name, text)]
    writes = [c for c in candidates if c[0] in ("write", "pwrite64")]
    reads = [c for c in candidates if c[0] == "read"]
    rest = [c for c in candidates if c not in writes and c not in reads and c not in must]
    count = lambda quick, full: max(2, round((quick if suite.QUICK else full) * scale))
    points = set(must) | set(spread(writes, count(5, 14)))
    points |= set(spread(rest, count(3, 10))) | set(spread(reads, count(2, 6)))
    return sorted(points, key=candidates.index)


def after_kill(case, traced, name, nth, creating):
    """What a kill may leave in the zip folder before any other run: the old archive
    intact or the new one complete (for a first run, no archive or the new one), and
    the new archive complete under a hidden name if the kill fell between the link
    that gave it that name and the rename over the old one. Gives the problems and
    how many such hidden archives were left."""
    problems = []
    traces = 0
    zips = case.drive.zips()
    for left in others(zips, ["a.zip"]):
        path = os.path.join(zips, left)
        if TEMPORARY_NAME.match(left) and traced.between_link_and_rename(name, nth):
            if case.is_new_and_complete(path):
                traces += 1
            else:
                problems.append("left at once: %s, not the new archive complete" % left)
        elif TEMPORARY_NAME.match(left) and traced.named_while_written(name, nth):
            traces += 1  # the next run removes it
        else:
            problems.append("left at once: %s (%d bytes)" % (left, os.lstat(path).st_size))
    if not os.path.lexists(case.zip):
        if not creating:
            problems.append("the archive is gone")
    elif not creating and read(case.zip) == case.old:
        problems += ["old archive: " + p for p in archive_problems(case.zip)]
    elif not case.is_new_and_complete():
        problems.append("the archive is %s" % (
            "there, but not the new one complete" if creating else "neither the old one nor the new one complete"))
    return problems, traces


def loop_kill(base):
    loop = Loop("kill points")
    if not have("strace"):
        loop.skip("every point", "strace is not installed")
        return loop, "kill points: skipped, strace is not installed"
    case = UpdateCase(base)
    good = total = traces = repicked = 0
    # An update, whose new archive is linked to a hidden name and renamed over the
    # old one; a first run, whose archive is linked straight to its name.
    for run_kind, creating, scale in (("update", False, 1.0), ("first run", True, 0.5)):
        traced = Trace(case, base, creating)
        for name, traced_nth in kill_points(traced, scale):
            total += 1
            # How often the main thread makes some calls (reads of a pipe from the
            # workers, closes) varies from run to run: a point that did not come is
            # tried a call or two earlier, and counts only where a kill happened.
            for nth in range(traced_nth, max(0, traced_nth - 3), -1):
                case.restore(creating)
                killed = run_tool(case.drive, wrapper=strace_inject(name, "signal=KILL", nth))
                if killed.rc in (-9, 137):
                    break
            repicked += nth != traced_nth
            label = "%s, %s #%d%s" % (run_kind, name, nth,
                                      "" if nth == traced_nth else " (#%d never came)" % traced_nth)
            if killed.rc not in (-9, 137):
                loop.check(label, ["the run was not killed, the point never came: %r" % killed])
                continue
            problems, left = after_kill(case, traced, name, nth, creating)
            traces += left
            after = run_tool(case.drive)
            if after.rc != 0:
                problems.append("the next run: %r" % after)
            if not case.is_new_and_complete():
                problems.append("the next run's archive is not the new one complete")
            problems += left_beside(case.drive.zips(), when="left after the next run")
            if loop.check(label, problems):
                good += 1
    case.drive.remove()
    return loop, ("kill points: %d/%d killed updates and first runs leave the old archive intact "
                  "or the new one complete, and nothing else but at %d points the new archive "
                  "complete under a hidden name (killed between its link and rename); nothing "
                  "but the archive after the next run%s" % (
                      good, total, traces,
                      " (%d points came a call or two earlier than traced)" % repicked if repicked else ""))
