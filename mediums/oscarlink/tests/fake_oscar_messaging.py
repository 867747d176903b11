"""The fake OSCAR server's messaging families, as the public servers answered them.

Instant messages (family 4) go from one signed-on account to another, to an
answering buddy that replies by itself, or, for an ICQ recipient that is not
signed on and a message carrying TLV 6, into the recipient's offline store;
anything else is refused with (4,1) "Not logged on" by the request's id.
The ICQ family (0x15) serves offline messages, searches, details and
settings from a scripted directory of ICQ users, echoing each request's SNAC
id and sequence; the location family (2) answers profiles; the service
connections (redirected by (1,5) for accounts given "services") serve the
user directory (0x0F) and the admin family (7). Every frame is encoded here,
never by the client's code.
"""

import struct

NOT_LOGGED_ON = 4
ICQ_SUCCESS = 0x0A
ICQ_FAILURE = 0x32


def tlv(kind, value):
    return struct.pack(">HH", kind, len(value)) + value


def tlv_list(data):
    out, pos = [], 0
    while pos + 4 <= len(data):
        kind, length = struct.unpack_from(">HH", data, pos)
        out.append((kind, data[pos + 4:pos + 4 + length]))
        pos += 4 + length
    return out


def screen_name(name):
    raw = name.encode("latin-1")
    return bytes([len(raw)]) + raw


def normalised(name):
    return name.replace(" ", "").lower()


def le_text(text):
    raw = text.encode("latin-1")
    return struct.pack("<H", len(raw) + 1) + raw + b"\0"


def read_le_text(data, pos):
    length = struct.unpack_from("<H", data, pos)[0]
    raw = data[pos + 2:pos + 2 + length]
    return raw.split(b"\0")[0].decode("latin-1"), pos + 2 + length


def user_block(name, user_class=0x0010):
    return screen_name(name) + struct.pack(">HH", 0, 1) + tlv(1, struct.pack(">H", user_class))


def message_tlv(text):
    """TLV 2 as a client of the time built it: features, then the text fragment."""
    raw = text.encode("latin-1")
    fragments = bytes.fromhex("05010004 01010102") + struct.pack(">BBH", 1, 1, len(raw) + 4) + b"\0\0\0\0" + raw
    return tlv(2, fragments)


def text_of_message(value):
    """The text of a client's TLV 2, read fragment by fragment."""
    pos = 0
    while pos + 4 <= len(value):
        ident, _, length = struct.unpack_from(">BBH", value, pos)
        fragment = value[pos + 4:pos + 4 + length]
        pos += 4 + length
        if ident == 1:
            return fragment[4:].decode("latin-1")
    return None


class IcqUser:
    def __init__(self, uin, nick, first, last, email, anyone):
        self.uin, self.nick, self.first, self.last, self.email = uin, nick, first, last, email
        self.anyone = anyone


class AimUser:
    def __init__(self, fields):
        self.fields = fields  # TLV type -> text


