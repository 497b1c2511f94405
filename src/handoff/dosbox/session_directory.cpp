#include "handoff/dosbox/session_directory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "handoff/dosbox/dosbox_batch.h"
#include "handoff/dosbox/dosbox_mapper.h"
#include "handoff/dosbox/screen_loader.h"

namespace host {
namespace {

constexpr std::string_view kUserDirectoryName = "launcher";
constexpr std::string_view kSessionPrefix = "dosbox-";
constexpr std::string_view kLogSuffix = ".log";
constexpr const char* kLockName = "lock";
constexpr const char* kMarkerName = "launcher-session";
constexpr std::string_view kMarkerText =
    "Made by the launcher for one run of DOSBox, and removed by it when the run is over.\n";
// A directory with no marker yet may be one that a launcher is only now making.
constexpr auto kUnmarkedAge = std::chrono::minutes(1);
constexpr auto kKeptLogAge = std::chrono::hours(24 * 7);
// A kept log holds at most this much of the beginning of DOSBox's output and of its end; the
// end is looked for in this much of the output's last part.
constexpr std::size_t kKeptLogPart = 32 * 1024;
constexpr std::uintmax_t kKeptLogTailRead = 256 * 1024;

// What a session writes at its top, besides its lock and marker: drive C (a link to the game
// directory), the link to where DOSBox's captures go, the link to the user's own configuration,
// drive D (our DOS files), DOSBox's configuration, language and mapper files, and DOSBox's output
// (on Windows DOSBox writes stdout.txt and stderr.txt in its working directory).
struct SessionEntry {
  std::string_view name;
  EntryKind kind;
};
constexpr std::array<SessionEntry, 10> kSessionEntries = {{
    {"c", EntryKind::Link},
    {"cap", EntryKind::Link},
    {"user.conf", EntryKind::Link},
    {"dosbox.conf", EntryKind::File},
    {"language.txt", EntryKind::File},
    {kDosBoxMapperName, EntryKind::File},
    {"dosbox.log", EntryKind::File},
    {"stdout.txt", EntryKind::File},
    {"stderr.txt", EntryKind::File},
    {"d", EntryKind::Directory},
}};
// What drive D holds: DOS names, which DOS may write in either case.
constexpr std::array<std::string_view, 8> kDriveDFiles = {
    kBatchFile,       kResultFile,   kScreenLoaderName, kScreenFileName,
    kIdleProgramName, kWaitFileName, kShownFileName,    "SCREEN.TMP"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// An entry's name, or nothing when it has no plain (ASCII) form: no name of ours.
std::optional<std::string> PlainName(const std::filesystem::path& path) {
  const auto native = path.filename().native();
  std::string name;
  for (const auto c : native) {
    const auto code = static_cast<std::make_unsigned_t<std::remove_cv_t<decltype(c)>>>(c);
    if (code == 0 || code >= 0x7F) return std::nullopt;
    name += static_cast<char>(c);
  }
  return name;
}

std::vector<std::filesystem::path> Entries(const std::filesystem::path& directory, bool& complete) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  complete = !error;
  return entries;
}

bool IsSessionEntry(const std::string& name, EntryKind kind) {
  if ((name == kLockName || name == kMarkerName) && kind == EntryKind::File) return true;
  return std::any_of(
      kSessionEntries.begin(), kSessionEntries.end(),
      [&](const SessionEntry& entry) { return entry.name == name && entry.kind == kind; });
}

bool IsDriveDFile(const std::string& name, EntryKind kind) {
  const std::string lower = Lower(name);
  return kind == EntryKind::File &&
         std::any_of(kDriveDFiles.begin(), kDriveDFiles.end(),
                     [&](std::string_view file) { return Lower(file) == lower; });
}

// The entries to remove, drive D's files before drive D, or nothing when anything in the
// directory is not one the session writes.
std::optional<std::vector<std::pair<std::filesystem::path, EntryKind>>> SessionContents(
    const std::filesystem::path& directory) {
  std::vector<std::pair<std::filesystem::path, EntryKind>> contents;
  bool complete = false;
  for (const std::filesystem::path& entry : Entries(directory, complete)) {
    const std::optional<std::string> name = PlainName(entry);
    const EntryKind kind = StatusOf(entry).kind;
    if (!name || !IsSessionEntry(*name, kind)) return std::nullopt;
    if (*name == kLockName) continue;  // the lock goes last, by its holder
    if (kind == EntryKind::Directory) {
      bool d_complete = false;
      for (const std::filesystem::path& file : Entries(entry, d_complete)) {
        const std::optional<std::string> file_name = PlainName(file);
        const EntryKind file_kind = StatusOf(file).kind;
        if (!file_name || !IsDriveDFile(*file_name, file_kind)) return std::nullopt;
        contents.emplace_back(file, file_kind);
      }
      if (!d_complete) return std::nullopt;
    }
    contents.emplace_back(entry, kind);
  }
  if (!complete) return std::nullopt;
  // The marker last of all but the lock: a directory whose marker has gone is no longer
  // another launcher's to remove.
  std::stable_partition(contents.begin(), contents.end(),
                        [](const auto& entry) { return entry.first.filename() != kMarkerName; });
  return contents;
}

bool Marked(const std::filesystem::path& directory) {
  const std::filesystem::path marker = directory / kMarkerName;
  if (StatusOf(marker).kind != EntryKind::File) return false;
  std::ifstream in(marker, std::ios::binary);
  std::string text(kMarkerText.size() + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text == kMarkerText;
}

// Removes what the session wrote and the directory, while `lock` is held; true when it went.
bool RemoveSession(const std::filesystem::path& directory, FileLock& lock) {
  const auto contents = SessionContents(directory);
  if (!contents) return false;
  for (const auto& [entry, kind] : *contents) {
    if (!RemoveEntry(entry, kind)) return false;
  }
  lock.RemoveAndRelease();
  return RemoveEntry(directory, EntryKind::Directory);
}

// What the sound libraries print on their own (ALSA's and JACK's complaints about a machine
// without sound) says nothing of DOSBox: a kept log leaves it out.
bool SoundLibraryLine(std::string_view line) {
  return line.starts_with("ALSA lib ") || line.starts_with("Cannot connect to server") ||
         line.starts_with("jack server is not running") || line.starts_with("JackShm");
}

bool NamedAsSession(const std::string& name) {
  return name.starts_with(kSessionPrefix) && name.size() == kSessionPrefix.size() + 6 &&
         name.find('.') == std::string::npos;
}

bool NamedAsLog(const std::string& name) {
  return name.starts_with(kSessionPrefix) && name.ends_with(kLogSuffix) &&
         name.size() == kSessionPrefix.size() + 6 + kLogSuffix.size();
}

std::filesystem::file_time_type::duration AgeOf(const EntryStatus& status) {
  return std::filesystem::file_time_type::clock::now() - status.last_write;
}

// A directory a launcher was killed while making: its lock at most, and no marker yet.
void RemoveIfAbandoned(const std::filesystem::path& directory, const EntryStatus& status) {
  if (AgeOf(status) < kUnmarkedAge) return;
  bool complete = false;
  const auto entries = Entries(directory, complete);
  if (!complete || entries.size() > 1) return;
  if (entries.empty()) {
    RemoveEntry(directory, EntryKind::Directory);
    return;
  }
  if (PlainName(entries.front()) != kLockName) return;
  if (auto lock = FileLock::TryExisting(entries.front())) {
    lock->RemoveAndRelease();
    RemoveEntry(directory, EntryKind::Directory);
  }
}

}  // namespace

std::filesystem::path DosBoxUserDirectory(const std::filesystem::path& base) {
  return UserDirectory(base, kUserDirectoryName);
}

void RemoveLeftSessions(const std::filesystem::path& user_directory) {
  bool complete = false;
  for (const std::filesystem::path& entry : Entries(user_directory, complete)) {
    const std::optional<std::string> name = PlainName(entry);
    if (!name) continue;
    const EntryStatus status = StatusOf(entry);
    if (!status.owned_by_user) continue;
    if (status.kind == EntryKind::File && NamedAsLog(*name)) {
      if (AgeOf(status) > kKeptLogAge) RemoveEntry(entry, EntryKind::File);
      continue;
    }
    if (status.kind != EntryKind::Directory || !NamedAsSession(*name)) continue;
    if (!Marked(entry)) {
      RemoveIfAbandoned(entry, status);
      continue;
    }
    // Held, or a lock that cannot be opened at all (no descriptor left, say): in use.
    std::optional<FileLock> lock = FileLock::TryExisting(entry / kLockName);
    if (lock) RemoveSession(entry, *lock);
  }
}

SessionDirectory::SessionDirectory(const std::filesystem::path& user_directory) {
  RemoveLeftSessions(user_directory);
  path_ = MakeUniqueDirectory(user_directory, kSessionPrefix);
  lock_ = FileLock::Create(path_ / kLockName);
  if (!lock_) {
    RemoveEntry(path_, EntryKind::Directory);
    throw std::runtime_error(path_.string() + ": cannot lock it for DOSBox");
  }
  // Written once the lock is held: a marked directory is always a locked one while in use.
  std::ofstream marker(path_ / kMarkerName, std::ios::binary);
  marker << kMarkerText;
  marker.close();
  if (!marker) {
    RemoveSession(path_, *lock_);
    throw std::runtime_error(path_.string() + ": cannot write in it for DOSBox");
  }
}

SessionDirectory::~SessionDirectory() {
  if (lock_) RemoveSession(path_, *lock_);
}

std::optional<std::filesystem::path> KeepDosBoxLog(const std::filesystem::path& user_directory,
                                                   const std::filesystem::path& log) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(log, error);
  if (size == 0 || error) return std::nullopt;
  std::ifstream in(log, std::ios::binary);
  if (!in) return std::nullopt;
  // Its beginning, and where it is too long, its end after a line that says what is left out.
  std::string head;
  std::string line;
  std::uintmax_t read = 0;
  while (head.size() < kKeptLogPart && std::getline(in, line)) {
    read += line.size() + 1;
    if (!SoundLibraryLine(line)) head += line + "\n";
  }
  std::string tail;
  if (read < size) {
    const std::uintmax_t from = std::max(read, size - std::min(size, kKeptLogTailRead));
    in.clear();
    in.seekg(static_cast<std::streamoff>(from));
    if (from > read) std::getline(in, line);  // the rest of a line begun before
    std::vector<std::string> last;
    std::size_t last_bytes = 0;
    while (std::getline(in, line)) {
      if (SoundLibraryLine(line)) continue;
      last_bytes += line.size() + 1;
      last.push_back(std::move(line));
      while (last_bytes > kKeptLogPart && last.size() > 1) {
        last_bytes -= last.front().size() + 1;
        last.erase(last.begin());
      }
    }
    std::uintmax_t kept_tail = 0;
    for (const std::string& l : last) kept_tail += l.size() + 1;
    if (const std::uintmax_t left_out = size - read - std::min(size - read, kept_tail);
        left_out > 0) {
      tail = "[... " + std::to_string(left_out) + " bytes of DOSBox's output left out ...]\n";
    }
    for (const std::string& l : last) tail += l + "\n";
  }
  if (head.empty() && tail.empty()) return std::nullopt;
  try {
    const std::filesystem::path kept = MakeUniqueFile(user_directory, kSessionPrefix, kLogSuffix);
    std::ofstream out(kept, std::ios::binary | std::ios::trunc);
    out << head << tail;
    out.close();
    if (out) return kept;
    RemoveEntry(kept, EntryKind::File);
  } catch (const std::runtime_error&) {
  }
  return std::nullopt;
}

}  // namespace host
