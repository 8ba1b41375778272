#!/usr/bin/env python3
"""Test server for the HTTP core. Binds 127.0.0.1 on a free port, prints the port, serves fixtures."""
import json
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BIG = b"x" * (10 * 1024 * 1024)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"  # one response per connection: a body without length ends at close

    def log_message(self, *args):
        pass

    def send_body(self, status, body, ctype="application/octet-stream", length=True):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        q = dict(urllib.parse.parse_qsl(url.query))
        p = url.path
        if p == "/file":
            self.send_body(200, b"hello file\n", "text/plain")
        elif p == "/file2":
            self.send_body(200, b"second version\n", "text/plain")
        elif p == "/404":
            self.send_body(404, b"not here", "text/plain")
        elif p == "/500":
            self.send_body(500, b"broken", "text/plain")
        elif p == "/short":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"y" * 100)
            self.wfile.flush()
        elif p == "/nolength":
            self.send_body(200, b"z" * 5000, "text/plain", length=False)
        elif p == "/chunked":
            # 5000 bytes in chunks: no length, but an end the client can see.
            self.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")
            for _ in range(5):
                self.wfile.write(b"3e8\r\n" + b"z" * 1000 + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
            self.close_connection = True
        elif p == "/slow":
            # `chunks` chunks of `size` bytes, one every `every` ms
            chunks = int(q.get("chunks", "5"))
            every = int(q.get("every", "100"))
            size = int(q.get("size", "10"))
            self.send_response(200)
            self.send_header("Content-Length", str(chunks * size))
            self.end_headers()
            for _ in range(chunks):
                self.wfile.write(b"s" * size)
                self.wfile.flush()
                time.sleep(every / 1000.0)
        elif p == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"p" * 10)
            self.wfile.flush()
            time.sleep(float(q.get("s", "3")))
        elif p == "/html":
            self.send_body(200, "<html><body><p>سلام</p></body></html>".encode(), "text/html; charset=utf-8")
        elif p == "/big":
            self.send_body(200, BIG)
        elif p == "/redirect-out":
            # Plain http off loopback, which the client refuses; 0.0.0.0 still reaches this
            # server, so a client that followed it would get the file.
            self.send_response(302)
            self.send_header("Location", "http://0.0.0.0:%d/file" % self.server.server_address[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif p == "/redirect-in":
            self.send_response(302)
            self.send_header("Location", "/file")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif p == "/headers":
            self.send_body(200, json.dumps(dict(self.headers.items())).encode(), "application/json")
        else:
            self.send_body(404, b"unknown", "text/plain")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length) if length else b""
        if self.path == "/echo":
            fields = urllib.parse.parse_qsl(raw.decode("utf-8"), keep_blank_values=True, strict_parsing=False)
            out = {
                "fields": fields,
                "raw": raw.decode("utf-8", "replace"),
                "content_type": self.headers.get("Content-Type", ""),
            }
            self.send_body(200, json.dumps(out, ensure_ascii=False).encode("utf-8"), "application/json")
        else:
            self.send_body(404, b"unknown", "text/plain")


class QuietServer(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # clients hang up on purpose (cancel, timeout, caps)


def main():
    server = QuietServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
