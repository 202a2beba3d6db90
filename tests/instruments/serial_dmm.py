#!/usr/bin/env python3
"""A handheld meter on a pseudo-terminal.

--protocol metex (driver metex-me31, 600/7n2): each request byte "D" gets one 14-byte
ASCII frame: mode (2), value (7), unit (4), carriage return, as "DC  1.234   V\\r".
--protocol fluke (driver fluke-dmm, as a 187): commands end with a carriage return; "ID"
gets the acknowledgement "0" and "FLUKE 187,V1.00,0012345678", and each "QM" gets "0" and
one reading "QM,+1.2340 V DC". That driver drops a reading of exactly 0.

Prints "READY <slave path>" once the terminal is open; the driver then opens that path
(conn=<path>). The emulator keeps the slave open itself, so that the driver's close after
its scan does not hang the line up.
"""

import argparse
import os
import random
import select
import sys
import time

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emulator  # noqa: E402

METEX_FRAME = 14


def metex_frame(value) -> bytes:
    if value is None:
        text = ".OL"
    else:
        text = f"{value:.3f}"
        if len(text) > 7:
            text = f"{value:.0f}"
    return f"DC{text:>7}{'V':>4}\r".encode("ascii")


def fluke_reading(value) -> bytes:
    body = "Out of range.V DC" if value is None else f"{value:+.4f} V DC"
    return f"0\rQM,{body}\r".encode("ascii")


def garbage(protocol: str) -> bytes:
    junk = bytes(random.choice(b"0123456789.-+ ACDVOLmhz") for _ in range(METEX_FRAME))
    # A metex frame needs a carriage return where none is; a fluke line is junk, yet a line.
    return junk if protocol == "metex" else junk + b"\r"


class Requests:
    """The requests the driver sent, from the bytes it wrote."""

    def __init__(self, protocol: str):
        self.protocol = protocol
        self.buffer = b""

    def take(self, data: bytes) -> list:
        if self.protocol == "metex":
            return ["D"] * data.count(b"D")
        self.buffer += data
        lines = self.buffer.split(b"\r")
        self.buffer = lines.pop()
        return [line.decode("ascii", "replace").strip().upper() for line in lines if line.strip()]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--protocol", choices=("metex", "fluke"), default="metex")
    emulator.add_arguments(parser)
    args, _ = parser.parse_known_args()
    # About what 600 baud carries for the metex, 14 characters of 10 bits; the fluke
    # driver paces itself (a query each 100 ms or so).
    parser.set_defaults(rate=4.0 if args.protocol == "metex" else 0.0)
    args = parser.parse_args()
    emulator.watch(args.lifetime)
    meter = emulator.Instrument(args, decimals=3)
    requests = Requests(args.protocol)

    master, slave = os.openpty()
    emulator.ready(f"READY {os.ttyname(slave)}")
    pending = False  # a reading asked for and not yet served
    while True:
        fault = meter.fault_now()
        if fault == "close":
            meter.note("closing the line")
            os.close(master)
            os.close(slave)
            return 0
        rate = 2.0 if fault == "slow" else args.rate
        due = meter.last + 1.0 / rate if rate > 0 and meter.last is not None else 0.0
        timeout = max(0.0, min(0.05, due - time.monotonic())) if pending else 0.05
        readable, _, _ = select.select([master], [], [], timeout)
        data = b""
        if readable:
            try:
                data = os.read(master, 256)
            except OSError:
                pass
        for request in requests.take(data):
            if fault in ("hang", "mute"):
                continue
            if request == "ID":
                os.write(master, b"0\rFLUKE 187,V1.00,0012345678\r")
            elif request in ("D", "QM"):
                pending = True
        if not pending or fault in ("hang", "mute") or time.monotonic() < due:
            continue
        pending = False
        if fault == "garbage":
            meter.last = time.monotonic()
            os.write(master, garbage(args.protocol))
            continue
        _, value = meter.next_reading()
        os.write(master, metex_frame(value) if args.protocol == "metex" else fluke_reading(value))


if __name__ == "__main__":
    sys.exit(main())
