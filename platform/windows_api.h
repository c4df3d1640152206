// <windows.h> without its min/max macros (they break std::min and std::max) and without the
// rarely used parts that slow every build. Windows-only code includes this, never <windows.h>.
#pragma once

#ifndef _WIN32
#error "platform/windows_api.h is for Windows-only code"
#endif

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
