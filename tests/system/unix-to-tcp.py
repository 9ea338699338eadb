#!/usr/bin/env python3
"""Stands in for a USB printer's device node in a fake device tree: listens on a local socket
at PATH and carries the bytes of each connection to and from a TCP server (a vprinter).
Prints "ready" once listening.    unix-to-tcp.py PATH HOST PORT"""
import os
import socket
import sys
import threading


def pump(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    for s in (source, target):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def main():
    path, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(4)
    print("ready", flush=True)
    while True:
        client, _ = listener.accept()
        try:
            printer = socket.create_connection((host, port), timeout=5)
            printer.settimeout(None)
        except OSError:
            client.close()
            continue
        threading.Thread(target=pump, args=(client, printer), daemon=True).start()
        threading.Thread(target=pump, args=(printer, client), daemon=True).start()


if __name__ == "__main__":
    main()
