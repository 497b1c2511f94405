// What starting DOSBox takes on this system: the characters its mount command takes in a path,
// how drive C is made to lead to the game directory, the arguments and environment it is given
// and where its own words go. A file for each system implements it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace host {

// A character of a path that DOSBox's mount command takes besides letters, digits, '/', '_',
// '-' and '.' (on Windows the '\', ':' and '~' of a short path).
bool MountPathCharacter(char c);

// Drive C for `game_directory`: `link`, made to lead to it, or, where no link can be made there,
// another path of the game directory that `mountable` accepts; the failure otherwise.
std::variant<std::filesystem::path, std::error_code> DriveC(
    const std::filesystem::path& game_directory, const std::filesystem::path& link,
    const std::function<bool(const std::filesystem::path&)>& mountable);

// Arguments DOSBox is given after its own: none, or on Windows -noconsole (DOSBox then writes
// what it says to files in its working directory rather than a console window of its own).
std::vector<std::string> SystemArguments();

// `path` as an argument of DOSBox's command line.
std::string ArgumentPath(const std::filesystem::path& path);

// DOSBox's environment, `environment` (the launcher's) as this system's DOSBox needs it.
void AdjustEnvironment(std::vector<std::string>& environment, bool headless);

// The file in DOSBox's working directory that holds what it said.
std::filesystem::path DosBoxOutput(const std::filesystem::path& working_directory);

}  // namespace host
