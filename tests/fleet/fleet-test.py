#!/usr/bin/env python3
"""The program's reports for programs, checked against their schemas, and the Ansible modules
driving it on a simulated site of two printers of one model, one of another model and an
offline one: what each run reports and which set frames the virtual printers received."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

import jsonschema

PROGRAM, SOURCE = sys.argv[1], sys.argv[2]
# With "--cups TOP" the printers are the private print server's of tests/system/cups-e2e.sh,
# whose environment this run inherits; TOP holds their transcripts.
CUPS_TOP = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--cups" else None
SCHEMAS = os.path.join(SOURCE, "docs", "schemas")
COLLECTIONS = os.path.join(SOURCE, "contrib", "ansible")

SCHEME = """[GlobalSettings]
PrinterName=Veltrani Test
SettingCommand=%MODEL%
SleepBeforeRead=0
MenuVersion=0
[BaseSection]
ItemCount=2
[BaseItem01]
Name=Quality
Title.EN=Quality
GetInstruction=10
SetInstruction=1B 1D 1E 05 04 10
RuleType=ENUM
Rule.EN=0=Draft\\r1=Letter\\r2=Fast
Default=1
[BaseItem02]
Name=Spacing
Title.EN=Spacing
GetInstruction=12
SetInstruction=1B 1D 1E 05 04 12
ParameterCount=2
RuleType=SERIAL
Rule.EN=Min=-3\\rMax=3\\rStep=1\\rDisplayAdd=0\\rTitle= dots
Default=0
"""

SITE = """[Printer.Front]
Port=USB001
Driver=Veltrani Test
Scheme=Test_Settings.Dat
[Printer.Back]
Port=USB002
Driver=Veltrani Test
Scheme=Test_Settings.Dat
[Printer.Other]
Port=USB003
Driver=Veltrani Other
Scheme=Other_Settings.Dat
[Printer.Offline]
Port=USB002
Offline=1
Driver=Veltrani Test
Scheme=Test_Settings.Dat
[Device.front]
Port=USB001
UsbPosition=0
DeviceFile=dev-f
Scheme=Test_Settings.Dat
Value.0x10=2
Value.0x12=-3
[Device.back]
Port=USB002
UsbPosition=1
DeviceFile=dev-b
Scheme=Test_Settings.Dat
[Device.other]
Port=USB003
UsbPosition=2
DeviceFile=dev-o
Scheme=Other_Settings.Dat
"""

failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)


def set_frames(path):
    """The frames that change settings that a virtual printer received, in order."""
    if not os.path.exists(path):
        return []
    frames = []
    with open(path) as transcript:
        for line in transcript:
            if " FRAME " in line:
                frame = line.split(" FRAME ", 1)[1].strip()
                if frame.startswith(("1B 1D 1E 05 01", "1B 1D 1E 05 02", "1B 1D 1E 05 04")):
                    frames.append(frame)
    return frames


def frames_of(compare_json):
    """The frames a compare says an apply would send, one each."""
    frames = []
    for difference in json.loads(compare_json)["differences"]:
        text = difference["frames"] or ""
        for frame in text.split(" 1B 1D 1F"):
            frame = frame.strip()
            if frame:
                frames.append(frame + " 1B 1D 1F")
    return frames


def module(env, work, name, arguments, *options):
    """One module, ad hoc against localhost with the local connection; its result."""
    # Each result goes to a file of its own (the tree of ad-hoc runs).
    tree = tempfile.mkdtemp(dir=work)
    result = subprocess.run(
        ["ansible", "localhost", "-c", "local", "-i", "localhost,", "-m",
         "printersettings.fleet." + name, "-a", json.dumps(arguments), "-t", tree, *options],
        env=env, capture_output=True, text=True, timeout=120)
    # The tree keeps the module's result without "failed" and "diff": the exit status and the
    # output tell those.
    try:
        with open(os.path.join(tree, "localhost")) as f:
            found = json.load(f)
    except (OSError, ValueError):
        print(result.stdout, result.stderr, file=sys.stderr)
        found = {"msg": "no result"}
    found["failed"] = result.returncode != 0
    found["output"] = result.stdout
    return found


def playbook_checks(env, work, snapshot, target, other, offline, target_transcript,
                    other_transcript, wanted, diff):
    """The module on a printer whose settings differ from the snapshot: check mode, a first
    and a second run; then a printer of another model and an offline one."""
    settings = lambda printer: {"printer": printer, "snapshot": snapshot, "executable": PROGRAM}
    checked = module(env, work, "printer_settings", settings(target), "--check", "--diff")
    check(checked.get("changed") is True and not checked.get("failed"), "check mode reports a change")
    check(set_frames(target_transcript) == [], "check mode sends no set frame")
    check("-    " + diff[0] in checked["output"] and "+    " + diff[1] in checked["output"],
          "diff mode shows each setting before and after: " + checked["output"][-400:])

    first = module(env, work, "printer_settings", settings(target), "--diff")
    check(first.get("changed") is True and not first.get("failed"), "the first run reports changed")
    check(set_frames(target_transcript) == wanted,
          "the printer received exactly the differing settings' frames: %s" % set_frames(target_transcript))
    check(first.get("backup") and os.path.exists(first["backup"]), "a backup stays on the target")

    second = module(env, work, "printer_settings", settings(target))
    check(second.get("changed") is False and not second.get("failed"), "the second run changes nothing")
    check(set_frames(target_transcript) == wanted, "the second run sends no set frame")

    refused = module(env, work, "printer_settings", settings(other))
    check(refused.get("failed") is True and "model" in refused.get("msg", ""),
          "a snapshot of another model fails with the program's message: " + refused.get("msg", ""))
    check(set_frames(other_transcript) == [], "the other model's printer received no set frame")

    stopped = module(env, work, "printer_settings", settings(offline))
    check(stopped.get("failed") is True and stopped.get("msg"), "an offline printer fails the task")
    check(set_frames(target_transcript) == wanted, "the others received nothing more")


def cups():
    """The modules on the private print server's USB printers of tests/system/cups-e2e.sh."""
    work = tempfile.mkdtemp(prefix="fleet-cups-")
    env = dict(os.environ)
    env.update(ANSIBLE_COLLECTIONS_PATH=COLLECTIONS, ANSIBLE_LOCAL_TEMP=os.path.join(work, "ansible"),
               ANSIBLE_HOME=os.path.join(work, "ansible-home"), ANSIBLE_NOCOLOR="1",
               ANSIBLE_DEPRECATION_WARNINGS="0", ANSIBLE_PYTHON_INTERPRETER=sys.executable)
    run = lambda *arguments: subprocess.run([PROGRAM, *arguments], env=env, capture_output=True,
                                            text=True, timeout=60)
    snapshot = os.path.join(work, "reference.json")
    check(run("--export", "VD240USB", snapshot).returncode == 0, "the reference printer exports")
    compare = run("--compare", "VD240B", snapshot, "--json")
    check(compare.returncode == 4, "the second printer differs: " + compare.stderr)
    wanted = frames_of(compare.stdout) if compare.returncode == 4 else ["?"]
    first = json.loads(compare.stdout)["differences"][0] if compare.returncode == 4 else {}
    diff = ('"%s (page %s item %s)": "%s (%s)"' % (first.get("title"), first.get("page"),
            first.get("index"), first.get("printerValue"), first.get("printerValueTitle")),
            '"%s (page %s item %s)": "%s (%s)"' % (first.get("title"), first.get("page"),
            first.get("index"), first.get("snapshotValue"), first.get("snapshotValueTitle")))
    # The ink-jet printer is the one of another model (the menu printer shares the model code).
    playbook_checks(env, work, snapshot, "VD240B", "VJ310", "Stopped",
                    os.path.join(CUPS_TOP, "vd240b.txt"), os.path.join(CUPS_TOP, "vj310.txt"),
                    wanted, diff)
    print("%d passed, %d failed" % (passed, len(failures)))
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


