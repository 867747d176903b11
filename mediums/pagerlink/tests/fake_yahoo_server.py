#!/usr/bin/env python3
"""A scripted Yahoo! account web server and pager server on loopback, for
end-to-end tests.

They speak as the servers did. The web server answers HTTP/1.0 GETs, one a
connection, and ends each answer by closing: /config/ncclogin hands out the
"Y=" cookie (or "ERROR: Invalid NCC Login"), /config/get_buddylist answers
the IDENTITIES, BUDDYLIST and IGNORELIST sections and a Login= line for the
cookie it issued, /config/set_buddygrp and /config/set_ignorelist edit the
account's groups and ignore list (a buddy removed from a group it is not in
stays where it is, as on the real server). The pager server reads the
client's fixed 1128-byte "YPNS2.0" packets and writes "YHOO" packets with a
104-byte header and a counted body; a packet that breaks the format is
logged as MALFORMED and the connection closed.

Start: fake_yahoo_server.py --account ID:PASSWORD [--account ID:PASSWORD ...]
       [--identities A,B] [--login-id ID] [--cookie-n N]
(the last three for the first account). It prints "READY http=<port>
pager=<port>" and reads commands, one a line, from standard input (in TEXT,
\\xNN stands for the byte NN). A command is for the first account, or for
the account ID with the prefix "@ID ": its groups and ignore list, or the
pager connection it logged on with (without a logon yet, the newest one):

  group NAME ID,ID,...          the account's server group NAME holds the IDs
  groups COUNT PER_GROUP        COUNT groups "Group1".. of PER_GROUP IDs "buddyN"
  ignore ID                     the account's ignore list holds ID
  packet SERVICE TYPE TEXT      a YHOO packet to the pager connection
  packets COUNT SERVICE TEXT    COUNT such packets in one write
  split N SERVICE TYPE TEXT     the same in two writes, cut after N bytes
  raw HEX                       bytes as they are
  drop                          closes the pager connection
  http-stall on|off             the web server accepts and never answers
  quit

Log lines on standard output:
  HTTP GET TARGET               every request (its query decoded into QUERY)
  HTTP HEADER NAME: VALUE
  HTTP QUERY KEY=VALUE          each query parameter, percent-decoded
  LOGIN ID ok|refused           CONFIG served|bad-cookie
  GROUP ADD|DEL GROUP ID        GROUP DEL-MISSING GROUP ID (nothing removed)
  IGNORE ADD|DEL ID
  PAGER CONNECT                 PAGER CLOSED
  PAGER RECV service=S type=T login=L name=N text=TEXT
  PAGER LOGON ok|bad
  MALFORMED TEXT
  DONE WORD                     a command carried out ("@ID" or its verb)
"""

import argparse
import socket
import struct
import sys
import threading
import urllib.parse

LOCK = threading.RLock()


def log(text):
    with LOCK:
        sys.stdout.write(text + "\n")
        sys.stdout.flush()


def shown(data):
    out = []
    for byte in data:
        out.append(chr(byte) if 0x20 <= byte < 0x7F and byte != 0x5C else "\\x%02x" % byte)
    return "".join(out)


