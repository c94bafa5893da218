#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// Reading the words of a cleaned drawing with Tesseract.
namespace ecat::autoplace {

struct OcrWord {
    QString text;
    QRect box;
    double confidence = 0; // 0..100
};

// The characters callouts are made of: digits, Latin and Cyrillic letters, "-" and ".".
QString calloutCharacters();

// Reads one word in each box of an 8-bit grey image (dark text on white), on two threads, each
// with its own recogniser; a word for every box, empty where nothing was read. Empty with
// `error` set when the recogniser or its Russian and English data are missing.
QList<OcrWord> readWords(const QImage &grey, const QList<QRect> &boxes, QString *error = nullptr);

} // namespace ecat::autoplace
