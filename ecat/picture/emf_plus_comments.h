#pragma once

#include "picture/metafile_dc.h"

#include <QByteArray>

// Finding EMF+ records (GDI+ drawing) in the comments of an EMF.
namespace ecat::picture::metafile {

// True when an EMF's drawing is all in EMF+ records: it has an EMF+ header and no EMF record
// that draws, other than those GDI+ hands to GDI after a GetDC record. Files holding both
// draw the same picture twice; their EMF records are drawn.
bool drawsOnlyEmfPlus(const QByteArray &emf);

// The EMF+ data of an EMR_COMMENT record (after its identifier), or an empty view.
RecordView emfPlusData(const RecordView &comment);

} // namespace ecat::picture::metafile
