#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into corpus/<target>/: a few small pictures within the
limits and a few files that break them, in the framing each target reads. Run it again after a
change to the framing; the seeds are committed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def runs(data):
    """Run-length tokens for `data`: runs of a repeated byte, literal blocks otherwise."""
    out = bytearray()
    i = 0
    while i < len(data):
        j = i
        while j < len(data) and j - i < 255 and data[j] == data[i]:
            j += 1
        if j - i >= 3:
            out += bytes([j - i, data[i]])
            i = j
            continue
        k = i
        while k < len(data) and k - i < 255 and not (
                k + 2 < len(data) and data[k] == data[k + 1] == data[k + 2]):
            k += 1
        k = max(k, i + 1)
        out += bytes([0, k - i]) + data[i:k]
        i = k
    return bytes(out)


def picture(height, width, colours, pattern, planar=True):
    """A decoded picture: header, colour entries, pixel data; then its encoding with an end marker."""
    entries = bytes((i * 37 + c * 80) & 0xFF for i in range(colours) for c in range(3))
    pixels = bytes(pattern(i) for i in range((40 if planar else 16) * width * height))
    return runs(bytes([height, width, colours]) + entries + pixels) + b"\x00\x00"


small = picture(1, 1, 1, lambda i: 0x80 >> (i % 8))
medium = picture(12, 20, 16, lambda i: (i // 7) & 0xFF)
full = picture(25, 40, 32, lambda i: 0xAA if (i // 40) % 2 else 0x0F)
cga_full = picture(25, 40, 4, lambda i: 0x1B, planar=False)

broken = {
    "empty": b"",
    "one-byte": b"\x07",
    "end-marker-only": b"\x00\x00",
    "zero-header": b"\x00\x03\x00\x00\x00\x00\x00",
    "height-26": bytes([0, 3, 26, 1, 1]) + b"\x00\x00",
    "width-41": bytes([0, 3, 1, 41, 1]) + b"\x00\x00",
    "colours-0": bytes([0, 3, 1, 1, 0]) + bytes([40, 0x55]) + b"\x00\x00",
    "cut-in-literal": bytes([0, 3, 1, 1, 1, 0, 16, 1, 2]),
    "count-without-byte": bytes([0, 3, 1, 1, 1, 4]),
    "run-past-64000": bytes([0, 3, 25, 40, 1]) + bytes([255, 0x11]) * 252 + b"\x00\x00",
    # Run pairs of one byte up to position 40,998, then a literal block that the read cuts.
    "literal-past-41000": bytes([0, 3, 1, 1, 1]) + bytes([1, 0x22]) * 20496 + bytes([0, 255]) + b"\x33" * 8,
}


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def load_input(first, second):
    return struct.pack("<H", len(first)) + first + second


# picture_load_fuzz: the two files of a run.
pairs = {
    "small-small": (small, small),
    "medium-small": (medium, small),
    "full-medium": (full, medium),
    "cga-full-small": (cga_full, small),
    "small-missing-end": (small, small[:-2]),
}
for name, data in broken.items():
    pairs[name + "-small"] = (data, small)
    pairs["small-" + name] = (small, data)
for name, (first, second) in pairs.items():
    write("picture_load_fuzz", name, load_input(first, second))


# picture_routines_fuzz: mode, flags, screen and source positions, row count, width, header
# length, planes' length, then the file.
def routine_input(mode, data, flags=0, screen=0, source=0, rows=8, width=1, header=0, planes=0):
    return struct.pack("<BBHHBBHH", mode, flags, screen, source, rows, width, header, planes) + data


routines = {
    "mcga-small": routine_input(3, small),
    "cga-small": routine_input(1, small),
    "none-small": routine_input(0, small),
    "mcga-full": routine_input(3, full, rows=200, width=40),
    "cga-full": routine_input(1, cga_full, rows=200, width=40),
    "mcga-medium-offset": routine_input(3, medium, screen=2576, source=160, rows=96, width=20),
    "cga-odd-line": routine_input(1, medium, screen=8192 + 324, rows=255, width=255),
    "mcga-short-header": routine_input(3, medium, flags=1, header=5),
    "mcga-short-planes": routine_input(3, full, flags=2, planes=1234),
    "cga-bottom-right": routine_input(1, small, screen=7758, rows=200, width=40),
}
for name, data in broken.items():
    routines["mcga-" + name] = routine_input(3, data)
for name, data in routines.items():
    write("picture_routines_fuzz", name, data)
