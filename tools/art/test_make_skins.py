#!/usr/bin/python3
"""Checks the committed skins against tools/art/make_skins.py and against what the
code relies on: sizes, state strips, where the key colour is, the login
background's alpha.  Run:  /usr/bin/python3 tools/art/test_make_skins.py"""

import filecmp
import os
import shutil
import struct
import sys
import tempfile
import unittest
from unittest import mock

from PIL import Image, ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", "..", "src", "res"))
sys.path.insert(0, HERE)
import make_skins  # noqa: E402

KEY = (255, 0, 255)

# id: (width, height, states) as the windows cut them
LAYOUT = {
    129: (818, 600, 1), 131: (30, 51, 1), 132: (132, 28, 4), 133: (228, 23, 4),
    134: (30, 51, 1), 135: (108, 28, 4), 136: (108, 28, 4), 137: (108, 28, 4),
    138: (108, 27, 4), 139: (176, 28, 4), 140: (567, 22, 3), 141: (39, 13, 3),
    142: (14, 16, 1), 143: (250, 191, 1), 144: (144, 14, 4), 145: (216, 22, 4),
    146: (160, 212, 1), 147: (250, 167, 1), 148: (108, 27, 4), 149: (108, 27, 4),
    152: (390, 21, 1), 153: (390, 21, 1), 162: (284, 150, 1),
}
# Strips whose states are shapes with transparent surroundings, and the states
# that carry a solid plate (the others are a bare glyph).
GLYPH_PLATES = {1, 2}
SHAPED_STRIPS = {
    132: GLYPH_PLATES, 135: GLYPH_PLATES, 136: GLYPH_PLATES, 137: GLYPH_PLATES,
    138: GLYPH_PLATES, 141: GLYPH_PLATES, 144: GLYPH_PLATES, 148: GLYPH_PLATES,
    149: GLYPH_PLATES, 133: {0, 1, 2, 3}, 139: {0, 1, 2, 3}, 140: {0, 1, 2}, 145: {0, 1, 2, 3},
}


def skin(i):
    with Image.open(os.path.join(RES, "skins", "%d.png" % i)) as img:
        img.load()
        return img.copy()


def cells(i):
    img = skin(i).convert("RGB")
    w, h, n = LAYOUT[i]
    cw = w // n
    return [img.crop((k * cw, 0, (k + 1) * cw, h)) for k in range(n)]


def key_pixels(img):
    px = img.load()
    return {(x, y) for y in range(img.height) for x in range(img.width) if px[x, y][:3] == KEY}


class Regenerated(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="verev-skins-")
        make_skins.generate(cls.tmp)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def generated_files(self):
        for root, _, files in os.walk(self.tmp):
            for f in files:
                yield os.path.relpath(os.path.join(root, f), self.tmp)

    def test_committed_files_are_exactly_what_the_script_draws(self):
        names = sorted(self.generated_files())
        self.assertIn("skins.rc", names)
        for rel in names:
            with self.subTest(rel):
                self.assertTrue(filecmp.cmp(os.path.join(self.tmp, rel), os.path.join(RES, rel), shallow=False),
                                "%s differs: run tools/art/make_skins.py" % rel)

    def test_no_stray_skin_in_the_resource_folder(self):
        committed = set(os.listdir(os.path.join(RES, "skins")))
        self.assertEqual(committed, set(os.listdir(os.path.join(self.tmp, "skins"))))


class Layout(unittest.TestCase):
    def test_sizes_and_resource_lines(self):
        with open(os.path.join(RES, "skins.rc"), encoding="utf-8") as f:
            rc = f.read().splitlines()
        for i, (w, h, _) in LAYOUT.items():
            with self.subTest(id=i):
                self.assertEqual(skin(i).size, (w, h))
                self.assertIn('%d PNG "skins/%d.png"' % (i, i), rc)
        self.assertIn("LANGUAGE LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED", rc)

    def test_every_state_of_a_strip_looks_different(self):
        for i, (_, _, n) in LAYOUT.items():
            if n < 2:
                continue
            cs = cells(i)
            for a in range(n):
                for b in range(a + 1, n):
                    with self.subTest(id=i, states=(a, b)):
                        self.assertIsNotNone(ImageChops.difference(cs[a], cs[b]).getbbox())

    def test_only_the_login_background_has_alpha(self):
        for i in LAYOUT:
            with self.subTest(id=i):
                self.assertEqual(skin(i).mode, "RGBA" if i == 129 else "RGB")


