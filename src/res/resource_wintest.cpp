// Checks of the resources linked into every executable: the dialog templates
// (read from the binary templates and also created for real), the icons, the
// application manifest and the PNG skins.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gtest/gtest.h>


#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "base/text.h"
#include "fw/com_win.h"
#include "fw/handles_win.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "skin/gdiplus_win.h"

namespace verev::res {
namespace {

// Every lookup asks for Simplified Chinese (2052), so a resource compiled only under another
// language is not found and the tests report it missing.
constexpr WORD kLanguage = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// Returns a view into the module's own resource data, not a copy; it stays valid while the module
// is loaded. An empty span stands for any failure and is what callers treat as "missing".
std::span<const std::uint8_t> ResourceBytes(LPCWSTR type, LPCWSTR name) {
  const HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceExW(module, type, name, kLanguage);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)};
}

// Failure messages and comparisons go through UTF-8 so gtest prints the Chinese texts readably.
std::string Utf8(u16view s) { return ToUtf8(s); }

// ---------------------------------------------------------------------------
// Dialog templates

struct ExpectedDialog {
  int id;
  DWORD style;
  DWORD exStyle;
  // Dialog units, as stored in the template; x and y are expected to be 0 for every dialog.
  short cx, cy;
  WORD points;
  const char16_t* title;
};

// The common frame style of the skinned dialogs; IDD_SETTINGS drops WS_SYSMENU, and others add to
// it.
constexpr DWORD kSkinned = DS_SETFONT | DS_FIXEDSYS | WS_POPUP | WS_SYSMENU;

// Each row must load as an extended template in language 2052 with the "MS Shell Dlg" face. Each
// must also be creatable for real by CreateRealDialogs.
const ExpectedDialog kDialogs[] = {
    {IDD_HALL, kSkinned | WS_VISIBLE, WS_EX_APPWINDOW, 389, 246, 9, u""},
    {IDD_MESSAGEBOX, kSkinned, 0, 186, 90, 8, u""},
    {IDD_UPDATE_PROGRESS, kSkinned, 0, 281, 71, 8, u""},
    {IDD_LOGIN, kSkinned, 0, 586, 407, 8, u""},
    {IDD_SETTINGS, DS_SETFONT | DS_FIXEDSYS | WS_POPUP, 0, 206, 233, 8, u""},
    {IDD_FAVOURITE, kSkinned | DS_MODALFRAME | WS_CAPTION, 0, 316, 97, 8, u"添加收藏"},
    {IDD_NOTICE, kSkinned, 0, 196, 122, 8, u""},
    {IDD_ADD_ACCOUNT, kSkinned, 0, 189, 92, 8, u""},
    {IDD_CLIENT_DOWNLOAD, kSkinned, 0, 278, 85, 8, u""},
};

// Style checks of a control: the bits under type_mask must equal type, every
// bit of must_have must be set and no bit of must_not.
struct ExpectedItem {
  int dialog;
  std::uint32_t id;  // kNoId for the unnamed statics, found by their text
  const char16_t* windowClass;
  const char16_t* text;  // "#n" for a resource ordinal
  bool fixed_rect;       // false where the window places the control itself
  short x, y, cx, cy;
  // Example: kButtonType with BS_DEFPUSHBUTTON requires a default push button. A mask of 0 with
  // type 0 skips the type check, as for edits and progress bars.
  DWORD type_mask, type;
  // Example: IDC_HALL_UNUSED must not have WS_VISIBLE, while the other hall buttons must.
  DWORD must_have, must_not;
};

// The extended templates store ids in 32 bits, so a control written with id -1 reads back as
// 0xFFFFFFFF, matching this value.
constexpr std::uint32_t kNoId = 0xFFFFFFFF;
constexpr DWORD kButtonType = BS_TYPEMASK;
constexpr DWORD kStaticType = SS_TYPEMASK;
// Style bits every key or name edit box in the table must carry.
constexpr DWORD kKeyEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// The text must match the template exactly, including the \r\n line breaks.
const char16_t kAddAccountQuestion[] =
    u"在当前窗口新增标签页？\r\n"
    u"点击\"是\"，在当前窗口登录(支持3个标签页)；\r\n"
    u"点击\"否\"，在新窗口中登录。";

