#!/usr/bin/python3
"""The program as a screen reader and a keyboard-only user meet it, through AT-SPI.

Run by run-atspi-test.sh, which provides the display, the session bus and the accessibility
bus: atspi_test.py PROGRAM WORK-FOLDER. Each run of the program works on a site file of its
own in WORK-FOLDER with one virtual printer, whose transcript shows what the program sent.
Every wait polls with a bounded time-out; a failure says what was awaited and what was there.
"""

import os
import subprocess
import sys
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

TIMEOUT = 60.0  # seconds for any one thing to appear, generous for a loaded machine
POLL = 0.05

SCHEME = r"""[GlobalSettings]
PrinterName=Veltrani A11y
MenuVersion=0
SettingCommand=2D40
DriverVersion=1.0.0.1
WebAddress=0
EnterInstruction=1B 1D 1E 05 01 1B 1D 1F
SaveInstruction=1B 1D 1E 05 02 1B 1D 1F
InstructionTail=1B 1D 1F
GetInstructionClass=1B 1D 1E 05 03
ReturnPrefix=1B 1D 1E 05 03
SleepBeforeRead=30
[BaseItemME]
Icon=100_Settings
Title.EN=Basic settings
[BaseSection]
ItemCount=3
[BaseItem01]
Name=Quality
Icon=01_PRINT_QUALITY
Title.EN=Print quality
Note.EN=How the characters are printed
GetInstruction=10
SetInstruction=1B 1D 1E 05 04 10
ParameterCount=1
RuleType=ENUM
Rule.EN=0=Draft\r1=Letter
Default=1
SubGroup=0
[BaseItem02]
Name=Spacing
Icon=01_PRINT_QUALITY
Title.EN=Line spacing
Note.EN=The distance between lines
GetInstruction=11
SetInstruction=1B 1D 1E 05 04 11
ParameterCount=1
RuleType=ENUM
Rule.EN=0=1/6 inch\r1=1/8 inch\r2=30/180 inch\r3=48/180 inch\r4=60/180 inch
Default=2
SubGroup=0
[BaseItem03]
Name=Paper
Icon=01_PRINT_QUALITY
Title.EN=Paper size
Note.EN=The form length
GetInstruction=12
SetInstruction=1B 1D 1E 05 04 12
ParameterCount=1
RuleType=ENUM
Rule.EN=0=A4\r1=Letter\r2=Legal\r3=B5\r4=A5\r5=Executive
Default=0
SubGroup=0
"""

SITE = """[Site]
DriverDirectory=drivers
[Printer.Desk]
Port=USB001
Driver=Veltrani A11y
Scheme=A11y_Settings.Dat
[Device.desk]
Port=USB001
UsbPosition=0
DeviceFile=dev-desk
DeviceId=MFG:Veltrani;MDL:A11y;
Scheme=A11y_Settings.Dat
Transcript={transcript}
"""

TITLES = ["Print quality", "Line spacing", "Paper size"]


class Failure(Exception):
    pass


def frame(*hex_bytes):
    return "FRAME 1B 1D 1E " + " ".join(hex_bytes) + " 1B 1D 1F"


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe until it gives something true; fails after timeout with the last answer."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = probe()
        except GLib.Error as error:  # an object that went away while it was looked at
            last = error
        if last and not isinstance(last, GLib.Error):
            waited = time.monotonic() - (deadline - timeout)
            if waited > 2:
                print("  (%.1f s for %s)" % (waited, what), flush=True)
            return last
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s (last seen: %r)" % (timeout, what, last))
        time.sleep(POLL)


def check(condition, message):
    if not condition:
        raise Failure(message)


def walk(root, depth=0):
    """The showing objects below root, root first; those that vanish on the way are passed
    over, and so is everything below an object that is not showing."""
    if root is None or depth > 40 or (depth > 0 and not showing(root)):
        return
    yield root
    try:
        count = root.get_child_count()
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = root.get_child_at_index(i)
        except GLib.Error:
            continue
        yield from walk(child, depth + 1)


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except GLib.Error:
        return False


