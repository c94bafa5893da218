#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

// Reading the words of a cleaned drawing with Tesseract.
namespace ecat::autoplace {

struct OcrWord {
    QString text;
    QRect box;
    double confidence = 0; // 0..100
};

// The characters callouts are made of: digits, Latin and Cyrillic letters, "-" and ".".
QString calloutCharacters();

// The texts a reading is hoped to give (the labels of the drawing's children); empty: any.
using WantedText = std::function<bool(const QString &)>;

// Reads one word in each box of an 8-bit grey image (dark text on white), on two threads, each
// with its own recogniser: in Russian, and again in English when that reading is doubtful or is
// not a wanted text (Latin letters without a Cyrillic twin read as something else in Russian).
// A word for every box, empty where nothing was read. Empty with `error` set when the
// recogniser or its Russian and English data are missing.
QList<OcrWord> readWords(const QImage &grey, const QList<QRect> &boxes, QString *error = nullptr,
                         const WantedText &wanted = {});

} // namespace ecat::autoplace
