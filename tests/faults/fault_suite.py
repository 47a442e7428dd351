#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""Fault suite for corvane-zip: the real binary, real files, real processes.

Run by hand (as root, like CI):

    python3 tests/faults/fault_suite.py build/ziptool/corvane-zip            # every loop
    python3 tests/faults/fault_suite.py build/ziptool/corvane-zip kill eio   # some loops
    python3 tests/faults/fault_suite.py --quick build-asan/ziptool/corvane-zip

Loops: bad-archives interop long-names changing two-runs kill enospc eio full-disk.
With --wine the tool is the Windows build (corvane-zip.exe), run by Wine in a Wine
prefix of the suite's own beside it, or the one WINEPREFIX names; its drive D: is
then an entry of the prefix that names the scratch folder through Wine's Z: drive.
Each loop prints one line with its figure, then one indented line per failed row.
A row whose helper program (strace, setpriv, unshare) is missing is skipped with
the reason. The last line is "faults: N passed, N failed, N skipped"; the exit
code is 1 when a row failed, 77 when every row was skipped.
"""

import argparse
import fcntl
import hashlib
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

TOOL = None
WINE = None  # the Wine the Windows tool runs under, with --wine
QUICK = False
SANITIZED = False
SCRIPT = os.path.abspath(__file__)
STOCK_TIME = 1_700_000_000  # sources get fixed, even times: DOS times keep them exactly
LATER_TIME = STOCK_TIME + 3600


# ---------------------------------------------------------------- helpers

def have(program):
    return shutil.which(program) is not None


def rand_bytes(size, seed):
    return random.Random(seed).randbytes(size)


WORDS = ("archive backup folder letter invoice holiday report summary budget "
         "meeting travel draft final copy photo music notes").split()


def text_bytes(size, seed):
    rng = random.Random(seed)
    out = []
    length = 0
    while length < size:
        word = rng.choice(WORDS)
        out.append(word)
        length += len(word) + 1
    return (" ".join(out).encode() + b"\n")[:size]


def windows_path(host):
    """A host path as Wine shows it: on its drive Z:, the host's root."""
    return "Z:" + host.replace("/", "\\")


