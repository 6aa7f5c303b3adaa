#!/usr/bin/python3
"""Loopback FTP server for the download tests and scripts/run.sh: serves ROOT read-only to
anonymous users in passive mode, on a free port that it prints on its first line. Stops by
itself when its standard input closes (whoever started it is gone) or after --duree seconds; with
--port FILE and --tant-que FILE (a starter without pipes, a Windows program under Wine), the
port goes into the first FILE and it stops once the second is gone. With
--journal FILE, the path of every file sent whole (from ROOT, with a leading /) is
appended to FILE, one per line. Servers that keep a client waiting: --debit N sends every file
at N bytes a second; --bloque sends a file's first bytes, then nothing more while the data
connection stays open; --muet takes connections and never greets."""
import argparse
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

from lanceur import annonce, garde


def main():
    p = argparse.ArgumentParser()
    p.add_argument("racine")
    p.add_argument("--duree", type=float, default=900)
    p.add_argument("--journal")
    p.add_argument("--port")
    p.add_argument("--tant-que")
    p.add_argument("--debit", type=int)
    p.add_argument("--bloque", action="store_true")
    p.add_argument("--muet", action="store_true")
    a = p.parse_args()
    logging.basicConfig(level=logging.ERROR)
    auth = DummyAuthorizer()
    auth.add_anonymous(a.racine, perm="elr")
    FTPHandler.authorizer = auth
    handler = FTPHandler
    if a.journal:
        racine = os.path.realpath(a.racine)

        class Journalise(FTPHandler):
            def on_file_sent(self, file):
                with open(a.journal, "a", encoding="utf-8") as j:
                    j.write("/" + os.path.relpath(os.path.realpath(file), racine) + "\n")

        handler = Journalise
    if a.debit:

        class Goutte(ThrottledDTPHandler):
            write_limit = a.debit

        handler.dtp_handler = Goutte
    if a.bloque:

        class Bloque(DTPHandler):
            def use_sendfile(self):
                return False

            def send(self, data):
                envoye = super().send(data[:100])
                self.del_channel()  # never writes again; the connection stays open
                return envoye

        handler.dtp_handler = Bloque
    if a.muet:

        class Muet(handler):
            def handle(self):
                pass  # no greeting: the client waits

        handler = Muet
    server = FTPServer(("127.0.0.1", 0), handler)
    annonce(server.socket.getsockname()[1], a.port)
    garde(a.duree, a.tant_que)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
