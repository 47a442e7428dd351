# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The two-runs loop: a second run while the first holds its lock, and the user's
files and links at the names the tool gives its own files."""

import os
import subprocess
import time

import suite
from suite import (Drive, LATER_TIME, Loop, archive_problems, file_entries, have, keep_archives,
                   left_beside, put, rand_bytes, read, run, run_tool, text_bytes, write_tree,
                   zip_args)


def process_tree(pid):
    """A process and every process descended from it (the tool under strace, or
    under Wine)."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    # The name in parentheses may hold spaces: the parent follows its end.
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
    tree = {pid}
    grown = True
    while grown:
        grown = False
        for child, parent in parents.items():
            if parent in tree and child not in tree:
                tree.add(child)
                grown = True
    return tree


def holds_flock(pids, paths):
    """Whether one of the processes has one of the paths open with a whole-file
    write lock (flock LOCK_EX): each open file's locks are the lock: lines of its fdinfo."""
    wanted = {os.path.realpath(path) for path in paths}
    for pid in pids:
        try:
            fds = os.listdir("/proc/%d/fd" % pid)
        except OSError:
            continue
        for fd in fds:
            try:
                if os.readlink("/proc/%d/fd/%s" % (pid, fd)) not in wanted:
                    continue
                with open("/proc/%d/fdinfo/%s" % (pid, fd)) as f:
                    locks = [line.split() for line in f if line.startswith("lock:")]
            except OSError:
                continue
            if any("FLOCK" in words and "WRITE" in words for words in locks):
                return True
    return False


def lock_held(folder, name, process, timeout=20):
    """Whether the run started as process takes the archive's lock in time: on Linux
    a flock on the archive, or on its folder while there is no archive yet; under
    Wine the Windows tool's lock file beside the archive."""
    deadline = time.time() + timeout
    while time.time() < deadline and process.poll() is None:
        if suite.WINE:
            if os.path.lexists(os.path.join(folder, "." + name + ".corvane-lock")):
                return True
        elif holds_flock(process_tree(process.pid), [folder, os.path.join(folder, name)]):
            return True
        time.sleep(0.01)
    return False


def beside_the_archive(base, loop):
    """Files and links at the names the tool gives its own files beside the archive:
    a user's files there are kept byte for byte, and a link there never leads the
    tool to write, truncate or remove what it leads to. Gives how many rows passed."""
    good = ran = 0
    user_files = {".a.zip.corvane-tmp-notes.txt": b"my notes on the backup\n",
                  ".a.zip.corvane-lock": b"not the tool's\n"}
    victim_bytes = b"the victim's precious bytes\n" * 100
    rows = [("a user's files at .a.zip.corvane-tmp-notes.txt and .a.zip.corvane-lock", "files"),
            ("a link at .a.zip.corvane-lock to a file elsewhere", "lock link"),
            ("links at the hidden names .a.zip.corvane-tmp-<n> the update tries first", "temporary links")]
    for label, kind in rows:
        if kind == "temporary links" and suite.WINE:
            loop.skip(label, "the number is the Windows process id, which Wine's server gives "
                             "and no name planted beforehand can foresee")
            continue
        if kind == "temporary links" and not have("unshare"):
            loop.skip(label, "unshare is not installed (util-linux): the tool's process id "
                             "cannot be known beforehand")
            continue
        ran += 1
        drive = Drive(base)
        write_tree(drive.path("src"), {"a.txt": text_bytes(30_000, 51), "b.bin": rand_bytes(200_000, 52)})
        zips = drive.zips()
        problems = []
        first = run_tool(drive)
        if first.rc != 0:
            problems.append("the first run: %r" % first)
        victim = os.path.join(drive.root, "victim.txt")
        put(victim, victim_bytes)
        planted = {}
        if kind == "files":
            for name, data in user_files.items():
                put(os.path.join(zips, name), data)
        elif kind == "lock link":
            planted[".a.zip.corvane-lock"] = victim
        else:
            # In a process id namespace of its own the tool is process 1: its hidden
            # names are -1, then -11, -12... Links at the first two make it go on to the third.
            planted[".a.zip.corvane-tmp-1"] = victim
            planted[".a.zip.corvane-tmp-11"] = victim
        for name, target in planted.items():
            os.symlink(target, os.path.join(zips, name))
        write_tree(drive.path("src"), {"a.txt": text_bytes(35_000, 53)}, LATER_TIME)
        wrapper = ["unshare", "--pid", "--fork"] if kind == "temporary links" else []
        trace = os.path.join(drive.root, "trace.txt")
        if wrapper and have("strace"):
            # Whether the tool met the links at all: else the row proves nothing.
            wrapper = ["strace", "-f", "-qq", "-o", trace, "-e", "trace=openat,link,linkat,rename,renameat2",
                       *wrapper]
        update = run_tool(drive, wrapper=wrapper, timeout=60)
        if os.path.exists(trace):
            met = read(trace).decode(errors="replace")
            if not any("/" + name + '"' in met for name in planted):
                problems.append("the tool never met a planted name: %s" % sorted(planted))
        if suite.WINE:
            # The Windows tool makes its lock file with CREATE_NEW: a name already
            # taken may make it refuse the run, never write through a link there.
            if update.rc not in (0, 3):
                problems.append("the update: %r" % update)
        elif update.rc != 0:
            problems.append("the update: %r" % update)
        if update.rc == 0:
            try:
                if file_entries(drive.path("zips", "a.zip")).get("a.txt") != text_bytes(35_000, 53):
                    problems.append("the update is not in the archive")
            except Exception as error:
                problems.append("unreadable archive: %s" % error)
        if read(victim) != victim_bytes:
            problems.append("the file a link leads to changed (%d bytes now)" % len(read(victim)))
        for name, data in user_files.items() if kind == "files" else ():
            path = os.path.join(zips, name)
            if not os.path.lexists(path) or os.path.islink(path) or read(path) != data:
                problems.append("the user's %s was not kept byte for byte" % name)
        for name, target in planted.items():
            path = os.path.join(zips, name)
            if not os.path.islink(path) or os.readlink(path) != target:
                problems.append("the link %s was not left as it was" % name)
        problems += left_beside(zips, ["a.zip", *user_files, *planted])
        if loop.check(label, problems):
            good += 1
        drive.remove()
    return good, ran