class Wine:
    """A Wine prefix for the Windows tool, with a server kept up while the loops run:
    each program then starts in a fraction of a second instead of several."""

    def __init__(self, prefix):
        self.prefix = os.path.abspath(prefix)
        # HOME inside the prefix: Wine links the user's Desktop and Documents to it.
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        HOME=os.path.join(self.prefix, "home"))
        self.own_server = False

    def command(self, *args):
        # Not to pipes: the server and Wine's services outlive the command and
        # would hold them open.
        return subprocess.run(list(args), env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=300)

    def start(self):
        os.makedirs(self.env["HOME"], exist_ok=True)
        # Prepared once, by one run at a time: Wine's registry is not safe to make
        # from two at once. A prefix scripts/wine-env.sh made has its own mark;
        # this one is not that one, which also stands for settings of its own.
        marks = [os.path.join(self.prefix, name) for name in (".corvane-faults-ready", ".corvane-ready")]
        with open(os.path.join(self.prefix, ".corvane-faults-lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not any(os.path.exists(mark) for mark in marks):
                self.command("wineboot", "-i")
                self.command("wineserver", "-w")
                put(marks[0], b"")
        # A server already up (scripts/wine-env.sh keeps one) is its owner's to stop.
        self.own_server = self.command("wineserver", "-p").returncode == 0
        # The first program of a server starts Wine's services, about a second.
        self.command("wine", "cmd", "/c", "exit")

    def stop(self):
        if self.own_server:
            self.command("wineserver", "-k")

    def server_pid(self):
        """The server of this prefix: its working folder is named by the prefix's
        device and inode."""
        info = os.stat(self.prefix)
        folder = "server-%x-%x" % (info.st_dev, info.st_ino)
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                if (os.path.basename(os.readlink("/proc/%s/exe" % pid)).startswith("wineserver")
                        and os.readlink("/proc/%s/cwd" % pid).endswith("/" + folder)):
                    return int(pid)
            except OSError:
                continue
        return None

    def private_copy(self, folder):
        """A prefix of its own, for a server in another mount namespace. The system
        files are linked, not copied (about 700 MB); the registry is copied; the
        record of the running server's socket is left behind, or the copy's
        programs would talk to this prefix's server."""
        os.makedirs(folder)
        subprocess.run(["cp", "-al", os.path.join(self.prefix, "drive_c"), folder], check=True)
        for name in ("dosdevices", "system.reg", "user.reg", "userdef.reg", ".update-timestamp",
                     ".corvane-faults-ready", ".corvane-ready"):
            if os.path.lexists(os.path.join(self.prefix, name)):
                subprocess.run(["cp", "-a", os.path.join(self.prefix, name), folder], check=True)
        return Wine(folder)

    def forget(self):
        """Removes the socket folder a Debian Wine names in the prefix."""
        try:
            socket_folder = read(os.path.join(self.prefix, "wineserver")).decode().strip()
        except OSError:
            return
        if socket_folder.startswith("wine-"):
            shutil.rmtree(os.path.join(tempfile.gettempdir(), socket_folder), ignore_errors=True)


def tool_command(tool=None):
    return (["wine"] if WINE else []) + [tool or TOOL]


class Drive:
    """A prefix whose drive D: is a fresh host folder: a link on Linux, an entry
    naming the folder on Windows."""

    def __init__(self, base):
        self.root = tempfile.mkdtemp(prefix="drive-", dir=base)
        self.host = os.path.join(self.root, "d")
        os.makedirs(os.path.join(self.root, "prefix", "dosdevices"))
        os.makedirs(os.path.join(self.host, "zips"))
        prefix = os.path.join(self.root, "prefix")
        if WINE:
            put(os.path.join(prefix, "dosdevices", "d"), (windows_path(self.host) + "\r\n").encode())
            self.env = dict(WINE.env, CORVANE_PREFIX=windows_path(prefix), LC_ALL="C.UTF-8")
        else:
            os.symlink(self.host, os.path.join(prefix, "dosdevices", "d:"))
            self.env = dict(os.environ, CORVANE_PREFIX=prefix, LC_ALL="C.UTF-8")

    def path(self, *parts):
        return os.path.join(self.host, *parts)

    def zips(self):
        return self.path("zips")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def write_tree(folder, files, mtime=STOCK_TIME):
    for name, data in files.items():
        path = os.path.join(os.fsencode(folder), os.fsencode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (mtime, mtime))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def put(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Result:
    def __init__(self, rc, out, err):
        # strace's note on the paths it watches is no word of the tool's.
        err = "".join(line for line in err.splitlines(True)
                      if not line.startswith("strace: Requested path"))
        self.rc, self.out, self.err = rc, out, err

    def __repr__(self):
        return "exit %s, stderr %r" % (self.rc, self.err.strip()[-300:])


def run(command, env=None, timeout=300):
    try:
        done = subprocess.run(command, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return Result("timeout", "", "")
    return Result(done.returncode, done.stdout.decode(errors="replace"),
                  done.stderr.decode(errors="replace"))


def zip_args(zip_name="a.zip", source="src", extra=()):
    return [*tool_command(), "-u", "-p", "-r", *extra, "D:\\zips\\" + zip_name, "D:\\" + source + "\\*.*"]


def run_tool(drive, zip_name="a.zip", source="src", wrapper=(), extra=(), timeout=300):
    return run([*wrapper, *zip_args(zip_name, source, extra)], env=drive.env, timeout=timeout)


def file_entries(path, password=None):
    with zipfile.ZipFile(path) as z:
        if password:
            z.setpassword(password)
        return {i.filename: z.read(i) for i in z.infolist() if not i.is_dir()}


def archive_problems(path, password=None):
    """What Python's zipfile and Info-ZIP's unzip find wrong with an archive."""
    problems = []
    try:
        with zipfile.ZipFile(path) as z:
            if password:
                z.setpassword(password)
            bad = z.testzip()
            if bad is not None:
                problems.append("zipfile: bad entry %r" % bad)
    except Exception as error:  # any failure to read is the finding
        problems.append("zipfile: %s" % error)
    command = ["unzip", "-tqq"] + (["-P", password.decode()] if password else []) + [path]
    checked = run(command)
    if checked.rc != 0:
        problems.append("unzip -t: exit %s %s" % (checked.rc, (checked.out + checked.err)[-200:]))
    return problems


def others(folder, keep):
    """Every name in the folder besides the archives: temporary or lock files left."""
    return sorted(set(os.listdir(folder)) - set(keep))


def central_directory(path):
    """The raw central directory records: name bytes, flags, method, extra, comment."""
    data = read(path)
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack("<HII", data[end + 10:end + 20])
    comment_length = struct.unpack("<H", data[end + 20:end + 22])[0]
    records = []
    at = offset
    for _ in range(count):
        (_, _, _, flags, method, _, _, crc, csize, usize, nlen, xlen, clen, _, _, _,
         local) = struct.unpack("<IHHHHHHIIIHHHHHII", data[at:at + 46])
        name = data[at + 46:at + 46 + nlen]
        records.append({"name": name, "flags": flags, "method": method, "crc": crc,
                        "csize": csize, "usize": usize, "local": local,
                        "extra": data[at + 46 + nlen:at + 46 + nlen + xlen],
                        "comment": data[at + 46 + nlen + xlen:at + 46 + nlen + xlen + clen]})
        at += 46 + nlen + xlen + clen
    return records, data[end + 22:end + 22 + comment_length]


def raw_data(path, record):
    """An entry's bytes as stored: what follows its local header."""
    data = read(path)
    nlen, xlen = struct.unpack("<HH", data[record["local"] + 26:record["local"] + 30])
    start = record["local"] + 30 + nlen + xlen
    return start, data[start:start + record["csize"]]


def win(name):
    return "D:\\src\\" + name.replace("/", "\\")


def skipped_line(err, windows_path):
    return any(line.startswith("corvane-zip: warning: skipped " + windows_path + ": ")
               for line in err.splitlines())


class Loop:
    def __init__(self, name):
        self.name = name
        self.passed = 0
        self.failures = []
        self.skipped = []

    def check(self, label, problems):
        if problems:
            self.failures.append("%s: %s" % (label, "; ".join(str(p) for p in problems)))
        else:
            self.passed += 1
        return not problems

    def skip(self, label, reason):
        self.skipped.append("%s: %s" % (label, reason))

    def total(self):
        return self.passed + len(self.failures)


def update_fixture():
    """Sources before and after a change, big enough for many write batches."""
    count = 4 if QUICK else 8
    before = {"photos/img%d.bin" % i: rand_bytes(900_000, i) for i in range(count)}
    before["docs/report.txt"] = text_bytes(3_000_000, 1)
    before["docs/notes.txt"] = text_bytes(4000, 2)
    before["tiny/a.txt"] = b"a"
    after = {"photos/img3.bin": rand_bytes(1_100_000, 103),
             "docs/report.txt": text_bytes(3_200_000, 101),
             "docs/notes.txt": text_bytes(5000, 102),
             "new/big.bin": rand_bytes(1_500_000, 104)}
    return before, after


class UpdateCase:
    """An archive of the sources before, and the sources changed after it."""

    def __init__(self, base):
        self.drive = Drive(base)
        self.before, changes = update_fixture()
        write_tree(self.drive.path("src"), self.before)
        made = run_tool(self.drive)
        if made.rc != 0:
            raise RuntimeError("the first archive could not be made: %r" % made)
        self.zip = self.drive.path("zips", "a.zip")
        self.old = read(self.zip)
        write_tree(self.drive.path("src"), changes, LATER_TIME)
        self.expected = dict(self.before, **changes)

    def restore(self):
        put(self.zip, self.old)

    def is_new_and_complete(self):
        try:
            return file_entries(self.zip) == self.expected and not archive_problems(self.zip)
        except Exception:
            return False


# ---------------------------------------------------------------- strace traces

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


def trace_update(case, base):
    """One untouched update under strace: the main thread's calls while it writes."""
    trace = os.path.join(base, "trace.txt")
    case.restore()
    result = run_tool(case.drive, wrapper=["strace", "-f", "-qq", "-o", trace, "-e", "trace=" + TRACED])
    if result.rc != 0 or not case.is_new_and_complete():
        raise RuntimeError("an untouched update under strace went wrong: %r" % result)
    calls = parse_trace(trace)
    zips = case.drive.zips()
    first = next(i for i, c in enumerate(calls) if zips in c[2] or "/zips" in c[2])
    temp_fd = None
    for name, nth, text in calls:
        if name == "openat" and ".corvane-tmp" in text and ("O_WRONLY" in text or "O_RDWR" in text):
            temp_fd = text.rsplit("=", 1)[1].strip().split()[0]
            break
    renamed = False
    fsyncs = []
    writes = []
    for name, nth, text in calls:
        if name in ("rename", "renameat", "renameat2") and ".corvane-tmp" in text:
            renamed = True
        if name in ("fsync", "fdatasync"):
            fsyncs.append((name, nth, renamed))
        if name in ("write", "pwrite64") and temp_fd is not None and text.startswith(name + "(" + temp_fd + ","):
            writes.append((name, nth, False))
        # The close that ends the writing, and the rename, fail on some file systems too.
        if name == "close" and writes and not renamed and text.startswith("close(" + str(temp_fd) + ")"):
            fsyncs.append((name, nth, False))
        if name in ("rename", "renameat", "renameat2") and ".corvane-tmp" in text:
            fsyncs.append((name, nth, False))
    fsyncs.sort(key=lambda call: next(i for i, c in enumerate(calls) if c[:2] == call[:2]))
    return calls[first:], writes, fsyncs


def spread(items, count):
    if len(items) <= count:
        return list(items)
    step = (len(items) - 1) / (count - 1)
    return [items[round(i * step)] for i in range(count)]


def strace_inject(name, action, nth):
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + name,
            "-e", "inject=%s:%s:when=%d" % (name, action, nth)]


# ---------------------------------------------------------------- loops

def loop_kill(base):
    loop = Loop("kill points")
    if not have("strace"):
        loop.skip("every point", "strace is not installed")
        return loop, "kill points: skipped, strace is not installed"
    case = UpdateCase(base)
    sequence, _, _ = trace_update(case, base)
    kinds = {"write", "pwrite64", "fsync", "fdatasync", "sync_file_range", "rename", "renameat",
             "renameat2", "close", "lseek", "ftruncate", "openat", "read", "unlink", "unlinkat",
             "newfstatat", "flock", "fcntl", "link", "linkat"}
    candidates = [(name, nth) for name, nth, text in sequence if name in kinds]
    # Every step that changes what lies on disk, then writes, then the rest, so
    # that the many reads of the sources do not crowd out the writes.
    must = [(name, nth) for name, nth, text in sequence
            if name in ("fsync", "fdatasync", "rename", "renameat", "renameat2", "flock",
                        "unlink", "unlinkat", "link", "linkat", "ftruncate")
            or (name == "openat" and ".corvane-tmp" in text)]
    writes = [c for c in candidates if c[0] in ("write", "pwrite64")]
    reads = [c for c in candidates if c[0] == "read"]
    rest = [c for c in candidates if c not in writes and c not in reads and c not in must]
    points = set(must) | set(spread(writes, 5 if QUICK else 14))
    points |= set(spread(rest, 3 if QUICK else 10)) | set(spread(reads, 2 if QUICK else 6))
    points = sorted(points, key=candidates.index)
    intact = left = not_reached = 0
    for name, nth in points:
        label = "%s #%d" % (name, nth)
        case.restore()
        killed = run_tool(case.drive, wrapper=strace_inject(name, "signal=KILL", nth))
        problems = []
        if killed.rc not in (-9, 137):
            not_reached += 1
        if read(case.zip) == case.old:
            problems += ["old archive: " + p for p in archive_problems(case.zip)]
        elif not case.is_new_and_complete():
            problems.append("the archive is neither the old one nor the new one complete")
        after = run_tool(case.drive)
        if after.rc != 0:
            problems.append("the next run: %r" % after)
        if not case.is_new_and_complete():
            problems.append("the next run's archive is not the new one complete")
        leftover = others(case.drive.zips(), ["a.zip"])
        if leftover:
            left += len(leftover)
            problems.append("left after the next run: %s" % leftover)
        if loop.check(label, problems):
            intact += 1
    figure = "kill points: %d/%d old archive intact or new complete, %d temporary files left" % (
        intact, len(points), left)
    if not_reached:
        figure += " (%d points ran to the end unkilled)" % not_reached
    case.drive.remove()
    return loop, figure


def loop_error(base, errno_name, reason):
    title = "%s points" % errno_name
    loop = Loop(title)
    if not have("strace"):
        loop.skip("every point", "strace is not installed")
        return loop, "%s: skipped, strace is not installed" % title
    case = UpdateCase(base)
    _, writes, closing = trace_update(case, base)
    points = spread(writes, 5 if QUICK else 16) + closing
    if SANITIZED:
        # The sanitizer's runtime writes and closes on its own (it probes memory
        # through a pipe): numbered points on those calls land on its calls.
        points = [point for point in points if point[0] not in ("write", "pwrite64", "close")]
    good = 0
    for name, nth, after_rename in points:
        label = "%s #%d%s" % (name, nth, " (after the rename)" if after_rename else "")
        case.restore()
        result = run_tool(case.drive, wrapper=strace_inject(name, "error=" + errno_name, nth))
        problems = []
        old_kept = read(case.zip) == case.old
        if after_rename:
            # The new archive is already in place: the exit code must say which one is there.
            if not ((result.rc == 3 and old_kept) or
                    (result.rc in (0, 1) and case.is_new_and_complete())):
                problems.append("exit %s does not match the archive left (%s)" % (
                    result.rc, "old" if old_kept else "new or broken"))
        else:
            if result.rc != 3:
                problems.append("expected exit 3: %r" % result)
            if not old_kept:
                problems.append("the old archive changed")
        if reason not in result.err:
            problems.append("stderr does not give %r: %r" % (reason, result.err.strip()[-200:]))
        leftover = others(case.drive.zips(), ["a.zip"])
        if leftover:
            problems.append("left: %s" % leftover)
        if loop.check(label, problems):
            good += 1
    case.drive.remove()
    return loop, "%s: %d/%d on writes, flushes, close and rename exit 3 with the old archive byte-identical, no temporary file, %r named" % (
        title, good, len(points), reason)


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
    if WINE:
        # Wine's server opens the files, so it has to see this namespace's tmpfs:
        # a server of the prefix copy's own, started here and stopped on the way out.
        WINE.start()
        env = dict(WINE.env, CORVANE_PREFIX=windows_path(os.path.join(root, "prefix")))
    else:
        env = dict(os.environ, CORVANE_PREFIX=os.path.join(root, "prefix"))
    try:
        full_disk_runs(zips, size, old, env, [*tool_command(tool), "-u", "-p", "-r", "D:\\zips\\a.zip",
                                        "D:\\src\\*.*"])
    finally:
        if WINE:
            WINE.stop()


def full_disk_runs(zips, size, old, env, args):
    first = run(args, env=env)
    report = {"rc": first.rc, "err": first.err[-400:],
              "old_kept": read(os.path.join(zips, "a.zip")) == old,
              "left": others(zips, ["a.zip"])}
    subprocess.run(["mount", "-o", "remount,size=%d" % (size * 4 + (64 << 20)), zips], check=True)
    second = run(args, env=env)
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


def loop_full_disk(base):
    loop = Loop("full disk")
    if not have("unshare") or not have("mount"):
        loop.skip("every fill", "unshare or mount is missing (util-linux, mount)")
        return loop, "full disk: skipped, unshare or mount is missing"
    probe = run(["unshare", "-m", "--propagation", "private", "true"])
    if probe.rc != 0:
        loop.skip("every fill", "cannot make a mount namespace: %s" % probe.err.strip())
        return loop, "full disk: skipped, no mount namespace here (%s)" % probe.err.strip()
    case = UpdateCase(base)
    put(os.path.join(case.drive.root, "old.zip"), case.old)
    # The size of the new archive, from one untouched run.
    case.restore()
    if run_tool(case.drive).rc != 0:
        loop.check("an untouched update", ["failed"])
        return loop, "full disk: the untouched update failed"
    new_size = len(read(case.zip))
    expected = sorted([k, len(v), hashlib.sha256(v).hexdigest()] for k, v in case.expected.items())
    page = 4096
    # Under Wine each fill starts a Wine server of its own, about 1.5 s more.
    fills = (0.0, 0.5, 0.95) if QUICK or WINE else (0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99)
    wine_copy = WINE.private_copy(os.path.join(base, "wine")) if WINE else None
    child_wine = [wine_copy.prefix] if wine_copy else []
    good = 0
    for fill in fills:
        size = (len(case.old) + int(fill * new_size) + page - 1) // page * page + page
        label = "room for %d%% of the new archive" % round(fill * 100)
        done = run(["unshare", "-m", "--propagation", "private", sys.executable, SCRIPT,
                    "--full-disk-child", case.drive.root, str(size), TOOL, *child_wine])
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
        if not any(words in report["err"] for words in DISK_FULL[bool(WINE)]):
            problems.append("stderr does not give %r: %r" % (" or ".join(DISK_FULL[bool(WINE)]), report["err"]))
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
                  "temporary file, then complete once room is made" % (good, len(fills)))


# The source file that changes, and how.
def act(path, action, original):
    if action == "vanishes":
        os.unlink(path)
        return None
    if action == "shrinks":
        os.truncate(path, len(original) // 3)
        return original[:len(original) // 3]
    if action == "grows":
        extra = rand_bytes(300_000, 77)
        with open(path, "ab") as f:
            f.write(extra)
        return original + extra
    if action == "is rewritten":
        other = bytes(b ^ 0x5A for b in original)
        with open(path, "r+b") as f:
            f.write(other)
        return other
    raise ValueError(action)


def trace_lines(traces):
    """strace's lines so far, without their process ids; from several traces (of
    the tool and of the Wine server), taken with -ttt, merged in time order."""
    timed = []
    for trace in traces:
        try:
            with open(trace, errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            continue
        for line in text.split("\n"):
            parts = line.split(None, 1)
            if len(parts) != 2 or not line[:1].isdigit():
                continue
            stamp, rest = 0.0, parts[1]
            if rest[:1].isdigit():
                stamp_text, _, rest = rest.partition(" ")
                try:
                    stamp = float(stamp_text)
                except ValueError:
                    continue
            timed.append((stamp, rest))
    return [text for _, text in sorted(timed, key=lambda line: line[0])]


def watch_and_act(command, env, traces, ready, do):
    """Runs the tool under strace and acts on the file once strace's lines so far
    (the last one perhaps cut short) satisfy ready."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    acted = None
    deadline = time.time() + 120
    while process.poll() is None and acted is None and time.time() < deadline:
        time.sleep(0.005)
        lines = trace_lines(traces)
        if lines and ready(lines):
            acted = do()
    try:
        out, err = process.communicate(timeout=300)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
    return Result(process.returncode, out.decode(errors="replace"), err.decode(errors="replace")), acted


def opened_then_read(opens):
    """Ready once the file was opened that many times and a read after that is held."""
    def ready(lines):
        seen = 0
        for line in lines:
            if line.startswith("openat("):
                seen += 1
            elif seen >= opens and line.startswith(("read(", "pread64(")) and "(DELAYED)" in line:
                return True
        return False
    return ready


def first_open(lines):
    # The open is held on its way in: the file changes before the tool gets to it.
    return any(line.startswith("openat(") for line in lines)


class ServerTrace:
    """strace attached to the running Wine server, which opens the tool's files
    for it (the tool's own process reads and writes them): from entering the
    block until leaving it."""

    def __init__(self, trace, paths, *options):
        self.command = ["strace", "-f", "-qq", "-ttt", "-o", trace, *paths, *options]

    def __enter__(self):
        pid = WINE.server_pid()
        if pid is None:
            raise RuntimeError("no Wine server runs for %s" % WINE.prefix)
        self.process = subprocess.Popen([*self.command, "-p", str(pid)], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline and self.process.poll() is None:
            with open("/proc/%d/status" % pid) as f:
                if any(line.startswith("TracerPid:") and line.split()[1] != "0" for line in f):
                    return self
            time.sleep(0.01)
        raise RuntimeError("strace could not attach to the Wine server")

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()


def changing_run(drive, when, host, spelled, trace, act_on_file):
    """One run that changes the file at its moment; under Wine the opens are the
    server's and the reads the tool's, each in a trace of its own."""
    paths = ["-P", host, "-P", spelled]
    watch = ["strace", "-f", "-qq", "-o", trace, *paths]
    delayed_open = ["-e", "trace=openat", "-e", "inject=openat:delay_enter=1500000:when=1"]
    delayed_reads = ["-e", "inject=read,pread64:delay_exit=1000000:when=1..65534+100"]
    server_trace = trace + ".server"
    if when == "after the scan":
        if WINE:
            with ServerTrace(server_trace, paths, *delayed_open):
                return watch_and_act(zip_args(), drive.env, [server_trace], first_open, act_on_file)
        return watch_and_act([*watch, *delayed_open, *zip_args()], drive.env, [trace], first_open,
                             act_on_file)
    # The tool may open the file more than once (to sample it, then to read
    # it): an untouched run tells how often, so the change comes after the last.
    if WINE:
        with ServerTrace(server_trace, paths, "-e", "trace=openat"):
            learn = run_tool(drive)
        opens = sum(1 for line in open(server_trace) if "openat(" in line)
        os.unlink(server_trace)
    else:
        learn = run_tool(drive, wrapper=[*watch, "-e", "trace=openat"])
        opens = sum(1 for line in open(trace) if "openat(" in line)
        os.unlink(trace)
    os.unlink(drive.path("zips", "a.zip"))
    if learn.rc != 0 or not opens:
        raise RuntimeError("an untouched run under strace: %r" % learn)
    ready = opened_then_read(opens)
    if WINE:
        watch.insert(3, "-ttt")
        with ServerTrace(server_trace, paths, "-e", "trace=openat"):
            return watch_and_act([*watch, "-e", "trace=read,pread64", *delayed_reads, *zip_args()],
                                 drive.env, [trace, server_trace], ready, act_on_file)
    return watch_and_act([*watch, "-e", "trace=openat,read,pread64", *delayed_reads, *zip_args()],
                         drive.env, [trace], ready, act_on_file)


def loop_changing(base):
    loop = Loop("changing files")
    others_files = {"keep/letter.txt": text_bytes(30_000, 5), "keep/photo.bin": rand_bytes(200_000, 6),
                    "keep/zz.txt": b"last"}
    targets = {"stored": ("data/target.bin", rand_bytes(2_000_000, 7)),
               "deflated": ("data/target.txt", text_bytes(2_000_000, 8))}
    rows = [(kind, "after the scan", action) for kind in targets
            for action in ("vanishes", "shrinks", "grows")]
    rows += [(kind, "while it is read", action) for kind in targets
             for action in ("shrinks", "grows", "is rewritten")]
    good = 0
    total = 0
    for kind, when, action in rows:
        label = "a %s file that %s %s" % (kind, action, when)
        if not have("strace"):
            loop.skip(label, "strace is not installed")
            continue
        total += 1
        drive = Drive(base)
        name, original = targets[kind]
        write_tree(drive.path("src"), dict(others_files, **{name: original}))
        host = drive.path("src", name)
        if WINE:
            # Wine's server opens the file through the Z: link of the Wine prefix.
            spelled = os.path.join(WINE.prefix, "dosdevices", "z:") + host
        else:
            spelled = os.path.join(drive.root, "prefix", "dosdevices", "d:", "src", name)
        # The versions the file had: an entry for it holds one of them whole, or is absent.
        try:
            result, acted = changing_run(drive, when, host, spelled, os.path.join(drive.root, "trace.txt"),
                                         lambda: [act(host, action, original)])
        except RuntimeError as error:
            loop.check(label, [str(error)])
            drive.remove()
            continue
        problems = []
        if acted is None:
            problems.append("strace never showed the moment to change the file")
        versions = {original} | {v for v in (acted or []) if v is not None}
        problems += changing_problems(drive, result, name, versions, others_files)
        if loop.check(label, problems):
            good += 1
        drive.remove()
    # A file the tool may not read: mode 000 for a root without the DAC capabilities.
    label = "a file of mode 000"
    setpriv = ["setpriv", "--inh-caps=-dac_override,-dac_read_search",
               "--bounding-set=-dac_override,-dac_read_search", "--"]
    if WINE:
        # Wine's server opens the files, with the capabilities it was started
        # with; Windows decides by a file's ACL, which Wine does not keep.
        loop.skip(label, "no meaning under Wine: the Wine server, run as root, opens the file")
    elif not have("setpriv"):
        loop.skip(label, "setpriv is not installed (util-linux)")
    else:
        total += 1
        drive = Drive(base)
        write_tree(drive.path("src"), dict(others_files, **{"data/secret.txt": b"secret"}))
        os.chmod(drive.path("src", "data", "secret.txt"), 0)
        result = run_tool(drive, wrapper=setpriv)
        problems = changing_problems(drive, result, "data/secret.txt", set(), others_files)
        if "Permission denied" not in result.err:
            problems.append("stderr does not say 'Permission denied': %r" % result.err)
        if loop.check(label, problems):
            good += 1
        drive.remove()
    return loop, ("changing files: %d/%d vanishing, shrinking, growing, rewritten or unreadable "
                  "files named with exit 1, every other file exact" % (good, total))


def changing_problems(drive, result, name, versions, others_files):
    problems = []
    if result.rc != 1:
        problems.append("expected exit 1: %r" % result)
    if not skipped_line(result.err, win(name)):
        problems.append("stderr does not name %s: %r" % (win(name), result.err.strip()[-300:]))
    zip_path = drive.path("zips", "a.zip")
    if not os.path.exists(zip_path):
        return problems + ["no archive"]
    problems += archive_problems(zip_path)
    try:
        entries = file_entries(zip_path)
    except Exception as error:
        return problems + ["unreadable archive: %s" % error]
    for other, data in others_files.items():
        if entries.get(other) != data:
            problems.append("%s is not exact" % other)
    if name in entries and entries[name] not in versions:
        problems.append("%s holds bytes of no version of the file (%d bytes)" % (name, len(entries[name])))
    leftover = others(drive.zips(), ["a.zip"])
    if leftover:
        problems.append("left: %s" % leftover)
    return problems


def corrupt_deflated(zip_path, name):
    records, _ = central_directory(zip_path)
    record = next(r for r in records if r["name"] == name.encode())
    if record["method"] != 8:
        raise RuntimeError("%s is not deflated" % name)
    start, data = raw_data(zip_path, record)
    middle = start + len(data) // 2
    whole = bytearray(read(zip_path))
    whole[middle] ^= 0xFF
    put(zip_path, bytes(whole))
    return bytes(whole)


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
               ("a zip cut in half", good_zip[:len(good_zip) // 2]),
               ("a zip without its last 10 bytes", good_zip[:-10]),
               ("a zip without its central directory", good_zip[:good_zip.rfind(b"PK\x01\x02")])]
    good = 0
    for label, content in refused:
        drive = Drive(base)
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        put(zip_path, content)
        result = run_tool(drive)
        problems = []
        if result.rc != 3:
            problems.append("expected exit 3: %r" % result)
        if read(zip_path) != content:
            problems.append("the file was changed")
        if others(drive.zips(), ["a.zip"]):
            problems.append("left: %s" % others(drive.zips(), ["a.zip"]))
        if loop.check(label, problems):
            good += 1
        drive.remove()

    # A deflated entry whose data fail their check, mended from the source or kept.
    # Entries are checked as a write copies them: a run that writes nothing
    # (nothing changed) reads no entry and leaves the archive as it is.
    mended = [("a corrupt entry whose source is unchanged, beside a new file", "present", True),
              ("a corrupt entry whose source is unchanged, nothing else changed", "untouched",
               False),
              ("a corrupt entry whose source is gone, beside a new file", "gone", True)]
    for label, source, add in mended:
        drive = Drive(base)
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        run_tool(drive)
        corrupted = corrupt_deflated(zip_path, "letter.txt")
        records, _ = central_directory(zip_path)
        bad_raw = raw_data(zip_path, next(r for r in records if r["name"] == b"letter.txt"))[1]
        expected = dict(sources)
        if add:
            write_tree(drive.path("src"), {"added.txt": b"added"}, LATER_TIME)
            expected["added.txt"] = b"added"
        if source == "gone":
            os.unlink(drive.path("src", "letter.txt"))
        result = run_tool(drive)
        problems = []
        if source == "untouched":
            if result.rc != 0:
                problems.append("expected exit 0: %r" % result)
            if read(zip_path) != corrupted:
                problems.append("an update with nothing to write rewrote the archive")
        elif source == "present":
            if result.rc != 0:
                problems.append("expected exit 0: %r" % result)
            problems += archive_problems(zip_path)
            try:
                if file_entries(zip_path) != expected:
                    problems.append("the archive does not hold the sources")
            except Exception as error:
                problems.append("unreadable: %s" % error)
        else:
            if result.rc != 1:
                problems.append("expected exit 1: %r" % result)
            if "letter.txt" not in "".join(l for l in result.err.splitlines()
                                           if l.startswith("corvane-zip: warning: ")):
                problems.append("no warning names letter.txt: %r" % result.err)
            records, _ = central_directory(zip_path)
            kept = [r for r in records if r["name"] == b"letter.txt"]
            if not kept or raw_data(zip_path, kept[0])[1] != bad_raw:
                problems.append("the corrupt entry was not kept as it was")
            with zipfile.ZipFile(zip_path) as z:
                for other in ("photo.bin", "notes.txt", "added.txt"):
                    if z.read(other) != expected[other]:
                        problems.append("%s is not exact" % other)
            if read(zip_path) == corrupted:
                problems.append("the new file was not added")
        if others(drive.zips(), ["a.zip"]):
            problems.append("left: %s" % others(drive.zips(), ["a.zip"]))
        if loop.check(label, problems):
            good += 1
        drive.remove()
    total = len(refused) + len(mended)
    return loop, "bad archives: %d/%d kinds refused or mended as expected" % (good, total)


def loop_interop(base):
    loop = Loop("Info-ZIP interoperability")
    if not have("zip") or not have("unzip"):
        loop.skip("every case", "Info-ZIP zip and unzip are not installed")
        return loop, "Info-ZIP interoperability: skipped, zip or unzip is missing"
    sources = {"letter.txt": text_bytes(40_000, 21), "photo.bin": rand_bytes(80_000, 22),
               "sub/notes.txt": text_bytes(9_000, 23)}
    changes = {"letter.txt": text_bytes(45_000, 24), "sub/new.txt": b"new"}
    good = 0
    total = 0

    def case(label, build):
        nonlocal good, total
        total += 1
        drive = Drive(base)
        try:
            problems = build(drive)
        except Exception as error:
            problems = ["%s: %s" % (type(error).__name__, error)]
        if loop.check(label, problems):
            good += 1
        drive.remove()

    def ours_then_info_zip(drive):
        write_tree(drive.path("src"), sources)
        first = run_tool(drive)
        write_tree(drive.path("src"), changes, LATER_TIME)
        zip_path = drive.path("zips", "a.zip")
        done = subprocess.run(["zip", "-q", "-u", "-r", zip_path, "."], cwd=drive.path("src"),
                              capture_output=True)
        problems = [] if first.rc == 0 else ["our run: %r" % first]
        if done.returncode != 0:
            problems.append("zip -u: exit %d %s" % (done.returncode, done.stderr[-200:]))
        problems += archive_problems(zip_path)
        if file_entries(zip_path) != dict(sources, **changes):
            problems.append("the archive does not hold the sources")
        return problems

    def info_zip_then_ours(drive):
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        done = subprocess.run(["zip", "-q", "-r", zip_path, "."], cwd=drive.path("src"), capture_output=True)
        problems = [] if done.returncode == 0 else ["zip: %s" % done.stderr[-200:]]
        write_tree(drive.path("src"), changes, LATER_TIME)
        result = run_tool(drive)
        if result.rc != 0:
            problems.append("our run: %r" % result)
        problems += archive_problems(zip_path)
        if file_entries(zip_path) != dict(sources, **changes):
            problems.append("the archive does not hold the sources")
        if others(drive.zips(), ["a.zip"]):
            problems.append("left: %s" % others(drive.zips(), ["a.zip"]))
        return problems

    def outside_entry(drive, zip_path, files, *zip_options, answers=b""):
        """Entries Info-ZIP adds from a folder that is no part of the source."""
        elsewhere = os.path.join(drive.root, "elsewhere")
        write_tree(elsewhere, files)
        done = subprocess.run(["zip", "-q", *zip_options, zip_path, *files], cwd=elsewhere,
                              input=answers, capture_output=True, env=dict(os.environ, LC_ALL="C"))
        return [] if done.returncode == 0 else ["zip %s: %s" % (" ".join(zip_options), done.stderr[-200:])]

    def encrypted(drive):
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        problems = outside_entry(drive, zip_path, {"private.txt": text_bytes(5000, 25)}, "-P", "secret")
        records, _ = central_directory(zip_path)
        raw_before = raw_data(zip_path, records[0])[1]
        result = run_tool(drive)
        if result.rc != 0:
            problems.append("our run: %r" % result)
        problems += archive_problems(zip_path, password=b"secret")
        entries = file_entries(zip_path, password=b"secret")
        if entries.get("private.txt") != text_bytes(5000, 25):
            problems.append("private.txt does not decrypt to its text")
        records, _ = central_directory(zip_path)
        kept = [r for r in records if r["name"] == b"private.txt"]
        if not kept or not kept[0]["flags"] & 1 or raw_data(zip_path, kept[0])[1] != raw_before:
            problems.append("private.txt was not copied as it was, encrypted")
        if any(entries.get(k) != v for k, v in sources.items()):
            problems.append("the sources are not all exact")
        return problems

    def comments(drive):
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        problems = outside_entry(drive, zip_path, {"kept.txt": b"kept", "also.txt": b"also"}, "-c",
                                 answers=b"entry one\nentry two\n")
        commented = subprocess.run(["zip", "-q", "-z", zip_path], input=b"The archive's own comment\n",
                                   capture_output=True)
        if commented.returncode != 0:
            problems.append("zip -z -c: %s" % commented.stderr[-200:])
        records, comment = central_directory(zip_path)
        before = {r["name"]: r["comment"] for r in records}
        if not comment or not all(before.values()):
            problems.append("could not give the comments (%r, %r)" % (comment, before))
        result = run_tool(drive)
        if result.rc != 0:
            problems.append("our run: %r" % result)
        problems += archive_problems(zip_path)
        records, comment_after = central_directory(zip_path)
        after = {r["name"]: r["comment"] for r in records}
        if comment_after != comment:
            problems.append("archive comment %r became %r" % (comment, comment_after))
        for name, text in before.items():
            if after.get(name) != text:
                problems.append("comment of %r: %r became %r" % (name, text, after.get(name)))
        return problems

    def non_utf8_from_info_zip(drive):
        write_tree(drive.path("src"), sources)
        zip_path = drive.path("zips", "a.zip")
        latin = b"caf\xe9 \xe9t\xe9.txt"
        elsewhere = os.path.join(drive.root, "elsewhere")
        os.makedirs(elsewhere)
        put(os.path.join(os.fsencode(elsewhere), latin), b"latin-1 name")
        done = subprocess.run([b"zip", b"-q", os.fsencode(zip_path), latin], cwd=elsewhere,
                              capture_output=True, env=dict(os.environ, LC_ALL="C"))
        problems = [] if done.returncode == 0 else ["zip: %s" % done.stderr[-200:]]
        records, _ = central_directory(zip_path)
        before = next(r for r in records if r["name"] == latin)
        result = run_tool(drive)
        if result.rc != 0:
            problems.append("our run: %r" % result)
        problems += archive_problems(zip_path)
        records, _ = central_directory(zip_path)
        after = [r for r in records if r["name"] == latin]
        if not after:
            problems.append("the name %r is gone; names now %r" % (latin, [r["name"] for r in records]))
        elif (after[0]["flags"], after[0]["extra"]) != (before["flags"], before["extra"]):
            problems.append("flags or extra fields changed: %r -> %r" % (
                (before["flags"], before["extra"]), (after[0]["flags"], after[0]["extra"])))
        return problems

    def non_utf8_source(drive):
        odd = b"\xff\xfe.txt"
        write_tree(drive.path("src"), sources)
        put(os.path.join(os.fsencode(drive.path("src")), odd), b"odd name")
        os.utime(os.path.join(os.fsencode(drive.path("src")), odd), (STOCK_TIME, STOCK_TIME))
        zip_path = drive.path("zips", "a.zip")
        problems = []
        for step in ("first run", "update"):
            result = run_tool(drive)
            if result.rc != 0:
                problems.append("%s: %r" % (step, result))
            if not os.path.exists(zip_path):
                return problems + ["%s: no archive" % step]
            problems += ["%s: %s" % (step, p) for p in archive_problems(zip_path)]
            records, _ = central_directory(zip_path)
            found = [r for r in records if r["name"] == odd]
            if not found:
                problems.append("%s: no entry named %r in %r" % (step, odd, [r["name"] for r in records]))
            elif found[0]["flags"] & 0x800:
                problems.append("%s: %r carries the UTF-8 flag" % (step, odd))
            else:
                _, data = raw_data(zip_path, found[0])
                with zipfile.ZipFile(zip_path) as z:
                    info = next(i for i in z.infolist() if i.orig_filename.encode("cp437") == odd)
                    if z.read(info) != b"odd name":
                        problems.append("%s: %r does not hold its bytes" % (step, odd))
            write_tree(drive.path("src"), changes, LATER_TIME)
        return problems

    case("Info-ZIP's zip -u on our archive", ours_then_info_zip)
    case("our update of Info-ZIP's archive", info_zip_then_ours)
    case("an encrypted entry by zip -P", encrypted)
    case("archive and entry comments by zip -z -c", comments)
    case("a non-UTF-8 name written by Info-ZIP", non_utf8_from_info_zip)
    if WINE:
        # Windows names are UTF-16: a name of bytes that are no UTF-8 cannot be
        # made there, and Wine shows such a host name as one no call can open.
        loop.skip("a source file named by bytes that are not UTF-8",
                  "no Windows meaning: Windows file names are UTF-16")
    else:
        case("a source file named by bytes that are not UTF-8", non_utf8_source)
    return loop, "Info-ZIP interoperability: %d/%d cases read by unzip -t and zipfile, everything kept" % (
        good, total)


def loop_long_names(base):
    loop = Loop("long archive names")
    names = []
    for length in (240, 247, 250, 254, 255):
        names.append(("x" * (length - 4)) + ".zip")
    names.append("é" * 125 + "a.zip")  # 255 bytes, two to a letter
    good = 0
    for name in names:
        label = "a name of %d bytes%s" % (len(name.encode()), "" if name.isascii() else " (UTF-8)")
        drive = Drive(base)
        write_tree(drive.path("src"), {"a.txt": text_bytes(20_000, 31), "b.bin": rand_bytes(300_000, 32)})
        problems = []
        first = run_tool(drive, zip_name=name)
        if first.rc != 0:
            problems.append("first run: %r" % first)
        write_tree(drive.path("src"), {"a.txt": text_bytes(25_000, 33)}, LATER_TIME)
        if have("strace"):
            run_tool(drive, zip_name=name, wrapper=strace_inject("fsync", "signal=KILL", 1))
            leftover_after_kill = others(drive.zips(), [name])
        else:
            leftover_after_kill = []
        second = run_tool(drive, zip_name=name)
        if second.rc != 0:
            problems.append("the update: %r" % second)
        zip_path = drive.path("zips", name)
        if os.path.exists(zip_path):
            problems += archive_problems(zip_path)
            if file_entries(zip_path).get("a.txt") != text_bytes(25_000, 33):
                problems.append("the update is not in the archive")
        else:
            problems.append("no archive")
        if others(drive.zips(), [name]):
            problems.append("left: %s (after the kill: %s)" % (others(drive.zips(), [name]), leftover_after_kill))
        if loop.check(label, problems):
            good += 1
        drive.remove()
    killed = " after a killed run" if have("strace") else ""
    return loop, "long archive names: %d/%d names of 240-255 bytes made and updated%s, nothing left beside them" % (
        good, len(names), killed)


def lock_held(folder, name, process, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline and process.poll() is None:
        if any(n.endswith(".corvane-lock") for n in os.listdir(folder)):
            return True
        time.sleep(0.01)
    return False


def loop_two_runs(base):
    loop = Loop("two runs at once")
    if not have("strace"):
        loop.skip("both rows", "strace is not installed")
        return loop, "two runs at once: skipped, strace is not installed"
    first_files = {"one/a.txt": text_bytes(30_000, 41), "one/b.bin": rand_bytes(400_000, 42)}
    second_files = {"two/c.txt": text_bytes(20_000, 43)}
    good = 0
    rows = (("the second waits", []), ("the second with --no-wait", ["--no-wait"]))
    for label, extra in rows:
        drive = Drive(base)
        write_tree(drive.path("src1"), first_files)
        write_tree(drive.path("src2"), second_files)
        # The first run stops a while before it flushes, holding the lock.
        slow = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                "-e", "inject=fsync:delay_enter=3000000:when=1"]
        first = subprocess.Popen([*slow, *zip_args(source="src1")], env=drive.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        problems = []
        if not lock_held(drive.zips(), "a.zip", first):
            problems.append("no lock file while the first run writes")
        second = run([*zip_args(source="src2", extra=extra)], env=drive.env)
        try:
            first_out, first_err = first.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            first.kill()
            first_out, first_err = first.communicate()
        if first.returncode != 0:
            problems.append("the first run: exit %s %r" % (first.returncode, first_err[-200:]))
        zip_path = drive.path("zips", "a.zip")
        entries = file_entries(zip_path) if os.path.exists(zip_path) else {}
        if extra:
            if second.rc != 3:
                problems.append("expected exit 3 from the second: %r" % second)
            if entries != first_files:
                problems.append("the archive does not hold just the first run's files: %s" % sorted(entries))
        else:
            if second.rc != 0:
                problems.append("the second run: %r" % second)
            if "a.zip" not in second.err:
                problems.append("the second run's stderr does not name the archive: %r" % second.err)
            if entries != dict(first_files, **second_files):
                problems.append("the archive holds %s, not both runs' files" % sorted(entries))
        if os.path.exists(zip_path):
            problems += archive_problems(zip_path)
        if others(drive.zips(), ["a.zip"]):
            problems.append("left: %s" % others(drive.zips(), ["a.zip"]))
        if loop.check(label, problems):
            good += 1
        drive.remove()
    return loop, "two runs at once: %d/%d the second waits and both runs' files end up in the archive, or --no-wait exits 3" % (
        good, len(rows))


LOOPS = {
    "bad-archives": loop_bad_archives,
    "interop": loop_interop,
    "long-names": loop_long_names,
    "changing": loop_changing,
    "two-runs": loop_two_runs,
    "kill": loop_kill,
    "enospc": lambda base: loop_error(base, "ENOSPC", "No space left on device"),
    "eio": lambda base: loop_error(base, "EIO", "Input/output error"),
    "full-disk": loop_full_disk,
}


# Under Wine the tool's file opens happen in the Wine server, not in the tool's own
# process, and the errors Windows gives differ from the errno strace injects:
# these loops' points, found in the tool's own system calls, have no Windows
# meaning there. A full disk is the Windows failure they stand for.
LINUX_ONLY = {
    "kill": "its points are the tool's own system calls, and under Wine the Wine server "
            "opens, renames and deletes its files",
    "enospc": "strace's errno on a Linux call; under Wine the full-disk loop fills a real disk instead",
    "eio": "strace's errno on a Linux call, which Wine turns into no error Windows gives for it",
}


def main():
    global TOOL, QUICK, SANITIZED, WINE
    if len(sys.argv) > 1 and sys.argv[1] == "--full-disk-child":
        if len(sys.argv) > 5:
            WINE = Wine(sys.argv[5])
        full_disk_child(sys.argv[2], int(sys.argv[3]), sys.argv[4])
        return 0
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--quick", action="store_true", help="fewer points in each loop")
    parser.add_argument("--sanitized", action="store_true",
                        help="the tool runs under a sanitizer: no error points on its writes and closes")
    parser.add_argument("--wine", action="store_true",
                        help="the tool is the Windows build, run by Wine (WINEPREFIX, or a prefix beside it)")
    parser.add_argument("tool")
    parser.add_argument("loops", nargs="*", help=" ".join(LOOPS))
    args = parser.parse_args()
    QUICK = args.quick
    SANITIZED = args.sanitized
    unknown = [name for name in args.loops if name not in LOOPS]
    if unknown:
        parser.error("no loop named %s" % ", ".join(unknown))
    if args.wine and not have("wine"):
        print("faults: 0 passed, 0 failed, 1 skipped (Wine is not installed)")
        return 77
    # A private copy: the build may replace the binary while the loops run.
    scratch = tempfile.mkdtemp(prefix="corvane-faults-")
    TOOL = os.path.join(scratch, "corvane-zip.exe" if args.wine else "corvane-zip")
    shutil.copy2(args.tool, TOOL)
    names = args.loops or [name for name in LOOPS if not (args.wine and name in LINUX_ONLY)]
    passed = failed = skipped = 0
    try:
        if args.wine:
            WINE = Wine(os.environ.get("WINEPREFIX") or
                        os.path.join(os.path.dirname(os.path.abspath(args.tool)), "wine-faults"))
            WINE.start()
        for name in names:
            started = time.time()
            base = tempfile.mkdtemp(prefix=name + "-", dir=scratch)
            try:
                if WINE and name in LINUX_ONLY:
                    loop = Loop(name)
                    loop.skip("every point", "Linux only: " + LINUX_ONLY[name])
                    figure = "%s: skipped under Wine" % name
                else:
                    loop, figure = LOOPS[name](base)
            except Exception as error:
                loop, figure = Loop(name), "%s: could not run: %s: %s" % (name, type(error).__name__, error)
                loop.failures.append(figure)
            print("%s  [%.0f s]" % (figure, time.time() - started), flush=True)
            for failure in loop.failures:
                print("    FAILED " + failure, flush=True)
            for skip in loop.skipped:
                print("    SKIPPED " + skip, flush=True)
            passed += loop.passed
            failed += len(loop.failures)
            skipped += len(loop.skipped)
            shutil.rmtree(base, ignore_errors=True)
    finally:
        if WINE:
            WINE.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print("faults: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    if failed:
        return 1
    # Nothing could run here: CTest shows the test as skipped, not passed.
    return 77 if skipped and not passed else 0


if __name__ == "__main__":
    sys.exit(main())
