// What `dmpic info` says of one file: its size, colours, lengths, and every way in which it
// breaks the limits of a picture that the launcher shows.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/picture_limits.h"

namespace dmpic {

struct PictureInfo {
  std::vector<std::string> lines;         // the description, one line each
  std::vector<std::string> colour_lines;  // the colour entries, a line each (on request)
  std::vector<std::string> problems;      // why the launcher would not show it as it is
  std::vector<std::string> notes;         // what the launcher ignores or makes of it, harmlessly
  bool shown = false;  // the launcher shows a picture from it, as it is or as it reads it
  bool shown_as_is() const { return problems.empty(); }
};

// `head` is the file's first bytes, at least the 41,000 that the launcher reads when the file has
// them; `file_bytes` its whole length.
PictureInfo DescribePicture(std::span<const std::uint8_t> head, std::size_t file_bytes,
                            picture::PixelLayout layout);

// The first `count` bytes of a file and its whole length, without reading the rest. Throws
// std::runtime_error with the cause.
struct FileHead {
  std::vector<std::uint8_t> bytes;
  std::size_t file_bytes = 0;
};
FileHead ReadFileHead(const std::filesystem::path& path, std::size_t count);

// Reads the file and describes it; a file that cannot be read, or whose name is not a picture
// file's, is one problem.
PictureInfo DescribePictureFile(const std::filesystem::path& path);

// The pictures of a game directory, as the launcher looks for them (without regard to case):
// for each mode, a line that says which of its pictures 96 and 97 are there and which are
// missing, and the files that are there, as the directory spells them.
struct EpisodePictures {
  std::vector<std::string> lines;            // CGA first, then MCGA
  std::vector<std::filesystem::path> files;  // those there, in the order of the lines
  bool all_there = false;
};
EpisodePictures FindEpisodePictures(const std::filesystem::path& directory);

// In MCGA picture 97's colour entries replace picture 96's in the DAC, and what stays of picture
// 96 beside and below picture 97 is shown in them: a warning when that changes how any of it
// looks, from the show of both pictures in `directory` by the launcher's own routines. Nothing
// in CGA, whose colours are the palette's.
std::optional<std::string> RecolourWarning(const std::filesystem::path& directory,
                                           picture::PixelLayout layout);

}  // namespace dmpic
