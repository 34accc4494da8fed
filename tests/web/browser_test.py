#!/usr/bin/env python3
"""The playground in a real browser: headless chromium, driven over the DevTools protocol on a
pipe, compared with the command-line t2kdraw.

Exits 0 when every check passes, 1 when one fails, and 77 (a skipped test for ctest) when
chromium or the native t2kdraw is not there or chromium cannot start.
"""
import argparse
import base64
import fcntl
import functools
import http.server
import json
import os
import pathlib
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
WIDTH, HEIGHT, ROW_BYTES = 640, 400, 80
PBM_HEADER = b"P4\n640 400\n"


def skip(why):
    print(f"SKIPPED: {why}", flush=True)
    sys.exit(SKIP)


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, ok, what):
        print(("ok    " if ok else "FAIL  ") + what, flush=True)
        if not ok:
            self.messages.append(what)
        return ok


# --- The command-line side ----------------------------------------------------------------------

class T2kdraw:
    """Runs the native t2kdraw on a script saved as 'script', the name the page gives its own."""

    def __init__(self, path, workdir):
        self.path, self.workdir = os.path.abspath(path), pathlib.Path(workdir)

    def run(self, text):
        (self.workdir / "script").write_text(text, encoding="utf-8")
        done = subprocess.run(
            [self.path, "--trace", "--state", "state.json", "-o", "screen.pbm", "script"],
            cwd=self.workdir, capture_output=True, timeout=120)
        out = {"code": done.returncode, "stderr": done.stderr.decode("utf-8", "replace")}
        if done.returncode == 0:
            out["pbm"] = (self.workdir / "screen.pbm").read_bytes()
            out["state"] = json.loads((self.workdir / "state.json").read_text())
            out["trace"] = out["stderr"]
        return out


# --- The browser side ---------------------------------------------------------------------------

