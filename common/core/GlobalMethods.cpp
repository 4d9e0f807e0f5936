/*
 * Implements the flag rule, the system-version checks, dotted-version comparison, random names and
 * the quit hook. The only shared state is the generator and the installed quit function; both are
 * replaced by plain assignment, without locking.
 */
#include "common/core/GlobalMethods.h"

#include "common/core/UniversalExtension.h"
#include "platform/core/Gestalt.h"

#include <cstdlib>

namespace GlobalMethods {

std::unique_ptr<QRandomGenerator> MasterRandom;

namespace {

bool isNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CBool(const QVariant &value)
{
    // Numeric variants are judged by their value before any text rule applies, so 0.0 is False and
    // -1 is True.
    if (isNumberType(value))
        return value.toDouble() != 0.0;
    const QString text = value.toString();
    if (text.isEmpty())
        return false;
    // Only whole-text matches count, so " no" and "nope" are True.
    for (const char *word : {"false", "no", "off"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    double number = 0;
    // A text that is wholly a number equal to zero is False: "0", "0.0" and "-0" all give False,
    // while "0x" is True because it is not wholly a number.
    return !(UniversalExtension::IsNumber(text, &number) && number == 0.0);
}

bool IsAtLeastOS(qint32 version)
{
    qint32 sysv = 0;
    // When Gestalt cannot report the version, the result is False whatever version is asked for.
    return Gestalt::systemVersion(&sysv) && sysv >= version;
}

bool IsAtleastOSButNot(qint32 version, qint32 upperLimit)
{
    qint32 sysv = 0;
    return Gestalt::systemVersion(&sysv) && sysv >= version && sysv < upperLimit;
}

bool IsSupportedOnOS()
{
    return IsAtLeastOS(0x1060);
}

qint32 CompareVersions(const QString &first, const QString &second)
{
    QList<qint32> a = UniversalExtension::SplitIntegerArrayQVR(first, QStringLiteral("."));
    QList<qint32> b = UniversalExtension::SplitIntegerArrayQVR(second, QStringLiteral("."));
    a.resize(3);
    b.resize(3);
    for (int i = 0; i < 3; ++i) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

void NewMasterRandom()
{
    MasterRandom = std::make_unique<QRandomGenerator>(QRandomGenerator::securelySeeded());
}

QString CreateRandomString(qint32 count)
{
    static const QLatin1String alphabet("abcdefghijklmnopqrstuvwxyz0123456789");
    QString result;
    if (count <= 0)
        return result;
    // Without MasterRandom, the system generator is used, so this works before NewMasterRandom has
    // run.
    QRandomGenerator *generator = MasterRandom ? MasterRandom.get() : QRandomGenerator::system();
    result.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        result.append(alphabet[generator->bounded(int(alphabet.size()))]);
    return result;
}

namespace {

std::function<void()> &installedQuit()
{
    static std::function<void()> quit;
    return quit;
}

} // namespace

void ForceQuit()
{
    // An installed hook replaces the exit entirely; ForceQuit then returns to its caller, so code
    // after the call still runs.
    if (installedQuit()) {
        installedQuit()();
        return;
    }
    std::exit(EXIT_SUCCESS);
}

void SetForceQuit(std::function<void()> quit)
{
    installedQuit() = std::move(quit);
}

qint32 Win32FixFontSize(const QString &fontName, qint32 size)
{
    // The name plays no part; every size is returned as given.
    Q_UNUSED(fontName);
    return size;
}

} // namespace GlobalMethods
