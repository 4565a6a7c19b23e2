#!/usr/bin/env python3
"""A remote-settings server for tests, on 127.0.0.1 only.

Prints its port on the first line of stdout, then serves:
  /good        a settings document (max_lives 7, changed store values)
  /slow?s=N    the same document after N seconds
  /error       HTTP 500
  /missing     HTTP 404
  /bad         text that is not JSON
  /array       JSON that is not an object
  /big         more than a megabyte
  /doc?name=F  the file F of the folder given as the first argument (if any)
  /quit        stops the server
It stops by itself after 60 seconds, or when its standard input closes.
"""
import http.server
import json
import os
import sys
import threading
import time
import urllib.parse

GOOD = {
    "max_lives": 7,
    "store_values": "110#600#1300#2700#7000|6#12|45#80",
    "gift_visible_time": 12.5,
}
LIFETIME = 60
FOLDER = sys.argv[1] if len(sys.argv) > 1 else None


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send(self, code, body, kind="application/json"):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/good":
            self.send(200, json.dumps(GOOD))
        elif url.path == "/slow":
            time.sleep(min(float(query.get("s", ["3"])[0]), 10))
            self.send(200, json.dumps(GOOD))
        elif url.path == "/error":
            self.send(500, "oops", "text/plain")
        elif url.path == "/bad":
            self.send(200, "{max_lives: 7,", "text/plain")
        elif url.path == "/array":
            self.send(200, "[1, 2, 3]")
        elif url.path == "/big":
            self.send(200, '{"x": "' + "a" * (1100 * 1024) + '"}')
        elif url.path == "/doc" and FOLDER:
            name = os.path.basename(query.get("name", [""])[0])
            path = os.path.join(FOLDER, name)
            if name and os.path.isfile(path):
                with open(path, "rb") as f:
                    self.send(200, f.read())
            else:
                self.send(404, "no such document", "text/plain")
        elif url.path == "/quit":
            self.send(200, "bye", "text/plain")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
        else:
            self.send(404, "not found", "text/plain")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)

    def stop_on_stdin_close():
        try:
            sys.stdin.read()
        except Exception:
            pass
        server.shutdown()

    threading.Thread(target=stop_on_stdin_close, daemon=True).start()
    threading.Timer(LIFETIME, server.shutdown).start()
    server.serve_forever()
    os._exit(0)


if __name__ == "__main__":
    main()
