// dmpic: makes, views and checks the launcher's picture files.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "app/command_line.h"
#include "app/path_option.h"
#include "frame/message_text.h"
#include "frame/notice_line.h"
#include "frame/png_writer.h"
#include "frame/translation.h"
#include "launcher_view.h"
#include "os/console_text.h"
#include "os/program_arguments.h"
#include "os/signal_owner.h"
#include "os/user_language.h"
#include "os/whole_file.h"
#include "picture/picture_file.h"
#include "picture_encoder.h"
#include "picture_info.h"
#include "png_reader.h"

namespace {

// Failure covers refused input, failed files and pictures not shown as they are; the usage status
// is kept for a command line that does not parse.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A file's name in a message or a line of info: one line, whatever it holds.
std::string Name(const std::filesystem::path& path) {
  return host::NoticeLine(path.string());
}

// One line, whatever the names in it hold.
void Say(const std::string& text) {
  std::cerr << "dmpic: " << host::NoticeLine(text) << "\n";
}

// Figures on standard error, through std::cerr as every message (a console shows it as text).
__attribute__((format(gnu_printf, 1, 2))) void Report(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::cerr << host::MessageTextOf(format, args);
  va_end(args);
}

// The colours of a palette PNG in order of first appearance, or the colour entries of a picture
// file as the launcher shows them.
std::vector<host::Rgb> ReadPalette(const std::filesystem::path& path) {
  const auto layout = dmpic::LayoutOfName(path);
  if (!layout) {
    auto colours = dmpic::DistinctColours(dmpic::ReadPng(path), dmpic::kPlanarColours);
    if (colours.empty())
      throw dmpic::Refusal(host::MessageText(_("%s: more than 32 colours"), Name(path).c_str()));
    return colours;
  }
  dmpic::FileHead head;
  try {
    head = dmpic::ReadFileHead(path, picture::kPictureReadCount);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(Name(path) + ": " + e.what());
  }
  const dmpic::LauncherView view = dmpic::ViewAsLauncher(head.bytes, *layout);
  if (!view.problems.empty()) {
    throw dmpic::Refusal(host::MessageText(_("%s: not a picture the launcher shows (%s)"),
                                           Name(path).c_str(),
                                           host::TranslateNotice(view.problems.front()).c_str()));
  }
  std::vector<host::Rgb> colours;
  for (std::size_t i = 0; i < view.colour_count; ++i) {
    dmpic::ColourEntry entry;
    for (std::size_t k = 0; k < 3; ++k) {
      entry.intensity[k] = static_cast<std::uint8_t>(view.decoded[3 + 3 * i + k] >> 4);
    }
    colours.push_back(dmpic::ShownColour(entry));
  }
  return colours;
}

struct EncodeArguments {
  std::filesystem::path input, output;
  std::optional<int> height_cells, width_cells;
  dmpic::Dither dither = dmpic::Dither::FloydSteinberg;
  bool crop = false, pad = false, fit = false;
  bool quiet = false;
  std::optional<std::filesystem::path> palette;
};

int Encode(const EncodeArguments& arguments) {
  const auto layout = dmpic::LayoutOfName(arguments.output);
  if (!layout) {
    Say(host::MessageText(_("%s: the name must end in .v (MCGA) or .c (CGA)"),
                          Name(arguments.output).c_str()));
    return kExitFailure;
  }
  dmpic::EncodedPicture picture;
  host::Image image;
  try {
    image = dmpic::ReadPng(arguments.input);
    host::Image fitted;
    try {
      fitted = dmpic::FitToCells(image, {arguments.height_cells, arguments.width_cells,
                                         arguments.crop, arguments.pad, arguments.fit});
    } catch (const dmpic::Refusal& refusal) {
      throw dmpic::Refusal(Name(arguments.input) + ": " + refusal.what());
    }
    dmpic::EncodeRequest request{*layout, arguments.dither, {}};
    if (arguments.palette) request.palette = ReadPalette(*arguments.palette);
    try {
      picture = dmpic::EncodePicture(fitted, request);
    } catch (const dmpic::Refusal& refusal) {
      throw dmpic::Refusal(Name(arguments.output) + ": " + refusal.what());
    }
    host::WriteWholeFile(arguments.output, picture.file);
  } catch (const std::exception& e) {
    Say(e.what());
    return kExitFailure;
  }
  if (arguments.quiet) return 0;
  const std::string output = Name(arguments.output);
  const std::string input = Name(arguments.input);
  const int height = picture.decoded[0], width = picture.decoded[1];
  if (arguments.fit) {
    const dmpic::PixelSize scaled =
        dmpic::ScaledToFit(image.width, image.height, 8 * width, 8 * height);
    Report(_("%s: the whole of %s (%d x %d pixels) scaled to %d x %d pixels\n"), output.c_str(),
           input.c_str(), image.width, image.height, scaled.width, scaled.height);
  }
  Report(picture.quantised
             ? _("%s: %d x %d cells (%d x %d pixels), %zu colours chosen by libimagequant, %zu "
                 "bytes\n")
             : _("%s: %d x %d cells (%d x %d pixels), %zu colours, %zu bytes\n"),
         output.c_str(), width, height, width * 8, height * 8, picture.entries.size(),
         picture.file.size());
  // Distances between the image's colours and those shown, in 8-bit RGB levels.
  Report(_("%s: on the screen its colours are %.1f away from those of %s on average, and %.1f at "
           "most (at %d, %d), as distances in levels of red, green and blue from 0 to 255\n"),
         output.c_str(), picture.error.mean, input.c_str(), picture.error.worst,
         picture.error.worst_x, picture.error.worst_y);
  if (*layout == picture::PixelLayout::Planar &&
      picture.error.worst > picture.error_in_range.worst) {
    Report(_("%s: MCGA shows no level brighter than %u of 255; from %s made no brighter than "
             "that, %.1f on average and %.1f at most\n"),
           output.c_str(), unsigned{dmpic::ShownLevel(15)}, input.c_str(),
           picture.error_in_range.mean, picture.error_in_range.worst);
  }
  return 0;
}

int Decode(const std::filesystem::path& input, const std::filesystem::path& output,
           bool as_launcher) {
  try {
    const auto layout = dmpic::LayoutOfName(input);
    if (!layout) {
      throw std::runtime_error(
          host::MessageText(_("%s: the name must end in .v or .c"), Name(input).c_str()));
    }
    dmpic::FileHead head;
    try {
      head = dmpic::ReadFileHead(input, picture::kPictureReadCount);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(Name(input) + ": " + e.what());
    }
    const dmpic::LauncherView view = dmpic::ViewAsLauncher(head.bytes, *layout);
    if (!view.problems.empty()) {
      std::string problems;
      for (std::size_t i = 0; i < view.problems.size(); ++i) {
        problems += (i > 0 ? "; " : "") + host::TranslateNotice(view.problems[i]);
      }
      throw std::runtime_error(host::MessageText(_("%s: not shown by the launcher: %s"),
                                                 Name(input).c_str(), problems.c_str()));
    }
    host::WritePng(output, as_launcher ? view.screen : view.picture);
  } catch (const std::exception& e) {
    Say(e.what());
    return kExitFailure;
  }
  return 0;
}

// Whether `a` and `b` are pictures 96 and 97 of one form in one directory.
bool AreTheShowsPair(const std::filesystem::path& a, const std::filesystem::path& b) {
  const auto lower = [](const std::filesystem::path& p) { return Lower(p.filename().string()); };
  // The directories are compared as written and not resolved, so both files must be named through
  // the same path.
  if (a.parent_path() != b.parent_path()) return false;
  const std::string first = lower(a);
  const std::string second = lower(b);
  // Six characters allow an extension of one letter: dm96.v leaves "v" after its first five, and
  // so pairs with dm97.v but not with dm97.c. The order counts, as `a` must be picture 96.
  return first.size() == 6 && first.starts_with("dm96.") && second == "dm97." + first.substr(5);
}

// The picture files named, and of each game directory named, which of its pictures are there and
// which are missing, then each of those there.
int Info(const std::vector<std::filesystem::path>& paths, bool list_colours) {
  int status = 0;
  std::vector<std::filesystem::path> files;
  for (const auto& path : paths) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
      files.push_back(path);
      continue;
    }
    const dmpic::EpisodePictures pictures = dmpic::FindEpisodePictures(path);
    std::cout << Name(path) << ":\n";
    for (const std::string& line : pictures.lines)
      std::cout << "  " << host::NoticeLine(line) << "\n";
    if (!pictures.all_there) status = kExitFailure;
    files.insert(files.end(), pictures.files.begin(), pictures.files.end());
  }
  for (const auto& path : files) {
    const dmpic::PictureInfo info = dmpic::DescribePictureFile(path);
    std::cout << Name(path) << ":";
    if (info.lines.empty()) {
      std::cout << " " << host::TranslateNotice(info.problems.front()) << "\n";
    } else {
      std::cout << "\n";
      for (const auto& line : info.lines) std::cout << "  " << line << "\n";
      if (list_colours) {
        for (const auto& line : info.colour_lines) std::cout << "  " << line << "\n";
      }
      for (const auto& note : info.notes) {
        std::cout << "  " << host::MessageText(_("note: %s"), host::TranslateNotice(note).c_str())
                  << "\n";
      }
      for (const auto& problem : info.problems) {
        std::cout << "  "
                  << host::MessageText(_("problem: %s"), host::TranslateNotice(problem).c_str())
                  << "\n";
      }
      const char* verdict = info.shown_as_is() ? _("the launcher shows it as it is")
                            : info.shown ? _("the launcher shows what it reads of it, which is "
                                             "not the file as it is")
                                         : _("not a picture that the launcher shows");
      std::cout << "  " << verdict << "\n";
    }
    if (!info.shown_as_is()) status = kExitFailure;
  }
  // Picture 97 over picture 96, as the launcher shows them one after the other.
  for (const auto& first : files) {
    for (const auto& second : files) {
      if (!AreTheShowsPair(first, second)) continue;
      const auto layout = dmpic::LayoutOfName(first);
      if (!layout) continue;
      if (const auto warning = dmpic::RecolourWarning(first.parent_path(), *layout)) {
        std::cout << host::MessageText(_("%s: warning: %s"), Name(second).c_str(),
                                       host::TranslateNotice(*warning).c_str())
                  << "\n";
      }
    }
  }
  return status;
}

