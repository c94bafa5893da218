#pragma once
// The picture numbers that picture-link tables refer to, as one statement for an IN (…): the
// illustration, the external view and the installation site of every row. The edition's pruning,
// the picture clean-up and the catalog check keep exactly these.
#include <QString>
#include <QStringList>

namespace ecat::publishing {

// `quotedLinkTables` are checked and quoted identifiers; empty when there is none.
inline QString referencedPictureNumbers(const QStringList &quotedLinkTables)
{
    QStringList parts;
    for (const QString &links : quotedLinkTables)
        for (const char *column : {"NmRis", "NmRisKat", "NmRisUst"})
            parts << QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(QLatin1String(column), links);
    return parts.join(QStringLiteral(" UNION "));
}

} // namespace ecat::publishing
