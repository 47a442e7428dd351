# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""A private desktop a screen reader can read Corvane's window on.

Starts an X server of its own (Xvfb, with an authorization cookie), a D-Bus
session bus, the AT-SPI bus launcher and then the program on a temporary prefix
whose zip tools are installed, so the main window opens without a message box.
Everything started here, and whatever those start in turn, is ended when the
session closes, however the test ends: this process is made the subreaper of
its descendants, so a daemon that forks away is still found among its children.
"""

import ctypes
import os
import select
import secrets
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

# Where Debian's at-spi2-core keeps the launcher of the accessibility bus.
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REQUIRED = ("Xvfb", "dbus-daemon", "dbus-send", BUS_LAUNCHER)

PR_SET_CHILD_SUBREAPER = 36


class SessionFailed(Exception):
    """The desktop or the program did not come up; logs holds what they said."""
    logs = ""


def missing_programs():
    return [name for name in REQUIRED if shutil.which(name) is None]


def _become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def _children_of(pid):
    """The live processes whose parent is pid, read from /proc."""
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue  # gone meanwhile
        # After the name: state, then the parent's pid.
        if int(fields[1]) == pid and fields[0] != b"Z":
            children.append(int(entry))
    return children


def _xauth_entry(display_number, cookie):
    """One Xauthority record for any address of this display."""
    family_wild = 0xFFFF

    def counted(data):
        return struct.pack(">H", len(data)) + data

    return (struct.pack(">H", family_wild) + counted(socket.gethostname().encode()) +
            counted(str(display_number).encode()) + counted(b"MIT-MAGIC-COOKIE-1") +
            counted(cookie))


def _write_private(path, data):
    """A new file only this user reads; never through a link or over a file."""
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
    with os.fdopen(descriptor, "wb") as out:
        out.write(data)


def _wait_for(what, ready, timeout, process=None):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = ready()
        if result:
            return result
        if process is not None and process.poll() is not None:
            raise SessionFailed(f"{what}: the process ended with code {process.returncode}")
        time.sleep(0.1)
    raise SessionFailed(f"{what}: not ready after {timeout} seconds")


class ReaderSession:
    """Use as a context manager: entering starts everything, leaving ends it."""

    def __init__(self, corvane, arguments=(), prepare=None):
        self.corvane = corvane
        # What the program is started with, and what is done on its prefix
        # before (prepare(session), with the session's environment made).
        self.arguments = list(arguments)
        self.prepare = prepare
        self.folder = None
        self.environment = None
        self.program = None
        self._started = []  # (name, Popen), in the order they were started
        self._logs = {}

    def __enter__(self):
        _become_subreaper()
        self.folder = tempfile.mkdtemp(prefix="corvane-atspi-")
        try:
            self._start_all()
        except SessionFailed as error:
            error.logs = "\n".join(f"--- {name}:\n{self._read_log(name)}" for name in self._logs)
            self.close()
            raise
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def program_log(self):
        return self._read_log("corvane")

    # --- starting ---

    def _start_all(self):
        self.environment = self._base_environment()
        self._start_x_server()
        self._start_session_bus()
        self._start_accessibility_bus()
        self._start_program()

    def _base_environment(self):
        home = os.path.join(self.folder, "home")
        for folder in (home, os.path.join(home, "Documents"), os.path.join(self.folder, "config"),
                       os.path.join(self.folder, "runtime")):
            os.mkdir(folder, 0o700)
        passwd = os.path.join(self.folder, "passwd")
        _write_private(passwd, b"")  # the running user's own profile only
        keep = ("PATH", "LANG", "LC_ALL", "TZ")
        environment = {name: os.environ[name] for name in keep if name in os.environ}
        environment.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
            "XDG_DATA_HOME": os.path.join(self.folder, "data"),
            "XDG_RUNTIME_DIR": os.path.join(self.folder, "runtime"),
            "CORVANE_PREFIX": os.path.join(self.folder, "prefix"),
            "CORVANE_PASSWD": passwd,
        })
        return environment

    def _spawn(self, name, command, **options):
        log = open(os.path.join(self.folder, name + ".log"), "xb")
        self._logs[name] = log.name
        with log:
            process = subprocess.Popen(command, env=self.environment, stdin=subprocess.DEVNULL,
                                       stdout=options.pop("stdout", log), stderr=log, **options)
        self._started.append((name, process))
        return process

    def _start_x_server(self):
        cookie = secrets.token_bytes(16)
        server_auth = os.path.join(self.folder, "server.xauth")
        # The server takes every record of its file whatever its display number.
        _write_private(server_auth, _xauth_entry(0, cookie))
        reader, writer = os.pipe()
        try:
            server = self._spawn("Xvfb", [
                "Xvfb", "-displayfd", str(writer), "-auth", server_auth, "-nolisten", "tcp",
                "-screen", "0", "1280x1024x24"
            ], pass_fds=(writer,))
            os.close(writer)
            writer = None
            number = _wait_for("Xvfb", lambda: _read_line(reader), 20, server)
        finally:
            if writer is not None:
                os.close(writer)
            os.close(reader)
        client_auth = os.path.join(self.folder, "client.xauth")
        _write_private(client_auth, _xauth_entry(int(number), cookie))
        self.environment.update(DISPLAY=f":{int(number)}", XAUTHORITY=client_auth)

    def _start_session_bus(self):
        address_file = os.path.join(self.folder, "bus-address")
        with open(address_file, "xb") as out:
            self._spawn("dbus-daemon", [
                "dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog",
                f"--address=unix:dir={self.folder}", "--print-address=1"
            ], stdout=out)
        bus = self._started[-1][1]

        def address():
            with open(address_file, encoding="utf-8") as text:
                line = text.readline()
            return line.strip() if line.endswith("\n") else None

        self.environment["DBUS_SESSION_BUS_ADDRESS"] = _wait_for("dbus-daemon", address, 20, bus)

    def _start_accessibility_bus(self):
        launcher = self._spawn("at-spi-bus-launcher", [BUS_LAUNCHER, "--launch-immediately"])
        _wait_for("at-spi-bus-launcher", self._accessibility_bus_address, 20, launcher)

    def _accessibility_bus_address(self):
        answer = subprocess.run([
            "dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"
        ], env=self.environment, capture_output=True, text=True, check=False)
        return answer.returncode == 0 and "true" in answer.stdout

    def _start_program(self):
        self.environment.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_ACCESSIBILITY": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        if self.prepare is not None:
            self.prepare(self)
        self.program = self._spawn("corvane", [self.corvane] + self.arguments)

    # --- ending ---

    def close(self):
        for name, process in reversed(self._started):
            _end(process)
        self._end_orphans()
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def _end_orphans(self):
        """Whatever the daemons started and left to this process, the subreaper."""
        for attempt in range(50):
            _reap()
            orphans = _children_of(os.getpid())
            if not orphans:
                return
            for pid in orphans:
                try:
                    os.kill(pid, signal.SIGTERM if attempt < 20 else signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.1)

    def _read_log(self, name):
        path = self._logs.get(name)
        if path is None or self.folder is None:
            return ""
        with open(path, encoding="utf-8", errors="replace") as text:
            return text.read()


def _read_line(descriptor):
    """The display number Xvfb writes once it listens, or None before that."""
    if not select.select([descriptor], [], [], 0)[0]:
        return None
    data = os.read(descriptor, 64)
    return data.decode().strip() or None


def _end(process):
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_on_signals():
    """SIGTERM and SIGHUP end the test as Ctrl+C does, so that every finally runs."""

    def interrupt(number, _frame):
        raise KeyboardInterrupt(f"signal {number}")

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, interrupt)


if __name__ == "__main__":
    sys.exit("a module of main_window_test.py")
