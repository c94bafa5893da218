#pragma once

#include "publishing/paper_catalog_data.h"
#include "report/report_model.h"

#include <QDate>
#include <QVector>
#include <memory>

// The bands a paper catalog is printed with: title page, contents, the groups (picture page,
// heading, parts table) and the index of designations. Sizes are layout units (a portrait A4
// page is 575 wide inside its margins, a landscape one 838).
namespace ecat::publishing {

// A column of the parts table.
struct BookColumn {
    QString key;      // column key of its texts
    QString caption;
    double left = 0;
    double width = 0;
};

// Name, designation, quantity and one column per characteristic. The free width of the page
// goes 60 % to the three fixed columns in equal parts and 40 % to the characteristic columns;
// the designation column, and a column of the characteristic "ФНН", are then widened to hold
// their longest text on one line, at the name column's expense.
QVector<BookColumn> bookColumns(const BookData &book, const report::PageSetup &page);

report::Band bookTitleBand(const QString &title, const QDate &date, const report::PageSetup &page);
report::Band bookFooterBand(const report::PageSetup &page);
// The area a group's picture is fitted in, relative to its band.
QRectF bookPictureBox(const report::PageSetup &page);
// A group with an illustration: heading, the picture fitted in its area, the caption under it.
// Without a readable picture the area stays empty.
report::Band pictureGroupBand(const BookGroup &group, std::shared_ptr<const report::PictureSource> picture,
                              const report::PageSetup &page);
// The heading of a group without illustration.
report::Band headingBand(const BookGroup &group, const report::PageSetup &page);
report::Band captionsBand(const QVector<BookColumn> &columns);
report::Band lineBand(const BookLine &line, const QVector<BookColumn> &columns);
// A filler row printed as a blank line.
report::Band blankBand(const report::PageSetup &page);

report::Band listTitleBand(const QString &title, const report::PageSetup &page);
// A contents line: the heading indented by its depth, the page number at the right; an empty
// number leaves room for it.
report::Band contentsLineBand(const QString &heading, int depth, const QString &page, const report::PageSetup &page_);
report::Band indexCaptionsBand(const report::PageSetup &page);
report::Band indexLineBand(const QString &designation, const QString &heading, const QString &page,
                           const report::PageSetup &setup);

} // namespace ecat::publishing