// Puts two images next to each other, aligned at the top, with a grey strip between them. Two
// screens of 320 x 200 give an image of 648 x 200. Where one image is shorter, the grey shows
// below it.
host::Image SideBySide(const host::Image& left, const host::Image& right) {
  constexpr int kGap = 8;
  constexpr std::uint8_t kGapGrey = 0x80;
  host::Image both{left.width + kGap + right.width, std::max(left.height, right.height), {}};
  both.rgb.assign(static_cast<std::size_t>(both.width * both.height) * 3, kGapGrey);
  const auto place = [&](const host::Image& image, int at_x) {
    for (int y = 0; y < image.height; ++y) {
      const auto from = image.rgb.begin() + static_cast<std::ptrdiff_t>(y * image.width) * 3;
      // The target row starts at y * both.width pixels and is moved right by at_x, so the second
      // of two 320-pixel screens starts its row 1 at pixel 648 + 328 = 976, or byte 2928.
      std::copy(from, from + image.width * 3,
                both.rgb.begin() + static_cast<std::ptrdiff_t>(y * both.width + at_x) * 3);
    }
  };
  place(left, 0);
  place(right, left.width + kGap);
  return both;
}

int Show(const std::filesystem::path& directory, launcher::GraphicsMode mode,
         const std::filesystem::path& output) {
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    Say(host::MessageText(_("%s: not a directory"), Name(directory).c_str()));
    return kExitFailure;
  }
  try {
    const dmpic::ShowView view = dmpic::ShowAsLauncher(directory, mode);
    for (const auto& notice : view.notices) Say(notice);
    host::WritePng(output, SideBySide(view.after_first, view.after_second));
    return view.notices.empty() ? 0 : kExitFailure;
  } catch (const std::exception& e) {
    Say(e.what());
    return kExitFailure;
  }
}

