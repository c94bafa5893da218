#pragma once

#include "browser/illustration.h"

#include <QObject>
#include <functional>

class QGraphicsLineItem;
class QGraphicsSimpleTextItem;

namespace ecat::picture {
class PictureView;
}

namespace ecat::browser {

// The position labels and leader lines of the shown illustration, placed in picture pixels on
// the view's overlay. A label knows its position row, so a number that stands twice on a
// drawing leads to the row of the label clicked.
class HotspotLayer : public QObject {
    Q_OBJECT
public:
    explicit HotspotLayer(picture::PictureView *view, QObject *parent = nullptr);

    // Creates one label and one leader per position, in table order, up to the first position
    // whose coordinates are incomplete. Labels are black.
    void build(const QList<Position> &positions);
    void clear();
    // Labels and leaders of the item in red, all others black; true when the item has a position here.
    bool highlight(std::optional<int> child);

    int labelCount() const { return int(m_labels.size()); }
    const QList<Position> &positions() const { return m_positions; }
    QGraphicsSimpleTextItem *label(int i) const { return m_labels.value(i); }
    bool isRed(int i) const;
    // Makes a label act as if clicked.
    void clickLabel(int i);
    // The least height in screen pixels of a label's number, whatever the picture's zoom.
    static constexpr double kMinimumLabelPixels = 12.0;

Q_SIGNALS:
    void labelClicked(const ecat::browser::Position &position);

private:
    void keepLabelsReadable();

    picture::PictureView *m_view;
    QList<Position> m_positions;
    QList<QGraphicsSimpleTextItem *> m_labels;
    QList<QGraphicsLineItem *> m_leaders;
};

} // namespace ecat::browser
