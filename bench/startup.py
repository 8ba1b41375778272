#!/usr/bin/env python3
"""Start-up of the app against a trivial Qt Quick window (one QML file through Qt's own `qml`
tool), started alternately, each five times, every run on an Xvfb server of its own at 1280x720.
Three kinds of start, each peer in the same kind of home:
  first    fresh data folders (the app opens the grade choice);
  restart  the same home a second time (Mesa's shader cache and the media registry are filled);
  daily    the start a child makes every day: a grade is stored, so the app goes straight to the
           main menu and its music, in a home that has seen one start before.
For each run: time until a window is mapped, time until the screen is no longer one uniform
colour (a screenshot every 50 ms), resident memory 5 s after the start and CPU time used in
those first 5 s; in the daily start also when the music is first heard, on a null sink of a
PulseAudio server of the bench's own (recorded with parec). Prints every run, the medians and the
app's ratios to the window.

Run: bench/startup.py [build folder] [--runs N] [--start first|restart|daily|all]
"""
import ctypes
import ctypes.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QML_TOOL = "/usr/lib/qt6/bin/qml"
WIDTH, HEIGHT = 1280, 720
SETTLE_S = 5.0
SHOT_EVERY_S = 0.05

TRIVIAL_QML = """import QtQuick
import QtQuick.Window
Window {
    width: 1280; height: 720; visible: true; color: "black"
    Rectangle { x: 100; y: 100; width: 400; height: 200; radius: 30; color: "#2aa9e0" }
    Text { x: 140; y: 320; text: "Hello"; font.pixelSize: 60; color: "white" }
}
"""

# ---- a little Xlib through ctypes: the root window's mapped children and its pixels ----------

X = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                         ctypes.POINTER(ctypes.c_uint)]
X.XFree.argtypes = [ctypes.c_void_p]
X.XCloseDisplay.argtypes = [ctypes.c_void_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormaps", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


X.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
# A window can go between listing and asking (the program's own short-lived windows): Xlib's
# default handler would end this script, so errors are only ignored.
X_ERROR_HANDLER_TYPE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
X_ERROR_HANDLER = X_ERROR_HANDLER_TYPE(lambda dpy, err: 0)
X.XSetErrorHandler.argtypes = [X_ERROR_HANDLER_TYPE]
X.XSetErrorHandler.restype = ctypes.c_void_p
X.XSetErrorHandler(X_ERROR_HANDLER)
IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class Screen:
    def __init__(self, display):
        self.dpy = X.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = X.XDefaultRootWindow(self.dpy)

    def close(self):
        X.XCloseDisplay(self.dpy)

    def window_mapped(self):
        root_ret, parent_ret = ctypes.c_ulong(), ctypes.c_ulong()
        kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not X.XQueryTree(self.dpy, self.root, ctypes.byref(root_ret), ctypes.byref(parent_ret),
                            ctypes.byref(kids), ctypes.byref(n)):
            return False
        try:
            for i in range(n.value):
                attrs = XWindowAttributes()
                if X.XGetWindowAttributes(self.dpy, kids[i], ctypes.byref(attrs)) and \
                        attrs.map_state == IS_VIEWABLE and attrs.width > 1 and attrs.height > 1:
                    return True
            return False
        finally:
            if kids:
                X.XFree(kids)

    def uniform(self):
        ptr = X.XGetImage(self.dpy, self.root, 0, 0, WIDTH, HEIGHT, ALL_PLANES, Z_PIXMAP)
        if not ptr:
            return True
        img = XImage.from_address(ptr)
        try:
            data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        finally:
            img.destroy_image(ptr)
        bpp = img.bits_per_pixel // 8
        first = data[:bpp]
        # 24-bit visuals keep one unused byte a pixel: compare the colour bytes only.
        if bpp == 4:
            first = data[:3]
            return data[0::4] == first[0:1] * (len(data) // 4) and data[1::4] == first[1:2] * (len(data) // 4) \
                and data[2::4] == first[2:3] * (len(data) // 4)
        return data == first * (len(data) // bpp)


# ---- one run -----------------------------------------------------------------------------------

def free_display():
    for n in range(300, 400):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return ":%d" % n
    raise RuntimeError("no free X display number")


def proc_cpu_s(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks   # utime + stime


def proc_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


class Pulse:
    """A PulseAudio server of the bench's own whose only sink is a null sink, and a recorder of
    that sink's monitor that notes when sound first arrives."""

    RATE = 22050

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="dorvi-pulse-")
        self.env = {"PULSE_RUNTIME_PATH": self.dir, "PULSE_STATE_PATH": self.dir,
                    "PULSE_SERVER": "unix:" + self.dir + "/native"}
        env = dict(os.environ)
        env.update(self.env)
        self.ok = subprocess.call(
            ["pulseaudio", "--daemonize=yes", "--exit-idle-time=60", "-n", "--log-target=stderr",
             "--log-level=error", "-L", "module-native-protocol-unix auth-anonymous=1 socket=%s/native" % self.dir,
             "-L", "module-null-sink sink_name=bench_null rate=%d channels=1" % self.RATE],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) == 0
        for _ in range(50):
            if not self.ok or subprocess.call(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL) == 0:
                break
            time.sleep(0.1)
        if self.ok:
            self.ok = subprocess.call(["pactl", "set-default-sink", "bench_null"], env=env) == 0
        self._env = env

    def record(self):
        """Starts recording; returns a function that gives the monotonic time sound was first
        heard (or None) and stops the recording."""
        import threading
        rec = subprocess.Popen(["parec", "-d", "bench_null.monitor", "--raw", "--format=s16le",
                                "--rate=%d" % self.RATE, "--channels=1", "--latency-msec=10"],
                               env=self._env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        heard = []

        def read():
            while not heard:
                chunk = rec.stdout.read(441)   # 10 ms
                if not chunk:
                    return
                samples = memoryview(chunk[: len(chunk) // 2 * 2]).cast("h")
                if any(abs(v) > 8 for v in samples):
                    heard.append(time.monotonic())

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        time.sleep(0.2)   # connected before the program starts

        def stop():
            rec.kill()
            rec.wait()
            reader.join(1)
            return heard[0] if heard else None
        return stop

    def close(self):
        if self.ok:
            subprocess.call(["pactl", "exit"], env=self._env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.dir, ignore_errors=True)


def make_home(kind):
    home = tempfile.mkdtemp(prefix="dorvi-startup-")
    if kind == "daily":
        # The grade the child chose at the first start.
        store = os.path.join(home, "data", "selunombrin", "dorvipavrel")
        os.makedirs(store)
        with open(os.path.join(store, "dorviPavrelStorage.json"), "w") as f:
            f.write('{"dorvipavrel_section": 1}')
    return home


def run_once(argv, extra_env, home, settle_s=SETTLE_S, pulse=None):
    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        screen = None
        while screen is None:
            try:
                screen = Screen(display)
            except RuntimeError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.02)
        env = dict(os.environ)
        env.update({"DISPLAY": display, "HOME": home, "XDG_DATA_HOME": home + "/data",
                    "XDG_CONFIG_HOME": home + "/config", "XDG_CACHE_HOME": home + "/cache",
                    "XDG_RUNTIME_DIR": home})
        env.pop("QT_QPA_PLATFORM", None)
        if pulse:
            env.update(pulse.env)
        env.update(extra_env)
        stop_recording = pulse.record() if pulse else None
        start = time.monotonic()
        proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        mapped = picture = None
        next_shot = start
        while time.monotonic() - start < settle_s:
            now = time.monotonic()
            if mapped is None and screen.window_mapped():
                mapped = now - start
            if picture is None and now >= next_shot:
                next_shot += SHOT_EVERY_S
                if not screen.uniform():
                    picture = time.monotonic() - start
            if proc.poll() is not None:
                break
            time.sleep(0.005)
        while time.monotonic() - start < settle_s and proc.poll() is None:
            time.sleep(0.01)
        alive = proc.poll() is None
        cpu = proc_cpu_s(proc.pid) if alive else float("nan")
        rss = proc_rss_mb(proc.pid) if alive else float("nan")
        proc.kill()
        proc.wait()
        heard = stop_recording() if stop_recording else None
        screen.close()
        return {"mapped": mapped, "picture": picture, "rss": rss, "cpu": cpu, "alive": alive,
                "music": None if heard is None else heard - start}
    finally:
        xvfb.terminate()
        xvfb.wait()


def ms(v):
    return "   -   " if v is None else "%7.0f" % (v * 1000)


def run_kind(kind, peers, runs, pulse):
    results = {name: [] for name, _, _ in peers}
    print()
    print("%s start" % kind)
    print("run  peer   mapped ms  picture ms  RSS MB  CPU 5 s%s" % ("  music ms" if kind == "daily" else ""))
    for i in range(runs):
        for name, argv, env in peers:
            home = make_home(kind)
            try:
                if kind != "first":
                    run_once(argv, env, home, settle_s=3.0)   # the start before, not measured
                r = run_once(argv, env, home, pulse=pulse if kind == "daily" and name == "app" else None)
            finally:
                shutil.rmtree(home, ignore_errors=True)
            results[name].append(r)
            music = ""
            if kind == "daily" and name == "app":
                music = "  %s" % ms(r["music"])
            print("%3d  %-5s %s     %s  %7.1f  %6.2f s%s%s" % (i + 1, name, ms(r["mapped"]), ms(r["picture"]), r["rss"],
                                                            r["cpu"], music, "" if r["alive"] else "  (exited early)"))
            sys.stdout.flush()

    def median(name, key):
        vals = [r[key] for r in results[name] if r[key] is not None]
        return statistics.median(vals) if vals else float("nan")

    print("median      mapped ms  picture ms  RSS MB  CPU 5 s")
    for name, _, _ in peers:
        print("%-10s  %9.0f  %10.0f  %6.1f  %6.2f s" % (name, median(name, "mapped") * 1000, median(name, "picture") * 1000,
                                                      median(name, "rss"), median(name, "cpu")))
    pic = median("app", "picture") / median("qml", "picture")
    mem = median("app", "rss") / median("qml", "rss")
    cpu = median("app", "cpu") / median("qml", "cpu")
    aims = " (aims: 1.3x, 1.2x, 2x)" if kind == "daily" else ""
    line = "%s start, app / trivial window: first picture %.2fx, memory %.2fx, CPU in the first 5 s %.2fx%s" % (
        kind, pic, mem, cpu, aims)
    if kind == "daily":
        heard = [r["music"] for r in results["app"] if r["music"] is not None]
        line += "; music first heard at %s ms (median of %d runs that had it; aim: within 1000 ms)" % (
            "%.0f" % (statistics.median(heard) * 1000) if heard else "-", len(heard))
    print(line)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    runs = 5
    if "--runs" in sys.argv:
        runs = int(sys.argv[sys.argv.index("--runs") + 1])
        args = [a for a in args if a != str(runs)]
    kinds = ["first", "restart", "daily"]
    if "--start" in sys.argv:
        chosen = sys.argv[sys.argv.index("--start") + 1]
        args = [a for a in args if a != chosen]
        if chosen != "all":
            kinds = [chosen]
    build = args[0] if args else os.path.join(ROOT, "build")
    app = os.path.join(build, "dorvipavrel")
    if not os.path.exists(app):
        sys.exit("no app at %s: build first" % app)
    if not os.path.exists(QML_TOOL):
        sys.exit("no %s: install Qt's qml tool (Debian package qml-qt6; tools/deps.sh --test does)" % QML_TOOL)
    qml_dir = tempfile.mkdtemp(prefix="dorvi-trivial-")
    qml_file = os.path.join(qml_dir, "trivial.qml")
    with open(qml_file, "w") as f:
        f.write(TRIVIAL_QML)
    pulse = Pulse() if "daily" in kinds else None
    if pulse and not pulse.ok:
        print("no PulseAudio server could be started: the music is not listened for")
        pulse = None
    peers = [("app", [app], {}), ("qml", [QML_TOOL, qml_file], {})]
    try:
        for kind in kinds:
            run_kind(kind, peers, runs, pulse)
    finally:
        if pulse:
            pulse.close()
        shutil.rmtree(qml_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
