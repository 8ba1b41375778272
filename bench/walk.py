#!/usr/bin/env python3
"""Long use: the app in a real window (Xvfb, 1280x720, fresh data folders, the development servers
that ./run starts) walked round and round with instant X clicks (xdotool) at the centres of its
controls: the main menu, its books, a book, a lesson video, settings, the star bank, the timetable,
the worksheet builder and a song overlay, back each time. The resident memory is sampled every 30 s.

Controls are found by name: the app, started with DORVIPAVREL_LOG_CONTROLS=1, writes the named
visible items with their centres in window pixels to stderr a moment after every page change and
every click. Each click is checked by what it must change (another page, a control that must
appear or go); when that has not happened after CHECK_S, the same click is sent again and counted.

Prints: RSS per round, the growth after the first round, the clicks that needed a second try.

Run: bench/walk.py [build folder] [--minutes M | --rounds N]   (default --minutes 20)
WALK_WRAP="heaptrack -o /tmp/walk" bench/walk.py --rounds 4 runs the app under a tool (RSS is then
the tool's own process: read the tool's figures instead).
"""
import os
import queue
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import Screen, free_display, proc_rss_mb, WIDTH, HEIGHT  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE_EVERY_S = 30.0
CHECK_S = 4.0        # a click has done nothing when its change has not come by then
TRIES = 3


class Dump:
    def __init__(self, serial):
        self.serial = serial     # pages shown so far
        self.controls = {}       # dotted path -> (x, y, a press there reaches it)


class App:
    """The app's process and what its control log says."""

    def __init__(self, argv, env):
        # A session of its own: a wrapping tool and the app end together.
        self.proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True, errors="replace", start_new_session=True)
        self.dumps = queue.Queue()
        self.lines = []       # the app's other messages, kept for the report
        self.pointer = []     # the last presses, releases and clicks the app dispatched, numbered
        self.pointer_count = 0
        self.last = Dump(0)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        current = None
        for line in self.proc.stderr:
            line = line.rstrip("\n")
            if line.startswith("controls begin "):
                current = Dump(int(line.split()[2]))
            elif line.startswith("controls end") and current is not None:
                self.dumps.put(current)
                current = None
            elif line.startswith("pointer "):
                self.pointer_count += 1
                self.pointer.append((self.pointer_count, line.split(" ", 1)[1]))
                del self.pointer[:-20]
            elif line.startswith("control ") and current is not None:
                parts = line.split()
                # Repeated paths (the cells of a strip) are told apart by their order: a#2, a#3...
                key, n = parts[1], 1
                while key in current.controls:
                    n += 1
                    key = "%s#%d" % (parts[1], n)
                current.controls[key] = (int(parts[2]), int(parts[3]), len(parts) > 4 and parts[4] == "hit")
            else:
                self.lines.append(line)
        self.dumps.put(None)

    def next_dump(self, timeout):
        try:
            d = self.dumps.get(timeout=max(timeout, 0.001))
        except queue.Empty:
            return None
        if d is None:
            raise RuntimeError("the app ended:\n" + "\n".join(self.lines[-30:]))
        self.last = d
        return d

    def drain(self):
        while not self.dumps.empty():
            self.next_dump(0)

    def wait_for(self, test, timeout):
        """The first new dump for which test holds, or None after timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            d = self.next_dump(deadline - time.monotonic())
            if d is not None and test(d):
                return d
        return None


def find(d, name):
    """Centre of the control whose dotted path is name or ends with it, when a press there reaches it."""
    for path, (x, y, hit) in d.controls.items():
        if (path == name or path.endswith("." + name)) and hit and 0 <= x < WIDTH and 0 <= y < HEIGHT:
            return (x, y)
    return None


def has(name):
    return lambda d, before: find(d, name) is not None


def lacks(name):
    return lambda d, before: find(d, name) is None


def page(root_name):
    """Another page shown since the click, and it is this one."""
    return lambda d, before: d.serial > before.serial and any(
        p == root_name or p.endswith("." + root_name) for p in d.controls)


class Walk:
    def __init__(self, app, display):
        self.app = app
        self.env = dict(os.environ, DISPLAY=display)
        self.clicks = 0
        self.retries = []   # (step, tries)
        self.slow = []      # steps whose change came after CHECK_S

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True)

    def settled(self, step, name, timeout=20):
        """The control's centre once two dumps in a row agree on it (nothing flies in any more)."""
        deadline = time.monotonic() + timeout
        prev = find(self.app.last, name)
        while time.monotonic() < deadline:
            d = self.app.next_dump(deadline - time.monotonic())
            if d is None:
                break
            pos = find(d, name)
            if pos is not None and pos == prev:
                return pos
            prev = pos
        raise RuntimeError("%s: no control %s at rest on the screen; it shows %s" %
                           (step, name, sorted(p for p, v in self.app.last.controls.items() if v[2])))

    def wait_after_click(self, name, test, before, check_s):
        """Whether test came true. False only once check_s has passed and the app, still
        answering, has shown the same page with the control in three dumps since the click; a
        busy app or another page on its way is waited for (up to a minute)."""
        start = time.monotonic()
        unchanged = 0
        while time.monotonic() - start < 60:
            d = self.app.next_dump(1.0)
            if d is None:
                continue
            if test(d):
                if time.monotonic() - start > check_s:
                    self.slow.append(name)
                return True
            if d.serial == before.serial and find(d, name) is not None:
                unchanged += 1
            if unchanged >= 3 and time.monotonic() - start >= check_s:
                return False
        return False

    def click(self, step, name, then, check_s=CHECK_S):
        """Click control name until then holds; count the clicks that needed another try."""
        for tries in range(1, TRIES + 1):
            pos = self.settled(step, name)
            before = self.app.last
            mark = self.app.pointer_count
            self.xdo("mousemove", "--sync", pos[0], pos[1], "click", "1")
            self.clicks += 1
            self.app.drain()
            done = self.wait_after_click(name, lambda d: then(d, before), before, check_s)
            if not done:
                seen = [line for n, line in self.app.pointer if n > mark]
                print("  %s: click at %s changed nothing; the app dispatched: %s" %
                      (step, pos, "; ".join(seen) or "nothing"))
            if done:
                if tries > 1:
                    self.retries.append((step, tries))
                    print("  %s: %d clicks" % (step, tries))
                return
        raise RuntimeError("%s: %d clicks on %s changed nothing" % (step, TRIES, name))


