// Finding DOSBox for Windows: the one named, else the one that came with the launcher (in the
// dosbox folder beside launcher.exe), else DOSBox.exe in a DOSBox folder of the usual install
// places (the newest version first), else dosbox.exe in a folder on PATH.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "handoff/dosbox/find_dosbox.h"
#include "os/executable_path.h"
#include "os/wide_text_windows.h"

namespace host {
namespace {

std::wstring Environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length);
  return value;
}

// The folders programs are installed in, each once.
std::vector<std::filesystem::path> InstallPlaces() {
  std::vector<std::filesystem::path> places;
  for (const wchar_t* name : {L"ProgramFiles(x86)", L"ProgramFiles", L"ProgramW6432"}) {
    const std::wstring value = Environment(name);
    if (value.empty()) continue;
    const std::filesystem::path place(value);
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

bool StartsWithDosBox(const std::wstring& name) {
  static constexpr std::wstring_view kPrefix = L"dosbox";
  if (name.size() < kPrefix.size()) return false;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    if (std::towlower(name[i]) != kPrefix[i]) return false;
  }
  return true;
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::filesystem::path> FindDosBox(
    const std::optional<std::filesystem::path>& chosen) {
  if (chosen) return chosen;
  if (const auto own = ExecutableDirectory(); own && IsFile(*own / L"dosbox" / L"DOSBox.exe")) {
    return *own / L"dosbox" / L"DOSBox.exe";
  }
  for (const std::filesystem::path& place : InstallPlaces()) {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    for (std::filesystem::directory_iterator it(place, error), end; !error && it != end;
         it.increment(error)) {
      if (StartsWithDosBox(it->path().filename().wstring())) folders.push_back(it->path());
    }
    // "DOSBox-0.74-3" before "DOSBox-0.74".
    std::sort(folders.rbegin(), folders.rend());
    for (const std::filesystem::path& folder : folders) {
      if (IsFile(folder / L"DOSBox.exe")) return folder / L"DOSBox.exe";
    }
  }
  const std::wstring path = Environment(L"PATH");
  std::wstring_view rest = path;
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(L';');
    const std::filesystem::path entry(rest.substr(0, semicolon));
    rest = semicolon == std::wstring_view::npos ? std::wstring_view{} : rest.substr(semicolon + 1);
    if (!entry.is_absolute()) continue;  // relative entries would depend on the working folder
    if (IsFile(entry / L"dosbox.exe")) return entry / L"dosbox.exe";
  }
  return std::nullopt;
}

std::string DosBoxPlacesLooked() {
  std::string looked;
  if (const auto own = ExecutableDirectory()) {
    looked += windows::Narrow((*own / L"dosbox").wstring()) + ", ";
  }
  for (const std::filesystem::path& place : InstallPlaces()) {
    looked += windows::Narrow((place / L"DOSBox*").wstring()) + ", ";
  }
  return MessageText(_("none in %snor on PATH"), looked.c_str());
}

}  // namespace host
