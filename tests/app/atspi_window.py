# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The AT-SPI client of tests/app/atspi_window.sh, run on the test's own session bus.

    atspi_window.py PLATAORA FOLDER

Starts PLATAORA in FOLDER (which holds Ravelis.db), finds its window, buttons
and grids as a screen reader does, presses the refresh through the button's
action, and compares what both grids tell with the database, read here with
sqlite3. Every wait polls, up to WAIT seconds; the program is ended in all cases.
"""

import os
import sqlite3
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT = 30.0
REFRESH = "Actualizeaza Raportarea"
EXPORT = "Exporta in EXCEL"
CLOSE = "Close"
HEADING1 = "Ore NEALOCATE PE PERSOANE"
HEADING2 = "Situatie Centralizatoare PLATA CU ORA"

failures = []
program_process = None


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def take_events():
    """Lets the client's cache learn of what the bus has told since (an application that came, a child
    that changed): libatspi updates it from signals, which only its main loop receives."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def poll(what, probe):
    """probe() until it gives something other than None or False, or WAIT seconds pass."""
    deadline = time.monotonic() + WAIT
    while True:
        if program_process is not None and program_process.poll() is not None:
            failures.append(what)
            raise SystemExit(f"FAIL {what}: the program ended, status {program_process.returncode}")
        take_events()
        try:
            found = probe()
        except Exception as error:  # the bus or the program still coming up
            found = None
            last = error
        else:
            last = None
        if found not in (None, False):
            return found
        if time.monotonic() > deadline:
            failures.append(what)
            raise SystemExit(f"FAIL {what}: not within {WAIT:.0f} s" + (f" ({last})" if last else ""))
        time.sleep(0.2)


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def find(root, role, name):
    for node in walk(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    # The desktop's list of applications as the registry has it now, not as
    # it was when first asked, perhaps before the program had joined.
    desktop.clearCache()
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def frame_with_buttons(pid):
    app = application(pid)
    if app is None:
        return None
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and find(window, pyatspi.ROLE_PUSH_BUTTON, REFRESH) is not None:
            return window
    return None


def cells(table_node):
    table = table_node.queryTable()
    headers = [table.getColumnHeader(c).name for c in range(table.nColumns)]
    rows = [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)] for r in range(table.nRows)]
    return headers, rows


def number(text):
    return round(float(text), 6)


def main():
    program, folder = sys.argv[1], sys.argv[2]
    log = open(os.path.join(folder, "plataora.log"), "w")
    global program_process
    process = subprocess.Popen([program, "--language", "en"], cwd=folder, stdout=log, stderr=log)
    program_process = process
    try:
        run(process.pid, folder)
        if not failures:
            keyboard(process)
    except SystemExit as stop:
        print(stop, flush=True)
    finally:
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        log.close()
    if failures:
        print("the program said:\n" + open(os.path.join(folder, "plataora.log")).read(), file=sys.stderr)
        sys.exit(1)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def keyboard(process):
    """The keyboard alone, on the X server: keys from xdotool, where the focus is told by AT-SPI."""
    global program_process
    frame = frame_with_buttons(process.pid)
    grid1 = find(frame, pyatspi.ROLE_TABLE, HEADING1)
    grid2 = find(frame, pyatspi.ROLE_TABLE, HEADING2)
    refresh = find(frame, pyatspi.ROLE_PUSH_BUTTON, REFRESH)
    export = find(frame, pyatspi.ROLE_PUSH_BUTTON, EXPORT)
    rows = grid2.queryTable().nRows
    window = poll("the window on the X server", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
        capture_output=True, text=True).stdout.split()[-1:] or None)[0]
    # No window manager here to give the window the focus: the keyboard's focus is set on it.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)

    def key(*keys):
        subprocess.run(["xdotool", "key", *keys], check=True)  # XTEST, to the focused window

    def move(keys, node, what):
        key(*keys)
        poll(f"{' '.join(keys)}: the focus on the {what}", lambda: focused(node))
        print(f"ok   {' '.join(keys)}: the focus on the {what}", flush=True)

    def selected_rows():
        return list(grid2.queryTable().getSelectedRows())

    poll("the first grid has the focus when the window has", lambda: focused(grid1))
    move(["Tab"], refresh, "refresh button")
    move(["Tab"], grid2, "second grid")
    key("Down", "Down")
    poll("Down Down: the summary's third row selected", lambda: selected_rows() == [2])
    print("ok   Down Down: the summary's third row selected", flush=True)
    move(["Tab"], export, "export button")
    move(["shift+Tab", "shift+Tab"], refresh, "refresh button")
    # Enter presses the refresh: the summary read again, back on its first row.
    key("Return")
    poll("Enter on the refresh: the summary again, on its first row",
         lambda: selected_rows() == [0] and grid2.queryTable().nRows == rows)
    print("ok   Enter on the refresh: the summary again, on its first row", flush=True)
    move(["Tab"], grid2, "second grid")
    # Alt+C, the Close button's mnemonic, from the grid: the program ends.
    program_process = None
    key("alt+c")
    try:
        status = process.wait(WAIT)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, f"Alt+C closes the window and ends the program: status {status}")


