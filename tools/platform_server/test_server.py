"""Checks the platform server on the wire: a real server process on a free
port, raw sockets where the exact bytes matter.

Run: /usr/bin/python3 -m unittest tools/platform_server/test_server.py
"""

import base64
import configparser
import hashlib
import http.client
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from urllib.parse import quote, unquote, urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "server.py")
sys.path.insert(0, HERE)
import content  # noqa: E402
import rules  # noqa: E402


def start_server(*args):
    proc = subprocess.Popen([sys.executable, SERVER, "--port", "0", *args],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    match = re.fullmatch(r"listening on http://127\.0\.0\.1:(\d+)\n", line)
    if not match:
        proc.kill()
        raise AssertionError("unexpected first line %r, stderr %r" % (line, proc.stderr.read()))
    return proc, int(match.group(1))


# A minimal document for the login page's script: the form's fields, and the
# address the script navigates to (printed, empty when it stays).
_LOGIN_HARNESS = """
var fields = JSON.parse(process.argv[process.argv.length - 1]);
var middles = {S1: '电信》一区', S12: '双线》二区', S23: '网通》三区'};
var elements = {
  server: {selectedIndex: 0, options: [{value: fields.server,
           getAttribute: function (n) { return n === 'data-middle' ? middles[fields.server] : null; }}]},
  account: {value: fields.account}, password: {value: fields.password}, error: {innerHTML: ''}
};
var document = {getElementById: function (id) { return elements[id]; }};
var window = {location: {href: ''}};
eval(require('fs').readFileSync(0, 'utf8'));
startGame();
process.stdout.write(window.location.href);
"""


def run_login_script(script, server, account, password):
    fields = json.dumps({"server": server, "account": account, "password": password})
    done = subprocess.run(["node", "-e", _LOGIN_HARNESS, "--", fields], input=script,
                          capture_output=True, text=True, timeout=10, check=True)
    return done.stdout


class RawResponse:
    def __init__(self, data):
        head, _, self.body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        self.status = int(lines[0].split()[1])
        self.headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            self.headers[name.strip().lower()] = value.strip()


class PlatformServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.proc, cls.port = start_server()
        cls.base = "http://127.0.0.1:%d" % cls.port

    @classmethod
    def tearDownClass(cls):
        cls.proc.send_signal(signal.SIGTERM)
        try:
            code = cls.proc.wait(timeout=5)
        finally:
            cls.proc.stdout.close()
            cls.proc.stderr.close()
        if code != 0:
            raise AssertionError("server ended with %r after SIGTERM" % code)

    def setUp(self):
        self.control("reset")

    # --- helpers ----------------------------------------------------------------

    def get(self, target, headers=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        try:
            conn.request("GET", target, headers=headers or {})
            response = conn.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            conn.close()

    def control(self, command, **params):
        query = "&".join("%s=%s" % (k, quote(str(v), safe="")) for k, v in params.items())
        status, _, body = self.get("/__control/%s?%s" % (command, query))
        return status, json.loads(body)

    def rule(self, **params):
        status, answer = self.control("rule", **params)
        self.assertEqual(200, status, answer)

    def raw_get(self, target, close=True):
        """Every byte the server sends until it closes the connection."""
        request = "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n" % (
            target, "Connection: close\r\n" if close else "")
        data = b""
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as sock:
            sock.sendall(request.encode("ascii"))
            while True:
                piece = sock.recv(65536)
                if not piece:
                    return RawResponse(data)
                data += piece

    # --- content ------------------------------------------------------------------

    def test_login_page_navigates_to_the_app_commands(self):
        status, headers, body = self.get("/games/ef/dlq")
        self.assertEqual(200, status)
        self.assertEqual(str(len(body)), headers["Content-Length"])
        page = body.decode("utf-8")
        for needle in ("'app://loadgame|' + encodeURIComponent(field) + '|' + gamePage",
                       "server + '服-' + middle + '-' + account",
                       "sendCommand('app://exitgame')", "sendCommand('app://minimize')",
                       'href="%s/qq.aspx?' % self.base,
                       "window.location.href = ", "background:#fefefe"):
            self.assertIn(needle, page)

    @unittest.skipUnless(shutil.which("node"), "needs node to run the page's script")
    def test_login_script_builds_the_loadgame_address(self):
        page = self.get("/games/ef/dlq")[2].decode("utf-8")
        script = re.search(r"<script[^>]*>(.*?)</script>", page, re.S).group(1)
        cases = [  # (select value, account typed) -> account field the launcher decodes
            ("S12", " player|7 ", "S12服-双线》二区-player|7"),
            ("S1", "小明-01", "S1服-电信》一区-小明-01"),
        ]
        for server, account, field in cases:
            address = run_login_script(script, server, account, "secret")
            prefix = "app://loadgame|"
            self.assertTrue(address.startswith(prefix), address)
            encoded, bar, game = address[len(prefix):].partition("|")
            self.assertEqual("|", bar, address)
            self.assertEqual(field, unquote(encoded))
            self.assertEqual("%s/games/ef/play.htm?server=%s&account=%s"
                             % (self.base, server, quote(account.strip(), safe="")), game)
        refused = [("S12", "player7", ""),          # no password
                   ("S12", "  ", "secret"),          # no account
                   ("S12", "长" * 22, "secret")]     # field would not fit 255 bytes encoded
        for server, account, password in refused:
            self.assertEqual("", run_login_script(script, server, account, password), account)
        self.assertNotEqual("", run_login_script(script, "S12", "长" * 21, "secret"))

    def test_update_config_describes_the_executable_it_offers(self):
        for name in ("EfVintro", "Abc"):
            status, headers, body = self.get("/update/Config%s.htm" % name)
            self.assertEqual((200, str(len(body))), (status, headers["Content-Length"]), name)
            ini = configparser.ConfigParser()
            ini.optionxform = str
            ini.read_string(body.decode("ascii"))
            address = ini["VerKey"]["UpdAddr"]
            self.assertEqual("%s/download/%s.exe" % (self.base, name), address)
            status, headers, exe = self.get(urlsplit(address).path)
            self.assertEqual((200, str(len(exe))), (status, headers["Content-Length"]))
            self.assertEqual(hashlib.md5(exe).hexdigest()[:28] + "3001", ini["VerKey"][name])

    def test_client_names_that_could_break_the_ini_are_not_found(self):
        for target in ("/update/Config.htm", "/update/Config%0D%0Ax.htm",
                       "/update/Config..%2Fx.htm", "/download/a%2Fb.exe"):
            self.assertEqual(404, self.get(target)[0], target)

    def test_notice_is_seven_gbk_fields_under_1024_bytes(self):
        status, headers, body = self.get("/notice/efvintro.txt")
        self.assertEqual((200, str(len(body))), (status, headers["Content-Length"]))
        self.assertLess(len(body), 1024)
        fields = body.decode("gbk").split("|")
        self.assertEqual(7, len(fields))
        self.assertRegex(fields[1], r"^\d{4}-\d{2}-\d{2}$")
        self.assertGreater(fields[1], time.strftime("%Y-%m-%d"))
        self.assertGreater(int(fields[6]), 0)
        status, headers, picture = self.get(urlsplit(fields[5]).path)
        self.assertEqual((200, "image/jpeg"), (status, headers["Content-Type"]))
        self.assertEqual((b"\xff\xd8", b"\xff\xd9"), (picture[:2], picture[-2:]))

    @unittest.skipUnless(shutil.which("convert"), "needs ImageMagick to decode the JPEG")
    def test_notice_picture_decodes_to_its_block_colours(self):
        picture = self.get("/notice/pic.jpg")[2]
        with tempfile.NamedTemporaryFile(suffix=".jpg") as f:
            f.write(picture)
            f.flush()
            for x, y in ((0, 0), (36, 36), (74, 79), (8, 40)):
                done = subprocess.run(["convert", f.name, "-format", "%%[pixel:p{%d,%d}]" % (x, y),
                                       "info:"], capture_output=True, text=True, timeout=10, check=True)
                got = [int(c) for c in re.findall(r"\d+", done.stdout)[:3]]
                expected = content.picture_block(x // 8, y // 8)
                for g, e in zip(got, expected):
                    self.assertLessEqual(abs(g - e), 3, (x, y, got, expected))

    def test_game_pages_offer_entergame_and_escape_the_query(self):
        _, _, hall = self.get("/webgame.htm")
        self.assertIn(b'href="app://entergame|parvex|', hall)
        _, _, game = self.get("/games/ef/play.htm?server=S12&account=%3Cb%3Ex")
        self.assertIn(b'href="app://entergame|parvex|', game)
        self.assertIn(b"&lt;b&gt;x", game)
        self.assertNotIn(b"<b>x", game)

    def test_qq_flow_leaves_the_login_cookie_only_after_authorising(self):
        status, headers, _ = self.get("/qq.aspx?game=ef")
        self.assertEqual(302, status)
        self.assertTrue(headers["Location"].startswith(self.base + "/oauth2.0/authorize?"))
        _, _, page = self.get(urlsplit(headers["Location"])._replace(scheme="", netloc="").geturl())
        callback = re.search(r'id="authorize" href="([^"]+)"', page.decode("utf-8")).group(1)
        callback = callback.replace("&amp;", "&")
        self.assertTrue(callback.startswith(self.base + "/isLogin/ef/inpage/qqback.aspx?code="))
        _, headers, _ = self.get(callback[len(self.base):])
        self.assertRegex(headers.get("Set-Cookie", ""), r"^ef_login_key=[0-9a-f]{32}; Path=/$")
        _, headers, _ = self.get("/isLogin/ef/inpage/qqback.aspx")
        self.assertNotIn("Set-Cookie", headers)

    # --- fault modes ----------------------------------------------------------------

    def test_error_statuses_come_with_a_body_and_its_length(self):
        for mode, status in (("404", 404), ("500", 500)):
            self.rule(path="/active.htm", mode=mode)
            answer = self.raw_get("/active.htm")
            self.assertEqual(status, answer.status, mode)
            self.assertGreater(len(answer.body), 0, mode)
            self.assertEqual(str(len(answer.body)), answer.headers["content-length"], mode)

    def test_chunked_has_no_content_length(self):
        normal = self.get("/notice/efvintro.txt")[2]
        self.rule(path="/notice/efvintro.txt", mode="chunked", chunk=100)
        answer = self.raw_get("/notice/efvintro.txt")
        self.assertNotIn("content-length", answer.headers)
        self.assertEqual("chunked", answer.headers["transfer-encoding"])
        self.assertTrue(answer.body.startswith(b"64\r\n"))
        self.assertTrue(answer.body.endswith(b"\r\n0\r\n\r\n"))
        self.assertEqual(normal, self.get("/notice/efvintro.txt")[2])  # chunks joined

    def test_short_body_closes_the_connection_early(self):
        self.rule(path="/download/EfVintro.exe", mode="short", cut=1000)
        answer = self.raw_get("/download/EfVintro.exe", close=False)  # keep-alive asked
        self.assertEqual(200, answer.status)
        self.assertEqual("65536", answer.headers["content-length"])
        self.assertEqual(1000, len(answer.body))

    def test_short_plan_always_sends_less_than_announced(self):
        cases = [  # (cut, length, body length) -> (announced, sent)
            ((None, None, 100), (100, 50)),
            ((10, None, 100), (100, 10)),
            ((500, None, 100), (100, 99)),
            ((None, 1000, 100), (1000, 100)),
            ((None, None, 0), (1, 0)),
            ((5, 5, 100), (5, 4)),
        ]
        for (cut, length, size), expected in cases:
            rule = rules.Rule(mode="short", status=200, cut=cut, length=length)
            self.assertEqual(expected, rules.short_plan(rule, size), (cut, length, size))

    def test_slow_body_trickles_without_blocking_others(self):
        self.rule(path="/download/Abc.exe", mode="slow", size=4096, chunk=512, total_ms=1200)
        result = {}

        def slow():
            start = time.monotonic()
            result["answer"] = self.get("/download/Abc.exe")
            result["seconds"] = time.monotonic() - start

        worker = threading.Thread(target=slow)
        worker.start()
        _, answer = self.control("log", path="/download/Abc.exe", wait=1, timeout_ms=5000)
        self.assertTrue(answer["complete"], "the slow request reached the server")
        start = time.monotonic()
        self.assertEqual(200, self.get("/active.htm")[0])
        self.assertLess(time.monotonic() - start, 0.5)
        worker.join(10)
        status, headers, body = result["answer"]
        self.assertEqual((200, "4096", 4096), (status, headers["Content-Length"], len(body)))
        self.assertGreater(result["seconds"], 1.0)

    def test_given_body_replaces_content_for_the_given_number_of_times(self):
        payload = b"\x00\x01binary\xff"
        self.rule(path="/webgame.htm", mode="body", b64=base64.b64encode(payload).decode(),
                  type="application/x-test", times=1)
        status, headers, body = self.get("/webgame.htm")
        self.assertEqual((200, "application/x-test", payload), (status, headers["Content-Type"], body))
        self.assertIn(b"app://entergame|", self.get("/webgame.htm")[2])

    def test_file_body_serves_a_local_file_also_named_by_its_wine_path(self):
        with tempfile.NamedTemporaryFile(suffix=".exe") as f:
            f.write(b"MZ" + bytes(range(256)) * 8)
            f.flush()
            for given in (f.name, "Z:" + f.name.replace("/", "\\")):
                self.rule(path="/download/Client.exe", mode="body", file=given)
                status, headers, body = self.get("/download/Client.exe")
                self.assertEqual((200, "application/octet-stream", b"MZ" + bytes(range(256)) * 8),
                                 (status, headers["Content-Type"], body), given)
        status, answer = self.control("rule", path="/x", mode="body", file="/nonexistent/verev-test")
        self.assertEqual((400, False), (status, answer["ok"]))

    def test_text_body_is_encoded_in_the_given_charset(self):
        self.rule(path="/notice/efvintro.txt", mode="body", text="服", charset="gbk")
        self.assertEqual(b"\xb7\xfe", self.get("/notice/efvintro.txt")[2])

    def test_posted_body_becomes_the_rules_body(self):
        payload = bytes(range(256)) * 8192  # 2 MiB, past the limit of a logged request body
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        try:
            conn.request("POST", "/__control/rule?path=/download/x.exe&mode=body", body=payload)
            self.assertEqual(200, conn.getresponse().status)
        finally:
            conn.close()
        self.assertEqual(payload, self.get("/download/x.exe")[2])
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        try:
            conn.request("POST", "/__control/rule?path=/x&mode=body&text=a", body=b"b")
            self.assertEqual(400, conn.getresponse().status, "a posted body and text= together")
        finally:
            conn.close()

    def test_invalid_rules_are_refused(self):
        for params in ({"path": "/x", "mode": "fast"}, {"path": "x", "mode": "404"},
                       {"path": "/x", "mode": "body", "b64": "!!"},
                       {"path": "/x", "mode": "slow", "total_ms": "soon"}):
            status, answer = self.control("rule", **params)
            self.assertEqual((400, False), (status, answer["ok"]), params)
        self.assertEqual([], self.control("rules")[1]["rules"])

    # --- request log --------------------------------------------------------------------

    def test_log_records_requests_but_not_control_calls(self):
        self.get("/active.htm?tag=efvintro&ver=3.0.0.1&count=42",
                 {"User-Agent": "KWM", "Cookie": "ef_login_key=abc",
                  "Accept-Language": "zh-cn "})
        self.get("/nowhere")
        requests = self.control("log")[1]["requests"]
        self.assertEqual(["/active.htm", "/nowhere"], [r["path"] for r in requests])
        first = requests[0]
        self.assertEqual("tag=efvintro&ver=3.0.0.1&count=42", first["query"])
        self.assertEqual("42", first["params"]["count"])
        self.assertEqual(("KWM", "ef_login_key=abc"), (first["user_agent"], first["cookie"]))
        self.assertEqual("zh-cn ", first["headers"]["Accept-Language"])

    def test_log_waits_for_a_request_to_arrive(self):
        timer = threading.Timer(0.3, lambda: self.get("/install.htm?tag=efvintro"))
        timer.start()
        _, answer = self.control("log", path="/install.htm", wait=1, timeout_ms=3000)
        timer.join()
        self.assertTrue(answer["complete"])
        self.assertEqual(["/install.htm"], [r["path"] for r in answer["requests"]])

    # --- process ---------------------------------------------------------------------------

    def test_root_files_override_content_and_nothing_outside_is_served(self):
        with tempfile.TemporaryDirectory() as top:
            root = os.path.join(top, "root")
            os.makedirs(os.path.join(root, "update"))
            with open(os.path.join(root, "update", "ConfigEfVintro.htm"), "wb") as f:
                f.write(b"[VerKey]\r\nEfVintro=\r\n")
            with open(os.path.join(top, "secret.txt"), "wb") as f:
                f.write(b"secret")
            proc, port = start_server("--root", root)
            try:
                def raw(target):
                    with socket.create_connection(("127.0.0.1", port), timeout=5) as sock:
                        sock.sendall(b"GET %s HTTP/1.1\r\nConnection: close\r\n\r\n" % target)
                        return RawResponse(b"".join(iter(lambda: sock.recv(65536), b"")))
                answer = raw(b"/update/ConfigEfVintro.htm")
                self.assertEqual((200, b"[VerKey]\r\nEfVintro=\r\n"), (answer.status, answer.body))
                for target in (b"/../secret.txt", b"/..%2Fsecret.txt", b"/%2e%2e/secret.txt",
                               b"/update/%00", b"/update"):
                    self.assertEqual(404, raw(target).status, target)
                self.assertEqual(200, raw(b"/webgame.htm").status)  # built-in content still there
            finally:
                proc.terminate()
                self.assertEqual(0, proc.wait(timeout=5))
                proc.stdout.close()
                proc.stderr.close()

    def test_non_loopback_bind_is_refused(self):
        for host in ("0.0.0.0", "192.168.1.10", "localhost"):
            proc = subprocess.run([sys.executable, SERVER, "--host", host, "--port", "0"],
                                  capture_output=True, text=True, timeout=5)
            self.assertEqual(2, proc.returncode, host)
            self.assertEqual("", proc.stdout, host)
            self.assertIn("refusing", proc.stderr, host)


if __name__ == "__main__":
    unittest.main()