def role_is(acc, *roles):
    try:
        return acc.getRole() in roles
    except GLib.Error:
        return False


def name_of(acc):
    try:
        return acc.name or ""
    except GLib.Error:
        return ""


def find(root, predicate):
    return [acc for acc in walk(root) if predicate(acc)]


class Run:
    """One run of the program on its own site and transcript."""

    def __init__(self, program, work, label):
        self.folder = os.path.join(work, label)
        os.makedirs(os.path.join(self.folder, "state"), mode=0o700)
        os.makedirs(os.path.join(self.folder, "runtime"), mode=0o700)
        with open(os.path.join(self.folder, "A11y_Settings.Dat"), "w") as f:
            f.write(SCHEME)
        self.transcript_path = os.path.join(self.folder, "desk.txt")
        with open(os.path.join(self.folder, "site.ini"), "w") as f:
            f.write(SITE.format(transcript=self.transcript_path))
        env = dict(os.environ)
        for variable in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "LC_ALL", "LC_MESSAGES", "LANGUAGE"):
            env.pop(variable, None)
        env.update({
            "LANG": "C",
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "PRINTER_SETTINGS_SITE": os.path.join(self.folder, "site.ini"),
            "PRINTER_SETTINGS_CLOCK": "virtual",
            "PRINTER_SETTINGS_FRESH_SITE": "1",
            "XDG_STATE_HOME": os.path.join(self.folder, "state"),
            "XDG_RUNTIME_DIR": os.path.join(self.folder, "runtime"),
            "TMPDIR": os.path.join(self.folder, "runtime"),
        })
        self.log = open(os.path.join(self.folder, "program.log"), "w")
        self.process = subprocess.Popen([program, "Desk"], env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, cwd=self.folder)
        try:
            self.app = wait_for("the program on the accessibility bus", self._application)
        except Failure:
            self.stop()
            raise
        # Every question goes to the program: what it shows changes under the test.
        self.app.set_cache_mask(Atspi.Cache.NONE)

    def _application(self):
        if self.process.poll() is not None:
            raise Failure("the program ended early with status %d:\n%s" % (self.process.returncode, self.output()))
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def output(self):
        self.log.flush()
        with open(os.path.join(self.folder, "program.log")) as f:
            return f.read()

    def transcript(self):
        try:
            with open(self.transcript_path) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def frames(self):
        """The frames the printer received, without their times."""
        return [line.split(" ", 1)[1] for line in self.transcript().splitlines() if " FRAME " in line]

    def windows(self):
        """The program's showing top-level windows."""
        found = []
        for i in range(self.app.get_child_count()):
            try:
                window = self.app.get_child_at_index(i)
            except GLib.Error:
                continue
            if window is not None and showing(window):
                found.append(window)
        return found

    def window(self, what, predicate):
        return wait_for(what, lambda: next((w for w in self.windows() if predicate(w)), None))

    def wait_exit(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %.0f s" % TIMEOUT)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)
        self.log.close()


def button(window, name):
    """The showing push button of that accessible name in the window."""
    return wait_for("a button named %r" % name, lambda: next(
        (b for b in find(window, lambda a: role_is(a, pyatspi.ROLE_PUSH_BUTTON) and name_of(a) == name)
         if showing(b)), None))


_accessibility_bus = None


def accessibility_bus():
    global _accessibility_bus
    if _accessibility_bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE,
                                    5000, None).unpack()[0]
        _accessibility_bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    return _accessibility_bus


def press(acc):
    """Presses a button through its action, as a screen reader's user does.

    The toolkit answers an action only once it has run, and a button that opens a modal window
    runs until that window closes; so the call goes out without waiting for the answer, and the
    test waits for what the press brings instead."""
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, "%r offers no Press action, only %r" % (name_of(acc), names))
    bus = accessibility_bus()
    bus.call(acc.app.bus_name, acc.path, "org.a11y.atspi.Action", "DoAction",
             GLib.Variant("(i)", (names.index("Press"),)), None, Gio.DBusCallFlags.NONE, -1,
             None, None, None)
    bus.flush_sync(None)


