#!/usr/bin/env python3
"""Writes the hand-made seeds of the slot and engine fuzzers into fuzz/corpus/slots/ and engines/.

Each seed is a short host session in the input layout that fuzz_session.hpp (slots) or
engine_session.cpp (engines) describes; the engine corpus holds the same sessions but those that
need a short arena, and a few of its own. Seeds the
fuzzer found itself sit beside these under names starting with "found-"; this script leaves them
alone. The slot numbers and argument words come from the dispatch table, as `t2kdraw --list-slots`
prints it. Run it again after changing a seed:

    python3 fuzz/make_corpus.py [--t2kdraw build/dev/tools/t2kdraw/t2kdraw]

With --check it writes nothing and fails when a seed on disk differs from what it would write.
"""
import argparse
import pathlib
import re
import struct
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE / "corpus"
# The layout the seeds are written in: "slots" or "engines".
LAYOUT = "slots"

# Host layout of the seeds, as offsets in the host data block at A000:0000.
WORK_SEGMENT_CELL = 0xF000  # OpenDisplay's workSegmentOut
STATUS_CELL = 0xF002  # its status byte
LIMITS_CELLS = (0xF004, 0xF006)  # GetScreenLimits
ROWS_RECORD = 0xF010  # ReadRows' result record
TEXT = 0x0100  # a NUL-terminated string
COUNTED = 0x0180  # a counted string
POINTS = 0x0200  # a point list
BITMAP = 0x0400  # a bitmap

# From the dispatch table (load_slots): a slot's number by name (the first slot of a name that
# two slots share), and each slot's argument words, a far pointer counting two.
SLOT = {}
WORDS = []


def load_slots(t2kdraw):
    """Reads the slot list's rows: "  46  SetXorMode   0  -  -"."""
    listing = subprocess.run([str(t2kdraw), "--list-slots"], check=True, capture_output=True,
                             text=True).stdout
    for line in listing.splitlines():
        row = re.match(r"\s*(\d+)\s+(\w+)\s+(\d+)\s", line)
        if row is None:
            continue
        number, name, words = int(row[1]), row[2], int(row[3])
        if number != len(WORDS):
            sys.exit(f"make_corpus.py: slot {number} out of order in the slot list")
        SLOT.setdefault(name, number)
        WORDS.append(words)
    if not WORDS:
        sys.exit(f"make_corpus.py: '{t2kdraw} --list-slots' listed no slots")


def word(v):
    return struct.pack("<H", v & 0xFFFF)


class Write:
    """A pointer the driver writes through: A000:offset, or (A000 + index):offset; an index of
    D7xxh aims at the driver's ZoomTable (xx odd) or WorkBuffer (xx even)."""

    def __init__(self, offset, segment_index=0):
        self.offset, self.segment_index = offset, segment_index

    def encode(self):
        if LAYOUT == "slots":
            return word(self.segment_index) + word(self.offset)
        if self.segment_index >> 8 == 0xD7:  # mode 3: a driver block
            return bytes([3]) + word(self.segment_index) + word(self.offset)
        return bytes([0]) + word(self.segment_index) + word(self.offset)


class Image:
    """Engines only: a pointer into the driver's own image block, at `offset`."""

    def __init__(self, offset):
        self.offset = offset

    def encode(self):
        return bytes([2]) + word(0) + word(self.offset)


class Read:
    """A pointer the driver only reads: into the host block, or anywhere in the 1 MiB."""

    def __init__(self, offset, segment=0, anywhere=False):
        self.offset, self.segment, self.anywhere = offset, segment, anywhere

    def encode(self):
        return bytes([1 if self.anywhere else 0]) + word(self.segment) + word(self.offset)


