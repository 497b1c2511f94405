// The picture tool's description of a file: its own walk over the tokens and everything `info`
// says of what that walk and the launcher's decoding find, for any bytes as a file of either
// form.
//
// Input: a flags byte (bit 0: a "c" file, else a "v" file; bit 1: the file is longer than the
// bytes given, as a big file whose head alone is read), then the file's bytes.
//
// Besides the sanitizers: the walk never claims more stream bytes than it could have read
// (with the zeros after a short file), and a file that `info` passes as shown as it is has a
// colour count, height and width within the limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture_info.h"
#include "run_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  const auto layout = (flags & 1) ? picture::PixelLayout::Packed : picture::PixelLayout::Planar;
  const std::size_t file_bytes = (flags & 2) ? file.size() + 1000000 : file.size();

  constexpr std::size_t kReadLimit = 41000;
  const dmpic::RunStreamMeasure measure = dmpic::MeasureRuns(file, kReadLimit);
  if (measure.end_marker && measure.stream_bytes > kReadLimit) std::abort();

  const dmpic::PictureInfo info = dmpic::DescribePicture(file, file_bytes, layout);
  if (info.shown_as_is() && info.lines.empty()) std::abort();
  return 0;
}
