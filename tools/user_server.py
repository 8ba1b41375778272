#!/usr/bin/env python3
"""Development user-management server, on 127.0.0.1 only.

Answers the app's form-encoded POSTs as the real scripts do:
  util/user_managment/user_settings.php        config=show_body_protect -> "1"
  util/user_managment/user_advance_report.php  stores the nine report fields -> "ok"
  util/class.shared/check_location.php         -> "0"
  util/versioncontroller/versioncontroller.php?Rnd=<n>  Name, Version -> no update
  util/user_managment/user_register.php        step 1 sends the code (always 1234 here) -> "0";
                                               step 2 (type=check) -> "0" when the code matches, else "1"

Control endpoints for tests:
  POST /__control  script=settings|location|version|register|report, and any of
                   reply=<raw text>, status=<http status>, close=1, delay_ms=<n>;
                   holds for every later request of that script until /__reset
  POST /__reset    drops the scripted replies, the request log and pending codes
  GET  /__requests JSON list of {method, path, query, fields, raw_body} of every app request
"""

import argparse
import json
import os
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SCRIPTS = {
    "/util/user_managment/user_settings.php": "settings",
    "/util/user_managment/user_advance_report.php": "report",
    "/util/class.shared/check_location.php": "location",
    "/util/versioncontroller/versioncontroller.php": "version",
    "/util/user_managment/user_register.php": "register",
}

REPORT_FIELDS = ("app_version", "attack_market", "device_name", "device_model", "os_name",
                 "device_serial", "section", "phone_number", "guid")

DEV_ACTIVATION_CODE = "1234"
MAX_BODY = 1024 * 1024
PHONE_RE = re.compile(r"09[0-9]{9}")
BAD_PHONE_TEXT = "شماره تلفن همراه وارد شده معتبر نیست"


def write_port_file(path, port):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write(str(port))
    os.replace(tmp, path)


def write_json_atomic(path, value):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
    os.replace(tmp, path)


class State:
    """Everything the handlers share; one lock, handlers run on several threads."""

    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.requests = []
        self.scripted = {}
        self.pending_codes = {}
        os.makedirs(folder, exist_ok=True)
        self.registered_path = os.path.join(folder, "registered.json")
        self.reports_path = os.path.join(folder, "reports.jsonl")

    def reset(self):
        with self.lock:
            self.requests.clear()
            self.scripted.clear()
            self.pending_codes.clear()

    def add_report(self, fields):
        record = {name: fields.get(name) for name in REPORT_FIELDS}
        record["received"] = time.time()
        with self.lock, open(self.reports_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(record, ensure_ascii=False) + "\n")

    def add_registered(self, phone, imei):
        with self.lock:
            try:
                with open(self.registered_path, encoding="utf-8") as f:
                    known = json.load(f)
            except (OSError, ValueError):
                known = {}
            known[phone] = {"imei": imei, "registered": time.time()}
            write_json_atomic(self.registered_path, known)