class KeyColour(unittest.TestCase):
    def test_frames_cut_only_their_top_corners(self):
        # The frame is stretched between 4-pixel corners: a key pixel anywhere else
        # would be smeared along a whole edge of the window.
        for i in (131, 134):
            with self.subTest(id=i):
                keys = key_pixels(skin(i).convert("RGB"))
                self.assertIn((0, 0), keys)
                self.assertIn((29, 0), keys)
                self.assertTrue(all(y < 4 and (x < 4 or x >= 26) for x, y in keys), sorted(keys))
                mirrored = {(29 - x, y) for x, y in keys}
                self.assertEqual(keys, mirrored)

    def test_frames_are_uniform_where_they_are_stretched(self):
        # Nine-grid with 4-pixel borders under a 30-pixel title band: the top and
        # bottom edges stretch sideways, the side edges downwards, the centre both.
        for i in (131, 134):
            img = skin(i).convert("RGB")
            px = img.load()
            with self.subTest(id=i, piece="top and bottom edges"):
                for y in list(range(30)) + list(range(47, 51)):
                    self.assertEqual(len({px[x, y] for x in range(4, 26)}), 1, "row %d" % y)
            with self.subTest(id=i, piece="side edges"):
                for x in list(range(4)) + list(range(26, 30)):
                    self.assertEqual(len({px[x, y] for y in range(30, 47)}), 1, "column %d" % x)
            with self.subTest(id=i, piece="centre"):
                self.assertEqual(img.crop((4, 30, 26, 47)).getcolors(), [(22 * 17, px[4, 30])])

    def test_shaped_buttons_are_transparent_around_an_opaque_middle(self):
        for i, plated in SHAPED_STRIPS.items():
            for k, c in enumerate(cells(i)):
                with self.subTest(id=i, state=k):
                    keys = key_pixels(c)
                    w, h = c.size
                    self.assertTrue({(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)} <= keys)
                    if k in plated:
                        self.assertNotIn((w // 2, h // 2), keys)
                    # some visible pixels in every state, bare glyphs included
                    self.assertGreater(w * h - len(keys), 12)

    def test_opaque_pictures_have_no_key_colour(self):
        for i in (142, 152, 153):
            with self.subTest(id=i):
                keys = key_pixels(skin(i).convert("RGB"))
                w, h = skin(i).size
                self.assertNotIn((w // 2, h // 2), keys)
        for i in (143, 147, 162):
            with self.subTest(id=i):
                img = skin(i).convert("RGB")
                keys = key_pixels(img)
                self.assertIn((0, 0), keys)
                self.assertIn((img.width - 1, 0), keys)
                self.assertTrue(all(y < 9 for _, y in keys), "only the top corners are cut")
        keys = key_pixels(skin(146).convert("RGB"))
        self.assertTrue({(0, 0), (159, 0), (0, 211), (159, 211)} <= keys)

    def test_notice_picture_frame_is_one_white_pixel_around_the_seen_picture(self):
        # The popup's picture label is at (15, 67), 75 x 80, and draws its image 3
        # pixels in: the picture is seen from x 18 to 89 and y 67 to 146.
        px = skin(143).convert("RGB").load()
        left, top, right, bottom = 18, 67, 89, 146
        frame, white = make_skins.PICTURE_FRAME, (255, 255, 255)
        y = top + 40
        self.assertEqual([px[x, y] for x in (left - 2, left - 1, right + 1, right + 2)],
                         [frame, white, white, frame])
        x = left + 37
        self.assertEqual([px[x, y] for y in (top - 2, top - 1, bottom + 1, bottom + 2)],
                         [frame, white, white, frame])

    def test_a_drawn_magenta_pixel_stays_visible(self):
        cell = make_skins.Cell(Image.new("RGB", (8, 8), (10, 20, 30)))
        shape = Image.new("L", (8, 8), 0)
        shape.paste(255, (2, 2, 6, 6))
        cell.add(KEY, shape)
        keys = key_pixels(cell.done())
        self.assertEqual(len(keys), 64 - 16)
        self.assertNotIn((3, 3), keys)

    def test_progress_fill_sits_inside_the_track(self):
        track_keys = key_pixels(skin(152).convert("RGB"))
        fill_keys = key_pixels(skin(153).convert("RGB"))
        self.assertTrue(track_keys <= fill_keys, "the fill must not cover the track's surroundings")


class LoginBackground(unittest.TestCase):
    def setUp(self):
        self.img = skin(129)
        self.alpha = self.img.getchannel("A")

    def test_shaped_and_softly_shadowed(self):
        values = set(self.alpha.getdata())
        self.assertIn(0, values)
        self.assertIn(255, values)
        self.assertTrue(any(0 < v < 255 for v in values))
        self.assertEqual(self.alpha.getpixel((0, 0)), 0)

    def test_panel_under_the_page_window_is_opaque(self):
        x, y, w, h = make_skins.LOGIN_PANEL
        self.assertEqual((x, y, w, h), (106, 238, 609, 301))
        panel = self.alpha.crop((x - 6, y - 6, x + w + 6, y + h + 6))
        self.assertEqual(panel.getextrema(), (255, 255))
        # dark, and never the page's own transparent colour RGB(254, 254, 254)
        rgb = self.img.convert("RGB").crop((x, y, x + w, y + h))
        self.assertLess(max(hi for _, hi in rgb.getextrema()), 80)

    def test_no_key_colour_anywhere(self):
        px = self.img.load()
        w, h = self.img.size
        self.assertFalse(any(px[x, y][:3] == KEY and px[x, y][3] > 0 for y in range(h) for x in range(w)))


class Icons(unittest.TestCase):
    def entries(self, name):
        with open(os.path.join(RES, "icons", name), "rb") as f:
            data = f.read()
        reserved, kind, count = struct.unpack_from("<HHH", data)
        self.assertEqual((reserved, kind), (0, 1))
        sizes = []
        for k in range(count):
            w, h, _, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * k)
            self.assertEqual((planes, bits), (1, 32))
            self.assertLessEqual(offset + size, len(data))
            sizes.append(w or 256)
        return sizes

    def test_sizes(self):
        self.assertEqual(self.entries("verev.ico"), [16, 32, 48, 256])
        self.assertEqual(self.entries("favourite.ico"), [16, 32])
        with open(os.path.join(RES, "icons.rc"), encoding="utf-8") as f:
            rc = f.read()
        self.assertIn('128 ICON "icons/verev.ico"', rc)
        self.assertIn('155 ICON "icons/favourite.ico"', rc)

    def test_icons_decode_with_transparent_corners(self):
        for name in ("verev.ico", "favourite.ico"):
            with Image.open(os.path.join(RES, "icons", name)) as ico:
                for size in sorted(ico.info["sizes"]):
                    with self.subTest(name=name, size=size):
                        ico.size = size
                        img = ico.convert("RGBA")
                        self.assertEqual(img.getpixel((0, 0))[3], 0)
                        self.assertEqual(img.getpixel((size[0] // 2, size[1] // 2))[3], 255)


class MissingFont(unittest.TestCase):
    def test_names_the_package_to_install(self):
        empty = tempfile.mkdtemp(prefix="verev-nofonts-")
        try:
            with mock.patch.object(make_skins, "FONT_DIRS", [empty]):
                with self.assertRaises(make_skins.MissingFont) as ctx:
                    make_skins.font("cjk", 12)
            self.assertIn("apt-get install fonts-wqy-microhei", str(ctx.exception))
        finally:
            os.rmdir(empty)


if __name__ == "__main__":
    unittest.main()