// Also fixes how many controls each dialog has: HaveTheirFrameSizeAndFont compares the template's
// item count with the rows here. So IDD_MESSAGEBOX and IDD_LOGIN, which have no rows, must have no
// items, and a control added to a template needs a row.
const ExpectedItem kItems[] = {
    {IDD_HALL, IDC_HALL_HIDE, u"Button", u"", false, 0, 0, 0, 0, kButtonType, BS_PUSHBUTTON, WS_VISIBLE, 0},
    {IDD_HALL, IDC_HALL_SOUND, u"Button", u"", false, 0, 0, 0, 0, kButtonType, BS_PUSHBUTTON, WS_VISIBLE, 0},
    {IDD_HALL, IDC_HALL_MENU, u"Button", u"系统", false, 0, 0, 0, 0, kButtonType, BS_PUSHBUTTON, WS_VISIBLE, 0},
    {IDD_HALL, IDC_HALL_UNUSED, u"Button", u"", false, 0, 0, 0, 0, kButtonType, BS_PUSHBUTTON, 0, WS_VISIBLE},
    {IDD_HALL, IDC_HALL_ADD_ACCOUNT, u"Static", u"登录其他账号", false, 0, 0, 0, 0, kStaticType, SS_LEFT, WS_VISIBLE, 0},

    {IDD_UPDATE_PROGRESS, IDC_PROGRESS, u"msctls_progress32", u"", true, 11, 36, 258, 12, 0, 0, WS_VISIBLE, WS_BORDER},

    {IDD_SETTINGS, IDC_BOSS_GROUP, u"Button", u"老板键设置", true, 7, 26, 192, 48, kButtonType, BS_GROUPBOX, 0, 0},
    {IDD_SETTINGS, IDC_BOSS_PROMPT, u"Static", u"请输入老板键", true, 22, 41, 50, 8, kStaticType, SS_LEFT, 0, 0},
    {IDD_SETTINGS, IDC_BOSS_KEY, u"Edit", u"", true, 22, 56, 102, 12, 0, 0, kKeyEdit, 0},
    {IDD_SETTINGS, IDC_BOSS_EXAMPLE, u"Static", u"例如: Ctrl + X", true, 128, 58, 46, 8, kStaticType, SS_LEFT, 0, 0},
    {IDD_SETTINGS, IDC_SWITCH_GROUP, u"Button", u"窗口切换键设置", true, 7, 89, 192, 48, kButtonType, BS_GROUPBOX, 0, 0},
    {IDD_SETTINGS, IDC_SWITCH_PROMPT, u"Static", u"请输入窗口切换键", true, 22, 103, 65, 8, kStaticType, SS_LEFT, 0, 0},
    {IDD_SETTINGS, IDC_SWITCH_KEY, u"Edit", u"", true, 22, 119, 102, 12, 0, 0, kKeyEdit, 0},
    {IDD_SETTINGS, IDC_SWITCH_EXAMPLE, u"Static", u"例如: Ctrl + Tab", true, 128, 121, 54, 8, kStaticType, SS_LEFT, 0, 0},
    {IDD_SETTINGS, IDC_SOUND_GROUP, u"Button", u"声音键设置", true, 7, 152, 192, 48, kButtonType, BS_GROUPBOX, 0, 0},
    {IDD_SETTINGS, IDC_SOUND_PROMPT, u"Static", u"请输入声音键", true, 22, 167, 49, 8, kStaticType, SS_LEFT, 0, 0},
    {IDD_SETTINGS, IDC_SOUND_KEY, u"Edit", u"", true, 22, 183, 102, 12, 0, 0, kKeyEdit, 0},
    {IDD_SETTINGS, IDC_SOUND_EXAMPLE, u"Static", u"例如: Ctrl + Q", true, 128, 184, 48, 8, kStaticType, SS_LEFT, 0, 0},
    {IDD_SETTINGS, IDOK, u"Button", u"确定", true, 95, 210, 50, 14, kButtonType, BS_DEFPUSHBUTTON, WS_TABSTOP, 0},
    {IDD_SETTINGS, IDCANCEL, u"Button", u"取消", true, 149, 210, 50, 14, kButtonType, BS_PUSHBUTTON, WS_TABSTOP, 0},

    {IDD_FAVOURITE, IDOK, u"Button", u"收藏", true, 205, 66, 50, 14, kButtonType, BS_DEFPUSHBUTTON, WS_TABSTOP, 0},
    {IDD_FAVOURITE, IDCANCEL, u"Button", u"取消", true, 259, 66, 50, 14, kButtonType, BS_PUSHBUTTON, WS_TABSTOP, 0},
    {IDD_FAVOURITE, kNoId, u"Static", u"#155", true, 22, 9, 20, 20, kStaticType, SS_ICON, 0, 0},
    {IDD_FAVOURITE, kNoId, u"Static", u"将该游戏添加到本地收藏夹，可通过IE直接打开游戏页", true, 52, 18, 237, 8, kStaticType, SS_LEFT, 0, 0},
    {IDD_FAVOURITE, kNoId, u"Static", u"收藏名称：", true, 22, 41, 41, 8, kStaticType, SS_LEFT, 0, 0},
    {IDD_FAVOURITE, IDC_FAVOURITE_NAME, u"Edit", u"", true, 72, 40, 229, 14, 0, 0, kKeyEdit, 0},

    {IDD_NOTICE, IDC_NOTICE_PICTURE, u"Static", u"Pic", false, 0, 0, 0, 0, kStaticType, SS_LEFT, 0, 0},
    {IDD_NOTICE, IDC_NOTICE_TITLE, u"Static", u"Title", false, 0, 0, 0, 0, kStaticType, SS_LEFT, 0, 0},
    {IDD_NOTICE, IDC_NOTICE_TEXT, u"Static", u"Content", false, 0, 0, 0, 0, kStaticType, SS_LEFT, 0, 0},
    {IDD_NOTICE, IDC_NOTICE_LINK, u"Static", u"详细>>", false, 0, 0, 0, 0, kStaticType, SS_LEFT, 0, 0},

    {IDD_ADD_ACCOUNT, IDOK, u"Button", u"是", true, 95, 71, 42, 14, kButtonType, BS_DEFPUSHBUTTON, 0, 0},
    {IDD_ADD_ACCOUNT, IDCANCEL, u"Button", u"否", true, 141, 71, 42, 14, kButtonType, BS_PUSHBUTTON, 0, 0},
    {IDD_ADD_ACCOUNT, IDC_ADD_ACCOUNT_QUESTION, u"Static", kAddAccountQuestion, true, 14, 31, 160, 30, kStaticType, SS_LEFT, 0, 0},

    {IDD_CLIENT_DOWNLOAD, IDOK, u"Button", u"确定", true, 172, 62, 50, 14, kButtonType, BS_DEFPUSHBUTTON, 0, 0},
    {IDD_CLIENT_DOWNLOAD, IDCANCEL, u"Button", u"取消", true, 222, 62, 50, 14, kButtonType, BS_PUSHBUTTON, 0, 0},
    {IDD_CLIENT_DOWNLOAD, IDC_DOWNLOAD_PERCENT, u"Static", u"已加载 %100", true, 110, 28, 58, 10, kStaticType, SS_LEFT, 0, 0},
    {IDD_CLIENT_DOWNLOAD, IDC_DOWNLOAD_PROGRESS, u"msctls_progress32", u"", true, 10, 41, 258, 12, 0, 0, WS_VISIBLE, WS_BORDER},
};

