#!/usr/bin/env python3
"""Runs Tessivar on a private X server and saves the screen as a person sees it (PNG).

Usage: tools/screenshot.py PROGRAM_COMMAND OUTPUT_DIR SECONDS
The program command runs with DISPLAY set to a display Xvfb chose itself.
"""
import os
import signal
import struct
import subprocess
import sys
import time
import zlib


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def xwd_to_png(xwd, path):
    fields = struct.unpack(">25I", xwd[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        raise SystemExit("only 32-bit screens are read")
    data = xwd[header_size + ncolors * 12:]
    rows = []
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + width * 4]
        rgb = bytearray()
        for x in range(width):
            b0, b1, b2, b3 = line[x * 4:x * 4 + 4]
            rgb += bytes((b2, b1, b0)) if byte_order == 0 else bytes((b1, b2, b3))
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    command, output, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    os.makedirs(output, exist_ok=True)
    server, display = start_xvfb()
    environment = dict(os.environ, DISPLAY=display)
    environment.pop("TESSIVAR_HEADLESS", None)
    program = subprocess.Popen(["bash", "-c", command], env=environment, start_new_session=True)
    try:
        for shot in range(1, 4):
            time.sleep(seconds / 3)
            if program.poll() is not None:
                raise SystemExit("the program ended before the picture")
            xwd = subprocess.run(["xwd", "-root", "-silent", "-display", display], check=True,
                                 stdout=subprocess.PIPE).stdout
            path = os.path.join(output, "screen-%d.png" % shot)
            xwd_to_png(xwd, path)
            print(path)
    finally:
        os.killpg(program.pid, signal.SIGTERM)
        program.wait()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
