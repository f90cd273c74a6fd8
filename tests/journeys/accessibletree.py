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
#   accessibletree.py PID texts NAME   that field asked all a reader asks of its text at every offset: "answers<TAB>N<TAB>
#                                      slowest<TAB>MS", "chars<TAB>…" (all answered), "wrong<TAB>…" (a span not its own)
import sys
import time
import warnings

import pyatspi
from gi.repository import Atspi, GLib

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


def ask_texts(node, say):
    T, before, slowest, chars, wrong = Atspi.Text, Atspi.Text.get_text(node, 0, -1), 0, set(), []
    warnings.filterwarnings("ignore", category=DeprecationWarning)  # the older questions, which readers still ask
    for at in range(-2, len(before) + 3):
        asks = [lambda g=g: T.get_string_at_offset(node, at, g) for g in range(5)] + [
            lambda w=w, b=b: getattr(T, f"get_text_{w}_offset")(node, at, b) for w in ("at", "before", "after")
            for b in range(7)] + [lambda: T.get_character_at_offset(node, at), lambda: T.get_text(node, at, at + 3),
                                  lambda: T.get_attribute_run(node, at, False), lambda: T.set_caret_offset(node, at),
                                  lambda: T.set_selection(node, 0, at, at + 2) and T.get_selection(node, 0)]
        for ask in asks:
            started = time.monotonic()
            answer = ask()
            slowest = max(slowest, (time.monotonic() - started) * 1000)
            span = answer[1:] if isinstance(answer, tuple) else (getattr(answer, "start_offset", 0),
                                                                  getattr(answer, "end_offset", 0))
            content = chr(answer) if isinstance(answer, int) and answer > 1 else getattr(answer, "content", answer)
            chars.update(content if isinstance(content, str) else "")
            if not 0 <= span[0] <= span[1] <= len(before) or hasattr(answer, "content") and content != before[
                    slice(*span)]:
                wrong.append(f"at {at}: {span} {content!r}")
    say(f"answers\t{len(asks) * (len(before) + 5)}\tslowest\t{slowest:.0f}\nchars\t" + "".join(sorted(chars)))
    if wrong and T.get_text(node, 0, -1) == before:  # a text changed meanwhile is not held against it
        say("wrong\t" + " | ".join(wrong[:9]))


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
        elif command == "texts" and role in CONTROLS and name == sys.argv[3]:
            return ask_texts(node, say)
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
