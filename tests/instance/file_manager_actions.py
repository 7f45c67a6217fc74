# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the file managers' action files of an installed prefix the way
those file managers do, and drives the Nautilus extension without Nautilus.

  keyfiles PREFIX
      Parses the Nemo actions and the file-manager actions (Caja) with
      GLib's key-file parser, checks the keys each format needs, and prints
      one line per action: kind, name, command, condition (tab-separated).
  nautilus PREFIX KIND FILE... [--activate LABEL]
      Loads the installed extension with stand-ins for Nautilus' types,
      prints the labels of the menu items it offers for the files, and with
      --activate runs that item as a click would, waiting for the program
      it starts. KIND of each FILE is taken from its name (".lwx": ours).
"""

import glob
import importlib.util
import os
import sys
import types

FAILED = 1


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(FAILED)


def has_key(keys, group, key):
    return keys.has_group(group) and key in keys.get_keys(group)[0]


def keyfiles(prefix):
    from gi.repository import GLib

    share = os.path.join(prefix, "share")
    nemo = sorted(glob.glob(os.path.join(share, "nemo/actions/*.nemo_action")))
    fma = sorted(glob.glob(os.path.join(share, "file-manager/actions/*.desktop")))
    if len(nemo) != 4 or len(fma) != 4:
        fail("expected four actions of each kind, found %d and %d" % (len(nemo), len(fma)))
    for path in nemo:
        keys = GLib.KeyFile()
        keys.load_from_file(path, GLib.KeyFileFlags.NONE)
        group = "Nemo Action"
        if keys.get_groups()[0] != [group]:
            fail("%s: the one group must be [%s]" % (path, group))
        for key in ("Active", "Name", "Exec", "Selection"):
            if not has_key(keys, group, key):
                fail("%s: %s is missing" % (path, key))
        if not (has_key(keys, group, "Extensions") or has_key(keys, group, "Mimetypes")):
            fail("%s: Extensions or Mimetypes is needed" % path)
        if not keys.get_boolean(group, "Active"):
            fail("%s: not active" % path)
        condition = "Selection=" + keys.get_string(group, "Selection")
        for key in ("Extensions", "Mimetypes"):
            if has_key(keys, group, key):
                condition += " %s=%s" % (key, ";".join(keys.get_string_list(group, key)))
        print("nemo\t%s\t%s\t%s" % (keys.get_string(group, "Name"),
                                    keys.get_string(group, "Exec"), condition))
    for path in fma:
        keys = GLib.KeyFile()
        keys.load_from_file(path, GLib.KeyFileFlags.NONE)
        entry = "Desktop Entry"
        if keys.get_string(entry, "Type") != "Action":
            fail("%s: Type must be Action" % path)
        profiles = keys.get_string_list(entry, "Profiles")
        if not profiles:
            fail("%s: no profile" % path)
        for profile in profiles:
            group = "X-Action-Profile " + profile
            if not keys.has_group(group):
                fail("%s: profile %s has no group" % (path, profile))
            for key in ("Exec", "MimeTypes", "SelectionCount"):
                if not has_key(keys, group, key):
                    fail("%s: %s of profile %s is missing" % (path, key, profile))
            condition = "MimeTypes=%s SelectionCount=%s" % (
                ";".join(keys.get_string_list(group, "MimeTypes")),
                keys.get_string(group, "SelectionCount"))
            print("file-manager\t%s\t%s\t%s" % (keys.get_string(entry, "Name"),
                                                keys.get_string(group, "Exec"), condition))


class FakeLocation:
    def __init__(self, path):
        self.path = path

    def get_path(self):
        return self.path


class FakeFile:
    """What the extension asks of Nautilus' file objects."""

    def __init__(self, path):
        self.path = path

    def get_uri_scheme(self):
        return "file"

    def is_directory(self):
        return os.path.isdir(self.path)

    def get_location(self):
        return FakeLocation(self.path)

    def get_name(self):
        return os.path.basename(self.path)

    def is_mime_type(self, mime_type):
        return mime_type == "application/x-lockwren" and self.path.lower().endswith(".lwx")


class FakeMenuItem:
    def __init__(self, name, label, tip, icon):
        self.name, self.label, self.tip, self.icon = name, label, tip, icon
        self.handlers = []

    def connect(self, signal, handler):
        assert signal == "activate"
        self.handlers.append(handler)

    def activate(self):
        for handler in self.handlers:
            handler(self)


def load_extension(prefix):
    gi = types.ModuleType("gi")
    gi.require_version = lambda name, version: None
    repository = types.ModuleType("gi.repository")
    gobject = types.SimpleNamespace(GObject=type("GObject", (), {}))
    nautilus = types.SimpleNamespace(MenuProvider=type("MenuProvider", (), {}),
                                     MenuItem=FakeMenuItem)
    repository.GObject, repository.Nautilus = gobject, nautilus
    gi.repository = repository
    sys.modules["gi"], sys.modules["gi.repository"] = gi, repository
    path = os.path.join(prefix, "share/nautilus-python/extensions/lockwren.py")
    location = importlib.util.spec_from_file_location("lockwren_extension", path)
    module = importlib.util.module_from_spec(location)
    location.loader.exec_module(module)
    return module


def nautilus(prefix, arguments):
    activate = None
    if "--activate" in arguments:
        at = arguments.index("--activate")
        activate = arguments[at + 1]
        arguments = arguments[:at] + arguments[at + 2:]
    module = load_extension(prefix)
    started = []
    real_popen = module.subprocess.Popen

    def popen(*args, **kwargs):
        process = real_popen(*args, **kwargs)
        started.append(process)
        return process

    module.subprocess.Popen = popen
    provider = module.LockwrenMenuProvider()
    items = provider.get_file_items([FakeFile(path) for path in arguments])
    for item in items:
        print(item.label)
    if activate is not None:
        chosen = [item for item in items if item.label == activate]
        if len(chosen) != 1:
            fail("no item %r" % activate)
        chosen[0].activate()
        for process in started:
            if process.wait(timeout=120) != 0:
                fail("the program ended with %d" % process.returncode)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "keyfiles":
        return keyfiles(sys.argv[2])
    if len(sys.argv) >= 3 and sys.argv[1] == "nautilus":
        return nautilus(sys.argv[2], sys.argv[3:])
    fail(__doc__)


if __name__ == "__main__":
    main()
