#!/usr/bin/python3
"""Spreadsheet bridge of ZYL Software: drives LibreOffice Calc over UNO.

Runs as a child process of the program and talks JSON lines: one request a
line on stdin, one reply a line on stdout ({"ok": true, ...} or
{"ok": false, "error": "..."}). The office runs in its own process, so a
crash of it only turns the next reply into an error. An office this bridge
starts is announced at once on a line of its own, {"event": "office",
"pid": PID, "start": START}, so that the program can end it should it give
the export up and this bridge not get to it.

Requests:
  {"op": "open", "sheet": NAME, "accept": ACCEPT, "headless": BOOL, "timeout": SECONDS,
   "profile": FOLDER}
      takes the office listening on ACCEPT or starts one there (with the
      profile FOLDER, else a temporary one), opens a new spreadsheet holding
      one sheet NAME. An office that cannot show a window is refused when
      HEADLESS is false.
  {"op": "cells", "cells": [[COL, ROW, "n", NUMBER] | [COL, ROW, "s", TEXT], ...]}
      COL and ROW count from 0; numbers by setValue, texts by setString.
  {"op": "read", "row": ROW, "col": COL, "count": N}
      -> "values": [NUMBER | TEXT | null, ...]
  {"op": "close", "terminate": BOOL}
      closes the document; ends the office when this bridge started it and
      TERMINATE is set. End of input does the same with the open's "headless".
      An office this bridge started and leaves running ends once nothing is
      open in it and no export uses it: at once when the operator has closed
      the sheet already, else through a watcher process ("--watch ACCEPT PID
      START") that outlives the program. Every bridge holds the export lock
      of ACCEPT shared from before it connects until it is done; the office
      is ended only under that lock held alone, and only the process that
      was started (PID with its START time) and its process group.
"""

import fcntl
import json
import os
import pathlib
import shutil
import subprocess
import sys
import queue
import signal
import tempfile
import threading
import time

try:
    import uno  # python3-uno
    from com.sun.star.connection import NoConnectException
    UNO_ERROR = None
except Exception as e:  # reported on the open request
    uno = None
    NoConnectException = Exception
    UNO_ERROR = "python3-uno is not available: %s" % e


def office_has_windows():
    soffice = find_soffice()
    if soffice is None:
        return False
    program = os.path.dirname(os.path.realpath(soffice))
    return any(n.startswith("libvclplug_") for n in os.listdir(program))


def find_soffice():
    env = os.environ.get("ZYL_SOFFICE")
    if env:
        return env
    for p in (shutil.which("soffice"), "/usr/lib/libreoffice/program/soffice"):
        if p and os.path.exists(p):
            return p
    return None


