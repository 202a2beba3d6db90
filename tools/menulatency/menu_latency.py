#!/usr/bin/env python3
"""Click-to-menu latency of the real program, measured on the screen.

Usage: menu_latency.py PROGRAM [CLICKS [RUN_SECONDS [OUTPUT_FOLDER]]]   (20 clicks, 60 s)

Starts Xvfb (display :91) and openbox, the program on the paced simulated board, and
clicks "File" CLICKS times while idle, then CLICKS times at random moments during a run.
Each click is timed by menu_pixel until the pixels below "File" change, that is until the
popup is drawn, not merely mapped. Writes clicks.tsv and result.json, prints the medians
and the worst.
"""
import json, os, random, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
EXE = sys.argv[1]
CLICKS = int(sys.argv[2]) if len(sys.argv) > 2 else 20
SECONDS = float(sys.argv[3]) if len(sys.argv) > 3 else 60
OUT = sys.argv[4] if len(sys.argv) > 4 else "menu_latency"
os.makedirs(OUT, exist_ok=True)
disp = os.environ.get("MENU_LATENCY_DISPLAY", ":91")
PIXEL = os.path.join(tempfile.mkdtemp(prefix="quindral_pixel_"), "menu_pixel")
subprocess.run(["cc", "-O2", "-o", PIXEL, os.path.join(HERE, "menu_pixel.c"), "-lX11", "-lXtst"], check=True)
env = dict(os.environ, DISPLAY=disp, QUINDRAL_SIM_WAVEFORM="sine")
env.pop("QT_QPA_PLATFORM", None)
env.pop("QUINDRAL_SIM_NO_PACING", None)
data = tempfile.mkdtemp(prefix="quindral_latency_")
env["XDG_DATA_HOME"] = data
env["XDG_CONFIG_HOME"] = data

def sh(*a):
    return subprocess.run(a, env=env, capture_output=True, text=True, timeout=30).stdout.strip()

procs = []
def start(args, **kw):
    p = subprocess.Popen(args, env=env, **kw)
    procs.append(p)
    return p

try:
    start(["Xvfb", disp, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"])
    time.sleep(1.5)
    start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    prog = start([EXE])
    win = ""
    for _ in range(100):
        time.sleep(0.2)
        win = sh("xdotool", "search", "--onlyvisible", "--name", "Quindral$").split("\n")[0]
        if win:
            break
    assert win, "no window"
    time.sleep(2)
    geo = dict(l.split("=") for l in sh("xdotool", "getwindowgeometry", "--shell", win).split("\n") if "=" in l)
    cx, cy = int(geo["X"]), int(geo["Y"])
    sh("xdotool", "windowactivate", "--sync", win)
    shot = os.path.join(OUT, "before.png")
    sh("import", "-display", disp, "-window", "root", shot)
    # the acquisition button: the first red pixel in the toolbar band
    txt = subprocess.run(["convert", shot, "-crop", f"600x90+{cx}+{cy}", "+repage", "txt:-"],
                         capture_output=True, text=True).stdout
    best = None
    for line in txt.splitlines()[1:]:
        pos, _, rest = line.partition(":")
        x, y = map(int, pos.split(","))
        r, g, b = (int(float(v)) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
        if r > 150 and g < 60 and b < 60 and (best is None or (x, y) < best):
            best = (x, y)
    assert best, "no acquisition button"
    btn = (cx + best[0] + 2, cy + best[1])
    menu = (cx + 18, btn[1] - 20)  # "File" in the menu bar
    box = (cx + 6, menu[1] + 16, 60, 16)  # where the popup's first entries come

    def click():
        out = subprocess.run([PIXEL, str(menu[0]), str(menu[1])] + [str(v) for v in box], env=env,
                             capture_output=True, text=True, timeout=30).stdout.strip()
        v = float(out) if out else -1
        return v if v >= 0 else None

    rows = []
    for k in range(CLICKS):
        time.sleep(random.uniform(0.2, 0.6))
        rows.append(("idle", click()))
    # the total-time box, clicked so that the keys go to it and not to the menu bar
    sh("xdotool", "key", "Escape")
    sh("xdotool", "mousemove", str(cx + 656), str(btn[1] + 50), "click", "1")
    time.sleep(0.3)
    sh("xdotool", "key", "ctrl+a")
    sh("xdotool", "type", str(int(SECONDS)))
    sh("xdotool", "key", "Return")
    time.sleep(0.5)
    sh("xdotool", "mousemove", str(btn[0]), str(btn[1]), "click", "1")
    t0 = time.monotonic()
    time.sleep(0.5)
    sh("import", "-display", disp, "-window", "root", os.path.join(OUT, "recording.png"))
    gap = max(0.3, (SECONDS - 5) / CLICKS - 0.5)
    for k in range(CLICKS):
        time.sleep(random.uniform(0.1, 2 * gap))
        if time.monotonic() - t0 > SECONDS:
            break
        rows.append(("run", click()))
    with open(os.path.join(OUT, "clicks.tsv"), "w") as f:
        f.write("phase\tms\n")
        for phase, ms in rows:
            f.write(f"{phase}\t{ms}\n")

    def figures(phase):
        v = [ms for p, ms in rows if p == phase and ms is not None]
        missed = sum(1 for p, ms in rows if p == phase and ms is None)
        return dict(clicks=len(v), missed=missed, median_ms=statistics.median(v) if v else None,
                    worst_ms=max(v) if v else None, best_ms=min(v) if v else None)

    res = dict(idle=figures("idle"), run=figures("run"), load=os.getloadavg())
    json.dump(res, open(os.path.join(OUT, "result.json"), "w"), indent=1)
    print(json.dumps(res), flush=True)
finally:
    for p in reversed(procs):
        p.terminate()
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
