#!/usr/bin/python3
"""Spreadsheet bridge of ZYL Software: drives LibreOffice Calc over UNO.

Runs as a child process of the program and talks JSON lines: one request a
line on stdin, one reply a line on stdout ({"ok": true, ...} or
{"ok": false, "error": "..."}). The office runs in its own process, so a
crash of it only turns the next reply into an error.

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
      open in it: at once when the operator has closed the sheet already,
      else through a watcher process ("--watch ACCEPT PID") that outlives
      the program.
"""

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
        if self.office is not None and not terminate:
            # The office this bridge started stays for the sheet it shows,
            # and no longer than something is open in it: with none (the
            # operator closed the sheet) it goes now, else a watcher ends it
            # once the last document is closed.
            if open_documents(self.desktop) == 0:
                terminate = True
            else:
                self.watch_office()
        if self.doc is not None and terminate:
            try:
                self.doc.close(True)
            except Exception as e:
                log("closing the document: %s" % e)
        self.doc = None
        self.sheet = None
        if self.office is not None and terminate:
            if self.desktop is not None:
                try:
                    self.desktop.terminate()
                    self.office.wait(timeout=3)
                except subprocess.TimeoutExpired:
                    log("the office did not end in time")
                except Exception as e:  # the office may be gone already
                    log("ending the office: %s" % e)
            # The office runs in a process group of its own (launcher and
            # office process); whatever is left of it goes.
            try:
                os.killpg(self.office.pid, signal.SIGKILL)
            except OSError:
                pass
            self.office.wait()
            self.office = None
        if self.profile and terminate and self.office is None:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None
        self.desktop = None


    def watch_office(self):
        # Its own session, so it outlives this helper and the program.
        try:
            subprocess.Popen([sys.executable, os.path.abspath(__file__), "--watch", self.accept,
                              str(self.office.pid)],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, start_new_session=True)
        except OSError as e:
            log("the office watcher did not start: %s" % e)


def open_documents(desktop):
    """The documents open in the office; -1 when it cannot be asked."""
    if desktop is None:
        return -1
    try:
        components = desktop.getComponents().createEnumeration()
        n = 0
        while components.hasMoreElements():
            components.nextElement()
            n += 1
        return n
    except Exception as e:  # the office is gone or going
        log("asking the office for its documents: %s" % e)
        return -1


def end_office_group(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except OSError:
        pass


def watch(accept, pid, poll=1.0):
    """Ends the office at ACCEPT (process group PID) once nothing is open in it."""
    local = uno.getComponentContext()
    while True:
        try:
            os.kill(pid, 0)
        except OSError:
            return 0  # ended by the operator
        try:
            resolver = local.ServiceManager.createInstanceWithContext(
                "com.sun.star.bridge.UnoUrlResolver", local)
            remote = resolver.resolve("uno:%s;urp;StarOffice.ComponentContext" % accept)
            desktop = remote.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", remote)
            if open_documents(desktop) == 0:
                try:
                    desktop.terminate()
                except Exception as e:
                    log("ending the office: %s" % e)
                deadline = time.monotonic() + 3
                while time.monotonic() < deadline:
                    try:
                        os.kill(pid, 0)
                    except OSError:
                        break
                    time.sleep(0.1)
                end_office_group(pid)
                return 0
        except NoConnectException:
            return 0  # no longer listening: going
        except Exception as e:
            log("watching the office: %s" % e)
        time.sleep(poll)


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
            reply({"ok": False, "error": "%s: %s" % (type(e).__name__, e)})
    bridge.finish(bridge.terminate_on_eof)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--watch" and uno is not None:
        sys.exit(watch(sys.argv[2], int(sys.argv[3])))
    sys.exit(main())
