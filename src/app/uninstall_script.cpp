/*
 * Builds the text of the self-delete batch script from a fixed template. Fill puts the ping count
 * and the executable path into the wait loop. Lines that empty and remove the folder, and a line
 * that deletes the script itself, are then appended. Every path goes through QuoteSafe first, and
 * the text is dropped when it would not fit kScriptBufferBytes with a terminator.
 */
#include "app/uninstall_script.h"

namespace verev::uninstall {
namespace {

// cd\ first: the script's own working folder must not be the one it removes.
constexpr std::string_view kWaitLoop =
    "cd\\\r\n"
    ":delexe\r\n"
    "ping -n {n} 127.0.0.1\r\n"
    "del \"{exe}\"\r\n"
    "if exist \"{exe}\" goto :delexe\r\n";

// Replaces each occurrence of `key` from left to right. The search resumes in the pattern after
// the key, not in the output, so a value that contains the key is never expanded again. A pattern
// without the key comes back unchanged.
std::string Fill(std::string_view pattern, std::string_view key, std::string_view value) {
  std::string out;
  size_t from = 0;
  for (size_t at = pattern.find(key); at != std::string_view::npos; at = pattern.find(key, from)) {
    out.append(pattern.substr(from, at - from)).append(value);
    from = at + key.size();
  }
  return out.append(pattern.substr(from));
}

}  // namespace

std::string_view FolderOf(std::string_view exePath) {
  const size_t slash = exePath.find_last_of('\\');
  return slash == std::string_view::npos ? exePath : exePath.substr(0, slash);
}

bool RemovesFolder(size_t filesInFolderTree) { return filesInFolderTree <= 1; }

std::string QuoteSafe(std::string_view path) {
  std::string out;
  for (char c : path) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

std::string SelfDeleteScript(std::string_view exePath, std::string_view scriptPath, bool removeFolder) {
  const std::string exe = QuoteSafe(exePath);
  const std::string script = QuoteSafe(scriptPath);
  // "{n}" is filled first. An executable path containing "{n}" therefore stays literal, because
  // the second pass looks only for "{exe}".
  std::string text = Fill(Fill(kWaitLoop, "{n}", std::to_string(kPingsPerPass)), "{exe}", exe);
  if (removeFolder) {
    const std::string folder = QuoteSafe(FolderOf(exePath));
    // del with /Q /F /A empties the folder without asking, including read-only and hidden files.
    // rd without /S then removes the folder only if it is empty.
    text += "del \"" + folder + "\" /Q /F /A\r\n";
    text += "rd \"" + folder + "\"\r\n";
  }
  // Deleting the script is its last line, after the executable and, if asked, the folder.
  text += "del \"" + script + "\"\r\n";
  if (text.size() > kScriptBufferBytes - 1) return {};
  return text;
}

}  // namespace verev::uninstall
