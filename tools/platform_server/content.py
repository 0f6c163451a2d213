"""What each platform path answers when no test rule overrides it."""

import hashlib
import re
import secrets
from urllib.parse import quote

import jpeg
import pages

HTML = "text/html; charset=utf-8"
CALLBACK_PATH = "/isLogin/ef/inpage/qqback.aspx"
LOGIN_COOKIE = "ef_login_key"
VERSION_SUFFIX = "3001"
# Client and executable names end up inside INI text and file names on the
# launcher's side: letters, digits, '_' and '-' only, so no line break or path
# separator can be smuggled in.
_CLIENT_CONFIG = re.compile(r"^/update/Config([A-Za-z0-9_-]{1,64})\.htm$")
_DOWNLOAD = re.compile(r"^/download/([A-Za-z0-9_-]{1,64})\.exe$")


class Response:
    def __init__(self, status, ctype, body, headers=()):
        self.status = status
        self.ctype = ctype
        self.body = body
        self.headers = list(headers)


def sample_executable(name):
    """A deterministic 64 KiB body that looks like an executable download;
    large enough that a 512-byte reader reports progress many times."""
    head = b"MZ" + ("verev sample download: %s\r\n" % name).encode("ascii")
    pattern = bytes(range(256))
    return (head + pattern * 256)[:65536]


def version_key(data):
    """The key the update check compares: digest with the version digits as tail."""
    return hashlib.md5(data).hexdigest()[:28] + VERSION_SUFFIX


def update_ini(key_name, key, address):
    lines = ["[VerKey]", "%s=%s" % (key_name, key), "UpdAddr=%s" % address, ""]
    return "\r\n".join(lines).encode("ascii")


def notice_text(base):
    fields = [
        "efv-notice-0601",
        "2099-12-31",
        "Caldrevan新服开启",
        base + "/notice/detail.htm",
        "新服“星落平原”今日开放，开服期间登录即送坐骑礼包，欢迎各位勇士前来冒险！",
        base + "/notice/pic.jpg",
        "2",
    ]
    return "|".join(fields).encode("gbk")


def picture_block(bx, by):
    # A gold diamond on a blue night gradient, 10 x 10 blocks.
    if abs(bx - 4.5) + abs(by - 4.5) <= 3.5:
        return (240 - 8 * by, 190 - 6 * by, 70)
    return (20 + 4 * by, 40 + 6 * by, 90 + 10 * by)


def notice_picture():
    return jpeg.encode_blocks(75, 80, picture_block)


class Site:
    def __init__(self, base, own_executable=None):
        self.base = base
        self.own_executable = own_executable or sample_executable("EfVintro")
        self._exact = {
            "/": lambda q: self._html(pages.parvex_home(base)),
            "/install.htm": self._ping,
            "/uninstall.htm": self._ping,
            "/active.htm": self._ping,
            "/webgame.htm": lambda q: self._html(pages.hall_page(base)),
            "/games/ef/dlq": lambda q: self._html(pages.login_page(base)),
            "/games/ef/play.htm": self._game,
            "/parvex/download.htm": lambda q: self._html(pages.parvex_home(base)),
            "/notice/efvintro.txt": lambda q: Response(200, "text/plain; charset=gbk", notice_text(base)),
            "/notice/detail.htm": lambda q: self._html(pages.notice_detail(base)),
            "/notice/pic.jpg": lambda q: Response(200, "image/jpeg", notice_picture()),
            "/qq.aspx": self._qq_entry,
            "/oauth2.0/authorize": self._qq_authorize,
            CALLBACK_PATH: self._qq_callback,
        }

    def lookup(self, path, query):
        """Response for path (without query) and query (name -> last value), or None."""
        handler = self._exact.get(path)
        if handler:
            return handler(query)
        match = _CLIENT_CONFIG.match(path)
        if match:
            return self._client_config(match.group(1))
        match = _DOWNLOAD.match(path)
        if match:
            return Response(200, "application/octet-stream", self._executable(match.group(1)))
        return None

    @staticmethod
    def _html(text):
        return Response(200, HTML, text.encode("utf-8"))

    @staticmethod
    def _ping(query):
        return Response(200, "text/plain; charset=utf-8", b"ok")

    def _game(self, query):
        return self._html(pages.game_page(self.base, query.get("server", ""), query.get("account", "")))

    def _executable(self, name):
        return self.own_executable if name == "EfVintro" else sample_executable(name)

    def _client_config(self, name):
        address = "%s/download/%s.exe" % (self.base, name)
        body = update_ini(name, version_key(self._executable(name)), address)
        return Response(200, "text/plain; charset=us-ascii", body)

    def _callback_address(self):
        return self.base + CALLBACK_PATH

    def _qq_entry(self, query):
        target = "%s/oauth2.0/authorize?response_type=code&client_id=efvintro&redirect_uri=%s&state=%s" % (
            self.base, quote(self._callback_address(), safe=""), quote(query.get("game", "ef"), safe=""))
        return Response(302, HTML, b"<a href=\"" + target.encode("ascii") + b"\">QQ</a>",
                        [("Location", target)])

    def _qq_authorize(self, query):
        # Only our own callback is offered, whatever redirect_uri says: the
        # page never becomes a way to send the browser somewhere else.
        code = secrets.token_hex(8)
        callback = "%s?code=%s&state=%s" % (self._callback_address(), code,
                                            quote(query.get("state", ""), safe=""))
        return self._html(pages.qq_authorize_page(callback))

    def _qq_callback(self, query):
        if not query.get("code"):
            return self._html(pages.qq_callback_page(False))
        response = self._html(pages.qq_callback_page(True))
        cookie = "%s=%s; Path=/" % (LOGIN_COOKIE, secrets.token_hex(16))
        response.headers.append(("Set-Cookie", cookie))
        return response
