#pragma once

#include "picture/metafile_dc.h"

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>

namespace ecat::picture::metafile {

// Where a WMF's picture lies in its logical units, and its natural size at 96 pixels per inch.
struct WmfFrame {
    QRectF device;   // the records' window maps onto this at first
    QRectF logical;  // the part shown, in the same units
    QSize natural;
};

// A placeable file's bounds in its units per inch; otherwise the extent of what the records
// draw, in twips. The file must have passed checkWmfStructure.
WmfFrame wmfFrame(const QByteArray &wmf);

// Draws a WMF's records with QPainter, its frame landing on `target`. A record too short for
// what it says is skipped. Returns the texts drawn.
QList<TextRun> playWmf(const QByteArray &wmf, const WmfFrame &frame, QPainter &painter, const QRectF &target);

} // namespace ecat::picture::metafile
