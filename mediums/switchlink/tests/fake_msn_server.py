#!/usr/bin/env python3
"""A scripted MSN dispatch server, notification server and switchboard on
loopback, for end-to-end tests.

It speaks MSNP2 as the servers did: client commands are "WORD TRID ARGS"
lines ending in CR LF (a MSG command line is followed by exactly as many
payload bytes as it counts); server lines end in CR LF and echo the client's
transaction id. The dispatch server answers VER, INF and USR MD5 I with an
XFR NS redirect; the notification server checks the MD5 response to its
challenge, answers SYN with the account's lists, confirms CHG, REA, ADD and
REM, reports buddies online, and hands out switchboards with XFR SB; the
switchboard checks cookies, rings called users and carries messages. A line
that is not a well-formed command is logged as MALFORMED and the connection
closed, as a server would drop a client speaking out of turn.

Start: fake_msn_server.py --account LOGIN:PASSWORD:FRIENDLY [options]
  --redirect-with-challenge   the dispatch server answers USR MD5 I with the
                              challenge itself, as a notification server would
  --settings-after-lists      GTC and BLP come after the LST lines
  --extra-fields              replies carry trailing fields (CHG t NLN 0 ...)
  --opaque-session-ids        switchboard session ids are words, not numbers
  --hold                      the dispatch server answers nothing until "go"

A SOCKS5 proxy without authentication listens too: it checks the greeting
(3 bytes) and the CONNECT request (10 bytes, port and address in network
order), answers success and relays to the target on loopback.

It prints "READY ds=<port> ns=<port> sb=<port> socks5=<port>" and then reads commands, one
a line, from standard input (\\r and \\n in TEXT stand for CR and LF):

  list KIND LOGIN FRIENDLY      an entry of the account's FL, AL, BL or RL
  list-many KIND COUNT          COUNT entries user1@example.com..userN
  gtc A|N                       the GTC setting the list transfer reports
  online LOGIN STATUS           LOGIN is online with STATUS; reported with ILN
                                at sign-on and NLN while signed on
  offline LOGIN                 FLN while signed on
  ns TEXT                       any line to the notification connection
  ns-msg SENDER FRIENDLY TEXT   a MSG with the payload TEXT from the NS
  ns-split N TEXT               the line TEXT in two writes, cut after N bytes
  ring LOGIN FRIENDLY           LOGIN invites the user: RNG from the NS
  sb LOGIN TEXT                 any line to the switchboard LOGIN is in
  sb-msg LOGIN TEXT             a MSG from LOGIN with a text payload
  sb-msg-split LOGIN N TEXT     the same in two writes, cut after N bytes
  sb-typing LOGIN               a typing notice from LOGIN
  join LOGIN FRIENDLY           LOGIN joins the switchboard the user is in
  bye LOGIN                     LOGIN leaves its switchboard
  drop-ns                       closes the notification connection
  go                            the held dispatch server answers what it got
  quit

Log lines on standard output:
  CONNECT DS|NS|SB
  RECV DS|NS|SB LINE            every line received (a MSG with its payload
                                after " | ", CR and LF written as \\r \\n)
  SEND DS|NS|SB LINE            every line sent
  MALFORMED DS|NS|SB TEXT       (the connection is then closed)
  LOGIN LOGIN ok|bad-digest|unknown
  SBLOGIN LOGIN ok|bad-cookie   CAL LOGIN
  CLOSED DS|NS|SB
  SOCKS5 connect ADDRESS:PORT | SOCKS5 bad-greeting HEX | SOCKS5 bad-request HEX
"""

import argparse
import hashlib
import random
import re
import socket
import sys
import struct
import threading

COMMAND = re.compile(rb"^([A-Z]{3}) (\d+)(?: (.*))?$")
LOCK = threading.RLock()


def log(text):
    with LOCK:
        sys.stdout.write(text + "\n")
        sys.stdout.flush()


def shown(data):
    return data.decode("latin-1").replace("\r", "\\r").replace("\n", "\\n")


def unescape(text):
    return text.replace("\\r", "\r").replace("\\n", "\n")


def encode(text):
    out = []
    for byte in text.encode("latin-1"):
        c = chr(byte)
        out.append(c if c.isalnum() or c == "_" else "%%%02X" % byte)
    return "".join(out)


class Account:
    def __init__(self, login, password, friendly):
        self.login = login
        self.password = password
        self.friendly = friendly
        self.lists = {"FL": [], "AL": [], "BL": [], "RL": []}
        self.gtc = "N"
        self.blp = "AL"


