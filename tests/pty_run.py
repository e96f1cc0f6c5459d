#!/usr/bin/env python3
"""Runs a command with its standard output on a pseudo-terminal, and copies
what the command writes there to this program's standard output as it is:
the terminal translates nothing (no carriage return before a newline).
Standard input is /dev/null and standard error stays this program's. The
exit status is the command's (128 + N when signal N ended it).

usage: pty_run.py [NAME=VALUE...] -- COMMAND [ARG...]
Each NAME=VALUE before "--" is set in the command's environment.
"""
import os
import subprocess
import sys
import termios


def main():
    args = sys.argv[1:]
    env = dict(os.environ)
    while args and args[0] != "--":
        name, _, value = args.pop(0).partition("=")
        env[name] = value
    if not args or len(args) < 2:
        sys.exit(__doc__)
    args.pop(0)
    master, slave = os.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[1] &= ~termios.OPOST
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=slave, env=env)
    os.close(slave)
    out = sys.stdout.buffer
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:  # EIO: every writer of the terminal has closed it
            break
        if not data:
            break
        out.write(data)
    out.flush()
    status = child.wait()
    sys.exit(128 - status if status < 0 else status)


if __name__ == "__main__":
    main()
