#pragma once

#include "picture/emf_plus_comments.h"
#include "picture/emf_plus_objects.h"
#include "picture/metafile_dc.h"

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <optional>
#include <utility>
#include <vector>

// EMF+ records: GDI+ drawing kept in the comments of an EMF.
namespace ecat::picture::metafile {

// Plays EMF+ records with QPainter in the EMF's device units, which `deviceToTarget` maps into
// the painter's coordinates. A record that does not fit its data is skipped.
class EmfPlusPlayer {
public:
    EmfPlusPlayer(QPainter &painter, const QTransform &deviceToTarget, const QRectF &target);
    ~EmfPlusPlayer();
    EmfPlusPlayer(const EmfPlusPlayer &) = delete;
    EmfPlusPlayer &operator=(const EmfPlusPlayer &) = delete;

    // The EMF+ records of one comment.
    void play(const RecordView &records);
    // The painter's clipping was changed by other drawing: set it again before the next.
    void touch() { m_clipDirty = true; }
    QList<TextRun> textRuns() const { return m_textRuns; }

private:
    struct State {
        QTransform world;
        int pageUnit = 1; // display: device pixels on a screen
        double pageScale = 1;
        std::optional<QPainterPath> clip; // device units
    };

    void record(quint16 type, quint16 flags, const RecordView &d);
    void object(quint16 flags, const RecordView &d);
    double unitScale(int unit) const;
    double pageFactor() const; // device pixels per page unit
    QTransform logicalToDevice() const;
    bool prepare(QTransform *full);
    void applyClip();
    void combineClip(const QPainterPath &device, int mode);
    std::optional<plus::Brush> brush(quint16 flags, quint32 id) const;
    const plus::Pen *pen(quint32 id) const;
    void fill(const QPainterPath &path, const std::optional<plus::Brush> &brush);
    void stroke(const QPainterPath &path, quint32 penId);
    void drawImage(quint32 id, const QRectF &source, const QTransform &place);
    void drawString(quint32 fontId, const std::optional<plus::Brush> &brush, const QString &text, const QRectF &layout,
                    quint32 formatId);
    void drawGlyphs(quint32 fontId, const std::optional<plus::Brush> &brush, const QString &text,
                    const QPolygonF &positions, const QTransform &matrix);
    bool fontAt(quint32 fontId, const QTransform &full, QFont *font, double *k) const;
    void restoreTo(quint32 index);

    QPainter &m_painter;
    QTransform m_base;
    QTransform m_deviceToTarget;
    QRectF m_target;
    bool m_callerClipping = false;
    QPainterPath m_callerClip;
    bool m_clipDirty = true;
    double m_dpi = 96;
    bool m_video = true;
    State m_state;
    std::vector<std::pair<quint32, State>> m_saved;
    std::vector<plus::Object> m_objects;
    std::vector<QByteArray> m_partial; // objects arriving in pieces
    std::vector<quint32> m_partialSize;
    QList<TextRun> m_textRuns;
};

} // namespace ecat::picture::metafile
