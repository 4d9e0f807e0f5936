/*
 * Grants every request of the direct back-end once a reference exists, and issues external forms
 * as random tokens kept in a process-wide set.
 */
#include "platform/core/DirectAuthorization.h"

#include <QRandomGenerator>
#include <QSet>

namespace {

QSet<QString> &issuedForms()
{
    static QSet<QString> forms;
    return forms;
}

QString newForm()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    // 8 words of 4 bytes give 32 bytes, written as 64 hex characters.
    const QString form = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    issuedForms().insert(form);
    return form;
}

} // namespace

bool DirectAuthorization::newAuthorization()
{
    setExternalForm(newForm());
    m_hasReference = true;
    // A new reference starts unauthorized; authorize() or simpleAuthorize() grants it.
    setResult(false, Success);
    return true;
}

bool DirectAuthorization::newAuthorizationFromExternalForm(const QString &form)
{
    // Only a form issued by newForm() in this process rebuilds; no form is ever removed from the
    // set.
    if (!issuedForms().contains(form))
        return false;
    setExternalForm(form);
    m_hasReference = true;
    setResult(false, Success);
    return true;
}

void DirectAuthorization::authorize(const QString &, quint32)
{
    setResult(m_hasReference, m_hasReference ? Success : InvalidRef);
}

void DirectAuthorization::simpleAuthorize()
{
    setResult(m_hasReference, m_hasReference ? Success : InvalidRef);
}
