// Picture files: from a picture number to display-ready pixels in the staging buffer, with the
// picture's size in the launcher's state and, in MCGA, its colours in the DAC.
#pragma once

#include <cstdint>
#include <span>

#include "launcher/launcher_state.h"

namespace picture {

inline constexpr std::uint16_t kPictureReadCount = 41000;

void LoadPicture(launcher::Launcher& launcher, std::uint8_t number);

void ClearPictureBuffers(launcher::Launcher& launcher);
void BuildPictureName(launcher::Launcher& launcher, std::uint8_t number);
void ReadPictureFile(launcher::Launcher& launcher);
// Returns the length of the decoded picture.
std::uint16_t UnpackRuns(launcher::Launcher& launcher);
void TakePictureHeader(launcher::Launcher& launcher, std::uint16_t length);
void PlanesToPixels(launcher::Launcher& launcher, std::span<const std::uint8_t> source);
void CopyCgaPixels(launcher::Launcher& launcher);

}  // namespace picture
