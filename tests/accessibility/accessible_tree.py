# SPDX-License-Identifier: MIT
# Copyright (c) 2026 Corvane developers
"""What a screen reader reads of one window through AT-SPI: each accessible
object with its role, name, states and the label relations between them, read
once into plain values so that checks and reports need no further bus calls."""

import time
from dataclasses import dataclass, field

import pyatspi
from gi.repository import Atspi, GLib

# The editable-text calls as libatspi makes them, which unlike pyatspi's
# queryEditableText() do not first ask whether the object offers them, and the
# error an object's refusal comes back as.
EditableText = Atspi.EditableText
Refused = GLib.Error

LABELLED_BY = pyatspi.RELATION_LABELLED_BY
LABEL_FOR = pyatspi.RELATION_LABEL_FOR


@dataclass
class Node:
    """One accessible object of the window, in the tree's depth-first order."""
    accessible: object
    index: int
    depth: int
    parent: "Node | None"
    role: str
    name: str
    description: str
    states: frozenset
    extents: tuple  # x, y, width, height on the screen
    relations: dict = field(default_factory=dict)  # relation type -> [accessible]

    def has(self, state):
        return state in self.states

    def label_for(self):
        return self.relations.get(LABEL_FOR, [])

    def labelled_by(self):
        return self.relations.get(LABELLED_BY, [])

    def text_now(self):
        self.accessible.clearCache()
        return self.accessible.queryText().getText(0, -1)

    def states_now(self):
        self.accessible.clearCache()
        return state_names(self.accessible)

    def contains(self, other):
        """Whether other is drawn wholly within this one."""
        x, y, width, height = self.extents
        ox, oy, owidth, oheight = other.extents
        return (width > 0 and height > 0 and x <= ox and y <= oy and ox + owidth <= x + width and
                oy + oheight <= y + height)


def state_names(accessible):
    return frozenset(pyatspi.stateToString(state) for state in accessible.getState().getStates())


def relations_of(accessible):
    relations = {}
    for relation in accessible.getRelationSet():
        targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
        relations.setdefault(relation.getRelationType(), []).extend(targets)
    return relations


def extents_of(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return (0, 0, 0, 0)
    return (box.x, box.y, box.width, box.height)


def read_tree(window):
    """Every accessible object under window, the window first."""
    nodes = []

    def visit(accessible, depth, parent):
        accessible.clearCache()
        node = Node(accessible=accessible, index=len(nodes), depth=depth, parent=parent,
                    role=accessible.getRoleName(), name=accessible.name or "",
                    description=accessible.description or "", states=state_names(accessible),
                    extents=extents_of(accessible), relations=relations_of(accessible))
        nodes.append(node)
        for i in range(accessible.childCount):
            child = accessible.getChildAtIndex(i)
            if child is not None:
                visit(child, depth + 1, node)

    visit(window, 0, None)
    return nodes


def find_application(process_id, timeout, alive):
    """The program's application object once it shows a window; None when it
    shows none in time or alive() says it has ended."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and alive():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is None:
                continue
            try:
                if application.get_process_id() == process_id and application.childCount > 0:
                    return application
            except Exception:  # an application that left meanwhile
                continue
        time.sleep(0.2)
    return None


def describe_relations(node):
    words = {LABELLED_BY: "labelled-by", LABEL_FOR: "label-for"}
    parts = []
    for relation, targets in node.relations.items():
        word = words.get(relation, str(relation.value_nick if hasattr(relation, "value_nick")
                                       else relation))
        names = ", ".join(repr(target.name) for target in targets)
        parts.append(f"{word}: {names}")
    return "; ".join(parts)


def dump(nodes, out):
    """role / name / states / relations of each object, indented as the tree is."""
    for node in nodes:
        indent = "  " * node.depth
        states = " ".join(sorted(node.states))
        line = f"{indent}{node.role} | {node.name!r} | [{states}]"
        relations = describe_relations(node)
        if relations:
            line += f" | {relations}"
        if node.description:
            line += f" | description {node.description!r}"
        print(line, file=out)