class Bridge:
    def __init__(self):
        self.office = None      # Popen of an office this bridge started
        self.profile = None     # its private profile folder
        self.doc = None
        self.sheet = None
        self.desktop = None
        self.terminate_on_eof = True
        self.accept = None
        self.lock = None        # the export lock, held shared while this bridge works
        self.started = None     # identity of the office process it started

    def connect(self, ctx, accept):
        resolver = ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", ctx)
        return resolver.resolve("uno:%s;urp;StarOffice.ComponentContext" % accept)

    def op_open(self, req):
        try:
            return self.open_sheet(req)
        except Exception:
            # An office started for a sheet that never came goes with it.
            self.finish(True)
            raise

    def open_sheet(self, req):
        if uno is None:
            raise RuntimeError(UNO_ERROR)
        accept = req.get("accept") or ("pipe,name=zyl_calc_%d" % os.getuid())
        self.accept = accept
        headless = bool(req.get("headless", True))
        timeout = float(req.get("timeout", 30))
        self.terminate_on_eof = headless
        local = uno.getComponentContext()
        end = time.monotonic() + timeout
        # Before connecting: an office being ended by a watcher is waited
        # for, and one this export finds is not ended under it.
        self.lock = ExportLock(accept)
        if not self.lock.shared(end):
            raise RuntimeError("the office did not end in time")
        try:
            remote = self.connect(local, accept)
        except NoConnectException:
            if not headless and not office_has_windows():
                # Installed without windows (the nogui packages): a sheet in
                # it would be one nobody sees.
                raise RuntimeError("the installed office cannot show a window")
            remote = self.start_office(local, accept, headless, end, req.get("profile"))
        # A new profile makes the office restart once right after it first
        # answers: the bridge is disposed under the call; connect again.
        while True:
            try:
                smgr = remote.ServiceManager
                self.desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", remote)
                self.doc = self.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                             hidden_property(headless))
                break
            except Exception as e:
                if self.office is None or "Disposed" not in type(e).__name__ or time.monotonic() > end:
                    raise
                log("the office restarted: %s" % e)
                remote = self.wait_for_office(local, accept, end)
        if self.doc is None:
            raise RuntimeError("the office opened no spreadsheet")
        if INPUT_ENDED.is_set():
            # The program gave the export up while the sheet was opening: the
            # sheet and an office started for it go (op_open's finish).
            raise RuntimeError("the program gave up the export while the sheet was opening")
        sheets = self.doc.getSheets()
        name = req.get("sheet") or "Sheet"
        n = sheets.getCount()
        sheets.insertNewByName(name, n)
        for _ in range(n):
            sheets.removeByName(sheets.getByIndex(0).getName())
        self.sheet = sheets.getByName(name)
        return {"started": self.office is not None}

    def start_office(self, local, accept, headless, end, profile):
        soffice = find_soffice()
        if soffice is None:
            raise RuntimeError("soffice was not found")
        if profile:
            # Kept: an office left open for the operator outlives this
            # bridge, and the next start is quicker with it.
            os.makedirs(profile, exist_ok=True)
            folder = profile
        else:
            self.profile = tempfile.mkdtemp(prefix="zyl-calc-")
            folder = self.profile
        args = [soffice, "--invisible", "--nologo", "--norestore", "--nodefault",
                "--nolockcheck", "--accept=%s;urp;" % accept,
                "-env:UserInstallation=%s" % pathlib.Path(folder).absolute().as_uri()]
        if headless:
            args.insert(1, "--headless")
        # Its own session: the office is no child the program waits for.
        self.office = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
        # Read while it is an unreaped child of this process: certainly it.
        self.started = OfficeProcess.of(self.office.pid)
        if self.started is not None:
            # The program ends it itself should this helper not get to.
            reply({"event": "office", "pid": self.started.pid, "start": self.started.start})
        return self.wait_for_office(local, accept, end)

    def wait_for_office(self, local, accept, end):
        while True:
            if INPUT_ENDED.is_set():
                raise RuntimeError("the program went away while the office was starting")
            try:
                return self.connect(local, accept)
            except NoConnectException:
                pass
            if self.office.poll() is not None:
                raise RuntimeError("soffice ended with code %d" % self.office.returncode)
            if time.monotonic() > end:
                raise RuntimeError("soffice did not answer in time")
            time.sleep(0.1)

    def op_cells(self, req):
        if self.sheet is None:
            raise RuntimeError("no sheet is open")
        for col, row, kind, value in req["cells"]:
            cell = self.sheet.getCellByPosition(int(col), int(row))
            if kind == "n":
                cell.setValue(float(value))
            else:
                cell.setString(str(value))
        return {}

    def op_read(self, req):
        if self.sheet is None:
            raise RuntimeError("no sheet is open")
        from com.sun.star.table.CellContentType import VALUE, TEXT
        row = int(req["row"])
        col = int(req.get("col", 0))
        values = []
        for c in range(col, col + int(req.get("count", 1))):
            cell = self.sheet.getCellByPosition(c, row)
            t = cell.getType()
            if t == VALUE:
                values.append(cell.getValue())
            elif t == TEXT:
                values.append(cell.getString())
            else:
                values.append(None)
        return {"values": values, "sheet": self.sheet.getName()}

    def op_close(self, req):
        # A headless office shows nothing to keep: it always goes.
        self.finish(bool(req.get("terminate", True)) or self.terminate_on_eof)
        return {}

    def finish(self, terminate):
        if self.doc is not None and terminate:
            try:
                self.doc.close(True)
            except Exception as e:
                log("closing the document: %s" % e)
        self.doc = None
        self.sheet = None
        if self.office is not None:
            # The office this bridge started stays for what is open in it
            # and for another export using it; with neither it goes now,
            # else a watcher ends it once both are over. A terminate leaves
            # out only the operator's sheet.
            alone = self.lock is not None and self.lock.exclusive()
            if alone and (terminate or open_documents(self.desktop) == 0):
                self.end_started_office()
            else:
                self.watch_office()
                self.office = None
        if self.lock is not None:
            self.lock.release()
            self.lock = None
        if self.profile and self.office is None and terminate:
            # Left to a watcher the office still uses it.
            if self.started is None or not self.started.alive():
                shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None
        self.desktop = None

    def end_started_office(self):
        if self.desktop is not None:
            try:
                self.desktop.terminate()
            except Exception as e:  # the office may be gone already
                log("ending the office: %s" % e)
        if self.office.returncode is None:
            # Unreaped, the leader's pid (the group's id) cannot belong to
            # anybody else: the group goes before the leader is reaped.
            deadline = time.monotonic() + 3
            while not child_ended(self.office.pid) and time.monotonic() < deadline:
                time.sleep(0.05)
            if not child_ended(self.office.pid):
                log("the office did not end in time")
            try:
                os.killpg(self.office.pid, signal.SIGKILL)
            except OSError:
                pass
            self.office.wait()
        elif self.started is not None:
            self.started.end(0)
        self.office = None

    def watch_office(self):
        # Its own session, so it outlives this helper and the program.
        if self.started is None:
            log("the office watcher did not start: the office is gone")
            return
        try:
            subprocess.Popen([sys.executable, os.path.abspath(__file__), "--watch", self.accept,
                              str(self.started.pid), str(self.started.start)],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, start_new_session=True)
        except OSError as e:
            log("the office watcher did not start: %s" % e)


