/*
 * Decodes a PNG with libpng's simplified API in two steps: the header comes first, so that an
 * oversized image is refused before its pixel buffer is allocated, then the pixels are converted
 * into packed RGB. Each failure checked for goes through `fail`, which frees libpng's state and
 * throws.
 */
#include "png_reader.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "os/open_file.h"

namespace dmpic {

host::Image ReadPng(const std::filesystem::path& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  const auto fail = [&](const std::string& why) {
    const std::string message = path.string() + ": " + why;
    png_image_free(&png);
    throw std::runtime_error(message);
  };
  const std::unique_ptr<FILE, int (*)(FILE*)> file(host::OpenFile(path, "rb"), std::fclose);
  if (!file) fail(std::strerror(errno));
  if (png_image_begin_read_from_stdio(&png, file.get()) == 0) {
    fail(host::MessageText(_("cannot be read as a PNG (%s)"), png.message));
  }
  // Larger than any screen by far: nothing a picture could come from.
  constexpr png_uint_32 kLargestSide = 16384;
  if (png.width > kLargestSide || png.height > kLargestSide) {
    fail(host::MessageText(_("%s x %s pixels is too large to read"),
                           std::to_string(png.width).c_str(), std::to_string(png.height).c_str()));
  }
  // Must follow the header read, which stores the file's own format here. PNG_IMAGE_SIZE depends
  // on it: 3 bytes a pixel, at most 16384 x 16384 x 3 = 805,306,368.
  png.format = PNG_FORMAT_RGB;
  host::Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  const png_color black{0, 0, 0};
  // Stride 0 means rows without padding.
  if (png_image_finish_read(&png, &black, image.rgb.data(), 0, nullptr) == 0) {
    fail(host::MessageText(_("cannot be read as a PNG (%s)"), png.message));
  }
  png_image_free(&png);
  return image;
}

}  // namespace dmpic