class Seed:
    def __init__(self, short_arena=None, magic=0, magic_word=0, host=None):
        header = b""
        if LAYOUT == "slots":
            header = bytes([0 if short_arena is None else 1]) + word(short_arena or 0)
        self.short = short_arena is not None
        header += bytes([magic]) + word(magic_word)
        data = bytearray(host or default_host_data())
        self.data = bytearray(header + word(len(data)) + data)

    def call(self, slot, *args):
        """Calls a slot by name, or by number where two slots share the name."""
        number = slot if isinstance(slot, int) else SLOT[slot]
        words = sum(2 if isinstance(a, (Read, Write, Image)) else 1 for a in args)
        assert words == WORDS[number], f"{slot} takes {WORDS[number]} words"
        self.data.append(number)
        for a in args:
            self.data += a.encode() if isinstance(a, (Read, Write, Image)) else word(a)
        return self

    def open(self, max_zoom=1, slot="OpenDisplay"):
        return self.call(slot, Write(WORK_SEGMENT_CELL), max_zoom, Write(STATUS_CELL))

    def host_alloc(self, paragraphs):
        self.data += bytes([0xF0]) + word(paragraphs)
        return self

    def host_free(self, index):
        self.data += bytes([0xF1, index])
        return self

    def work_buffer_write(self, offset, payload):
        self.data += bytes([0xF2]) + word(offset) + bytes([len(payload)]) + payload
        return self

    def host_write(self, offset, payload):
        self.data += bytes([0xF3]) + word(offset) + bytes([len(payload)]) + payload
        return self

    def wrong_count(self, slot, *words):
        self.data += bytes([0xF4, slot, len(words)]) + b"".join(word(w) for w in words)
        return self

    def handshake(self, choice, magic_word=0):
        self.data += bytes([0xF5, choice]) + word(magic_word)
        return self

    def budget(self, sixteens):
        """Engines only: the next call runs the image with 16 * sixteens instructions."""
        self.data += bytes([0xF6]) + word(sixteens)
        return self


def default_host_data():
    data = bytearray(0x500)
    text = b"Hello, screen\0"
    data[TEXT:TEXT + len(text)] = text
    counted = b"\x05ABCDE"
    data[COUNTED:COUNTED + len(counted)] = counted
    points = [(100, 100), (1, 0), (0, 1), (-3, -3), (0, 0), (2, 0)]
    data[POINTS:POINTS + 4 * len(points)] = b"".join(struct.pack("<hh", *p) for p in points)
    data[BITMAP:BITMAP + 16] = bytes([0xFF, 0x81, 0xA5, 0x81, 0xBD, 0x81, 0xFF, 0x00] * 2)
    return bytes(data)


def drawing_context(seed, zoom=1):
    seed.call("SetClipWindow", 0, 0, 639 * zoom, 399 * zoom).call("SetOrigin", 0, 0)
    return seed.call("SetZoom", zoom).call("SetColor", 1)


