#pragma once
#include "picture/picture_file.h"