def child_ended(pid):
    """Whether the child PID has ended, leaving it unreaped."""
    try:
        r = os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT)
    except ChildProcessError:
        return True
    return r is not None


def clock_ticks():
    return os.sysconf("SC_CLK_TCK")


def process_stat(pid):
    """(state, process group, start time in clock ticks since boot) of PID, or None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    # The command name may hold blanks and brackets: the fields follow the last ")".
    fields = text[text.rindex(")") + 2:].split()
    return fields[0], int(fields[2]), int(fields[19])


def uptime_ticks():
    with open("/proc/uptime") as f:
        return int(float(f.read().split()[0]) * clock_ticks())


class OfficeProcess:
    """The office process that was started, known by its pid and start time:
    a pid used again by another process is not it."""

    def __init__(self, pid, start):
        self.pid = pid
        self.start = start

    @staticmethod
    def of(pid):
        st = process_stat(pid)
        return OfficeProcess(pid, st[2]) if st else None

    def alive(self):
        st = process_stat(self.pid)
        return st is not None and st[0] != "Z" and st[2] == self.start

    def group_members(self, until):
        """Processes of its group started from its start to UNTIL (clock ticks):
        with the leader gone they are its children, and no later group that
        took the number."""
        found = []
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            st = process_stat(int(name))
            if st and st[1] == self.pid and self.start <= st[2] <= until:
                found.append(int(name))
        return found

    def end(self, grace=3.0):
        """Ends the office's group once the office has had GRACE to end by itself."""
        deadline = time.monotonic() + grace
        while self.alive() and time.monotonic() < deadline:
            time.sleep(0.05)
        if self.alive():
            log("the office did not end in time")
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except OSError:
                pass
            return
        # Gone: what it left behind goes one by one.
        for member in self.group_members(uptime_ticks()):
            try:
                os.kill(member, signal.SIGKILL)
            except OSError:
                pass


def lock_path(accept):
    folder = os.environ.get("XDG_RUNTIME_DIR") or tempfile.gettempdir()
    name = "".join(c if c.isalnum() or c in "-_." else "_" for c in accept)
    return os.path.join(folder, "zyl_calc_%d_%s.lock" % (os.getuid(), name))


