/*
 * Saves numbered snapshots of the model PC's screen, and the speaker's sound, into one directory.
 * A snapshot writes the mode's raw memory, then the PNG, then remembers the video generation that
 * SnapshotIfChanged compares against. Speaker events gather in the synthesiser during the run and
 * become a WAV file at its end. DescribeScreen stands apart and puts the kind of screen into
 * words.
 */
#include "frame/recorder.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "frame/message_text.h"
#include "frame/png_writer.h"
#include "frame/rasteriser.h"
#include "frame/screen_kind.h"
#include "frame/translation.h"
#include "frame/wav_writer.h"
#include "os/whole_file.h"

namespace host {
namespace {

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  WriteWholeFile(path, bytes);
}

}  // namespace

// Keeps a reference to the font, which must outlive the recorder.
Recorder::Recorder(std::filesystem::path directory, const ConsoleFont& font)
    : directory_(std::move(directory)), font_(font) {
  std::error_code error;
  std::filesystem::create_directories(directory_, error);
  if (error) {
    throw std::runtime_error(MessageText(_("--record: cannot make the directory \"%s\": %s"),
                                         directory_.string().c_str(), error.message().c_str()));
  }
}

void Recorder::Snapshot(const pc::Machine& machine, std::string_view why) {
  ++count_;
  char stem[16];
  // The remainder keeps the number to three digits: snapshot 7 is 007 and snapshot 1000 is 000,
  // while count_ itself runs on.
  std::snprintf(stem, sizeof stem, "%03d", count_ % 1000);
  // The file names are ASCII: the directory's name is never turned into text and back.
  const auto file_named = [this](const char* stem_text, const char* suffix) {
    return directory_ / (std::string(stem_text) + suffix);
  };
  const pc::Memory& memory = machine.memory();
  const char* kind = "text";
  switch (machine.video().mode) {
    case pc::VideoMode::Text80x25:
      WriteBytes(file_named(stem, "-text.bin"),
                 memory.View(pc::kTextSegment, 0, pc::kTextMemoryBytes));
      break;
    case pc::VideoMode::Cga320x200:
      kind = "cga";
      WriteBytes(file_named(stem, "-cga.bin"),
                 memory.View(pc::kTextSegment, 0, pc::kCgaMemoryBytes));
      break;
    case pc::VideoMode::Vga320x200:
      kind = "vga";
      WriteBytes(file_named(stem, "-vga.bin"),
                 memory.View(pc::kVgaSegment, 0, pc::kVgaMemoryBytes));
      // VGA memory holds only colour indices, so the raw dump needs the DAC beside it to give
      // colours.
      WriteBytes(file_named(stem, "-dac.bin"), machine.video().dac);
      break;
  }
  // Default options: text is drawn 640 x 400 and without the cursor.
  WritePng(file_named(stem, ".png"), Rasterise(machine, font_));
  // Set only after the files are written. If a write throws, the old generation stays and
  // SnapshotIfChanged will try again, under the next number.
  last_generation_ = memory.video_generation();
  machine.trace().Format("snapshot %s %s %.*s", stem, kind, static_cast<int>(why.size()),
                         why.data());
}

void Recorder::SnapshotIfChanged(const pc::Machine& machine, std::string_view why) {
  // last_generation_ starts with all bits set, so the first call normally takes a snapshot even of
  // an untouched screen.
  if (machine.memory().video_generation() != last_generation_) Snapshot(machine, why);
}

void Recorder::WriteSpeakerWav(std::chrono::microseconds end) {
  std::vector<std::int16_t> samples;
  // The synthesiser's output lags by its latency, so the extra time lets the last edges finish.
  // Render continues from where it stopped before, so call this once, after the last speaker
  // event.
  speaker_.Render(end + speaker_.latency(), samples);
  WriteWav(directory_ / "speaker.wav", samples, speaker_.sample_rate_hz());
}

std::string DescribeScreen(const pc::Machine& machine) {
  switch (KindOfScreen(machine)) {
    case ScreenKind::Picture: {
      const std::string& name = machine.last_opened_name();
      return name.empty() ? _("the graphics screen")
                          : MessageText(_("the picture from %s"), name.c_str());
    }
    case ScreenKind::Title:
      return _("the title screen");
    case ScreenKind::Continuation:
      return _("the continuation screen");
    case ScreenKind::OtherText:
      break;
  }
  return _("a text screen");
}

}  // namespace host
