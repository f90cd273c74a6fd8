#!/usr/bin/env python3
# A native Wayland program's window beside the island (GTK, on the session's
# Wayland socket): a text field that says on its standard output, one line
# each, when it shows, when the pointer enters it (with the point in the
# window), when it takes and loses the keyboard, and the text it holds.
import os
import sys

os.environ["GDK_BACKEND"] = "wayland"
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def say(*words):
    print(*words, flush=True)


window = Gtk.Window(title="Wayland notes")
window.set_default_size(int(sys.argv[1]) if len(sys.argv) > 1 else 480,
                        int(sys.argv[2]) if len(sys.argv) > 2 else 360)
window.add_events(Gdk.EventMask.ENTER_NOTIFY_MASK | Gdk.EventMask.LEAVE_NOTIFY_MASK)
text = Gtk.TextView()
window.add(text)
window.connect("enter-notify-event", lambda w, e: say("enter", int(e.x), int(e.y)) and False)
window.connect("leave-notify-event", lambda w, e: say("leave") and False)
window.connect("focus-in-event", lambda w, e: say("focus-in") and False)
window.connect("focus-out-event", lambda w, e: say("focus-out") and False)
text.get_buffer().connect("changed", lambda b: say("text", b.get_text(b.get_start_iter(), b.get_end_iter(), False)))
window.connect("map-event", lambda w, e: say("shown") and False)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
