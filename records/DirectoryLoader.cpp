#include "records/DirectoryLoader.h"

#include "commands/TaskExecQVR.h"
#include "common/core/CoreFoundationExtension.h"
#include "common/core/UserMessages.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <limits>

namespace DirectoryLoader {

namespace {
bool s_busy = false;
}

bool busy()
{
    return s_busy;
}

BusyGuard::BusyGuard()
{
    s_busy = true;
}

BusyGuard::~BusyGuard()
{
    s_busy = false;
}

qint32 readNode(const QString &nodePath, QString *output)
{
    return GlobalMethods::TaskExecQVR(
        QStringLiteral("/usr/bin/dscl"),
        {QStringLiteral("-plist"), QStringLiteral("localhost"), QStringLiteral("-readall"), nodePath}, *output, true);
}

PlistValue recordArray(const DirectoryNode &node, qint32 status, const QString &output)
{
    if (status != 0) {
        UserMessages::ShowMessage(node.failureHeader, QStringLiteral("Code: ") + QString::number(status) +
                                                          QStringLiteral("\nMessage: ") + output);
        return {};
    }
    const QByteArray bytes = output.toUtf8();
    if (bytes.isEmpty())
        return {};
    const PlistValue root = PlistValue::parse(bytes);
    return root.kind() == PlistValue::Kind::Array ? root : PlistValue();
}

void reportMultiValued(const QString &key, const PlistValue &values)
{
    static const QRegularExpression secret(QStringLiteral("password|passwd|hash|shadow|hint"),
                                           QRegularExpression::CaseInsensitiveOption);
    const bool masked = secret.match(key).hasMatch();
    QString text = QStringLiteral("<CFArray>{key = %1, count = %2, values = (\n").arg(key).arg(values.count());
    for (int i = 0; i < values.count(); ++i) {
        const PlistValue value = values.at(i);
        text += QStringLiteral("\t%1 : <%2>{contents = \"%3\"}\n")
                    .arg(i)
                    .arg(value.typeDescription(), masked ? QStringLiteral("********") : toText(value));
    }
    text += QStringLiteral(")}\n");
    std::fputs(text.toUtf8().constData(), stderr);
}

QString toText(const PlistValue &value)
{
    return CoreFoundationExtension::ToStringQVR(value, QString(), false, false);
}

bool toBoolean(const PlistValue &value)
{
    return CoreFoundationExtension::ToBooleanQVR(value, QString(), false);
}

qint32 toInt32(const PlistValue &value)
{
    // Whole numbers are what the directory stores; anything else is cut
    // towards zero and kept inside the range of the field.
    const double number = std::trunc(CoreFoundationExtension::ToDoubleQVR(value, QString(), false));
    if (std::isnan(number))
        return 0;
    if (number <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (number >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(number);
}

} // namespace DirectoryLoader
