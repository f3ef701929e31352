#!/usr/bin/python3
"""A small SFTP server for the tests: one account with a password, a scratch folder served as "/".

Listens on 127.0.0.1 (port 0 picks a free one) and prints "PORT <n>" on stdout once it accepts
connections. The host key is read from --host-key, generated there first when the file is absent.

--hostile adds names to the root listing that no real file system can hold ("a/b", "..", ...).
--slow SECONDS makes every read of a file whose path on the server contains "slow" wait that long
first.
"""
import argparse
import os
import socket
import stat
import sys
import threading
import time

import paramiko
from paramiko.sftp import SFTP_FAILURE, SFTP_NO_SUCH_FILE, SFTP_OK, SFTP_PERMISSION_DENIED

HOSTILE = [
    ("..", True),
    (".", True),
    ("", True),
    ("../escape", True),
    ("a/b", True),
    ("../maidata.txt", False),
    ("..\\maidata.txt", False),
    ("sub/maidata.txt", False),
    ("/etc/maidata.txt", False),
]


def errno_status(e):
    return SFTP_NO_SUCH_FILE if isinstance(e, FileNotFoundError) else (
        SFTP_PERMISSION_DENIED if isinstance(e, PermissionError) else SFTP_FAILURE)


class Account(paramiko.ServerInterface):
    def __init__(self, user, password):
        self.user, self.password = user, password

    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, password):
        ok = username == self.user and password == self.password
        return paramiko.AUTH_SUCCESSFUL if ok else paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        if kind == "session":
            return paramiko.OPEN_SUCCEEDED
        return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


class Handle(paramiko.SFTPHandle):
    def __init__(self, f, slow):
        super().__init__()
        self.readfile = self.writefile = f
        self.slow = slow

    def read(self, offset, length):
        if self.slow:
            time.sleep(self.slow)
        return super().read(offset, length)


def make_folder(options):
    root = os.path.realpath(options.root)

    class Folder(paramiko.SFTPServerInterface):
        def _virtual(self, path):
            parts = []
            for part in path.split("/"):
                if part in ("", "."):
                    continue
                if part == "..":
                    if parts:
                        parts.pop()
                    continue
                parts.append(part)
            return "/" + "/".join(parts)

        def _real(self, path):
            return root + self._virtual(path)

        def canonicalize(self, path):
            return self._virtual(path)

        def list_folder(self, path):
            try:
                real = self._real(path)
                out = []
                for name in os.listdir(real):
                    attr = paramiko.SFTPAttributes.from_stat(os.lstat(os.path.join(real, name)))
                    attr.filename = name
                    out.append(attr)
                if options.hostile and self._virtual(path) == "/":
                    for name, folder in HOSTILE:
                        attr = paramiko.SFTPAttributes()
                        attr.filename = name
                        attr.st_mode = (stat.S_IFDIR | 0o755) if folder else (stat.S_IFREG | 0o644)
                        attr.st_size = 0
                        out.append(attr)
                return out
            except OSError as e:
                return errno_status(e)

        def stat(self, path):
            try:
                return paramiko.SFTPAttributes.from_stat(os.stat(self._real(path)))
            except OSError as e:
                return errno_status(e)

        lstat = stat

        def open(self, path, flags, attr):
            real = self._real(path)
            try:
                fd = os.open(real, flags | getattr(os, "O_BINARY", 0), 0o644)
                mode = "r+b" if flags & os.O_RDWR else ("wb" if flags & os.O_WRONLY else "rb")
                if flags & os.O_APPEND:
                    mode = "ab"
                f = os.fdopen(fd, mode)
            except OSError as e:
                return errno_status(e)
            slow = options.slow if "slow" in self._virtual(path) else 0
            return Handle(f, slow)

        def remove(self, path):
            try:
                os.remove(self._real(path))
            except OSError as e:
                return errno_status(e)
            return SFTP_OK

        def rename(self, oldpath, newpath):
            # As OpenSSH's server: the plain rename refuses an existing target.
            if os.path.exists(self._real(newpath)):
                return SFTP_FAILURE
            try:
                os.rename(self._real(oldpath), self._real(newpath))
            except OSError as e:
                return errno_status(e)
            return SFTP_OK

        def posix_rename(self, oldpath, newpath):
            try:
                os.replace(self._real(oldpath), self._real(newpath))
            except OSError as e:
                return errno_status(e)
            return SFTP_OK

        def mkdir(self, path, attr):
            try:
                os.mkdir(self._real(path))
            except OSError as e:
                return errno_status(e)
            return SFTP_OK

        def rmdir(self, path):
            try:
                os.rmdir(self._real(path))
            except OSError as e:
                return errno_status(e)
            return SFTP_OK

    return Folder


def serve(conn, key, options, folder):
    transport = paramiko.Transport(conn)
    transport.add_server_key(key)
    transport.set_subsystem_handler("sftp", paramiko.SFTPServer, folder)
    try:
        transport.start_server(server=Account(options.user, options.password))
    except (paramiko.SSHException, EOFError, OSError):
        return
    while transport.is_active():
        time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--host-key", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", default="player")
    parser.add_argument("--password", default="")
    parser.add_argument("--hostile", action="store_true")
    parser.add_argument("--slow", type=float, default=0)
    options = parser.parse_args()
    if not options.password:
        options.password = os.environ.get("SFTP_TEST_PASSWORD", "")

    if not os.path.exists(options.host_key):
        paramiko.ECDSAKey.generate(bits=256).write_private_key_file(options.host_key)
    key = paramiko.ECDSAKey.from_private_key_file(options.host_key)

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", options.port))
    listener.listen(16)
    print("PORT %d" % listener.getsockname()[1], flush=True)

    folder = make_folder(options)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, key, options, folder), daemon=True).start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