def key_binding(acc):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    return action.getKeyBinding(names.index("Press")) if "Press" in names else ""


def description(acc):
    try:
        return acc.description or ""
    except GLib.Error:
        return ""


def the_list(window):
    return wait_for("the list of values", lambda: next(
        (a for a in find(window, lambda a: role_is(a, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
                                                        pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE))
         if showing(a)), None))


def selected_rows(lst):
    table = lst.queryTable()
    return list(table.getSelectedRows())


def entry_names(lst):
    names = []
    for acc in walk(lst):
        if acc is not lst and role_is(acc, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL):
            names.append(name_of(acc))
    return names


NAMED_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST, pyatspi.ROLE_COMBO_BOX,
               pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TEXT,
               pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_DIALOG,
               pyatspi.ROLE_ALERT)


def check_named(window):
    """No control of the window is without a name a screen reader can say."""
    unnamed = ["%s under %r" % (a.getRoleName(), name_of(a.parent)) for a in walk(window)
               if role_is(a, *NAMED_ROLES) and not name_of(a).strip()]
    check(not unnamed, "controls of %r without a name: %s" % (name_of(window), ", ".join(unnamed)))


def entries_in_state(lst, state):
    return [name_of(a) for a in walk(lst)
            if a is not lst and role_is(a, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL)
            and a.getState().contains(state)]


def focused(run):
    """The object with the keyboard focus: the innermost one that says so (a button box says so
    with its button). An entry of a list keeps its focused state while the focus is elsewhere,
    so entries do not count: their list holds the focus for them."""
    holders = [a for a in walk(run.app) if _focused(a)
               and not role_is(a, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL)]
    return holders[-1] if holders else None


def _focused(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_FOCUSED)
    except GLib.Error:
        return False


def main_view(run):
    """The main view with its setting buttons, once the values are read and shown."""
    view = run.window("the main view", lambda w: find(w, lambda a: name_of(a) == "Line spacing"
                                                      and role_is(a, pyatspi.ROLE_PUSH_BUTTON)))
    wait_for("the values under the setting buttons",
             lambda: description(button(view, "Line spacing")).startswith("Current :"))
    return view


def item_dialog(run, title):
    return run.window("the item dialog %r" % title,
                      lambda w: name_of(w) == title and role_is(w, pyatspi.ROLE_DIALOG))


def success_box(run):
    return run.window("the success message", lambda w: find(
        w, lambda a: role_is(a, pyatspi.ROLE_PUSH_BUTTON) and name_of(a) == "OK")
        and "success" in (description(w) + name_of(w) + " ".join(
            name_of(a) for a in find(w, lambda a: role_is(a, pyatspi.ROLE_LABEL)))).lower())


KEYSYMS = {"Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B, "Left": 0xFF51, "Up": 0xFF52,
           "Right": 0xFF53, "Down": 0xFF54, "s": 0x73}
ALT = 1 << 3  # Mod1


def key(name, alt=False):
    """Types a key through the accessibility registry's keyboard; with Alt held when asked."""
    if alt:
        Atspi.generate_keyboard_event(ALT, None, Atspi.KeySynthType.LOCKMODIFIERS)
    try:
        pyatspi.Registry.generateKeyboardEvent(KEYSYMS[name], None, pyatspi.KEY_SYM)
    finally:
        if alt:
            Atspi.generate_keyboard_event(ALT, None, Atspi.KeySynthType.UNLOCKMODIFIERS)


def focus_is(run, name, *roles):
    """Waits until the keyboard focus is on the object of that name (and role)."""
    seen = []

    def probe():
        acc = focused(run)
        seen[:] = [name_of(acc) if acc is not None else None]
        return acc is not None and name_of(acc) == name and (not roles or role_is(acc, *roles))
    try:
        wait_for("the keyboard focus on %r" % name, probe)
    except Failure as failure:
        raise Failure("%s; it is on %r" % (failure, seen[0] if seen else None))


