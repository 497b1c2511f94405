#include "picture/picture_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>

#include "pc/dos_files.h"
#include "picture/picture_kernels.h"
#include "picture/picture_limits.h"

namespace picture {
namespace {

constexpr std::size_t kNameTens = 2;
constexpr std::size_t kNameUnits = 3;
constexpr std::size_t kNameExtension = 5;
constexpr std::uint8_t kReadOnly = 0;
constexpr std::uint16_t kDacRegisters = 256;

// A colour entry's intensity (its high four bits) as a 6-bit DAC level: a percentage, squared.
constexpr std::uint8_t IntensityLevel(std::uint8_t entry_byte) {
  const auto intensity = static_cast<std::uint16_t>(entry_byte >> 4);
  const auto percent = static_cast<std::uint16_t>(100 * intensity / 15);
  return static_cast<std::uint8_t>(percent * percent / 256);
}

std::string NameOf(const PictureState& state) {
  return std::string(state.picture_file_name.data());
}

std::string DirectoryForMessages(const std::filesystem::path& directory) {
  return pc::DirectoryForMessages(directory).string();
}

void TellFileFailure(Pictures& pictures, std::uint16_t dos_error, const char* action) {
  std::string text = NameOf(pictures.state) + ": ";
  if (dos_error == pc::DosCode(pc::DosError::FileNotFound)) {
    text += "not found in " + DirectoryForMessages(pictures.pc.options().game_directory);
  } else {
    text +=
        std::string("cannot be ") + action + " (" + std::string(pc::DosErrorText(dos_error)) + ")";
  }
  pictures.pc.Notice(pc::NoticeKind::PictureNotShown, text);
}

// Where the picture tool tells the whole story of a file the launcher had to say something of:
// the file as the directory spells it (DM97.V), which is what the tool is given.
std::string DetailsHint(const Pictures& pictures) {
  const std::filesystem::path& directory = pictures.pc.options().game_directory;
  const auto entry = pc::FindDosEntry(directory, NameOf(pictures.state));
  const std::filesystem::path name =
      entry ? entry->path.filename() : std::filesystem::path(NameOf(pictures.state));
  return " (for the details: dmpic info " + (pc::DirectoryForMessages(directory) / name).string() +
         ")";
}

}  // namespace

void LoadPicture(Pictures& pictures, std::uint8_t number) {
  PictureState& state = pictures.state;
  ClearPictureBuffers(pictures);
  BuildPictureName(pictures, number);
  ReadPictureFile(pictures);
  StreamEnd stream_end = StreamEnd::EndMarker;
  const std::uint16_t length = UnpackRuns(pictures, stream_end);

  const bool mcga = state.graphics_mode == GraphicsMode::Mcga;
  const auto decoded = std::span<const std::uint8_t>(pictures.buffers.unpack_buffer).first(length);
  const bool file_failed = state.picture_file_handle == kNoFileHandle;
  const auto problems =
      PictureLimitProblems(decoded, mcga ? PixelLayout::Planar : PixelLayout::Packed);
  if (file_failed || !problems.empty()) {
    if (!file_failed) {
      std::string text = NameOf(state) + ": ";
      for (std::size_t i = 0; i < problems.size(); ++i) text += (i > 0 ? ", " : "") + problems[i];
      pictures.pc.Notice(pc::NoticeKind::PictureNotShown,
                         text + "; picture not shown" + DetailsHint(pictures));
    }
    state.picture_height_cells = 0;
    state.picture_width_cells = 0;
    return;
  }
  if (stream_end != StreamEnd::EndMarker) {
    pictures.pc.Notice(pc::NoticeKind::PictureCut,
                       NameOf(state) + ": " + std::string(StreamCutText(stream_end)) +
                           "; cut there, the picture is shown" + DetailsHint(pictures));
  }

  TakePictureHeader(pictures, length);
  if (mcga) {
    PlanesToPixels(pictures, pictures.buffers.unpack_buffer);
    pictures.pc.SetDacBlock(0, kDacRegisters, state.dac_table);
  } else {
    CopyCgaPixels(pictures);
  }
}

void ClearPictureBuffers(Pictures& pictures) {
  pictures.buffers.unpack_buffer.fill(0);
  std::fill_n(pictures.buffers.staging_buffer.begin(), kPictureReadCount, std::uint8_t{0});
}

void BuildPictureName(Pictures& pictures, std::uint8_t number) {
  std::uint8_t tens = 0;
  while (number >= 10) {
    number = static_cast<std::uint8_t>(number - 10);
    tens = static_cast<std::uint8_t>(tens + 1);
  }
  auto& name = pictures.state.picture_file_name;
  name[kNameTens] = static_cast<char>('0' + tens);
  name[kNameUnits] = static_cast<char>('0' + number);
  name[kNameExtension] = pictures.state.graphics_mode == GraphicsMode::Mcga ? 'v' : 'c';
}

void ReadPictureFile(Pictures& pictures) {
  PictureState& state = pictures.state;
  pc::Machine& pc = pictures.pc;
  const pc::DosResult opened = pc.OpenFile(state.picture_file_name, kReadOnly);
  if (opened.carry) {
    // DOS hands back its error code where the handle would be; 2 is standard error's handle.
    state.picture_file_handle = kNoFileHandle;
    TellFileFailure(pictures, opened.ax, "opened");
    return;
  }
  state.picture_file_handle = opened.ax;
  const auto staging =
      std::span<std::uint8_t>(pictures.buffers.staging_buffer).first(kPictureReadCount);
  const pc::DosResult read = pc.ReadFile(state.picture_file_handle, kPictureReadCount, staging);
  pc.CloseFile(state.picture_file_handle);
  if (read.carry) {
    std::fill(staging.begin(), staging.end(), std::uint8_t{0});
    state.picture_file_handle = kNoFileHandle;
    TellFileFailure(pictures, read.ax, "read");
  }
}

std::string_view StreamCutText(StreamEnd end) {
  switch (end) {
    case StreamEnd::EndMarker:
      break;
    case StreamEnd::ReadLimit:
      // Also when the file is a byte shorter than what is read: the one zero after it is no
      // end marker.
      return "the stream has no end marker within the 41000 bytes that are read";
    case StreamEnd::BufferLimit:
      return "the stream decodes to more than the 64000 bytes of the unpack buffer";
  }
  return {};
}

std::uint16_t UnpackRuns(Pictures& pictures) {
  StreamEnd ignored = StreamEnd::EndMarker;
  return UnpackRuns(pictures, ignored);
}

std::uint16_t UnpackRuns(Pictures& pictures, StreamEnd& end) {
  end = StreamEnd::ReadLimit;  // unless a token says otherwise
  const auto source =
      std::span<const std::uint8_t>(pictures.buffers.staging_buffer).first(kPictureReadCount);
  auto& destination = pictures.buffers.unpack_buffer;
  const std::uint8_t* const from = source.data();
  std::uint8_t* const to = destination.data();
  std::size_t s = 0;
  std::size_t d = 0;
  // Every token fits the moves of the kernels (at most kShortToken bytes); only the last one
  // before either buffer's end may need cutting.
  static_assert(kShortToken >= 255);
  // Far from both ends, a token is put in whole chunks of sixteen bytes, the first two always:
  // what goes past the token's end is overwritten by the tokens after it, so the length decides
  // no branch of its own. Only a token of more than 32 bytes takes more chunks. The source chunks
  // may reach past the bytes read, within the staging buffer; the last token's spill is cleared
  // again below.
  constexpr std::size_t kChunk = 16;
  constexpr std::size_t kSpill = 2 * kChunk;
  static_assert(kPictureReadCount + kShortToken + 2 + kSpill <= kPictureBufferBytes);
  std::size_t spill_end = 0;
  while (s + 2 + kShortToken + kSpill <= source.size() &&
         d + kShortToken + kSpill <= destination.size()) {
    const std::uint8_t a = from[s];
    const std::uint8_t b = from[s + 1];
    if (a != 0) {
      s += 2;
      PutRunChunks(to + d, b, a);
      d += a;
    } else {
      if (b == 0) break;  // the end marker, seen again below
      PutChunks(to + d, from + s + 2, b);
      s += 2 + std::size_t{b};
      d += b;
    }
    spill_end = d + kSpill;
  }
  while (s + 2 <= source.size()) {
    const std::uint8_t a = from[s];
    const std::uint8_t b = from[s + 1];
    s += 2;
    if (a == 0 && b == 0) {
      end = StreamEnd::EndMarker;
      break;
    }
    if (a != 0) {
      if (d + a <= destination.size()) {
        PutShortRun(to + d, b, a);
        d += a;
        continue;
      }
      const std::size_t count = std::min<std::size_t>(a, destination.size() - d);
      std::memset(to + d, b, count);
      d += count;
      if (count < a) {
        end = StreamEnd::BufferLimit;
        break;
      }
    } else {
      if (s + b <= source.size() && d + b <= destination.size()) {
        PutShort(to + d, from + s, b);
        s += b;
        d += b;
        continue;
      }
      const std::size_t count =
          std::min({std::size_t{b}, source.size() - s, destination.size() - d});
      std::memcpy(to + d, from + s, count);
      s += count;
      d += count;
      if (count < b) {
        end = d == destination.size() ? StreamEnd::BufferLimit : StreamEnd::ReadLimit;
        break;
      }
    }
  }
  if (spill_end > d) {
    std::memset(to + d, 0, std::min(spill_end, destination.size()) - d);
  }
  return static_cast<std::uint16_t>(d);
}

void TakePictureHeader(Pictures& pictures, std::uint16_t length) {
  PictureState& state = pictures.state;
  auto& unpack = pictures.buffers.unpack_buffer;
  state.picture_height_cells = unpack[0];
  state.picture_width_cells = unpack[1];
  const std::uint8_t colour_count = unpack[2];
  const std::size_t header = PictureHeaderBytes(colour_count);
  for (std::size_t i = 0; i < header - 3; ++i) state.dac_table[i] = IntensityLevel(unpack[3 + i]);

  const std::size_t end = std::min<std::size_t>(length, unpack.size());
  if (end > header) std::memmove(unpack.data(), unpack.data() + header, end - header);
}

void PlanesToPixels(Pictures& pictures, std::span<const std::uint8_t> source) {
  const std::size_t width = pictures.state.picture_width_cells;
  const std::size_t lines = std::size_t{8} * pictures.state.picture_height_cells;
  const std::size_t record_bytes = 5 * width;
  const std::size_t line_bytes = 8 * width;
  auto& staging = pictures.buffers.staging_buffer;
  if (width == 0) return;
  const std::size_t whole_lines =
      std::min({lines, source.size() / record_bytes, staging.size() / line_bytes});
  PlanesToPixelLines(source.data(), width, whole_lines, staging.data());
}

void CopyCgaPixels(Pictures& pictures) {
  std::copy_n(pictures.buffers.unpack_buffer.begin(), kCgaPixelBytes,
              pictures.buffers.staging_buffer.begin());
}

}  // namespace picture
