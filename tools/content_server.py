#!/usr/bin/env python3
"""Development content server: static files below --root, on 127.0.0.1 only.

The app downloads whole files from <base>/assets/...; this server stands in for the real one.
Test hooks, chosen by the query of a request:
  ?fault=cut40     announce the whole Content-Length, close after 40 % of the body
  ?fault=nolength  send the body without Content-Length (the close ends it)
  ?fault=slow      send the body in ten pieces with small sleeps (about 1 s in all)
  ?fault=500       answer 500
  ?fault=204, ?fault=304   answer that status with no body
  ?fault=302nolocation     answer 302 with a body but no Location
  ?fault=loop      answer 302 pointing at the same address, for ever
Replies that must not be stored as the file (the app refuses each):
  ?fault=html      200 with an HTML error page;  ?fault=json  200 with a JSON body
  ?fault=empty     200 with Content-Length: 0
  ?fault=chunkbadhex   chunked, its first chunk size is not hex (the body reads as empty)
  ?fault=gzip      the file gzip-compressed with Content-Encoding: gzip, which nobody asked for
  ?fault=cut40nolength HTTP/1.1, no length, not chunked, the connection closed after 40 %
  ?fault=chunkcut  chunked, cut inside a chunk-size line after about half the file
  ?fault=206       206 with a Content-Range of the first half
  ?fault=drip      the file with its length, one byte every 1/rate s (&rate=, default 1)
And one that must be: ?fault=chunked, the whole file in 64 KiB chunks.
A path that starts with /slow/ is served as the rest of the path with ?fault=slow, and one that
starts with /fault/<name>/ as the rest with ?fault=<name>, so a whole base address can be made slow
or faulty for code that builds its own addresses.
"""

import argparse
import gzip
import json
import os
import posixpath
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SLOW_PIECES = 10
SLOW_PAUSE_S = 0.1
CHUNK = 64 * 1024


def write_port_file(path, port):
    # Written to a temporary name and renamed, so a reader never sees half a number.
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write(str(port))
    os.replace(tmp, path)