def seeds():
    s = {}
    s["open-close"] = Seed().open().call("GetWorkBuffer").call("CloseDisplay")
    for zoom in (0, 2, 51, 52, 103, 0xFFFF):
        seed = Seed().open(zoom).call("SetZoom", zoom).call("GetZoom")
        s[f"open-maxzoom-{zoom}"] = seed.call("CloseDisplay")
    s["workspace-only"] = (Seed().open(4, "OpenWorkspace").call("GetWorkBuffer")
                           .call("SetZoom", 4).call("CloseWorkspace").call("GetWorkBuffer"))
    s["open-twice-close-twice"] = (Seed().open(2).open(8).call("GetZoom").call("CloseDisplay")
                                   .call("CloseDisplay").call("CloseWorkspace"))
    s["reopen-other-zoom"] = (Seed().open(2).call("SetZoom", 2).call("CloseDisplay").open(9)
                              .call("SetZoom", 9).call("SetZoom", 3).call("CloseDisplay"))
    s["attributes"] = (Seed().open().call("SetClipWindow", 10, 20, 300, 200)
                       .call("SetOrigin", 5, 6).call("SetColor", 0).call("MoveTo", 50, 60)
                       .call("PushAttributes").call("SetColor", 7).call("MoveRel", -5, 9)
                       .call("SetClipWindow", 0, 0, 0, 0).call("PopAttributes")
                       .call("GetColor").call("GetScreenLimits", Write(LIMITS_CELLS[0]),
                                              Write(LIMITS_CELLS[1])))
    s["limits-at-segment-end"] = Seed().call("GetScreenLimits", Write(0xFFFF, 0xFF),
                                             Write(0xFFFF, 0x1234))
    s["pop-zoom-after-close"] = (Seed().open(3).call("SetZoom", 3).call("PushAttributes")
                                 .call("CloseDisplay").call("PopAttributes").call("SetZoom", 3)
                                 .call("GetZoom"))
    lines = drawing_context(Seed().open())
    for x1, y1, x2, y2 in ((0, 0, 639, 399), (639, 0, 0, 399), (-100, 200, 800, 200),
                           (320, -50, 320, 500), (5, 5, 5, 5)):
        lines.call("DrawLine", x1, y1, x2, y2)
    lines.call("DrawLineRel", 30, 40).call("DrawDashedLine", 0, 10, 600, 390)
    lines.call("DrawDashedLineRel", -200, 0).call("DrawBoldLine", 10, 10, 200, 300)
    s["lines"] = lines.call("DrawBoldLineRel", 50, -50).call("CloseDisplay")
    zoomed = drawing_context(Seed().open(4), 4).call("SetOrigin", 100, 50)
    for x1, y1, x2, y2 in ((0, 0, 2555, 1595), (-32768, 0, 32767, 100), (0, 32767, 100, -32768)):
        zoomed.call("DrawLine", x1, y1, x2, y2).call("DrawBoldLine", x1, y1, x2, y2)
    s["lines-zoomed"] = zoomed.call("DrawLineRel", 3000, 3000).call("CloseDisplay")
    s["lines-without-table"] = drawing_context(Seed().open(1), 1).call("SetZoom", 5).call(
        "DrawLine", 0, 0, 1000, 1000).call("DrawDashedLine", 1000, 0, 0, 1000)
    rects = drawing_context(Seed().open())
    for name in ("FillRect", "InvertRect", "ClearRect"):
        rects.call(name, 0, 0, 639, 399).call(name, 3, 5, 12, 17).call(name, 17, 9, 2, 1)
        rects.call(name, -500, -500, 5000, 5000)
    rects.call("SetXorMode").call("FillRect", 100, 100, 200, 200).call("SetOrMode")
    s["rects"] = rects.call(48).call("InvertRect", 7, 7, 8, 8).call("CloseDisplay")  # SetXorMode
    s["rects-zoomed-origin"] = (drawing_context(Seed().open(2), 2).call("SetOrigin", 600, 380)
                                .call("FillRect", 0, 0, 1279, 799).call("SetOrigin", -20, -20)
                                .call("InvertRect", -4, -4, 60, 60))
    blocks = drawing_context(Seed().open()).call("FillRect", 0, 0, 639, 399)
    blocks.call("SaveBlock", 3, 10, 12, 19).call("ClearRect", 0, 0, 100, 100)
    blocks.call("RestoreBlock").call("RestoreBlock").call("SaveBlock", 8, 0, 8, 0)
    blocks.call("SaveBlock", 0, 0, 639, 199).call("RestoreBlock")
    s["blocks"] = blocks.call("SaveBlock", 600, 390, 639, 399).call("RestoreBlock")
    s["blocks-host-scribbles"] = (Seed().open().call("SaveBlock", 0, 0, 639, 199)
                                  .work_buffer_write(0, bytes(range(200)))
                                  .work_buffer_write(16300, b"\xAA" * 84).call("RestoreBlock"))
    s["blocks-out-of-limits"] = (Seed().open().call("SaveBlock", 639, 399, 0, 0)
                                 .call("RestoreBlock").call("SaveBlock", -8, -8, 700, 500)
                                 .call("RestoreBlock").call("SaveBlock", 0, 0, 639, 399)
                                 .call("RestoreBlock").call("SaveBlock", 0, 0, 32767, 32767)
                                 .call("RestoreBlock"))
    s["blocks-without-buffer"] = (Seed().call("SaveBlock", 0, 0, 100, 100).call("RestoreBlock")
                                  .call("ReadRows", 0, 10, Write(ROWS_RECORD)).open()
                                  .call("SaveBlock", 0, 0, 100, 100).call("CloseDisplay")
                                  .call("RestoreBlock"))
    rows = drawing_context(Seed().open()).call("FillRect", 0, 390, 639, 399)
    for first, count in ((390, 20), (0, 1), (0, 204), (399, 1), (100, 0)):
        rows.call("ReadRows", first, count, Write(ROWS_RECORD))
    s["read-rows"] = rows.call("ReadRows", 10, 5, Write(0xFFFC, 0xFF))
    rows = Seed().open()
    for first, count in ((-5, 10), (400, 3), (0, 205), (0, 400), (-32768, 32767), (200, -1)):
        rows.call("ReadRows", first, count, Write(ROWS_RECORD))
    s["read-rows-out-of-limits"] = rows
    s["short-no-room"] = Seed(short_arena=0).open().open(2, "OpenWorkspace").call("CloseDisplay")
    s["short-table-no-buffer"] = (Seed(short_arena=1062).open(2).call("SetZoom", 2)
                                  .call("DrawLine", 0, 0, 100, 100).call("SaveBlock", 0, 0, 9, 9)
                                  .call("RestoreBlock").call("CloseDisplay"))
    s["short-table-just-fits"] = (Seed(short_arena=1026 + 163 + 34).open(2).call("SetZoom", 2)
                                  .call("FillRect", 0, 0, 1279, 799).call("CloseDisplay"))
    s["short-table-refused"] = Seed(short_arena=3000).open(52, "OpenWorkspace").open(52)
    # The work buffer's reserve is L - 1,026 paragraphs: 0 here, and one too few after the close.
    s["short-exact-fit"] = (Seed(short_arena=1026).open().call("CloseDisplay").host_alloc(0)
                            .open().call("ReadRows", 0, 1, Write(ROWS_RECORD)))
    s["host-eats-memory"] = (Seed().host_alloc(7000).host_alloc(2000).open(2).host_free(0)
                             .call("CloseDisplay").open(2).host_alloc(100).host_free(0)
                             .host_free(0).call("CloseDisplay").open(103))
    s["host-holes"] = (Seed().host_alloc(1025).host_alloc(5).host_alloc(1030).host_alloc(7)
                       .host_free(0).host_free(1).open(2).call("SetZoom", 2)
                       .call("FillRect", 0, 0, 100, 100).call("CloseDisplay").host_alloc(0)
                       .host_free(2).open(1))
    text = drawing_context(Seed().open())
    text.call("DrawText", 20, Read(TEXT), 10, 20).call("DrawTextRel", -1, Read(TEXT), 0, 10)
    text.call("DrawStrokeText", 300, Read(TEXT), 50, 100, 3)
    text.call("DrawStrokeTextRel", 5, Read(TEXT), 0, 30, 1)
    text.call("DrawCountedText", Read(COUNTED), 0, 399)
    text.call("DrawCountedTextRel", Read(COUNTED), 8, 0)
    text.call("DrawCountedStrokeText", Read(COUNTED), 100, 200, 2)
    text.call("DrawCountedStrokeTextRel", Read(COUNTED), 100, 0, 0)
    s["text"] = text.call("ShowDriverIdentity")
    text = drawing_context(Seed().open())
    text.call("DrawText", 300, Read(0xFFF0, 0xF000, anywhere=True), 0, 100)
    text.call("DrawCountedText", Read(0, 0xE000, anywhere=True), 0, 200)
    text.call("DrawCountedStrokeText", Read(0xFFFF, 0xFFFF, anywhere=True), 0, 300, 4)
    s["text-read-anywhere"] = text.call("DrawStrokeText", -300, Read(0, 0, anywhere=True), 0, 50, 9)
    points = drawing_context(Seed().open())
    points.call("DrawPointList", 6, Read(POINTS)).call("DrawPointList", 0, Read(POINTS))
    points.call("DrawPointList", 32767, Read(0x8000, 0x9000, anywhere=True))
    points.call("DrawGrid", 10).call("DrawGridOffset", 10, 5, 0).call("DrawGrid", 0)
    s["points-grids"] = points.call("SetZoom", 0).call("DrawGrid", 1)
    bitmaps = drawing_context(Seed().open())
    for transform in range(8):
        bitmaps.call("DrawBitmap", Read(BITMAP), 8, 2, 10 + 20 * transform, 10, 15, 7, transform)
    bitmaps.call("DrawBitmap", Read(0, 0xE000, anywhere=True), 400, 80, 0, 0, 0, 0, 0)
    s["bitmaps"] = bitmaps.call("DrawBitmap", Read(BITMAP), 8, 2, 630, 395, 15, 7, 1)
    shapes = drawing_context(Seed().open())
    shapes.call("DrawOval", 320, 200, 100, 50, 0).call("DrawOval", 320, 200, 50, 50, 1)
    shapes.call("MoveTo", 100, 100).call("DrawOvalRel", 10, 10, 300, 20, 1)
    shapes.call("DrawTrack", 10, 10, 600, 380, 15, 1).call("DrawTrackRel", -300, 0, 9, 0)
    shapes.call("DrawArc", 320, 200, 80, 0, 900, 5, 1, 0)
    s["shapes"] = shapes.call("DrawArc", 0, 0, 32767, -3600, 3600, 100, 0, 1)
    cursor = drawing_context(Seed().open())
    cursor.call("DrawCursor", 320, 200, 1).call("DrawCursor", 635, 395, 1)
    cursor.call("SetCursorShape", 1, 30).call("DrawCursor", 0, 0, 1).call("DrawCursor", 0, 0, 0)
    s["cursor"] = cursor.call("SetCursorShape", 0, 10).call("DrawCursor", -5, 399, 1)
    s["handshakes-and-refusals"] = (Seed(magic=1).handshake(2, 0x1234).handshake(0).open()
                                    .wrong_count(0, 1, 2).wrong_count(51).wrong_count(52, 0)
                                    .wrong_count(255, 1, 2, 3).call("Reserved18", 1, 2, 3)
                                    .handshake(1).call("CloseDisplay"))
    s["magic-other"] = Seed(magic=2, magic_word=0).open().call("CloseDisplay")
    # The host aims result records into the driver's own blocks, then draws over what it wrote.
    aimed = drawing_context(Seed().open(2), 2)
    aimed.call("ReadRows", 0, 1, Write(0x20, 0xD701)).call("FillRect", 18, 0, 40, 1)
    aimed.call("InvertRect", 0, 18, 1, 40).call("DrawLine", 0, 0, 40, 40)
    aimed.call("GetScreenLimits", Write(0x0, 0xD701), Write(0x40, 0xD701))
    aimed.call("FillRect", 0, 0, 1279, 799).call("SaveBlock", 0, 0, 100, 100)
    aimed.call("ReadRows", 0, 1, Write(0x0, 0xD700)).call("RestoreBlock")
    s["aimed-at-driver-blocks"] = aimed.call("CloseDisplay")
    if LAYOUT == "engines":
        # Cells aimed into the image's own block, then drawing as usual.
        aimed = drawing_context(Seed().open())
        for offset in (0x0000, 0x0073, 0x0100, 0x2000, 0xB000, 0xFFFF):
            aimed.call("GetScreenLimits", Image(offset), Image(offset + 2))
            aimed.call("ReadRows", 0, 2, Image(offset)).call("DrawLine", 0, 0, 100, 100)
        s["aimed-at-image"] = aimed.call("OpenDisplay", Image(0x10), 1, Image(0x12))
        # Calls cut short part way: the open, a zoom change, a big fill and a save.
        for name, budget, seed in (("open", 400, Seed()),
                                   ("open-zoomed", 3000, Seed()),
                                   ("fill", 100, drawing_context(Seed().open())),
                                   ("save", 200, drawing_context(Seed().open()))):
            seed.budget(budget)
            if name == "open":
                seed.open()
            elif name == "open-zoomed":
                seed.open(50)
            elif name == "fill":
                seed.call("FillRect", 0, 0, 639, 399)
            else:
                seed.call("SaveBlock", 0, 0, 639, 199)
            s[f"cut-short-{name}"] = seed.call("CloseDisplay")
    return {name: seed for name, seed in s.items() if LAYOUT == "slots" or not seed.short}


