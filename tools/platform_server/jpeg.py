"""A tiny baseline JPEG writer for flat-coloured 8x8 blocks.

The notice popup downloads a picture and decodes it as JPEG, so the sample
server needs a real JPEG without any image library.  Every 8x8 block is one
flat colour, which means only the DC coefficient of each block is non-zero:
the encoder needs no DCT, only DC difference coding and an end-of-block code.
"""

import struct

# Standard DC table (ITU T.81 Annex K.3): code counts per length, then symbols.
_DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
_DC_VALS = list(range(12))
# All AC coefficients are zero, so the AC table needs only end-of-block (0x00).
# A second symbol (ZRL) keeps the table from being a single one-bit code,
# which some decoders treat as suspicious.
_AC_BITS = [1, 1] + [0] * 14
_AC_VALS = [0x00, 0xF0]


def _canonical_codes(bits, vals):
    codes = {}
    code = 0
    k = 0
    for length, count in enumerate(bits, start=1):
        for _ in range(count):
            codes[vals[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self._emit(self.acc)
                self.acc = 0
                self.n = 0

    def _emit(self, byte):
        self.out.append(byte)
        if byte == 0xFF:
            self.out.append(0x00)  # byte stuffing inside entropy-coded data

    def flush(self):
        if self.n:
            pad = 8 - self.n
            self._emit((self.acc << pad) | ((1 << pad) - 1))
            self.acc = 0
            self.n = 0
        return bytes(self.out)


def _segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def _ycbcr(rgb):
    r, g, b = rgb
    y = 0.299 * r + 0.587 * g + 0.114 * b
    cb = -0.168736 * r - 0.331264 * g + 0.5 * b + 128
    cr = 0.5 * r - 0.418688 * g - 0.081312 * b + 128
    return [min(255, max(0, round(c))) for c in (y, cb, cr)]


def _dc_category(diff):
    return abs(diff).bit_length()


def _headers(width, height):
    jfif = _segment(0xE0, b"JFIF\x00" + bytes([1, 1, 0, 0, 1, 0, 1, 0, 0]))
    dqt = _segment(0xDB, bytes([0x00]) + bytes([1] * 64))
    sof = _segment(0xC0, struct.pack(">BHHB", 8, height, width, 3)
                   + bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]))
    dht = _segment(0xC4, bytes([0x00]) + bytes(_DC_BITS) + bytes(_DC_VALS)
                   + bytes([0x10]) + bytes(_AC_BITS) + bytes(_AC_VALS))
    sos = _segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    return b"\xFF\xD8" + jfif + dqt + sof + dht + sos


def encode_blocks(width, height, block_colour):
    """JPEG of width x height pixels; block_colour(bx, by) -> (r, g, b)."""
    dc_codes = _canonical_codes(_DC_BITS, _DC_VALS)
    eob = _canonical_codes(_AC_BITS, _AC_VALS)[0x00]
    bits = _BitWriter()
    previous = [0, 0, 0]
    for by in range((height + 7) // 8):
        for bx in range((width + 7) // 8):
            for c, sample in enumerate(_ycbcr(block_colour(bx, by))):
                # With every quantiser 1, a flat block's DC is 8 * (sample - 128).
                dc = 8 * (sample - 128)
                diff = dc - previous[c]
                previous[c] = dc
                cat = _dc_category(diff)
                bits.put(*dc_codes[cat])
                if cat:
                    bits.put(diff if diff >= 0 else diff - 1 + (1 << cat), cat)
                bits.put(*eob)
    return _headers(width, height) + bits.flush() + b"\xFF\xD9"
