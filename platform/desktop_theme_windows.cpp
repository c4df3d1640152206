/*
 * Reads the current user's app theme from the registry; value starts at 1, and a missing or
 * non-DWORD entry leaves the answer light.
 */
#include "platform/desktop_theme.h"

#include "platform/windows_api.h"

namespace tvl {

bool system_prefers_dark_theme() {
    DWORD value = 1;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 0;
}

}  // namespace tvl
