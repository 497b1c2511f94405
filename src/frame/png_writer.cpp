/*
 * Turns an Image into PNG data through libpng, either in a file or in a byte vector. All three
 * public functions end in WritePngTo, which borrows the caller's pixels and sets up the output,
 * the header and the rows before one call writes everything. The two file writers hand it to the
 * whole-file helpers as a callback that receives the open file, while the icon encoder first
 * widens the pixels to RGBA and passes a vector instead.
 */
#include "frame/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "os/whole_file.h"

namespace host {

namespace {

// `pixels` (`channels` bytes each: 3 for RGB, 4 for RGBA) into `file`, or with no file into
// `bytes`.
void WritePngTo(std::FILE* file, const Image& image, const std::uint8_t* pixels, int channels,
                const std::filesystem::path& path, std::vector<std::uint8_t>* bytes = nullptr) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    // Also reached when png itself is null, which png_destroy_write_struct accepts.
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error(
        MessageText(_("%s: out of memory writing the PNG"), path.string().c_str()));
  }
  // The rows are pointers into pixels, not copies, so pixels must stay alive until png_write_png
  // returns. For a 320-wide RGB image a row is 960 bytes and row 2 starts at byte 1920.
  const std::size_t row_bytes = static_cast<std::size_t>(image.width * channels);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * row_bytes);
  }
  // libpng reports errors by longjmp; nothing with a destructor lives between here and there.
  // Its writes are the file's: a failed one leaves errno.
  if (setjmp(png_jmpbuf(png))) {
    // With errno at 0, EIO supplies the cause for the message.
    const int error = errno != 0 ? errno : EIO;
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(path.string() + ": " + std::strerror(error));
  }
  if (bytes != nullptr) {
    png_set_write_fn(
        png, bytes,
        [](png_structp writer, png_bytep data, png_size_t length) {
          auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(writer));
          out->insert(out->end(), data, data + length);
        },
        nullptr);
  } else {
    png_init_io(png, file);
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_set_rows(png, info, rows.data());
  // Writes the header, the rows and the end chunk in one go, so the output, IHDR and rows must be
  // set by now.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

void WritePng(const std::filesystem::path& path, const Image& image) {
  WriteWholeFile(path,
                 [&](std::FILE* file) { WritePngTo(file, image, image.rgb.data(), 3, path); });
}

std::vector<std::uint8_t> EncodeIconPng(const Image& image) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(image.rgb.size() / 3 * 4);
  // Each three bytes become four with alpha 0xFF, so 192,000 bytes of a 320 x 200 image grow to
  // 256,000.
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    rgba.insert(rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 0xFF});
  }
  std::vector<std::uint8_t> bytes;
  WritePngTo(nullptr, image, rgba.data(), 4, "PNG", &bytes);
  return bytes;
}

std::filesystem::path WriteNewPng(const std::function<std::filesystem::path(int attempt)>& name,
                                  const Image& image) {
  // The writing callback gets only the open file, so the path for its error text is fixed here.
  const std::filesystem::path first = name(1);
  return WriteNewFile(
      name, [&](std::FILE* file) { WritePngTo(file, image, image.rgb.data(), 3, first); });
}

}  // namespace host
