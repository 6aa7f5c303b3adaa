#!/usr/bin/python3
"""Loopback FTP server for the download tests: serves ROOT read-only to anonymous users in
passive mode, on a free port that it prints on its first line. Stops by itself when its
standard input closes (whoever started it is gone) or after --duree seconds."""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def garde(duree):
    """Ends the process when stdin closes or the time is up."""
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    threading.Timer(duree, lambda: os._exit(0)).start()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("racine")
    p.add_argument("--duree", type=float, default=900)
    a = p.parse_args()
    logging.basicConfig(level=logging.ERROR)
    auth = DummyAuthorizer()
    auth.add_anonymous(a.racine, perm="elr")
    FTPHandler.authorizer = auth
    server = FTPServer(("127.0.0.1", 0), FTPHandler)
    print(server.socket.getsockname()[1], flush=True)
    garde(a.duree)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
