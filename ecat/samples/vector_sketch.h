#pragma once

#include "samples/assembly_drawing.h"

#include <QByteArray>

// Assembly drawings written as vector files (EMF, WMF, DXF) and as PCX, for the demo and tests.
namespace ecat::samples {

struct VectorDrawing {
    QByteArray file;          // the file's bytes
    QList<Callout> callouts;  // in the picture's natural pixels
};

enum class SketchFormat { Emf, Wmf, Dxf, Pcx };

VectorDrawing drawAssemblyAs(SketchFormat format, const QString &title, int partCount, int seed,
                             QSize size = QSize(1200, 900));

} // namespace ecat::samples
