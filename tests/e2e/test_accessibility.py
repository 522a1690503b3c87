"""Korvel's window as a screen reader meets it: the real program under Xvfb
and openbox with an accessibility bus of its own, its accessibility tree read
through AT-SPI (pyatspi, in Debian's own Python). Each caption must name the
control below it, and come right before it.

    python3 -m e2e.test_accessibility --exe build/korvel"""
import json
import subprocess
import unittest

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers.expected import EXE_CAPTION, FIELD_CAPTION, INI_CAPTION

SYSTEM_PYTHON = "/usr/bin/python3"  # where python3-pyatspi lives
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Prints, as JSON, the children of korvel's window in order: role, name,
# description and the names of the accessibles that label them.
READER = r"""
import json, sys, pyatspi
def labels(acc):
    out = []
    for rel in acc.getRelationSet():
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            out += [rel.getTarget(i).name for i in range(rel.getNTargets())]
    return out
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.name != "korvel":
        continue
    for window in app:
        if window is not None and window.name == "FrameForm":
            print(json.dumps([{"role": c.getRoleName(), "name": c.name,
                               "description": c.description, "labelled_by": labels(c)}
                              for c in window if c is not None]))
            sys.exit(0)
sys.exit(1)
"""


class AccessibilityBus:
    """A session bus of its own with the AT-SPI bus launcher on it."""

    def __init__(self, desktop):
        self.procs = []
        try:
            session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       env=desktop.env, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
            self.procs.append(session)
            address = session.stdout.readline().strip()
            if not address:
                raise d.Timeout("the session bus did not report its address")
            self.env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=address,
                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", NO_AT_BRIDGE="0")
            self.procs.append(subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            d.wait_for("the accessibility bus", lambda: subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"], env=self.env, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, timeout=d.TOOL_TIMEOUT).returncode == 0)
        except BaseException:
            self.close()
            raise

    def close(self):
        for proc in reversed(self.procs):
            d.end_process(proc)
            if proc.stdout:
                proc.stdout.close()

    def window_children(self):
        """The window's children as AT-SPI gives them, once it gives them."""
        def probe():
            out = subprocess.run([SYSTEM_PYTHON, "-c", READER], env=self.env, capture_output=True,
                                 text=True, timeout=d.TOOL_TIMEOUT)
            return json.loads(out.stdout) if out.returncode == 0 and out.stdout.strip() else None
        return d.wait_for("korvel's window in the accessibility tree", probe)


class AccessibilityTest(case.ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus(self.desktop)
        self.addCleanup(self.bus.close)
        self.desktop.env = self.bus.env

    def test_each_caption_names_the_control_below_it(self):
        p = self.program().start()
        p.window()
        children = self.bus.window_children()
        by_name = {c["name"]: c for c in children}
        names = [c["name"] for c in children]

        field = by_name.get(FIELD_CAPTION)
        self.assertIsNotNone(field, f"no accessible named {FIELD_CAPTION}: {children}")
        self.assertEqual(field["role"], "text")
        self.assertEqual(field["labelled_by"], [FIELD_CAPTION])

        paths = {EXE_CAPTION: p.exe, INI_CAPTION: p.ini}
        for caption, path in paths.items():
            named = [c for c in children if c["name"] == caption and c["labelled_by"]]
            self.assertEqual(len(named), 1, f"{caption}: {children}")
            self.assertEqual(named[0]["description"], path, caption)
            self.assertEqual(named[0]["labelled_by"], [caption], caption)

        # Each caption, then the control it names: the order a reader walks.
        for caption in (EXE_CAPTION, INI_CAPTION, FIELD_CAPTION):
            first = names.index(caption)
            self.assertEqual(names[first + 1], caption, f"{caption} in {names}")
            self.assertEqual(children[first]["labelled_by"], [], caption)


if __name__ == "__main__":
    _, argv = case.main(__doc__, AccessibilityTest)
    unittest.main(argv=argv, verbosity=2)
