# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The full-disk loop: a file-size limit, and a real tmpfs filled to each point of
the new archive in a mount namespace of its own."""

import hashlib
import json
import os
import subprocess
import sys

import suite
from suite import (Loop, UpdateCase, Wine, archive_problems, file_entries, have, keep_archives,
                   left_beside, others, put, read, run, run_tool, tool_command, windows_path)


# What the tool says of a full disk: strerror's words, or Windows' message for
# ERROR_DISK_FULL, which Wine words differently.
DISK_FULL = {False: ("No space left on device",),
             True: ("There is not enough space on the disk", "Disk full")}


def full_disk_child(root, size, tool):
    """In a private mount namespace: the zip folder on a tmpfs of the given size."""
    zips = os.path.join(root, "d", "zips")
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", zips], check=True)
    old = read(os.path.join(root, "old.zip"))
    put(os.path.join(zips, "a.zip"), old)
    if suite.WINE:
        # Wine's server opens the files, so it has to see this namespace's tmpfs:
        # a server of the prefix copy's own, started here and stopped on the way out.
        suite.WINE.start()
        env = dict(suite.WINE.env, CORVANE_PREFIX=windows_path(os.path.join(root, "prefix")))
    else:
        env = dict(os.environ, CORVANE_PREFIX=os.path.join(root, "prefix"))
    try:
        full_disk_runs(zips, size, old, env, [*tool_command(tool), "-u", "-p", "-r", "D:\\zips\\a.zip",
                                        "D:\\src\\*.*"])
    finally:
        if suite.WINE:
            suite.WINE.stop()


def full_disk_runs(zips, size, old, env, args):
    first = run(args, env=env)
    keep_archives(zips)
    report = {"rc": first.rc, "err": first.err[-400:],
              "old_kept": read(os.path.join(zips, "a.zip")) == old,
              "left": others(zips, ["a.zip"])}
    subprocess.run(["mount", "-o", "remount,size=%d" % (size * 4 + (64 << 20)), zips], check=True)
    second = run(args, env=env)
    keep_archives(zips)
    report["then_rc"] = second.rc
    report["then_err"] = second.err[-400:]
    try:
        report["then_entries"] = sorted(file_entries(os.path.join(zips, "a.zip")).items())
        report["then_entries"] = [[k, len(v), hashlib.sha256(v).hexdigest()] for k, v in report["then_entries"]]
        report["then_problems"] = archive_problems(os.path.join(zips, "a.zip"))
    except Exception as error:
        report["then_problems"] = [str(error)]
    report["then_left"] = others(zips, ["a.zip"])
    print(json.dumps(report))


def file_size_limit(loop, case, new_size):
    """A file-size limit (RLIMIT_FSIZE) half the new archive's size fails its writes
    the way a full disk does, for root too and without a mount namespace."""
    label = "a file-size limit of half the new archive"
    if suite.WINE:
        loop.skip(label, "a Linux process limit; under Wine the fills of a real disk stand for it")
        return 0
    if not have("prlimit"):
        loop.skip(label, "prlimit is not installed (util-linux)")
        return 0
    case.restore()
    result = run_tool(case.drive, wrapper=["prlimit", "--fsize=%d" % (new_size // 2)])
    problems = [] if result.rc == 3 else ["expected exit 3: %r" % result]
    if read(case.zip) != case.old:
        problems.append("the old archive changed")
    problems += left_beside(case.drive.zips())
    return 1 if loop.check(label, problems) else 0


def loop_full_disk(base):
    loop = Loop("full disk")
    case = UpdateCase(base)
    put(os.path.join(case.drive.root, "old.zip"), case.old)
    # The size of the new archive, from one untouched run.
    case.restore()
    if run_tool(case.drive).rc != 0:
        loop.check("an untouched update", ["failed"])
        return loop, "full disk: the untouched update failed"
    new_size = len(read(case.zip))
    limited = file_size_limit(loop, case, new_size)
    if not have("unshare") or not have("mount"):
        loop.skip("every fill", "unshare or mount is missing (util-linux, mount)")
        return loop, "full disk: %d/1 file-size limit; fills skipped, unshare or mount is missing" % limited
    probe = run(["unshare", "-m", "--propagation", "private", "true"])
    if probe.rc != 0:
        loop.skip("every fill", "cannot make a mount namespace: %s" % probe.err.strip())
        return loop, "full disk: %d/1 file-size limit; fills skipped, no mount namespace here (%s)" % (
            limited, probe.err.strip())
    expected = sorted([k, len(v), hashlib.sha256(v).hexdigest()] for k, v in case.expected.items())
    page = 4096
    # Under Wine each fill starts a Wine server of its own, about 1.5 s more.
    fills = (0.0, 0.5, 0.95) if suite.QUICK or suite.WINE else (0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99)
    wine_copy = suite.WINE.private_copy(os.path.join(base, "wine")) if suite.WINE else None
    child_wine = [wine_copy.prefix] if wine_copy else []
    good = 0
    for fill in fills:
        size = (len(case.old) + int(fill * new_size) + page - 1) // page * page + page
        label = "room for %d%% of the new archive" % round(fill * 100)
        done = run(["unshare", "-m", "--propagation", "private", sys.executable, suite.SCRIPT,
                    "--full-disk-child", case.drive.root, str(size), suite.TOOL, *child_wine],
                   env=dict(os.environ, CORVANE_FAULTS_SAVE_ARCHIVES=suite.SAVE_DIR or ""))
        problems = []
        try:
            report = json.loads(done.out.strip().splitlines()[-1])
        except Exception:
            loop.check(label, ["the namespace child failed: %r" % done])
            continue
        if report["rc"] != 3:
            problems.append("expected exit 3, got %s: %r" % (report["rc"], report["err"]))
        if not report["old_kept"]:
            problems.append("the old archive changed")
        if report["left"]:
            problems.append("left: %s" % report["left"])
        if not any(words in report["err"] for words in DISK_FULL[bool(suite.WINE)]):
            problems.append("stderr does not give %r: %r" % (" or ".join(DISK_FULL[bool(suite.WINE)]), report["err"]))
        if report["then_rc"] != 0 or report["then_entries"] != expected or report["then_problems"]:
            problems.append("with room made, the next run: exit %s %s %r" % (
                report["then_rc"], report["then_problems"], report["then_err"]))
        if report["then_left"]:
            problems.append("left after the next run: %s" % report["then_left"])
        if loop.check(label, problems):
            good += 1
    case.drive.remove()
    if wine_copy:
        wine_copy.forget()
    return loop, ("full disk: %d/%d fill points exit 3 with the old archive intact and no "
                  "temporary file, then complete once room is made; %d/%d file-size limit alike" % (
                      good, len(fills), limited, 0 if suite.WINE else 1))


def child(arguments):
    """The command line of a fill's child, run by --full-disk-child: the drive's
    root, the tmpfs size, the tool, and the Wine prefix under Wine."""
    suite.SAVE_DIR = os.environ.get("CORVANE_FAULTS_SAVE_ARCHIVES") or None
    suite.CURRENT_LOOP = "full-disk"
    if len(arguments) > 3:
        suite.WINE = Wine(arguments[3])
    full_disk_child(arguments[0], int(arguments[1]), arguments[2])
    return 0
