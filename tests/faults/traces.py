# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""The tool's system calls as strace sees them: the points the kill and error loops
hurt, found in a traced run, and the strace options that hurt one of them."""

import os

from suite import run_tool


TRACED = ("write,pwrite64,fsync,fdatasync,sync_file_range,rename,renameat,renameat2,openat,"
          "close,lseek,ftruncate,unlink,unlinkat,read,newfstatat,flock,fcntl,link,linkat")


def parse_trace(path):
    """The main thread's syscalls in order: (name, nth of that name in the thread, line)."""
    pending = {}
    calls = []
    main = None
    counts = {}
    for line in open(path, errors="replace"):
        parts = line.split(None, 1)
        if len(parts) < 2 or not parts[0].isdigit():
            continue
        pid, text = parts
        if main is None:
            main = pid
        if text.startswith("<..."):
            if pid in pending:
                index = pending.pop(pid)
                calls[index] = (calls[index][0], calls[index][1], calls[index][2], calls[index][3] + text)
            continue
        if text.startswith(("---", "+++")) or "(" not in text:
            continue
        name = text.split("(", 1)[0]
        key = (pid, name)
        counts[key] = counts.get(key, 0) + 1
        calls.append((pid, name, counts[key], text))
        if "<unfinished ...>" in text:
            pending[pid] = len(calls) - 1
    return [(name, nth, text) for pid, name, nth, text in calls if pid == main]


def making_temporary(name, text):
    """The open that makes the temporary archive: a nameless file (O_TMPFILE), or on a
    file system without them a hidden name of its own."""
    if name != "openat" or not ("O_WRONLY" in text or "O_RDWR" in text):
        return False
    return "O_TMPFILE" in text or (".corvane-tmp" in text and "O_CREAT" in text)


def is_link(name):
    return name in ("link", "linkat")


def is_rename(name):
    return name in ("rename", "renameat", "renameat2")


class Trace:
    """One untouched run under strace, from the main thread's first call on the zip
    folder: its calls, the writes of the temporary archive, the calls that end the
    writing or put the archive in place (each with whether the archive was already
    in place), and where the new archive gets a hidden name and loses it."""

    def __init__(self, case, base, creating=False):
        trace = os.path.join(base, "trace.txt")
        case.restore(creating)
        result = run_tool(case.drive, wrapper=["strace", "-f", "-qq", "-o", trace, "-e", "trace=" + TRACED])
        if result.rc != 0 or not case.is_new_and_complete():
            raise RuntimeError("an untouched %s under strace went wrong: %r" % (
                "first run" if creating else "update", result))
        calls = parse_trace(trace)
        os.unlink(trace)
        zips = case.drive.zips()
        first = next(i for i, c in enumerate(calls) if zips in c[2] or "/zips" in c[2])
        self.calls = calls[first:]
        temp_fd = None
        self.named_from = None  # where a file system without nameless files names it
        for index, (name, nth, text) in enumerate(self.calls):
            if making_temporary(name, text) and "= -1" not in text:
                temp_fd = text.rsplit("=", 1)[1].strip().split()[0]
                if "O_TMPFILE" not in text:
                    self.named_from = index
                break
        if temp_fd is None:
            raise RuntimeError("no open of the temporary archive in the trace")
        # Where the archive is in place: a rename of the hidden name, or for a new
        # archive on a file system with nameless files, its link.
        self.hidden_link = self.in_place = None
        for index, (name, nth, text) in enumerate(self.calls):
            if is_link(name) and ".corvane-tmp" in text and self.hidden_link is None:
                self.hidden_link = index
            if (is_rename(name) and ".corvane-tmp" in text) or (
                    is_link(name) and ".corvane-tmp" not in text and "/proc/self/fd/" in text):
                self.in_place = index
        if self.in_place is None:
            raise RuntimeError("the archive was never put in place in the trace")
        self.writes = []
        self.closing = []
        for index, (name, nth, text) in enumerate(self.calls):
            placed = index > self.in_place
            if name in ("write", "pwrite64") and text.startswith(name + "(" + temp_fd + ","):
                self.writes.append((name, nth, False))
            elif name in ("fsync", "fdatasync"):
                self.closing.append((name, nth, placed))
            # The open that makes the file, the close that ends the writing, the
            # link and the rename fail on some file systems too.
            elif making_temporary(name, text):
                self.closing.append((name, nth, False))
            elif name == "close" and self.writes and not placed and text.startswith("close(" + temp_fd + ")"):
                self.closing.append((name, nth, False))
            elif (is_link(name) or is_rename(name)) and ".corvane-tmp" in text or index == self.in_place:
                self.closing.append((name, nth, placed))

    def index(self, name, nth):
        return next(i for i, c in enumerate(self.calls) if c[:2] == (name, nth))

    def between_link_and_rename(self, name, nth):
        """Whether a kill on entering this call finds the complete new archive under
        a hidden name, not yet renamed over the old one."""
        if self.hidden_link is None or self.named_from is not None:
            return False
        return self.hidden_link < self.index(name, nth) <= self.in_place

    def named_while_written(self, name, nth):
        """Whether a kill on entering this call finds the archive being written under
        a hidden name: only where the file system has no nameless files."""
        return self.named_from is not None and self.named_from < self.index(name, nth) <= self.in_place


def spread(items, count):
    if len(items) <= count:
        return list(items)
    step = (len(items) - 1) / (count - 1)
    return [items[round(i * step)] for i in range(count)]


def strace_inject(name, action, nth):
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + name,
            "-e", "inject=%s:%s:when=%d" % (name, action, nth)]
