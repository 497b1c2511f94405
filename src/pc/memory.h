// Real-mode memory of the model PC: the first megabyte (plus the wrap area above it) addressed
// as segment:offset, with offsets that wrap inside their segment as 16-bit registers do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

namespace pc {

inline constexpr std::uint16_t kTextSegment = 0xB800;  // colour text memory and CGA 04h memory
inline constexpr std::uint16_t kVgaSegment = 0xA000;   // mode 13h memory
inline constexpr std::uint16_t kBiosDataSegment = 0x0040;

inline constexpr std::size_t kTextMemoryBytes = 4000;  // 25 rows x 80 cells x 2 bytes
inline constexpr std::size_t kCgaMemoryBytes = 16384;  // even lines from 0, odd from 2000h
inline constexpr std::size_t kVgaMemoryBytes = 64000;  // 200 lines x 320 bytes

constexpr std::uint32_t LinearAddress(std::uint16_t segment, std::uint16_t offset) {
  return (static_cast<std::uint32_t>(segment) << 4) + offset;
}

class Memory {
 public:
  static constexpr std::size_t kSize = 0x110000;  // FFFF:FFFF is the highest address

  // Zeroed by the system as each page is first touched: the parts of the megabyte that a run
  // never uses cost it no memory.
  Memory() : bytes_(static_cast<Bytes*>(std::calloc(1, sizeof(Bytes)))) {
    if (!bytes_) throw std::bad_alloc();
  }

  std::uint8_t Read8(std::uint16_t segment, std::uint16_t offset) const {
    return (*bytes_)[LinearAddress(segment, offset)];
  }
  std::uint16_t Read16(std::uint16_t segment, std::uint16_t offset) const {
    return static_cast<std::uint16_t>(Read8(segment, offset) |
                                      Read8(segment, static_cast<std::uint16_t>(offset + 1)) << 8);
  }
  void Write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    const std::uint32_t address = LinearAddress(segment, offset);
    (*bytes_)[address] = value;
    NoteWrite(address, 1);
  }
  void Write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    Write8(segment, offset, static_cast<std::uint8_t>(value));
    Write8(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
  }
  // A string move into memory (rep movs): the destination offset wraps inside the segment.
  void WriteBlock(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> bytes);
  // A string store (rep stos) of one value.
  void Fill(std::uint16_t segment, std::uint16_t offset, std::size_t count, std::uint8_t value);

  // A view of `count` bytes from segment:offset, without wrapping; for the front ends and
  // snapshots.
  std::span<const std::uint8_t> View(std::uint16_t segment, std::uint16_t offset,
                                     std::size_t count) const {
    return std::span<const std::uint8_t>(*bytes_).subspan(LinearAddress(segment, offset), count);
  }

  // Bumped by every write into video memory (A000:0000 to BFFF:FFFF), so a front end can tell
  // whether the screen needs drawing again without comparing it.
  std::uint64_t video_generation() const { return video_generation_; }
  void NoteVideoChange() { ++video_generation_; }

 private:
  void NoteWrite(std::uint32_t address, std::size_t count) {
    if (address < 0xC0000 && address + count > 0xA0000) ++video_generation_;
  }

  using Bytes = std::array<std::uint8_t, kSize>;
  struct FreeBytes {
    void operator()(Bytes* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<Bytes, FreeBytes> bytes_;
  std::uint64_t video_generation_ = 0;
};

}  // namespace pc
