#!/usr/bin/env python3
"""The package's udev rule: udev reads it without an error, and it gives the logged-in user the
maker's USB printers of the fake kernel tree the USB tests use (the printer-class device files
and the USB devices) and nothing else.

    udev-rule-test.py RULES_FILE

udev itself cannot run the rule against a tree outside /sys, so the matching is done here by the
keys the rule uses, with udev's meaning: each event of a device runs the rule's lines in order;
"==" and "!=" compare with shell patterns and "|" alternatives; ATTR reads the device's own
attribute (a path below its folder, "$kernel" its name) and ATTRS the first of the device and its
parents that has it.
"""
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile

RULES = sys.argv[1]
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


# --- The rule file as udev reads it -------------------------------------------------------------

KEY = re.compile(r'\s*([A-Z]+)(?:\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*(,|$)')
MATCH_KEYS = {"ACTION", "SUBSYSTEM", "KERNEL", "ENV", "ATTR", "ATTRS", "DRIVERS", "SUBSYSTEMS",
              "KERNELS", "DRIVER", "TAG"}
ASSIGN_KEYS = {"TAG", "ATTR", "ENV", "GOTO", "LABEL", "MODE", "GROUP", "OWNER", "RUN"}


def parse(path):
    """The rule's lines as lists of (key, attribute, operator, value), with their line numbers."""
    lines = []
    with open(path, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            text = text.strip()
            if not text or text.startswith("#"):
                continue
            tokens, rest = [], text
            while rest:
                m = KEY.match(rest)
                if not m:
                    fail(f"{path}:{number}: cannot read \"{rest}\"")
                    break
                key, attr, op, value, _ = m.groups()
                known = MATCH_KEYS if op in ("==", "!=") else ASSIGN_KEYS
                if key not in known:
                    fail(f"{path}:{number}: {key}{op} is not a key udev knows")
                tokens.append((key, attr, op, value))
                rest = rest[m.end():]
            lines.append((number, tokens))
    return lines


# --- A kernel tree laid out as the USB tests lay it (tests/system/UsbFakeTreeTest.cpp) ----------

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="latin-1") as f:
        f.write(text + "\n")


def add_printer(sys_root, minor, serial, device_id, vendor="2e1a", product="0240"):
    device = os.path.join(sys_root, f"devices/usb1/1-{minor + 1}")
    interface = os.path.join(device, f"1-{minor + 1}:1.0")
    for name, value in (("serial", serial), ("idVendor", vendor), ("idProduct", product),
                        ("busnum", "1"), ("devnum", str(minor + 4))):
        write(os.path.join(device, name), value)
    write(os.path.join(interface, "ieee1284_id"), device_id)
    write(os.path.join(interface, "bInterfaceNumber"), "00")
    entry = os.path.join(sys_root, f"class/usbmisc/lp{minor}")
    os.makedirs(entry)
    os.symlink(interface, os.path.join(entry, "device"))
    return entry, device


class Device:
    """A device of the tree with what the kernel tells udev of it: its subsystem and type (the
    tree has no subsystem links: they follow from where the device sits), its name, its parent."""

    def __init__(self, path):
        self.path = path
        self.kernel = os.path.basename(path)
        if "/class/usbmisc/" in path:
            self.subsystem, self.devtype = "usbmisc", ""
            self.parent_path = os.path.realpath(os.path.join(path, "device"))
        elif re.fullmatch(r"\d+-[\d.]+:\d+\.\d+", self.kernel):
            self.subsystem, self.devtype = "usb", "usb_interface"
            self.parent_path = os.path.dirname(path)
        elif re.fullmatch(r"\d+-[\d.]+", self.kernel):
            self.subsystem, self.devtype = "usb", "usb_device"
            self.parent_path = None
        else:
            raise ValueError(path)

    def parent(self):
        return Device(self.parent_path) if self.parent_path else None

    def attribute(self, name):
        name = name.replace("$kernel", self.kernel).replace("%k", self.kernel)
        try:
            with open(os.path.join(self.path, name), encoding="latin-1") as f:
                return f.read().rstrip()
        except OSError:
            return None


def matches(pattern, value):
    return value is not None and any(fnmatch.fnmatchcase(value, p) for p in pattern.split("|"))