class Chromium:
    """One headless chromium, spoken to with DevTools messages on a pipe (fd 3 in, fd 4 out)."""

    def __init__(self, binary, profile):
        # Its chatter goes to a file: a pipe nobody reads would stall it once full.
        self.log_path = pathlib.Path(profile).parent / "chromium.log"
        self.log = open(self.log_path, "wb")
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def wire():  # in the child: the protocol's two descriptors, moved clear of 3 and 4 first
            high_r = fcntl.fcntl(to_child_r, fcntl.F_DUPFD, 10)
            high_w = fcntl.fcntl(from_child_w, fcntl.F_DUPFD, 10)
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        self.process = subprocess.Popen(
            [binary, "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
             "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--remote-debugging-pipe", f"--user-data-dir={profile}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.log,
            preexec_fn=wire, pass_fds=(3, 4))
        os.close(to_child_r)
        os.close(from_child_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []

    def send(self, method, params=None, session=None, timeout=60):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_child, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read(deadline)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def _read(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("chromium did not answer in time")
            ready, _, _ = select.select([self._from_child], [], [], left)
            if ready:
                chunk = os.read(self._from_child, 1 << 20)
                if not chunk:
                    raise ConnectionError("chromium closed the DevTools pipe")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


class Page:
    def __init__(self, browser, url):
        self.browser = browser
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.send("Target.attachToTarget",
                                    {"targetId": target, "flatten": True})["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.target = target
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": 1500, "height": 900, "deviceScaleFactor": 1, "mobile": False})
        if url is not None:
            self.open(url)

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def open(self, url):
        self.send("Page.navigate", {"url": url})
        self.wait("window.t2kPlayground && t2kPlayground.ready && t2kPlayground.settled()")

    def eval(self, expression, timeout=60):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression[:60]}...: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait(self, condition, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.eval(f"Boolean({condition})"):
                    return
            except RuntimeError:
                pass
            time.sleep(0.05)
        raise TimeoutError(f"waited in vain for {condition}")

    # The playground's own controls, used as a person would.
    def pick_example(self, name):
        runs = self.eval("t2kPlayground.runs")
        self.eval(f"(() => {{ const p = document.getElementById('example'); p.value = {json.dumps(name)};"
                  " p.dispatchEvent(new Event('change')); })()")
        self.wait(f"t2kPlayground.runs > {runs} && t2kPlayground.settled()")

    def type_script(self, text):
        """Replaces the script as typing does and waits for the run after the pause."""
        runs = self.eval("t2kPlayground.runs")
        self.eval(f"(() => {{ const e = document.getElementById('script'); e.value = {json.dumps(text)};"
                  " e.dispatchEvent(new Event('input')); })()")
        self.wait(f"t2kPlayground.runs > {runs} && t2kPlayground.settled()")

    def choose(self, picker, value):
        self.eval(f"(() => {{ const p = document.getElementById({json.dumps(picker)});"
                  f" p.value = {json.dumps(value)}; p.dispatchEvent(new Event('change')); }})()")

    def screen_pbm(self):
        """The canvas read back as PBM bytes: a lit pixel is a set bit in either look."""
        data = self.eval("""(() => {
            const c = document.getElementById('screen');
            const px = c.getContext('2d').getImageData(0, 0, 640, 400).data;
            const paper = document.getElementById('look').value === 'paper';
            const out = new Uint8Array(32000);
            for (let i = 0; i < 640 * 400; ++i) {
              const bright = px[4 * i] > 127;
              if (bright !== paper) out[i >> 3] |= 0x80 >> (i & 7);
            }
            let s = ''; for (const b of out) s += String.fromCharCode(b);
            return btoa(s); })()""")
        return PBM_HEADER + base64.b64decode(data)

    def text(self, element_id):
        return self.eval(f"document.getElementById({json.dumps(element_id)}).textContent")


def serve(site):
    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The site; under /slow/ the same, but the WebAssembly runner comes seconds late."""

    def do_GET(self):
        if self.path.startswith("/slow/"):
            self.path = self.path[len("/slow"):]
            if "t2kweb" in self.path:
                time.sleep(SLOW_SECONDS)
        super().do_GET()

    def log_message(self, *args):
        pass


SLOW_SECONDS = 3


def wait_for_file(directory, name, timeout=20):
    path = pathlib.Path(directory) / name
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if path.exists() and not list(pathlib.Path(directory).glob("*.crdownload")):
            return path.read_bytes()
        time.sleep(0.05)
    return None


def decode_png(data):
    """(width, height, rows of RGB triples) of an 8-bit RGB or RGBA PNG, as browsers write them."""
    if data is None or data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, chunks = 8, {}
    while at < len(data):
        size = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8]
        chunks[kind] = chunks.get(kind, b"") + data[at + 8:at + 8 + size]
        at += 12 + size
    header = chunks[b"IHDR"]
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, color, interlace = header[8], header[9], header[12]
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError(f"a PNG of depth {depth}, colour type {color}, interlace {interlace}")
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, [[r[x * channels:x * channels + 3] for x in range(width)] for r in rows]


def expected_png_rows(pbm, scale, lit, dark):
    """The rows t2kdraw --scale N draws from a frame buffer: every pixel N x N, lit or dark."""
    bits = pbm[len(PBM_HEADER):]
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            row += [lit if bits[y * ROW_BYTES + x // 8] >> (7 - x % 8) & 1 else dark] * scale
        rows += [row] * scale
    return rows


# --- The checks ---------------------------------------------------------------------------------

def check_examples(page, t2kdraw, examples, f):
    """Every example draws, traces and leaves the state exactly as t2kdraw does."""
    for path in examples:
        cli = t2kdraw.run(path.read_text(encoding="utf-8"))
        page.pick_example(path.stem)
        if not f.check(cli["code"] == 0 and page.eval("t2kPlayground.ok"),
                       f"{path.name}: runs in t2kdraw and on the page"):
            continue
        f.check(page.screen_pbm() == cli["pbm"], f"{path.name}: canvas pixels equal t2kdraw's PBM")
        f.check(page.text("trace").rstrip("\n") == cli["trace"].rstrip("\n"),
                f"{path.name}: trace pane equals t2kdraw --trace")
        f.check(json.loads(page.text("state")) == cli["state"],
                f"{path.name}: state pane equals t2kdraw --state")


# Mistakes of different kinds, each at a different place, appended to a good script.
BAD_LINES = [
    "DrawLine 1 2 3",
    "NoSuchSlot 1",
    "FillRect 0 0 70000 10",
    'DrawText 1 "unterminated 2 3',
    "DrawPointList 1 bytes(zz)",
    "\u00e9\u00e8 \u2603",
    'DrawText 5 "\u00e9\u2603" 1 zz',
]


def char_index(line, column):
    """Where t2kdraw's column (1-based, in UTF-8 bytes) falls in the line's characters."""
    count = 0
    for i, ch in enumerate(line):
        if count >= column - 1:
            return i
        count += len(ch.encode("utf-8"))
    return len(line)


def check_version(page, t2kdraw, f):
    """The page names the version that t2kdraw --version reports."""
    said = subprocess.run([t2kdraw.path, "--version"], capture_output=True, text=True,
                          timeout=60).stdout.split()
    f.check(said[-1:] == [page.text("version")],
            f"the page's version {page.text('version')!r} is t2kdraw's ({' '.join(said)})")


def check_errors(page, t2kdraw, f):
    """A mistake shows t2kdraw's message at its line:column and keeps the last good picture."""
    good = "FillRect 100 100 300 200\nDrawLine 0 0 639 399\n"
    page.type_script(good)
    picture = page.screen_pbm()
    f.check(picture == t2kdraw.run(good)["pbm"], "typed script: canvas equals t2kdraw's PBM")
    for bad in BAD_LINES:
        script = good + "# a comment\n" + bad + "\n"
        cli = t2kdraw.run(script)
        page.type_script(script)
        shown = page.text("status")
        # t2kdraw says "script:LINE:COLUMN: error: MESSAGE" on its first line.
        expected = cli["stderr"].splitlines()[0].removeprefix("script:") if cli["stderr"] else "?"
        f.check(cli["code"] == 2 and shown.startswith(expected),
                f"{bad!r}: page shows {expected!r}, got {shown[:90]!r}")
        f.check(page.screen_pbm() == picture, f"{bad!r}: the last good picture stays")
        f.check(page.eval("document.querySelector('#gutter .bad')?.textContent") == "4",
                f"{bad!r}: the gutter marks line 4")
        # "Go to line" puts the cursor on the mistake, counting characters, not bytes.
        column = int(expected.split(":")[1]) if expected.count(":") >= 2 else 1
        page.eval("document.querySelector('#status button').click()")
        at = page.eval("document.getElementById('script').selectionStart")
        f.check(at == len(good + "# a comment\n") + char_index(bad, column),
                f"{bad!r}: the cursor goes to line 4, column {column}")


def check_edit_redraws(page, t2kdraw, f):
    """An edit runs again after the pause and draws what t2kdraw draws for the new text."""
    before = "SetClipWindow 0 0 639 399\nFillRect 10 10 200 100\n"
    page.type_script(before)
    first = page.screen_pbm()
    after = before + "DrawOval 320 200 100 60 1\n"
    page.type_script(after)
    second = page.screen_pbm()
    f.check(page.eval("t2kPlayground.ok") and second != first
            and second == t2kdraw.run(after).get("pbm"),
            "an added line redraws the canvas as t2kdraw draws it")


def check_empty_window_note(page, t2kdraw, f):
    """Drawing before SetClipWindow gets t2kdraw's note; drawing after it does not."""
    for script, noted in (("OpenDisplay @w 1 @s\nDrawLine 0 0 100 100\n", True),
                          ("OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nDrawLine 0 0 9 9\n", False)):
        cli = [line for line in t2kdraw.run(script)["stderr"].splitlines() if ": note: " in line]
        page.type_script(script)
        shown = page.text("status")
        expected = cli[0][cli[0].index("note: "):] if cli else None
        f.check(bool(cli) == noted and (expected in shown if noted else "note:" not in shown),
                f"{'a' if noted else 'no'} note on an empty clip window ({shown[:60]!r})")


def check_downloads(page, t2kdraw, downloads, f):
    page.pick_example("showcase")
    expected = t2kdraw.run(page.eval("document.getElementById('script').value"))["pbm"]
    page.eval("document.getElementById('pbm').click()")
    f.check(wait_for_file(downloads, "showcase.pbm") == expected,
            "downloaded PBM equals t2kdraw's PBM")
    # At 2x on paper: dark pixels on white, each screen pixel a crisp 2 x 2 square.
    page.choose("scale", "2")
    page.choose("look", "paper")
    f.check(page.screen_pbm() == expected, "the canvas on paper still shows t2kdraw's pixels")
    page.eval("document.getElementById('png').click()")
    png = decode_png(wait_for_file(downloads, "showcase.png"))
    f.check(png is not None and png[:2] == (1280, 800)
            and png[2] == expected_png_rows(expected, 2, b"\0\0\0", b"\xff\xff\xff"),
            "downloaded PNG at 2x on paper is t2kdraw --scale 2 --paper's picture")
    page.choose("scale", "1")
    page.choose("look", "dark")


def check_link(page, f):
    """The address keeps the script: opening it again brings the same text back."""
    script = "# kept in the address\nFillRect 5 5 50 50  # \u00e9 \"quoted\" & #hash\n"
    page.type_script(script)
    page.wait("location.hash.startsWith('#z=') || location.hash.startsWith('#s=')")
    url = page.eval("location.href")
    page.send("Page.navigate", {"url": "about:blank"})  # leave, then come back by the link
    page.wait("location.href === 'about:blank'")
    page.open(url)
    f.check(page.eval("document.getElementById('script').value") == script,
            "a link reopens the script it was made from")
    page.pick_example("lines")
    page.wait("location.hash === '#ex=lines'")
    f.check(True, "an unchanged example is linked by its name")


# Every count and size as large as a word goes, in calls that draw the most they can.
HUGE_COUNTS = """OpenDisplay @w 4 @s
SetClipWindow -32768 -32768 32767 32767
SetZoom 4
DrawPointList 65535 words(1 2 3 4)
ReadRows 0 32767 @r
DrawOval 320 200 65535 65535 1
DrawArc 320 200 0 0 0 0 32767 65535
DrawStrokeText 65535 "WWWWWWWWWW" 0 0 65535
DrawBitmap bytes(ff ff) 65535 65535 0 0 65535 65535 7
DrawGrid 1
DrawTrack -32768 -32768 32767 32767 65535 65535
SaveBlock -32768 -32768 32767 32767
RestoreBlock
"""


def check_bounded(page, f):
    """Text of any size or kind gives an error or a run, and the page stays responsive."""
    cases = [
        ("10,000 full-screen fills", "OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\n"
                                     + "FillRect 0 0 639 399\nInvertRect 0 0 639 399\n" * 4999, True),
        ("one line too many", "SetOrMode\n" * 10001, False),
        ("two megabytes on one line", "#" + "x" * 2_000_000, False),
        ("huge counts", HUGE_COUNTS * 500, None),
        ("control characters", "".join(chr(c) for c in range(1, 32)) + "\x7f\x00FillRect", False),
    ]
    for what, script, runs in cases:
        started = time.monotonic()
        page.type_script(script)
        seconds = time.monotonic() - started
        ok = page.eval("t2kPlayground.ok")
        shown = page.text("status")
        f.check((runs is None or ok == runs) and (ok or "error:" in shown),
                f"{what}: {'runs' if ok else 'an error'} in {seconds:.2f} s ({shown[:70]!r})")


def check_slow_script(page, f):
    """A script that would run for seconds is stopped, and the page answers meanwhile."""
    # An oval outline far larger than the screen, clipped to the widest window, walks some 130,000
    # points in host units, about a quarter of a millisecond each in the page: 9,000 of them run
    # for seconds, several times the shorter limit set for this run, on a machine of any speed.
    script = "OpenDisplay @w 1 @s\nSetClipWindow -32768 -32768 32767 32767\n" + \
        "DrawOval 320 200 32767 32767 0\n" * 9000
    page.eval("t2kPlayground.runLimitMs = 300")
    runs = page.eval("t2kPlayground.runs")
    page.eval(f"(() => {{ const e = document.getElementById('script'); e.value = {json.dumps(script)};"
              " e.dispatchEvent(new Event('input')); })()")
    # The page answers while the worker runs: it can be seen busy, not only before and after.
    page.wait("t2kPlayground.busy()")
    f.check(page.eval("t2kPlayground.runs") == runs, "the page answers while a script runs")
    page.wait(f"t2kPlayground.runs > {runs} && t2kPlayground.settled()")
    shown = page.text("status")
    page.eval("t2kPlayground.runLimitMs = 0")
    f.check(not page.eval("t2kPlayground.ok") and ": error: the run took longer than 300 ms" in shown,
            f"a run of seconds stops with an error ({shown[:80]!r})")


def set_window(page, width, height):
    page.send("Emulation.setDeviceMetricsOverride",
              {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})


def check_layout(page, f):
    """The screen fits the window: never wider than the page, and in view on narrow windows."""
    page.pick_example("showcase")
    for width, height, scale in ((1500, 900, "1"), (1400, 900, "2"), (1000, 800, "1"),
                                 (1000, 800, "2"), (700, 700, "1")):
        set_window(page, width, height)
        page.choose("scale", scale)
        box = page.eval("""(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            const e = document.querySelector('.editor').getBoundingClientRect();
            return {left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width,
                    height: r.height, editorTop: e.top, editorBottom: e.bottom,
                    page: document.documentElement.scrollWidth, window: innerWidth}; })()""")
        what = f"{width} x {height} at {scale}x"
        f.check(box["page"] <= box["window"] and box["right"] <= box["window"],
                f"{what}: nothing runs off the side ({box['page']} of {box['window']} px)")
        f.check(abs(box["width"] / box["height"] - 642 / 402) < 0.01,
                f"{what}: the screen keeps its shape ({box['width']:.0f} x {box['height']:.0f})")
        if width >= 1500 and scale == "1":
            f.check(box["width"] == 642, f"{what}: with room, the screen is 640 pixels wide")
        if width <= 1000:
            f.check(box["bottom"] <= height and box["top"] < box["editorTop"]
                    and box["editorTop"] < height,
                    f"{what}: the screen is in view above the editor (screen ends at "
                    f"{box['bottom']:.0f}, editor starts at {box['editorTop']:.0f})")
    page.choose("scale", "1")
    set_window(page, 1500, 900)


def responsive_after(page, action):
    """Seconds from the start of `action` until the page answers an evaluation again."""
    started = time.monotonic()
    action()
    page.eval("1")
    return time.monotonic() - started


# The page answers big input within this (the check allows for a loaded test machine; a frozen
# page took tens of seconds).
ANSWER_SECONDS = 0.5


def check_huge_input(page, f):
    """Text past the limits, pasted or linked, is refused at once with a message; a script past
    them that is in the editor all the same is numbered only up to the limit."""
    page.type_script("SetOrMode\n" * 20000)
    shown = page.text("status")
    f.check("10001:1: error: the playground runs scripts of up to 10000 lines" in shown
            and page.eval("document.getElementById('gutter').textContent.split('\\n').length")
            < 10010, "20,000 lines: an error at line 10,001, and no more numbers than that")

    newlines = "\n" * (1 << 20)

    page.pick_example("lines")
    before = page.eval("document.getElementById('script').value")
    page.eval("(() => { const e = document.getElementById('script'); e.focus();"
              " e.setSelectionRange(e.value.length, e.value.length); })()")
    seconds = responsive_after(page, lambda: page.send("Input.insertText", {"text": newlines}))
    shown = page.text("status")
    f.check(seconds < ANSWER_SECONDS
            and page.eval("document.getElementById('script').value") == before
            and "The text was not inserted" in shown,
            f"pasting a megabyte of newlines: not inserted, said in {seconds * 1000:.0f} ms "
            f"({shown[-70:]!r})")

    base = page.eval("location.href.split('#')[0]")
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    bomb = deflate.compress(b"\n" * 2_000_000) + deflate.flush()
    bomb_link = base64.urlsafe_b64encode(bomb).decode().rstrip("=")
    for what, hash_, said in (
            (f"a {len(bomb)}-byte link to two million newlines", "#z=" + bomb_link, "too large"),
            ("a link cut short", "#z=" + bomb_link[:40], "could not be read"),
            ("a link that is no base64", "#z=%%%not-base64", "could not be read"),
            ("a link to bytes that are no UTF-8", "#z=" + base64.urlsafe_b64encode(
                zlib.compress(b"\xff\xfe", 9)[2:-4]).decode().rstrip("="), "could not be read"),
            ("a link to an unknown example", "#ex=nosuch", "names no script")):
        page.send("Page.navigate", {"url": "about:blank"})
        page.wait("location.href === 'about:blank'")
        started = time.monotonic()
        page.open(base + hash_)
        seconds = time.monotonic() - started
        shown = page.text("status")
        f.check(said in shown and page.eval("t2kPlayground.ok")
                and page.eval("document.getElementById('example').value") == "showcase",
                f"{what}: the showcase, and the page says the link {said} "
                f"({seconds:.2f} s to a picture; {shown.splitlines()[-1][:70]!r})")
    # The words stay until the script is edited.
    page.type_script("SetOrMode\n")
    f.check("showcase" not in page.text("status"), "an edit clears what was said of the link")


def check_picker_follows_edits(page, f):
    """The example picker names an example only while the script is that example."""
    page.pick_example("lines")
    page.type_script(page.eval("document.getElementById('script').value") + "SetOrMode\n")
    f.check(page.eval("document.getElementById('example').value") == "",
            "after an edit the picker no longer names the example")
    page.eval("document.getElementById('pbm').click()")
    page.pick_example("lines")
    f.check(page.eval("document.getElementById('example').value") == "lines",
            "picking the example again names it")


def check_start_shows_the_script(browser, url, examples, f):
    """Before the driver is ready the page shows the script and says what is starting."""
    page = Page(browser, None)
    page.send("Page.navigate", {"url": url.rstrip("/") + "/slow/"})
    page.wait("document.readyState !== 'loading' && document.getElementById('script')", timeout=10)
    text = page.eval("document.getElementById('script').value")
    shown = page.text("status")
    f.check(text == examples.get("showcase") and shown.startswith("Starting the driver")
            and not page.eval("t2kPlayground.ready"),
            f"while the driver loads: the showcase's text and {shown[:40]!r}")
    page.wait("t2kPlayground.ready && t2kPlayground.settled()", timeout=SLOW_SECONDS + 30)
    f.check(page.eval("t2kPlayground.ok") and "ran in" in page.text("status"),
            "then the picture, once the driver is ready")
    page.close()


def measure_showcase(page):
    page.pick_example("showcase")
    times = page.eval("""(async () => { const run = [], trip = [];
        for (let i = 0; i < 30; ++i) {
          await t2kPlayground.runNow();
          run.push(t2kPlayground.lastRunMs); trip.push(t2kPlayground.lastRoundTripMs);
        }
        return [run, trip]; })()""")
    for what, t in zip(("run in the worker (parse, run, trace, state)",
                        "edit to picture (worker round trip and drawing)"), times):
        print(f"showcase, {what}: median {statistics.median(t):.2f} ms, max {max(t):.2f} ms "
              f"over {len(t)} runs", flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--t2kdraw", required=True)
    ap.add_argument("--examples", required=True)
    ap.add_argument("--screenshot")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    args = ap.parse_args()

    if not os.access(args.chromium, os.X_OK):
        skip(f"no chromium at {args.chromium} (bash scripts/setup.sh web installs it)")
    if not os.access(args.t2kdraw, os.X_OK):
        skip(f"no native t2kdraw at {args.t2kdraw} to compare with (build the dev preset first)")
    if not (pathlib.Path(args.site) / "t2kweb.wasm").exists():
        print(f"FAIL: {args.site} has no t2kweb.wasm")
        return 1
    examples = sorted(pathlib.Path(args.examples).glob("*.t2k"))

    server = serve(args.site)
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    with tempfile.TemporaryDirectory(prefix="t2kweb-") as tmp:
        tmp = pathlib.Path(tmp)
        for d in ("profile", "downloads", "cli"):
            (tmp / d).mkdir()
        browser = Chromium(args.chromium, tmp / "profile")
        try:
            browser.send("Browser.getVersion", timeout=30)
        except (TimeoutError, ConnectionError, OSError) as e:
            browser.close()
            said = browser.log_path.read_bytes()[-2000:].decode("utf-8", "replace").strip()
            skip(f"chromium did not start ({e}): {said}")
        f = Failures()
        try:
            browser.send("Browser.setDownloadBehavior",
                         {"behavior": "allow", "downloadPath": str(tmp / "downloads")})
            page = Page(browser, url)
            t2kdraw = T2kdraw(args.t2kdraw, tmp / "cli")
            check_examples(page, t2kdraw, examples, f)
            check_version(page, t2kdraw, f)
            check_errors(page, t2kdraw, f)
            check_edit_redraws(page, t2kdraw, f)
            check_empty_window_note(page, t2kdraw, f)
            check_downloads(page, t2kdraw, tmp / "downloads", f)
            check_link(page, f)
            check_bounded(page, f)
            check_slow_script(page, f)
            check_picker_follows_edits(page, f)
            check_layout(page, f)
            check_huge_input(page, f)
            check_start_shows_the_script(
                browser, url, {p.stem: p.read_text(encoding="utf-8") for p in examples}, f)
            measure_showcase(page)
            if args.screenshot:
                shot = page.send("Page.captureScreenshot", {"format": "png"})["data"]
                pathlib.Path(args.screenshot).write_bytes(base64.b64decode(shot))
                print(f"screenshot: {args.screenshot}")
        except Exception as e:  # a broken page fails the test, with what broke
            f.check(False, f"the browser session broke: {type(e).__name__}: {e}")
        finally:
            browser.close()
            server.shutdown()
    if f.messages:
        print(f"{len(f.messages)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