def run(pid, folder):
    frame = poll("the window on the accessibility bus", lambda: frame_with_buttons(pid))
    check(frame.getRole() == pyatspi.ROLE_FRAME, f"the window is a frame: {frame.getRoleName()}")
    check(frame.name == "Form1", f"the window's title: {frame.name!r}")
    check(bool(frame.description), f"the window is described: {frame.description!r}")

    # What a reader meets going through the window, in order.
    met = [(child.getRoleName(), child.name) for child in (frame.getChildAtIndex(i) for i in range(frame.childCount))]
    names = [name for _, name in met]
    expected = [HEADING1, "AR TREBUI SA NU FIE", "daca sunt asigurati-va ca e bine asa", HEADING1, REFRESH,
                HEADING2, HEADING2, EXPORT, CLOSE]
    check(names == expected, f"reading order: {met}")

    buttons = {}
    for name in (REFRESH, EXPORT, CLOSE):
        buttons[name] = find(frame, pyatspi.ROLE_PUSH_BUTTON, name)
        check(buttons[name] is not None, f"button {name!r} found by its name")
        if buttons[name] is not None:
            check(bool(buttons[name].description), f"button {name!r} described: {buttons[name].description!r}")
    grids = {}
    for heading in (HEADING1, HEADING2):
        grids[heading] = find(frame, pyatspi.ROLE_TABLE, heading)
        check(grids[heading] is not None, f"grid named {heading!r}")
        if grids[heading] is None:
            continue
        grid = grids[heading]
        check(bool(grid.description), f"grid {heading!r} described: {grid.description!r}")
        label = find(frame, pyatspi.ROLE_LABEL, heading)
        targets = [] if label is None else [
            (target.getRoleName(), target.name) for relation in label.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
            for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        check(targets == [("table", heading)], f"heading {heading!r} is the label of its grid: {targets}")
    if failures:
        return

    check(grids[HEADING2].queryTable().nRows == 0, "the summary is empty before the refresh")

    # The database, read here.
    db = sqlite3.connect(os.path.join(folder, "Ravelis.db"))
    unallocated = sorted(row[0] for row in db.execute(
        "select co.materia from catalog_ore co join posturi po on po.legpost = co.legpost "
        "where co.legdeclora = 0 and co.comasat <> 'C'"))
    summary = db.execute(
        "select pe.nume, po.numarpost, sum(co.oreconv) from catalog_ore co "
        "join posturi po on po.legpost = co.legpost join personal pe on pe.legom = co.legdeclora "
        "where co.comasat <> 'C' and po.acoperire = 'PO' and co.legdeclora <> 0 "
        "group by co.catedra, po.numarpost, po.denpost, pe.nume, pe.functdid "
        "order by pe.nume, po.numarpost").fetchall()
    db.close()
    check(len(summary) > 0, f"the demo database has a summary: {len(summary)} rows")

    refresh = buttons[REFRESH].queryAction()
    actions = [refresh.getName(i) for i in range(refresh.nActions)]
    check(len(actions) > 0, f"the refresh button's actions: {actions}")
    refresh.doAction(0)
    poll("the summary's rows after the refresh",
         lambda: grids[HEADING2].queryTable().nRows == len(summary))

    headers, rows = cells(grids[HEADING1])
    check(len(rows) == len(unallocated), f"unallocated hours: {len(rows)} rows, the database {len(unallocated)}")
    if "materia" in headers:
        subject = headers.index("materia")
        check(sorted(row[subject] for row in rows) == unallocated, "unallocated hours: the subjects")
    else:
        check(False, f"unallocated hours: a column 'materia' in {headers}")

    headers, rows = cells(grids[HEADING2])
    check(len(rows) == len(summary), f"summary: {len(rows)} rows, the database {len(summary)}")
    for column in ("nume", "numarpost", "oreconv"):
        check(column in headers, f"summary: a column {column!r} in {headers}")
    if not failures:
        name, post, hours = (headers.index(c) for c in ("nume", "numarpost", "oreconv"))
        for index in sorted({0, len(rows) // 2, len(rows) - 1}):
            shown = (rows[index][name], rows[index][post], number(rows[index][hours]))
            stored = (summary[index][0], str(summary[index][1]), number(summary[index][2]))
            check(shown == stored, f"summary row {index}: {shown}, the database {stored}")
        total_shown = sum(number(row[hours]) for row in rows)
        total_stored = sum(row[2] for row in summary)
        check(abs(total_shown - total_stored) < 1e-6, f"summary total hours: {total_shown}, the database {total_stored}")


if __name__ == "__main__":
    main()
