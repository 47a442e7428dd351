#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""Reads Corvane's main window as a screen reader does, through AT-SPI.

    main_window_test.py --corvane build/view/corvane [--vendor URL] [--dump]
    main_window_test.py --corvane build/view/corvane --window restore [--dump]
    main_window_test.py --corvane build/view/corvane --window conflict [--dump]

Starts the real program on a desktop of its own (reader_session.py) and checks
every row of main_window.tsv: the control is there with its role and name, is
shown, its label is tied to it both ways, a field is editable or read-only as
the table says, the options and check boxes stand as the program starts them,
a control the window hides is not in the tree at all, and each object's
children come in the table's order. Then it works controls as assistive
software does, and checks that the program's own handlers ran: the "No" option
through its action, the backup label field through its editable text; and that
text written into each read-only field through the same calls changes nothing.
With --dump it prints instead what the window offers, one object a line.
With --window restore it reads the restore window instead, started alone as
`corvane --restore` starts it on a backup of the Documents that the user
backup's command made, against restore_window.tsv: the rows and their order
(the actions above are the main window's). With --window conflict it then
restores, through AT-SPI's own selection and action, the backup's report over
a different one, and reads the question that asks about it against
conflict_window.tsv ($DOCUMENTS: the user's Documents as the window names them).

Exit codes: 0 as expected, 1 a difference (a table says which), 77 a program
the test needs is not installed.
"""

import argparse
import datetime
import getpass
import os
import subprocess
import sys
import time
from dataclasses import dataclass

sys.dont_write_bytecode = True  # nothing written into the source tree
import reader_session  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77

# The main window's caption, as the model sets it, and the restore window's.
CAPTION = "Corvane - Veldrane"
CAPTIONS = {"main": CAPTION, "restore": "Corvane Restore", "conflict": "Corvane Restore"}

# The table's roles in AT-SPI's words. Qt reports a QGroupBox as a panel (its
# Grouping role has no AT-SPI role of its own) and a top-level window as a frame.
ROLES = {
    "text": "text",
    "combo": "combo box",
    "list": "list",
    "button": "push button",
    "option": "radio button",
    "check": "check box",
    "label": "label",
    "group": "panel",
    "progress": "progress bar",
}
WINDOW_ROLE = "frame"
# A window the model shows modal is a dialog to Qt, which says so.
WINDOW_ROLES = {"conflict": "dialog"}


def spoken_name(node):
    """The name a screen reader speaks for the object. Qt on Linux names a combo
    box by its current item, on purpose (QAccessibleComboBox::text: "on Linux we
    use relations for this"): what the box is called is the label it is
    labelled-by, which the reader speaks before the item."""
    if node.role == "combo box":
        return " ".join(label.name for label in node.labelled_by())
    return node.name

# As the program starts on a prefix with both zip tools: months added to the
# file names, and the tools' presence ticked.
CHECKED_AT_START = {"optYes": True, "optNo": False, "chkWinZip": True, "chkAddon": True}

# Where a control the actions need is not found by its name, it is found by its
# tooltip, so that the handlers are checked even while a name is wrong.
TOOLTIPS = {
    "txtSpecificBackupFileName": "Enter name of zip file to be created",
    "txtExampleFileName": "Path & File Name Specific Directory will be zipped up to",
    "txtUsers": "Default is Current User Name logged in",
    "txtSpecificUserFileName":
        "User's My Documents directory will be zipped up to this Path & File Name",
    "txtDefaultPath": "Path where all Directories and Files will be zipped to",
    "cmbFileNameMonth": "Select the Month that is added to the file name of zip created",
    "optYes": "Add the Month to the file name of zip created",
    "optNo": "Remove the Month from the file name of zip created",
}

TYPED_LABEL = "Holiday Photos"
ELSEWHERE = "C:\\Elsewhere"
WAIT_FOR_HANDLERS = 10.0  # seconds
WAIT_FOR_WINDOW = 90.0


@dataclass(frozen=True)
class Row:
    control: str
    role: str
    name: str
    label: str  # empty for none
    access: str  # "editable", "read-only", "hidden" or "-"


def read_table(path, vendor, documents=""):
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 5:
                raise ValueError(f"{path}:{number}: five fields expected: {line!r}")
            control, role, name, label, access = fields
            if role not in ROLES:
                raise ValueError(f"{path}:{number}: unknown role {role!r}")
            if access not in ("editable", "read-only", "hidden", "-"):
                raise ValueError(f"{path}:{number}: unknown access {access!r}")
            name = name.replace("$DOCUMENTS", documents)
            rows.append(Row(control, role, vendor if name == "$VENDOR" else name,
                            "" if label == "-" else label, access))
    return rows


# --- finding each row's object ---


def groups_of(rows):
    """The frame each row stands under in the table: the last group row before it."""
    groups, current = {}, None
    for row in rows:
        if row.role == "group":
            current = row.control
            groups[row.control] = None
        else:
            groups[row.control] = current
    return groups


def within(group, node):
    """Whether node belongs to group: its child in the tree, or drawn inside it."""
    parent = node.parent
    while parent is not None:
        if parent is group:
            return True
        parent = parent.parent
    return group.contains(node)


def match_rows(rows, nodes):
    """Each row's object, each object taken once: first by name and role, then,
    for rows still without one, by name alone (to report the role it has).
    Where a name stands more than once, the one within the row's frame."""
    groups = groups_of(rows)
    matched, used = {}, set()

    def take(row, fits):
        pool = [n for n in nodes[1:] if n.index not in used and fits(n)]
        group = matched.get(groups[row.control])
        if len(pool) > 1 and group is not None:
            pool = [n for n in pool if within(group, n)] or pool
        if pool:
            matched[row.control] = pool[0]
            used.add(pool[0].index)

    for row in rows:
        take(row, lambda n, row=row: spoken_name(n) == row.name and n.role == ROLES[row.role])
    for row in rows:
        if row.control not in matched:
            take(row, lambda n, row=row: spoken_name(n) == row.name)
    return matched


# --- the checks of each row ---


@dataclass
class Finding:
    row: Row
    node: object  # the Node, or None
    problems: list

    @property
    def ok(self):
        return not self.problems


def label_problems(row, node, matched):
    label = matched.get(row.label)
    if label is None:
        return [f"its label {row.label} is not found"]
    problems = []
    if not any(target == node.accessible for target in label.label_for()):
        problems.append(f"{row.label} is not label-for it")
    # Qt's list views report no relations of their own: a reader reaches the
    # list from its label, and says the list by the label's name.
    if row.role != "list" and not any(target == label.accessible
                                      for target in node.labelled_by()):
        problems.append(f"not labelled-by {row.label}")
    return problems


def state_problems(row, node):
    problems = [f"not {state}" for state in ("showing", "visible") if not node.has(state)]
    if row.access == "editable" and not node.has("editable"):
        problems.append("not editable")
    # A reader offers to type into a field it is told is editable, and says
    # "read only" where it is told so.
    if row.access == "read-only":
        problems += ["editable though read-only"] if node.has("editable") else []
        problems += [] if node.has("read only") else ["not read only"]
    if row.control in CHECKED_AT_START:
        wanted = CHECKED_AT_START[row.control]
        if node.has("checked") != wanted:
            problems.append("not checked" if wanted else "checked")
    return problems


def check_row(row, node, matched):
    if node is None:
        return Finding(row, None, [] if row.access == "hidden" else ["not found"])
    if row.access == "hidden":
        # Even invisible, a reader's review of the window would read it out.
        return Finding(row, node, ["in the tree though the window hides it"])
    problems = []
    if node.role != ROLES[row.role]:
        problems.append(f"role {node.role!r}")
    if row.label:
        problems += label_problems(row, node, matched)
    problems += state_problems(row, node)
    return Finding(row, node, problems)


def order_problems(rows, nodes, matched):
    """Each object's children that rows name, out of the table's order: a
    reader reviewing the window reads them in the tree's order."""
    position = {id(node): index for index, node in
                enumerate(matched.get(row.control) for row in rows) if node is not None}
    control = {id(node): name for name, node in matched.items()}
    problems = []
    for parent in nodes:
        children = [n for n in nodes if n.parent is parent and id(n) in position]
        for before, after in zip(children, children[1:]):
            if position[id(before)] > position[id(after)]:
                problems.append(f"{control[id(after)]} comes after {control[id(before)]} "
                                f"in {parent.name or parent.role!r}, before it in the table")
    return problems


def check_window(window, caption=CAPTION, role=WINDOW_ROLE):
    problems = []
    if window.role != role:
        problems.append(f"the window's role is {window.role!r}, not {role!r}")
    if window.name != caption:
        problems.append(f"the window's name is {window.name!r}, not {caption!r}")
    return problems


def found_name(node):
    if node is None:
        return "-"
    if spoken_name(node) == node.name:
        return repr(node.name)
    return f"{spoken_name(node)!r} (labelled-by; its own name {node.name!r})"


def print_findings(findings, out):
    headers = ("control", "expected role", "found role", "expected name", "found name", "result")
    lines = []
    for finding in findings:
        row, node = finding.row, finding.node
        lines.append((row.control, ROLES[row.role], node.role if node else "-", repr(row.name),
                      found_name(node),
                      "ok" if finding.ok else "; ".join(finding.problems)))
    widths = [max(len(headers[i]), *(len(line[i]) for line in lines)) for i in range(5)]
    for line in [headers] + lines:
        cells = [line[i].ljust(widths[i]) for i in range(5)]
        print(" | ".join(cells + [line[5]]), file=out)


def unclaimed_hints(rows, nodes, matched, out):
    """For rows not found, the objects of their role that no row took, as the
    likely place of the control under another name."""
    taken = {node.index for node in matched.values()}
    missing_roles = {ROLES[row.role] for row in rows if row.control not in matched}
    for role in sorted(missing_roles):
        names = [
            repr(n.name) for n in nodes[1:]
            if n.role == role and n.index not in taken and n.has("showing")
        ]
        if names:
            print(f"  {role} objects no row matched: {', '.join(names)}", file=out)


# --- the actions ---


def wait_until(condition, timeout):
    deadline = time.monotonic() + timeout
    while True:
        if condition():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)


def qualified(path):
    return path if path.endswith("\\") else path + "\\"


class Actions:
    """Works controls as assistive software does and reads back what followed."""

    def __init__(self, rows, nodes, matched):
        self.rows = rows
        self.nodes = nodes
        self.matched = matched
        self.problems = []

    def node(self, control):
        found = self.matched.get(control)
        if found is None:
            tooltip = TOOLTIPS.get(control)
            found = next((n for n in self.nodes if tooltip and n.description == tooltip), None)
        if found is None:
            raise LookupError(f"{control} is found neither by its name nor by its tooltip")
        return found

    def text(self, control):
        return self.node(control).text_now()

    def word_for(self, control, state):
        """"checked" or "not checked", say, as the control stands now."""
        return state if state in self.node(control).states_now() else "not " + state

    def expect(self, what, control, wanted, read):
        if wait_until(lambda: read() == wanted, WAIT_FOR_HANDLERS):
            return True
        self.problems.append(f"{what}: {control} is {read()!r}, expected {wanted!r}")
        return False

    def run(self):
        today = datetime.date.today()
        year, month = str(today.year), f"{today.month:02d}"
        destination = qualified(self.text("txtDefaultPath"))
        user = self.text("txtUsers")
        self.expect("at the start", "txtSpecificUserFileName",
                    f"{destination}{user}-{year}{month}.zip",
                    lambda: self.text("txtSpecificUserFileName"))
        typed = self.type_label(destination, year, month)
        self.toggle_no(destination, user, year, typed)
        for row in self.rows:
            if row.access == "read-only":
                self.write_into_read_only(row.control)
        return self.problems

    def type_label(self, destination, year, month):
        field = self.node("txtSpecificBackupFileName")
        field.accessible.queryEditableText().setTextContents(TYPED_LABEL)
        what = f"after setTextContents({TYPED_LABEL!r}) on txtSpecificBackupFileName"
        return self.expect(what, "txtExampleFileName",
                           f"{destination}{TYPED_LABEL}-{year}{month}.zip",
                           lambda: self.text("txtExampleFileName"))

    def write_into_read_only(self, control):
        """Every editable-text call on the field, made even where the field
        offers no such interface, as a careless reader might: the text stays."""
        import accessible_tree  # loaded by now, on the session's buses
        node = self.node(control)
        before = self.text(control)
        calls = (("setTextContents", lambda e: e.set_text_contents(node.accessible, ELSEWHERE)),
                 ("insertText", lambda e: e.insert_text(node.accessible, 0, ELSEWHERE,
                                                        len(ELSEWHERE))),
                 ("deleteText", lambda e: e.delete_text(node.accessible, 0, len(before))),
                 ("cutText", lambda e: e.cut_text(node.accessible, 0, len(before))))
        for name, call in calls:
            try:
                call(accessible_tree.EditableText)
            except accessible_tree.Refused:
                pass  # refused, as it should be
            time.sleep(0.05)
            if self.text(control) != before:
                self.problems.append(f"{name} on read-only {control}: its text became "
                                     f"{self.text(control)!r}, was {before!r}")
                return

    def toggle_no(self, destination, user, year, typed):
        option = self.node("optNo")
        action = option.accessible.queryAction()
        names = [action.getName(i).lower() for i in range(action.nActions)]
        chosen = next((names.index(n) for n in ("toggle", "press", "click") if n in names), 0)
        action.doAction(chosen)
        what = f"after the action {names[chosen]!r} of optNo"
        for control, wanted in (("optNo", True), ("optYes", False)):
            self.expect(what, control, "checked" if wanted else "not checked",
                        lambda c=control: self.word_for(c, "checked"))
        self.expect(what, "txtSpecificUserFileName", f"{destination}{user}-{year}.zip",
                    lambda: self.text("txtSpecificUserFileName"))
        if typed:  # else the program never had the label, and no example name
            self.expect(what, "txtExampleFileName", f"{destination}{TYPED_LABEL}-{year}.zip",
                        lambda: self.text("txtExampleFileName"))
        self.expect(what, "cmbFileNameMonth", "not showing",
                    lambda: self.word_for("cmbFileNameMonth", "showing"))


# --- the run ---


def main_window_of(application, caption=CAPTION):
    windows = [application.getChildAtIndex(i) for i in range(application.childCount)]
    named = [w for w in windows if w.name == caption]
    return (named or windows)[0], windows


def check(rows, nodes, out, window="main"):
    matched = match_rows(rows, nodes)
    findings = [check_row(row, matched.get(row.control), matched) for row in rows]
    window_problems = (check_window(nodes[0], CAPTIONS[window],
                                    WINDOW_ROLES.get(window, WINDOW_ROLE)) +
                       order_problems(rows, nodes, matched))
    action_problems = []
    if window == "main":
        try:
            action_problems = Actions(rows, nodes, matched).run()
        except (LookupError, NotImplementedError) as error:
            action_problems = [f"the actions could not run: {error!r}"]
    failed = [f for f in findings if not f.ok]
    if not failed and not window_problems and not action_problems:
        done = ("the action and the typed text ran their handlers" if window == "main"
                else "in the table's order")
        print(f"The {window} window and its {len(rows)} controls read as the table says; "
              f"{done}.", file=out)
        return True
    print(f"{len(failed)} of {len(rows)} controls differ from the table "
          "(found by name and role):", file=out)
    print_findings(findings, out)
    unclaimed_hints(rows, nodes, matched, out)
    for problem in window_problems + action_problems:
        print(f"- {problem}", file=out)
    return False


def backed_up_documents(session):
    """A backup of the Documents in the default destination, made by the user
    backup's command with the real tool, for the restore window to list."""
    home = session.environment["HOME"]
    with open(os.path.join(home, "Documents", "notes.txt"), "x") as notes:
        notes.write("buy milk\n")
    subprocess.run([session.corvane, "--backup-user", getpass.getuser(), "--create-folders"],
                   env=session.environment, check=True, capture_output=True)


def backed_up_report(session):
    """The backup above with a report in a folder, changed afterwards: the
    restore of it from the backup meets a different file."""
    report = os.path.join(session.environment["HOME"], "Documents", "Letters", "report.txt")
    os.makedirs(os.path.dirname(report))
    with open(report, "x") as written:
        written.write("first draft\n")
    backed_up_documents(session)
    with open(report, "w") as written:
        written.write("my own text\n")


def toggle(list_node, row):
    """Chooses a list's row through its table, as Qt offers a list (with no
    AT-SPI selection of its own)."""
    list_node.accessible.clearCache()
    list_node.accessible.queryTable().addRowSelection(row)


def backup_label(restore_nodes):
    """The label the backup is listed under: its user's, whose Documents the
    restore goes to (C:\\Users\\<label>\\Documents)."""
    lists = [node for node in restore_nodes if node.role == "list"]
    children = [node for node in restore_nodes if lists and node.parent is lists[0]]
    return children[0].name if children else ""


def ask_about_the_report(application, restore_nodes):
    """Chooses the backup and its report and presses Restore, as assistive
    software does; the question's window, once it is up, or None."""
    import accessible_tree  # loaded by now, on the session's buses
    lists = [node for node in restore_nodes if node.role == "list"]
    buttons = [node for node in restore_nodes
               if node.role == "push button" and node.name == "Restore"]
    if len(lists) < 2 or not buttons:
        return None
    backups, contents = lists[0], lists[1]
    # The label's heading, then its one backup; its files as a tree: the
    # folder, the report in it, the notes.
    toggle(backups, 1)

    def listed():
        contents.accessible.clearCache()
        return contents.accessible.childCount >= 3
    if not wait_until(listed, WAIT_FOR_HANDLERS):
        return None
    toggle(contents, 1)
    buttons[0].accessible.queryAction().doAction(0)

    def question():
        for i in range(application.childCount):
            window = application.getChildAtIndex(i)
            if any(node.role == "push button" and node.name == "Keep both"
                   for node in accessible_tree.read_tree(window)):
                return window
        return None
    shown = None

    def up():
        nonlocal shown
        shown = question()
        return shown is not None
    wait_until(up, WAIT_FOR_WINDOW)
    return shown


def run(arguments):
    table = arguments.table or os.path.join(HERE, f"{arguments.window}_window.tsv")
    rows = read_table(table, arguments.vendor)
    restore = arguments.window in ("restore", "conflict")
    prepare = {"restore": backed_up_documents, "conflict": backed_up_report}
    try:
        with reader_session.ReaderSession(
                arguments.corvane, ["--restore"] if restore else [],
                prepare.get(arguments.window)) as session:
            return read_window(arguments, rows, session)
    except reader_session.SessionFailed as error:
        print(f"The desktop did not come up: {error}\n{error.logs}", file=sys.stderr)
        return 1


def read_window(arguments, rows, session):
    os.environ.update(session.environment)
    try:
        # Only now: pyatspi takes the buses named in the environment as it loads.
        import accessible_tree
    except ImportError as error:
        print(f"SKIPPED: {error} (Debian's python3-pyatspi)", file=sys.stderr)
        return SKIPPED
    program = session.program
    application = accessible_tree.find_application(program.pid, WAIT_FOR_WINDOW,
                                                   lambda: program.poll() is None)
    if application is None:
        ended = "" if program.poll() is None else f" (it ended with code {program.returncode})"
        print(f"The program showed no accessible window{ended}; its output:", file=sys.stderr)
        print(session.program_log(), file=sys.stderr)
        return 1
    window, windows = main_window_of(application, CAPTIONS[arguments.window])
    if arguments.window == "conflict":
        restore_nodes = accessible_tree.read_tree(window)
        documents = f"C:\\Users\\{backup_label(restore_nodes)}\\Documents"
        rows = read_table(arguments.table or os.path.join(HERE, "conflict_window.tsv"),
                          arguments.vendor, documents)
        window = ask_about_the_report(application, restore_nodes)
        if window is None:
            print("The restore asked nothing about the report already there; its output:")
            print(session.program_log())
            return 1
        windows = [window]
    if arguments.dump:
        for shown in windows:
            accessible_tree.dump(accessible_tree.read_tree(shown), sys.stdout)
        return 0
    if len(windows) > 1 and arguments.window != "conflict":
        print("More windows than the main one are open: "
              f"{[(w.getRoleName(), w.name) for w in windows]}", file=sys.stdout)
    passed = check(rows, accessible_tree.read_tree(window), sys.stdout, arguments.window)
    if not passed and session.program_log():
        print("The program's output:\n" + session.program_log())
    return 0 if passed else 1


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--corvane", required=True, help="the window program to read")
    parser.add_argument("--window", choices=sorted(CAPTIONS), default="main",
                        help="the window to read: the main one, the restore window alone, "
                        "or its question of a file already there")
    parser.add_argument("--table", help="the table (default: <window>_window.tsv here)")
    parser.add_argument("--vendor", default="https://www.winzip.com",
                        help="the vendor's address the program is built with ($VENDOR)")
    parser.add_argument("--dump", action="store_true",
                        help="print role, name, states and relations of every object")
    return parser.parse_args(argv)


def main(argv):
    arguments = parse(argv)
    missing = reader_session.missing_programs()
    if missing:
        print(f"SKIPPED: not installed: {', '.join(missing)}", file=sys.stderr)
        return SKIPPED
    reader_session.end_on_signals()
    return run(arguments)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