// The number of kItems rows for one dialog, compared against the template's item count.
size_t ExpectedItemCount(int dialog) {
  size_t n = 0;
  for (const auto& want : kItems) n += want.dialog == dialog ? 1 : 0;
  return n;
}

// A missing resource and a template that fails to parse both give nullopt; the caller cannot tell
// them apart.
std::optional<DialogTemplate> LoadTemplate(int id) {
  const auto bytes = ResourceBytes(RT_DIALOG, MAKEINTRESOURCEW(id));
  if (bytes.empty()) return std::nullopt;
  return ParseDialogTemplate(bytes);
}

// An ordinal text is written in the table's "#n" form: the IDD_FAVOURITE icon static, with ordinal
// 155, gives "#155".
u16 ItemText(const TemplateItem& item) {
  if (!item.text.isOrdinal) return item.text.name;
  return u"#" + FromAscii(std::to_string(item.text.ordinal));
}

// Named controls are found by id; the unnamed statics share id -1 and are
// told apart by their text.
const TemplateItem* FindItem(const DialogTemplate& t, const ExpectedItem& want) {
  for (const auto& item : t.items) {
    if (item.id != want.id) continue;
    // A named row matches the first item with its id. A kNoId row also needs the text to match, so
    // two unnamed statics with the same text would both resolve to the first.
    if (want.id != kNoId || ItemText(item) == want.text) return &item;
  }
  return nullptr;
}

