// What Windows shows of the programs in Explorer and in their windows: an icon, version
// information with the project's version, and a manifest that asks for per-monitor DPI
// awareness (so that Windows does not blur the window by enlarging it) and long paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "os/wide_text_windows.h"

namespace {

// `path` is the built program to open; `file_name` is the name its version information has to
// give, which tells launcher.com from launcher.exe.
struct ProgramCase {
  const char* name;
  const char* path;
  const char* file_name;
};

// GoogleTest finds this by its argument's type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const ProgramCase& c, std::ostream* out) {
  *out << c.name;
}

class ProgramResourcesTest : public ::testing::TestWithParam<ProgramCase> {};

// Looks in the one string table that the key names. A file without version information, a missing
// key and an empty value all give an empty string, so the comparison in the test fails and shows
// it.
std::wstring VersionValue(const std::wstring& program, const wchar_t* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  if (size == 0) return {};
  std::string block(size, '\0');
  if (GetFileVersionInfoW(program.c_str(), 0, size, block.data()) == 0) return {};
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (VerQueryValueW(block.data(), key.c_str(), &value, &length) == 0 || length == 0) return {};
  // The value points into `block`, which goes away on return, so the text is copied out up to its
  // closing null.
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST_P(ProgramResourcesTest, HasAnIconItsVersionAndAManifestForSharpWindows) {
  const std::wstring program = std::filesystem::path(GetParam().path).wstring();
  EXPECT_EQ(host::windows::Narrow(VersionValue(program, L"FileVersion")), LAUNCHER_VERSION);
  EXPECT_EQ(host::windows::Narrow(VersionValue(program, L"OriginalFilename")),
            GetParam().file_name);

  // Mapped as data: the program's code is not run, and its resources can still be found.
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr)
      << "no icon";  // RT_GROUP_ICON
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(manifest, nullptr);
  // A resource has no closing null to rely on, so its length comes from SizeofResource. The string
  // is a copy and does not depend on the module staying loaded.
  const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                         SizeofResource(module, manifest));
  // The ">" makes PerMonitorV2 the first thing in its element, ahead of any fallback value.
  // "<longPathAware" is left open because a namespace attribute may follow the name.
  EXPECT_NE(text.find(">PerMonitorV2"), std::string::npos) << text;
  EXPECT_NE(text.find("<longPathAware"), std::string::npos) << text;
  FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResourcesTest,
                         ::testing::Values(ProgramCase{"launcher", LAUNCHER_BINARY, "launcher.exe"},
                                           ProgramCase{"launcherCom", LAUNCHER_COM_BINARY,
                                                       "launcher.com"},
                                           ProgramCase{"dmpic", DMPIC_BINARY, "dmpic.exe"}));

}  // namespace
