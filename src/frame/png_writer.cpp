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

void WritePngTo(std::FILE* file, const Image& image, const std::filesystem::path& path) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error(
        MessageText(_("%s: out of memory writing the PNG"), path.string().c_str()));
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
        image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3);
  }
  // libpng reports errors by longjmp; nothing with a destructor lives between here and there.
  // Its writes are the file's: a failed one leaves errno.
  if (setjmp(png_jmpbuf(png))) {
    const int error = errno != 0 ? errno : EIO;
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(path.string() + ": " + std::strerror(error));
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

void WritePng(const std::filesystem::path& path, const Image& image) {
  WriteWholeFile(path, [&](std::FILE* file) { WritePngTo(file, image, path); });
}

std::filesystem::path WriteNewPng(const std::function<std::filesystem::path(int attempt)>& name,
                                  const Image& image) {
  const std::filesystem::path first = name(1);
  return WriteNewFile(name, [&](std::FILE* file) { WritePngTo(file, image, first); });
}

}  // namespace host
