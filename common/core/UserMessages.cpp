#include "common/core/UserMessages.h"

#include <cstdio>

namespace {

class StandardErrorPresenter : public UserMessages::Presenter
{
public:
    void showPlain(const QString &text) override { print(text); }
    void showMessage(const QString &header, const QString &description) override
    {
        print(header + QLatin1String("\n\n") + description);
    }

private:
    static void print(const QString &text)
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
    }
};

UserMessages::Presenter *&installed()
{
    static UserMessages::Presenter *presenter = nullptr;
    return presenter;
}

UserMessages::Presenter &current()
{
    static StandardErrorPresenter fallback;
    return installed() ? *installed() : fallback;
}

} // namespace

namespace UserMessages {

void setPresenter(Presenter *presenter)
{
    installed() = presenter;
}

void ShowPlain(const QString &text)
{
    current().showPlain(text);
}

void ShowMessage(const QString &header, const QString &description)
{
    current().showMessage(header, description);
}

} // namespace UserMessages
