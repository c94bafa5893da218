#pragma once

#include <QList>
#include <QLineF>
#include <QSize>
#include <QString>

// Lines and eraser strokes an author draws over an illustration in the hotspot editor, kept as
// fractions of the displayed picture so that they follow every zoom, and saved into the file.
namespace ecat::editing {

inline const QString kStrokesRefusedText = QStringLiteral("Редактируются иллюстрации только форматов: JPG, BMP, PNG, EMF и WMF.");
inline constexpr int kEraserWidth = 15;

struct DrawnStroke {
    QLineF line;    // start and end as fractions of the picture's width and height
    bool eraser = false;
    int width = 1;  // line width in pixels (the eraser is always kEraserWidth)
};

// Whether the illustration's file can take strokes (JPG, BMP, PNG, EMF, WMF by its last three letters).
bool strokesAllowed(const QString &picturePath);

// Draws every stroke, each with its own tool (black of its width, or white kEraserWidth wide),
// over the illustration at its natural size and writes it over its own file in its own format.
// False with `error` (kStrokesRefusedText for the other formats); the file is then unchanged.
bool saveDrawnStrokes(const QString &picturePath, QSize naturalSize, const QList<DrawnStroke> &strokes,
                      QString *error);

} // namespace ecat::editing