class UserHandler(BaseHTTPRequestHandler):
    server_version = "DorviUser/1.0"
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        sys.stderr.write("user_server: %s %s\n" % (self.address_string(), fmt % args))
        sys.stderr.flush()

    @property
    def state(self):
        return self.server.state

    # ---- dispatch ----

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        if parsed.path == "/__requests":
            with self.state.lock:
                body = json.dumps(self.state.requests, ensure_ascii=False)
            self._reply(200, body, "application/json; charset=utf-8")
            return
        if parsed.path.startswith("/links/") and re.fullmatch(r"/links/[a-z_]+", parsed.path):
            # Stand-in pages for the app's outside links (channel, profile, store).
            name = parsed.path[len("/links/"):]
            self._reply(200, "<!doctype html><title>%s</title><p>%s</p>" % (name, name),
                        "text/html; charset=utf-8")
            return
        if parsed.path in SCRIPTS:
            self._reply(405, "POST only\n")
            return
        self._reply(404, "not found\n")

    def do_POST(self):
        parsed = urllib.parse.urlsplit(self.path)
        raw = self._read_body()
        if raw is None:
            return
        text = raw.decode("utf-8", errors="replace")
        fields = urllib.parse.parse_qsl(text, keep_blank_values=True)

        if parsed.path == "/__control":
            self._control(dict(fields))
            return
        if parsed.path == "/__reset":
            self.state.reset()
            self._reply(200, "ok")
            return

        script = SCRIPTS.get(parsed.path)
        if script is None:
            self._reply(404, "not found\n")
            return

        with self.state.lock:
            self.state.requests.append({
                "method": "POST",
                "path": parsed.path,
                "query": parsed.query,
                "fields": [[k, v] for k, v in fields],
                "raw_body": text,
            })
            scripted = dict(self.state.scripted.get(script, {}))

        if scripted.get("delay_ms"):
            time.sleep(scripted["delay_ms"] / 1000.0)
        if scripted.get("close"):
            # No reply at all: the client sees the connection end.
            self.close_connection = True
            return

        status = scripted.get("status", 200)
        if "reply" in scripted:
            self._reply(status, scripted["reply"])
            return
        reply = getattr(self, "_script_" + script)(dict(fields), parse_query(parsed.query))
        self._reply(status, reply)

    # ---- the scripts ----

    def _script_settings(self, fields, query):
        return "1" if fields.get("config") == "show_body_protect" else "0"

    def _script_report(self, fields, query):
        self.state.add_report(fields)
        return "ok"

    def _script_location(self, fields, query):
        return "0"

    def _script_version(self, fields, query):
        return urllib.parse.urlencode([
            ("LastVersion", "-1"),
            ("AttackURL", ""),
            ("tapsell_show", "0"),
            ("tapsell_show_by_date", "0"),
            ("tapsell_show_by_date_bazaar", ""),
            ("force_download", "false"),
        ])

    def _script_register(self, fields, query):
        phone = fields.get("phone_number", "")
        if not PHONE_RE.fullmatch(phone):
            return BAD_PHONE_TEXT
        if fields.get("type") == "check":
            with self.state.lock:
                expected = self.state.pending_codes.get(phone)
            if expected is None or fields.get("send_active_code_from_user") != expected:
                return "1"
            with self.state.lock:
                self.state.pending_codes.pop(phone, None)
            self.state.add_registered(phone, fields.get("imei", ""))
            return "0"
        with self.state.lock:
            self.state.pending_codes[phone] = DEV_ACTIVATION_CODE
        sys.stderr.write("user_server: activation code for %s: %s\n" % (phone, DEV_ACTIVATION_CODE))
        sys.stderr.flush()
        return "0"

    # ---- helpers ----

    def _control(self, fields):
        script = fields.get("script", "")
        if script not in SCRIPTS.values():
            self._reply(400, "unknown script\n")
            return
        entry = {}
        try:
            if "reply" in fields:
                entry["reply"] = fields["reply"]
            if fields.get("status"):
                entry["status"] = int(fields["status"])
            if fields.get("close") == "1":
                entry["close"] = True
            if fields.get("delay_ms"):
                entry["delay_ms"] = max(0, int(fields["delay_ms"]))
        except ValueError:
            self._reply(400, "status and delay_ms are whole numbers\n")
            return
        with self.state.lock:
            self.state.scripted[script] = entry
        self._reply(200, "ok")

    def _read_body(self):
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            self._reply(413, "body too large\n")
            return None
        return self.rfile.read(length) if length else b""

    def _reply(self, status, text, content_type="text/plain; charset=utf-8"):
        body = text.encode("utf-8")
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass


def parse_query(query):
    return dict(urllib.parse.parse_qsl(query, keep_blank_values=True))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=8742, help="0 picks a free port")
    ap.add_argument("--port-file", help="written with the chosen port once listening")
    ap.add_argument("--state", required=True, help="folder for the stored reports and registrations")
    args = ap.parse_args()

    httpd = ThreadingHTTPServer(("127.0.0.1", args.port), UserHandler)
    httpd.daemon_threads = True
    httpd.state = State(os.path.realpath(args.state))
    port = httpd.server_address[1]
    if args.port_file:
        write_port_file(args.port_file, port)
    sys.stderr.write("user_server: listening on http://127.0.0.1:%d/\n" % port)
    sys.stderr.flush()
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
