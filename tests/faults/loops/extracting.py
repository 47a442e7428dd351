# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The extract loop: an extraction killed at every write, link, rename and flush
of the files it restores, and ENOSPC and EIO on every write and on the flush;
after each, no file under an entry's name holds less than the whole entry, and a
second run restores everything and leaves nothing of its own behind."""

import os
import re
import shutil

import suite
from suite import Drive, Loop, have, rand_bytes, run, text_bytes, tool_command, write_tree
from traces import parse_trace, strace_inject

# What a killed run may leave: the hidden name a file is written under where it
# cannot be nameless, or before it replaces another.
RESTORING_NAME = re.compile(r"^\.corvane-restoring-[0-9]+$")
CHANGING_CALLS = ("pwrite64", "linkat", "renameat", "renameat2", "unlinkat", "syncfs", "fsync")
FILES = {"letter.txt": text_bytes(20_000, 21),
         "empty.txt": b"",
         "Photos/holiday.jpg": rand_bytes(700_000, 22),
         # Past a MiB an entry streams through zlib, a piece at a time.
         "Photos/film.bin": rand_bytes(1_500_000, 23),
         "Reports/2011/summary.txt": text_bytes(3_000_000, 24),
         "Reports/notes.txt": text_bytes(5_000, 25)}


# What stands in the folder before a run that replaces: another version of each.
OLDER = {name: b"an older version of " + name.encode() for name in FILES}


def extract(drive, wrapper=(), replacing=False):
    """One writer, so that every call of the run is its main thread's and strace's
    numbers of them are the run's own."""
    return run(["taskset", "-c", "0", *wrapper, *tool_command(), "-x", "D:\\zips\\a.zip", "-d",
                "D:\\out", *(["--replace"] if replacing else [])], env=drive.env)


def prepare(out, replacing):
    shutil.rmtree(out, ignore_errors=True)
    if replacing:
        write_tree(out, OLDER)


def found(out):
    """Every file below the folder, by its path from there."""
    files = {}
    for folder, _, names in os.walk(out):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, out)] = path
    return files


def half_written(out):
    """The problems of what stands in the folder after a run that ended early:
    a file under an entry's name that is neither the whole entry nor the older
    version it replaces, or anything else but the tool's hidden names; and how
    many of those were left."""
    problems = []
    hidden = 0
    for name, path in found(out).items():
        if name in FILES:
            with open(path, "rb") as f:
                if f.read() not in (FILES[name], OLDER[name]):
                    problems.append("%s is not the whole entry" % name)
        elif RESTORING_NAME.match(os.path.basename(name)):
            hidden += 1
        else:
            problems.append("%s stands in the folder" % name)
    return problems, hidden


def rerun_problems(drive, out, replacing):
    after = extract(drive, replacing=replacing)
    problems = [] if after.rc == 0 else ["the next run: %r" % after]
    files = found(out)
    if sorted(files) != sorted(FILES):
        problems.append("after the next run: %s" % sorted(set(files) ^ set(FILES)))
    problems += ["after the next run, " + p for p in half_written(out)[0]]
    for name, path in files.items():
        with open(path, "rb") as f:
            if name in FILES and f.read() != FILES[name]:
                problems.append("after the next run, %s is not the entry" % name)
    return problems


def traced_calls(drive, base, replacing):
    trace = os.path.join(base, "extract-trace.txt")
    prepare(drive.path("out"), replacing)
    result = extract(drive, ["strace", "-f", "-qq", "-o", trace, "-e", "trace=" + ",".join(CHANGING_CALLS)],
                     replacing)
    if result.rc != 0:
        raise RuntimeError("an untouched extraction under strace went wrong: %r" % result)
    calls = [(name, nth) for name, nth, text in parse_trace(trace)
             if name != "pwrite64" or "/out" not in text]
    os.unlink(trace)
    return calls


def loop_extracting(base):
    loop = Loop("extract points")
    if not have("strace") or not have("taskset"):
        loop.skip("every point", "strace or taskset is not installed")
        return loop, "extract points: skipped, strace or taskset is not installed"
    drive = Drive(base)
    write_tree(drive.path("src"), FILES)
    if suite.run_tool(drive).rc != 0:
        raise RuntimeError("the archive could not be made")
    out = drive.path("out")
    killed_good = killed_total = hidden_total = 0
    # Into an empty folder, each file written with no name until it is whole; and
    # over older versions with --replace, each first given a hidden name and
    # renamed over the older one.
    for replacing in (False, True):
        calls = traced_calls(drive, base, replacing)
        killed_total += len(calls)
        for name, nth in calls:
            prepare(out, replacing)
            killed = extract(drive, strace_inject(name, "signal=KILL", nth), replacing)
            label = "killed at %s #%d%s" % (name, nth, " (replacing)" if replacing else "")
            if killed.rc not in (-9, 137):
                loop.check(label, ["the run was not killed, the point never came: %r" % killed])
                continue
            problems, hidden = half_written(out)
            hidden_total += hidden
            problems += rerun_problems(drive, out, replacing)
            if loop.check(label, problems):
                killed_good += 1
    calls = traced_calls(drive, base, False)
    writes = [call for call in calls if call[0] == "pwrite64"]
    flushes = [call for call in calls if call[0] in ("syncfs", "fsync")]
    failed_good = 0
    rows = [(call, error, words) for error, words in (("ENOSPC", "No space left on device"),
                                                      ("EIO", "Input/output error"))
            for call in writes + flushes]
    for (name, nth), error, words in rows:
        prepare(out, False)
        result = extract(drive, strace_inject(name, "error=" + error, nth))
        problems = []
        if result.rc != 3:
            problems.append("expected exit 3: %r" % result)
        if words not in result.err:
            problems.append("stderr does not give %r: %r" % (words, result.err.strip()[-200:]))
        elif name == "pwrite64" and not any(entry in result.err for entry in FILES):
            problems.append("stderr names no file: %r" % result.err.strip()[-200:])
        left, hidden = half_written(out)
        problems += left
        if hidden:
            problems.append("the run left %d files under its hidden names" % hidden)
        problems += rerun_problems(drive, out, False)
        if loop.check("%s at %s #%d" % (error, name, nth), problems):
            failed_good += 1
    drive.remove()
    return loop, ("extract points: %d/%d kills at every write, link, rename, removal and flush of an "
                  "extraction, into an empty folder and replacing older files, leave under each "
                  "entry's name the whole entry or the older file (%d hidden files left, each "
                  "removed by the next run, which restores everything); %d/%d ENOSPC and EIO on "
                  "its writes and flush end it with exit 3 and the system's words, the file "
                  "named, nothing half-written" % (
                      killed_good, killed_total, hidden_total, failed_good, len(rows)))
