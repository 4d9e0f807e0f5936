/*
 * Builds a case-folded key from text, one value per UTF-16 unit, joining each surrogate pair into
 * its whole character before folding it.
 */
#include "kit/listbox/CaselessKey.h"

#include <QChar>

namespace CaselessKey {

Key of(QStringView text)
{
    Key key;
    key.reserve(size_t(text.size()));
    char32_t last = 0;
    for (const QChar unit : text) {
        char32_t code = unit.unicode();
        if (QChar::isLowSurrogate(code) && QChar::isHighSurrogate(last))
            code = QChar::surrogateToUcs4(char16_t(last), char16_t(code));
        last = unit.unicode();
        key.push_back(QChar::toCaseFolded(code));
    }
    return key;
}

} // namespace CaselessKey
