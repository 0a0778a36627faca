"""An HTTP proxy on a free loopback port that serves fixture sites for the rating engine's tests.

    serve_proxy.py DIRECTORY PORT_PIPE

Requests must name absolute "http://" URLs. The host's fixture folder is DIRECTORY/sites/<host>:
  - a file "hold" there: the answer waits until DIRECTORY/release/<host> exists (never, when the
    test does not make it);
  - a file "status" there: that status is answered with an empty body;
  - else the page is the file named by the path ("/" is index.html): 200 with its bytes, 404 when
    it is missing.
A host without a folder gets its connection reset, as an unreachable host fails a fetch.

Each request is appended as "<url>" to DIRECTORY/requests.log; DIRECTORY/max_connections holds the
most connections open at once. Writes the port to PORT_PIPE, then serves until it is ended, until
its parent goes away, or after five minutes at the latest. Nothing is fetched from anywhere else.
"""

import http.server
import os
import socket
import struct
import sys
import threading
import time
import urllib.parse

LIFETIME_SECONDS = 300
lock = threading.Lock()
active = 0
most = 0


def record(directory, url):
    with lock:
        with open(os.path.join(directory, "requests.log"), "a") as log:
            log.write(url + "\n")


def count(directory, change):
    global active, most
    with lock:
        active += change
        if active > most:
            most = active
            with open(os.path.join(directory, "max_connections"), "w") as out:
                out.write("%d\n" % most)


class ProxyHandler(http.server.BaseHTTPRequestHandler):
    directory = "."

    def log_message(self, format, *args):
        pass

    def handle(self):
        count(self.directory, 1)
        try:
            super().handle()
        finally:
            count(self.directory, -1)

    def reset(self):
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        # The reader holds a reference to the socket: without it the close is a real one, and
        # with no linger time it resets the connection. The writer keeps none.
        self.rfile.close()
        self.connection.close()
        self.close_connection = True

    def do_GET(self):
        record(self.directory, self.path)
        url = urllib.parse.urlsplit(self.path)
        host = url.hostname or ""
        site = os.path.join(self.directory, "sites", host)
        if url.scheme != "http" or not host or "/" in host or not os.path.isdir(site):
            self.reset()
            return
        if os.path.exists(os.path.join(site, "hold")):
            release = os.path.join(self.directory, "release", host)
            while not os.path.exists(release):
                time.sleep(0.05)
        status_file = os.path.join(site, "status")
        if os.path.exists(status_file):
            with open(status_file) as f:
                self.send_response(int(f.read().strip()))
            self.end_headers()
            return
        name = url.path.lstrip("/") or "index.html"
        page = os.path.join(site, name)
        if "/" in name or not os.path.isfile(page):
            self.send_response(404)
            self.end_headers()
            return
        with open(page, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.end_headers()
        self.wfile.write(body)


def watch(server, parent):
    started = time.monotonic()
    while os.getppid() == parent and time.monotonic() - started < LIFETIME_SECONDS:
        time.sleep(0.5)
    server.shutdown()


def main():
    directory, port_pipe = sys.argv[1], sys.argv[2]
    ProxyHandler.directory = directory
    ProxyHandler.protocol_version = "HTTP/1.0"
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), ProxyHandler)
    server.daemon_threads = True
    threading.Thread(target=watch, args=(server, os.getppid()), daemon=True).start()
    with open(port_pipe, "w") as pipe:
        pipe.write("%d\n" % server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