class ExportLock:
    """Held shared by every export of ACCEPT, alone by whoever ends its office."""

    def __init__(self, accept):
        self.fd = os.open(lock_path(accept), os.O_RDWR | os.O_CREAT, 0o600)

    def _take(self, mode, end):
        while True:
            try:
                fcntl.flock(self.fd, mode | fcntl.LOCK_NB)
                return True
            except BlockingIOError:
                if end is None or time.monotonic() > end:
                    return False
                time.sleep(0.05)

    def shared(self, end):
        return self._take(fcntl.LOCK_SH, end)

    def exclusive(self, end=None):
        """Alone, or not at all: a shared lock held is given up either way."""
        return self._take(fcntl.LOCK_EX, end)

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


OFFICE_DOCUMENT = "com.sun.star.document.OfficeDocument"


def is_document(component):
    """Whether COMPONENT is a document; the start centre an office with
    windows shows once its last document is closed is none. One that cannot
    say counts as a document: it is kept rather than lost."""
    ask = getattr(component, "supportsService", None)
    return True if ask is None else bool(ask(OFFICE_DOCUMENT))


def open_documents(desktop):
    """The documents open in the office; -1 when it cannot be asked."""
    if desktop is None:
        return -1
    try:
        components = desktop.getComponents().createEnumeration()
        n = 0
        while components.hasMoreElements():
            if is_document(components.nextElement()):
                n += 1
        return n
    except Exception as e:  # the office is gone or going
        log("asking the office for its documents: %s" % e)
        return -1


def connect_desktop(accept):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    remote = resolver.resolve("uno:%s;urp;StarOffice.ComponentContext" % accept)
    return remote.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", remote)


def watch(accept, office, poll=1.0, connect=connect_desktop):
    """Ends OFFICE (an OfficeProcess listening at ACCEPT) once nothing is open
    in it and no export uses it; stops watching when it is gone."""
    desktop = None
    lock = ExportLock(accept)
    try:
        while office.alive():
            try:
                if desktop is None:
                    desktop = connect(accept)  # one connection for every look
                n = open_documents(desktop)
                if n < 0:
                    desktop = None
                elif n == 0 and lock.exclusive():
                    # Alone under the lock: an export that comes now waits,
                    # then starts an office of its own.
                    if open_documents(desktop) == 0 and office.alive():
                        try:
                            desktop.terminate()
                        except Exception as e:
                            log("ending the office: %s" % e)
                        office.end()
                        return 0
                    lock.release()
                    lock = ExportLock(accept)
            except NoConnectException:
                return 0  # no longer listening: going
            except Exception as e:
                log("watching the office: %s" % e)
                desktop = None
            time.sleep(poll)
        return 0  # ended by the operator
    finally:
        lock.release()


def hidden_property(hidden):
    # A headless office has no window to put a visible document in.
    if not hidden:
        return ()
    from com.sun.star.beans import PropertyValue
    pv = PropertyValue()
    pv.Name = "Hidden"
    pv.Value = True
    return (pv,)


def log(text):
    sys.stderr.write("zyl_calc_bridge: %s\n" % text)
    sys.stderr.flush()


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


# Set when the program closed its end of the pipe: a start under way stops.
INPUT_ENDED = threading.Event()


def read_input(lines):
    for line in sys.stdin:
        lines.put(line)
    INPUT_ENDED.set()
    lines.put(None)


def main():
    bridge = Bridge()
    lines = queue.Queue()
    threading.Thread(target=read_input, args=(lines,), daemon=True).start()
    while True:
        line = lines.get()
        if line is None:
            break
        line = line.strip()
        if not line:
            continue
        try:
            req = json.loads(line)
            op = req.get("op")
            handler = getattr(bridge, "op_%s" % op, None)
            if handler is None:
                raise RuntimeError("unknown request %r" % op)
            result = handler(req)
            result["ok"] = True
            reply(result)
            if op == "close":
                return 0
        except Exception as e:
            # Our own reasons are the operator's words; anything else keeps
            # its kind, which is all some office errors carry.
            text = str(e) if type(e) is RuntimeError else "%s: %s" % (type(e).__name__, e)
            reply({"ok": False, "error": text})
    bridge.finish(bridge.terminate_on_eof)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--watch" and uno is not None:
        sys.exit(watch(sys.argv[2], OfficeProcess(int(sys.argv[3]), int(sys.argv[4]))))
    sys.exit(main())