def unescape(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def yhoo(service, body, message_type=0):
    header = b"YHOO" + b"\x00" * 4 + struct.pack("<III", 104 + len(body), service, 0)
    header += b"\x00" * 8 + struct.pack("<I", message_type)
    header += b"\x00" * (104 - len(header))
    return header + body


class Account:
    def __init__(self, sn, password):
        self.sn = sn
        self.password = password
        self.identities = [sn]
        self.login_id = sn
        self.cookie_n = "abc123"
        self.groups = []  # [name, [ids]] in order
        self.ignored = []

    def cookie(self):
        return "Y=v=1&n=%s&l=%s/o&p=m2" % (self.cookie_n, self.sn)

    def group(self, name):
        for entry in self.groups:
            if entry[0] == name:
                return entry
        entry = [name, []]
        self.groups.append(entry)
        return entry


def recv_exact(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


class Server:
    def __init__(self, accounts):
        self.accounts = accounts  # in the order given; the first is the default
        self.pager = None  # the newest pager connection
        self.pagers = {}  # account ID to the connection that logged on with it
        self.stall = False
        self.http_listener = self.listen()
        self.pager_listener = self.listen()
        threading.Thread(target=self.accept_http, daemon=True).start()
        threading.Thread(target=self.accept_pager, daemon=True).start()

    @staticmethod
    def listen():
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", 0))
        listener.listen(64)
        return listener

    # ---- HTTP -------------------------------------------------------------

    def accept_http(self):
        while True:
            sock, _ = self.http_listener.accept()
            threading.Thread(target=self.serve_http, args=(sock,), daemon=True).start()

    def serve_http(self, sock):
        data = b""
        while b"\r\n\r\n" not in data and len(data) < 65536:
            try:
                chunk = sock.recv(4096)
            except OSError:
                chunk = b""
            if not chunk:
                break
            data += chunk
        with LOCK:
            stall = self.stall
            answer = self.answer(data)
        if stall:
            return  # kept open, never answered
        try:
            if answer:
                sock.sendall(answer)
            sock.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        sock.close()

    def answer(self, data):
        lines = data.decode("latin-1").split("\r\n")
        request = lines[0].split(" ")
        if len(request) != 3 or request[0] != "GET" or request[2] != "HTTP/1.0":
            log("MALFORMED HTTP %s" % shown(lines[0].encode("latin-1")))
            return b""
        target = request[1]
        log("HTTP GET %s" % target)
        headers = {}
        for line in lines[1:]:
            if not line:
                break
            log("HTTP HEADER %s" % line)
            name, _, value = line.partition(": ")
            headers[name.lower()] = value
        path, _, query = target.partition("?")
        params = {}
        for pair in query.split("&"):
            key, _, value = pair.partition("=")
            value = urllib.parse.unquote_to_bytes(value).decode("latin-1")
            params[key] = value
            log("HTTP QUERY %s=%s" % (key, shown(value.encode("latin-1"))))
        head = b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"
        if path == "/config/ncclogin":
            account = self.find(params.get("login"))
            if account and params.get("passwd") == account.password:
                log("LOGIN %s ok" % account.sn)
                return head + ("Set-Cookie: %s; expires=Thu, 15 Apr 2010 20:00:00 GMT; path=/; "
                               "domain=.yahoo.com\r\n\r\nOK\r\n" % account.cookie()).encode("latin-1")
            log("LOGIN %s refused" % params.get("login"))
            return head + b"\r\nERROR: Invalid NCC Login\r\n"
        account = next((a for a in self.accounts if a.cookie() == headers.get("cookie")), None)
        if not account:
            log("CONFIG bad-cookie" if path == "/config/get_buddylist" else "EDIT bad-cookie")
            return head + b"\r\n"
        if path == "/config/get_buddylist":
            log("CONFIG served")
            body = "BEGIN IDENTITIES\r\n%s\r\nEND IDENTITIES\r\nBEGIN BUDDYLIST\r\n" % ",".join(account.identities)
            for name, ids in account.groups:
                body += "%s:%s\r\n" % (name, ",".join(ids))
            body += "END BUDDYLIST\r\nBEGIN IGNORELIST\r\n%s\r\nEND IGNORELIST\r\n" % ",".join(account.ignored)
            body += "Login=%s\r\n" % account.login_id
            return head + b"\r\n" + body.encode("latin-1")
        if path == "/config/set_buddygrp":
            name, buddy = params.get(".bg", ""), params.get(".bdl", "")
            if params.get(".cmd") == "a":
                account.group(name)[1].append(buddy)
                log("GROUP ADD %s %s" % (name, buddy))
            else:
                entry = account.group(name)
                if buddy in entry[1]:
                    entry[1].remove(buddy)
                    log("GROUP DEL %s %s" % (name, buddy))
                else:
                    log("GROUP DEL-MISSING %s %s" % (name, buddy))
            return head + b"\r\n"
        if path == "/config/set_ignorelist":
            ident = params.get(".cil", "")
            if params.get(".cmd") == "a":
                account.ignored.append(ident)
                log("IGNORE ADD %s" % ident)
            else:
                if ident in account.ignored:
                    account.ignored.remove(ident)
                log("IGNORE DEL %s" % ident)
            return head + b"\r\n"
        log("HTTP unknown %s" % path)
        return b"HTTP/1.0 404 Not Found\r\n\r\n"

    # ---- Pager ------------------------------------------------------------

    def find(self, sn):
        return next((a for a in self.accounts if a.sn == sn), None)

    def accept_pager(self):
        while True:
            sock, _ = self.pager_listener.accept()
            with LOCK:
                self.pager = sock
            log("PAGER CONNECT")
            threading.Thread(target=self.serve_pager, args=(sock,), daemon=True).start()

    def serve_pager(self, sock):
        while True:
            try:
                packet = recv_exact(sock, 1128)
            except OSError:
                packet = None
            if packet is None:
                with LOCK:
                    self.pagers = {sn: c for sn, c in self.pagers.items() if c is not sock}
                log("PAGER CLOSED")
                return
            magic = packet[0:8]
            length, service, r16, word, r24, message_type = struct.unpack("<IIIIII", packet[8:32])
            login = packet[32:68].split(b"\x00")[0]
            name = packet[68:104].split(b"\x00")[0]
            text = packet[104:].split(b"\x00")[0]
            padding = packet[104 + len(text):]
            if (magic != b"YPNS2.0\x00" or length != 1128 or r16 or word or r24 or packet[67] or packet[103]
                    or padding.strip(b"\x00")):
                log("MALFORMED pager packet %s" % shown(packet[:40]))
                sock.close()
                return
            log("PAGER RECV service=%d type=%d login=%s name=%s text=%s" %
                (service, message_type, shown(login), shown(name), shown(text)))
            if service == 1:
                with LOCK:
                    account = self.find(name.decode("latin-1"))
                    expected = account and ("%s\x01%s" % (account.cookie_n, account.sn)).encode("latin-1")
                    if account:
                        # A second logon of an ID ends the first, as on the real server.
                        older = self.pagers.get(account.sn)
                        if older and older is not sock:
                            try:
                                older.shutdown(socket.SHUT_RDWR)
                            except OSError:
                                pass
                        self.pagers[account.sn] = sock
                log("PAGER LOGON %s" % ("ok" if expected and text.startswith(expected) else "bad"))

    def connection(self, account):
        if account is self.accounts[0] and account.sn not in self.pagers:
            return self.pager
        return self.pagers.get(account.sn)

    def send_pager(self, account, data, cut=None):
        with LOCK:
            sock = self.connection(account)
        if not sock:
            log("ERROR no pager connection")
            return
        try:
            if cut is None:
                sock.sendall(data)
            else:
                sock.sendall(data[:cut])
                sock.sendall(data[cut:])
        except OSError:
            pass

    # ---- Commands ---------------------------------------------------------

    def command(self, line):
        first = line.partition(" ")[0]  # what "DONE" repeats, "@ID" or the verb
        account = self.accounts[0]
        if line.startswith("@"):
            sn, _, line = line[1:].partition(" ")
            account = self.find(sn)
            if not account:
                log("ERROR unknown account %s" % sn)
                return
        verb, _, rest = line.partition(" ")
        if verb == "group":
            name, _, ids = rest.rpartition(" ")
            account.group(name)[1].extend(i for i in ids.split(",") if i)
        elif verb == "groups":
            count, per_group = (int(x) for x in rest.split())
            n = 0
            for g in range(count):
                entry = account.group("Group%d" % (g + 1))
                for _ in range(per_group):
                    n += 1
                    entry[1].append("buddy%d" % n)
        elif verb == "ignore":
            account.ignored.append(rest)
        elif verb == "packet":
            service, message_type, text = rest.split(" ", 2)
            self.send_pager(account, yhoo(int(service), unescape(text), int(message_type)))
        elif verb == "packets":
            count, service, text = rest.split(" ", 2)
            self.send_pager(account, yhoo(int(service), unescape(text)) * int(count))
        elif verb == "split":
            cut, service, message_type, text = rest.split(" ", 3)
            self.send_pager(account, yhoo(int(service), unescape(text), int(message_type)), int(cut))
        elif verb == "raw":
            self.send_pager(account, bytes.fromhex(rest))
        elif verb == "drop":
            with LOCK:
                sock = self.connection(account)
                if sock:
                    try:
                        sock.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                    sock.close()
                    if self.pager is sock:
                        self.pager = None
                    self.pagers = {sn: c for sn, c in self.pagers.items() if c is not sock}
        elif verb == "http-stall":
            self.stall = rest == "on"
        elif verb == "quit":
            sys.exit(0)
        else:
            log("ERROR unknown command %s" % verb)
            return
        log("DONE %s" % first)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--account", required=True, action="append")
    parser.add_argument("--identities")
    parser.add_argument("--login-id")
    parser.add_argument("--cookie-n")
    options = parser.parse_args()
    accounts = [Account(*value.split(":", 1)) for value in options.account]
    account = accounts[0]
    if options.identities:
        account.identities = options.identities.split(",")
    if options.login_id:
        account.login_id = options.login_id
    if options.cookie_n:
        account.cookie_n = options.cookie_n
    server = Server(accounts)
    log("READY http=%d pager=%d" % (server.http_listener.getsockname()[1], server.pager_listener.getsockname()[1]))
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line:
            with LOCK:
                server.command(line)


if __name__ == "__main__":
    main()