// Unnamed controls are described by their text, because their shared id would not identify them.
std::string Describe(const ExpectedItem& want) {
  return "dialog " + std::to_string(want.dialog) + ", control " +
         (want.id == kNoId ? "\"" + Utf8(want.text) + "\"" : std::to_string(want.id));
}

// One template per dialog: frame style, origin at 0,0, size, no menu or class, the title, the
// font, and the item count against kItems.
TEST(DialogTemplates, HaveTheirFrameSizeAndFont) {
  for (const auto& d : kDialogs) {
    SCOPED_TRACE("dialog " + std::to_string(d.id));
    const auto t = LoadTemplate(d.id);
    ASSERT_TRUE(t.has_value()) << "missing or unreadable in language 2052";
    EXPECT_TRUE(t->extended);
    EXPECT_EQ(t->style, d.style) << std::hex << "have 0x" << t->style;
    EXPECT_EQ(t->exStyle, d.exStyle) << std::hex << "have 0x" << t->exStyle;
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->y, 0);
    EXPECT_EQ(t->cx, d.cx);
    EXPECT_EQ(t->cy, d.cy);
    EXPECT_TRUE(t->menu.empty());
    EXPECT_TRUE(t->windowClass.empty());
    EXPECT_EQ(Utf8(t->title), Utf8(d.title));
    ASSERT_TRUE(t->hasFont);
    EXPECT_EQ(t->fontPoints, d.points);
    EXPECT_EQ(Utf8(t->fontFace), "MS Shell Dlg");
    EXPECT_EQ(t->items.size(), ExpectedItemCount(d.id)) << "the template and the control table disagree";
  }
}

// The template is loaded again for every row; the rectangle is compared only where the template
// fixes it.
TEST(DialogTemplates, HoldTheExpectedControls) {
  for (const auto& want : kItems) {
    SCOPED_TRACE(Describe(want));
    const auto t = LoadTemplate(want.dialog);
    ASSERT_TRUE(t.has_value());
    const TemplateItem* item = FindItem(*t, want);
    ASSERT_NE(item, nullptr) << "not in the template";
    // Class names are compared without case, so "BUTTON" written as a string class still matches
    // the table's "Button".
    EXPECT_TRUE(EqualsNoCase(ItemClassName(*item), want.windowClass)) << Utf8(ItemClassName(*item));
    EXPECT_EQ(Utf8(ItemText(*item)), Utf8(want.text));
    if (want.fixed_rect) {
      EXPECT_EQ(item->x, want.x);
      EXPECT_EQ(item->y, want.y);
      EXPECT_EQ(item->cx, want.cx);
      EXPECT_EQ(item->cy, want.cy);
    }
    EXPECT_EQ(item->style & want.type_mask, want.type) << std::hex << "style 0x" << item->style;
    // Every must_have bit is set; the next line checks that no must_not bit is.
    EXPECT_EQ(item->style & want.must_have, want.must_have) << std::hex << "style 0x" << item->style;
    EXPECT_EQ(item->style & want.must_not, 0u) << std::hex << "style 0x" << item->style;
  }
}

// Whatever the table says about single controls: every control is a child that
// lies inside its dialog, and no id is used twice.
TEST(DialogTemplates, ControlsAreChildrenInsideTheDialogWithDistinctIds) {
  for (const auto& d : kDialogs) {
    const auto t = LoadTemplate(d.id);
    ASSERT_TRUE(t.has_value()) << d.id;
    for (size_t i = 0; i < t->items.size(); ++i) {
      const TemplateItem& item = t->items[i];
      SCOPED_TRACE("dialog " + std::to_string(d.id) + ", item " + std::to_string(i));
      EXPECT_TRUE(item.style & WS_CHILD);
      EXPECT_GE(item.x, 0);
      EXPECT_GE(item.y, 0);
      // Both sides are in dialog units, so each control's right and bottom edges must stay within
      // the dialog's cx and cy.
      EXPECT_LE(item.x + item.cx, t->cx);
      EXPECT_LE(item.y + item.cy, t->cy);
      for (size_t j = i + 1; j < t->items.size(); ++j) {
        // Controls with id -1 are left out of the duplicate check, since every unnamed static
        // shares that id.
        if (item.id != kNoId) {
          EXPECT_NE(item.id, t->items[j].id);
        }
      }
    }
  }
}

