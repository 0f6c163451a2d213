#!/usr/bin/python3
"""Local stand-in for the platform's web services, for development and tests.

Serves the statistics, update, notice, login, QQ and web-game paths with
sample content on 127.0.0.1 only, records every request, and lets a test make
any path answer with an error or a broken body through /__control/ (see
README.md).  Python standard library only.
"""

import argparse
import json
import mimetypes
import os
import signal
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit

import content
import rules

LOOPBACK = "127.0.0.1"
DEFAULT_PORT = 18173
CONTROL = "/__control/"
MAX_BODY = 1 << 20
MAX_RULE_BODY = 16 << 20  # a rule's body posted to /__control/rule (a test executable)


class State:
    """Request log and rules, shared by all request threads."""

    def __init__(self):
        self._changed = threading.Condition()
        self._log = []
        self._rules = {}

    def record(self, entry):
        with self._changed:
            entry["seq"] = len(self._log) + 1
            self._log.append(entry)
            self._changed.notify_all()

    def entries(self, path=None, wait_count=0, timeout_s=0.0):
        """Log entries (optionally of one path); waits up to timeout_s until
        at least wait_count of them exist."""
        def matching():
            return [e for e in self._log if path is None or e["path"] == path]
        with self._changed:
            self._changed.wait_for(lambda: len(matching()) >= wait_count, timeout_s)
            return matching()

    def reset(self):
        with self._changed:
            self._log.clear()
            self._rules.clear()

    def set_rule(self, path, rule):
        with self._changed:
            if rule is None:
                self._rules.pop(path, None)
            else:
                self._rules[path] = rule

    def rule_list(self):
        with self._changed:
            return [rules.describe(p, r) for p, r in self._rules.items()]

    def take_rule(self, path):
        """The rule for path, counting one use of a rule limited by 'times'."""
        with self._changed:
            rule = self._rules.get(path)
            if rule is not None and rule.times is not None:
                rule.times -= 1
                if rule.times <= 0:
                    del self._rules[path]
            return rule


def last_values(query):
    return {k: v[-1] for k, v in parse_qs(query, keep_blank_values=True).items()}