class Connection:
    """One accepted client connection and its line reader."""

    def __init__(self, server, sock, role):
        self.server = server
        self.sock = sock
        self.role = role
        self.buffer = b""
        self.account = None
        self.challenge = None
        self.open = True

    def send(self, line):
        data = line.encode("latin-1") + b"\r\n"
        self.send_bytes(data, line)

    def send_bytes(self, data, shown_text=None):
        with LOCK:
            if not self.open:
                return
            log("SEND %s %s" % (self.role, shown_text if shown_text is not None else shown(data)))
            try:
                self.sock.sendall(data)
            except OSError:
                pass

    def send_split(self, data, cut):
        with LOCK:
            log("SEND %s %s" % (self.role, shown(data)))
            try:
                self.sock.sendall(data[:cut])
            except OSError:
                return
        # The second write comes once the first has had time to arrive alone.
        threading.Timer(0.05, self._send_rest, args=(data[cut:],)).start()

    def _send_rest(self, data):
        with LOCK:
            try:
                self.sock.sendall(data)
            except OSError:
                pass

    def close(self):
        with LOCK:
            if self.open:
                self.open = False
                try:
                    self.sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                self.sock.close()

    def malformed(self, text):
        log("MALFORMED %s %s" % (self.role, shown(text)))
        self.close()

    def run(self):
        log("CONNECT %s" % self.role)
        try:
            while self.open:
                chunk = self.sock.recv(65536)
                if not chunk:
                    break
                self.buffer += chunk
                while self.open and self.take_line():
                    pass
        except OSError:
            pass
        log("CLOSED %s" % self.role)
        self.close()
        self.server.forget(self)

    def take_line(self):
        end = self.buffer.find(b"\n")
        if end < 0:
            if len(self.buffer) > 4096:
                self.malformed(self.buffer[:80])
            return False
        if end == 0 or self.buffer[end - 1:end] != b"\r":
            self.malformed(self.buffer[:end + 1])
            return False
        line = self.buffer[:end - 1]
        match = COMMAND.match(line)
        if not match:
            self.malformed(line)
            return False
        word, trid, args = match.group(1).decode(), match.group(2).decode(), (match.group(3) or b"").decode("latin-1")
        payload = None
        if word == "MSG":
            parts = args.split(" ")
            if len(parts) != 2 or not parts[1].isdigit():
                self.malformed(line)
                return False
            count = int(parts[1])
            if len(self.buffer) - (end + 1) < count:
                return False
            payload = self.buffer[end + 1:end + 1 + count]
            self.buffer = self.buffer[end + 1 + count:]
            log("RECV %s %s | %s" % (self.role, line.decode("latin-1"), shown(payload)))
        else:
            self.buffer = self.buffer[end + 1:]
            log("RECV %s %s" % (self.role, line.decode("latin-1")))
        with LOCK:
            getattr(self.server, "on_" + self.role.lower())(self, word, trid, args, payload)
        return True


class Switchboard:
    """A conversation on the switchboard server: its cookie and who is in it."""

    def __init__(self, sid, cookie, user, caller=None):
        self.sid = sid
        self.cookie = cookie
        self.user = user          # the client's account
        self.caller = caller      # (login, friendly) who rang, for RNG
        self.members = []         # (login, friendly) besides the client
        self.connection = None


