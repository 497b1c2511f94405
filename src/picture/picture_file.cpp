#include "picture/picture_file.h"

namespace picture {

void LoadPicture(launcher::Launcher& /*launcher*/, std::uint8_t /*number*/) {}
void ClearPictureBuffers(launcher::Launcher& /*launcher*/) {}
void BuildPictureName(launcher::Launcher& /*launcher*/, std::uint8_t /*number*/) {}
void ReadPictureFile(launcher::Launcher& /*launcher*/) {}
std::uint16_t UnpackRuns(launcher::Launcher& /*launcher*/) { return 0; }
void TakePictureHeader(launcher::Launcher& /*launcher*/, std::uint16_t /*length*/) {}
void PlanesToPixels(launcher::Launcher& /*launcher*/, std::span<const std::uint8_t> /*source*/) {}
void CopyCgaPixels(launcher::Launcher& /*launcher*/) {}

}  // namespace picture
