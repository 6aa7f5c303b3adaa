#!/usr/bin/python3
"""Loopback HTTP server for the download tests: serves the files of ROOT on a free port that
it prints on its first line, with two faulty paths:
  /coupe/NAME   announces NAME's full length, sends half of it and closes the connection;
  /charabia...  answers bytes that are no HTTP at all.
Stops by itself when its standard input closes or after --duree seconds."""
import argparse
import http.server
import os
import sys
import threading


class Gestion(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/charabia"):
            self.wfile.write(b"\x00\x17garbage that is no reply\r\n\r\n")
            self.close_connection = True
            return
        if self.path.startswith("/coupe/"):
            chemin = os.path.join(self.server.racine, self.path[len("/coupe/"):])
            try:
                with open(chemin, "rb") as f:
                    octets = f.read()
            except OSError:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(octets)))
            self.end_headers()
            self.wfile.write(octets[: len(octets) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        super().do_GET()

    def translate_path(self, path):
        return os.path.join(self.server.racine, path.split("?", 1)[0].lstrip("/"))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("racine")
    p.add_argument("--duree", type=float, default=900)
    a = p.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Gestion)
    server.racine = a.racine
    print(server.server_address[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    threading.Timer(a.duree, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
