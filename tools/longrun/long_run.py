#!/usr/bin/env python3
"""A paced run of the real program under Xvfb and openbox on the simulated board.

Usage: long_run.py PROGRAM [SECONDS [OUTPUT_FOLDER]]   (2500 s by default)

Clicks the File menu 20 times while idle, types the total time, presses the acquisition
button and, every 10 s (give or take a random 5 s), reads the program's memory and clicks
the File menu, timing until the menu is on screen. The
journal's size, watched every 2 ms, dates each refresh: sample i of a flush is due
i * 10 ms after the first. Writes samples.tsv, flushes.tsv, result.json and pictures.
"""
import os, random, statistics, subprocess, sys, time, threading, tempfile, json

HERE = os.path.dirname(os.path.abspath(__file__))

EXE = sys.argv[1]
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 2500
OUT = sys.argv[3] if len(sys.argv) > 3 else "long_run"
os.makedirs(OUT, exist_ok=True)
disp = ":87"
CLICK = os.path.join(tempfile.mkdtemp(prefix="quindral_click_"), "menu_click")
# The popup timed until it is drawn (its pixels), not until it is mapped, which comes a pass
# of the event loop earlier and shows nothing yet.
subprocess.run(["cc", "-O2", "-o", CLICK, os.path.join(HERE, "..", "menulatency", "menu_pixel.c"), "-lX11", "-lXtst"],
               check=True)
env = dict(os.environ, DISPLAY=disp, QUINDRAL_SIM_WAVEFORM="sine")
env.pop("QT_QPA_PLATFORM", None)
data = tempfile.mkdtemp(prefix="quindral_long_")
env["XDG_DATA_HOME"] = data
journal = os.path.join(data, "QUINDRAL", "run.journal")

def sh(*a):
    return subprocess.run(a, env=env, capture_output=True, text=True, timeout=30).stdout.strip()

