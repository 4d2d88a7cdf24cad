"""When the spreadsheet helper ends an office, against a fake office.

Run by test_spreadsheetbridge: python3 calc_office_ending.py HELPER LOCKDIR.
The fake office is a launcher (the group's leader, as soffice) with one
process it started, in a session of their own; its desktop is a stand-in
whose terminate ends the launcher only, leaving the other process behind as
an office that does not go whole would. Prints one line per case and exits
with 1 when one failed.
"""

import importlib.util
import os
import signal
import subprocess
import sys
import threading
import time

bridge_location = importlib.util.spec_from_file_location("zyl_calc_bridge", sys.argv[1])
bridge = importlib.util.module_from_spec(bridge_location)
bridge_location.loader.exec_module(bridge)
os.environ["XDG_RUNTIME_DIR"] = sys.argv[2]

ACCEPT = "pipe,name=zyl_calc_ending_%d" % os.getpid()
failures = []


def gone(pid):
    st = bridge.process_stat(pid)
    return st is None or st[0] == "Z"


def wait_until(cond, seconds=60.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if cond():
            return True
        time.sleep(0.02)
    return cond()


class FakeOffice:
    def __init__(self):
        self.launcher = subprocess.Popen(["/bin/sh", "-c", "sleep 300 & echo $!; wait"],
                                         stdout=subprocess.PIPE, start_new_session=True)
        self.worker = int(self.launcher.stdout.readline())
        self.identity = bridge.OfficeProcess.of(self.launcher.pid)

    def running(self):
        return not gone(self.launcher.pid) and not gone(self.worker)

    def ended(self):
        return gone(self.launcher.pid) and gone(self.worker)

    def kill(self):
        for pid in (self.launcher.pid, self.worker):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.launcher.wait()


class Component:
    """A component of the desktop offering SERVICES."""

    def __init__(self, services):
        self.services = services

    def supportsService(self, name):
        return name in self.services


DOCUMENT = ("com.sun.star.sheet.SpreadsheetDocument", "com.sun.star.document.OfficeDocument")
START_CENTRE = ("com.sun.star.frame.StartModule", "com.sun.star.frame.ProtocolHandler")


class Enumeration:
    def __init__(self, items):
        self.items = list(items)

    def hasMoreElements(self):
        return bool(self.items)

    def nextElement(self):
        return self.items.pop(0)


class Components:
    def __init__(self, n, others=()):
        self.items = [Component(DOCUMENT) for _ in range(n)] + list(others)

    def createEnumeration(self):
        return Enumeration(self.items)


class Desktop:
    """The office's desktop as the helper sees it."""

    def __init__(self, office, documents):
        self.office = office
        self.documents = documents
        self.terminated = 0
        self.on_terminate = None
        self.others = []  # components that are no documents

    def getComponents(self):
        return Components(self.documents, self.others)

    def terminate(self):
        self.terminated += 1
        if self.on_terminate:
            self.on_terminate()
        os.kill(self.office.launcher.pid, signal.SIGTERM)


def check(name, ok, detail=""):
    print("%s: %s%s" % ("PASS" if ok else "FAIL", name, (" (%s)" % detail) if detail and not ok else ""))
    if not ok:
        failures.append(name)


def watcher(office, desktop, identity=None):
    connects = []

    def connect(accept):
        connects.append(accept)
        return desktop

    result = {}
    t = threading.Thread(target=lambda: result.setdefault(
        "rc", bridge.watch(ACCEPT, identity or office.identity, poll=0.05, connect=connect)), daemon=True)
    t.start()
    return t, connects


# The watcher: the office stays while a document is open in it or an export
# uses it, goes whole once neither, over one connection.
for case in ("sheet open, then closed", "export running, then done", "both at once"):
    office = FakeOffice()
    desktop = Desktop(office, 0 if case == "export running, then done" else 1)
    export = None
    if case != "sheet open, then closed":
        export = bridge.ExportLock(ACCEPT)
        check(case + ": export lock taken", export.shared(time.monotonic() + 60))
    t, connects = watcher(office, desktop)
    time.sleep(0.6)  # a dozen looks
    check(case + ": office stays", office.running() and desktop.terminated == 0)
    if case != "export running, then done":
        desktop.documents = 0
        time.sleep(0.3)
        check(case + ": office stays while the export runs", export is None or office.running())
    if export is not None:
        # An export asking meanwhile does not wait.
        other = bridge.ExportLock(ACCEPT)
        check(case + ": a second export goes on", other.shared(time.monotonic() + 60))
        other.release()
        export.release()
    check(case + ": office ends whole", wait_until(office.ended), "launcher gone %s, worker gone %s"
          % (gone(office.launcher.pid), gone(office.worker)))
    t.join(60)
    check(case + ": watcher done", not t.is_alive())
    check(case + ": one connection", len(connects) == 1, "%d connections" % len(connects))
    office.kill()

# An export that starts while the watcher ends the office waits until the
# office is gone (then it starts its own).
office = FakeOffice()
desktop = Desktop(office, 0)
seen = {}
desktop.on_terminate = lambda: seen.setdefault("free", bridge.ExportLock(ACCEPT).shared(time.monotonic() + 0.2))
t, connects = watcher(office, desktop)
check("export while ending: office ends whole", wait_until(office.ended))
t.join(60)
check("export while ending: the export waited", seen.get("free") is False)
later = bridge.ExportLock(ACCEPT)
check("export while ending: then it goes on", later.shared(time.monotonic() + 60))
later.release()
office.kill()

# An office with windows shows its start centre once the operator closed
# the last sheet: that is nothing open, the office goes. A component that
# cannot say what it is counts as a document.
for case, other, ends in (("start centre", Component(START_CENTRE), True),
                          ("component without services", object(), False)):
    office = FakeOffice()
    desktop = Desktop(office, 1)
    desktop.others = [other]
    t, connects = watcher(office, desktop)
    time.sleep(0.3)
    check(case + ": office stays while the sheet is open", office.running() and desktop.terminated == 0)
    desktop.documents = 0
    if ends:
        check(case + ": office ends whole", wait_until(office.ended))
    else:
        time.sleep(0.3)
        check(case + ": office stays", office.running() and desktop.terminated == 0)
        desktop.others = []
        check(case + ": office ends once it is gone", wait_until(office.ended))
    t.join(60)
    check(case + ": watcher done", not t.is_alive())
    office.kill()

# An export that came between the watcher's look and its lock, and left
# its sheet open in the office: counted again under the lock, it stays.
office = FakeOffice()
desktop = Desktop(office, 0)
looks = []


def components_after_look():
    looks.append(desktop.documents)
    n = desktop.documents
    desktop.documents = 1  # the export's sheet, open from the second look on
    return Components(n)


desktop.getComponents = components_after_look
t, connects = watcher(office, desktop)
check("sheet left between look and lock: counted again", wait_until(lambda: len(looks) >= 3, 5))
check("sheet left between look and lock: office stays", office.running() and desktop.terminated == 0)
desktop.documents = 0
desktop.getComponents = lambda: Components(desktop.documents)
check("sheet left between look and lock: ends once closed", wait_until(office.ended))
t.join(60)
office.kill()

# The pid is another process's now (the office ended, the number used
# again): nothing of it is touched.
office = FakeOffice()
desktop = Desktop(office, 0)
stranger = bridge.OfficeProcess(office.identity.pid, office.identity.start + 1)
t, connects = watcher(office, desktop, stranger)
t.join(60)
check("pid used again: watcher done", not t.is_alive())
check("pid used again: the process stays", office.running() and desktop.terminated == 0 and not connects)
office.kill()

# The helper that started the office and is done with it: the office goes
# with nothing open in it and no other export, else it stays.
for other_export in (False, True):
    name = "helper done, %s" % ("another export running" if other_export else "alone")
    office = FakeOffice()
    b = bridge.Bridge()
    b.accept = ACCEPT
    b.office = office.launcher
    b.started = office.identity
    b.desktop = Desktop(office, 0)
    b.lock = bridge.ExportLock(ACCEPT)
    b.lock.shared(time.monotonic() + 60)
    other = None
    if other_export:
        other = bridge.ExportLock(ACCEPT)
        other.shared(time.monotonic() + 60)
    b.watch_office = lambda: None  # its watcher is the case above
    b.finish(True)
    if other_export:
        check(name + ": office stays", office.running() and b.desktop is None)
        other.release()
    else:
        check(name + ": office ends whole", wait_until(office.ended))
    office.kill()

sys.exit(1 if failures else 0)
