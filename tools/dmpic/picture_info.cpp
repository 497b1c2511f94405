#include "picture_info.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "frame/message_text.h"
#include "launcher_view.h"
#include "pc/dos_files.h"
#include "picture/picture_file.h"
#include "run_tokens.h"

namespace dmpic {
namespace {

std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string Plural(std::size_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

PictureInfo DescribePicture(std::span<const std::uint8_t> head, std::size_t file_bytes,
                            picture::PixelLayout layout) {
  PictureInfo info;
  const bool planar = layout == picture::PixelLayout::Planar;
  const std::size_t read = std::min<std::size_t>(file_bytes, picture::kPictureReadCount);
  const RunStreamMeasure stream = MeasureRuns(head, read);
  const LauncherView view = ViewAsLauncher(head.first(std::min(read, head.size())), layout);
  const auto& decoded = view.decoded;

  const auto field = [&](std::size_t i) { return i < decoded.size() ? int{decoded[i]} : -1; };
  const auto shown_field = [&](std::size_t i, const char* name, const char* unit) {
    return field(i) < 0 ? std::string(name) + " not decoded"
                        : std::string(name) + " " + std::to_string(field(i)) + unit;
  };
  info.lines.push_back(
      std::string(planar ? "MCGA picture (5 bit planes)" : "CGA picture (packed)") + ": " +
      shown_field(0, "height", " cells") + ", " + shown_field(1, "width", " cells") + ", " +
      (field(2) < 0 ? std::string("colour count not decoded")
                    : Plural(static_cast<std::size_t>(field(2)), "colour")));

  // The encoded stream.
  std::string stream_line = "encoded: file of " + Plural(file_bytes, "byte") + ", ";
  if (stream.end_marker) {
    stream_line += "stream of " + Plural(stream.stream_bytes, "byte") + " in " +
                   Plural(stream.tokens, "token") + " and the end marker";
  } else {
    stream_line += Plural(stream.tokens, "token") + " and no end marker";
  }
  info.lines.push_back(stream_line);
  if (file_bytes == 0) {
    info.problems.emplace_back("empty: the file has no bytes");
  } else if (!stream.end_marker && stream.stream_bytes > picture::kPictureReadCount) {
    // The zeros after a shorter file end the stream only where two of them still lie within
    // the bytes read.
    info.problems.emplace_back(picture::StreamCutText(picture::StreamEnd::ReadLimit));
  } else if (stream.cut_short > 0) {
    info.problems.push_back("cut short: its last token lacks " + Plural(stream.cut_short, "byte") +
                            ", which the launcher takes as zeros");
  } else if (!stream.end_marker) {
    info.notes.emplace_back(
        "the stream ends without its end marker; the launcher reads zeros "
        "after the file, which end it there");
  }
  if (stream.end_marker && file_bytes > stream.stream_bytes) {
    info.notes.push_back(Plural(file_bytes - stream.stream_bytes, "byte") +
                         " after the end marker are never read");
  }

  // The decoded picture.
  std::string decoded_line = "decoded: " + Plural(view.decoded_length, "byte");
  if (stream.decoded_bytes != view.decoded_length) {
    decoded_line += " (the tokens read describe " + Plural(stream.decoded_bytes, "byte") + ")";
  }
  if (field(2) >= 0) {
    const auto n = static_cast<std::uint8_t>(field(2));
    const auto h = static_cast<std::uint8_t>(std::max(0, field(0)));
    const auto w = static_cast<std::uint8_t>(std::max(0, field(1)));
    decoded_line += "; a picture of this size and colour count takes " +
                    Plural(picture::PictureHeaderBytes(n), "header byte") + " and " +
                    Plural(picture::PixelDataBytes(layout, h, w), "byte") + " of pixel data";
  }
  info.lines.push_back(decoded_line);
  if (stream.decoded_bytes > picture::kMaxDecodedPictureBytes) {
    info.problems.push_back(
        "the stream decodes to " + std::to_string(stream.decoded_bytes) + " bytes, more than the " +
        std::to_string(picture::kMaxDecodedPictureBytes) + " that the launcher's buffer holds");
  }
  for (const std::string& problem : view.problems) {
    if (problem.starts_with("empty:") && file_bytes == 0) continue;
    info.problems.push_back(problem);
  }

  // The colour entries, as far as the decoded bytes hold them.
  if (field(2) > 0) {
    const std::size_t n = static_cast<std::size_t>(field(2));
    const std::size_t whole = std::min(n, decoded.size() > 3 ? (decoded.size() - 3) / 3 : 0);
    info.colour_lines.push_back("colours: entry  bytes     intensities  DAC levels" +
                                std::string(planar ? "" : " (not shown in CGA)"));
    const auto& levels = LauncherLevels();
    for (std::size_t i = 0; i < whole; ++i) {
      const std::uint8_t r = decoded[3 + 3 * i], g = decoded[4 + 3 * i], b = decoded[5 + 3 * i];
      info.colour_lines.push_back(
          Format("  %3zu   %02X %02X %02X  %2u %2u %2u     %2u %2u %2u", i, unsigned{r},
                 unsigned{g}, unsigned{b}, unsigned(r >> 4), unsigned(g >> 4), unsigned(b >> 4),
                 unsigned{levels[r >> 4]}, unsigned{levels[g >> 4]}, unsigned{levels[b >> 4]}));
    }
    if (whole < n) {
      info.colour_lines.emplace_back("  (the rest of the entries lie beyond the decoded bytes)");
    }
  }

  // What a shown picture makes of its bytes.
  info.shown = view.problems.empty() && file_bytes > 0;
  if (info.shown) {
    const std::size_t used = picture::PictureHeaderBytes(view.colour_count) +
                             picture::PixelDataBytes(layout, view.height_cells, view.width_cells);
    if (view.decoded_length > used) {
      info.notes.push_back(Plural(view.decoded_length - used, "decoded byte") +
                           " after the pixel data are not shown");
    }
    if (planar) {
      const std::uint8_t highest =
          *std::max_element(view.ready_pixels.begin(), view.ready_pixels.end());
      if (highest >= view.colour_count) {
        info.notes.push_back(
            Format("pixels use colours up to %u, beyond the %u that the file sets: those show the "
                   "colours of an earlier picture, or white",
                   unsigned{highest}, unsigned{view.colour_count}));
      }
    }
  }
  return info;
}

FileHead ReadFileHead(const std::filesystem::path& path, std::size_t count) {
  // The launcher opens regular files only; a FIFO or a device would also block or never end.
  std::error_code error;
  const auto type = std::filesystem::status(path, error).type();
  if (type == std::filesystem::file_type::directory) throw std::runtime_error("is a directory");
  if (type == std::filesystem::file_type::none || type == std::filesystem::file_type::not_found) {
    throw std::runtime_error("cannot be opened (" + error.message() + ")");
  }
  if (type != std::filesystem::file_type::regular) {
    throw std::runtime_error("is not a regular file, and the launcher opens no other");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error(std::string("cannot be opened (") + std::strerror(errno) + ")");
  FileHead head;
  head.bytes.resize(count);
  file.read(reinterpret_cast<char*>(head.bytes.data()), static_cast<std::streamsize>(count));
  if (file.bad()) throw std::runtime_error("cannot be read");
  head.bytes.resize(static_cast<std::size_t>(file.gcount()));
  head.file_bytes = head.bytes.size();
  if (head.bytes.size() == count) {
    file.clear();
    file.seekg(0, std::ios::end);
    const auto end = file.tellg();
    if (end > 0) head.file_bytes = std::max(head.file_bytes, static_cast<std::size_t>(end));
  }
  return head;
}

PictureInfo DescribePictureFile(const std::filesystem::path& path) {
  PictureInfo info;
  const auto layout = LayoutOfName(path);
  if (!layout) {
    info.problems.emplace_back(
        "not a picture file name: the launcher reads only .v (MCGA) and "
        ".c (CGA) files");
    return info;
  }
  FileHead head;
  try {
    head = ReadFileHead(path, picture::kPictureReadCount);
  } catch (const std::runtime_error& e) {
    info.problems.emplace_back(e.what());
    return info;
  }
  return DescribePicture(head.bytes, head.file_bytes, *layout);
}

EpisodePictures FindEpisodePictures(const std::filesystem::path& directory) {
  struct Mode {
    const char* name;
    const char* menu_key;
    const char* first;
    const char* second;
  };
  EpisodePictures found;
  found.all_there = true;
  for (const Mode& mode :
       {Mode{"CGA", "a", "dm96.c", "dm97.c"}, Mode{"MCGA", "b", "dm96.v", "dm97.v"}}) {
    std::vector<std::string> there, missing;
    for (const char* name : {mode.first, mode.second}) {
      const auto entry = pc::FindDosEntry(directory, name);
      if (entry) {
        found.files.push_back(entry->path);
        there.push_back(entry->path.filename().string());
      } else {
        missing.emplace_back(name);
      }
    }
    if (there.size() == 2) {
      found.lines.push_back(host::MessageText("%s (menu key %s): %s and %s are there", mode.name,
                                              mode.menu_key, there[0].c_str(), there[1].c_str()));
    } else if (missing.size() == 2) {
      found.lines.push_back(host::MessageText("%s (menu key %s): %s and %s are both missing",
                                              mode.name, mode.menu_key, missing[0].c_str(),
                                              missing[1].c_str()));
    } else {
      found.lines.push_back(host::MessageText("%s (menu key %s): %s is there, %s is missing",
                                              mode.name, mode.menu_key, there[0].c_str(),
                                              missing[0].c_str()));
    }
    found.all_there = found.all_there && missing.empty();
  }
  return found;
}

std::optional<std::string> RecolourWarning(const std::filesystem::path& directory,
                                           picture::PixelLayout layout) {
  if (layout != picture::PixelLayout::Planar) return std::nullopt;
  const ShowView show = ShowAsLauncher(directory, ModeOfLayout(layout));
  if (show.second_height_cells == 0) return std::nullopt;  // not shown: its colours are not taken
  const int covered_width = 8 * show.second_width_cells;
  const int covered_height = 8 * show.second_height_cells;
  std::size_t changed = 0;
  for (int y = 0; y < show.after_first.height; ++y) {
    for (int x = 0; x < show.after_first.width; ++x) {
      if (x < covered_width && y < covered_height) continue;
      if (show.after_first.At(x, y) != show.after_second.At(x, y)) ++changed;
    }
  }
  if (changed == 0) return std::nullopt;
  return "dm97.v's colours recolour " + Plural(changed, "pixel") +
         " of dm96.v that stay on the screen beside and below it (in MCGA picture 97's colour "
         "entries replace picture 96's); encode dm97.v with --palette dm96.v to keep them";
}

}  // namespace dmpic