class Messaging:
    """Mixed into the FakeServer: state and handlers of the messaging families."""

    def init_messaging(self):
        self.answering = {}  # normalised name -> reply text ("" echoes)
        self.offline = {}  # UIN -> [(sender uin, y, m, d, h, mi, type, text)]
        self.icq_users = []
        self.aim_users = []
        self.profiles = {}  # normalised name -> (profile, away text or None)
        self.with_services = set()
        self.service_cookies = {}  # cookie -> (name, family)

    # Commands

    def messaging_command(self, verb, words):
        if verb == "answering":
            self.answering[normalised(words[1])] = " ".join(words[2:])
        elif verb == "offline":
            uin, sender = words[1], int(words[2])
            numbers = [int(w) for w in words[3:9]]
            self.offline.setdefault(uin, []).append((sender, *numbers, " ".join(words[9:])))
        elif verb == "icq-user":
            self.icq_users.append(IcqUser(int(words[1]), words[2], words[3], words[4], words[5], int(words[6])))
        elif verb == "aim-user":
            fields = {}
            for entry in words[1:]:
                kind, _, value = entry.partition("=")
                fields[int(kind, 16)] = value.replace("_", " ")
            self.aim_users.append(AimUser(fields))
        elif verb == "profile":
            away = None
            rest = " ".join(words[2:])
            if "|" in rest:
                rest, away = rest.split("|", 1)
            self.profiles[normalised(words[1])] = (rest, away)
        elif verb == "services":
            self.with_services.add(normalised(words[1]))
        elif verb == "icqmsg":
            target = self.bos_connection(words[1])
            if target is None:
                self.log(f"ERROR no BOS connection for {words[1]}")
                return True
            raw = " ".join(words[4:]).encode("latin-1").replace(b"\\xfe", b"\xfe") + b"\0"
            data = struct.pack("<IBBH", int(words[2]), int(words[3]), 0, len(raw)) + raw
            body = b"\x11" * 8 + struct.pack(">H", 4) + user_block(words[2]) + tlv(5, data)
            target.send_snac(4, 7, body)
            return True
        else:
            return False
        self.log(f"SET {verb} {words[1]}")
        return True

    # BOS families

    def on_messaging_snac(self, connection, family, subtype, request, body):
        if (family, subtype) == (4, 6):
            self.on_im(connection, request, body)
        elif (family, subtype) == (0x15, 2):
            self.on_icq_request(connection, request, body)
        elif (family, subtype) == (2, 5):
            self.on_user_info_request(connection, request, body)
        elif (family, subtype) == (1, 4) and normalised(connection.name) in self.with_services:
            self.redirect(connection, request, body)
        else:
            return False
        return True

    def on_im(self, connection, request, body):
        channel = struct.unpack_from(">H", body, 8)[0]
        length = body[10]
        recipient = body[11:11 + length].decode("latin-1")
        tlvs = dict(tlv_list(body[11 + length:]))
        target = self.bos_connection(recipient)
        kind = "auto" if 4 in tlvs else "offline" if 6 in tlvs else "normal"
        if channel == 1:
            text = text_of_message(tlvs.get(2, b""))
            self.log(f"IM {connection.name} -> {recipient} {kind} text={text}")
        else:
            data = tlvs.get(5, b"")
            kind_code = struct.unpack_from("<H", data, 4)[0] if len(data) >= 6 else -1
            self.log(f"ICQMSG {connection.name} -> {recipient} type={kind_code} hex={data.hex()}")
        if target is not None:
            forwarded = body[:8] + struct.pack(">H", channel) + user_block(connection.name)
            if channel == 1:
                forwarded += tlv(2, tlvs.get(2, b"")) + (tlv(4, b"") if 4 in tlvs else b"")
            else:
                forwarded += tlv(5, tlvs.get(5, b""))
            target.send_snac(4, 7, forwarded)
        elif channel == 1 and normalised(recipient) in self.answering:
            if 4 not in tlvs:  # an automatic reply gets no answer
                reply = self.answering[normalised(recipient)] or text
                answer = body[:8] + struct.pack(">H", 1) + user_block(recipient) + message_tlv(reply)
                connection.send_snac(4, 7, answer)
        elif 6 in tlvs and recipient.isdigit():
            sender = int(connection.name) if connection.name.isdigit() else 0
            if channel == 1:
                stored_type, stored_text = 1, text
            else:
                stored_type = data[4] if len(data) >= 6 else 0
                stored_text = read_le_text(data, 6)[0] if len(data) >= 8 else ""
            self.offline.setdefault(recipient, []).append((sender, 2001, 2, 3, 9, 5, stored_type, stored_text))
            self.log(f"STORED {recipient} from {connection.name}")
        else:
            connection.send_snac(4, 1, struct.pack(">H", NOT_LOGGED_ON), request=request)

    def bos_connection(self, name):
        with self.lock:
            return self.bos.get(normalised(name))

    def on_user_info_request(self, connection, request, body):
        kind = struct.unpack_from(">H", body, 0)[0]
        name = body[3:3 + body[2]].decode("latin-1")
        profile = self.profiles.get(normalised(name))
        if profile is None:
            connection.send_snac(2, 1, struct.pack(">H", NOT_LOGGED_ON), request=request)
            return
        text, away = profile
        user_class = 0x0030 if away is not None else 0x0010
        block = screen_name(name) + struct.pack(">HH", 0, 2) + tlv(1, struct.pack(">H", user_class))
        block += tlv(3, struct.pack(">I", 1000000000))
        encoding = b'text/x-aolrtf; charset="us-ascii"'
        if kind == 3:
            payload = tlv(3, encoding) + tlv(4, (away or "").encode("latin-1"))
        else:
            payload = tlv(1, encoding) + tlv(2, text.encode("latin-1"))
        connection.send_snac(2, 6, block + payload, request=request)

    # ICQ

    def on_icq_request(self, connection, request, body):
        block = dict(tlv_list(body)).get(1, b"")
        length, uin, kind, sequence = struct.unpack_from("<HIHH", block, 0)
        if len(block) != 2 + length:
            self.log(f"ERROR icq block length {length} in {len(block)} bytes")
        if str(uin) != connection.name:
            self.log(f"ERROR icq block for {uin} on {connection.name}")

        def reply(reply_type, data):
            inner = struct.pack("<IHH", uin, reply_type, sequence) + data
            connection.send_snac(0x15, 3, tlv(1, struct.pack("<H", len(inner)) + inner), request=request)

        if kind == 0x3C:
            self.log(f"ICQ {connection.name} offline-request seq={sequence}")
            for sender, year, month, day, hour, minute, mtype, text in self.offline.get(connection.name, []):
                raw = text.encode("latin-1") + b"\0"
                data = struct.pack("<IHBBBBBBH", sender, year, month, day, hour, minute, mtype, 0, len(raw)) + raw
                reply(0x41, data)
            reply(0x42, b"\0")
        elif kind == 0x3E:
            self.log(f"ICQ {connection.name} offline-delete seq={sequence}")
            self.offline.pop(connection.name, None)
        elif kind == 0x7D0:
            subtype = struct.unpack_from("<H", block, 10)[0]
            data = block[12:]
            self.log(f"ICQ {connection.name} meta={subtype:04x} seq={sequence} data={data.hex()}")
            self.on_icq_meta(connection, subtype, data, lambda sub, payload: reply(0x7DA, struct.pack("<H", sub) + payload))

    def on_icq_meta(self, connection, subtype, data, meta):
        if subtype in (0x0529, 0x051F, 0x0515, 0x0533):
            found = [user for user in self.icq_users if self.icq_matches(user, subtype, data)]
            for index, user in enumerate(found):
                record = struct.pack("<I", user.uin) + le_text(user.nick) + le_text(user.first)
                record += le_text(user.last) + le_text(user.email) + bytes([user.anyone, 0]) + b"\0\0"
                last = index == len(found) - 1
                meta(0x01AE if last else 0x01A4,
                     bytes([ICQ_SUCCESS]) + struct.pack("<H", len(record)) + record + (b"\0\0\0\0" if last else b""))
            if not found:
                meta(0x01AE, bytes([ICQ_FAILURE]))
        elif subtype == 0x042E:
            new, _ = read_le_text(data, 0)
            self.accounts[normalised(connection.name)] = new
            meta(0x00AA, bytes([ICQ_SUCCESS]))
        elif subtype == 0x0424:
            meta(0x00A0, bytes([ICQ_SUCCESS]))
        elif subtype == 0x04D0:
            uin = struct.unpack_from("<I", data, 0)[0]
            user = next((u for u in self.icq_users if u.uin == uin), None)
            if user is None:
                meta(0x00C8, bytes([ICQ_FAILURE]))
                return
            basic = [user.nick, user.first, user.last, user.email, "Springfield", "", "", "", "", "", ""]
            meta(0x00C8, bytes([ICQ_SUCCESS]) + b"".join(le_text(t) for t in basic) + b"\0\0\0\0\0")
            meta(0x00DC, bytes([ICQ_SUCCESS]) + struct.pack("<HB", 30, 2) + le_text("") + struct.pack("<HBB", 1970, 6, 1))
            meta(0x00E6, bytes([ICQ_SUCCESS]) + le_text(f"About {user.nick}"))
        elif subtype in (0x03EA, 0x03F3, 0x03FD, 0x0406):
            acks = {0x03EA: 0x0064, 0x03F3: 0x006E, 0x03FD: 0x0078, 0x0406: 0x0082}
            meta(acks[subtype], bytes([ICQ_SUCCESS]))

    @staticmethod
    def icq_matches(user, subtype, data):
        if subtype == 0x051F:
            return struct.unpack_from("<I", data, 0)[0] == user.uin
        if subtype == 0x0529:
            return read_le_text(data, 0)[0].lower() == user.email.lower()
        if subtype == 0x0515:
            first, pos = read_le_text(data, 0)
            last, pos = read_le_text(data, pos)
            nick, _ = read_le_text(data, pos)
            wanted = [(first, user.first), (last, user.last), (nick, user.nick)]
            return any(w for w, _ in wanted) and all(not w or w.lower() == v.lower() for w, v in wanted)
        return False

    # Service connections

    def redirect(self, connection, request, body):
        family = struct.unpack_from(">H", body, 0)[0]
        cookie = bytes([family]) + struct.pack(">I", request) + connection.name.encode("latin-1")
        with self.lock:
            self.service_cookies[cookie] = (connection.name, family)
        address = f"127.0.0.1:{self.port(self.service_listener)}".encode()
        answer = tlv(0x0D, struct.pack(">H", family)) + tlv(5, address) + tlv(6, cookie)
        connection.send_snac(1, 5, answer, request=request)
        self.log(f"REDIRECT {connection.name} family={family:x}")

    def on_service_frame(self, connection, channel, payload):
        if channel == 1:
            cookie = dict(tlv_list(payload[4:])).get(6, b"")
            with self.lock:
                found = self.service_cookies.pop(cookie, None)
            if found is None:
                self.log("SERVICELOGIN ? bad-cookie")
                self.close(connection)
                return
            connection.name, connection.family = found
            self.log(f"SERVICELOGIN {connection.name} family={connection.family:x}")
            connection.send_snac(1, 3, struct.pack(">HH", 1, connection.family))
            return
        if channel != 2 or len(payload) < 10:
            return
        family, subtype, _, request = struct.unpack_from(">HHHI", payload, 0)
        body = payload[10:]
        if (family, subtype) == (1, 6):
            rate = struct.pack(">H", 1) + struct.pack(">HIIIIIIIIB", 1, 80, 2500, 2000, 1500, 800, 3400, 6000, 0, 0)
            connection.send_snac(1, 7, rate, request=request)
        elif (family, subtype) == (1, 2):
            self.log(f"SERVICE-READY {connection.name} family={connection.family:x}")
        elif (family, subtype) == (0x0F, 4):
            items = tlv(0x0101, b"Sports") + tlv(0x0201, b"Tennis") + tlv(0x0201, b"Chess") + tlv(0x0102, b"Music")
            connection.send_snac(0x0F, 5, struct.pack(">HH", 1, 4) + items, request=request)
        elif (family, subtype) == (0x0F, 2):
            self.on_directory_search(connection, request, body)
        elif (family, subtype) == (7, 4):
            self.on_admin(connection, request, body)

    def on_directory_search(self, connection, request, body):
        wanted = {kind: value.decode("latin-1") for kind, value in tlv_list(body) if kind not in (0x1C, 0x0A)}
        found = [user for user in self.aim_users
                 if wanted and all(user.fields.get(k, "").lower() == v.lower() for k, v in wanted.items())]
        records = b""
        for user in found:
            # The e-mail address a search may use is never shown in a result.
            fields = [(k, v) for k, v in sorted(user.fields.items()) if k != 5]
            records += struct.pack(">H", len(fields)) + b"".join(tlv(k, v.encode("latin-1")) for k, v in fields)
        connection.send_snac(0x0F, 3, struct.pack(">HHH", 5, 0, len(found)) + records, request=request)

    def on_admin(self, connection, request, body):
        tlvs = dict(tlv_list(body))
        if 2 in tlvs:
            old = tlvs.get(0x12, b"").decode("latin-1")
            if self.accounts.get(normalised(connection.name)) != old:
                answer = struct.pack(">HH", 2, 2) + tlv(8, struct.pack(">H", 0x0016))
                answer += tlv(4, b"http://127.0.0.1/password")
            else:
                self.accounts[normalised(connection.name)] = tlvs[2].decode("latin-1")
                answer = struct.pack(">HH", 2, 1) + tlv(2, b"")
                self.log(f"PASSWORD {connection.name} changed")
        else:
            name = tlvs.get(1, b"").decode("latin-1")
            if normalised(name) != normalised(connection.name):
                answer = struct.pack(">HH", 3, 1) + tlv(8, struct.pack(">H", 0x000B))
            else:
                answer = struct.pack(">HH", 3, 1) + tlv(1, name.encode("latin-1"))
        connection.send_snac(7, 5, answer, request=request)
