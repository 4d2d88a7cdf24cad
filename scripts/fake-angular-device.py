#!/usr/bin/env python3
"""A scripted angular test device for trying the service page's "Tavo" tab
without the instrument.

Makes a pty, a made-up sysfs tree in which the pty is an ftdi_sio port with
the USB description "ANGULAR TEST DEVICE", prints the tree's root and then
answers the host: A7 07 with two measured-value frames, A7 02 with the 256
frames of the profile asked for. Start the program with
ZYL_TAVO_TEST_SYSFS=<the printed root> (only for such tries: it points the
whole FTDI device scan there). Ctrl+C or SIGTERM ends it (the device is then
"unplugged").
"""

import math
import os
import select
import signal
import struct
import sys
import tempfile
import time
import tty

DESCRIPTION = "ANGULAR TEST DEVICE"


def put(path, text):
    with open(path, "w") as f:
        f.write(text + "\n")


def make_sysfs(root, node):
    dev = os.path.join(root, "devices/usb1/1-10")
    iface = os.path.join(dev, "1-10:1.0")
    tty_dir = os.path.join(iface, "ttyUSB0")
    driver = os.path.join(root, "bus/usb-serial/drivers/ftdi_sio")
    for d in (tty_dir, driver, os.path.join(root, "bus/usb-serial/devices"), os.path.join(root, "dev")):
        os.makedirs(d, exist_ok=True)
    for name, text in (("idVendor", "0403"), ("idProduct", "6001"), ("busnum", "1"), ("devnum", "10"),
                       ("bNumInterfaces", " 1"), ("product", DESCRIPTION), ("serial", "TV000001")):
        put(os.path.join(dev, name), text)
    put(os.path.join(iface, "bInterfaceNumber"), "00")
    put(os.path.join(tty_dir, "latency_timer"), "16")
    os.symlink(driver, os.path.join(tty_dir, "driver"))
    os.symlink(tty_dir, os.path.join(root, "bus/usb-serial/devices/ttyUSB0"))
    os.symlink(node, os.path.join(root, "dev/ttyUSB0"))


def frame(target, ident, chart, words):
    return struct.pack("<BBBBHHHH", 0xA7, target, ident, chart, *[w & 0xFFFF for w in words])


def values(t):
    # Value 1 drifts slowly so the display is seen to change.
    v1 = 12.5 + 2.0 * math.sin(t / 5.0)
    whole = int(v1)
    return (frame(8, 0, 0, [whole, int(round((v1 - whole) * 1000)), 512, 0])
            + frame(8, 1, 0, [4000, 0, 100, 0]))


def profile(chart, t):
    out = bytearray()
    centre = 512 + (200 if chart else -200) + 50 * math.sin(t)
    samples = [int(100 + 3000 * math.exp(-((i - centre) ** 2) / 4000.0)) for i in range(1024)]
    for ident in range(256):
        out += frame(3, ident, chart, samples[ident * 4:ident * 4 + 4])
    return bytes(out)


def main():
    master, slave = os.openpty()
    tty.setraw(slave)
    node = os.ttyname(slave)
    root = tempfile.mkdtemp(prefix="zyl-angular-sysfs-")
    make_sysfs(root, node)
    print(root, flush=True)
    running = [True]
    signal.signal(signal.SIGTERM, lambda *_: running.__setitem__(0, False))
    buf = bytearray()
    t0 = time.monotonic()
    try:
        while running[0]:
            r, _, _ = select.select([master], [], [], 0.1)
            if not r:
                continue
            buf += os.read(master, 4096)
            while len(buf) >= 12:
                if buf[0] != 0xA7:
                    del buf[0]
                    continue
                cmd, chart = buf[1], buf[3]
                del buf[:12]
                t = time.monotonic() - t0
                if cmd == 7:
                    os.write(master, values(t))
                elif cmd == 2 and chart in (0, 1):
                    os.write(master, profile(chart, t))
    except KeyboardInterrupt:
        pass
    os.close(master)
    return 0


if __name__ == "__main__":
    sys.exit(main())