# Set-up once, on the fresh data folders: the grade, then the lesson video and a song downloaded.
FIRST = [
    ("grade 1", "sectionradio_mc._mc1", lambda d, b: True),
    ("grade chosen", "section_register_mc", page("main_page")),
    ("main -> books", "lessons_mc.lessons", has("books1.mathematics")),
    ("books -> book", "books1.mathematics", page("book_page")),
    ("download the video", "itemHolder_mc.download_mc", has("itemHolder_mc.remove_mc")),
    ("book -> main", "back_btn", page("main_page")),
    ("books -> main", "books1.back_mc", has("lessons_mc.song")),
    ("main -> song", "lessons_mc.song", page("song_page")),
    ("download a song", "itemHolder_mc.download_mc", has("itemHolder_mc.remove_mc")),
    ("song -> main", "back_btn", page("main_page")),
]

# One round: (what it is, control to click, what must hold afterwards).
ROUND = [
    ("main -> books", "lessons_mc.lessons", has("books1.mathematics")),
    ("books -> book", "books1.mathematics", page("book_page")),
    ("book -> video", "itemHolder_mc.hit_mc", page("video_page")),
    ("video -> book", "back_btn", page("book_page")),
    ("book -> main", "back_btn", page("main_page")),
    ("books -> main", "books1.back_mc", has("lessons_mc.lessons")),
    ("main -> settings", "toolbar_mc.setting_mc", page("setting_page")),
    ("settings -> main", "back_btn", page("main_page")),
    ("main -> bank", "lessons_mc.bank", page("bank_page")),
    ("bank -> main", "back_btn", page("main_page")),
    ("main -> timetable", "toolbar_mc.lessonprogram_mc", page("lessonprogram_page")),
    ("timetable -> main", "back_btn", page("main_page")),
    ("main -> worksheets", "lessons_mc.examplebuilder", page("examplebuilder1")),
    ("worksheets -> main", "back_btn", page("main_page")),
    ("main -> song", "lessons_mc.song", page("song_page")),
    ("song -> overlay", "itemHolder_mc.hit_mc", has("mp3player_module.controls.exit_mc")),
    ("overlay closed", "mp3player_module.controls.exit_mc", lacks("mp3player_module.controls.exit_mc")),
    ("song -> main", "back_btn", page("main_page")),
]


def start_servers(build, home):
    cache = open(os.path.join(build, "CMakeCache.txt")).read().splitlines()

    def port(key):
        url = next(line.split("=", 1)[1] for line in cache if line.startswith(key + ":"))
        return str(urllib.parse.urlsplit(url).port or 80)

    state = os.path.join(home, "server-state")
    os.makedirs(state)
    procs = [
        subprocess.Popen([sys.executable, os.path.join(ROOT, "tools/content_server.py"), "--root",
                          os.path.join(build, "content"), "--port", port("DORVI_CONTENT_SERVER"),
                          "--port-file", os.path.join(home, "content.port")], stderr=subprocess.DEVNULL),
        subprocess.Popen([sys.executable, os.path.join(ROOT, "tools/user_server.py"), "--state", state,
                          "--port", port("DORVI_USER_SERVER"), "--port-file", os.path.join(home, "user.port")],
                         stderr=subprocess.DEVNULL),
    ]
    for _ in range(100):
        if all(os.path.exists(os.path.join(home, f)) for f in ("content.port", "user.port")):
            break
        time.sleep(0.1)
    return procs