// CreateDialogParamW makes a modeless dialog, which must be destroyed with DestroyWindow, not
// EndDialog; unique_ptr calls this only for a non-null window.
struct WindowDestroyer {
  void operator()(HWND hwnd) const { DestroyWindow(hwnd); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// Returning FALSE for every message leaves all handling to the dialog manager; the test only reads
// what it created.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::u16string WindowText(HWND hwnd) {
  // One unit more than the text length leaves room for the terminator. The resize then keeps only
  // the units GetWindowTextW copied, so an empty control gives an empty string.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()),
                                                 static_cast<int>(text.size()))));
  return text;
}

std::u16string ClassName(HWND hwnd) {
  // Zero-filled so a failed call yields an empty name; 64 units is well over the longest class in
  // the table, "msctls_progress32".
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return reinterpret_cast<const char16_t*>(name);
}

// The dialog manager must be able to build every template: every class known,
// every text arriving intact in its control.
TEST(DialogTemplates, CreateRealDialogs) {
  // The progress class must be registered before the dialogs holding msctls_progress32 controls
  // can be created; otherwise CreateDialogParamW fails for IDD_UPDATE_PROGRESS and
  // IDD_CLIENT_DOWNLOAD.
  const INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&icc));
  for (const auto& d : kDialogs) {
    SCOPED_TRACE("dialog " + std::to_string(d.id));
    UniqueWindow dialog(CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(d.id), nullptr,
                                           QuietDialogProc, 0));
    ASSERT_TRUE(dialog) << "error " << GetLastError();
    // A non-zero WM_GETFONT shows the DS_SETFONT font was actually created for the dialog.
    EXPECT_NE(SendMessageW(dialog.get(), WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(Utf8(WindowText(dialog.get())), Utf8(d.title));
    for (const auto& want : kItems) {
      // Unnamed statics are skipped, because GetDlgItem with id -1 cannot tell them apart.
      if (want.dialog != d.id || want.id == kNoId) continue;
      const HWND control = GetDlgItem(dialog.get(), static_cast<int>(want.id));
      ASSERT_NE(control, nullptr) << Describe(want);
      EXPECT_TRUE(EqualsNoCase(ClassName(control), want.windowClass)) << Describe(want);
      EXPECT_EQ(Utf8(WindowText(control)), Utf8(want.text)) << Describe(want);
    }
  }
}

// ---------------------------------------------------------------------------
// Icons and manifest

using fw::UniqueBitmap;
using fw::UniqueIcon;

// Width of the icon's image as Windows chose it from the icon group.
int IconWidth(HICON icon) {
  // GetIconInfo hands over new mask and colour bitmaps that the caller must free; the two
  // UniqueBitmap holders do that on every return path.
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return -1;
  const UniqueBitmap mask(info.hbmMask);
  const UniqueBitmap colour(info.hbmColor);
  BITMAP bm{};
  // A monochrome icon has no colour bitmap, so the mask is measured instead; its width is the
  // same. The -1 returned on failure never equals a requested size.
  if (!GetObjectW(colour ? colour.get() : mask.get(), sizeof(bm), &bm)) return -1;
  return bm.bmWidth;
}

TEST(Icons, LoadAtLargeAndSmallSize) {
  for (const int id : {IDR_MAINFRAME, IDI_FAVOURITE}) {
    // The group entry must exist under 2052 on its own, since LoadImageW could find an icon under
    // another language.
    EXPECT_FALSE(ResourceBytes(RT_GROUP_ICON, MAKEINTRESOURCEW(id)).empty()) << "icon " << id << " in language 2052";
    for (const int size : {16, 32}) {
      UniqueIcon icon(static_cast<HICON>(
          LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0)));
      ASSERT_TRUE(icon) << "icon " << id << " at " << size;
      EXPECT_EQ(IconWidth(icon.get()), size) << "icon " << id;
    }
  }
}

std::string ManifestText() {
  // Resource 1 is the manifest Windows reads when the process is created; missing, it gives an
  // empty string.
  const auto bytes = ResourceBytes(RT_MANIFEST, MAKEINTRESOURCEW(1));
  return std::string(bytes.begin(), bytes.end());
}

