#!/usr/bin/python3
"""Servers for the fetch tests and the fetch benchmark, on 127.0.0.1 only.

  fetch_server.py http ROOT PORTFILE [LOG]   files of ROOT over HTTP/1.1, with ranges
  fetch_server.py ftp  ROOT PORTFILE         anonymous, read-only FTP of ROOT (pyftpdlib)
  fetch_server.py https ROOT PORTFILE [LOG]  as http, with a self-signed certificate

The port chosen is written to PORTFILE once the server listens. The HTTP server also behaves
oddly on purpose under these prefixes:
  /stall/PATH     sends the headers and half of PATH, then nothing more, without closing
  /slow/PATH      sends PATH slowly (64 KB every 20 ms), ranges honoured
  /norange/PATH   sends the whole of PATH, whatever range was asked for
  /to-file/PATH   redirects to file:///etc/passwd
  /to-ftp/PATH    redirects to ftp://127.0.0.1/PATH
  /redirect/PATH  redirects to /PATH
LOG receives a line per request: the path, its Range header, and how many requests were
being answered at that moment.
"""
import http.server
import os
import socketserver
import sys
import threading
import time

ROOT = None
LOG = None
LOCK = threading.Lock()
ACTIVE = 0


def write_port(path, port):
    with open(path + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(path + ".tmp", path)


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go in two writes: without this each small file waits for a delayed ACK.
    disable_nagle_algorithm = True

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, format, *args):
        pass

    def note(self):
        global ACTIVE
        if LOG:
            with LOCK, open(LOG, "a") as f:
                f.write("%s\t%s\t%d\n" % (self.path, self.headers.get("Range", "-"), ACTIVE))

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        global ACTIVE
        with LOCK:
            ACTIVE += 1
        self.counted = True
        try:
            self.note()
            self.answer()
        finally:
            self.leave()

    def leave(self):
        # A transfer stops counting once its last bytes are on their way: the client may start its
        # next one as soon as they arrive, before this thread runs again.
        global ACTIVE
        if self.counted:
            self.counted = False
            with LOCK:
                ACTIVE -= 1

    def answer(self):
        path = self.path
        for prefix, target in (("/to-file/", "file:///etc/passwd"), ("/to-ftp/", "ftp://127.0.0.1/")):
            if path.startswith(prefix):
                return self.redirect(target + (path[len(prefix):] if prefix == "/to-ftp/" else ""))
        if path.startswith("/redirect/"):
            return self.redirect(path[len("/redirect"):])
        mode = None
        for prefix in ("/stall/", "/slow/", "/norange/"):
            if path.startswith(prefix):
                mode, path = prefix.strip("/"), path[len(prefix) - 1:]
        local = self.translate_path(path)
        if os.path.isdir(local):
            # The standard directory page, as python's own server writes it.
            self.path = path
            return super().do_GET()
        if not os.path.isfile(local):
            return self.send_error(404, "Not Found")
        self.send_file(local, mode)

    def send_file(self, local, mode):
        size = os.path.getsize(local)
        start, end = 0, size - 1
        ranged = None if mode == "norange" else self.headers.get("Range")
        if ranged and ranged.startswith("bytes="):
            first, _, last = ranged[6:].partition("-")
            start = int(first or 0)
            end = int(last) if last else size - 1
            if start >= size:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        length = end - start + 1
        self.send_response(206 if ranged else 200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        if ranged:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        self.end_headers()
        self.wfile.flush()
        with open(local, "rb") as f:
            if mode == "stall":
                f.seek(start)
                self.wfile.write(f.read(length // 2))
                self.wfile.flush()
                while True:
                    time.sleep(1)
            elif mode == "slow":
                f.seek(start)
                left = length
                while left > 0:
                    if left < length:
                        time.sleep(0.02)
                    chunk = f.read(min(65536, left))
                    if len(chunk) == left:
                        self.leave()
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    left -= len(chunk)
            else:
                self.connection.sendfile(f, start, length)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that hangs up half way (an abort, a timeout) is what the tests do.
        pass


def serve_http(port_file, tls=False):
    server = Server(("127.0.0.1", 0), Handler)
    if tls:
        import ssl
        import subprocess
        import tempfile
        folder = tempfile.mkdtemp()
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    write_port(port_file, server.server_address[1])
    server.serve_forever()


def serve_ftp(port_file):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.disable(logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(ROOT, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.use_sendfile = True
    server = FTPServer(("127.0.0.1", 0), handler)
    server.max_cons = 64
    write_port(port_file, server.address[1])
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    kind, ROOT, port_file = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    LOG = sys.argv[4] if len(sys.argv) > 4 else None
    if kind == "ftp":
        serve_ftp(port_file)
    else:
        serve_http(port_file, tls=(kind == "https"))
