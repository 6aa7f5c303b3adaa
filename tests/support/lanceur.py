"""What the loopback server launchers share: telling their port and stopping with their starter."""
import os
import sys
import threading
import time


def annonce(port, fichier):
    """The port on stdout, or in FILE (whole or not at all)."""
    if not fichier:
        print(port, flush=True)
        return
    with open(fichier + ".tmp", "w") as f:
        f.write("%d\n" % port)
    os.replace(fichier + ".tmp", fichier)


def garde(duree, tant_que=None):
    """Ends the process when stdin closes (or the file tant_que goes) or the time is up."""
    if tant_que:
        def veille():
            while os.path.exists(tant_que):
                time.sleep(0.2)
            os._exit(0)
        threading.Thread(target=veille, daemon=True).start()
    else:
        threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    threading.Timer(duree, lambda: os._exit(0)).start()