// The text of the one element that contains needle, "" if there is none.
std::string ElementWith(const std::string& xml, const std::string& needle) {
  // Only the first occurrence of needle is used. The result runs from the nearest '<' before it to
  // the next '>' after it, so for "requestedExecutionLevel" the whole tag with its level attribute
  // comes back.
  const size_t at = xml.find(needle);
  if (at == std::string::npos) return "";
  const size_t open = xml.rfind('<', at);
  const size_t close = xml.find('>', at);
  if (open == std::string::npos || close == std::string::npos) return "";
  return xml.substr(open, close - open + 1);
}

TEST(Manifest, AsksForAdministratorDpiAwarenessAndCommonControls6) {
  const std::string xml = ManifestText();
  ASSERT_FALSE(xml.empty()) << "no manifest resource 1 in language 2052";
  EXPECT_NE(ElementWith(xml, "requestedExecutionLevel").find("level=\"requireAdministrator\""), std::string::npos);
  const size_t dpi = xml.find("<dpiAware");
  ASSERT_NE(dpi, std::string::npos);
  // The element's text must begin exactly with "true" right after its opening tag; "True" or
  // leading blanks would fail here.
  EXPECT_EQ(xml.compare(xml.find('>', dpi) + 1, 5, "true<"), 0);
  const std::string controls = ElementWith(xml, "name=\"Microsoft.Windows.Common-Controls\"");
  EXPECT_NE(controls.find("version=\"6.0.0.0\""), std::string::npos) << controls;
  EXPECT_NE(controls.find("processorArchitecture=\"x86\""), std::string::npos) << controls;
  EXPECT_NE(controls.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos) << controls;
}

std::u16string ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  // Lower-cased so the printed path reads the same whatever case the loader reported.
  return AsciiLower(reinterpret_cast<const char16_t*>(path));
}

// The manifest takes effect: the process's activation context redirects
// comctl32 to the side-by-side version 6, and the controls this process
// creates come from there rather than from the system folder's version 5.
// (Wine's version 6 still reports 5 in DllGetVersion and in its file version,
// so the redirection itself is what is checked.)
TEST(Manifest, RedirectsToCommonControls6) {
  ACTCTX_SECTION_KEYED_DATA data{};
  data.cbSize = sizeof(data);
  // With flags 0 and no section GUID this searches the active activation context for a DLL
  // redirection of comctl32.dll. It fails when the manifest's Common-Controls dependency did not
  // take effect.
  ASSERT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &data))
      << "error " << GetLastError();

  HMODULE used = nullptr;
  // FROM_ADDRESS finds the module that actually holds the imported InitCommonControlsEx.
  // UNCHANGED_REFCOUNT means no reference is taken, so nothing has to be freed.
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(reinterpret_cast<const void*>(&InitCommonControlsEx)),
                                 &used));
  const std::u16string path = ModulePath(used);
  wchar_t system[MAX_PATH] = {};
  ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
  // The module must not come from the system directory; the next two checks require a path in the
  // side-by-side common-controls folder of version 6.0.
  EXPECT_FALSE(StartsWithNoCase(path, reinterpret_cast<const char16_t*>(system))) << Utf8(path);
  EXPECT_TRUE(ContainsNoCase(path, u"common-controls")) << Utf8(path);
  EXPECT_TRUE(ContainsNoCase(path, u"_6.0.")) << Utf8(path);
}

// ---------------------------------------------------------------------------
// PNG skins

using skin::GdiplusSession;

// The loader turns fully transparent pixels into the key colour, so a corner is
// cut out of the window when it is either.
enum class Corners { kAny, kTopAbsent };

bool IsAbsent(const Gdiplus::Color& c) {
  // Transparent at any colour, or opaque magenta (255, 0, 255), the key colour the loader
  // produces.
  return c.GetA() == 0 || (c.GetA() == 255 && c.GetR() == 255 && c.GetG() == 0 && c.GetB() == 255);
}

struct ExpectedSkin {
  int id;
  // Pixels of the decoded image.
  UINT width, height;
  bool alpha;  // the picture must carry an alpha channel
  // kTopAbsent requires both top corners cut out and the middle pixel present.
  Corners corners;
};

