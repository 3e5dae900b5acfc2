#!/usr/bin/env python3
"""Serves the zwrotnica page's folder for trying it out, as a static web
host that is set up for it serves it: each file with its type (.wasm as
application/wasm, .webmanifest as application/manifest+json), and the
compressed copy beside it (FILE.br, FILE.gz) to a browser that accepts it.
Python's standard library only.

    python3 serve.py [--bind ADDRESS] [--port PORT] [FOLDER]
    py serve.py ...                       (on Windows)

FOLDER is the folder this file is in unless given; the server listens on
127.0.0.1 port 8000 unless told otherwise (--bind 0.0.0.0 for the other
devices of the home network, which get the page without its offline use:
that needs HTTPS). Nothing outside FOLDER is ever served: no path with a
".." part, a drive or a back slash, and no link that leads out of it.
"""

import argparse
import email.utils
import http.server
import os
import socket
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}

# The compressed copies, the better first: (Content-Encoding, suffix).
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows: those named
    with a weight above 0, and those a "*" of such a weight covers."""
    named = {}
    for item in header.split(","):
        parts = item.strip().split(";")
        coding = parts[0].strip().lower()
        if not coding:
            continue
        weight = 1.0
        for param in parts[1:]:
            key, _, value = param.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        named[coding] = weight
    star = named.get("*", 0.0)
    return {coding for coding, _ in ENCODINGS if named.get(coding, star) > 0}


def inside(root, path):
    """Whether `path`, with every link followed, is `root` or under it."""
    real = os.path.realpath(path)
    return real == root or real.startswith(root + os.sep)


def resolve(root, url_path):
    """The file under the real folder `root` that `url_path` names, or None.
    A folder's name stands for its index.html; a path to a folder without
    its final "/" is returned as ("redirect", the path with it)."""
    path = urllib.parse.unquote(url_path, errors="strict")
    if "\0" in path or "\\" in path or not path.startswith("/"):
        return None
    parts = [p for p in path.split("/") if p not in ("", ".")]
    if any(part == ".." or ":" in part for part in parts):
        return None
    full = os.path.join(root, *parts)
    if not inside(root, full):
        return None  # a link that leads out of the folder
    if os.path.isdir(full):
        if not path.endswith("/"):
            return ("redirect", url_path + "/")
        full = os.path.join(full, "index.html")
    if not inside(root, full) or not os.path.isfile(full):
        return None
    return full


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "zwrotnica-serve"
    # Keep-alive: one connection serves all of the page's files.
    protocol_version = "HTTP/1.1"
    root = ""

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def refuse(self, code):
        self.send_response(code)
        self.send_header("Content-Length", "0")
        if code == 405:
            self.send_header("Allow", "GET, HEAD")
        self.end_headers()

    def do_POST(self):
        self.refuse(405)

    do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_POST

    def answer(self, body):
        url_path, _, query = self.path.partition("?")
        del query
        try:
            found = resolve(self.root, url_path)
        except UnicodeDecodeError:
            found = None
        if found is None:
            self.refuse(404)
            return
        if isinstance(found, tuple):
            self.send_response(301)
            self.send_header("Location", found[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        headers = {"Content-Type": TYPES.get(os.path.splitext(found)[1].lower(),
                                             "application/octet-stream"),
                   "Cache-Control": "no-cache"}
        sent = found
        copies = [(coding, found + suffix) for coding, suffix in ENCODINGS
                  if os.path.isfile(found + suffix)]
        if copies:
            headers["Vary"] = "Accept-Encoding"
            allowed = accepted_encodings(self.headers.get("Accept-Encoding", ""))
            for coding, copy in copies:
                if coding in allowed:
                    headers["Content-Encoding"] = coding
                    sent = copy
                    break
        modified = int(os.stat(found).st_mtime)
        headers["Last-Modified"] = email.utils.formatdate(modified, usegmt=True)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                unchanged = email.utils.parsedate_to_datetime(since).timestamp() >= modified
            except (TypeError, ValueError, IndexError, OverflowError):
                unchanged = False
            if unchanged:
                self.send_response(304)
                for name in ("Cache-Control", "Vary", "Last-Modified"):
                    if name in headers:
                        self.send_header(name, headers[name])
                self.end_headers()
                return
        with open(sent, "rb") as f:
            data = f.read()
        self.send_response(200)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(
        description="Serves the zwrotnica page's folder, with its compressed copies.")
    parser.add_argument("folder", nargs="?", default=here,
                        help="the page's folder (default: this file's folder)")
    parser.add_argument("--bind", default="127.0.0.1",
                        help="the address to listen on (default 127.0.0.1; 0.0.0.0 for every "
                        "address of this computer, :: for IPv6 too)")
    parser.add_argument("--port", type=int, default=8000, help="the port (default 8000; 0: any)")
    args = parser.parse_args(argv)
    root = os.path.realpath(args.folder)
    if not os.path.isfile(os.path.join(root, "index.html")):
        parser.error(f"no index.html in {root}")

    class Server(http.server.ThreadingHTTPServer):
        address_family = socket.AF_INET6 if ":" in args.bind else socket.AF_INET
        daemon_threads = True

    handler = type("PageHandler", (Handler,), {"root": root})
    try:
        server = Server((args.bind, args.port), handler)
    except OSError as e:
        print(f"serve.py: cannot listen on {args.bind} port {args.port}: {e.strerror}",
              file=sys.stderr)
        return 1
    host, port = server.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    if host in ("0.0.0.0", "::"):
        shown = "127.0.0.1"
    print(f"Serving {root} at http://{shown}:{port}/ (Ctrl-C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
