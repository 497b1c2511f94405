/*
 * Copies argv into texts_, then points a null-terminated array at the copies.
 */
#include "os/program_arguments.h"

namespace host {

ProgramArguments::ProgramArguments(int argc, char** argv) : texts_(argv, argv + argc) {
  for (std::string& text : texts_) values_.push_back(text.data());
  values_.push_back(nullptr);
}

}  // namespace host