const ExpectedSkin kSkins[] = {
    {IDP_LOGIN_BACKGROUND, 818, 600, true, Corners::kAny},
    {IDP_FRAME_LIGHT, 30, 51, false, Corners::kTopAbsent},
    {IDP_BTN_CLOSE, 132, 28, false, Corners::kAny},
    {IDP_BTN_TEXT, 228, 23, false, Corners::kAny},
    {IDP_FRAME_DARK, 30, 51, false, Corners::kTopAbsent},
    {IDP_BTN_MAXIMIZE, 108, 28, false, Corners::kAny},
    {IDP_BTN_MINIMIZE, 108, 28, false, Corners::kAny},
    {IDP_BTN_RESTORE, 108, 28, false, Corners::kAny},
    {IDP_BTN_ARROW, 108, 27, false, Corners::kAny},
    {IDP_BTN_MENU, 176, 28, false, Corners::kAny},
    {IDP_TAB, 567, 22, false, Corners::kAny},
    {IDP_TAB_CLOSE, 39, 13, false, Corners::kAny},
    {IDP_LOCK, 14, 16, false, Corners::kAny},
    {IDP_NOTICE_BG1, 250, 191, false, Corners::kAny},
    {IDP_BTN_SMALL_CLOSE, 144, 14, false, Corners::kAny},
    {IDP_BTN_CLOSE_TEXT, 216, 22, false, Corners::kAny},
    {IDP_NOTICE_BG2, 160, 212, false, Corners::kAny},
    {IDP_NOTICE_BG3, 250, 167, false, Corners::kAny},
    {IDP_SOUND_OFF, 108, 27, false, Corners::kAny},
    {IDP_SOUND_ON, 108, 27, false, Corners::kAny},
    {IDP_PROGRESS_TRACK, 390, 21, false, Corners::kAny},
    {IDP_PROGRESS_FILL, 390, 21, false, Corners::kAny},
    {IDP_ADD_ACCOUNT_BG, 284, 150, false, Corners::kAny},
};

std::unique_ptr<Gdiplus::Bitmap> DecodePng(std::span<const std::uint8_t> bytes) {
  // The stream is built over the resource bytes; a failure to create it is reported as a decode
  // failure.
  auto stream = fw::AdoptComPtr(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
  if (!stream) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream.Get()));
  // FromStream can return a bitmap object whose status records the decode error, so the status is
  // checked as well as the pointer.
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return bitmap;
}

TEST(Skins, EveryPngDecodesAtItsSize) {
  // GDI+ must be started before any decode. Declared first, the session outlives every bitmap,
  // which is destroyed at the end of each loop pass.
  GdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus);
  for (const auto& skin : kSkins) {
    SCOPED_TRACE("PNG " + std::to_string(skin.id));
    const auto bytes = ResourceBytes(L"PNG", MAKEINTRESOURCEW(skin.id));
    // A PNG begins with an 8-byte signature, so anything not longer than that cannot be a picture.
    ASSERT_GT(bytes.size(), 8u) << "missing in language 2052";
    // Units 1 to 3 of the PNG signature are the letters "PNG", which tells a PNG from some other
    // image format stored under this type.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    const auto bitmap = DecodePng(bytes);
    ASSERT_TRUE(bitmap) << "does not decode";
    EXPECT_EQ(bitmap->GetWidth(), skin.width);
    EXPECT_EQ(bitmap->GetHeight(), skin.height);
    if (skin.alpha) {
      // Only IDP_LOGIN_BACKGROUND sets alpha; the others may be stored without an alpha channel.
      EXPECT_TRUE(Gdiplus::IsAlphaPixelFormat(bitmap->GetPixelFormat()));
    }
    if (skin.corners == Corners::kTopAbsent) {
      Gdiplus::Color left, right, inside;
      bitmap->GetPixel(0, 0, &left);
      bitmap->GetPixel(static_cast<INT>(skin.width) - 1, 0, &right);
      // The middle pixel guards against an image that is cut out everywhere, which would pass the
      // corner checks alone.
      bitmap->GetPixel(static_cast<INT>(skin.width) / 2, static_cast<INT>(skin.height) / 2, &inside);
      EXPECT_TRUE(IsAbsent(left)) << "top-left corner";
      EXPECT_TRUE(IsAbsent(right)) << "top-right corner";
      EXPECT_FALSE(IsAbsent(inside)) << "middle";
    }
  }
}

}  // namespace
}  // namespace verev::res
