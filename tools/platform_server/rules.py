"""Test rules: how one path answers instead of its normal content."""

import base64
import binascii
from dataclasses import dataclass
from typing import Optional

MODES = ("404", "500", "chunked", "short", "slow", "body", "none")
_DEFAULT_STATUS = {"404": 404, "500": 500}
_LIMIT_BYTES = 64 * 1024 * 1024
_LIMIT_MS = 10 * 60 * 1000


@dataclass
class Rule:
    mode: str
    status: int
    body: Optional[bytes] = None      # None: the path's own content
    ctype: Optional[str] = None      # None: the path's own type
    times: Optional[int] = None       # None: until reset
    chunk: int = 512                  # piece size of chunked and slow bodies
    cut: Optional[int] = None         # bytes a short body sends before closing
    length: Optional[int] = None      # Content-Length a short body announces
    total_ms: int = 3000              # spread of a slow body
    wait_ms: int = 0                  # pause before the status line


def _int(params, name, default, low, high):
    text = params.get(name)
    if text is None or text == "":
        return default
    try:
        value = int(text, 10)
    except ValueError:
        raise ValueError("%s must be a decimal number" % name) from None
    if not low <= value <= high:
        raise ValueError("%s must be between %d and %d" % (name, low, high))
    return value


def local_path(given):
    """A path of this machine; a Wine path on drive Z: (the Unix root) is mapped back."""
    if len(given) > 2 and given[0] in "zZ" and given[1] == ":" and given[2] in "\\/":
        return given[2:].replace("\\", "/")
    return given


def _file_bytes(given):
    try:
        with open(local_path(given), "rb") as f:
            data = f.read(_LIMIT_BYTES + 1)
    except OSError as error:
        raise ValueError("file cannot be read: %s" % error.strerror) from None
    if len(data) > _LIMIT_BYTES:
        raise ValueError("file is larger than %d bytes" % _LIMIT_BYTES)
    return data


def _body(params):
    given = [name for name in ("text", "b64", "size", "file") if name in params]
    if len(given) > 1:
        raise ValueError("give only one of text, b64, size, file")
    if "file" in params:
        return _file_bytes(params["file"])
    if "text" in params:
        try:
            return params["text"].encode(params.get("charset") or "utf-8")
        except (LookupError, UnicodeEncodeError) as error:
            raise ValueError("text cannot be encoded: %s" % error) from None
    if "b64" in params:
        try:
            return base64.b64decode(params["b64"], validate=True)
        except (binascii.Error, ValueError):
            raise ValueError("b64 is not valid base64") from None
    if "size" in params:
        size = _int(params, "size", 0, 0, _LIMIT_BYTES)
        return (bytes(range(256)) * (size // 256 + 1))[:size]
    return None


def _default_type(params):
    if "text" in params:
        return "text/plain; charset=%s" % (params.get("charset") or "utf-8")
    if "b64" in params or "size" in params or "file" in params:
        return "application/octet-stream"
    return None


def parse_rule(params, posted=b""):
    """(path, Rule or None for mode=none) from query parameters; ValueError if invalid.

    A non-empty posted request body is the rule's body (instead of text, b64 or size)."""
    path = params.get("path", "")
    if not path.startswith("/") or path.startswith("/__control"):
        raise ValueError("path must start with / and must not be a control path")
    mode = params.get("mode", "")
    if mode not in MODES:
        raise ValueError("mode must be one of " + "|".join(MODES))
    if mode == "none":
        return path, None
    body = _body(params)
    if posted:
        if body is not None:
            raise ValueError("give either a posted body or one of text, b64, size")
        body = bytes(posted)
    rule = Rule(
        mode=mode,
        status=_int(params, "status", _DEFAULT_STATUS.get(mode, 200), 100, 599),
        body=body,
        ctype=params.get("type") or _default_type(params),
        times=_int(params, "times", None, 1, 1_000_000),
        chunk=_int(params, "chunk", 512, 1, _LIMIT_BYTES),
        cut=_int(params, "cut", None, 0, _LIMIT_BYTES),
        length=_int(params, "length", None, 0, _LIMIT_BYTES),
        total_ms=_int(params, "total_ms", 3000, 0, _LIMIT_MS),
        wait_ms=_int(params, "wait_ms", 0, 0, _LIMIT_MS),
    )
    return path, rule


def short_plan(rule, body_length):
    """(announced, sent) for a body cut short: always sent < announced."""
    announced = rule.length if rule.length is not None else body_length
    announced = max(announced, 1)
    if rule.cut is not None:
        sent = rule.cut
    elif announced > body_length:
        sent = body_length  # the announced length alone makes it short
    else:
        sent = body_length // 2
    return announced, min(sent, body_length, announced - 1)


def describe(path, rule):
    """JSON-friendly view of a rule, for the control API's answers."""
    view = {"path": path, "mode": rule.mode, "status": rule.status, "times": rule.times,
            "wait_ms": rule.wait_ms}
    if rule.body is not None:
        view["body_bytes"] = len(rule.body)
    if rule.mode == "slow":
        view.update(total_ms=rule.total_ms, chunk=rule.chunk)
    if rule.mode == "short":
        view.update(cut=rule.cut, length=rule.length)
    return view
