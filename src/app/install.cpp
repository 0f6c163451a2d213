/*
 * Builds installation paths from given shell folders by string concatenation alone, without
 * touching the file system.
 */
#include "app/install.h"

namespace verev::install {

u16 VendorFolder(u16view commonAppData) { return u16(commonAppData) + u"\\Vintro"; }

u16 InstallationFolder(u16view commonAppData) { return VendorFolder(commonAppData) + u"\\GameLogin"; }

u16 FileNameOf(u16view path) {
  // Backslash only: for "bare.exe" find_last_of gives npos and the whole path comes back.
  const size_t slash = path.find_last_of(u'\\');
  return u16(slash == u16view::npos ? path : path.substr(slash + 1));
}

u16 InstalledExePath(u16view installationFolder, u16view runningExePath) {
  return u16(installationFolder) + u"\\" + FileNameOf(runningExePath);
}

// Case is ignored but the paths are not resolved, so two spellings of one file, such as a relative
// and an absolute path, compare unequal.
bool IsSameFile(u16view a, u16view b) { return EqualsNoCase(a, b); }

u16 ShortcutPath(u16view folder, u16view name) { return u16(folder) + u"\\" + u16(name) + u".lnk"; }

u16 StartMenuFolder(u16view commonPrograms) { return u16(commonPrograms) + u"\\" + kStartMenuFolderName; }

std::optional<u16> PerUserDesktopShortcut(u16view documentsFolder, u16view commonDesktop, u16view name) {
  // Example: C:\Users\me\Documents gives the profile C:\Users\me, and C:\Users\Public\Desktop
  // gives \Desktop, so the result is C:\Users\me\Desktop\<name>.lnk.
  const size_t profileEnd = documentsFolder.find_last_of(u'\\');
  const size_t desktopStart = commonDesktop.find_last_of(u'\\');
  if (profileEnd == u16view::npos || desktopStart == u16view::npos) return std::nullopt;
  return u16(documentsFolder.substr(0, profileEnd)) + u16(commonDesktop.substr(desktopStart)) + u"\\" + u16(name) +
         u".lnk";
}

}  // namespace verev::install
