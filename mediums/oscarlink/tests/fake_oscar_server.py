#!/usr/bin/env python3
"""A scripted OSCAR authorizer and BOS server on loopback, for end-to-end tests.

It speaks just enough of the protocol, with its own encoder, to sign clients
on and to script what a test needs afterwards, and behaves as the public
servers did where clients went wrong: a long server-side list comes in many
replies of a bounded size, each stamped, all but the last flagged 0x0001
(more follow); frames longer than FRAME_LIMIT are refused and the connection
dropped; ICQ passwords are checked against the roast table the ICQ servers
used. Everything it receives is logged, one line a frame, and the client's
sequence numbers are checked.

Start: fake_oscar_server.py [--account NAME:PASSWORD ...]
It prints "READY auth=<port> bos=<port> socks5=<port> service=<port>" and then reads commands, one a line,
from standard input:

  account NAME PASSWORD          accept NAME with PASSWORD (AIM digest / ICQ roast check)
  roster NAME [split] GROUP=B1,B2 [GROUP=...]
                                 the server-side list NAME receives at sign-on
                                 (split: over two packets); without one the
                                 server answers "list unchanged"; a list too long
                                 for one packet goes over as many as it needs
  roster-many NAME GROUP COUNT   a server-side list of COUNT buddies buddy1..buddyCOUNT
  auth-error NAME CODE URL       the next login of NAME fails with CODE
  drop-after-signon NAME         every BOS connection of NAME is closed as soon
                                 as its client-ready (1,2) arrives
  refuse-services NAME           NAME's service requests (1,4) get the error
                                 (1,1) with code 4, by the request's id
  stall NAME                     the next BOS connection of NAME stops reading
                                 once its first buddy-list add (3,4) arrives
  arrive NAME BUDDY [away]       BUDDY signs on (sent to NAME's BOS connection)
  depart NAME BUDDY              BUDDY signs off
  im NAME BUDDY TEXT...          an instant message from BUDDY
  snac NAME FAMILY SUBTYPE HEX   any SNAC to NAME's BOS connection (hex numbers)
  flap NAME CHANNEL HEX          any FLAP frame to NAME's BOS connection
  raw NAME HEX                   bytes as they are to NAME's BOS connection
  signoff NAME URL               forced sign-off on NAME's BOS connection
  drop NAME                      closes NAME's BOS connection
  answering BUDDY [TEXT...]      BUDDY, never signed on, answers every message with
                                 TEXT (without one it echoes the message)
  offline UIN FROM Y M D H MI TYPE TEXT...
                                 an offline ICQ message stored for UIN
  icq-user UIN NICK FIRST LAST EMAIL ANYONE
                                 an ICQ user searches and details find
  aim-user TYPE=TEXT ...         an AIM directory entry (hex TLV types, '_' a blank)
  profile NAME TEXT[|AWAY]       NAME's profile and, when away, its away message
  icqmsg NAME FROM TYPE TEXT...  an ICQ message (channel 4) from UIN FROM; "\\xfe" in
                                 TEXT stands for the field separator
  services NAME                  NAME's service requests (1,4) are redirected to
                                 the service port (directory 0x0F, admin 7)
  quit

Log lines on standard output:
  CONNECT auth|bos
  RECV auth|bos NAME ch=C seq=S [snac=FAM,SUB flags=F req=R] body=HEX
  BUDDYLIST NAME total=N         buddies NAME's (3,4) frames have added so far
  FRAME-TOO-LONG auth|bos NAME length=L   (the connection is then closed)
  STALLED bos NAME
  LOGIN NAME ok|bad-digest|bad-password|unknown|refused
  BOSLOGIN NAME | BOSLOGIN ? bad-cookie
  SET VERB NAME                  a setup command (account, roster, auth-error) took effect
  SEQ-ERROR auth|bos NAME expected=E got=G
  CLOSED auth|bos|service NAME
  IM FROM -> TO normal|auto|offline text=TEXT    an instant message on channel 1
  ICQMSG FROM -> TO type=T hex=HEX               an ICQ message on channel 4
  STORED UIN from NAME           a message kept for an ICQ user not signed on
  ICQ NAME offline-request|offline-delete seq=S | meta=SUBTYPE seq=S data=HEX
  REDIRECT NAME family=F | SERVICELOGIN NAME family=F | SERVICE-READY NAME family=F
  PASSWORD NAME changed
  ERROR text
"""

import argparse
import hashlib
import os
import random
import selectors
import socket
import struct
import sys
import threading

from fake_oscar_messaging import Messaging

