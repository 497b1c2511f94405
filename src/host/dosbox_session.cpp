/*
 * Runs a DOS program in DOSBox from a private temporary directory. The constructor checks the
 * names, links the game's directory in as drive C, puts a batch file on drive D, writes the
 * configuration and starts DOSBox. The batch file runs the game and writes its exit code to drive
 * D; once WaitForEnd sees the process end, ReadResult picks the code up there, or builds a notice
 * from DOSBox's log. The directory has to outlast the process, so the destructor ends DOSBox
 * first.
 */
#include "host/dosbox_session.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace host {
namespace {

constexpr const char* kResultFile = "RESULT.TXT";
constexpr const char* kBatchFile = "RUN.BAT";

// DOSBox reads its mount commands as words separated by blanks, with quotes and more: only
// paths made of these characters go into them.
bool PlainPath(std::string_view path) {
  for (const char c : path) {
    // The cast matters: isalnum is undefined for the negative values that a signed char gives to
    // bytes above 0x7F.
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/' || c == '_' ||
                       c == '-' || c == '.';
    if (!plain) return false;
  }
  // An empty text is refused too, since it would leave a command one word short.
  return !path.empty();
}

// A DOS file name: one to eight characters, then optionally a dot and one to three.
bool DosFileName(std::string_view name) {
  // Split at the first dot, so a second one lands in the extension and is refused there: "A.B.C"
  // has the extension "B.C". "GAME.EXE" passes, "GAME." fails for its empty extension, and a name
  // without a dot is all stem.
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  const auto plain = [](std::string_view part) {
    for (const char c : part) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '-') return false;
    }
    return true;
  };
  return !stem.empty() && stem.size() <= 8 && extension.size() <= 3 && plain(stem) &&
         plain(extension) && (dot == std::string_view::npos || !extension.empty());
}

std::filesystem::path MakePrivateDirectory() {
  std::string base = "/tmp";
  // A TMPDIR that is relative or has characters outside PlainPath's set is passed over for /tmp,
  // as the constructor would refuse a directory made there.
  if (const char* tmpdir = std::getenv("TMPDIR");
      tmpdir != nullptr && tmpdir[0] == '/' && PlainPath(tmpdir)) {
    base = tmpdir;
  }
  std::string pattern = base + "/launcher-dosbox-XXXXXX";
  // mkdtemp writes the chosen name over the X's in `pattern` and creates the directory for this
  // user only.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a directory for DOSBox in " + base + ": " +
                             std::strerror(errno));
  }
  return pattern;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the buffer, so a full disk shows in the stream's state before the test below.
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot write it");
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The last line of DOSBox's own output, for a message about why it ended early.
std::string LastLine(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines do not count. The result is empty when the log is missing or holds nothing else.
    if (!line.empty()) last = line;
  }
  return last;
}

}  // namespace

std::string DosBoxBatchFile(std::string_view command) {
  std::ostringstream batch;
  batch << "@echo off\r\n" << command << "\r\n";
  // `if errorlevel N` holds for every exit code from N up: the last test that holds names it.
  for (int code = 0; code <= 255; ++code) {
    // For exit code 3 the tests for 0, 1, 2 and 3 hold, so RC is set four times and ends as 3.
    // Falling order would leave 0 for every code.
    batch << "if errorlevel " << code << " set RC=" << code << "\r\n";
  }
  batch << "echo %RC% >D:\\" << kResultFile << "\r\n"
        << "exit\r\n";
  return batch.str();
}

