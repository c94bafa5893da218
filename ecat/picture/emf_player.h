#pragma once

#include "picture/metafile_dc.h"

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>

namespace ecat::picture::metafile {

// Draws an EMF's records with QPainter: the header's frame, `natural` pixels large, lands on
// `target`. The file must have passed checkEmfStructure. A record that fails its own checks is
// skipped. A file whose drawing is all in EMF+ records is drawn from them (emf_plus_player.h);
// one holding both is drawn from its EMF records.
// Returns the texts drawn.
QList<TextRun> playEmf(const QByteArray &emf, QSize natural, QPainter &painter, const QRectF &target);

} // namespace ecat::picture::metafile