// A number of cells from 1 to `most`, in the user's words when it is not one.
CLI::Validator CellCount(int most) {
  return CLI::Validator(
      [most](std::string& given) {
        int value = 0;
        const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), value);
        const bool number =
            !given.empty() && error == std::errc{} && end == given.data() + given.size();
        return number && value >= 1 && value <= most
                   ? std::string()
                   : host::MessageText(_("\"%s\" is not a number of cells from 1 to %d"),
                                       given.c_str(), most);
      },
      "");
}

// A usage error as one line: what is missing or wrong, and where the help for it is.
std::string UsageError(const CLI::ParseError& error, const CLI::App* command) {
  const std::string help =
      command == nullptr ? "dmpic --help" : "dmpic " + command->get_name() + " --help";
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    std::string missing = error.what();
    if (const auto at = missing.rfind(" is required"); at != std::string::npos) missing.resize(at);
    if (command == nullptr) {
      return host::MessageText(_("a command is needed: encode, decode, info or show (see %s)"),
                               help.c_str());
    }
    return host::MessageText(_("%s needs %s (see %s)"), command->get_name().c_str(),
                             missing.c_str(), help.c_str());
  }
  return host::MessageText(_("%s (see %s)"), host::UsageLine(error).c_str(), help.c_str());
}

