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

// A mail link reaches the mail program as the link of its one address
// alone, rebuilt from it: no query of any caller (a copy, a subject with a
// header in it, a body, an attachment) passes, and a link naming anything
// but one address opens nothing.
TEST_F(UrlOpenerTest, AMailLinkIsHandedOnAsItsAddressAlone)
{
    struct MailCase
    {
        const char *url;
        const char *handed; // nullptr: nothing opens
    };
    const MailCase cases[] = {
        {"mailto:support@ferrolin.invalid", "mailto:support@ferrolin.invalid"},
        {"mailto:a@b?attachment=file:///home/user/.ssh/id_rsa&body=hi", "mailto:a@b"},
        {"mailto:a@b?subject=Hi%0D%0ABcc:%20e@f", "mailto:a@b"},
        {"mailto:a%40b?attach=/etc/shadow", "mailto:a@b"},
        {"mailto:?to=a@b&cc=c@d&bcc=e@f&attach=/etc/shadow", nullptr},
        {"mailto:a@b,c@d", nullptr},
        {"mailto:a%0D%0A@b", nullptr},
        {"mailto:a%20b@c", nullptr},
        {"mailto://a@b/", nullptr},
    };
    for (const MailCase &entry : cases) {
        urls.opened.clear();
        const QUrl url(QLatin1String(entry.url));
        EXPECT_EQ(UrlOpener::Open(url, UrlOpener::Mail::Allowed), entry.handed != nullptr) << entry.url;
        EXPECT_EQ(urls.opened, entry.handed ? QStringList{QLatin1String(entry.handed)} : QStringList()) << entry.url;
    }
}

} // namespace
