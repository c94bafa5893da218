#pragma once

#include <QByteArrayView>
#include <QString>

namespace ecat::workbook {

// Bytes in a Windows or Mac code page (as numbered in xls CODEPAGE records) → text. Code page
// 1251 is built in; others go through Qt's codecs, falling back to Latin-1.
QString decodeCodePage(QByteArrayView bytes, int codePage);

// Bytes in code page 1251.
QString decode1251(QByteArrayView bytes);

} // namespace ecat::workbook