int Run(int argc, char** argv) {
  CLI::App app{_("Makes, views and checks the launcher's picture files (dm96.v, dm97.c, ...)."),
               "dmpic"};
  app.require_subcommand(1);
  app.set_help_flag("-h,--help", _("Print this help message and exit"));
  app.set_version_flag("--version", std::string("dmpic ") + DMPIC_VERSION,
                       _("Display program version information and exit"));
  app.allow_windows_style_options(false);  // the same options on Windows: /dir is a path there
  app.set_help_all_flag("--help-all", _("Print this help message and every command's options"));
  // Before the commands are added: they take the program's layout of help.
  app.formatter(std::make_shared<host::HelpFormatter>());

  EncodeArguments encode;
  auto* encode_command = app.add_subcommand(
      "encode", _("Makes a picture file from a PNG: OUT.v for MCGA (32 colours), OUT.c for CGA"));
  host::AddPathOption(*encode_command, "IN.png", encode.input, _("the image"))->required();
  host::AddPathOption(*encode_command, "OUT", encode.output,
                      _("the picture file, ending in .v or .c"))
      ->required();
  encode_command->add_option("--height", encode.height_cells, _("picture height in cells, 1-25"))
      ->check(CellCount(25))
      ->option_text("N");
  encode_command->add_option("--width", encode.width_cells, _("picture width in cells, 1-40"))
      ->check(CellCount(40))
      ->option_text("N");
  std::string dither_name = "fs";
  encode_command
      ->add_option("--dither", dither_name, _("none, ordered or fs (Floyd-Steinberg, the default)"))
      ->check(CLI::Validator(
          [](std::string& given) {
            const std::string name = Lower(given);
            return name == "none" || name == "ordered" || name == "fs"
                       ? std::string()
                       : host::MessageText(
                             _("\"%s\" is not a way of dithering: none, ordered or fs"),
                             given.c_str());
          },
          ""))
      ->option_text("KIND");
  encode_command->add_flag("--crop", encode.crop,
                           _("cut the image at its right and bottom to fit"));
  encode_command->add_flag("--pad", encode.pad, _("fill the image out with black to fit"));
  encode_command->add_flag("--fit", encode.fit,
                           _("scale the whole image into the picture (the whole screen, or "
                             "--width and --height), keeping its shape as the PC's 4:3 screen "
                             "shows it (640 x 480 fills 320 x 200), with black around it"));
  encode_command->add_flag("--quiet", encode.quiet,
                           _("say nothing when all is well: no size, colours or distances"));
  host::AddPathOption(*encode_command, "--palette", encode.palette,
                      _("the .v picture's colours: those of a PNG in order of appearance (at "
                        "most 32), or the entries of a picture file, such as the picture shown "
                        "before this one"));

  std::filesystem::path decode_input, decode_output;
  bool as_launcher = false;
  auto* decode_command =
      app.add_subcommand("decode", _("Makes a PNG of a picture file as the launcher shows it"));
  host::AddPathOption(*decode_command, "IN", decode_input, _("the picture file, .v or .c"))
      ->required();
  host::AddPathOption(*decode_command, "OUT.png", decode_output, _("the image"))->required();
  decode_command->add_flag("--as-launcher", as_launcher,
                           _("the whole 320 x 200 screen, not only the picture"));

  std::vector<std::filesystem::path> info_files;
  auto* info_command = app.add_subcommand(
      "info", _("Describes picture files and how they break the limits; exit status 0 only when "
                "the launcher shows every one as it is"));
  host::AddPathOption(*info_command, "FILE", info_files,
                      _("picture files, or game directories (their pictures 96 and 97); given "
                        "pictures 96 and 97, also whether 97's colours change what stays of 96"))
      ->required();
  bool list_colours = false;
  info_command->add_flag("--colors", list_colours, _("list every colour entry"));

  std::filesystem::path show_directory, show_output;
  auto* show_command = app.add_subcommand(
      "show", _("Makes a PNG of the screen after picture 96 and after picture 97, side by side"));
  host::AddPathOption(*show_command, "DIR", show_directory, _("the game directory"))->required();
  std::string mode_name;
  show_command->add_option("--mode", mode_name, _("cga or mcga"))
      ->required()
      ->check(CLI::IsMember({"cga", "mcga"}, CLI::ignore_case));
  host::AddPathOption(*show_command, "OUT.png", show_output, _("the image"))->required();

  // Read before CLI11 parses the line: a mistyped option or command is told as one, with the one
  // meant.
  if (argc > 1 && argv[1][0] != '-') {
    std::vector<std::string> commands;
    for (const CLI::App* command : app.get_subcommands({})) commands.push_back(command->get_name());
    if (std::find(commands.begin(), commands.end(), argv[1]) == commands.end()) {
      const std::string nearest = host::NearestOption(argv[1], commands);
      Say(nearest.empty()
              ? host::MessageText(
                    _("no command \"%s\": encode, decode, info or show (see dmpic --help)"),
                    argv[1])
              : host::MessageText(_("no command \"%s\"; did you mean %s?"), argv[1],
                                  nearest.c_str()));
      return kExitUsage;
    }
  }
  const host::OptionScan scan = host::ScanOptions(
      app, std::span<char* const>(argv, static_cast<std::size_t>(argc)).subspan(1));
  if (!scan.help && !scan.unknown.empty()) {
    Say(host::UnknownOptionLine(scan, "dmpic"));
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // help or the version, as asked
    const CLI::App* command = nullptr;
    for (const CLI::App* sub : {encode_command, decode_command, info_command, show_command}) {
      if (sub->parsed()) command = sub;
    }
    Say(UsageError(e, command));
    return kExitUsage;
  }
  if (*encode_command) {
    if (encode.fit && (encode.crop || encode.pad)) {
      Say(_(
          "--fit scales the whole image into the picture: it goes with neither --crop nor --pad"));
      return kExitUsage;
    }
    const std::map<std::string, dmpic::Dither> dithers = {{"none", dmpic::Dither::None},
                                                          {"ordered", dmpic::Dither::Ordered},
                                                          {"fs", dmpic::Dither::FloydSteinberg}};
    encode.dither = dithers.at(CLI::detail::to_lower(dither_name));
    return Encode(encode);
  }
  if (*decode_command) return Decode(decode_input, decode_output, as_launcher);
  if (*info_command) return Info(info_files, list_colours);
  const auto show_mode = CLI::detail::to_lower(mode_name) == "cga" ? launcher::GraphicsMode::Cga
                                                                   : launcher::GraphicsMode::Mcga;
  return Show(show_directory, show_mode, show_output);
}

}  // namespace

int main(int argc, char** argv) {
  const host::ConsoleText console_text;
  host::UseLanguages(host::UserLanguages());
  host::ProgramArguments arguments(argc, argv);
  // A file size limit or a reader that went away is told as a full disk is, with no .part left.
  host::WriteFailuresAsErrors();
  int status = kExitFailure;
  try {
    status = Run(arguments.Count(), arguments.Values());
  } catch (const std::exception& e) {
    Say(e.what());
  }
  // What info wrote and could not be handed on (a full disk, a closed pipe) is not lost in
  // silence.
  errno = 0;
  if (!std::cout.flush()) {
    Say(host::MessageText(_("standard output: %s"), std::strerror(errno != 0 ? errno : EIO)));
    status = kExitFailure;
  }
  return status;
}
