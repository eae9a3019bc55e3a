#!/usr/bin/env python3
"""A release server for the update tests: HTTPS on 127.0.0.1 with a test CA made on the spot.

Usage: release_server.py ROOT TLS_DIR [IDLE_SECONDS]

Serves the files in ROOT and a few misbehaving paths. Writes the CA certificate to TLS_DIR/ca.pem,
prints "PORT <n>" once it listens and appends every request path to ROOT/requests.log. It stops
by itself after a bounded number of requests or when left idle, so it never outlives a test run.
"""

import http.server
import os
import socketserver
import ssl
import subprocess
import sys
import time
import urllib.parse

MAX_REQUESTS = 200
STALL_S = 20
ENDLESS_LIMIT = 4 << 30

root, tls_dir = sys.argv[1], sys.argv[2]
IDLE_LIMIT_S = int(sys.argv[3]) if len(sys.argv) > 3 else 120
last_activity = time.monotonic()


def make_tls(directory):
    os.makedirs(directory, exist_ok=True)

    def run(*args):
        subprocess.run(["openssl", *args], cwd=directory, check=True, capture_output=True)

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    # An RSA CA: Wine's crypt32 rejects an ECDSA signature whose r or s has a leading zero byte
    # (about one certificate in 128), which made the Windows tests fail at random.
    rsa = ["-newkey", "rsa:2048", "-nodes"]
    run("req", "-x509", *rsa, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Kestrova test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(directory, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        global last_activity
        last_activity = time.monotonic()
        with open(os.path.join(root, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        try:
            if url.path == "/redirect":
                target = urllib.parse.parse_qs(url.query)["to"][0]
                self.send_response(302)
                self.send_header("Location", target)
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif url.path == "/stall-headers":
                time.sleep(STALL_S)
            elif url.path == "/stall-body":
                self.send_response(200)
                self.send_header("Content-Length", "100000")
                self.end_headers()
                self.wfile.write(b"x" * 16)
                self.wfile.flush()
                time.sleep(STALL_S)
            elif url.path == "/endless":
                self.send_response(200)
                self.end_headers()
                chunk = b"{" * 65536
                for _ in range(ENDLESS_LIMIT // len(chunk)):
                    self.wfile.write(chunk)
            elif url.path.startswith("/nolength/"):
                with open(os.path.join(root, os.path.basename(url.path)), "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.end_headers()  # HTTP/1.0: the body ends when the connection closes
                self.wfile.write(body)
            else:
                super().do_GET()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    handled = 0

    def verify_request(self, request, client_address):
        self.handled += 1
        return True


def main():
    make_tls(tls_dir)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(tls_dir, "server.pem"), os.path.join(tls_dir, "server.key"))
    server = Server(("127.0.0.1", 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.timeout = 1
    print("PORT", server.server_address[1], flush=True)
    while server.handled < MAX_REQUESTS and time.monotonic() - last_activity < IDLE_LIMIT_S:
        server.handle_request()


if __name__ == "__main__":
    main()