def static_file(root, path):
    """Response for a file under root, or None; never leaves root."""
    if not root:
        return None
    try:
        candidate = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if os.path.commonpath([root, candidate]) != root or not os.path.isfile(candidate):
            return None
        with open(candidate, "rb") as f:
            data = f.read()
    except (OSError, ValueError):  # unreadable file, NUL in the path
        return None
    ctype = mimetypes.guess_type(candidate)[0] or "application/octet-stream"
    if candidate.endswith((".htm", ".html")):
        ctype = content.HTML
    return content.Response(200, ctype, data)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "VintroSample/1.0"

    def do_GET(self):
        self._serve()

    def do_POST(self):
        self._serve()

    def do_HEAD(self):
        self._serve()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

    def _serve(self):
        try:
            parts = urlsplit(self.path)
            path = unquote(parts.path)
            query = last_values(parts.query)
            if path.startswith(CONTROL):
                self._control(path[len(CONTROL):], query)
            else:
                self.server.state.record(self._log_entry(parts, path, query))
                self._answer(path, query)
        except (ConnectionError, TimeoutError):
            self.close_connection = True

    def _log_entry(self, parts, path, query):
        body = self._read_body()
        headers = {}
        for name, value in self.headers.items():
            headers[name] = headers[name] + ", " + value if name in headers else value
        return {
            "time": time.time(),
            "method": self.command,
            "target": self.path,
            "path": path,
            "query": parts.query,
            "params": query,
            "version": self.request_version,
            "headers": headers,
            "user_agent": self.headers.get("User-Agent"),
            "cookie": self.headers.get("Cookie"),
            "body": body.decode("utf-8", "replace"),
        }

    def _read_body(self, limit=None):
        limit = limit or MAX_BODY
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = 0
        if length > limit:
            self.close_connection = True  # the unread rest would spoil the next request
        return self.rfile.read(min(length, limit)) if length > 0 else b""

    # --- answers --------------------------------------------------------------

    def _normal(self, path, query):
        return (static_file(self.server.root, path)
                or self.server.site.lookup(path, query))

    def _answer(self, path, query):
        rule = self.server.state.take_rule(path)
        normal = self._normal(path, query)
        if rule is None:
            if normal is None:
                normal = content.Response(404, content.HTML, b"<h1>404 Not Found</h1>")
            self._send_whole(normal.status, normal.ctype, normal.body, normal.headers)
            return
        time.sleep(rule.wait_ms / 1000.0)
        status, ctype, body, headers = self._rule_body(rule, normal)
        if rule.mode == "chunked":
            self._send_chunked(status, ctype, body, headers, rule.chunk)
        elif rule.mode == "short":
            self._send_short(status, ctype, body, headers, rule)
        elif rule.mode == "slow":
            self._send_slow(status, ctype, body, headers, rule)
        else:
            self._send_whole(status, ctype, body, headers)

    @staticmethod
    def _rule_body(rule, normal):
        if rule.body is not None:
            return rule.status, rule.ctype, rule.body, []
        if rule.mode in ("404", "500"):
            text = "<h1>%d error</h1>" % rule.status
            return rule.status, rule.ctype or content.HTML, text.encode("ascii"), []
        if normal is None:
            normal = content.Response(200, "application/octet-stream", content.sample_executable("body"))
        return rule.status, rule.ctype or normal.ctype, normal.body, normal.headers

    def _head(self, status, ctype, headers, length=None):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Cache-Control", "no-cache")
        if length is None:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(length))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()

    def _send_whole(self, status, ctype, body, headers):
        self._head(status, ctype, headers, len(body))
        if self.command != "HEAD":
            self.wfile.write(body)

    def _send_chunked(self, status, ctype, body, headers, size):
        self._head(status, ctype, headers)
        if self.command == "HEAD":
            return
        for start in range(0, len(body), size):
            piece = body[start:start + size]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
        self.wfile.write(b"0\r\n\r\n")

    def _send_short(self, status, ctype, body, headers, rule):
        announced, sent = rules.short_plan(rule, len(body))
        self._head(status, ctype, headers, announced)
        if self.command != "HEAD":
            self.wfile.write(body[:sent])
            self.wfile.flush()
        # The rest never comes: the client sees the connection end early.
        self.close_connection = True

    def _send_slow(self, status, ctype, body, headers, rule):
        self._head(status, ctype, headers, len(body))
        if self.command == "HEAD":
            return
        pieces = [body[i:i + rule.chunk] for i in range(0, len(body), rule.chunk)]
        delay = rule.total_ms / 1000.0 / max(len(pieces), 1)
        for piece in pieces:
            # Pause first, so the last byte arrives after the whole spread.
            time.sleep(delay)
            self.wfile.write(piece)
            self.wfile.flush()

    # --- control API ----------------------------------------------------------

    def _control(self, command, query):
        posted = self._read_body(MAX_RULE_BODY)
        state = self.server.state
        try:
            if command == "log":
                self._control_log(query)
            elif command == "reset":
                state.reset()
                self._send_json(200, {"ok": True})
            elif command == "rule":
                path, rule = rules.parse_rule(query, posted)
                state.set_rule(path, rule)
                self._send_json(200, {"ok": True, "rules": state.rule_list()})
            elif command == "rules":
                self._send_json(200, {"ok": True, "rules": state.rule_list()})
            else:
                self._send_json(404, {"ok": False, "error": "unknown control command"})
        except ValueError as error:
            self._send_json(400, {"ok": False, "error": str(error)})

    def _control_log(self, query):
        wait = int(query.get("wait") or 0)
        timeout_ms = int(query.get("timeout_ms") or 5000)
        entries = self.server.state.entries(query.get("path"), wait, timeout_ms / 1000.0)
        if query.get("format") == "lines":
            text = "".join("%s %s\n" % (e["method"], e["target"]) for e in entries)
            self._send_whole(200, "text/plain; charset=utf-8", text.encode("utf-8"), [])
        else:
            self._send_json(200, {"ok": True, "complete": len(entries) >= wait, "requests": entries})

    def _send_json(self, status, value):
        body = json.dumps(value, ensure_ascii=False, indent=1).encode("utf-8")
        self._send_whole(status, "application/json; charset=utf-8", body, [])


class PlatformServer(ThreadingHTTPServer):
    daemon_threads = True  # a slow body never holds up shutdown

    def __init__(self, port, root=None, own_executable=None, verbose=False):
        super().__init__((LOOPBACK, port), Handler)
        self.state = State()
        self.root = os.path.realpath(root) if root else None
        self.verbose = verbose
        self.base = "http://%s:%d" % (LOOPBACK, self.server_address[1])
        self.site = content.Site(self.base, own_executable)


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Local platform web services (127.0.0.1 only).")
    parser.add_argument("--host", default=LOOPBACK, help="bind address; only 127.0.0.1 is allowed")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT, help="0 picks a free port")
    parser.add_argument("--root", help="folder whose files are served before the built-in content")
    parser.add_argument("--exe", help="file offered as the launcher's update (download/EfVintro.exe)")
    parser.add_argument("--verbose", action="store_true", help="print every request on stderr")
    args = parser.parse_args(argv)
    if args.host != LOOPBACK:
        parser.exit(2, "refusing to bind %s: this server listens on %s only\n" % (args.host, LOOPBACK))
    if not 0 <= args.port <= 65535:
        parser.exit(2, "port must be between 0 and 65535\n")
    if args.root and not os.path.isdir(args.root):
        parser.exit(2, "--root %s is not a folder\n" % args.root)
    return args


def main(argv):
    args = parse_args(argv)
    own_executable = None
    if args.exe:
        with open(args.exe, "rb") as f:
            own_executable = f.read()
    try:
        httpd = PlatformServer(args.port, args.root, own_executable, args.verbose)
    except OSError as error:
        print("cannot listen on %s:%d: %s" % (LOOPBACK, args.port, error.strerror), file=sys.stderr)
        return 1

    def stop(signum, frame):
        # shutdown() waits for serve_forever to notice, so it cannot run on
        # the thread that is inside serve_forever.
        threading.Thread(target=httpd.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print("listening on %s" % httpd.base, flush=True)
    try:
        httpd.serve_forever(poll_interval=0.1)
    finally:
        httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
