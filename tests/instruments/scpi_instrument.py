#!/usr/bin/env python3
"""A SCPI instrument on a TCP port of 127.0.0.1 (raw socket, one command a line).

--kind dmm: a bench meter the scpi-dmm driver knows (34405A); each READ? is one reading
of the waveform, in volts.
--kind pps: a three-output power supply the scpi-pps driver knows (DP832); each query of
the first output's voltage is one reading, and its current that follows is the same
reading divided by --load ohms. The other outputs read 0 V and 0 A.

Prints "READY <port>" once it listens; the driver connects to tcp-raw/127.0.0.1/<port>.
Connections are served one after the other, as the driver makes them (a scan, then the
run's own).
"""

import argparse
import os
import random
import socket
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emulator  # noqa: E402

OVERLOAD = 9.9e37  # what such meters answer for "OL"


class Dmm:
    identity = "Agilent Technologies,34405A,MY53001234,1.02-1.00"

    def __init__(self, instrument):
        self.instrument = instrument

    def answer(self, command: str):
        c = command.upper()
        if c == "*IDN?":
            return self.identity
        if c == "*OPC?":
            return "1"
        if c.startswith("CONF?"):
            return '"VOLT +1.000000E+01,+1.000000E-05"'
        if c.startswith("READ?") or c.startswith("MEAS") and c.endswith("?"):
            self.instrument.pace()
            _, value = self.instrument.next_reading()
            return f"{OVERLOAD if value is None else value:+.8E}"
        if c.endswith("?"):
            return "0"
        return None


class Pps:
    identity = "RIGOL TECHNOLOGIES,DP832,DP8C123456789,00.01.14"

    def __init__(self, instrument, load: float):
        self.instrument = instrument
        self.load = load
        self.value = 0.0
        self.output = 1

    def answer(self, command: str):
        c = command.upper().lstrip(":")
        if c == "*IDN?":
            return self.identity
        if c == "*OPC?":
            return "1"
        if c.startswith("INST:NSEL "):
            self.output = int(c.split()[1]) if c.split()[1].isdigit() else 1
            return None
        if self.output != 1 and c.startswith("MEAS"):
            return "0.0000"
        if c.startswith("MEAS:VOLT"):
            self.instrument.pace()
            _, value = self.instrument.next_reading()
            self.value = value
            return f"{OVERLOAD if value is None else value:.4f}"
        if c.startswith("MEAS:CURR"):
            return f"{OVERLOAD if self.value is None else self.value / self.load:.4f}"
        if c.startswith("MEAS:POW"):
            v = self.value or 0.0
            return f"{v * v / self.load:.4f}"
        if c.startswith("OUTP") and c.endswith("?"):
            return "ON"
        if c.endswith("?"):
            return "0"
        return None


def serve(connection: socket.socket, device, instrument) -> bool:
    """Answers one connection until the driver closes it; False once the fault closed it."""
    buffer = b""
    while True:
        fault = instrument.fault_now()
        if fault == "close":
            instrument.note("closing the connection")
            connection.close()
            return False
        connection.settimeout(0.05)
        try:
            data = connection.recv(4096)
        except socket.timeout:
            continue
        except OSError:
            return True
        if not data:
            return True
        buffer += data
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            command = line.decode("ascii", "replace").strip()
            if not command:
                continue
            fault = instrument.fault_now()
            if fault in ("hang", "mute"):
                instrument.note(f"not answering {command!r}")
                continue
            if fault == "garbage":
                # Junk for every query, and no reading taken for it.
                if not command.endswith("?"):
                    continue
                reply = "".join(random.choice("#$%&@!~^") for _ in range(12))
            else:
                reply = device.answer(command)
            if reply is None:
                continue
            try:
                connection.sendall((reply + "\n").encode("ascii"))
            except OSError:
                return True


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kind", choices=("dmm", "pps"), default="dmm")
    parser.add_argument("--load", type=float, default=10.0, help="ohms between the supply's terminals (pps)")
    emulator.add_arguments(parser)
    args, _ = parser.parse_known_args()
    parser.set_defaults(rate=100.0 if args.kind == "dmm" else 0.0)
    args = parser.parse_args()
    emulator.watch(args.lifetime)
    instrument = emulator.Instrument(args, decimals=4)
    device = Dmm(instrument) if args.kind == "dmm" else Pps(instrument, args.load)

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    emulator.ready(f"READY {server.getsockname()[1]}")
    while True:
        connection, _ = server.accept()
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if not serve(connection, device, instrument):
            # A closed instrument stays closed: later connections are refused.
            server.close()
            while True:
                emulator.time.sleep(1.0)
        connection.close()


if __name__ == "__main__":
    sys.exit(main())