xvfb = subprocess.Popen(["nice", "-n", "-10", "Xvfb", disp, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"])
time.sleep(1.5)
wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(1.0)
prog = subprocess.Popen(["nice", "-n", "-10", EXE], env=env)
win = ""
for _ in range(100):
    time.sleep(0.2)
    win = sh("xdotool", "search", "--onlyvisible", "--name", "Quindral$").split("\n")[0]
    if win: break
assert win, "no window"
time.sleep(2)
geo = dict(l.split("=") for l in sh("xdotool", "getwindowgeometry", "--shell", win).split("\n") if "=" in l)
cx, cy = int(geo["X"]), int(geo["Y"])
pid = int(sh("xdotool", "getwindowpid", win) or prog.pid)
print("window", win, "client", cx, cy, "pid", prog.pid, flush=True)
# total time: the box has the keyboard at start
sh("xdotool", "windowactivate", "--sync", win)
sh("xdotool", "key", "ctrl+a")
sh("xdotool", "type", str(int(SECONDS)))
sh("xdotool", "key", "Return")
time.sleep(0.5)
shot = os.path.join(OUT, "before.png")
sh("import", "-display", disp, "-window", "root", shot)
# acquisition button: first red pixel in the toolbar band
txt = subprocess.run(["convert", shot, "-crop", f"600x90+{cx}+{cy}", "+repage", "txt:-"], capture_output=True, text=True).stdout
btn = None
best = None
for line in txt.splitlines()[1:]:
    pos, _, rest = line.partition(":")
    x, y = map(int, pos.split(","))
    rgb = rest.split("(")[1].split(")")[0].split(",")[:3]
    r, g, b = (int(float(v)) for v in rgb)
    if r > 150 and g < 60 and b < 60 and (best is None or (x, y) < best):
        best = (x, y)
if best: btn = (cx + best[0] + 2, cy + best[1])
assert btn, "no acquisition button"

first = [None]; last = [None]; sizes = []
stop = threading.Event()
def watch():
    prev = -1
    while not stop.is_set():
        try: s = os.path.getsize(journal)
        except OSError: s = -1
        t = time.monotonic()
        if s != prev:
            sizes.append((t, s)); prev = s
            if first[0] is None and s > 32: first[0] = t
        time.sleep(0.002)
threading.Thread(target=watch, daemon=True).start()

def rss():
    d = {}
    for l in open(f"/proc/{prog.pid}/status"):
        k, _, v = l.partition(":")
        if k in ("VmRSS", "VmHWM"): d[k] = int(v.split()[0])
    return d

def visible_windows():
    return set(sh("xdotool", "search", "--onlyvisible", "--pid", str(prog.pid), "").split())

menu = (cx + 18, btn[1] - 20)  # "File" in the menu bar
box = [cx + 6, menu[1] + 16, 60, 16]  # where the popup's first entries come

def menu_ms():
    out = subprocess.run([CLICK, str(menu[0]), str(menu[1])] + [str(v) for v in box], env=env, capture_output=True,
                         text=True, timeout=30).stdout.strip()
    return float(out) if out and float(out) >= 0 else None

idle = []
for _ in range(20):
    idle.append(menu_ms())
    time.sleep(0.5 + random.random())

sh("xdotool", "mousemove", str(btn[0]), str(btn[1]), "click", "1")
t0 = time.monotonic()
log = open(os.path.join(OUT, "samples.tsv"), "w")
log.write("elapsed_s\tjournal_samples\tVmRSS_kB\tVmHWM_kB\tmenu_ms\n")
print("button", btn, "menu", menu, flush=True)
worst = 0.0
during = []
k = 0
while True:
    time.sleep(5 + 10 * random.random())
    k += 1
    lat = menu_ms()
    during.append(lat)
    if k % 25 == 1:
        sh("xdotool", "mousemove", str(menu[0]), str(menu[1]), "click", "1")
        time.sleep(0.5)
        sh("import", "-display", disp, "-window", "root", os.path.join(OUT, f"menu_{k:04d}.png"))
        sh("xdotool", "key", "Escape")
        sh("xdotool", "mousemove", str(cx + 400), str(cy + 400))
    s = sizes[-1][1] if sizes else -1
    r = rss()
    worst = max(worst, lat if lat is not None else 9e9)
    log.write(f"{time.monotonic()-t0:.1f}\t{max(0,(s-32)//24)}\t{r.get('VmRSS')}\t{r.get('VmHWM')}\t{lat if lat is None else round(lat,1)}\n"); log.flush()
    if s >= 32 + 24 * (int(SECONDS * 100) + 2) or time.monotonic() - t0 > SECONDS + 120:
        break
time.sleep(1)
stop.set()
# A flush after sample i holds i + 1 records; the end record comes right after the last sample.
# The board's clock: no flush comes before its sample is due.
flushes = [(t, (size - 32) // 24) for t, size in sizes if size > 32]
base = min(t - (n - 1) * 0.01 for t, n in flushes[:-1]) if len(flushes) > 1 else first[0]
late = []
with open(os.path.join(OUT, "flushes.tsv"), "w") as f:
    f.write("t_s\trecords\tlate_ms\n")
    for t, n in flushes:
        lat = (t - base - (n - 1) * 0.01) * 1000
        f.write(f"{t - first[0]:.3f}\t{n}\t{lat:.1f}\n")
        late.append(lat)
lastt = sizes[-1][0]
samples = (sizes[-1][1] - 32) // 24 - 1
res = dict(samples=samples, first_to_end_record_s=lastt - first[0], last_sample_due_s=(samples - 1) * 0.01,
           worst_refresh_late_ms=max(late[:-1]) if len(late) > 1 else None,
           last_refresh_late_ms=late[-2] if len(late) > 1 else None, end_record_late_ms=late[-1] + 10 if late else None,  # after the last sample's due time
           worst_menu_ms=worst, rss_end=rss())

def figures(v):
    seen = [x for x in v if x is not None]
    return dict(clicks=len(v), missed=len(v) - len(seen), median_ms=statistics.median(seen) if seen else None,
                worst_ms=max(seen) if seen else None, best_ms=min(seen) if seen else None)
res["menu_idle"] = figures(idle)
res["menu_during_run"] = figures(during)
res["load_end"] = os.getloadavg()
sh("import", "-display", disp, "-window", "root", os.path.join(OUT, "after.png"))
json.dump(res, open(os.path.join(OUT, "result.json"), "w"), indent=1)
print(res, flush=True)
prog.terminate(); wm.terminate(); xvfb.terminate()