AIM_DIGEST_SUFFIX = b"AOL Instant Messenger (SM)"
# The XOR table the ICQ servers undo a roasted password with.
ICQ_ROAST_TABLE = bytes.fromhex("F3 26 81 C4 39 86 DB 92 71 A3 B9 E6 53 7A 95 7C")
# The longest frame payload the server accepts.
FRAME_LIMIT = 16384
# Bytes of items in one server-side list reply.
ROSTER_REPLY_SIZE = 8000

out_lock = threading.Lock()


def log(line):
    with out_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def tlv(kind, value):
    return struct.pack(">HH", kind, len(value)) + value


def snac(family, subtype, body, flags=0, request=0):
    return struct.pack(">HHHI", family, subtype, flags, request) + body


def parse_tlvs(data):
    tlvs, pos = [], 0
    while pos + 4 <= len(data):
        kind, length = struct.unpack_from(">HH", data, pos)
        pos += 4
        tlvs.append((kind, data[pos:pos + length]))
        pos += length
    return tlvs


def screen_name(name):
    raw = name.encode("latin-1")
    return bytes([len(raw)]) + raw


def normalised(name):
    return name.replace(" ", "").lower()


class Connection:
    """One accepted client socket with FLAP framing in both directions."""

    def __init__(self, sock, role):
        self.sock = sock
        self.role = role
        self.name = "?"
        self.buffer = b""
        self.out_seq = random.randint(0, 0xFFFF)
        self.in_seq = None
        self.send_lock = threading.Lock()
        self.state = "hello"
        self.key = b""
        self.buddies_added = 0
        self.too_long = False

    def send_flap(self, channel, payload):
        with self.send_lock:
            frame = struct.pack(">BBHH", 0x2A, channel, self.out_seq, len(payload)) + payload
            self.out_seq = (self.out_seq + 1) & 0xFFFF
            try:
                self.sock.sendall(frame)  # one frame, one send
            except OSError:
                pass

    def send_snac(self, family, subtype, body, flags=0, request=0):
        self.send_flap(2, snac(family, subtype, body, flags, request))

    def frames(self):
        while len(self.buffer) >= 6:
            start, channel, seq, length = struct.unpack_from(">BBHH", self.buffer, 0)
            if start != 0x2A:
                log(f"ERROR bad start byte from {self.role} {self.name}")
                self.buffer = b""
                return
            if length > FRAME_LIMIT:
                log(f"FRAME-TOO-LONG {self.role} {self.name} length={length}")
                self.buffer = b""
                self.too_long = True
                return
            if len(self.buffer) < 6 + length:
                return
            payload = self.buffer[6:6 + length]
            self.buffer = self.buffer[6 + length:]
            if self.in_seq is not None and seq != (self.in_seq + 1) & 0xFFFF:
                log(f"SEQ-ERROR {self.role} {self.name} expected={(self.in_seq + 1) & 0xFFFF} got={seq}")
            self.in_seq = seq
            yield channel, seq, payload


