#pragma once

#include <QString>

namespace GlobalMethods {

// The debugging switch: the ShowDebugMenu preference. False before the
// preferences store is loaded, whatever is stored.
bool DebuggingEnabledQVR();

// The application's display name: CFBundleName of the main bundle's
// information dictionary, else "Ferrolin 2".
QString GetBundleName();

} // namespace GlobalMethods
