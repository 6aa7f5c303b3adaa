#!/usr/bin/python3
"""Loopback HTTP server for the download tests: serves the files of ROOT on a free port that
it prints on its first line, and a few paths of its own:
  /coupe/NAME      announces NAME's full length, sends half of it and closes the connection;
  /morceaux/NAME   sends NAME in chunks, without a length;
  /morceaux-coupes/NAME  the same, closing before the last chunk;
  /agent           answers the request's User-Agent;
  /ailleurs/NAME   redirects (302) to /NAME on the same server;
  /charabia...     answers bytes that are no HTTP at all;
  /goutte/NAME     announces NAME's full length and trickles it, --debit bytes a second;
  /bloque/NAME     announces NAME's full length, sends its first 100 bytes, then nothing more
                   while the connection stays open (a stalled transfer);
  /muet/...        takes the request and never answers (a silent server).
Stops by itself when its standard input closes or after --duree seconds; with --port FILE and
--tant-que FILE, the port goes into the first FILE and it stops once the second is gone."""
import argparse
import http.server
import os
import time

from lanceur import annonce, garde


class Gestion(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/charabia"):
            self.wfile.write(b"\x00\x17garbage that is no reply\r\n\r\n")
            self.close_connection = True
            return
        if self.path.startswith("/ailleurs/"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/ailleurs"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/muet/"):
            self.attend_la_fin()
            return
        for prefixe in ("/goutte/", "/bloque/"):
            if self.path.startswith(prefixe):
                octets = self.lit(self.path[len(prefixe):])
                if octets is None:
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(len(octets)))
                self.end_headers()
                if prefixe == "/bloque/":
                    self.wfile.write(octets[:100])
                    self.wfile.flush()
                    self.attend_la_fin()
                else:
                    self.goutte(octets)
                self.close_connection = True
                return
        if self.path == "/agent":
            corps = self.headers.get("User-Agent", "").encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(corps)))
            self.end_headers()
            self.wfile.write(corps)
            return
        for prefixe in ("/morceaux/", "/morceaux-coupes/"):
            if self.path.startswith(prefixe):
                octets = self.lit(self.path[len(prefixe):])
                if octets is None:
                    return
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for i in range(0, len(octets), 10000):
                    morceau = octets[i : i + 10000]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(morceau), morceau))
                if prefixe == "/morceaux/":
                    self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
                self.close_connection = True
                return
        if self.path.startswith("/coupe/"):
            octets = self.lit(self.path[len("/coupe/"):])
            if octets is None:
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(octets)))
            self.end_headers()
            self.wfile.write(octets[: len(octets) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        super().do_GET()

    def goutte(self, octets):
        """Sends the bytes a few at a time, at the server's rate, until the client goes."""
        morceau = max(1, self.server.debit // 4)
        try:
            for i in range(0, len(octets), morceau):
                self.wfile.write(octets[i : i + morceau])
                self.wfile.flush()
                time.sleep(morceau / self.server.debit)
        except OSError:
            pass

    def attend_la_fin(self):
        """Says nothing more until the client closes the connection."""
        self.wfile.flush()
        try:
            while self.connection.recv(4096):
                pass
        except OSError:
            pass

    def lit(self, nom):
        """The bytes of a served file, or None once a 404 is sent."""
        try:
            with open(os.path.join(self.server.racine, nom), "rb") as f:
                return f.read()
        except OSError:
            self.send_error(404)
            return None

    def translate_path(self, path):
        return os.path.join(self.server.racine, path.split("?", 1)[0].lstrip("/"))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("racine")
    p.add_argument("--duree", type=float, default=900)
    p.add_argument("--port")
    p.add_argument("--tant-que")
    p.add_argument("--debit", type=int, default=32)
    a = p.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Gestion)
    server.racine = a.racine
    server.debit = max(1, a.debit)
    annonce(server.server_address[1], a.port)
    garde(a.duree, a.tant_que)
    server.serve_forever()


if __name__ == "__main__":
    main()
