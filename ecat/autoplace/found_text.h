#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// Callouts found on a drawing: texts with the place they point at, in the picture's natural pixels.
namespace ecat::autoplace {

enum class CalloutSource { Vector, Ocr };

struct FoundText {
    QString text;
    QRectF box;            // where the text stands
    QPointF pointed;       // the far end of its leader, else the text's centre
    QPointF attach;        // the leader's end at the text, else the centre
    bool hasLeader = false;
    double score = 0;      // 0..1: how sure the reading and the leader are
    CalloutSource source = CalloutSource::Vector;
};

QString sourceName(CalloutSource source);

} // namespace ecat::autoplace
