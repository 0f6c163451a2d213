#include "res/dialog_template.h"

#include <gtest/gtest.h>

#include <vector>

namespace verev::res {
namespace {

// A plain template (DLGTEMPLATE) with a push button and an icon, written out by hand.
const std::vector<std::uint8_t> kPlain = {
    0x40, 0x00, 0x00, 0x80,  // style DS_SETFONT | WS_POPUP
    0x00, 0x00, 0x00, 0x00,  // extended style
    0x02, 0x00,              // two items
    0x01, 0x00, 0x02, 0x00, 0x64, 0x00, 0x32, 0x00,  // 1, 2, 100 x 50
    0x00, 0x00,              // no menu
    0x00, 0x00,              // default class
    0x48, 0x00, 0x69, 0x00, 0x00, 0x00,  // title "Hi"
    0x08, 0x00,              // 8 points
    0x41, 0x00, 0x00, 0x00,  // face "A"
    0x00, 0x00,              // padding to 36
    // item 1 at 36
    0x00, 0x00, 0x01, 0x50,  // WS_CHILD | WS_VISIBLE | WS_TABSTOP
    0x00, 0x00, 0x00, 0x00,
    0x07, 0x00, 0x08, 0x00, 0x32, 0x00, 0x0E, 0x00,  // 7, 8, 50 x 14
    0x01, 0x00,              // id 1
    0xFF, 0xFF, 0x80, 0x00,  // class: Button
    0x4F, 0x00, 0x4B, 0x00, 0x00, 0x00,  // "OK"
    0x00, 0x00,              // no creation data
    0x00, 0x00,              // padding to 68
    // item 2 at 68
    0x03, 0x00, 0x00, 0x50,  // SS_ICON | WS_CHILD | WS_VISIBLE
    0x20, 0x00, 0x00, 0x00,  // WS_EX_TRANSPARENT
    0xFD, 0xFF, 0x04, 0x00, 0x14, 0x00, 0x14, 0x00,  // -3, 4, 20 x 20
    0xFF, 0xFF,              // id -1
    0xFF, 0xFF, 0x82, 0x00,  // class: Static
    0xFF, 0xFF, 0x9B, 0x00,  // text: resource 155
    0x02, 0x00, 0xAA, 0xBB,  // two bytes of creation data
};

// An extended template (DLGTEMPLATEEX) with one item of a named class.
const std::vector<std::uint8_t> kExtended = {
    0x01, 0x00, 0xFF, 0xFF,  // version 1, signature
    0x07, 0x00, 0x00, 0x00,  // help id 7
    0x00, 0x00, 0x04, 0x00,  // WS_EX_APPWINDOW
    0x48, 0x00, 0x08, 0x80,  // DS_SETFONT | DS_FIXEDSYS | WS_POPUP | WS_SYSMENU
    0x01, 0x00,              // one item
    0x00, 0x00, 0x00, 0x00, 0x85, 0x01, 0xF6, 0x00,  // 0, 0, 389 x 246
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // no menu, default class, empty title
    0x09, 0x00, 0x90, 0x01, 0x00, 0x01,  // 9 points, weight 400, upright, charset 1
    0x4D, 0x00, 0x53, 0x00, 0x00, 0x00,  // face "MS"
    // item at 44
    0x00, 0x00, 0x00, 0x00,  // help id
    0x00, 0x00, 0x00, 0x00,  // extended style
    0x00, 0x00, 0x00, 0x50,  // WS_CHILD | WS_VISIBLE
    0xE2, 0x00, 0x04, 0x00, 0x35, 0x00, 0x09, 0x00,  // 226, 4, 53 x 9
    0xED, 0x03, 0x00, 0x00,  // id 1005
    0x58, 0x00, 0x31, 0x00, 0x00, 0x00,  // class "X1"
    0xFB, 0x7C, 0xDF, 0x7E, 0x00, 0x00,  // text "系统"
    0x00, 0x00,
};

TEST(DialogTemplate, ReadsAPlainTemplate) {
  const auto t = ParseDialogTemplate(kPlain);
  ASSERT_TRUE(t.has_value());
  EXPECT_FALSE(t->extended);
  EXPECT_EQ(t->style, 0x80000040u);
  EXPECT_EQ(t->exStyle, 0u);
  EXPECT_EQ(t->x, 1);
  EXPECT_EQ(t->y, 2);
  EXPECT_EQ(t->cx, 100);
  EXPECT_EQ(t->cy, 50);
  EXPECT_TRUE(t->menu.empty());
  EXPECT_TRUE(t->windowClass.empty());
  EXPECT_EQ(t->title, u"Hi");
  EXPECT_TRUE(t->hasFont);
  EXPECT_EQ(t->fontPoints, 8);
  EXPECT_EQ(t->fontFace, u"A");
  ASSERT_EQ(t->items.size(), 2u);

  const TemplateItem& button = t->items[0];
  EXPECT_EQ(button.style, 0x50010000u);
  EXPECT_EQ(button.id, 1u);
  EXPECT_EQ(ItemClassName(button), u"Button");
  EXPECT_EQ(button.text.name, u"OK");
  EXPECT_EQ(button.x, 7);
  EXPECT_EQ(button.cy, 14);
  EXPECT_TRUE(button.creationData.empty());

  const TemplateItem& icon = t->items[1];
  EXPECT_EQ(icon.exStyle, 0x20u);
  EXPECT_EQ(icon.x, -3);
  EXPECT_EQ(icon.id, 0xFFFFu);
  EXPECT_EQ(ItemClassName(icon), u"Static");
  EXPECT_TRUE(icon.text.isOrdinal);
  EXPECT_EQ(icon.text.ordinal, 155);
  EXPECT_EQ(icon.creationData, (std::vector<std::uint8_t>{0xAA, 0xBB}));
}

TEST(DialogTemplate, ReadsAnExtendedTemplate) {
  const auto t = ParseDialogTemplate(kExtended);
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->extended);
  EXPECT_EQ(t->helpId, 7u);
  EXPECT_EQ(t->exStyle, 0x40000u);
  EXPECT_EQ(t->style, 0x80080048u);
  EXPECT_EQ(t->cx, 389);
  EXPECT_EQ(t->cy, 246);
  EXPECT_EQ(t->title, u"");
  EXPECT_EQ(t->fontPoints, 9);
  EXPECT_EQ(t->fontWeight, 400);
  EXPECT_FALSE(t->fontItalic);
  EXPECT_EQ(t->fontCharset, 1);
  EXPECT_EQ(t->fontFace, u"MS");
  ASSERT_EQ(t->items.size(), 1u);
  const TemplateItem* label = t->FindItem(1005);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->style, 0x50000000u);
  EXPECT_EQ(ItemClassName(*label), u"X1");
  EXPECT_EQ(label->text.name, u"系统");
  EXPECT_EQ(label->x, 226);
  EXPECT_EQ(label->y, 4);
  EXPECT_EQ(label->cx, 53);
  EXPECT_EQ(label->cy, 9);
  EXPECT_EQ(t->FindItem(1), nullptr);
}

