#!/usr/bin/env python3
"""Crash test of the child's progress: kills the saver (tools/crashtest/crash_saver) with SIGKILL at
random moments while it saves stars, bank bonuses, films, timetables, gold bars and settings, and
after every kill checks from outside that the database is whole and holds every acknowledged save:
the sqlite3 shell on the desktop file, the sqlcipher shell on the device file with a key derived
here with hashlib. The next start of the saver checks the same through the app's own reads and
saves again.

First starts are killed too (--first-starts N): each on an empty home, at a random one of the file-
changing calls a first start makes (the seed copy, the start-up check, the first saves), through
the killpoint library (LD_PRELOAD); the next start on that home must find the progress whole, with
no damage to repair (a half-copied seed would be "damaged" and replaced: a false notice to the
parent).

Prints: kills, unusable, corrupt, lost (all 0 when the progress survives). Exit status 1 otherwise.

  tools/crash_test.py --kills 100 --first-starts 100 --profile desktop
  tools/crash_test.py --kills 1000 --profile android
"""

import argparse
import glob
import hashlib
import json
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def derive_key(password):
    s = ""
    while len(s) < 32:
        s += password
    b = s[:32].encode("utf-8")
    h = hashlib.sha256(len(b).to_bytes(2, "big") + b).hexdigest()
    return "".join(h[17 + 2 * k:19 + 2 * k] for k in range(16))