class Hle:
    """A seed of the HLE target (layout in hle_target.cpp): the driver file at 2000h with the
    usual entries, calls on a stack at 3000:FFF0 with cells at 4000:0000, and after each call the
    answers of the services it calls, as bytes and words in the order the driver asks."""

    STACK = (0x3000, 0xFFF0)

    def __init__(self, segment=0x2000, paragraphs=0, table=None):
        self.segment = segment
        self.data = bytearray(word(segment) + word(paragraphs))
        self.data += bytes([1]) + b"".join(word(w) for w in table) if table else bytes([0])

    def write(self, segment, offset, payload):
        self.data += bytes([0xF0]) + word(segment) + word(offset) + bytes([len(payload)]) + payload
        return self

    def handshake(self, magic=0xA55A, answers=b""):
        self.write(0x4000, 0xFFF0, bytes(6) + word(magic))
        ss, sp = self.STACK
        self.write(ss, sp - 8, word(0x0100) + word(0x1234) + word(0xFFF0) + word(0x4000))
        self.data += bytes([0xF1]) + word(self.segment) + word(0) + word(ss) + word(sp - 8)
        self.data += answers
        return self

    def call(self, slot, *args, answers=b"", stack=None):
        number = slot if isinstance(slot, int) else SLOT[slot]
        words = sum(2 if isinstance(a, (Read, Write)) else 1 for a in args)
        assert words == WORDS[number], f"{slot} takes {WORDS[number]} words"
        self.data.append(number)
        for a in args:
            if isinstance(a, Write):  # into the cells at 4000:offset
                self.data += bytes([0]) + word(a.segment_index) + word(a.offset)
            elif isinstance(a, Read):
                self.data += a.encode()
            else:
                self.data += word(a)
        self.data += b"".join(word(w) for w in (stack or self.STACK))
        self.data += answers
        return self


