# The option every module of the collection has: which program it runs on the target.

from __future__ import annotations


class ModuleDocFragment:
    DOCUMENTATION = r"""
options:
  executable:
    description: The program to run, a name on the target's search path or a path.
    type: str
    default: printer-settings
"""
