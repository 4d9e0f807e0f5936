/*
 * Builds the licence text from a fixed table of paragraph literals, decoding each and joining them
 * with an empty line between neighbours.
 */
#include "setup/SoftwareLicense.h"

#include <QStringList>

namespace SoftwareLicense {

QString Text()
{
    // A function-local static table of pointers to string literals, so each call reads the same
    // table; the heading and the opening paragraph come before the ten numbered sections, which
    // makes twelve paragraphs in all.
    static const char *const Paragraphs[] = {
        "FERROLIN 2 SOFTWARE LICENSE AGREEMENT",
        "Please read this agreement carefully before you use the software. By clicking Agree, or by installing, "
        "copying or using the software, you accept the terms below. If you do not accept them, click Disagree; "
        "setup then ends and the software quits.",
        "1. The software. \"Software\" means Ferrolin 2, the helper tool installed with it, its pictures, texts and "
        "documentation, and every update that Vorlek Software makes available for it.",
        "2. Permitted use. You may install and use one copy of the Software on each computer that you own or "
        "control, to administer the file-sharing services of that computer. You may make one copy of the Software "
        "for backup.",
        "3. Restrictions. You may not rent, lease, lend, sell or sublicense the Software, and you may not remove any "
        "notice of ownership from it. Except where the law allows it in spite of this agreement, you may not "
        "decompile, reverse engineer or disassemble the Software.",
        "4. Administrator rights. The Software changes system settings, share points, users and groups with "
        "administrator rights after you authorise it. You are responsible for the changes that you make with it and "
        "for keeping a current backup of your system.",
        "5. Network use. When you allow it, the Software asks the web site of Vorlek Software for new versions and "
        "notices and sends the bug reports that you choose to send. It sends nothing else about you or your "
        "computer.",
        "6. Ownership. The Software is licensed, not sold. Vorlek Software keeps every right in the Software that "
        "this agreement does not expressly grant to you.",
        "7. No warranty. The Software is provided \"as is\", without warranty of any kind, express or implied, "
        "including the warranties of merchantability, fitness for a particular purpose and non-infringement.",
        "8. Limitation of liability. To the extent the law allows, Vorlek Software is not liable for any indirect, "
        "incidental or consequential damage, or for any loss of data, arising from the use of the Software or from "
        "the inability to use it.",
        "9. Termination. This licence ends automatically when you fail to comply with its terms. When it ends, you "
        "must stop using the Software and delete every copy of it.",
        "10. Entire agreement. This agreement is the entire agreement between you and Vorlek Software about the "
        "Software. If a part of it cannot be enforced, the rest remains in effect.",
    };
    // The text is assembled anew on every call and nothing is cached, so a caller that needs it
    // often should keep the returned string.
    QStringList text;
    // Each literal is decoded as UTF-8, so any character outside ASCII in the table comes through
    // as written in the source.
    for (const char *paragraph : Paragraphs)
        text.append(QString::fromUtf8(paragraph));
    // Two line feeds between paragraphs give one empty line; with twelve paragraphs that is eleven
    // separators, and nothing follows the last paragraph.
    return text.join(QStringLiteral("\n\n"));
}

} // namespace SoftwareLicense