class Run:
    def __init__(self, args):
        self.args = args
        self.device = args.profile != "desktop"
        self.key = None
        if self.device:
            with open(args.password_file, encoding="utf-8") as f:
                self.key = derive_key(f.read())
        self.figures = {"kills": 0, "first": 0, "unusable": 0, "corrupt": 0, "lost": 0}
        self.problems = []
        self.acks = 0
        self.fresh_home()

    def fresh_home(self):
        self.home = tempfile.mkdtemp(prefix="crash_test-")
        self.expected = {"star": {}, "bank": [], "film": [], "time": {}, "gold": [], "setting": -1}

    def env(self, home=None):
        home = home or self.home
        e = dict(os.environ)
        e.update({
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "DORVIPAVREL_PLATFORM": self.args.profile,
            "DORVI_APP_DIR": self.args.app_dir,
            "QT_QPA_PLATFORM": "offscreen",
        })
        return e

    def problem(self, kind, text):
        self.figures[kind] += 1
        self.problems.append("%s: %s" % (kind, text))
        sys.stderr.write("crash_test: %s after kill %d: %s\n" % (kind, self.figures["kills"], text))
        # Everything from here on would count the same fault again.
        shutil.rmtree(self.home, ignore_errors=True)
        self.fresh_home()

    def take(self, line):
        parts = line.split()
        if not parts:
            return
        if parts[0] == "ack":
            self.acks += 1
            kind, key, value = parts[1], parts[2], parts[3]
            if kind == "star":
                self.expected["star"][key] = max(self.expected["star"].get(key, 0), int(value))
            elif kind == "bank":
                self.expected["bank"].append(key)
            elif kind == "film":
                self.expected["film"].append(key)
            elif kind == "time":
                self.expected["time"][key] = max(self.expected["time"].get(key, 0), int(value))
            elif kind == "gold":
                self.expected["gold"].append(key)
            elif kind == "setting":
                self.expected["setting"] = max(self.expected["setting"], int(value))

    def one_kill(self, rng):
        expected_file = os.path.join(self.home, "expected.json")
        os.makedirs(self.home, exist_ok=True)
        with open(expected_file, "w") as f:
            json.dump(self.expected, f)
        # Serial numbers grow from run to run, so a later timetable text always has a larger one.
        serial = (self.figures["kills"] + 1) * 1000000
        p = subprocess.Popen([self.args.saver, expected_file, str(serial)], env=self.env(),
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        early = rng.random() < 0.25   # a kill during the start: the seed copy, the check, a rollback
        # A busy machine can take seconds to start a process; only a minute without "ready" is a hang.
        deadline = time.monotonic() + (rng.uniform(0, 0.03) if early else 60.0)
        buf = b""
        ready = False
        failed = None
        while True:
            timeout = deadline - time.monotonic()
            if timeout <= 0:
                break
            r, _, _ = select.select([p.stdout], [], [], timeout)
            if not r:
                continue
            chunk = os.read(p.stdout.fileno(), 65536)
            if not chunk:
                break
            buf += chunk
            *lines, buf = buf.split(b"\n")
            for line in lines:
                text = line.decode()
                if text == "ready" and not ready:
                    ready = True
                    deadline = time.monotonic() + rng.uniform(0, self.args.max_delay_ms / 1000.0)
                elif text.startswith("unusable") or text.startswith("lost"):
                    failed = text
                else:
                    self.take(text)
            if failed:
                break
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
        p.wait()
        rest = p.stdout.read()
        p.stdout.close()
        for line in (buf + rest).split(b"\n"):
            text = line.decode()
            if text.startswith("unusable") or text.startswith("lost"):
                failed = failed or text
            elif text != "ready":
                self.take(text)
        self.figures["kills"] += 1
        if failed:
            self.problem("unusable" if failed.startswith("unusable") else "lost", failed)
            return
        if not early and not ready:
            self.problem("unusable", "the saver never became ready (exit %s)" % p.returncode)
            return
        self.check_outside()

    def start_until_ready(self, home, expected_file, extra_env=None, kill_after_ready=True):
        """Runs the saver on home until it says ready (or dies); returns (ready, failure line)."""
        env = self.env(home)
        env.update(extra_env or {})
        p = subprocess.Popen([self.args.saver, expected_file, "1"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ready, failed = False, None
        for raw in p.stdout:
            text = raw.decode().strip()
            if text == "ready":
                ready = True
                break
            if text.startswith("unusable") or text.startswith("lost"):
                failed = text
                break
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
        p.wait()
        p.stdout.close()
        return ready, failed

    def measure_first_start(self):
        """How many file-changing calls a first start makes before it is ready."""
        home = tempfile.mkdtemp(prefix="crash_test-first-")
        count = os.path.join(home, "calls")
        empty = os.path.join(home, "expected.json")
        with open(empty, "w") as f:
            json.dump({}, f)
        try:
            self.start_until_ready(home, empty, {"LD_PRELOAD": self.args.killpoint, "DORVI_KILL_AT": "count:" + count})
            with open(count) as f:
                return int(f.read().split()[0])
        finally:
            shutil.rmtree(home, ignore_errors=True)

    def first_start_kill(self, rng, calls):
        home = tempfile.mkdtemp(prefix="crash_test-first-")
        empty = os.path.join(home, "expected.json")
        with open(empty, "w") as f:
            json.dump({}, f)
        try:
            # Half at the start's own calls (the seed copy among them), half also over its first saves.
            at = rng.randint(1, calls if rng.random() < 0.5 else 2 * calls + 30)
            self.start_until_ready(home, empty, {"LD_PRELOAD": self.args.killpoint, "DORVI_KILL_AT": str(at)})
            self.figures["kills"] += 1
            self.figures["first"] += 1
            ready, failed = self.start_until_ready(home, empty)
            if failed or not ready:
                self.figures["unusable"] += 1
                why = failed or "never became ready"
                self.problems.append("unusable: first start killed at file call %d of %d, next start: %s"
                                     % (at, calls, why))
                sys.stderr.write("crash_test: first start killed at call %d: %s\n" % (at, why))
        finally:
            shutil.rmtree(home, ignore_errors=True)

    def shell(self, db, sql):
        if self.device:
            sql = ("PRAGMA key = \"x'%s'\";\nPRAGMA cipher = 'aes-128-cbc';\nPRAGMA cipher_page_size = 1024;\n"
                   % self.key) + sql
        r = subprocess.run(["sqlcipher" if self.device else "sqlite3", "-batch", db], input=sql.encode(),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        lines = [l for l in r.stdout.decode().splitlines() if not l.startswith("PRAGMA cipher command")]
        return lines, r.stderr.decode().strip()

    def check_outside(self):
        name = "info_protected.idev" if self.device else "info.idev"
        found = glob.glob(os.path.join(self.home, "data", "**", name), recursive=True)
        if not found:
            if any(self.expected[k] for k in ("star", "bank", "film", "time")):
                self.problem("lost", "the working database is gone")
            return
        db = found[0]
        # A copy of the files, so the shell's own rollback of a hot journal leaves the app's untouched.
        probe = os.path.join(self.home, "probe")
        shutil.rmtree(probe, ignore_errors=True)
        os.makedirs(probe)
        for suffix in ("", "-journal"):
            if os.path.exists(db + suffix):
                shutil.copyfile(db + suffix, os.path.join(probe, name + suffix))
        lines, err = self.shell(os.path.join(probe, name), "PRAGMA integrity_check;\n"
                                "SELECT 'S|'||file_name||'|'||max(star) FROM tbl_star_manager WHERE section='1' "
                                "AND book_name='mathematics' AND lesson_id='1' GROUP BY file_name;\n"
                                "SELECT 'B|'||score_name FROM tbl_bank;\n"
                                "SELECT 'F|'||name FROM tbl_film_animation WHERE section='1';\n"
                                "SELECT 'T|'||section||'|'||shanbeh FROM tbl_lesson_program;\n")
        if not lines or lines[0] != "ok":
            self.problem("corrupt", "integrity_check: %s %s" % (lines[:3], err))
            return
        stars, bank, films, times = {}, set(), set(), {}
        for line in lines[1:]:
            f = line.split("|")
            if f[0] == "S":
                stars[f[1]] = int(f[2])
            elif f[0] == "B":
                bank.add(f[1])
            elif f[0] == "F":
                films.add(f[1])
            elif f[0] == "T":
                times[f[1]] = int(f[2][1:] or 0)
        missing = [("star", k) for k, v in self.expected["star"].items() if stars.get(k, 0) < v]
        missing += [("bank", k) for k in self.expected["bank"] if k not in bank]
        missing += [("film", k) for k in self.expected["film"] if k not in films]
        missing += [("time", k) for k, v in self.expected["time"].items() if times.get(k, 0) < v]
        missing += self.check_settings()
        if missing:
            self.problem("lost", "acknowledged but missing: %s" % missing[:5])

    def check_settings(self):
        found = glob.glob(os.path.join(self.home, "data", "**", "dorviPavrelStorage.json"), recursive=True)
        wants = self.expected["gold"] or self.expected["setting"] >= 0
        if not found:
            return [("settings", "store missing")] if wants else []
        try:
            with open(found[0], encoding="utf-8") as f:
                store = json.load(f)
        except ValueError as e:
            return [("settings", "store not readable as JSON: %s" % e)]
        missing = [("gold", k) for k in self.expected["gold"]
                   if store.get("dorvi_shemsh1_mathematics_" + k) != "check"]
        if self.expected["setting"] >= 0 and store.get("user_sessions", -1) < self.expected["setting"]:
            missing.append(("setting", self.expected["setting"]))
        return missing


def main():
    build = os.environ.get("DORVI_BUILD_DIR", os.path.join(ROOT, "build"))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kills", type=int, default=100)
    ap.add_argument("--profile", default="desktop", choices=["desktop", "android"])
    ap.add_argument("--saver", default=os.path.join(build, "crash_saver"))
    ap.add_argument("--app-dir", default=os.path.join(build, "app"))
    ap.add_argument("--password-file", default=os.path.join(build, "generated", "db_password.txt"))
    ap.add_argument("--max-delay-ms", type=float, default=150.0, help="longest wait after the saver is ready")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--first-starts", type=int, default=0, help="first starts killed at a random file call")
    ap.add_argument("--killpoint", default=os.path.join(build, "libkillpoint.so"))
    args = ap.parse_args()
    if args.first_starts and "ASAN_OPTIONS" in os.environ:
        # The preloaded library cannot come before the sanitizer's runtime.
        sys.stderr.write("crash_test: no first-start kills under the sanitizers\n")
        args.first_starts = 0

    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    run = Run(args)
    started = time.monotonic()
    calls = run.measure_first_start() if args.first_starts else 0
    span = 2 * calls + 30 if calls else 0
    try:
        while run.figures["kills"] - run.figures["first"] < args.kills:
            run.one_kill(rng)
        while run.figures["first"] < args.first_starts:
            run.first_start_kill(rng, calls)
    finally:
        shutil.rmtree(run.home, ignore_errors=True)
    f = run.figures
    print("profile %s, seed %d, %.1f s, %d saves acknowledged: kills %d (first starts %d, at a random one of "
          "the %d file calls of a start and its first saves), unusable %d, corrupt %d, lost %d"
          % (args.profile, seed, time.monotonic() - started, run.acks, f["kills"], f["first"], span,
             f["unusable"], f["corrupt"], f["lost"]))
    for p in run.problems[:10]:
        print("  " + p)
    return 0 if f["unusable"] == f["corrupt"] == f["lost"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
