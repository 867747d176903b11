"""A loopback SMTP server for the tests, as strict as real servers are.

It greets a little late and refuses a client that talks before the greeting,
answers each command only after reading it whole, wants CRLF line ends,
HELO with a domain, MAIL before RCPT and RCPT before DATA, and takes the
message up to the line holding a lone ".". Its standard output says what
happened, one line each:

  READY port=N            listening on 127.0.0.1:N
  MESSAGE {json}          a message taken: helo, from, to, and data (the
                          dot-stuffing undone, line ends kept)
  ERROR text              what the client got wrong
  QUIT                    the client said QUIT

usage: fake_smtp_server.py [--mode MODE]
  accept    take every message (the default)
  refuse    answer RCPT TO with 550, as for an unknown mailbox
  close     close the connection in the middle of the message
  silent    accept connections and never answer
"""

import argparse
import json
import socket
import sys
import threading
import time

MAX_LINE = 1000
MAX_DATA = 1024 * 1024


def say(line):
    print(line, flush=True)


class Client:
    def __init__(self, connection, mode):
        self.connection = connection
        self.mode = mode
        self.buffer = b""

    def send(self, text):
        self.connection.sendall(text.encode("latin-1"))

    def read_line(self):
        """The next line with its ending, or None when the client closed."""
        while b"\n" not in self.buffer:
            if len(self.buffer) > MAX_LINE:
                return None
            chunk = self.connection.recv(4096)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line + b"\n"

    def command(self):
        """A command line without its CRLF; None when the client closed or used a bare LF."""
        line = self.read_line()
        if line is None:
            return None
        if not line.endswith(b"\r\n"):
            say("ERROR bare LF in a command")
            self.send("500 5.5.2 Lines end with CRLF\r\n")
            return None
        return line[:-2].decode("latin-1")

    def data(self):
        """The message up to the lone "." line, dot-stuffing undone; None when broken off."""
        lines = []
        size = 0
        while True:
            line = self.read_line()
            if line is None:
                return None
            if not line.endswith(b"\r\n"):
                say("ERROR bare LF in the message")
                self.send("550 5.6.0 Bare LF in the message\r\n")
                return None
            if line == b".\r\n":
                return b"".join(lines).decode("latin-1")
            if line.startswith(b"."):
                line = line[1:]
            size += len(line)
            if size > MAX_DATA:
                self.send("552 5.3.4 Message too big\r\n")
                return None
            lines.append(line)

    def serve(self):
        if self.mode == "silent":
            # Holds the connection open and says nothing.
            while self.connection.recv(4096):
                pass
            return
        # A client must wait for the greeting before it talks.
        time.sleep(0.02)
        self.connection.setblocking(False)
        try:
            early = self.connection.recv(4096)
        except BlockingIOError:
            early = None
        self.connection.setblocking(True)
        if early:
            say("ERROR the client talked before the greeting")
            self.send("554 5.5.0 SMTP synchronization error\r\n")
            return
        self.send("220-fake.test ESMTP\r\n220 ready for mail\r\n")
        helo = sender = None
        recipients = []
        while True:
            line = self.command()
            if line is None:
                return
            verb = line[:4].upper()
            argument = line[4:].strip()
            if verb in ("HELO", "EHLO"):
                if not argument:
                    say("ERROR HELO without a domain")
                    self.send("501 5.5.4 Syntax: HELO hostname\r\n")
                    continue
                helo = argument
                self.send("250 fake.test\r\n")
            elif line.upper().startswith("MAIL FROM:"):
                address = line[10:].strip()
                if helo is None or not (address.startswith("<") and address.endswith(">")):
                    say("ERROR bad MAIL FROM: " + line)
                    self.send("503 5.5.1 Bad sequence or syntax\r\n")
                    continue
                sender = address[1:-1]
                self.send("250 2.1.0 Ok\r\n")
            elif line.upper().startswith("RCPT TO:"):
                address = line[8:].strip()
                if sender is None or not (address.startswith("<") and address.endswith(">")):
                    say("ERROR bad RCPT TO: " + line)
                    self.send("503 5.5.1 Bad sequence or syntax\r\n")
                    continue
                if self.mode == "refuse":
                    self.send("550 5.1.1 <" + address[1:-1] + ">: Recipient address rejected\r\n")
                    continue
                recipients.append(address[1:-1])
                self.send("250 2.1.5 Ok\r\n")
            elif verb == "DATA" and not argument:
                if not recipients:
                    say("ERROR DATA without a recipient")
                    self.send("503 5.5.1 Need RCPT first\r\n")
                    continue
                self.send("354 End data with <CR><LF>.<CR><LF>\r\n")
                if self.mode == "close":
                    # Gone in the middle of the message.
                    self.read_line()
                    return
                data = self.data()
                if data is None:
                    return
                say("MESSAGE " + json.dumps({"helo": helo, "from": sender, "to": recipients, "data": data}))
                sender, recipients = None, []
                self.send("250 2.0.0 Ok: queued\r\n")
            elif verb == "QUIT":
                say("QUIT")
                self.send("221 2.0.0 Bye\r\n")
                return
            elif verb in ("RSET", "NOOP"):
                self.send("250 2.0.0 Ok\r\n")
            else:
                say("ERROR unknown command: " + line)
                self.send("502 5.5.2 Command not recognized\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", default="accept", choices=["accept", "refuse", "close", "silent"])
    mode = parser.parse_args().mode
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    say("READY port=%d" % listener.getsockname()[1])

    def accept_all():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=serve_one, args=(connection,), daemon=True).start()

    def serve_one(connection):
        with connection:
            try:
                Client(connection, mode).serve()
            except OSError:
                pass

    threading.Thread(target=accept_all, daemon=True).start()
    # Runs until the test closes standard input.
    sys.stdin.read()


if __name__ == "__main__":
    main()
