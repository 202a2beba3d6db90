"""What the emulated instruments share: the waveform they serve, the log of what they
served, the fault they play, and the watch that ends them.

Times are time.monotonic(), the clock the tests' std::chrono::steady_clock reads, so a
test compares the served times with its own samples without any conversion.
"""

import argparse
import math
import os
import signal
import sys
import threading
import time

FAULTS = ("none", "close", "hang", "garbage", "overload", "slow", "mute")


def add_arguments(parser: argparse.ArgumentParser) -> None:
    parser.add_argument("--wave", choices=("ramp", "sine", "square", "constant"), default="ramp")
    parser.add_argument("--low", type=float, default=-5.0, help="the waveform's lowest value")
    parser.add_argument("--high", type=float, default=5.0, help="the waveform's highest value")
    parser.add_argument("--cycle", type=int, default=20, help="readings in one cycle of the waveform")
    parser.add_argument("--rate", type=float, default=0.0, help="readings a second at most (0: as fast as asked)")
    parser.add_argument("--fault", choices=FAULTS, default="none")
    parser.add_argument("--fault-after", type=float, default=1.0,
                        help="seconds after the first reading when the fault starts")
    parser.add_argument("--log", help="file that gets 'index time value' for each reading served")
    parser.add_argument("--lifetime", type=float, default=60.0, help="seconds after which the emulator ends itself")
    parser.add_argument("--quiet", action="store_true", help="no word on stderr about what is asked")


class Waveform:
    """Reading k of a known shape between low and high, rounded as the display shows it."""

    def __init__(self, args, decimals: int):
        self.args = args
        self.decimals = decimals

    def value(self, k: int) -> float:
        a, n = self.args, max(2, self.args.cycle)
        phase = k % n
        if a.wave == "ramp":
            v = a.low + (a.high - a.low) * phase / (n - 1)
        elif a.wave == "sine":
            v = (a.low + a.high) / 2 + (a.high - a.low) / 2 * math.sin(2 * math.pi * phase / n)
        elif a.wave == "square":
            v = a.high if phase < n // 2 else a.low
        else:
            v = a.low
        return round(v, self.decimals)


class Instrument:
    """The reading counter, the log, the pacing and the fault of one emulator."""

    def __init__(self, args, decimals: int):
        self.args = args
        self.wave = Waveform(args, decimals)
        self.count = 0
        self.first = None  # time of the first reading served
        self.last = None  # time of the last reading served
        self.log = open(args.log, "w", buffering=1) if args.log else None

    def fault_now(self) -> str:
        """The fault in force now: none before --fault-after; mute holds from the start."""
        a = self.args
        if a.fault == "mute":
            return "mute"
        if a.fault == "none" or self.first is None or time.monotonic() - self.first < a.fault_after:
            return "none"
        return a.fault

    def pace(self) -> None:
        """Waits for the next reading's slot: --rate, or 2 a second once slow."""
        rate = 2.0 if self.fault_now() == "slow" else self.args.rate
        if rate > 0 and self.last is not None:
            wait = self.last + 1.0 / rate - time.monotonic()
            if wait > 0:
                time.sleep(wait)

    def next_reading(self) -> tuple:
        """(index, value) of the next reading, logged at the time it is served; value None for an overload."""
        k = self.count
        self.count += 1
        now = time.monotonic()
        if self.first is None:
            self.first = now
        self.last = now
        value = None if self.fault_now() == "overload" else self.wave.value(k)
        if self.log:
            self.log.write(f"{k} {now:.6f} {'inf' if value is None else repr(value)}\n")
        return k, value

    def note(self, text: str) -> None:
        if not self.args.quiet:
            print(f"{os.path.basename(sys.argv[0])}: {text}", file=sys.stderr, flush=True)


def watch(lifetime: float) -> None:
    """Ends the process after lifetime seconds, or as soon as its parent is gone."""
    parent = os.getppid()
    try:  # the kernel's word when the parent dies, where it can give it
        import ctypes

        PR_SET_PDEATHSIG = 1
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass
    end = time.monotonic() + lifetime

    def run():
        while time.monotonic() < end and os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)

    threading.Thread(target=run, daemon=True).start()
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))


def ready(text: str) -> None:
    """The one line a test waits for before it connects."""
    print(text, flush=True)
