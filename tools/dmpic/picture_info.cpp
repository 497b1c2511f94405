/*
 * Describes picture files that already exist, in text for the user. For one file,
 * DescribePictureFile takes the layout from the name, reads as many bytes as the launcher would
 * and hands them to DescribePicture, which measures the token stream, decodes it as the launcher
 * does and sorts what it finds into plain lines, notes and problems. For a directory,
 * FindEpisodePictures reports which of the episode pictures are present, and RecolourWarning
 * compares the screen before and after the second picture is drawn. A file that cannot be opened
 * or read becomes a problem in the report of DescribePictureFile, not an exception.
 */
#include "picture_info.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "frame/message_text.h"
#include "frame/translation.h"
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

// A number and what it counts, in the user's language: Plural(3, "%s byte", "%s bytes").
std::string Plural(std::size_t count, const char* one, const char* many) {
  // The count goes in twice: as a number it picks the plural form, and as text it fills that
  // form's %s.
  return host::MessageText(host::TranslatePlural(one, many, static_cast<unsigned long>(count)),
                           std::to_string(count).c_str());
}

}  // namespace

PictureInfo DescribePicture(std::span<const std::uint8_t> head, std::size_t file_bytes,
                            picture::PixelLayout layout) {
  PictureInfo info;
  const bool planar = layout == picture::PixelLayout::Planar;
  // The launcher never sees bytes beyond its read count, so the stream and its decoding are judged
  // on that much, while `file_bytes` keeps the true size for the report.
  const std::size_t read = std::min<std::size_t>(file_bytes, picture::kPictureReadCount);
  const RunStreamMeasure stream = MeasureRuns(head, read);
  const LauncherView view = ViewAsLauncher(head.first(std::min(read, head.size())), layout);
  const auto& decoded = view.decoded;

  // -1 stands for a header byte that was not decoded, which differs from a decoded 0. `count` may
  // be used only after a test for that, as -1 would turn into a huge unsigned number.
  const auto field = [&](std::size_t i) { return i < decoded.size() ? int{decoded[i]} : -1; };
  const auto count = [&](std::size_t i) { return static_cast<std::size_t>(field(i)); };
  info.lines.push_back(host::MessageText(
      _("%s: %s, %s, %s"), planar ? _("MCGA picture (5 bit planes)") : _("CGA picture (packed)"),
      (field(0) < 0 ? std::string(_("height not decoded"))
                    : Plural(count(0), "height %s cell", "height %s cells"))
          .c_str(),
      (field(1) < 0 ? std::string(_("width not decoded"))
                    : Plural(count(1), "width %s cell", "width %s cells"))
          .c_str(),
      (field(2) < 0 ? std::string(_("colour count not decoded"))
                    : Plural(count(2), "%s colour", "%s colours"))
          .c_str()));

  // The encoded stream.
  const std::string file_size = Plural(file_bytes, "%s byte", "%s bytes");
  const std::string tokens = Plural(stream.tokens, "%s token", "%s tokens");
  info.lines.push_back(
      stream.end_marker
          ? host::MessageText(
                _("encoded: file of %s, stream of %s in %s and the end marker"), file_size.c_str(),
                Plural(stream.stream_bytes, "%s byte", "%s bytes").c_str(), tokens.c_str())
          : host::MessageText(_("encoded: file of %s, %s and no end marker"), file_size.c_str(),
                              tokens.c_str()));
  // The order of these branches matters, since only the first that applies is reported: an empty
  // file has no end marker either, but needs no second message about it.
  if (file_bytes == 0) {
    info.problems.emplace_back(_("empty: the file has no bytes"));
  } else if (!stream.end_marker && stream.stream_bytes > picture::kPictureReadCount) {
    // The zeros after a shorter file end the stream only where two of them still lie within
    // the bytes read.
    info.problems.push_back(
        host::TranslateNotice(picture::StreamCutText(picture::StreamEnd::ReadLimit)));
  } else if (stream.cut_short > 0) {
    info.problems.push_back(
        Plural(stream.cut_short,
               "cut short: its last token lacks %s byte, which the launcher takes as zeros",
               "cut short: its last token lacks %s bytes, which the launcher takes as zeros"));
  } else if (!stream.end_marker) {
    info.notes.emplace_back(
        _("the stream ends without its end marker; the launcher reads zeros after the file, which "
          "end it there"));
  }
  // A stream can end properly in a file that goes on, so this test stands apart from the chain
  // above: a stream of 900 bytes in a file of 1000 leaves 100 unread.
  if (stream.end_marker && file_bytes > stream.stream_bytes) {
    info.notes.push_back(Plural(file_bytes - stream.stream_bytes,
                                "%s byte after the end marker is never read",
                                "%s bytes after the end marker are never read"));
  }

  // The decoded picture.
  std::string decoded_line = host::MessageText(
      _("decoded: %s"), Plural(view.decoded_length, "%s byte", "%s bytes").c_str());
  if (stream.decoded_bytes != view.decoded_length) {
    decoded_line = host::MessageText(_("decoded: %s (the tokens read describe %s)"),
                                     Plural(view.decoded_length, "%s byte", "%s bytes").c_str(),
                                     Plural(stream.decoded_bytes, "%s byte", "%s bytes").c_str());
  }
  // A decoded third byte means that the first two were decoded as well, so height and width are
  // known here.
  if (field(2) >= 0) {
    const auto n = static_cast<std::uint8_t>(field(2));
    const auto h = static_cast<std::uint8_t>(std::max(0, field(0)));
    const auto w = static_cast<std::uint8_t>(std::max(0, field(1)));
    decoded_line = host::MessageText(
        _("%s; a picture of this size and colour count takes %s and %s"), decoded_line.c_str(),
        Plural(picture::PictureHeaderBytes(n), "%s header byte", "%s header bytes").c_str(),
        Plural(picture::PixelDataBytes(layout, h, w), "%s byte of pixel data",
               "%s bytes of pixel data")
            .c_str());
  }
  info.lines.push_back(decoded_line);
  if (stream.decoded_bytes > picture::kMaxDecodedPictureBytes) {
    info.problems.push_back(host::MessageText(
        _("the stream decodes to %s bytes, more than the %s that the launcher's buffer holds"),
        std::to_string(stream.decoded_bytes).c_str(),
        std::to_string(picture::kMaxDecodedPictureBytes).c_str()));
  }
  for (const std::string& problem : view.problems) {
    // The prefix is matched in the untranslated text, so this test must come before
    // TranslateNotice. The empty file has been reported above.
    if (problem.starts_with("empty:") && file_bytes == 0) continue;
    info.problems.push_back(host::TranslateNotice(problem));
  }

  // The colour entries, as far as the decoded bytes hold them.
  if (field(2) > 0) {
    const std::size_t n = static_cast<std::size_t>(field(2));
    // Entries decoded in full, three bytes each after the three of the header: 50 decoded bytes
    // hold 47 / 3 = 15, even if the file names 32. The test for more than 3 keeps the unsigned
    // subtraction from wrapping round.
    const std::size_t whole = std::min(n, decoded.size() > 3 ? (decoded.size() - 3) / 3 : 0);
    // TRANSLATORS: the heading of columns of numbers: each word starts where it does here.
    info.colour_lines.emplace_back(
        planar ? _("colours: entry  bytes     intensities  DAC levels")
               : _("colours: entry  bytes     intensities  DAC levels (not shown in CGA)"));
    const auto& levels = LauncherLevels();
    for (std::size_t i = 0; i < whole; ++i) {
      const std::uint8_t r = decoded[3 + 3 * i], g = decoded[4 + 3 * i], b = decoded[5 + 3 * i];
      info.colour_lines.push_back(
          Format("  %3zu   %02X %02X %02X  %2u %2u %2u     %2u %2u %2u", i, unsigned{r},
                 unsigned{g}, unsigned{b}, unsigned(r >> 4), unsigned(g >> 4), unsigned(b >> 4),
                 unsigned{levels[r >> 4]}, unsigned{levels[g >> 4]}, unsigned{levels[b >> 4]}));
    }
    if (whole < n) {
      info.colour_lines.emplace_back(std::string("  ") +
                                     _("(the rest of the entries lie beyond the decoded bytes)"));
    }
  }

  // What a shown picture makes of its bytes.
  info.shown = view.problems.empty() && file_bytes > 0;
  if (info.shown) {
    const std::size_t used = picture::PictureHeaderBytes(view.colour_count) +
                             picture::PixelDataBytes(layout, view.height_cells, view.width_cells);
    if (view.decoded_length > used) {
      info.notes.push_back(Plural(view.decoded_length - used,
                                  "%s decoded byte after the pixel data is not shown",
                                  "%s decoded bytes after the pixel data are not shown"));
    }
    if (planar) {
      const std::uint8_t highest =
          *std::max_element(view.ready_pixels.begin(), view.ready_pixels.end());
      // Colour numbers start at 0: a file that sets 16 colours covers 0 to 15, so 16 is already
      // beyond it. Five planes can express numbers up to 31, whatever count the file gives.
      if (highest >= view.colour_count) {
        info.notes.push_back(host::MessageText(
            _("pixels use colours up to %u, beyond the %u that the file sets: those show "
              "the colours of an earlier picture, or white"),
            unsigned{highest}, unsigned{view.colour_count}));
      }
    }
  }
  return info;
}

