#pragma once

#include "report/report_model.h"

#include <QString>
#include <QStringList>

// The writers behind ExportReport, one file each. Each writes its file whole or throws a
// ReportError.
namespace ecat::report {

void writePdf(const Document &document, const QString &fileName);
void writeHtml(const Document &document, const QString &fileName, bool xhtml);
void writeRtf(const Document &document, const QString &fileName);
void writeSpreadsheet(const Document &document, const QString &fileName);
void writeText(const Document &document, const QString &fileName);

enum class PageImageKind { Gif, Jpeg, Bmp };
// Each page drawn at 96 dots per inch on white; returns the files written.
QStringList writePageImages(const Document &document, const QString &fileName, PageImageKind kind);

enum class MetafileKind { Emf, Wmf };
QStringList writePageMetafiles(const Document &document, const QString &fileName, MetafileKind kind);

} // namespace ecat::report
