# Running the printer-settings program on the target, for the collection's modules.

from __future__ import annotations

import json


def program(module):
    """The program to run: a path as given, or a name looked up on the target's search path."""
    executable = module.params["executable"]
    if "/" in executable:
        return executable
    return module.get_bin_path(executable, required=True)


def cause(err, rc):
    """The program's own words: its lines on standard error start with its name."""
    lines = [line.split(": ", 1)[1] if line.startswith("printer-settings: ") else line
             for line in err.splitlines() if line.strip()]
    return "; ".join(lines) or "printer-settings ended with status %d" % rc


def run_json(module, arguments):
    """Runs the program; its exit status, the JSON it wrote (None when it wrote nothing) and its
    standard error. Output that is not JSON fails the module."""
    rc, out, err = module.run_command([program(module)] + arguments)
    report = None
    if out.strip():
        try:
            report = json.loads(out)
        except ValueError:
            module.fail_json(msg="printer-settings did not write JSON", rc=rc, stdout=out, stderr=err)
    return rc, report, err