def loop_two_runs(base):
    loop = Loop("two runs at once")
    good = 0
    total = 0
    first_files = {"one/a.txt": text_bytes(30_000, 41), "one/b.bin": rand_bytes(400_000, 42)}
    second_files = {"two/c.txt": text_bytes(20_000, 43)}
    earlier_files = {"zero/z.txt": text_bytes(10_000, 44)}
    # A first run that makes the archive holds a lock on the folder; one that
    # updates it, a lock on the archive.
    rows = [("%s, the second %s" % (start, "with --no-wait" if extra else "waits"), existing, extra)
            for start, existing in (("no archive yet", False), ("an archive already there", True))
            for extra in ([], ["--no-wait"])]
    for label, existing, extra in rows:
        if not have("strace"):
            loop.skip(label, "strace is not installed")
            continue
        total += 1
        drive = Drive(base)
        write_tree(drive.path("src0"), earlier_files)
        write_tree(drive.path("src1"), first_files)
        write_tree(drive.path("src2"), second_files)
        problems = []
        before = {}
        if existing:
            made = run_tool(drive, source="src0")
            if made.rc != 0:
                problems.append("the archive there before: %r" % made)
            before = earlier_files
        # The first run stops a while before it flushes, holding the lock.
        slow = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                "-e", "inject=fsync:delay_enter=3000000:when=1"]
        first = subprocess.Popen([*slow, *zip_args(source="src1")], env=drive.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if not lock_held(drive.zips(), "a.zip", first):
            problems.append("the first run was never seen holding its lock (%s)" % (
                "a lock file" if suite.WINE else "a flock on the archive or its folder"))
        second = run([*zip_args(source="src2", extra=extra)], env=drive.env)
        try:
            first_out, first_err = first.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            first.kill()
            first_out, first_err = first.communicate()
        keep_archives(drive.zips())
        if first.returncode != 0:
            problems.append("the first run: exit %s %r" % (first.returncode, first_err[-200:]))
        zip_path = drive.path("zips", "a.zip")
        entries = file_entries(zip_path) if os.path.exists(zip_path) else {}
        if extra:
            if second.rc != 3:
                problems.append("expected exit 3 from the second: %r" % second)
            if entries != dict(before, **first_files):
                problems.append("the archive does not hold just the first run's files: %s" % sorted(entries))
        else:
            if second.rc != 0:
                problems.append("the second run: %r" % second)
            if "a.zip" not in second.err:
                problems.append("the second run's stderr does not name the archive: %r" % second.err)
            if entries != dict(before, **first_files, **second_files):
                problems.append("the archive holds %s, not both runs' files" % sorted(entries))
        if os.path.exists(zip_path):
            problems += archive_problems(zip_path)
        problems += left_beside(drive.zips())
        if loop.check(label, problems):
            good += 1
        drive.remove()
    beside_good, beside_total = beside_the_archive(base, loop)
    return loop, ("two runs at once: %d/%d the second waits and both runs' files end up in the archive, "
                  "or --no-wait exits 3, with or without an archive there before; %d/%d files and "
                  "links at the tool's own names beside the archive left alone" % (
                      good, total, beside_good, beside_total))
