/*
 * Marks one accelerator letter per caption, with taken letters shared across the whole list. For
 * "File" then "Find", F is taken first, so the result is "&File" and "F&ind".
 */
#include "browser/menu_accelerators.h"

#include <QSet>

namespace ecat::browser {

QStringList withAccelerators(const QStringList &captions)
{
    QSet<QChar> taken;
    QStringList marked;
    for (const QString &caption : captions) {
        QString text = caption;
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Letters are compared lower-cased, so "F" and "f" count as one accelerator.
            const QChar letter = text[i].toLower();
            if (text[i] == QLatin1Char('&')) {
                ++i; // the doubled "&" is no letter to take
                continue;
            }
            if (!letter.isLetter() || taken.contains(letter))
                continue;
            taken.insert(letter);
            text.insert(i, QLatin1Char('&'));
            break;
        }
        marked << text;
    }
    return marked;
}

} // namespace ecat::browser
