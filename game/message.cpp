#include "stand_in.h"

namespace stand_in {

std::vector<std::string> Message() {
  return {
      "ZK2.EXE - the game of this episode would run here.",
      "",
      "This is a stand-in: it only ends, with the exit code you choose.",
      "",
      "  1   exit code 1, \"to be continued\": the launcher shows",
      "      the announcement of the next episode (Enter does the same)",
      "  0   exit code 0: the launcher goes straight to its exit screen",
      "      (Esc does the same)",
  };
}

}  // namespace stand_in
