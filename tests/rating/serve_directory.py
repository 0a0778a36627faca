"""Serves one directory over HTTP on a free loopback port for the HTTP client's tests.

    serve_directory.py DIRECTORY PORT_PIPE

Writes the port, a line of decimal digits, to PORT_PIPE (a named pipe the test reads), then
serves until it is ended, until its parent goes away, or after five minutes at the latest.
"""

import functools
import http.server
import os
import sys
import threading
import time

LIFETIME_SECONDS = 300


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def watch(server, parent):
    started = time.monotonic()
    while os.getppid() == parent and time.monotonic() - started < LIFETIME_SECONDS:
        time.sleep(0.5)
    server.shutdown()


def main():
    directory, port_pipe = sys.argv[1], sys.argv[2]
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=watch, args=(server, os.getppid()), daemon=True).start()
    with open(port_pipe, "w") as pipe:
        pipe.write("%d\n" % server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