def hle_seeds():
    honest = bytes([0])  # an honest answer to INT 21h and to the INT 10h functions but 0Fh
    mode = word(0x5003) + word(0x0000)  # INT 10h 0Fh: mode 3, page 0
    opened = mode + honest * 8
    s = {}
    seed = Hle().handshake().call("OpenDisplay", Write(0), 2, Write(2), answers=opened)
    seed.call("SetClipWindow", 0, 0, 639, 399).call("SetZoom", 2).call("DrawLine", 0, 0, 600, 300)
    seed.call("FillRect", 10, 10, 100, 100).call("SaveBlock", 0, 0, 63, 63).call("RestoreBlock")
    seed.call("ReadRows", 0, 4, Write(0x10)).call("GetScreenLimits", Write(0x20), Write(0x22))
    s["honest"] = seed.call("CloseDisplay", answers=honest * 6)
    s["notice-and-resize"] = (Hle(paragraphs=0x200).handshake(0xA55B, honest * 2)
                              .call("ShowDriverIdentity").handshake(0x1234, honest * 2))
    # Blocks "granted" at the top of memory and inside the driver file, errors on release.
    granted = mode + bytes([2]) + word(0xFFFF) + bytes([2]) + word(0x2000) + honest * 4
    seed = Hle().handshake().call("OpenDisplay", Write(0), 4, Write(2), answers=granted)
    seed.call("SetClipWindow", 0, 0, 2559, 1599).call("SetZoom", 4)
    seed.call("FillRect", 0, 0, 2559, 1599).call("SaveBlock", 0, 0, 639, 199).call("RestoreBlock")
    seed.call("ReadRows", 0, 200, Write(0x10)).call("DrawTrack", 0, 0, 2000, 1500, 40, 1)
    failing = (bytes([1]) + word(9) + word(0)) * 3
    s["granted-anywhere"] = seed.call("CloseDisplay", answers=honest * 2 + failing)
    # Every register made up, carry clear and set.
    made_up = bytes([3]) + b"".join(word(w) for w in (0x9000, 0x1000, 1, 2, 3, 4, 5, 6, 0))
    refused = bytes([3]) + b"".join(word(w) for w in (8, 0xFFFF, 1, 2, 3, 4, 5, 6, 1))
    s["made-up-registers"] = (Hle().handshake()
                              .call("OpenWorkspace", Write(0), 8, Write(2),
                                    answers=word(0xFFFF) * 2 + made_up + refused + honest * 4)
                              .call("SetZoom", 8).call("DrawOval", 100, 100, 50, 30, 1)
                              .call("CloseWorkspace", answers=bytes([1]) + word(7) + word(0)))
    # A file loaded at the top of memory with its own table, calls on wrapping stacks.
    table = [0x0400 + 2 * (slot % 7) for slot in range(52)]
    seed = Hle(segment=0xFFFF, paragraphs=1, table=table).handshake()
    seed.call("MoveTo", 5, 5, stack=(0xFFFF, 0x0002)).call("GetScreenLimits", Read(0, 0xFFFF, True),
                                                           Read(0xFFFF, 0xFFFF, True))
    s["wrapping"] = seed.call("DrawLine", 0, 0, 10, 10, stack=(0x0000, 0x0000))
    return s


