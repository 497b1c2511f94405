// Picture files: from a picture number to display-ready pixels in the staging buffer, with the
// picture's size in the picture state and, in MCGA, its colours in the DAC.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "picture/picture_state.h"

namespace picture {

inline constexpr std::uint16_t kPictureReadCount = 41000;
// The bytes of CGA pixel data that a load copies, whatever the picture's size: a whole screen.
inline constexpr std::uint16_t kCgaPixelBytes = 16000;
// The picture file handle of a load that got nothing from its file, because the open or the read
// failed (the user has been told). DOS marks an unused handle so; no open gives it.
inline constexpr std::uint16_t kNoFileHandle = 0xFFFF;

// A picture that is outside the limits of picture/picture_limits.h is not shown: the load tells
// the user why, sets the picture's height and width in cells to 0 so that nothing is drawn, and
// takes none of its colour entries (the table and, in MCGA, the DAC keep the colours of what the
// screen still shows).
void LoadPicture(Pictures& pictures, std::uint8_t number);

void ClearPictureBuffers(Pictures& pictures);
void BuildPictureName(Pictures& pictures, std::uint8_t number);
// Reads and closes only a handle that the open gave; a failed open or read is told to the user
// and leaves kNoFileHandle and nothing read.
void ReadPictureFile(Pictures& pictures);
// Returns the length of the decoded picture. The decoding reads no further than the bytes that
// the read fills and writes no further than the unpack buffer: a stream that would is cut there.
std::uint16_t UnpackRuns(Pictures& pictures);
// How the decoding of a stream ended: at its end marker, or cut.
enum class StreamEnd : std::uint8_t {
  EndMarker,
  ReadLimit,    // the next token lay beyond the bytes read, or ran on past them
  BufferLimit,  // the next token would have been written past the unpack buffer
};
// What a cut stream is told as, after the file's name: by a load, and by the picture tool of the
// same file. Empty for EndMarker.
std::string_view StreamCutText(StreamEnd end);
// UnpackRuns, and how the stream ended: a load tells the user of a cut even when the picture is
// whole without what was cut off.
std::uint16_t UnpackRuns(Pictures& pictures, StreamEnd& end);
// Moves nothing when `length` is shorter than the header, and no byte from beyond the buffer.
void TakePictureHeader(Pictures& pictures, std::uint16_t length);
// Converts only the scan lines whose planes lie inside `source` and whose pixels fit the
// staging buffer.
void PlanesToPixels(Pictures& pictures, std::span<const std::uint8_t> source);
void CopyCgaPixels(Pictures& pictures);

}  // namespace picture
