"""The page's own server (web/serve.py) over a small folder: the types and
the compressed copies each Accept-Encoding gets, folders, methods,
revalidation, the address it listens on, and no request that reaches a
file outside the folder.

    python3 tests/browser/serve_test.py [path/to/serve.py]
"""

import http.client
import os
import socket
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 and sys.argv[1].endswith(".py") \
    else os.path.join(HERE, "..", "..", "web", "serve.py")
SECRET = b"outside the page's folder"


def stop(proc):
    proc.terminate()
    proc.wait()
    proc.stdout.close()


def start(folder, *args):
    """serve.py on a free port; returns (process, host, port)."""
    proc = subprocess.Popen([sys.executable, SERVE, "--port", "0", *args, folder],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = proc.stdout.readline()
    if "http://" not in line:
        stop(proc)
        raise RuntimeError(f"serve.py said: {line!r}")
    address = line.split("http://", 1)[1].split("/", 1)[0]
    host, _, port = address.rpartition(":")
    return proc, host, int(port)


class Folder:
    """index.html, a module with its .br and .gz copies, a manifest, a
    sub-folder, and links that lead out of it to a file beside it."""

    def __init__(self):
        self.tmp = tempfile.TemporaryDirectory()
        top = self.tmp.name
        self.root = os.path.join(top, "page")
        os.makedirs(os.path.join(self.root, "sub"))
        files = {
            "index.html": b"<!doctype html>index",
            "m.wasm": b"\0asm module",
            "m.wasm.br": b"brotli copy",
            "m.wasm.gz": b"gzip copy",
            "a.webmanifest": b"{}",
            "plain.txt": b"no copies",
            "sub/index.html": b"sub index",
        }
        for name, data in files.items():
            with open(os.path.join(self.root, name), "wb") as f:
                f.write(data)
        with open(os.path.join(top, "secret.txt"), "wb") as f:
            f.write(SECRET)
        os.symlink(os.path.join(top, "secret.txt"), os.path.join(self.root, "out-link.txt"))
        os.symlink(top, os.path.join(self.root, "out-dir"))


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Folder()
        cls.proc, cls.host, cls.port = start(cls.folder.root)

    @classmethod
    def tearDownClass(cls):
        stop(cls.proc)
        cls.folder.tmp.cleanup()

    def request(self, path, method="GET", headers=None):
        conn = http.client.HTTPConnection(self.host, self.port, timeout=10)
        # The path goes out exactly as written: no client tidies it.
        conn.putrequest(method, path, skip_host=False, skip_accept_encoding=True)
        for name, value in (headers or {}).items():
            conn.putheader(name, value)
        conn.endheaders()
        r = conn.getresponse()
        body = r.read()
        conn.close()
        return r, body

    def test_no_path_leaves_the_folder(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                     "/sub/../../secret.txt", "/sub/%2e%2e/%2e%2e/secret.txt",
                     "/..%5csecret.txt", "/sub%5c..%5c..%5csecret.txt", "/out-link.txt",
                     "/out-dir/secret.txt", "/out-dir/", "//../secret.txt",
                     "/C:/secret.txt", "/c:secret.txt", "/%00", "/index.html%00.txt", "/%ff",
                     "http://x/../secret.txt", "secret.txt"]:
            with self.subTest(path=path):
                r, body = self.request(path)
                self.assertEqual(r.status, 404)
                self.assertNotIn(SECRET, body)

    def test_types_and_compressed_copies(self):
        wasm = "application/wasm"
        for path, accept, status, kind, coding, body in [
            ("/m.wasm", "gzip, deflate, br", 200, wasm, "br", b"brotli copy"),
            ("/m.wasm", "gzip", 200, wasm, "gzip", b"gzip copy"),
            ("/m.wasm", "br;q=0, gzip;q=0.5", 200, wasm, "gzip", b"gzip copy"),
            ("/m.wasm", "*", 200, wasm, "br", b"brotli copy"),
            ("/m.wasm", "*;q=0, identity", 200, wasm, None, b"\0asm module"),
            ("/m.wasm", None, 200, wasm, None, b"\0asm module"),
            ("/m.wasm.br", "br", 200, "application/octet-stream", None, b"brotli copy"),
            ("/plain.txt", "br, gzip", 200, "text/plain; charset=utf-8", None, b"no copies"),
            ("/a.webmanifest", "br", 200, "application/manifest+json", None, b"{}"),
            ("/", None, 200, "text/html; charset=utf-8", None, b"<!doctype html>index"),
            ("/index.html?v=2", None, 200, "text/html; charset=utf-8", None,
             b"<!doctype html>index"),
            ("/sub/", None, 200, "text/html; charset=utf-8", None, b"sub index"),
        ]:
            with self.subTest(path=path, accept=accept):
                r, got = self.request(path, headers={"Accept-Encoding": accept} if accept else {})
                self.assertEqual(r.status, status)
                self.assertEqual(r.getheader("Content-Type"), kind)
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                self.assertEqual(got, body)
                self.assertEqual(r.getheader("Content-Length"), str(len(body)))
                if path == "/m.wasm":
                    self.assertEqual(r.getheader("Vary"), "Accept-Encoding")

    def test_folders_methods_and_revalidation(self):
        r, _ = self.request("/sub")
        self.assertEqual((r.status, r.getheader("Location")), (301, "/sub/"))
        r, body = self.request("/m.wasm", "HEAD", {"Accept-Encoding": "br"})
        self.assertEqual((r.status, body, r.getheader("Content-Length")), (200, b"", "11"))
        r, _ = self.request("/index.html", "POST")
        self.assertEqual((r.status, r.getheader("Allow")), (405, "GET, HEAD"))
        r, _ = self.request("/nothing.js")
        self.assertEqual(r.status, 404)
        first, _ = self.request("/index.html")
        since = first.getheader("Last-Modified")
        r, body = self.request("/index.html", headers={"If-Modified-Since": since})
        self.assertEqual((r.status, body), (304, b""))
        r, _ = self.request("/index.html", headers={"If-Modified-Since": "not a date"})
        self.assertEqual(r.status, 200)

    def test_keeps_the_connection(self):
        conn = http.client.HTTPConnection(self.host, self.port, timeout=10)
        for path in ["/", "/m.wasm", "/a.webmanifest"]:
            conn.request("GET", path)
            r = conn.getresponse()
            r.read()
            self.assertEqual(r.status, 200)
        conn.close()


def answers(host, port):
    try:
        with socket.create_connection((host, port), timeout=2):
            return True
    except OSError:
        return False


class AddressTest(unittest.TestCase):
    """127.0.0.1 only unless told otherwise: on Linux every 127.x.y.z is
    this computer, but 127.0.0.2 reaches only a server on all addresses."""

    def test_listens_where_told(self):
        if not sys.platform.startswith("linux"):
            self.skipTest("needs the whole 127.0.0.0/8 on the loopback (Linux)")
        folder = Folder()
        try:
            for args, host, elsewhere in [((), "127.0.0.1", False),
                                          (("--bind", "0.0.0.0"), "127.0.0.1", True)]:
                with self.subTest(args=args):
                    proc, said, port = start(folder.root, *args)
                    try:
                        self.assertEqual(said, host)
                        self.assertTrue(answers("127.0.0.1", port))
                        self.assertEqual(answers("127.0.0.2", port), elsewhere)
                    finally:
                        stop(proc)
        finally:
            folder.tmp.cleanup()

    def test_refuses_a_folder_without_a_page(self):
        with tempfile.TemporaryDirectory() as empty:
            r = subprocess.run([sys.executable, SERVE, "--port", "0", empty],
                               capture_output=True, text=True, timeout=20)
            self.assertEqual(r.returncode, 2)
            self.assertIn("no index.html", r.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=1)