def main():
    parser = argparse.ArgumentParser(description="Writes the slot fuzzer's hand-made seeds.")
    parser.add_argument("--t2kdraw", type=pathlib.Path,
                        default=HERE.parent / "build" / "dev" / "tools" / "t2kdraw" / "t2kdraw",
                        help="the t2kdraw whose --list-slots gives the slot table")
    parser.add_argument("--out", type=pathlib.Path, default=OUT, help="the folder of the corpus folders")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a seed on disk differs")
    options = parser.parse_args()
    load_slots(options.t2kdraw)
    stale = []
    global LAYOUT
    for LAYOUT in ("slots", "engines"):
        for name, seed in seeds().items():
            path = options.out / LAYOUT / name
            if options.check:
                if not path.is_file() or path.read_bytes() != bytes(seed.data):
                    stale.append(f"{LAYOUT}/{name}")
            else:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(bytes(seed.data))
    for name, seed in hle_seeds().items():
        path = options.out / "hle" / name
        if options.check:
            if not path.is_file() or path.read_bytes() != bytes(seed.data):
                stale.append(f"hle/{name}")
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(bytes(seed.data))
    if stale:
        sys.exit(f"make_corpus.py: seeds differ from {options.out}: {' '.join(stale)} "
                 "(run python3 fuzz/make_corpus.py)")


if __name__ == "__main__":
    main()
