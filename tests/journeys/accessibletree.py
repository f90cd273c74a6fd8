#!/usr/bin/python3
# Reads a running program as a screen reader does, through the desktop's
# accessibility bus: the program is the application of that process id, and
# those of the helper programs it started (its file dialog).
#   accessibletree.py PID walk         one line a shown node: "role<TAB>name",
#                                      "unnamed<TAB>role<TAB>path" for a
#                                      control a screen reader cannot name and
#                                      "inert<TAB>role<TAB>name" for one it
#                                      cannot press (greyed-out ones aside)
#   accessibletree.py PID controls     one line a shown control: "path<TAB>role<TAB>name"
#   accessibletree.py PID press NAME   presses the first shown control of that
#                                      name with its own action; "pressed"
#   accessibletree.py PID press-role ROLE  the same, for the first of that
#                                      role ("push button"), whatever its name
#   accessibletree.py PID read NAME    the first shown control of that name as
#                                      a reader has it: "states<TAB>…" (its
#                                      states, sorted, space-separated) and
#                                      "text<TAB>…" (its text, when it has one)
import sys

import pyatspi
from gi.repository import GLib

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SCROLL_BAR,
}
PRESSED = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST_ITEM,
}


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return None, []
    return action, [action.getName(i).lower() for i in range(action.nActions)]


class Changed(Exception):
    """The tree changed under the walk: a window or control went while it was read."""


def nodes(node, path=""):
    try:
        children = [node.getChildAtIndex(index) for index in range(node.childCount)]
        # A child read by its place comes back empty when one before it went
        # meanwhile (the settings window let go of while the island rests).
        for index, child in enumerate(children):
            if child is None:
                raise Changed(f"{path}/{index} went")
            # Out of sight in a scrolled list counts; a zero-sized holder
            # may hold shown controls.
            if child.getState().contains(pyatspi.STATE_VISIBLE):
                yield child, f"{path}/{index}"
            yield from nodes(child, f"{path}/{index}")
    except GLib.GError as error:
        raise Changed(f"{path}: {error.message}") from error


def parent(app):
    """The process that started the application's, as its helper programs have the program."""
    try:
        with open(f"/proc/{app.get_process_id()}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return None


def main():
    pid, command = int(sys.argv[1]), sys.argv[2]
    # A walk the program's tree changed under (a panel closing, a game's
    # piece taken) is made again, as a reader reads a window again once it
    # has settled; what it said is told once it went through, or what the
    # last try got.
    for _ in range(5):
        said = []
        try:
            result = read(pid, command, said.append)
            break
        except (Changed, GLib.GError) as change:
            print(f"walked again: {change}", file=sys.stderr)
            result = 2
    if said:
        print("\n".join(said))
    return result


def read(pid, command, say):
    apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and pid in (a.get_process_id(), parent(a))]
    if not apps:
        say("no application")
        return 1
    for node, path in ((n, p) for app in apps for n, p in nodes(app)):
        role, name = node.getRole(), node.name or ""
        if command == "walk":
            say(f"{node.getRoleName()}\t{name}")
            if role in CONTROLS and not name.strip():
                say(f"unnamed\t{node.getRoleName()}\t{path}")
            # A greyed-out button presses nothing for the pointer either.
            enabled = node.getState().contains(pyatspi.STATE_SENSITIVE)
            if role in PRESSED and enabled and not {"press", "toggle"} & set(actions(node)[1]):
                say(f"inert\t{node.getRoleName()}\t{name}")
        elif command == "controls" and role in CONTROLS:
            say(f"{path}\t{node.getRoleName()}\t{name}")
        elif command == "read" and role in CONTROLS and name == sys.argv[3]:
            states = node.getState().getStates()
            say("states\t" + " ".join(sorted(pyatspi.stateToString(s) for s in states)))
            try:
                text = node.queryText()
                say("text\t" + text.getText(0, text.characterCount))
            except NotImplementedError:
                pass
            return 0
        elif role in CONTROLS and (command, sys.argv[3]) in {("press", name), ("press-role", node.getRoleName())}:
            action, names = actions(node)
            for wanted in ("press", "toggle"):
                if wanted in names:
                    action.doAction(names.index(wanted))
                    say("pressed")
                    return 0
            say("no action")
            return 1
    return 0


sys.exit(main())
