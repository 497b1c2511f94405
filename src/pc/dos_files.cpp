/*
 * Serves DOS file calls from one host directory. Open checks the access code and the name, finds
 * the entry through FindDosEntry and puts the opened file into the first free slot of files_,
 * whose index is the handle. Read and Close reach the stream through File, so a handle works only
 * between its Open and its Close. The lookup and the message helpers are free functions that need
 * no DosFiles.
 */
#include "pc/dos_files.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "pc/host_file.h"

namespace pc {
namespace {

// Folds ASCII letters only, so the result does not depend on the C locale and the bytes of other
// UTF-8 characters compare as they are.
char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameDosName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Fold(x) == Fold(y); });
}

// Two dots count anywhere in the name, so "A..B" is taken for a path as well.
bool HasPath(std::string_view name) {
  return name.find_first_of("/\\:") != std::string_view::npos ||
         name.find("..") != std::string_view::npos;
}

// A file name as UTF-8 text (Windows keeps names in UTF-16; elsewhere they are bytes as they are).
std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return {name.begin(), name.end()};
}

}  // namespace

std::optional<DosEntry> FindDosEntry(const std::filesystem::path& directory,
                                     std::string_view name) {
  const auto entry = [](std::filesystem::path path) {
    DosEntry found{std::move(path), {}, {}};
    // The status follows links, so a link to a regular file counts as one. A not_found type may
    // come with an error code too; it is cleared, because only none means that the type is
    // unknown.
    found.type = std::filesystem::status(found.path, found.error).type();
    if (found.type != std::filesystem::file_type::none) found.error.clear();
    return found;
  };
  DosEntry exact = entry(directory / std::string(name));
  // A type of none returns here as well, so that its cause reaches the caller instead of turning
  // into a missing name.
  if (exact.type != std::filesystem::file_type::not_found) return exact;
  std::error_code error;
  std::optional<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    const std::string candidate = NameOf(it->path());
    // A directory is listed in no set order; keeping the smallest name makes the choice
    // repeatable. Of "dm.V" and "DM.v", "DM.v" wins.
    if (SameDosName(candidate, name) && (!found || candidate < NameOf(*found))) {
      found = it->path();
    }
  }
  if (!found) return std::nullopt;
  return entry(*found);
}

DosResult DosFiles::Open(std::string_view name, std::uint8_t access_code) {
  // Only the low three bits choose the access; the higher ones are ignored, so 0x40 opens as 0
  // does.
  switch (access_code & 0x07) {
    case 0:
      break;
    case 1:
    case 2:
      return DosFailure(DosError::AccessDenied);  // the game directory is read-only to the model
    default:
      return DosFailure(DosError::InvalidAccessCode);
  }
  if (name.empty() || HasPath(name)) return DosFailure(DosError::FileNotFound);
  const auto entry = FindDosEntry(directory_, name);
  if (!entry) return DosFailure(DosError::FileNotFound);
  if (!entry->regular_file()) return DosFailure(DosError::AccessDenied);  // DOS opens no directory

  // Starting at kFirstFileHandle keeps slots 0 to 4 null for good and leaves room for 15 open
  // files.
  const auto free_slot =
      std::find(files_.begin() + std::ptrdiff_t{kFirstFileHandle}, files_.end(), nullptr);
  if (free_slot == files_.end()) return DosFailure(DosError::TooManyOpenFiles);
  OpenFile file(OpenHostFileForReading(entry->path));
  if (!file) return DosFailure(DosError::AccessDenied);
  // DOS reads straight into the caller's buffer; so does this, with no buffer of its own.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  *free_slot = std::move(file);
  return {false, static_cast<std::uint16_t>(free_slot - files_.begin())};
}

// Null stands both for a handle out of range and for an empty slot, so callers need one check.
std::FILE* DosFiles::File(std::uint16_t handle) const {
  return handle < files_.size() ? files_[handle].get() : nullptr;
}

DosResult DosFiles::Read(std::uint16_t handle, std::uint16_t count,
                         std::span<std::uint8_t> destination) {
  std::FILE* file = File(handle);
  if (file == nullptr) return DosFailure(DosError::InvalidHandle);
  const std::size_t wanted = std::min<std::size_t>(count, destination.size());
  const std::size_t got = std::fread(destination.data(), 1, wanted, file);
  if (std::ferror(file) != 0) {
    // A flag left set would make later reads through this handle report failure too.
    std::clearerr(file);
    return DosFailure(DosError::AccessDenied);
  }
  std::clearerr(file);  // the end of the file is not an error: the next read gives 0 bytes
  return {false, static_cast<std::uint16_t>(got)};
}

DosResult DosFiles::Close(std::uint16_t handle) {
  if (File(handle) == nullptr) return DosFailure(DosError::InvalidHandle);
  files_[handle].reset();
  return {false, 0};
}

int DosFiles::open_count() const {
  return static_cast<int>(std::count_if(files_.begin(), files_.end(),
                                        [](const auto& file) { return file != nullptr; }));
}

std::filesystem::path DirectoryForMessages(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::path shown = std::filesystem::absolute(directory, error);
  if (error) shown = directory;
  shown = shown.lexically_normal();
  // A path that ends in a separator has no last name: "/games/dm/" becomes "/games/dm", while a
  // bare root stays as it is.
  if (!shown.has_filename() && shown.has_parent_path() && shown != shown.root_path()) {
    shown = shown.parent_path();
  }
  return shown;
}

std::string_view DosErrorText(std::uint16_t code) {
  switch (code) {
    case DosCode(DosError::FileNotFound):
      return "file not found";
    case DosCode(DosError::TooManyOpenFiles):
      return "too many open files";
    case DosCode(DosError::AccessDenied):
      return "access denied";
    case DosCode(DosError::InvalidHandle):
      return "invalid handle";
    case DosCode(DosError::InvalidAccessCode):
      return "invalid access code";
    default:
      return "DOS error";
  }
}

}  // namespace pc