def main():
    args = sys.argv[1:]
    minutes, rounds = 20.0, None
    if "--minutes" in args:
        i = args.index("--minutes")
        minutes = float(args[i + 1])
        del args[i:i + 2]
    if "--rounds" in args:
        i = args.index("--rounds")
        rounds = int(args[i + 1])
        del args[i:i + 2]
    build = os.path.abspath(args[0] if args else os.path.join(ROOT, "build"))
    app_bin = os.path.join(build, "dorvipavrel")
    if not os.path.exists(app_bin) or not os.path.isdir(os.path.join(build, "content")):
        sys.exit("no app or demo content in %s: build first (./run or cmake --build)" % build)

    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    home = tempfile.mkdtemp(prefix="dorvi-walk-")
    servers = []
    app = None
    try:
        deadline = time.monotonic() + 10
        while True:
            try:
                Screen(display).close()
                break
            except RuntimeError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        servers = start_servers(build, home)
        if shutil.which("pulseaudio"):
            # A sound server with a null sink, so players play as they would on a device.
            servers.append(subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                 "--load=module-null-sink", "--load=module-native-protocol-unix"],
                env=dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL))
            for _ in range(50):
                if os.path.exists(os.path.join(home, "pulse", "native")):
                    break
                time.sleep(0.1)
        env = dict(os.environ)
        env.update({"DISPLAY": display, "HOME": home, "XDG_DATA_HOME": home + "/data",
                    "XDG_CONFIG_HOME": home + "/config", "XDG_CACHE_HOME": home + "/cache",
                    "XDG_RUNTIME_DIR": home, "DORVIPAVREL_LOG_CONTROLS": "1"})
        env.pop("QT_QPA_PLATFORM", None)
        app = App(os.environ.get("WALK_WRAP", "").split() + [app_bin], env)
        walk = Walk(app, display)
        run(walk, app, minutes, rounds)
    finally:
        if app:
            os.killpg(app.proc.pid, signal.SIGTERM if os.environ.get("WALK_WRAP") else signal.SIGKILL)
            app.proc.wait()
        for p in servers:
            p.terminate()
            p.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)


def app_pid(session):
    """The app's own process in the session (itself, or the child of a wrapping tool)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/comm" % entry) as f:
                comm = f.read().strip()
        except OSError:
            continue
        if int(fields[3]) == session and comm == "dorvipavrel":
            return int(entry)
    return session


def run(walk, app, minutes, rounds):
    pid = app_pid(app.proc.pid)
    for step, name, then in FIRST:
        walk.click(step, name, then, check_s=30 if "download" in step else CHECK_S)
    walk.retries, walk.slow = [], []   # the walk's figures start at the main menu
    start = time.monotonic()
    samples = [(0.0, proc_rss_mb(pid))]
    per_round = []
    print("  min   RSS MB   (every %.0f s)" % SAMPLE_EVERY_S)
    print("%5.1f  %7.1f  at the main menu" % (0, samples[0][1]))
    n = 0
    while True:
        elapsed = time.monotonic() - start
        if rounds is not None and n >= rounds or rounds is None and elapsed >= minutes * 60:
            break
        for step, name, then in ROUND:
            walk.click(step, name, then)
            now = time.monotonic() - start
            if now - samples[-1][0] >= SAMPLE_EVERY_S:
                samples.append((now, proc_rss_mb(pid)))
                print("%5.1f  %7.1f" % (now / 60, samples[-1][1]))
                sys.stdout.flush()
        n += 1
        per_round.append((time.monotonic() - start, proc_rss_mb(pid)))
        print("round %3d  %5.1f min  RSS %7.1f MB" % (n, per_round[-1][0] / 60, per_round[-1][1]))
        sys.stdout.flush()
    report(walk, app, samples, per_round)


def report(walk, app, samples, per_round):
    print()
    print("rounds %d, clicks %d, %.1f min" % (len(per_round), walk.clicks, per_round[-1][0] / 60 if per_round else 0))
    if per_round:
        first = per_round[0][1]
        later = [r for _, r in per_round[1:]] or [first]
        print("RSS after round 1: %.1f MB; after the last: %.1f MB; highest after round 1: %.1f MB" %
              (first, per_round[-1][1], max(later)))
        print("growth after the first round: %+.1f MB (%+.1f %%; aim within 10 %%)" %
              (per_round[-1][1] - first, 100.0 * (per_round[-1][1] - first) / first))
        if len(per_round) >= 4:
            half = len(per_round) // 2
            a = statistics.median(r for _, r in per_round[1:half + 1])
            b = statistics.median(r for _, r in per_round[half:])
            print("median RSS, first half of the later rounds %.1f MB, second half %.1f MB" % (a, b))
    print("clicks that needed a second try: %d%s" % (len(walk.retries), "".join(
        "\n  %s (%d clicks)" % r for r in walk.retries)))
    if walk.slow:
        print("changes that came later than %.0f s (not counted as missed): %d" % (CHECK_S, len(walk.slow)))
    warnings = [l for l in app.lines if "CRITICAL" in l or "WARNING" in l.upper()]
    if warnings:
        print("the app's warnings: %d, e.g. %s" % (len(warnings), warnings[0][:200]))


if __name__ == "__main__":
    main()
