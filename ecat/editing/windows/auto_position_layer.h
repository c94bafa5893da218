#pragma once

#include "autoplace/position_matching.h"

#include <QColor>
#include <QList>
#include <QObject>

class QGraphicsItem;

namespace ecat::picture {
class PictureView;
}

namespace ecat::editing {

// Proposed positions drawn over the picture in a colour of their own, each with its position
// text and, small above it, its score, until the author accepts or drops them.
class AutoPositionLayer : public QObject {
    Q_OBJECT
public:
    static inline const QColor kColour = QColor(0xD0, 0x40, 0xC0);

    explicit AutoPositionLayer(picture::PictureView *view, QObject *parent = nullptr);

    void show(const QList<autoplace::Proposal> &proposals);
    void clear();
    // The proposal whose label or leader is under a viewport point, -1 when none.
    int proposalAt(QPoint viewportPoint) const;
    int count() const { return int(m_items.size()); }
    // What proposal i shows: "text (score)".
    QString labelText(int i) const;

private:
    picture::PictureView *m_view;
    QList<QList<QGraphicsItem *>> m_items;
    QStringList m_texts;
};

} // namespace ecat::editing
