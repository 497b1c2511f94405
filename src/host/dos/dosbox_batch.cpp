#include "host/dos/dosbox_batch.h"

#include <sstream>

#include "host/dos/screen_loader.h"

namespace host {

std::string DosBoxBatchFile(std::string_view command, BatchEnd end) {
  std::ostringstream batch;
  batch << "@echo off\r\n"
        << "D:\\" << kScreenLoaderName << "\r\n"
        << command << "\r\n";
  // `if errorlevel N` holds for every exit code from N up: the last test that holds names it.
  for (int code = 0; code <= 255; ++code) {
    batch << "if errorlevel " << code << " set RC=" << code << "\r\n";
  }
  batch << "echo %RC% >D:\\" << kResultFile << "\r\n";
  if (end == BatchEnd::ExitDosBox) batch << "exit\r\n";
  return batch.str();
}

}  // namespace host