class FakeServer(Messaging):
    def __init__(self, accounts):
        self.log = log
        self.init_messaging()
        self.accounts = accounts  # normalised name -> password
        self.drop_after_signon = set()  # normalised names
        self.stall_next = set()  # normalised names
        self.refuse_services = set()  # normalised names
        self.rosters = {}  # normalised name -> (split, [(group, [buddies])])
        self.auth_errors = {}  # normalised name -> (code, url)
        self.cookies = {}  # cookie -> name
        self.bos = {}  # normalised name -> Connection
        self.selector = selectors.DefaultSelector()
        self.lock = threading.Lock()
        self.auth_listener = self.listen("auth")
        self.bos_listener = self.listen("bos")
        # A SOCKS5 proxy (no authentication) that is itself the server asked
        # for: the BOS port gives a BOS connection, any other the authorizer.
        # Its CONNECT reply and the server's hello go out in one send.
        self.socks5_listener = self.listen("socks5")
        self.service_listener = self.listen("service")

    def listen(self, role):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        if role == "bos":  # a peer that stops reading soon fills the client's socket
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
        sock.bind(("127.0.0.1", 0))
        sock.listen(16)
        sock.setblocking(False)
        self.selector.register(sock, selectors.EVENT_READ, ("listen", role))
        return sock

    def port(self, listener):
        return listener.getsockname()[1]

    # Network loop

    def serve(self):
        while True:
            for key, _ in self.selector.select(timeout=0.1):
                kind, value = key.data
                if kind == "listen":
                    self.accept(key.fileobj, value)
                else:
                    self.read(value)

    def accept(self, listener, role):
        sock, _ = listener.accept()
        sock.setblocking(True)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        connection = Connection(sock, role)
        log(f"CONNECT {role}")
        with self.lock:
            self.selector.register(sock, selectors.EVENT_READ, ("conn", connection))
        if role != "socks5":
            connection.send_flap(1, b"\x00\x00\x00\x01")

    def socks5_step(self, connection):
        data = connection.buffer
        if connection.state == "hello":
            if len(data) < 3:
                return
            if data[:3] != b"\x05\x01\x00":
                log(f"ERROR bad SOCKS5 greeting {data[:3].hex()}")
            connection.buffer = data[3:]
            connection.sock.sendall(b"\x05\x00")
            connection.state = "connect"
            data = connection.buffer
        if connection.state == "connect" and len(data) >= 10:
            request, connection.buffer = data[:10], data[10:]
            port = struct.unpack_from(">H", request, 8)[0]
            log(f"SOCKS5 {request.hex()}")
            connection.role = "bos" if port == self.port(self.bos_listener) else "auth"
            connection.state = "hello"
            hello = struct.pack(">BBHH", 0x2A, 1, connection.out_seq, 4) + b"\x00\x00\x00\x01"
            connection.out_seq = (connection.out_seq + 1) & 0xFFFF
            connection.sock.sendall(b"\x05\x00\x00\x01" + request[4:10] + hello)

    def read(self, connection):
        try:
            data = connection.sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            self.close(connection)
            return
        connection.buffer += data
        if connection.role == "socks5":
            self.socks5_step(connection)
            if connection.role == "socks5":
                return
        for channel, seq, payload in connection.frames():
            self.log_frame(connection, channel, seq, payload)
            if connection.role == "auth":
                self.on_auth_frame(connection, channel, payload)
            elif connection.role == "service":
                self.on_service_frame(connection, channel, payload)
            else:
                self.on_bos_frame(connection, channel, payload)
            if connection.sock.fileno() < 0 or getattr(connection, "stalled", False):
                return
        if connection.too_long:
            self.close(connection)

    def close(self, connection):
        with self.lock:
            try:
                self.selector.unregister(connection.sock)
            except (KeyError, ValueError):
                pass
            if connection.role == "bos" and self.bos.get(normalised(connection.name)) is connection:
                del self.bos[normalised(connection.name)]
        connection.sock.close()
        log(f"CLOSED {connection.role} {connection.name}")

    def log_frame(self, connection, channel, seq, payload):
        head = f"RECV {connection.role} {connection.name} ch={channel} seq={seq}"
        if channel == 2 and len(payload) >= 10:
            family, subtype, flags, request = struct.unpack_from(">HHHI", payload, 0)
            head += f" snac={family:x},{subtype:x} flags={flags:x} req={request:x}"
            payload = payload[10:]
        log(f"{head} body={payload.hex()}")

    # Authorizer

    def on_auth_frame(self, connection, channel, payload):
        if channel == 1 and len(payload) > 4:  # ICQ: one login frame
            self.icq_login(connection, payload[4:])
        elif channel == 2 and len(payload) >= 10:
            family, subtype = struct.unpack_from(">HH", payload, 0)
            body = dict(parse_tlvs(payload[10:]))
            if (family, subtype) == (0x17, 6):
                connection.name = body.get(1, b"").decode("latin-1")
                connection.key = str(random.randint(1000000000, 9999999999)).encode()
                connection.send_snac(0x17, 7, struct.pack(">H", len(connection.key)) + connection.key)
            elif (family, subtype) == (0x17, 2):
                self.aim_login(connection, body)

    def aim_login(self, connection, body):
        name = body.get(1, b"").decode("latin-1")
        connection.name = name
        password = self.accounts.get(normalised(name))
        if password is None:
            verdict = "unknown"
        else:
            expected = hashlib.md5(connection.key + password.encode("latin-1") + AIM_DIGEST_SUFFIX).digest()
            verdict = "ok" if body.get(0x25) == expected else "bad-digest"
        connection.send_snac(0x17, 3, self.login_answer(name, verdict))

    def icq_login(self, connection, data):
        body = dict(parse_tlvs(data))
        uin = body.get(1, b"").decode("latin-1")
        connection.name = uin
        password = self.accounts.get(normalised(uin))
        if password is None:
            verdict = "unknown"
        else:
            roasted = bytes(c ^ ICQ_ROAST_TABLE[i] for i, c in enumerate(password.encode("latin-1")[:16]))
            verdict = "ok" if body.get(2) == roasted else "bad-password"
        connection.send_flap(4, self.login_answer(uin, verdict))

    def login_answer(self, name, verdict):
        error = self.auth_errors.pop(normalised(name), None)
        if error is None and verdict != "ok":
            error = (5, "http://127.0.0.1/badpassword")
        if error is not None:
            log(f"LOGIN {name} {verdict if verdict != 'ok' else 'refused'}")
            code, url = error
            return tlv(1, name.encode("latin-1")) + tlv(8, struct.pack(">H", code)) + tlv(4, url.encode())
        cookie = os.urandom(64)
        with self.lock:
            self.cookies[cookie] = name
        log(f"LOGIN {name} ok")
        address = f"127.0.0.1:{self.port(self.bos_listener)}".encode()
        return tlv(1, name.encode("latin-1")) + tlv(5, address) + tlv(6, cookie)

    # BOS

    def on_bos_frame(self, connection, channel, payload):
        if channel == 1:
            cookie = dict(parse_tlvs(payload[4:])).get(6, b"")
            with self.lock:
                name = self.cookies.pop(cookie, None)
            if name is None:
                log("BOSLOGIN ? bad-cookie")
                self.close(connection)
                return
            connection.name = name
            with self.lock:
                self.bos[normalised(name)] = connection
            log(f"BOSLOGIN {name}")
            families = [1, 2, 3, 4, 6, 8, 9, 0x0A, 0x0B, 0x0C, 0x13, 0x15]
            connection.send_snac(1, 3, b"".join(struct.pack(">H", f) for f in families))
            return
        if channel != 2 or len(payload) < 10:
            return
        family, subtype, _, request = struct.unpack_from(">HHHI", payload, 0)
        if self.on_messaging_snac(connection, family, subtype, request, payload[10:]):
            return
        if (family, subtype) == (1, 6):
            # One rate class, enough for a client that does not parse it.
            rate = struct.pack(">H", 1) + struct.pack(">HIIIIIIIIB", 1, 80, 2500, 2000, 1500, 800, 3400, 6000, 0, 0)
            connection.send_snac(1, 7, rate, request=request)
        elif (family, subtype) == (3, 2):
            connection.send_snac(3, 3, tlv(1, struct.pack(">H", 220)) + tlv(2, struct.pack(">H", 750)),
                                 request=request)
        elif (family, subtype) == (0x13, 5):
            self.send_roster(connection, request)
        elif (family, subtype) == (3, 4):
            body, pos = payload[10:], 0
            while pos < len(body):
                pos += 1 + body[pos]
                connection.buddies_added += 1
            log(f"BUDDYLIST {connection.name} total={connection.buddies_added}")
            if normalised(connection.name) in self.stall_next:
                self.stall_next.discard(normalised(connection.name))
                with self.lock:
                    self.selector.unregister(connection.sock)
                connection.stalled = True
                log(f"STALLED bos {connection.name}")
        elif (family, subtype) == (1, 4) and normalised(connection.name) in self.refuse_services:
            connection.send_snac(1, 1, struct.pack(">H", 4), request=request)
        elif (family, subtype) == (1, 2) and normalised(connection.name) in self.drop_after_signon:
            self.close(connection)

    def send_roster(self, connection, request):
        roster = self.rosters.get(normalised(connection.name))
        if roster is None:
            connection.send_snac(0x13, 0x0F, struct.pack(">IH", 0, 0), request=request)
            return
        split, groups = roster
        items = []
        for group_id, (group, buddies) in enumerate(groups, start=1):
            items.append(self.roster_item(group, group_id, 0, 1))
            for item_id, buddy in enumerate(buddies, start=1):
                items.append(self.roster_item(buddy, group_id, (group_id * 100 + item_id) & 0xFFFF, 0))
        root = self.roster_item("", 0, 0, 1)
        parts, part, size = [], [root], len(root)
        for item in items:
            if size + len(item) > ROSTER_REPLY_SIZE:
                parts.append(part)
                part, size = [], 0
            part.append(item)
            size += len(item)
        parts.append(part)
        if split and len(parts) == 1:
            whole = parts[0]
            parts = [whole[:len(whole) // 2], whole[len(whole) // 2:]]
        # Every reply is whole and stamped; all but the last say more follow.
        for index, listed in enumerate(parts):
            last = index == len(parts) - 1
            body = struct.pack(">BH", 0, len(listed)) + b"".join(listed) + struct.pack(">I", 0x5F5E1000 + index)
            connection.send_snac(0x13, 6, body, flags=0 if last else 1, request=request)

    @staticmethod
    def roster_item(name, group_id, item_id, kind):
        raw = name.encode("latin-1")
        return struct.pack(">H", len(raw)) + raw + struct.pack(">HHHH", group_id, item_id, kind, 0)

    # Commands

    def bos_of(self, name):
        with self.lock:
            connection = self.bos.get(normalised(name))
        if connection is None:
            log(f"ERROR no BOS connection for {name}")
        return connection

    def command(self, words):
        verb = words[0]
        if verb == "account":
            self.accounts[normalised(words[1])] = words[2]
        elif verb == "roster":
            split = len(words) > 2 and words[2] == "split"
            groups = []
            for entry in words[3 if split else 2:]:
                group, _, buddies = entry.partition("=")
                groups.append((group, [b for b in buddies.split(",") if b]))
            self.rosters[normalised(words[1])] = (split, groups)
        elif verb == "roster-many":
            buddies = [f"buddy{i}" for i in range(1, int(words[3]) + 1)]
            self.rosters[normalised(words[1])] = (False, [(words[2], buddies)])
        elif verb == "auth-error":
            self.auth_errors[normalised(words[1])] = (int(words[2], 0), words[3])
        elif verb == "drop-after-signon":
            self.drop_after_signon.add(normalised(words[1]))
        elif verb == "stall":
            self.stall_next.add(normalised(words[1]))
        elif verb == "refuse-services":
            self.refuse_services.add(normalised(words[1]))
        elif verb in ("arrive", "depart", "im", "snac", "flap", "raw", "signoff", "drop"):
            connection = self.bos_of(words[1])
            if connection is not None:
                self.bos_command(connection, verb, words[2:])
        elif self.messaging_command(verb, words):
            return
        else:
            log(f"ERROR unknown command {verb}")
            return
        if verb in ("account", "roster", "roster-many", "auth-error", "drop-after-signon", "stall", "refuse-services"):
            log(f"SET {verb} {words[1]}")

    def bos_command(self, connection, verb, args):
        if verb == "arrive":
            user_class = 0x0030 if len(args) > 1 and args[1] == "away" else 0x0010
            tlvs = tlv(1, struct.pack(">H", user_class)) + tlv(3, struct.pack(">I", 1000000000)) + tlv(4, b"\0\0")
            connection.send_snac(3, 0x0B, screen_name(args[0]) + struct.pack(">HH", 0, 3) + tlvs)
        elif verb == "depart":
            connection.send_snac(3, 0x0C, screen_name(args[0]) + struct.pack(">HH", 0, 0))
        elif verb == "im":
            text = " ".join(args[1:]).encode("latin-1")
            message = bytes.fromhex("0501 0004 01010102 0101".replace(" ", "")) + struct.pack(">H", len(text) + 4)
            message += b"\0\0\0\0" + text
            body = os.urandom(8) + struct.pack(">H", 1) + screen_name(args[0]) + struct.pack(">HH", 0, 0)
            connection.send_snac(4, 7, body + tlv(2, message))
        elif verb == "snac":
            connection.send_snac(int(args[0], 16), int(args[1], 16), bytes.fromhex(args[2] if len(args) > 2 else ""))
        elif verb == "flap":
            connection.send_flap(int(args[0], 16), bytes.fromhex(args[1] if len(args) > 1 else ""))
        elif verb == "raw":
            with connection.send_lock:
                connection.sock.sendall(bytes.fromhex(args[0]))
        elif verb == "signoff":
            url = args[0].encode()
            connection.send_flap(4, tlv(9, struct.pack(">H", 1)) + struct.pack(">HH", 4, len(url)) + url)
        elif verb == "drop":
            self.close(connection)


def main():
    parser = argparse.ArgumentParser(description="Scripted OSCAR server on loopback")
    parser.add_argument("--account", action="append", default=[], help="NAME:PASSWORD")
    args = parser.parse_args()
    accounts = {}
    for account in args.account:
        name, _, password = account.partition(":")
        accounts[normalised(name)] = password
    server = FakeServer(accounts)
    threading.Thread(target=server.serve, daemon=True).start()
    log(f"READY auth={server.port(server.auth_listener)} bos={server.port(server.bos_listener)} "
        f"socks5={server.port(server.socks5_listener)} service={server.port(server.service_listener)}")
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            break
        try:
            server.command(words)
        except (IndexError, ValueError) as error:
            log(f"ERROR bad command {line.strip()}: {error}")


if __name__ == "__main__":
    main()
