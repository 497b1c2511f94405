// RunLauncher on Windows: the launcher started with CreateProcessW, its standard input the null
// device and its output gathered in files.
#include <windows.h>

#include <stdexcept>

#include "os/child_process.h"
#include "os/wide_text_windows.h"
#include "support/run_program.h"

namespace testing_support {
namespace {

// Runs the launcher as a child process and returns its exit code with the text it wrote to
// standard output and standard error. RunLauncher turns its argument list into one string for
// RunLauncherWithCommandLine, which opens the three standard handles through OpenForChild, starts
// the child and waits for it to end. Only then are the two capture files read, each passing
// through WithoutCarriageReturns.
HANDLE OpenForChild(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable; without it the child could not use the handle, even with
  // inheritance switched on in CreateProcessW.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE h = CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error(path.string() + ": cannot open it");
  return h;
}

// A Windows program's text output ends its lines with CR LF; the tests read LF alone.
std::string WithoutCarriageReturns(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF goes: "a\r\nb" becomes "a\nb", while a lone CR or one at the
    // very end stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

ProgramResult RunLauncher(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extra_environment) {
  std::string line;
  // The quotes keep an argument with spaces whole: {"a b", "c"} gives ` "a b" "c"`.
  for (const std::string& argument : arguments) line += " \"" + argument + "\"";
  return RunLauncherWithCommandLine(line, extra_environment);
}

ProgramResult RunLauncherWithCommandLine(const std::string& arguments,
                                         const std::vector<std::string>& extra_environment,
                                         bool through_launcher_com) {
  ScratchDirectory capture;
  const auto out_path = capture.path() / "stdout";
  const auto err_path = capture.path() / "stderr";

  // The first word only fills the child's argv[0]; the file that runs is named by the program path
  // below. CreateProcessW may write into this buffer, so it has to be a modifiable string.
  std::wstring command_line =
      (through_launcher_com ? L"launcher " : L"launcher.exe ") + host::windows::Widen(arguments);
  std::wstring environment;
  for (const std::string& entry : host::EnvironmentWith(extra_environment)) {
    environment += host::windows::Widen(entry) + L'\0';
  }
  // Each entry ends with its own NUL and one more ends the block, as in A=1 NUL B=2 NUL NUL. The
  // characters are wide, which is why CREATE_UNICODE_ENVIRONMENT is passed.
  environment += L'\0';

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = OpenForChild("NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = OpenForChild(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = OpenForChild(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION started{};
  const std::wstring program = std::filesystem::path(LAUNCHER_BINARY)
                                   .replace_extension(through_launcher_com ? ".com" : ".exe")
                                   .wstring();
  const BOOL ok =
      CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &started);
  // A started child holds its own inherited copies, so these are closed whether or not the start
  // succeeded.
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  if (ok == 0)
    throw std::runtime_error("CreateProcessW: " + host::windows::SystemMessage(GetLastError()));
  // The exit code is final, and the captured output complete, only once the process has ended.
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);

  ProgramResult result;
  result.exit_status = static_cast<int>(code);
  result.standard_output = WithoutCarriageReturns(ReadFileText(out_path));
  result.standard_error = WithoutCarriageReturns(ReadFileText(err_path));
  return result;
}

}  // namespace testing_support
