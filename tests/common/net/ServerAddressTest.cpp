/*
 * Checks that FERROLIN_SERVER_URL, when set and not empty, overrides the built-in base URL with
 * its trailing slash dropped. The variable is then restored as it was.
 */
#include "common/net/ServerAddress.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerAddress, TheEnvironmentOverridesTheBuildSetting)
{
    const QByteArray old = qgetenv("FERROLIN_SERVER_URL");
    qunsetenv("FERROLIN_SERVER_URL");
    const QString built = ServerAddress::BaseURL();
    EXPECT_TRUE(built.startsWith(QLatin1String("http"))) << built.toStdString();
    EXPECT_FALSE(built.endsWith(QLatin1Char('/')));

    qputenv("FERROLIN_SERVER_URL", "http://127.0.0.1:8123/");
    EXPECT_EQ(ServerAddress::BaseURL(), QStringLiteral("http://127.0.0.1:8123"));
    // An empty value counts as unset: the built-in URL comes back.
    qputenv("FERROLIN_SERVER_URL", "");
    EXPECT_EQ(ServerAddress::BaseURL(), built);

    // isNull tells unset from set-to-empty, so either state is restored.
    if (old.isNull())
        qunsetenv("FERROLIN_SERVER_URL");
    else
        qputenv("FERROLIN_SERVER_URL", old);
}

} // namespace
