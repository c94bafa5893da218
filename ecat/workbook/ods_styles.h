#pragma once

#include <QHash>
#include <QString>

namespace ecat::workbook {

class XmlPart;

// The styles of an OpenDocument spreadsheet that change what a value reads as: a number shown
// through a boolean style reads TRUE or FALSE, a duration shown in elapsed hours ([h]:mm:ss)
// reads as its number of days.
class OdsStyles {
public:
    enum class Shown { Plain, Boolean, Elapsed };

    // Takes the style element the reader stands on, if it is one of those that matter.
    void take(XmlPart &xml);
    // Every style of a part (styles.xml).
    void readPart(XmlPart &xml);
    // How values of the named cell style show, through its parents.
    Shown shownAs(const QString &cellStyle) const;
    // Whether any style shows values other than plainly (most files have none).
    bool anyNotPlain() const { return m_anyNotPlain; }

private:
    struct CellStyle {
        QString dataStyle;
        QString parent;
    };
    QHash<QString, Shown> m_dataStyles;
    QHash<QString, CellStyle> m_cellStyles;
    bool m_anyNotPlain = false;
};

} // namespace ecat::workbook
