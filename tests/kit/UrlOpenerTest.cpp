#include "tests/kit/TextControlFixture.h"

#include "kit/UrlOpener.h"

namespace {

using UrlOpenerTest = TextControlFixture;

TEST_F(UrlOpenerTest, OpensHttpHttpsAndMailtoWhereAllowedOnly)
{
    struct SchemeCase
    {
        const char *url;
        UrlOpener::Mail mail;
        bool opens;
    };
    const SchemeCase cases[] = {
        {"http://ferrolin.invalid/notes", UrlOpener::Mail::Refused, true},
        {"HTTPS://ferrolin.invalid/download", UrlOpener::Mail::Refused, true},
        {"https:///no-host", UrlOpener::Mail::Refused, false},
        {"mailto:support@ferrolin.invalid", UrlOpener::Mail::Refused, false},
        {"mailto:support@ferrolin.invalid", UrlOpener::Mail::Allowed, true},
        {"ftp://ferrolin.invalid/file", UrlOpener::Mail::Allowed, false},
        {"file:///etc/passwd", UrlOpener::Mail::Allowed, false},
        {"javascript:alert(1)", UrlOpener::Mail::Allowed, false},
        {"", UrlOpener::Mail::Allowed, false},
    };
    for (const SchemeCase &entry : cases) {
        urls.opened.clear();
        log.clear();
        const QUrl url(QLatin1String(entry.url));
        EXPECT_EQ(UrlOpener::IsOpenable(url, entry.mail), entry.opens) << entry.url;
        EXPECT_EQ(UrlOpener::Open(url, entry.mail), entry.opens) << entry.url;
        EXPECT_EQ(urls.opened.size(), entry.opens ? 1 : 0) << entry.url;
        EXPECT_EQ(log.isEmpty(), entry.opens) << entry.url << ": a refusal writes a debug line";
    }
}

} // namespace
