#include "handoff/dosbox/dosbox_batch.h"

#include "handoff/dosbox/screen_loader.h"

namespace host {

std::string DosBoxBatchFile(std::string_view command, BatchEnd end) {
  std::string batch = "@echo off\r\n";
  batch += "D:\\";
  batch += kScreenLoaderName;
  batch += "\r\n";
  batch += command;
  batch += "\r\n";
  // `if errorlevel N` holds for every exit code from N up: the last test that holds names it.
  for (int code = 0; code <= 255; ++code) {
    batch += "if errorlevel " + std::to_string(code) + " set RC=" + std::to_string(code) + "\r\n";
  }
  batch += "echo %RC% >D:\\";
  batch += kResultFile;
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
