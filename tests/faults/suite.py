# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""What every loop of the fault suite shares: the settings of the run, the tool
run in a prefix of its own, the helpers that make sources and read archives,
a loop's tally, and the command line that runs the loops (fault_suite.py is its
entry point)."""

import argparse
import fcntl
import hashlib
import os
import random
import re
import shutil
import stat
import struct
import subprocess
import tempfile
import time
import zipfile

TOOL = None
WINE = None  # the Wine the Windows tool runs under, with --wine
QUICK = False
SANITIZED = False
# The entry point, which the full-disk loop runs again in a mount namespace of its own.
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fault_suite.py")
STOCK_TIME = 1_700_000_000  # sources get fixed, even times: DOS times keep them exactly
LATER_TIME = STOCK_TIME + 3600
SAVE_DIR = None  # with --save-archives: every archive made or given is copied there
CURRENT_LOOP = "suite"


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
    result = run([*wrapper, *zip_args(zip_name, source, extra)], env=drive.env, timeout=timeout)
    keep_archives(drive.zips())
    return result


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


# What a dead run of the tool may leave, and the next run removes: "." + the
# archive's name + ".corvane-tmp-" + digits.
TEMPORARY_NAME = re.compile(r"^\..+\.corvane-tmp-[0-9]+$")


def keep_archive(path):
    """With --save-archives, a copy of the archive file at path (the tool's, Info-ZIP's
    or one made broken on purpose), once for each distinct content: seeds for a fuzzer."""
    if not SAVE_DIR:
        return
    try:
        info = os.lstat(path)
    except OSError:
        return
    # Never a FIFO (opening it would wait for a writer) nor what a link leads to.
    if not stat.S_ISREG(info.st_mode):
        return
    data = read(path)
    # Nothing but archives in the folder (a fuzzer takes every file there as an
    # input): the loop that made one is in its name, beside its hash.
    digest = hashlib.sha256(data).hexdigest()[:24]
    if any(name.endswith("-" + digest + ".zip") for name in os.listdir(SAVE_DIR)):
        return
    put(os.path.join(SAVE_DIR, "%s-%s.zip" % (CURRENT_LOOP, digest)), data)


def keep_archives(folder):
    """Every archive in a zip folder: those named .zip and temporary archives left."""
    if not SAVE_DIR:
        return
    for name in os.listdir(folder):
        if name.endswith(".zip") or TEMPORARY_NAME.match(name):
            keep_archive(os.path.join(folder, name))


def info_zip(zip_path, arguments, **options):
    """Info-ZIP's zip, whose archive is kept like the tool's."""
    done = subprocess.run(arguments, capture_output=True, **options)
    keep_archive(zip_path)
    return done


def others(folder, keep):
    """Every name in the folder besides the archives: temporary or lock files left."""
    return sorted(set(os.listdir(folder)) - set(keep))


def left_beside(folder, keep=("a.zip",), when="left"):
    """A problem naming what was left in the zip folder besides `keep`, if anything."""
    leftover = others(folder, keep)
    return ["%s: %s" % (when, leftover)] if leftover else []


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


def stored_entries(path):
    """Each entry as it lies in the archive, by name, as an update must keep an entry
    it copies: its local header's fixed part and name, its local extra fields (each
    whole, in id order: libzip writes a copied entry's fields in an order of its
    own), its data as stored with any data descriptor, and its central record."""
    data = read(path)
    records, _ = central_directory(path)
    entries = {}
    for record in records:
        at = record["local"]
        nlen, xlen = struct.unpack("<HH", data[at + 26:at + 30])
        extra = data[at + 30 + nlen:at + 30 + nlen + xlen]
        fields = []
        field = 0
        while field + 4 <= len(extra):
            end = field + 4 + struct.unpack("<H", extra[field + 2:field + 4])[0]
            fields.append(extra[field:end])
            field = end
        start = at + 30 + nlen + xlen
        length = record["csize"]
        if record["flags"] & 0x8:
            # The descriptor: crc and both sizes, after a signature or without one.
            length += 16 if data[start + length:start + length + 4] == b"PK\x07\x08" else 12
        entries[record["name"]] = {
            "local header": data[at:at + 30 + nlen], "local extra fields": sorted(fields),
            "data": data[start:start + length],
            "central record": {key: record[key] for key in
                               ("flags", "method", "crc", "csize", "usize", "extra", "comment")}}
    return entries


def changed_entries(before, zip_path):
    """What of the entries `before` an update did not keep byte for byte."""
    after = stored_entries(zip_path)
    problems = []
    for name, was in before.items():
        if name not in after:
            problems.append("%r is gone" % name)
            continue
        problems += ["%r: its %s changed" % (name, part) for part in was if after[name][part] != was[part]]
    return problems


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

    def restore(self, creating=False):
        """The old archive back, or none at all for a run that makes the archive."""
        if creating:
            if os.path.lexists(self.zip):
                os.unlink(self.zip)
        else:
            put(self.zip, self.old)

    def is_new_and_complete(self, path=None):
        path = path or self.zip
        try:
            return file_entries(path) == self.expected and not archive_problems(path)
        except Exception:
            return False


def main(loops, linux_only, description):
    """The command line: `loops` maps each loop's name to the function that runs
    it, `linux_only` the loops that mean nothing under Wine to the reason."""
    global TOOL, QUICK, SANITIZED, WINE, SAVE_DIR, CURRENT_LOOP
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--quick", action="store_true", help="fewer points in each loop")
    parser.add_argument("--sanitized", action="store_true",
                        help="the tool runs under a sanitizer: no error points on its writes and closes")
    parser.add_argument("--wine", action="store_true",
                        help="the tool is the Windows build, run by Wine (WINEPREFIX, or a prefix beside it)")
    parser.add_argument("--save-archives", metavar="DIR",
                        help="copy every archive the loops make or are given (the tool's, Info-ZIP's, "
                             "the ones made broken on purpose) into DIR, once for each content")
    parser.add_argument("tool")
    parser.add_argument("loops", nargs="*", help=" ".join(loops))
    args = parser.parse_args()
    QUICK = args.quick
    SANITIZED = args.sanitized
    if args.save_archives:
        SAVE_DIR = os.path.abspath(args.save_archives)
        os.makedirs(SAVE_DIR, exist_ok=True)
    unknown = [name for name in args.loops if name not in loops]
    if unknown:
        parser.error("no loop named %s" % ", ".join(unknown))
    if args.wine and not have("wine"):
        print("faults: 0 passed, 0 failed, 1 skipped (Wine is not installed)")
        return 77
    # A private copy: the build may replace the binary while the loops run.
    scratch = tempfile.mkdtemp(prefix="corvane-faults-")
    TOOL = os.path.join(scratch, "corvane-zip.exe" if args.wine else "corvane-zip")
    shutil.copy2(args.tool, TOOL)
    names = args.loops or [name for name in loops if not (args.wine and name in linux_only)]
    passed = failed = skipped = 0
    try:
        if args.wine:
            WINE = Wine(os.environ.get("WINEPREFIX") or
                        os.path.join(os.path.dirname(os.path.abspath(args.tool)), "wine-faults"))
            WINE.start()
        for name in names:
            CURRENT_LOOP = name
            started = time.time()
            base = tempfile.mkdtemp(prefix=name + "-", dir=scratch)
            try:
                if WINE and name in linux_only:
                    loop = Loop(name)
                    loop.skip("every point", "Linux only: " + linux_only[name])
                    figure = "%s: skipped under Wine" % name
                else:
                    loop, figure = loops[name](base)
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
