// The rules of what smb.conf can hold, as the SMB pane and the
// synchronisation tool both apply them.
#include "platform/core/SambaSettings.h"

#include <gtest/gtest.h>

namespace {

// NetBIOS names and workgroups are counted in bytes of UTF-8, as smb.conf
// counts them, not in characters.
TEST(SambaSettings, NetBIOSNamesAndWorkgroupsHoldAtMostFifteenBytesOfUTF8)
{
    struct Case
    {
        const char *name;
        QString value;
        bool fits;
    };
    const Case cases[] = {
        {"15 ASCII letters", QString(15, u'A'), true},
        {"16 ASCII letters", QString(16, u'A'), false},
        {"7 two-byte letters (14 bytes)", QString(7, u'\u00C4'), true},
        {"8 two-byte letters (16 bytes)", QString(8, u'\u00C4'), false},
        {"15 two-byte letters (30 bytes)", QString(15, u'\u00C4'), false},
        {"5 three-byte signs (15 bytes)", QString(5, u'\u20AC'), true},
        {"5 three-byte signs and a letter (16 bytes)", QString(5, u'\u20AC') + QLatin1Char('A'), false},
        {"brackets", QStringLiteral("[SALES]"), false},
    };
    for (const char *key : {"NetBIOSName", "Workgroup"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(key) + ": " + c.name);
            const QString problem = SambaSettings::Problem(QLatin1String(key), c.value);
            if (c.fits)
                EXPECT_EQ(problem, QString());
            else
                EXPECT_EQ(problem, QStringLiteral("smb.conf takes at most 15 bytes (in UTF-8) and no \"[\" or \"]\""));
        }
    }
}

} // namespace
