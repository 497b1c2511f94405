// Options and arguments that name a file or a directory: the text given is taken as UTF-8 (see
// utf8_path.h), whatever the system's own code page.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "os/utf8_path.h"

namespace host {

inline CLI::Option* AddPathOption(CLI::App& app, const std::string& name,
                                  std::filesystem::path& target, const std::string& help) {
  return app.add_option_function<std::string>(
      name, [&target](const std::string& given) { target = PathFromUtf8(given); }, help);
}

inline CLI::Option* AddPathOption(CLI::App& app, const std::string& name,
                                  std::optional<std::filesystem::path>& target,
                                  const std::string& help) {
  return app.add_option_function<std::string>(
      name, [&target](const std::string& given) { target = PathFromUtf8(given); }, help);
}

inline CLI::Option* AddPathOption(CLI::App& app, const std::string& name,
                                  std::vector<std::filesystem::path>& target,
                                  const std::string& help) {
  return app.add_option_function<std::vector<std::string>>(
      name,
      [&target](const std::vector<std::string>& given) {
        target.clear();
        for (const std::string& text : given) target.push_back(PathFromUtf8(text));
      },
      help);
}

}  // namespace host