def main():
    work = tempfile.mkdtemp(prefix="fleet-")
    os.chmod(work, 0o700)
    for name, model in (("Test_Settings.Dat", "7T01"), ("Other_Settings.Dat", "7T02")):
        with open(os.path.join(work, name), "w") as f:
            f.write(SCHEME.replace("%MODEL%", model))
    with open(os.path.join(work, "site.ini"), "w") as f:
        f.write(SITE)
    env = dict(os.environ)
    for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES"):
        env.pop(variable, None)
    env.update(TMPDIR=work, XDG_RUNTIME_DIR=work, XDG_STATE_HOME=os.path.join(work, "state"),
               LANG="C", PRINTER_SETTINGS_SITE=os.path.join(work, "site.ini"),
               PRINTER_SETTINGS_CLOCK="virtual",
               PRINTER_SETTINGS_DIALOG_LOG=os.path.join(work, "dialogs.log"),
               PRINTER_SETTINGS_TRANSCRIPTS=work,
               ANSIBLE_COLLECTIONS_PATH=COLLECTIONS, ANSIBLE_LOCAL_TEMP=os.path.join(work, "ansible"),
               ANSIBLE_HOME=os.path.join(work, "ansible-home"), ANSIBLE_NOCOLOR="1",
               ANSIBLE_DEPRECATION_WARNINGS="0", ANSIBLE_PYTHON_INTERPRETER=sys.executable)

    def run(*arguments):
        return subprocess.run([PROGRAM, *arguments], env=env, capture_output=True, text=True,
                              timeout=60)

    def schema(name):
        with open(os.path.join(SCHEMAS, name)) as f:
            return json.load(f)

    def valid(document, name):
        try:
            jsonschema.Draft202012Validator(schema(name)).validate(document)
            return True
        except jsonschema.ValidationError as error:
            print(error, file=sys.stderr)
            return False

    # The reports for programs, against their schemas.
    listing = run("--list-printers", "--json")
    check(listing.returncode == 0, "--list-printers --json exits 0")
    printers = json.loads(listing.stdout)
    check(valid(printers, "list-printers.schema.json"), "--list-printers --json matches its schema")
    by_name = {p["name"]: p for p in printers["printers"]}
    check(by_name["Front"]["schemeFound"] and by_name["Front"]["connection"] == "usb",
          "Front is a USB printer with its scheme")
    check(not by_name["Offline"]["online"], "Offline is offline")
    demo = subprocess.run([PROGRAM, "--list-printers", "--json"], capture_output=True, text=True,
                          env={**env, "PRINTER_SETTINGS_SITE": "", "PRINTER_SETTINGS_PLATFORM": "sim"},
                          timeout=60)
    check(demo.returncode == 0 and valid(json.loads(demo.stdout), "list-printers.schema.json"),
          "the demo site's --list-printers --json matches its schema")

    snapshot = os.path.join(work, "front.json")
    check(run("--export", "Front", snapshot).returncode == 0, "Front exports")
    compare = run("--compare", "Back", snapshot, "--json")
    check(compare.returncode == 4, "compare finds differences (status 4)")
    check(valid(json.loads(compare.stdout), "compare.schema.json"), "--compare --json matches its schema")
    dry = run("--apply", "Back", snapshot, "--json", "--dry-run")
    report = json.loads(dry.stdout)
    check(dry.returncode == 0 and valid(report, "apply.schema.json"), "--apply --dry-run --json matches its schema")
    check([s["confirmed"] for s in report["settings"]] == [None, None] and not report["changed"],
          "a dry run confirms nothing and changes nothing")
    check(set_frames(os.path.join(work, "back.txt")) == [], "a dry run sends no set frame")

    transcript = lambda device: os.path.join(work, device + ".txt")
    wanted = frames_of(compare.stdout)
    check(len(wanted) == 6, "the compare names the frames of two settings")
    playbook_checks(env, work, snapshot, "Back", "Other", "Offline", transcript("back"),
                    transcript("other"), wanted, ('"Quality (page 100 item 0)": "1 (Letter)"',
                                                  '"Quality (page 100 item 0)": "2 (Fast)"'))
    info = module(env, work, "printer_settings_info",
                  {"printer": "Back", "settings": True, "executable": PROGRAM})
    check(not info.get("failed") and [p["name"] for p in info.get("printers", [])] == ["Back"],
          "the info module lists the printer asked for")
    values = {i["title"]: i["value"] for i in info.get("snapshot", {}).get("items", [])}
    check(values == {"Quality": 2, "Spacing": -3}, "the info module reads the settings now set: %s" % values)

    # The sanity test that runs without the network (validate-modules needs packages from it):
    # every file of the collection compiles on the Python here. Its output folder goes again.
    collection = os.path.join(COLLECTIONS, "ansible_collections", "printersettings", "fleet")
    compiled = subprocess.run(["ansible-test", "sanity", "--test", "compile", "--python",
                               "%d.%d" % sys.version_info[:2]],
                              cwd=collection, env=env, capture_output=True, text=True, timeout=300)
    shutil.rmtree(os.path.join(collection, "tests", "output"), ignore_errors=True)
    try:
        os.rmdir(os.path.join(collection, "tests"))
    except OSError:
        pass
    check(compiled.returncode == 0, "ansible-test sanity --test compile: " + compiled.stdout[-500:])

    for name in ("printer_settings", "printer_settings_info"):
        doc = subprocess.run(["ansible-doc", "printersettings.fleet." + name], env=env,
                             capture_output=True, text=True, timeout=120)
        check(doc.returncode == 0 and "OPTIONS" in doc.stdout, "ansible-doc renders " + name)

    print("%d passed, %d failed" % (passed, len(failures)))
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(cups() if CUPS_TOP else main())
