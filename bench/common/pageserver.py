#!/usr/bin/env python3
"""Serves bench/common/site (or the folder given as the argument) on 127.0.0.1 for the benchmarks.

Prints the port it listens on, then one line "requested SECONDS" (wall clock) for each request of
the benchmark page itself and one line "loaded SECONDS" for each request of /loaded, which the
benchmark page sends from its onload handler."""

import functools
import http.server
import os
import sys
import time

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'site')
PAGE = '/products/evergleambrowser/startup-10.htm'


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.split('?')[0] == '/loaded':
            stamp = time.time()
            self.send_response(204)
            self.end_headers()
            print(f'loaded {stamp:.6f}', flush=True)
            return
        if self.path.split('?')[0] == PAGE:
            print(f'requested {time.time():.6f}', flush=True)
        super().do_GET()

    def log_message(self, *args):
        pass


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else SITE
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=site))
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    except BrokenPipeError:
        sys.exit(0)


if __name__ == '__main__':
    main()