FileHead ReadFileHead(const std::filesystem::path& path, std::size_t count) {
  // The launcher opens regular files only; a FIFO or a device would also block or never end.
  std::error_code error;
  // The status call follows symbolic links, so a link to a regular file passes. Given an error
  // code it does not throw; a failure shows in the type tested below.
  const auto type = std::filesystem::status(path, error).type();
  if (type == std::filesystem::file_type::directory) throw std::runtime_error(_("is a directory"));
  if (type == std::filesystem::file_type::none || type == std::filesystem::file_type::not_found) {
    throw std::runtime_error(
        host::MessageText(_("cannot be opened (%s)"), error.message().c_str()));
  }
  if (type != std::filesystem::file_type::regular) {
    throw std::runtime_error(_("is not a regular file, and the launcher opens no other"));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error(host::MessageText(_("cannot be opened (%s)"), std::strerror(errno)));
  FileHead head;
  head.bytes.resize(count);
  file.read(reinterpret_cast<char*>(head.bytes.data()), static_cast<std::streamsize>(count));
  // A file shorter than `count` sets the end and fail bits, which is normal here; the bad bit is
  // what marks a real read error.
  if (file.bad()) throw std::runtime_error(_("cannot be read"));
  head.bytes.resize(static_cast<std::size_t>(file.gcount()));
  head.file_bytes = head.bytes.size();
  // A full buffer says nothing about what follows, so the size is then taken from the end
  // position. If that fails, tellg gives -1 and the count read stands.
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
  // The name alone decides the layout; the contents cannot, since a picture's header holds height,
  // width and colour count but no layout.
  const auto layout = LayoutOfName(path);
  if (!layout) {
    info.problems.emplace_back(
        _("not a picture file name: the launcher reads only .v (MCGA) and .c (CGA) files"));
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
  // Starts true and can only fall: one missing picture in either mode makes it false, even when
  // the other mode is complete.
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
      found.lines.push_back(host::MessageText(_("%s (menu key %s): %s and %s are there"), mode.name,
                                              mode.menu_key, there[0].c_str(), there[1].c_str()));
    } else if (missing.size() == 2) {
      found.lines.push_back(host::MessageText(_("%s (menu key %s): %s and %s are both missing"),
                                              mode.name, mode.menu_key, missing[0].c_str(),
                                              missing[1].c_str()));
    } else {
      found.lines.push_back(host::MessageText(_("%s (menu key %s): %s is there, %s is missing"),
                                              mode.name, mode.menu_key, there[0].c_str(),
                                              missing[0].c_str()));
    }
    found.all_there = found.all_there && missing.empty();
  }
  return found;
}