def run_event(lines, device, action):
    """The tags and attribute writes that the rule's lines give one event of the device."""
    tags, writes, skip_to = set(), [], None
    for _, tokens in lines:
        if skip_to is not None:
            if tokens[0][0] == "LABEL" and tokens[0][3] == skip_to:
                skip_to = None
            continue
        ok = True
        for key, attr, op, value in tokens:
            if op not in ("==", "!="):
                continue
            if key == "ACTION":
                got = action
            elif key == "SUBSYSTEM":
                got = device.subsystem
            elif key == "KERNEL":
                got = device.kernel
            elif key == "ENV" and attr == "DEVTYPE":
                got = device.devtype
            elif key == "ATTR":
                got = device.attribute(attr)
            elif key == "ATTRS":
                got, d = None, device
                while d and got is None:
                    got, d = d.attribute(attr), d.parent()
            else:
                fail(f"{key} is not simulated here")
                got = None
            if matches(value, got) != (op == "=="):
                ok = False
                break
        if not ok:
            continue
        for key, attr, op, value in tokens:
            if key == "TAG" and op == "+=":
                tags.add(value)
            elif key == "ATTR" and op == "=":
                writes.append((os.path.realpath(os.path.join(device.path, attr)), value))
            elif key == "GOTO":
                skip_to = value
    return tags, writes


# --- udev's own reading of the file -------------------------------------------------------------

def check_with_udevadm():
    """udevadm test reads every rules file; in a mount namespace of its own the rule stands in
    /etc/udev/rules.d for this one run. Its complaints name the file and line."""
    if not shutil.which("udevadm") or not shutil.which("unshare"):
        fail("udevadm or unshare is missing: run scripts/setup.sh")
        return
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(RULES, folder)
        name = os.path.basename(RULES)
        probe = subprocess.run(["unshare", "-m", "true"], capture_output=True)
        if probe.returncode != 0:
            print("udev-rule-test: no mount namespace here; the rule's keys were checked above",
                  file=sys.stderr)
            return
        out = subprocess.run(
            ["unshare", "-m", "sh", "-c",
             f'mount --bind "{folder}" /etc/udev/rules.d && '
             "udevadm test --action=add /sys/devices/virtual/mem/null"],
            capture_output=True, text=True, timeout=60)
        log = out.stdout + out.stderr
        if f"Reading rules file: /etc/udev/rules.d/{name}" not in log:
            fail(f"udevadm test did not read the rule: {log[-2000:]}")
        complaints = [line for line in log.splitlines() if f"{name}:" in line]
        if complaints:
            fail("udevadm finds fault with the rule: " + "; ".join(complaints))


def main():
    lines = parse(RULES)
    check_with_udevadm()

    with tempfile.TemporaryDirectory() as top:
        sys_root = os.path.join(top, "sys")
        os.makedirs(os.path.join(sys_root, "class/usbmisc"))
        printers = {
            # The printers of the USB tests.
            "VD-240": (True, add_printer(sys_root, 0, "VD240A0001",
                                         "MFG:Veltrani;MDL:VD-240;CMD:ESC/P;CLS:PRINTER;")),
            "VJ-312": (True, add_printer(sys_root, 3, "VJ312C0004",
                                         "MFG:Veltrani;MDL:VJ-312;CLS:PRINTER;")),
            # The long key, and the field elsewhere than first.
            "long key": (True, add_printer(sys_root, 5, "X1",
                                           "CMD:ESC/P;MANUFACTURER:Veltrani;MODEL:VD-240;")),
            # Another maker's printer, one whose name only begins like the maker's, one that
            # names the maker in another field, one without an ID: left to the group lp.
            "other maker": (False, add_printer(sys_root, 1, "O1", "MFG:Othermaker;MDL:P1;")),
            "longer name": (False, add_printer(sys_root, 2, "O2", "MFG:VeltraniX;MDL:P2;")),
            "model field": (False, add_printer(sys_root, 4, "O3", "MFG:Other;MDL:Veltrani;")),
            "no id": (False, add_printer(sys_root, 6, "O4", "")),
        }
        for name, (expected, (lp_entry, usb_device)) in printers.items():
            for path, what in ((lp_entry, "device file"), (usb_device, "USB device")):
                device = Device(path)
                tags, writes = run_event(lines, device, "add")
                if ("uaccess" in tags) != expected:
                    fail(f"{name}: the {what} {'lacks' if expected else 'has'} the uaccess tag "
                         f"(tags {sorted(tags)})")
                removed, _ = run_event(lines, device, "remove")
                if removed:
                    fail(f"{name}: the {what}'s remove event is tagged {sorted(removed)}")
                if what == "device file":
                    # The device file's event asks for a change event of its USB device.
                    wanted = [(os.path.realpath(os.path.join(usb_device, "uevent")), "change")] if expected else []
                    if writes != wanted:
                        fail(f"{name}: the device file's event writes {writes}, not {wanted}")
                elif writes:
                    fail(f"{name}: the USB device's event writes {writes}")

    if failures:
        sys.exit(1)
    print("udev-rule-test: all passed")


main()
