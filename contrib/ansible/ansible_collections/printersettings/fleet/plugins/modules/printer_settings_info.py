#!/usr/bin/python
# The printers of a machine and, on request, a printer's current settings.

from __future__ import annotations

DOCUMENTATION = r"""
---
module: printer_settings_info
short_description: List a machine's printers and read a printer's settings
description:
  - Returns the printers the target's print system knows, each with its port, connection,
    model, online state and settings scheme, as C(printer-settings --list-printers --json)
    gives them.
  - With O(printer) and O(settings), also the printer's current settings, as a snapshot that
    the P(printersettings.fleet.printer_settings#module) module can apply elsewhere.
  - Runs the C(printer-settings) program installed on the target; needs nothing else there.
version_added: "1.0.0"
options:
  printer:
    description: Only this printer; its settings too with O(settings).
    type: str
  settings:
    description: Read the current settings of O(printer) from the printer.
    type: bool
    default: false
extends_documentation_fragment:
  - printersettings.fleet.program
notes:
  - Reading settings talks to the printer but changes nothing; the module supports check mode.
author:
  - printer-settings developers
"""

EXAMPLES = r"""
- name: The printers of each machine
  printersettings.fleet.printer_settings_info:
  register: found

- name: The settings of the reference printer
  printersettings.fleet.printer_settings_info:
    printer: Counter 1
    settings: true
  register: reference
"""

RETURN = r"""
printers:
  description: The printers of the machine (only O(printer) when given).
  returned: always
  type: list
  elements: dict
  sample:
    - name: Counter 1
      port: USB001
      connection: usb
      model: Veltrani VD-240
      online: true
      schemeFound: true
      scheme: /opt/veltrani/printer-drivers/VD-240/VD-240_Settings.Dat
      whyNoScheme: null
snapshot:
  description: The printer's current settings, as C(printer-settings --export) writes them.
  returned: when O(settings) is true
  type: dict
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.printersettings.fleet.plugins.module_utils.program import cause, run_json


def read_json(module, arguments):
    rc, report, err = run_json(module, arguments)
    if rc != 0 or report is None:
        module.fail_json(msg=cause(err, rc), rc=rc)
    return report


def main():
    module = AnsibleModule(
        argument_spec=dict(
            printer=dict(type="str"),
            settings=dict(type="bool", default=False),
            executable=dict(type="str", default="printer-settings"),
        ),
        required_if=[("settings", True, ("printer",))],
        supports_check_mode=True,
    )
    printer = module.params["printer"]
    printers = read_json(module, ["--list-printers", "--json"])["printers"]
    if printer is not None:
        printers = [p for p in printers if p["name"].lower() == printer.lower()]
        if not printers:
            module.fail_json(msg='the print system knows no printer named "%s"' % printer)
    result = dict(changed=False, printers=printers)
    if module.params["settings"]:
        result["snapshot"] = read_json(module, ["--export", printer, "-"])
    module.exit_json(**result)


if __name__ == "__main__":
    main()