// Resource data is not ours to trust: no prefix of a valid template may parse.
// Each prefix is its own exact-size copy, so a read past the end lands outside
// the allocation where a sanitizer build sees it.
TEST(DialogTemplate, RefusesEveryTruncation) {
  for (const auto* full : {&kPlain, &kExtended}) {
    for (std::size_t n = 0; n < full->size(); ++n) {
      const std::vector<std::uint8_t> cut(full->begin(), full->begin() + n);
      EXPECT_FALSE(ParseDialogTemplate(cut).has_value())
          << (full == &kPlain ? "plain" : "extended") << " cut to " << n << " bytes";
    }
  }
}

TEST(DialogTemplate, RefusesMoreItemsThanTheDataHolds) {
  std::vector<std::uint8_t> bad = kPlain;
  bad[8] = 3;
  EXPECT_FALSE(ParseDialogTemplate(bad).has_value());
  bad = kExtended;
  bad[16] = 2;
  EXPECT_FALSE(ParseDialogTemplate(bad).has_value());
}

TEST(DialogTemplate, ReadsNoFontWithoutSetFont) {
  // The same plain header without DS_SETFONT and without items: the bytes after
  // the title belong to nobody and are not read as a font.
  const std::vector<std::uint8_t> bytes = {
      0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00,
      0xFF, 0xFF, 0x65, 0x00,  // menu resource 101
      0x43, 0x00, 0x00, 0x00,  // class "C"
      0x00, 0x00,              // empty title
  };
  const auto t = ParseDialogTemplate(bytes);
  ASSERT_TRUE(t.has_value());
  EXPECT_FALSE(t->hasFont);
  EXPECT_EQ(t->fontFace, u"");
  EXPECT_TRUE(t->menu.isOrdinal);
  EXPECT_EQ(t->menu.ordinal, 101);
  EXPECT_EQ(t->windowClass.name, u"C");
  EXPECT_TRUE(t->items.empty());
}

TEST(DialogTemplate, NamesThePredefinedClasses) {
  struct Case { std::uint16_t ordinal; const char16_t* name; };
  const Case cases[] = {{0x80, u"Button"}, {0x81, u"Edit"},      {0x82, u"Static"},
                        {0x83, u"ListBox"}, {0x84, u"ScrollBar"}, {0x85, u"ComboBox"},
                        {0x86, u""},        {0x7F, u""}};
  for (const auto& c : cases) {
    TemplateItem item;
    item.windowClass.isOrdinal = true;
    item.windowClass.ordinal = c.ordinal;
    EXPECT_EQ(ItemClassName(item), c.name) << "ordinal " << c.ordinal;
  }
}

}  // namespace
}  // namespace verev::res