class ContentHandler(BaseHTTPRequestHandler):
    server_version = "DorviContent/1.0"
    # HTTP/1.0: every reply ends the connection, which the close-delimited hooks need anyway.
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        self._serve(send_body=True)

    def do_HEAD(self):
        self._serve(send_body=False)

    def log_message(self, fmt, *args):
        sys.stderr.write("content_server: %s %s\n" % (self.address_string(), fmt % args))
        sys.stderr.flush()

    def _resolve(self, url_path):
        """The file for a request path, or None when it is missing or outside the root."""
        decoded = urllib.parse.unquote(url_path)
        if "\x00" in decoded or "\\" in decoded:
            return None
        parts = [p for p in decoded.split("/") if p not in ("", ".")]
        if any(p == ".." for p in parts):
            return None
        root = self.server.root
        candidate = os.path.realpath(os.path.join(root, *parts)) if parts else root
        # realpath also catches symbolic links that point out of the root.
        if candidate != root and not candidate.startswith(root + os.sep):
            return None
        if not os.path.isfile(candidate):
            return None
        return candidate

    def _serve(self, send_body):
        parsed = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(parsed.query, keep_blank_values=True))
        fault = query.get("fault", "")
        path_part = parsed.path
        if path_part.startswith("/slow/"):
            path_part = path_part[len("/slow"):]
            fault = fault or "slow"
        elif path_part.startswith("/fault/"):
            name, _, rest = path_part[len("/fault/"):].partition("/")
            path_part = "/" + rest
            fault = fault or name

        if fault == "500":
            self._plain(500, b"internal error (fault hook)\n", send_body)
            return
        if fault in ("204", "304"):
            self.send_response(int(fault))
            self.end_headers()
            return
        if fault == "302nolocation":
            self._plain(302, b"moved, but nobody says where\n", send_body)
            return
        if fault == "loop":
            self.send_response(302)
            self.send_header("Location", self.path)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return

        path = self._resolve(path_part)
        if path is None:
            self._plain(404, b"not found\n", send_body)
            return

        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            self._plain(404, b"not found\n", send_body)
            return

        if self._refused_reply(fault, query, data, send_body):
            return

        self.send_response(200)
        self.send_header("Content-Type", guess_type(path))
        if fault != "nolength":
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if not send_body:
            return

        try:
            if fault == "cut40":
                self.wfile.write(data[: len(data) * 40 // 100])
                self.wfile.flush()
                self.close_connection = True
            elif fault == "slow":
                step = max(1, -(-len(data) // SLOW_PIECES))
                for start in range(0, len(data), step):
                    self.wfile.write(data[start:start + step])
                    self.wfile.flush()
                    time.sleep(SLOW_PAUSE_S)
            else:
                for start in range(0, len(data), CHUNK):
                    self.wfile.write(data[start:start + CHUNK])
        except (BrokenPipeError, ConnectionResetError):
            # The client cancelled; nothing to clean up.
            pass

    def _raw(self, head, body_parts, pause=0.0):
        """Writes a reply byte for byte, past the handler's own header logic."""
        try:
            self.wfile.write(head.encode("latin-1"))
            for part in body_parts:
                self.wfile.write(part)
                self.wfile.flush()
                if pause:
                    time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def _refused_reply(self, fault, query, data, send_body):
        """The fault replies whose body is not the file; True when one was sent."""
        if fault == "html":
            body = b"<!DOCTYPE html><html><body><h1>Service unavailable</h1></body></html>\n"
            self._plain(200, body, send_body, "text/html; charset=utf-8")
        elif fault == "json":
            body = json.dumps({"error": "quota exceeded", "code": 509}).encode()
            self._plain(200, body, send_body, "application/json")
        elif fault == "empty":
            self._plain(200, b"", send_body, guess_type(self.path.split("?")[0]))
        elif fault == "gzip":
            self._plain(200, gzip.compress(data), send_body, guess_type(self.path.split("?")[0]), "gzip")
        elif fault == "206":
            half = data[: len(data) // 2]
            self.send_response(206)
            self.send_header("Content-Range", "bytes 0-%d/%d" % (len(half) - 1, len(data)))
            self.send_header("Content-Length", str(len(half)))
            self.end_headers()
            if send_body:
                self._raw("", [half])
        elif fault == "chunkbadhex":
            self._raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n",
                      [b"zz\r\n", data[:1000], b"\r\n0\r\n\r\n"])
        elif fault in ("chunked", "chunkcut"):
            parts = []
            for start in range(0, len(data), CHUNK):
                piece = data[start:start + CHUNK]
                parts.append(b"%x\r\n" % len(piece) + piece + b"\r\n")
            if fault == "chunked":
                parts.append(b"0\r\n\r\n")
            else:
                # Half the chunks, then the next size line without its line end, and the close.
                parts = parts[: max(1, len(parts) // 2)] + [b"%x" % CHUNK]
            self._raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n",
                      parts)
        elif fault == "cut40nolength":
            self._raw("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: %s\r\n\r\n" % guess_type(self.path),
                      [data[: len(data) * 40 // 100]])
        elif fault == "drip":
            rate = max(1.0, float(query.get("rate", "1")))
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if send_body:
                self._raw("", (data[i:i + 1] for i in range(len(data))), pause=1.0 / rate)
        else:
            return False
        return True

    def _plain(self, status, body, send_body, ctype="text/plain; charset=utf-8", encoding=None):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass


TYPES = {
    ".mp4": "video/mp4",
    ".mp3": "audio/mpeg",
    ".pdf": "application/pdf",
    ".dpm": "text/plain; charset=utf-8",
    ".xml": "application/xml",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}


def guess_type(path):
    return TYPES.get(posixpath.splitext(path)[1].lower(), "application/octet-stream")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", required=True, help="the folder that contains assets/")
    ap.add_argument("--port", type=int, default=8741, help="0 picks a free port")
    ap.add_argument("--port-file", help="written with the chosen port once listening")
    args = ap.parse_args()

    root = os.path.realpath(args.root)
    if not os.path.isdir(root):
        sys.stderr.write("content_server: no such folder: %s\n" % root)
        return 2

    httpd = ThreadingHTTPServer(("127.0.0.1", args.port), ContentHandler)
    httpd.daemon_threads = True
    httpd.root = root
    port = httpd.server_address[1]
    if args.port_file:
        write_port_file(args.port_file, port)
    sys.stderr.write("content_server: serving %s on http://127.0.0.1:%d/\n" % (root, port))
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
