/*
 * Searches the text of a user-dirs.dirs file line by line, without a shell, for the pictures
 * folder. Lines that do not fit are skipped, and a later fitting line replaces an earlier one.
 */
#include "os/user_folders.h"

#include <string>

namespace host {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The \r goes as well, for lines that end in CRLF.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::optional<std::filesystem::path> PicturesFolderIn(std::string_view user_dirs,
                                                      const std::filesystem::path& home) {
  constexpr std::string_view kName = "XDG_PICTURES_DIR=";
  std::optional<std::filesystem::path> found;
  while (!user_dirs.empty()) {
    const std::size_t end = user_dirs.find('\n');
    const std::string_view line = Trimmed(user_dirs.substr(0, end));
    // Without a final newline end is npos: the line was all the rest, and nothing is left.
    user_dirs.remove_prefix(end == std::string_view::npos ? user_dirs.size() : end + 1);
    if (!line.starts_with(kName)) continue;
    // The value is quoted, with \ before a character that the shell would take otherwise.
    std::string_view quoted = line.substr(kName.size());
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') continue;
    quoted = quoted.substr(1, quoted.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
      // A backslash at the very end has nothing to escape and is kept.
      if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
      value += quoted[i];
    }
    std::filesystem::path folder;
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      // $HOME/Pictures loses 6 characters; $HOME has only 5, so min keeps substr from throwing.
      folder = home / std::filesystem::path(value.substr(std::min<std::size_t>(value.size(), 6)));
    } else if (value.starts_with("/")) {
      folder = value;
    } else {
      continue;
    }
    // The last line that names it is the one the shell would keep.
    found = folder.lexically_normal();
  }
  // $HOME alone becomes home with a trailing slash, which does not compare equal to home without
  // one, so both forms are tested.
  if (found && (*found == home.lexically_normal() || *found == (home / "").lexically_normal())) {
    return std::nullopt;
  }
  return found;
}

}  // namespace host
