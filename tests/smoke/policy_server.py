#!/usr/bin/env python3
"""A small https server for the consent dialog's fetch test: the policy text in good and in
hostile forms. Writes its port to the file given and serves until killed.

    policy_server.py CERT KEY PORTFILE
"""
import gzip
import http.server
import ssl
import sys
import time

PLAIN = "Our policy, fetched: we keep only what the game needs.\n\nThanks".encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"  # no length needed: the body ends when the connection closes

    def log_message(self, *args):
        pass

    def send_body(self, body, length=True):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        try:
            if self.path == "/plain":
                self.send_body(PLAIN)
            elif self.path == "/markup":
                self.send_body(b"<html><head><title>Policy</title></head><body><div>x</div></body></html>")
            elif self.path == "/large":
                # Four megabytes without a length, a megabyte at a time.
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.end_headers()
                for _ in range(4):
                    self.wfile.write(b"a" * (1 << 20))
            elif self.path == "/slow":
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.end_headers()
                for _ in range(60):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(1)
            elif self.path == "/redirect":
                self.send_response(302)
                self.send_header("Location", "http://127.0.0.1:9/plain")
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif self.path == "/badutf8":
                self.send_body(b"Policy \xff\xfe text \xe6\xb1")
            elif self.path == "/nul":
                self.send_body(b"Policy\x00 text")
            elif self.path == "/control":
                self.send_body(b"Policy \x1b[2J text")
            elif self.path == "/gzip":
                # Compressed, as a server would send it to a client that asked for gzip.
                self.send_response(200)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Encoding", "gzip")
                body = gzip.compress(PLAIN)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            else:
                self.send_response(404)
                self.end_headers()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


def main():
    cert, key, portfile = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    with open(portfile, "w") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
