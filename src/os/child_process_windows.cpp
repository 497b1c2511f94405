// ChildProcess on Windows: CreateProcessW with the program's full path as the application name,
// so no search path and no command interpreter ever chooses what runs; a job object ends the
// child with the launcher.
#include <windows.h>

#include <cerrno>
#include <cwctype>

#include "os/child_process.h"
#include "os/short_path.h"
#include "os/wide_text_windows.h"

namespace host {
namespace {

using windows::Narrow;
using windows::Widen;

// One argument as the C runtime's command-line parser reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

int ErrorNumber(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_BAD_FORMAT:
      return ENOEXEC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EINVAL;
  }
}

// A handle closed however the spawn goes.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE h) : value(Valid(h)) {}
  static HANDLE Valid(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }
  ~Handle() {
    if (value != nullptr) CloseHandle(value);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Release() {
    HANDLE h = value;
    value = nullptr;
    return h;
  }
};

// A standard handle of the launcher's that the child may inherit, or null.
HANDLE Inheritable(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  if (SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) == 0) return nullptr;
  return h;
}

bool SameName(std::string_view entry, std::string_view name_with_equals) {
  if (entry.size() < name_with_equals.size()) return false;
  for (std::size_t i = 0; i < name_with_equals.size(); ++i) {
    if (std::towupper(static_cast<unsigned char>(entry[i])) !=
        std::towupper(static_cast<unsigned char>(name_with_equals[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The running program's handles.
struct ChildProcess::Process {
  Process(HANDLE process, HANDLE job) : process_(process), job_(job) {}
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { EndNow(); }

  std::optional<ProcessEnd> WaitForEnd(std::chrono::microseconds max_wait);
  void EndNow();

  HANDLE process_ = nullptr;  // null once it has been waited for
  HANDLE job_ = nullptr;      // the job that ends the process and its children with the launcher
};

std::variant<ChildProcess, int> ChildProcess::Spawn(const SpawnRequest& request) {
  // CreateProcessW takes neither a program nor a working folder longer than MAX_PATH: a game
  // folder deeper than that is named by its short form.
  const std::wstring program = WithinMaxPath(request.program).wstring();
  std::wstring command_line;
  for (const std::string& argument : request.argv) {
    if (!command_line.empty()) command_line += L' ';
    AppendQuoted(command_line, Widen(argument));
  }
  // The environment block: NAME=value entries, each ended by a nul, and a nul after them.
  std::wstring environment;
  for (const std::string& entry : request.environment) {
    environment += Widen(entry);
    environment += L'\0';
  }
  environment += L'\0';
  const std::wstring directory = request.working_directory.empty()
                                     ? std::wstring()
                                     : WithinMaxPath(request.working_directory).wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(STD_INPUT_HANDLE);
  startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
  startup.hStdError = Inheritable(STD_ERROR_HANDLE);
  Handle output(nullptr);
  if (request.output_file) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    output.value = Handle::Valid(CreateFileW(request.output_file->wstring().c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (output.value == nullptr) return ErrorNumber(GetLastError());
    startup.hStdOutput = output.value;
    startup.hStdError = output.value;
  }
  // A launcher that let its console go has no standard handles to pass on: a console program
  // started then is given a console of its own, and that console's handles.
  if (startup.hStdInput == nullptr && startup.hStdOutput == nullptr &&
      startup.hStdError == nullptr) {
    startup.dwFlags = 0;
  }

  // The child, and every process it starts, ends when the launcher does.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.value != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.value, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }

  PROCESS_INFORMATION started{};
  if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment.data(),
                     directory.empty() ? nullptr : directory.c_str(), &startup, &started) == 0) {
    return ErrorNumber(GetLastError());
  }
  if (job.value != nullptr) AssignProcessToJobObject(job.value, started.hProcess);
  ResumeThread(started.hThread);
  CloseHandle(started.hThread);
  ChildProcess child;
  child.process_ = std::make_unique<Process>(started.hProcess, job.Release());
  return child;
}

ChildProcess::ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;
// The program this one held is ended first, as its Process goes.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept = default;
ChildProcess::~ChildProcess() = default;

std::optional<ProcessEnd> ChildProcess::WaitForEnd(std::chrono::microseconds max_wait) {
  return process_ ? process_->WaitForEnd(max_wait) : std::nullopt;
}

// Windows hands no console to a process group.
void ChildProcess::HandTerminal() {}
bool ChildProcess::HoldsTerminal() const {
  return false;
}

std::optional<ProcessEnd> ChildProcess::Process::WaitForEnd(std::chrono::microseconds max_wait) {
  if (process_ == nullptr) return std::nullopt;
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(max_wait).count();
  if (WaitForSingleObject(process_, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  CloseHandle(process_);
  process_ = nullptr;
  if (job_ != nullptr) {
    CloseHandle(job_);  // ends what the game left running
    job_ = nullptr;
  }
  return ProcessEnd{static_cast<int>(code), 0};
}

void ChildProcess::Process::EndNow() {
  if (process_ != nullptr) {
    // A console program has no gentle request to end; the job ends its children too.
    if (job_ != nullptr) {
      TerminateJobObject(job_, 1);
    } else {
      TerminateProcess(process_, 1);
    }
    WaitForSingleObject(process_, 2000);
    CloseHandle(process_);
    process_ = nullptr;
  }
  if (job_ != nullptr) {
    CloseHandle(job_);
    job_ = nullptr;
  }
}

int ExecutePermissionError(const std::filesystem::path& /*program*/) {
  return 0;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
  std::vector<std::string> environment;
  const auto overridden = [&](std::string_view entry) {
    for (const std::string& o : overrides) {
      if (SameName(entry, std::string_view(o).substr(0, o.find('=') + 1))) return true;
    }
    return false;
  };
  wchar_t* block = GetEnvironmentStringsW();
  if (block != nullptr) {
    for (const wchar_t* e = block; *e != L'\0'; e += std::wcslen(e) + 1) {
      std::string entry = Narrow(e);
      if (!overridden(entry)) environment.push_back(std::move(entry));
    }
    FreeEnvironmentStringsW(block);
  }
  environment.insert(environment.end(), overrides.begin(), overrides.end());
  return environment;
}

std::string DescribeSignal(int signal) {
  switch (signal) {
    case 2:
      return "signal 2 (Ctrl+C)";
    case 1:
      return "signal 1 (the console was closed)";
    case 15:
      return "signal 15 (Terminated)";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace host
