// The six screen records of the launcher's three text screens, as constant data.
#pragma once

#include "textscreen/text_screen.h"

namespace textscreen {

extern const ScreenRecord TitleTextRecord;
extern const ScreenRecord TitleAttributeRecord;
extern const ScreenRecord ContinuationTextRecord;
extern const ScreenRecord ContinuationAttributeRecord;
extern const ScreenRecord ExitTextRecord;
extern const ScreenRecord ExitAttributeRecord;

}  // namespace textscreen