std::optional<std::filesystem::path> FindDosBox(
    const std::optional<std::filesystem::path>& chosen) {
  // A chosen path is not checked here; if it cannot be run, the constructor throws with Spawn's
  // error.
  if (chosen) return chosen;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    // `rest` moves on before any entry is skipped, or the `continue` below would loop forever.
    // Without a further colon it becomes empty and ends the loop.
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (entry.empty() || entry[0] != '/') continue;  // relative entries would depend on the cwd
    const std::filesystem::path candidate = std::filesystem::path(entry) / "dosbox";
    // With an error code, a directory that cannot be read counts as no match instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

DosBoxSession::DosBoxSession(const std::filesystem::path& dosbox,
                             const std::filesystem::path& program,
                             std::span<const std::string> arguments, bool headless)
    : program_name_(program.filename().string()) {
  // A throw anywhere in this constructor still removes the directory, because directory_ is
  // already built and its own destructor runs.
  if (!DosFileName(program_name_)) {
    throw std::runtime_error(program.string() + ": \"" + program_name_ +
                             "\" is not a DOS file name, so DOSBox cannot run it");
  }
  std::string command = Upper(program_name_);
  for (const std::string& argument : arguments) {
    // Arguments go into a batch line as they are, so blanks, '%', '>' and the like are refused,
    // and so is an empty argument.
    if (!PlainPath(argument)) {
      throw std::runtime_error("the argument \"" + argument + "\" cannot be handed to DOSBox");
    }
    command += " " + argument;
  }
  const std::filesystem::path& directory = directory_.path;
  if (!PlainPath(directory.string())) {
    throw std::runtime_error("the directory for DOSBox, " + directory.string() +
                             ", has characters that DOSBox's mount command cannot take");
  }
  // DOSBox mounts the link, so no character of the game directory's name reaches its commands.
  std::error_code error;
  // Made absolute because a relative link target would be resolved from the link's own directory.
  const std::filesystem::path game_directory =
      std::filesystem::absolute(program.parent_path(), error);
  std::filesystem::create_directory_symlink(game_directory, directory / "c", error);
  // Tried only when the link worked, so the one test below covers both steps and reports the first
  // failure.
  if (!error) std::filesystem::create_directory(directory / "d", error);
  if (error) {
    throw std::runtime_error("cannot prepare " + directory.string() +
                             " for DOSBox: " + error.message());
  }
  WriteText(directory / "d" / kBatchFile, DosBoxBatchFile(command));
  std::ostringstream config;
  config << "[sdl]\nfullscreen=false\n";
  if (headless) config << "[mixer]\nnosound=true\n";
  // The order counts: both drives are mounted first, then C: becomes current, so that the batch
  // file on D: finds the game by its bare name.
  config << "[autoexec]\n"
         << "mount c " << (directory / "c").string() << "\n"
         << "mount d " << (directory / "d").string() << "\n"
         << "c:\n"
         << "D:\\" << kBatchFile << "\n";
  WriteText(directory / "dosbox.conf", config.str());

  SpawnRequest request;
  request.program = dosbox;
  request.argv = {dosbox.filename().string(), "-conf", (directory / "dosbox.conf").string()};
  // SDL's dummy drivers let a headless run do without a display or a sound device.
  request.environment = EnvironmentWith(
      headless ? std::vector<std::string>{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}
               : std::vector<std::string>{});
  request.working_directory = directory;
  // LastLine reads this log if DOSBox ends without a result.
  request.output_file = directory / "dosbox.log";
  auto spawned = ChildProcess::Spawn(request);
  if (const int* spawn_error = std::get_if<int>(&spawned)) {
    throw std::runtime_error("cannot start DOSBox (" + dosbox.string() +
                             "): " + std::strerror(*spawn_error));
  }
  dosbox_.emplace(std::move(std::get<ChildProcess>(spawned)));
}

DosBoxSession::PrivateDirectory::PrivateDirectory() : path(MakePrivateDirectory()) {}

DosBoxSession::PrivateDirectory::~PrivateDirectory() {
  std::error_code ignored;
  // remove_all deletes the link "c" itself without following it, so the game's files stay. Errors
  // are dropped, as a destructor must not throw.
  std::filesystem::remove_all(path, ignored);
}

// DOSBox is ended before its directory goes.
DosBoxSession::~DosBoxSession() {
  // The reset returns only after the process has been waited for; directory_ is destroyed after
  // this body, when DOSBox can no longer write there.
  dosbox_.reset();
}

std::optional<pc::ChildExit> DosBoxSession::WaitForEnd(std::chrono::microseconds max_wait) {
  if (!dosbox_) return pc::ChildExit{};
  const auto end = dosbox_->WaitForEnd(max_wait);
  if (!end) return std::nullopt;
  // An ending is reported once: ChildProcess then has no pid, and later calls return nothing.
  return ReadResult(*end);
}

pc::ChildExit DosBoxSession::ReadResult(const ProcessEnd& end) const {
  pc::ChildExit exit;
  const auto result = pc::FindProgramFile(directory_.path / "d", kResultFile);
  // If no result file is found, this path fails to open and the code below takes the early ending.
  std::ifstream in(result.value_or(directory_.path / "d" / kResultFile));
  int code = -1;
  // A written code counts however DOSBox itself ended. The range is checked before the cast, which
  // would turn 256 into 0.
  if (in >> code && code >= 0 && code <= 255) {
    exit.exit_code = static_cast<std::uint8_t>(code);
    return exit;
  }
  // DOSBox ended before the batch file could write the exit code down: its window was closed,
  // or it failed.
  exit.ending = pc::ChildEnding::CriticalError;
  std::string how = end.signal != 0
                        ? "DOSBox was ended by " + DescribeSignal(end.signal)
                        : "DOSBox ended (status " + std::to_string(end.exit_status) + ")";
  const std::string last = LastLine(directory_.path / "dosbox.log");
  // Reads, for example, "DOSBox ended (status 1) before GAME.EXE did; taken as exit code 0", with
  // the log's last line after it when there is one.
  exit.notice = how + " before " + program_name_ + " did; taken as exit code 0" +
                (last.empty() ? "" : " (DOSBox said: " + last + ")");
  return exit;
}

}  // namespace host