def test_screen_reader(program, work):
    """Finds the settings by their titles, chooses through the accessible selection, sets."""
    run = Run(program, work, "screen-reader")
    try:
        view = main_view(run)
        for title in TITLES:
            button(view, title)
        check(description(button(view, "Line spacing")) == "Current :30/180 inch",
              "the button is described by %r" % description(button(view, "Line spacing")))
        check_named(view)

        press(button(view, "Line spacing"))
        dialog = item_dialog(run, "Line spacing")
        lst = the_list(dialog)
        check_named(dialog)
        entries = entry_names(lst)
        check(entries == ["1/6 inch", "1/8 inch", "30/180 inch", "48/180 inch", "60/180 inch"],
              "the list holds %r" % entries)
        wait_for("the printer's value chosen", lambda: selected_rows(lst) == [2])

        # The choice is made through the accessibility interface; the keyboard focus stays
        # on the row of the printer's value.
        try:
            chosen = lst.querySelection().selectChild(3)
        except NotImplementedError:
            chosen = lst.queryTable().addRowSelection(3)
        check(chosen, "the list refused the choice")
        wait_for("48/180 inch chosen", lambda: selected_rows(lst) == [3])
        check(entries_in_state(lst, pyatspi.STATE_FOCUSED) == ["30/180 inch"],
              "the list's current entry moved to %r" % entries_in_state(lst, pyatspi.STATE_FOCUSED))
        set_button = button(dialog, "Set")
        wait_for("Set to be offered", lambda: key_binding(set_button) == "Alt+S")
        before = len(run.frames())
        press(set_button)
        box = success_box(run)
        check_named(box)
        press(button(box, "OK"))
        wait_for("the item dialog to close", lambda: not any(
            name_of(w) == "Line spacing" and role_is(w, pyatspi.ROLE_DIALOG) for w in run.windows()))
        expect_set(run, before, "11", "03")

        view = main_view(run)
        wait_for("the new value under the button",
                 lambda: description(button(view, "Line spacing")) == "Current :48/180 inch")
        press(button(view, "Return"))
        status = run.wait_exit()
        check(status == 0, "the program ended with status %d:\n%s" % (status, run.output()))
        sent = run.frames()[before:]
        # Enter, the set, save, the read-back; then the main view reads its page again.
        check(sent == [frame("05", "01"), frame("05", "04", "11", "03"), frame("05", "02"),
                       frame("05", "03", "01", "11"), frame("05", "03", "03", "10", "11", "12")],
              "the printer received:\n" + "\n".join(sent))
    except Failure as failure:
        raise Failure("%s\nWhat the program showed:\n%s\nIts output:\n%s" % (failure, tree(run.app), run.output()))
    finally:
        run.stop()


def tree(root):
    """What the accessibility bus shows below root, one object a line, for a failure."""
    lines = []

    def visit(acc, depth):
        try:
            states = [str(s).replace("<enum ATSPI_STATE_", "").split(" ")[0]
                      for s in acc.getState().getStates()
                      if s in (pyatspi.STATE_SHOWING, pyatspi.STATE_FOCUSED, pyatspi.STATE_SELECTED)]
            lines.append("%s%s %r %r %s" % ("  " * depth, acc.getRoleName(), name_of(acc),
                                            description(acc), ",".join(states)))
            for i in range(min(acc.get_child_count(), 50)):
                visit(acc.get_child_at_index(i), depth + 1)
        except GLib.Error as error:
            lines.append("%s(gone: %s)" % ("  " * depth, error))

    if root is not None and len(lines) < 400:
        visit(root, 0)
    return "\n".join(lines)