// Finds the change by comparing screens rather than palettes, so entries that differ but colour no
// pixel left on the screen cause no warning.
std::optional<std::string> RecolourWarning(const std::filesystem::path& directory,
                                           picture::PixelLayout layout) {
  // In CGA the colour entries are not shown, so the second picture cannot change the first one's
  // colours.
  if (layout != picture::PixelLayout::Planar) return std::nullopt;
  const ShowView show = ShowAsLauncher(directory, ModeOfLayout(layout));
  if (show.second_height_cells == 0) return std::nullopt;  // not shown: its colours are not taken
  // The second picture lies at the top left: 30 x 20 cells cover 240 x 160 pixels.
  const int covered_width = 8 * show.second_width_cells;
  const int covered_height = 8 * show.second_height_cells;
  std::size_t changed = 0;
  for (int y = 0; y < show.after_first.height; ++y) {
    for (int x = 0; x < show.after_first.width; ++x) {
      // Pixels under the second picture change because it is drawn over them, which is no
      // recolouring. A pixel is still visible from the first picture if either coordinate lies
      // beyond the covered part.
      if (x < covered_width && y < covered_height) continue;
      if (show.after_first.At(x, y) != show.after_second.At(x, y)) ++changed;
    }
  }
  if (changed == 0) return std::nullopt;
  return Plural(changed,
                "dm97.v's colours recolour %s pixel of dm96.v that stay on the screen beside and "
                "below it (in MCGA picture 97's colour entries replace picture 96's); encode "
                "dm97.v with --palette dm96.v to keep them",
                "dm97.v's colours recolour %s pixels of dm96.v that stay on the screen beside and "
                "below it (in MCGA picture 97's colour entries replace picture 96's); encode "
                "dm97.v with --palette dm96.v to keep them");
}

}  // namespace dmpic
