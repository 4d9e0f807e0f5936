#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// Small stateless helpers: the Boolean rule of every XML and property-list
// flag, the running system's version, dotted version texts and random names.
// The menu-bar height lives with the widgets (common/GlobalMethodsGui.h).
namespace GlobalMethods {

// False for the empty text, "false", "no" and "off" (any letter case, the
// whole text, nothing trimmed) and for a number, or a text that is a number,
// whose value is 0; True for everything else.
bool CBool(const QVariant &value);

// The system version in "sysv" form (0x1060 is 10.6.0). Each test is False
// when the version cannot be read.
bool IsAtLeastOS(qint32 version);
bool IsAtleastOSButNot(qint32 version, qint32 upperLimit);
bool IsSupportedOnOS(); // 10.6 or later

// 1 when the first dotted version is the newer, -1 when the second is, 0 when
// their first three numeric fields are equal (missing fields count 0).
qint32 CompareVersions(const QString &first, const QString &second);

// The program's one random-number generator: made at start-up by
// NewMasterRandom(), released at exit. Shared without locking, main thread.
extern std::unique_ptr<QRandomGenerator> MasterRandom;

// Replaces MasterRandom with a new, securely seeded generator.
void NewMasterRandom();

// count characters drawn from "a"-"z" and "0"-"9"; empty for count <= 0.
// Without MasterRandom the system's generator serves.
QString CreateRandomString(qint32 count);

// Ends the program (the start-up failure path): through the quit path the
// application installs, else at once with status 0.
void ForceQuit();
// Installs the quit path ForceQuit runs; an empty function removes it.
void SetForceQuit(std::function<void()> quit);

// The font size to use for a size designed on the Mac: unchanged.
qint32 Win32FixFontSize(const QString &fontName, qint32 size);

} // namespace GlobalMethods