class Server:
    def __init__(self, options):
        self.options = options
        self.accounts = {}
        self.online = {}          # login -> status
        self.friendly = {}        # login -> friendly name
        self.ns_connections = []
        self.switchboards = []
        self.next_sid = 11752013
        self.listeners = {}
        self.held = [] if options.hold else None
        for role in ("DS", "NS", "SB"):
            sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            sock.bind(("127.0.0.1", 0))
            sock.listen(16)
            self.listeners[role] = sock
            threading.Thread(target=self.accept_loop, args=(sock, role), daemon=True).start()

        proxy = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        proxy.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        proxy.bind(("127.0.0.1", 0))
        proxy.listen(16)
        self.listeners["SOCKS5"] = proxy
        threading.Thread(target=self.proxy_loop, args=(proxy,), daemon=True).start()

    def proxy_loop(self, sock):
        while True:
            try:
                client, _ = sock.accept()
            except OSError:
                return
            threading.Thread(target=self.proxy_client, args=(client,), daemon=True).start()

    @staticmethod
    def read_exactly(sock, count):
        data = b""
        while len(data) < count:
            chunk = sock.recv(count - len(data))
            if not chunk:
                break
            data += chunk
        return data

    def proxy_client(self, client):
        greeting = self.read_exactly(client, 3)
        if greeting != b"\x05\x01\x00":
            log("SOCKS5 bad-greeting %s" % greeting.hex())
            client.close()
            return
        client.sendall(b"\x05\x00")
        request = self.read_exactly(client, 10)
        if len(request) != 10 or request[:4] != b"\x05\x01\x00\x01":
            log("SOCKS5 bad-request %s" % request.hex())
            client.close()
            return
        address = socket.inet_ntoa(request[4:8])
        port = struct.unpack(">H", request[8:10])[0]
        log("SOCKS5 connect %s:%d" % (address, port))
        try:
            target = socket.create_connection((address, port))
        except OSError:
            client.sendall(b"\x05\x05\x00\x01" + b"\x00" * 6)
            client.close()
            return
        client.sendall(b"\x05\x00\x00\x01" + request[4:10])

        def pipe(source, sink):
            try:
                while True:
                    data = source.recv(65536)
                    if not data:
                        break
                    sink.sendall(data)
            except OSError:
                pass
            for end in (source, sink):
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

        threading.Thread(target=pipe, args=(client, target), daemon=True).start()
        threading.Thread(target=pipe, args=(target, client), daemon=True).start()

    def port(self, role):
        return self.listeners[role].getsockname()[1]

    def accept_loop(self, sock, role):
        while True:
            try:
                client, _ = sock.accept()
            except OSError:
                return
            connection = Connection(self, client, role)
            if role == "NS":
                with LOCK:
                    self.ns_connections.append(connection)
            threading.Thread(target=connection.run, daemon=True).start()

    def forget(self, connection):
        with LOCK:
            if connection in self.ns_connections:
                self.ns_connections.remove(connection)

    def ns(self):
        with LOCK:
            live = [c for c in self.ns_connections if c.open and c.account]
            return live[-1] if live else None

    def extra(self, text):
        return text + (" 0" if self.options.extra_fields else "")

    # ---- dispatch server -------------------------------------------------

    def on_ds(self, conn, word, trid, args, payload):
        if self.held is not None:
            self.held.append((conn, word, trid, args, payload))
            return
        if word == "VER":
            conn.send("VER %s MSNP2" % trid)
        elif word == "INF":
            conn.send("INF %s MD5" % trid)
        elif word == "USR" and args.startswith("MD5 I "):
            if self.options.redirect_with_challenge:
                self.challenge(conn, trid, args[6:])
            else:
                conn.send(self.extra("XFR %s NS 127.0.0.1:%d" % (trid, self.port("NS"))))
        elif word == "USR" and args.startswith("MD5 S "):
            self.check_response(conn, trid, args[6:])
        elif conn.account:
            self.on_ns(conn, word, trid, args, payload)
        else:
            conn.send("715 %s" % trid)

    # ---- notification server ---------------------------------------------

    def challenge(self, conn, trid, login):
        conn.account = None
        conn.pending_login = login
        conn.challenge = "%d.%d" % (random.randint(10 ** 8, 10 ** 9), random.randint(1000, 9999))
        conn.send("USR %s MD5 S %s" % (trid, conn.challenge))

    def check_response(self, conn, trid, digest):
        login = getattr(conn, "pending_login", None)
        account = self.accounts.get(login)
        if account is None:
            log("LOGIN %s unknown" % login)
            conn.send("911 %s" % trid)
            return
        expected = hashlib.md5((conn.challenge + account.password).encode("latin-1")).hexdigest()
        if digest != expected:
            log("LOGIN %s bad-digest" % login)
            conn.send("911 %s" % trid)
            return
        log("LOGIN %s ok" % login)
        conn.account = account
        if conn not in self.ns_connections:
            self.ns_connections.append(conn)
        conn.send(self.extra("USR %s OK %s %s" % (trid, account.login, encode(account.friendly))))

    def send_lists(self, conn, trid):
        account = conn.account
        settings = ["GTC %s 9 %s" % (trid, account.gtc), "BLP %s 9 %s" % (trid, account.blp)]
        lines = ["SYN %s 9" % trid]
        if not self.options.settings_after_lists:
            lines += settings
        for kind in ("FL", "AL", "BL", "RL"):
            entries = account.lists[kind]
            if not entries:
                lines.append("LST %s %s 9 0 0" % (trid, kind))
            for number, (login, friendly) in enumerate(entries, 1):
                lines.append("LST %s %s 9 %d %d %s %s" % (trid, kind, number, len(entries), login, encode(friendly)))
        if self.options.settings_after_lists:
            lines += settings
        conn.send_bytes("".join(line + "\r\n" for line in lines).encode("latin-1"),
                        "(list transfer, %d lines)" % len(lines))

    def on_ns(self, conn, word, trid, args, payload):
        if word == "USR" and args.startswith("MD5 I "):
            self.challenge(conn, trid, args[6:])
            return
        if word == "USR" and args.startswith("MD5 S "):
            self.check_response(conn, trid, args[6:])
            return
        account = conn.account
        if account is None:
            conn.send("302 %s" % trid)
            return
        if word == "SYN":
            self.send_lists(conn, trid)
        elif word == "CHG":
            conn.send(self.extra("CHG %s %s" % (trid, args)))
            if args == "NLN" and not getattr(conn, "reported", False):
                conn.reported = True
                for login, _ in account.lists["FL"]:
                    if login in self.online:
                        conn.send(self.extra("ILN %s %s %s %s" % (trid, self.online[login], login,
                                                                  encode(self.friendly_of(login)))))
        elif word == "REA":
            login, _, name = args.partition(" ")
            conn.send("REA %s 10 %s %s" % (trid, login, name))
        elif word == "ADD":
            kind, login, friendly = (args.split(" ") + ["", ""])[:3]
            conn.send("ADD %s %s 11 %s %s" % (trid, kind, login, friendly))
        elif word == "REM":
            kind, login = (args.split(" ") + [""])[:2]
            conn.send("REM %s %s 12 %s" % (trid, kind, login))
        elif word == "XFR" and args == "SB":
            board = Switchboard(self.new_sid(), "%d.%d" % (random.randint(10 ** 7, 10 ** 8), 1), account)
            self.switchboards.append(board)
            conn.send("XFR %s SB 127.0.0.1:%d CKI %s" % (trid, self.port("SB"), board.cookie))
        elif word in ("GTC", "BLP"):
            conn.send("%s %s 13 %s" % (word, trid, args))
        else:
            conn.send("200 %s" % trid)

    # ---- switchboard -----------------------------------------------------

    def board_by_cookie(self, cookie):
        for board in self.switchboards:
            if board.cookie == cookie:
                return board
        return None

    def board_of(self, login):
        for board in reversed(self.switchboards):
            if board.connection and board.connection.open and any(m[0] == login for m in board.members):
                return board
        return None

    def on_sb(self, conn, word, trid, args, payload):
        fields = args.split(" ")
        if word == "USR" and len(fields) == 2:
            board = self.board_by_cookie(fields[1])
            if board is None or fields[0] != board.user.login:
                log("SBLOGIN %s bad-cookie" % fields[0])
                conn.send("911 %s" % trid)
                return
            log("SBLOGIN %s ok" % fields[0])
            board.connection = conn
            conn.board = board
            conn.send("USR %s OK %s %s" % (trid, board.user.login, encode(board.user.friendly)))
        elif word == "ANS" and len(fields) == 3:
            board = self.board_by_cookie(fields[1])
            if board is None or board.sid != fields[2] or fields[0] != board.user.login:
                log("SBLOGIN %s bad-cookie" % fields[0])
                conn.send("911 %s" % trid)
                return
            log("SBLOGIN %s ok" % fields[0])
            board.connection = conn
            conn.board = board
            board.members.append(board.caller)
            conn.send("IRO %s 1 1 %s %s" % (trid, board.caller[0], encode(board.caller[1])))
            conn.send("ANS %s OK" % trid)
        elif not hasattr(conn, "board"):
            conn.send("302 %s" % trid)
        elif word == "CAL":
            log("CAL %s" % args)
            conn.send("CAL %s RINGING %s" % (trid, conn.board.sid))
        elif word == "MSG":
            pass  # logged; a "U" message wants no acknowledgement
        else:
            conn.send("200 %s" % trid)

    # ---- commands from the test ------------------------------------------

    def command(self, line):
        verb, _, rest = line.partition(" ")
        if verb == "list":
            kind, login, friendly = rest.split(" ", 2)
            for account in self.accounts.values():
                account.lists[kind].append((login, friendly))
        elif verb == "list-many":
            kind, count = rest.split(" ")
            for account in self.accounts.values():
                account.lists[kind] += [("user%d@example.com" % n, "User %d" % n) for n in range(1, int(count) + 1)]
        elif verb == "gtc":
            for account in self.accounts.values():
                account.gtc = rest
        elif verb == "online":
            login, status = rest.split(" ")
            self.online[login] = status
            conn = self.ns()
            if conn and getattr(conn, "reported", False):
                conn.send(self.extra("NLN %s %s %s" % (status, login, encode(self.friendly_of(login)))))
        elif verb == "friendly":
            login, friendly = rest.split(" ", 1)
            self.friendly[login] = friendly
        elif verb == "offline":
            self.online.pop(rest, None)
            conn = self.ns()
            if conn:
                conn.send("FLN %s" % rest)
        elif verb == "ns":
            conn = self.ns()
            if conn:
                conn.send(unescape(rest))
        elif verb == "ns-split":
            cut, text = rest.split(" ", 1)
            conn = self.ns()
            if conn:
                conn.send_split(unescape(text).encode("latin-1") + b"\r\n", int(cut))
        elif verb == "ns-msg":
            sender, friendly, text = rest.split(" ", 2)
            conn = self.ns()
            if conn:
                body = unescape(text).encode("latin-1")
                conn.send_bytes(("MSG %s %s %d\r\n" % (sender, friendly, len(body))).encode("latin-1") + body)
        elif verb == "ring":
            login, friendly = rest.split(" ", 1)
            conn = self.ns()
            if conn:
                board = Switchboard(self.new_sid(), "%d.%d" % (random.randint(1000, 9999), 5), conn.account,
                                    (login, friendly))
                self.switchboards.append(board)
                conn.send("RNG %s 127.0.0.1:%d CKI %s %s %s" % (board.sid, self.port("SB"), board.cookie, login,
                                                               encode(friendly)))
        elif verb == "join":
            login, friendly = rest.split(" ", 1)
            board = self.last_board()
            if board:
                board.members.append((login, friendly))
                board.connection.send("JOI %s %s" % (login, encode(friendly)))
        elif verb == "bye":
            board = self.board_of(rest)
            if board:
                board.members = [m for m in board.members if m[0] != rest]
                board.connection.send("BYE %s" % rest)
        elif verb in ("sb", "sb-msg", "sb-msg-split", "sb-typing"):
            login, _, text = rest.partition(" ")
            board = self.board_of(login)
            if not board:
                log("ERROR no switchboard with %s" % login)
                return
            friendly = encode(dict(board.members).get(login, login))
            if verb == "sb":
                board.connection.send(unescape(text))
                return
            cut = None
            if verb == "sb-msg-split":
                cut, _, text = text.partition(" ")
            if verb == "sb-typing":
                body = ("MIME-Version: 1.0\r\nContent-Type: text/x-msmsgscontrol\r\nTypingUser: %s\r\n\r\n\r\n"
                        % login).encode("latin-1")
            else:
                body = ("MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n" + unescape(text)
                        ).encode("latin-1")
            data = ("MSG %s %s %d\r\n" % (login, friendly, len(body))).encode("latin-1") + body
            if cut is None:
                board.connection.send_bytes(data)
            else:
                board.connection.send_split(data, len(data) - len(body) + int(cut))
        elif verb == "go":
            held, self.held = self.held or [], None
            for line in held:
                self.on_ds(*line)
        elif verb == "drop-ns":
            conn = self.ns()
            if conn:
                conn.close()
        elif verb == "quit":
            sys.exit(0)
        else:
            log("ERROR unknown command %s" % verb)
            return
        log("DONE %s" % verb)

    def friendly_of(self, login):
        if login in self.friendly:
            return self.friendly[login]
        for account in self.accounts.values():
            for entry in account.lists["FL"]:
                if entry[0] == login:
                    return entry[1]
        return login

    def new_sid(self):
        self.next_sid += 1
        return ("sb%x.%d" % (self.next_sid, 7)) if self.options.opaque_session_ids else str(self.next_sid)

    def last_board(self):
        for board in reversed(self.switchboards):
            if board.connection and board.connection.open:
                return board
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--account", action="append", default=[])
    parser.add_argument("--redirect-with-challenge", action="store_true")
    parser.add_argument("--settings-after-lists", action="store_true")
    parser.add_argument("--extra-fields", action="store_true")
    parser.add_argument("--opaque-session-ids", action="store_true")
    parser.add_argument("--hold", action="store_true")
    options = parser.parse_args()
    server = Server(options)
    for text in options.account:
        login, password, friendly = text.split(":", 2)
        server.accounts[login] = Account(login, password, friendly)
    log("READY ds=%d ns=%d sb=%d socks5=%d" % (server.port("DS"), server.port("NS"), server.port("SB"),
                                                server.port("SOCKS5")))
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line:
            with LOCK:
                server.command(line)


if __name__ == "__main__":
    main()