def expect_set(run, before, code, value):
    """The printer received exactly one set of the item to the value, with enter, save and the
    read-back around it."""
    expected = [frame("05", "01"), frame("05", "04", code, value), frame("05", "02"),
                frame("05", "03", "01", code)]
    try:
        wait_for("the set frames", lambda: run.frames()[before:before + 4] == expected)
    except Failure as failure:
        raise Failure("%s; the printer received:\n%s" % (failure, "\n".join(run.frames()[before:])))


def give_input_focus(run, title):
    """Gives the X input focus to the program's window of that title, as a window manager does
    when a window is shown."""
    def window_ids():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(run.process.pid),
                                "--name", "^%s$" % title], capture_output=True, text=True, timeout=10)
        return found.stdout.split()
    ids = wait_for("the X window %r" % title, window_ids)
    subprocess.run(["xdotool", "windowfocus", ids[0]], check=True, timeout=10)


def test_keyboard_alone(program, work):
    """Walks the main view and the item dialog with the keyboard alone."""
    run = Run(program, work, "keyboard")
    try:
        view = main_view(run)
        focus_is(run, "Print quality", pyatspi.ROLE_PUSH_BUTTON)
        # The arrow keys walk the grid of settings, two to a row.
        for name, target in (("Right", "Line spacing"), ("Left", "Print quality"),
                             ("Down", "Paper size"), ("Up", "Print quality"),
                             ("Down", "Paper size")):
            key(name)
            focus_is(run, target, pyatspi.ROLE_PUSH_BUTTON)

        key("Return")
        dialog = item_dialog(run, "Paper size")
        lst = the_list(dialog)
        check_named(dialog)
        list_name = name_of(lst)
        check(list_name == "Parameter value", "the list is named %r" % list_name)
        focus_is(run, list_name)
        wait_for("the printer's value chosen", lambda: selected_rows(lst) == [0])
        key("Down")
        key("Down")
        wait_for("Legal chosen by the arrow keys", lambda: selected_rows(lst) == [2])
        # Tab runs through the buttons and back to the list; the choice stays.
        for target in ("Default", "Set", "Cancel", list_name):
            key("Tab")
            focus_is(run, target)
        check(selected_rows(lst) == [2], "Tab changed the choice to %r" % selected_rows(lst))

        before = len(run.frames())
        key("s", alt=True)
        box = success_box(run)
        focus_is(run, "OK", pyatspi.ROLE_PUSH_BUTTON)
        key("Return")
        wait_for("the item dialog to close", lambda: not any(
            name_of(w) in ("Paper size", name_of(box)) for w in run.windows()))
        expect_set(run, before, "12", "02")

        view = main_view(run)
        wait_for("the new value under the button",
                 lambda: description(button(view, "Paper size")) == "Current :Legal")
        # A desktop's window manager gives the input focus to the main view shown again; the
        # private display has none, so the test does that part itself.
        give_input_focus(run, name_of(view))
        focus_is(run, "Paper size", pyatspi.ROLE_PUSH_BUTTON)
        key("Escape")
        status = run.wait_exit()
        check(status == 0, "the program ended with status %d:\n%s" % (status, run.output()))
        sent = run.frames()[before:]
        check(sent == [frame("05", "01"), frame("05", "04", "12", "02"), frame("05", "02"),
                       frame("05", "03", "01", "12"), frame("05", "03", "03", "10", "11", "12")],
              "the printer received:\n" + "\n".join(sent))
    except Failure as failure:
        raise Failure("%s\nWhat the program showed:\n%s\nIts output:\n%s" % (failure, tree(run.app), run.output()))
    finally:
        run.stop()


def main():
    program, work = sys.argv[1], sys.argv[2]
    failures = 0
    for test in (test_screen_reader, test_keyboard_alone):
        name = test.__name__
        started = time.monotonic()
        try:
            test(program, work)
            print("PASS %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
        except Failure as failure:
            failures += 1
            print("FAIL %s: %s" % (name, failure), flush=True)
        except Exception:  # noqa: BLE001 - any other fault fails this test, the next one runs
            failures += 1
            print("FAIL %s:\n%s" % (name, traceback.format_exc()), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
