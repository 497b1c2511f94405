/*
 * Builds the batch text with DOS line ends (CR LF); `command` goes in unquoted, so the caller must
 * pass only what DOSBox's shell takes literally.
 */
#include "handoff/dosbox/dosbox_batch.h"

#include "handoff/dosbox/screen_loader.h"

namespace host {

std::string DosBoxBatchFile(std::string_view command, BatchEnd end) {
  std::string batch = "@echo off\r\n";
  batch += "D:\\";
  batch += kScreenLoaderName;
  batch += " ";
  batch += command;
  batch += "\r\n";
  if (end == BatchEnd::ExitDosBox) {
    batch += "exit\r\n";
  } else {
    batch += "D:\\";
    batch += kIdleProgramName;
    batch += "\r\n";
  }
  return batch;
}

}  // namespace host
