#!/usr/bin/python
# Makes a printer's settings match a snapshot, with the printer-settings program on the target.

from __future__ import annotations

DOCUMENTATION = r"""
---
module: printer_settings
short_description: Make a printer's settings match a snapshot
description:
  - Compares the settings of a printer on the target with a snapshot file that
    C(printer-settings --export) wrote, and sets each setting that differs, one after the
    other, each read back from the printer.
  - Before it sets anything the program writes a backup snapshot of the values before beside
    the snapshot file on the target; applying that backup undoes the run.
  - Runs the C(printer-settings) program installed on the target; needs nothing else there.
version_added: "1.0.0"
options:
  printer:
    description: The printer's name as the target's print system knows it.
    type: str
    required: true
  snapshot:
    description: A snapshot file on the target, as C(printer-settings --export) writes it.
    type: path
    required: true
  state:
    description: C(present) makes the printer's settings those of the snapshot.
    type: str
    choices: [present]
    default: present
  force:
    description: Use a snapshot of another printer model (its items are matched by place and title).
    type: bool
    default: false
extends_documentation_fragment:
  - printersettings.fleet.program
notes:
  - Check mode compares and sends nothing to the printer.
  - Diff mode shows each setting that differs, before and after.
  - C(changed) is true only when a setting was sent to the printer.
  - The program's exit statuses and messages are described by C(printer-settings --help).
author:
  - printer-settings developers
"""

EXAMPLES = r"""
- name: Counter printers take the settings of the reference printer
  printersettings.fleet.printer_settings:
    printer: Counter 2
    snapshot: /etc/printer-settings/counter.json

- name: See what would change, without touching the printer
  printersettings.fleet.printer_settings:
    printer: Counter 2
    snapshot: /etc/printer-settings/counter.json
  check_mode: true
  diff: true
"""

RETURN = r"""
settings:
  description: Each setting that differed, with the value before and the value wanted, the
    frames sent (or that would be sent) and whether the printer confirmed it (null in check mode).
  returned: success
  type: list
  elements: dict
  sample:
    - page: 100
      index: 0
      title: Print quality
      oldValue: 0
      oldValueTitle: Draft
      newValue: 2
      newValueTitle: High-speed draft
      frames: 1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 10 02 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F
      confirmed: true
backup:
  description: The snapshot of the values before the run, on the target; null when nothing was set.
  returned: success
  type: str
skipped:
  description: Snapshot items the printer's scheme does not have.
  returned: success
  type: list
  elements: str
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.printersettings.fleet.plugins.module_utils.program import cause, run_json


def diff_of(settings):
    before = {}
    after = {}
    for s in settings:
        key = "%s (page %s item %s)" % (s["title"], s["page"], s["index"])
        before[key] = "%s (%s)" % (s["oldValue"], s["oldValueTitle"])
        after[key] = "%s (%s)" % (s["newValue"], s["newValueTitle"])
    return {"before": before, "after": after}


def main():
    module = AnsibleModule(
        argument_spec=dict(
            printer=dict(type="str", required=True),
            snapshot=dict(type="path", required=True),
            state=dict(type="str", choices=["present"], default="present"),
            force=dict(type="bool", default=False),
            executable=dict(type="str", default="printer-settings"),
        ),
        supports_check_mode=True,
    )
    printer = module.params["printer"]
    snapshot = module.params["snapshot"]
    force = ["--force"] if module.params["force"] else []

    if module.check_mode:
        rc, report, err = run_json(module, ["--compare", printer, snapshot, "--json"] + force)
        if rc not in (0, 4) or report is None:
            module.fail_json(msg=cause(err, rc), rc=rc)
        settings = [
            dict(page=d["page"], index=d["index"], title=d["title"],
                 oldValue=d["printerValue"], oldValueTitle=d["printerValueTitle"],
                 newValue=d["snapshotValue"], newValueTitle=d["snapshotValueTitle"],
                 frames=d["frames"], confirmed=None)
            for d in report["differences"]
        ]
        result = dict(changed=bool(settings), settings=settings, backup=None,
                      skipped=report["skipped"])
        if module._diff:
            result["diff"] = diff_of(settings)
        module.exit_json(**result)

    rc, report, err = run_json(module, ["--apply", printer, snapshot, "--json"] + force)
    if rc != 0:
        extra = {}
        if report is not None:
            extra = dict(changed=report["changed"], settings=report["settings"],
                         backup=report["backup"])
        module.fail_json(msg=cause(err, rc), rc=rc, **extra)
    if report is None:
        module.fail_json(msg="printer-settings did not write a report", rc=rc)
    settings = report["settings"]
    result = dict(changed=report["changed"], settings=settings, backup=report["backup"],
                  skipped=report["skipped"])
    if module._diff:
        result["diff"] = diff_of(settings)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
