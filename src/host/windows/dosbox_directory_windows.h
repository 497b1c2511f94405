// The DOSBox session's private directory on Windows: in the user's temporary folder, named by
// its short (8.3) path so that DOSBox's mount command takes it whatever the user's name holds,
// and held by a lock file opened for this process alone.
#pragma once

#include <filesystem>
#include <optional>

namespace host::windows {

std::filesystem::path TemporaryBase();
std::filesystem::path MakePrivateDirectory();
// DOSBox's output kept beside the private directories, where it outlives the session.
std::optional<std::filesystem::path> KeepLog(const std::filesystem::path& log);
// A private directory that no running launcher holds any more.
bool LeftBehind(const std::filesystem::directory_entry& entry);
// The lock file's descriptor (-1 when it could not be made), and its release.
int LockDirectory(const std::filesystem::path& path);
void UnlockDirectory(int fd);

}  // namespace host::windows
