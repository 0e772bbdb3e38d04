#!/usr/bin/python3
"""Draws the sample pictures that the viewer shows first (needs python3-pil).

Run from anywhere: the pictures are written next to this script.
"""
import math
import os
import random
import struct

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))


def out(name):
    return os.path.join(HERE, name)


def gradient(size, top, bottom):
    w, h = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(h):
        t = y / max(h - 1, 1)
        draw.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return image


def landscape(size, seed):
    w, h = size
    rnd = random.Random(seed)
    image = gradient(size, (40, 90, 170), (250, 190, 140))
    draw = ImageDraw.Draw(image)
    sun = (int(w * 0.72), int(h * 0.30))
    for r, c in ((h // 7, (255, 236, 170)), (h // 10, (255, 248, 220))):
        draw.ellipse([sun[0] - r, sun[1] - r, sun[0] + r, sun[1] + r], fill=c)
    for layer, colour in enumerate([(90, 100, 140), (60, 90, 90), (40, 70, 50)]):
        base = h * (0.55 + 0.1 * layer)
        points = [(0, h)]
        for x in range(0, w + 40, 40):
            y = base - (math.sin(x / w * (3 + layer) + seed) * 0.5 + 0.5) * h * 0.18
            points.append((x, y + rnd.uniform(-8, 8)))
        points.append((w, h))
        draw.polygon(points, fill=colour)
    lake = int(h * 0.8)
    water = gradient((w, h - lake), (70, 120, 170), (30, 60, 100))
    image.paste(water, (0, lake))
    for i in range(12):
        x = rnd.randint(0, w)
        y = rnd.randint(lake + 5, h - 5)
        draw.line([(x, y), (x + rnd.randint(30, 120), y)], fill=(200, 220, 240), width=2)
    for i in range(18):
        x, y = rnd.randint(0, w), int(h * 0.78) + rnd.randint(-10, 10)
        t = rnd.randint(h // 20, h // 9)
        draw.polygon([(x, y - t), (x - t // 3, y), (x + t // 3, y)], fill=(25, 60 + i * 3, 35))
    return image.filter(ImageFilter.SMOOTH)


def shapes(size, seed):
    rnd = random.Random(seed)
    w, h = size
    image = gradient(size, (250, 245, 235), (200, 215, 235))
    draw = ImageDraw.Draw(image, "RGBA")
    palette = [(230, 90, 70), (250, 180, 60), (70, 160, 140), (60, 110, 190), (150, 90, 170)]
    for i in range(40):
        c = palette[i % len(palette)] + (150,)
        x, y, r = rnd.randint(0, w), rnd.randint(0, h), rnd.randint(h // 20, h // 5)
        if i % 3 == 0:
            draw.ellipse([x - r, y - r, x + r, y + r], fill=c)
        elif i % 3 == 1:
            draw.rectangle([x - r, y - r // 2, x + r, y + r // 2], fill=c)
        else:
            draw.polygon([(x, y - r), (x - r, y + r), (x + r, y + r)], fill=c)
    return image


def rings(size):
    w, h = size
    image = Image.new("RGB", size)
    pixels = image.load()
    for y in range(h):
        for x in range(w):
            d = math.hypot(x - w / 2, y - h / 3)
            pixels[x, y] = (int(128 + 100 * math.sin(d / 18)), int(110 + 80 * math.cos(d / 31)),
                            int(170 + 70 * math.sin(y / 90)))
    return image


def jpeg_samples():
    landscape((1600, 1200), 1).save(out("landscape.jpg"), quality=85)
    shapes((640, 480), 2).save(out("photo2.jpg"), quality=88)
    shapes((640, 480), 10).save(out("photo10.jpg"), quality=88)
    landscape((640, 480), 3).save(out("photo1.jpg"), quality=88)
    tall = gradient((800, 2000), (20, 30, 80), (240, 160, 90))
    draw = ImageDraw.Draw(tall)
    for i in range(60):
        y = 1950 - i * 30
        draw.rectangle([360 - i, y, 440 + i, y + 20], outline=(255, 230, 180), width=3)
    tall.save(out("tall tower.jpg"), quality=85)
    # Stored on its side, with an EXIF orientation (6) that turns it upright.
    upright = landscape((480, 640), 4)
    exif = Image.Exif()
    exif[0x0112] = 6
    upright.transpose(Image.Transpose.ROTATE_90).save(out("turned.jpg"), quality=88, exif=exif)


def other_raster_samples():
    shapes((500, 375), 5).convert("P", palette=Image.Palette.ADAPTIVE, colors=64).save(
        out("shapes.gif"))
    rings((400, 300)).save(out("rings.bmp"))
    icon = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    draw = ImageDraw.Draw(icon)
    draw.ellipse([8, 8, 248, 248], fill=(60, 110, 190, 255))
    draw.ellipse([70, 70, 186, 186], fill=(250, 190, 70, 255))
    draw.polygon([(128, 20), (150, 110), (106, 110)], fill=(255, 255, 255, 255))
    icon.save(out("lumivue.ico"), sizes=[(16, 16), (32, 32), (48, 48), (256, 256)],
              bitmap_format="bmp")


# Windows metafiles, written record by record.

def wmf_record(function, *words, data=b""):
    body = struct.pack("<%dh" % len(words), *words) + data
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def colorref(r, g, b):
    return r | g << 8 | b << 16


def wmf_sample():
    def brush(c):
        return wmf_record(0x02FC, 0, data=struct.pack("<IH", c, 0))

    def pen(width, c):
        return wmf_record(0x02FA, 0, width, 0, data=struct.pack("<I", c))

    select, delete = (lambda i: wmf_record(0x012D, i)), (lambda i: wmf_record(0x01F0, i))
    font = wmf_record(0x02FB, -40, 0, 0, 0, 700,
                      data=bytes([0, 0, 0, 0, 0, 0, 0, 0]) + b"Arial\0")
    records = [wmf_record(0x020B, 0, 0), wmf_record(0x020C, 480, 640),
               brush(colorref(235, 240, 250)), select(0), wmf_record(0x041B, 480, 640, 0, 0),
               pen(4, colorref(40, 60, 110)), select(1),
               brush(colorref(250, 180, 60)), select(2), wmf_record(0x0418, 300, 300, 60, 60),
               delete(2), brush(colorref(70, 160, 140)), select(2),
               wmf_record(0x0324, 3, 340, 420, 470, 120, 600, 420),
               delete(2), brush(colorref(230, 90, 70)), select(2),
               wmf_record(0x061C, 40, 40, 460, 300, 330, 40),
               font, select(3), wmf_record(0x0102, 1),
               wmf_record(0x0209, data=struct.pack("<I", colorref(30, 40, 80)))]
    text = b"Lumivue WMF"
    records.append(wmf_record(0x0521, len(text), data=text + b"\0" * (len(text) % 2)
                              + struct.pack("<hh", 20, 340)))
    records.append(wmf_record(0x0000))
    body = b"".join(records)
    size_words = (18 + len(body)) // 2
    max_record = max(struct.unpack_from("<I", r)[0] for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, 4, max_record, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 640, 480, 96, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    with open(out("drawing.wmf"), "wb") as f:
        f.write(placeable + struct.pack("<H", checksum) + header + body)


def emr(kind, data):
    return struct.pack("<II", kind, 8 + len(data)) + data


def emf_sample():
    def brush(i, c):
        return emr(39, struct.pack("<IIII", i, 0, c, 0))

    def rect(l, t, r, b):
        return struct.pack("<iiii", l, t, r, b)

    select, delete = (lambda i: emr(37, struct.pack("<I", i))), (lambda i: emr(40, struct.pack("<I", i)))
    triangle = [(320, 40), (600, 440), (40, 440)]
    face = "Arial".encode("utf-16-le").ljust(64, b"\0")
    text = "Lumivue EMF"
    string = text.encode("utf-16-le")
    string += b"\0" * (-len(string) % 4)
    dx = struct.pack("<%dI" % len(text), *[{"i": 10, " ": 10, "u": 22, "m": 32, "v": 20, "e": 20}.get(c, 24) for c in text])
    text_record = emr(84, rect(0, 0, -1, -1) + struct.pack("<Iff", 1, 0, 0)
                      + struct.pack("<iiIIIiiiiI", 200, 230, len(text), 76, 0, 0, 0, -1, -1,
                                    76 + len(string))
                      + string + dx)
    records = [
        brush(1, colorref(250, 240, 225)), select(1), emr(43, rect(0, 0, 640, 480)),
        emr(38, struct.pack("<IIiiI", 2, 0, 5, 0, colorref(60, 40, 90))), select(2),
        delete(1), brush(1, colorref(60, 110, 190)), select(1),
        emr(3, rect(40, 40, 600, 440) + struct.pack("<I", 3)
            + b"".join(struct.pack("<ii", x, y) for x, y in triangle)),
        delete(1), brush(1, colorref(250, 190, 70)), select(1), emr(42, rect(230, 200, 410, 380)),
        delete(1), brush(1, colorref(230, 90, 70)), select(1),
        emr(44, rect(20, 20, 180, 120) + struct.pack("<ii", 30, 30)),
        emr(82, struct.pack("<IiiiiiBBBBBBBB", 3, -36, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0)
            + face),
        select(3), emr(18, struct.pack("<I", 1)), emr(24, struct.pack("<I", colorref(255, 255, 255))),
        text_record, emr(14, struct.pack("<III", 0, 16, 20)),
    ]
    body = b"".join(records)
    total = 88 + len(body)
    header = emr(1, rect(0, 0, 639, 479) + rect(0, 0, 16933, 12700)
                 + struct.pack("<IIIIHHIIIiiii", 0x464D4520, 0x10000, total, len(records) + 1, 4, 0,
                               0, 0, 0, 1024, 768, 271, 203))
    with open(out("drawing.emf"), "wb") as f:
        f.write(header + body)


if __name__ == "__main__":
    jpeg_samples()
    other_raster_samples()
    wmf_sample()
    emf_sample()
