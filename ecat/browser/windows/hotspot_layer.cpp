/*
 * Puts a clickable number and a leader line on the view's overlay for each position, and keeps the
 * numbers from becoming too small to read. m_positions, m_labels and m_leaders are always appended
 * together, so one index names the same position in all three; build, highlight, clickLabel and
 * keepLabelsReadable rely on that. A click emits labelClicked with that label's own position.
 */
#include "browser/windows/hotspot_layer.h"

#include "picture/picture_view.h"

#include <QBrush>
#include <QCursor>
#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <cmath>

namespace ecat::browser {

namespace {

const QColor kRed(Qt::red);
const QColor kBlack(Qt::black);

// A position number that takes clicks anywhere in its box, not only on its glyphs.
class HotspotLabel : public QGraphicsSimpleTextItem {
public:
    HotspotLabel(const QString &text, std::function<void()> onClick) : QGraphicsSimpleTextItem(text), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    QPainterPath shape() const override
    {
        // The whole bounding box is the hit area, so a click between the strokes of a thin digit
        // still lands on the label.
        QPainterPath path;
        path.addRect(boundingRect());
        return path;
    }

protected:
    // Accepting the press is what makes the scene deliver the release to this item.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        // Only a release still inside the box counts, so dragging off the label cancels the click.
        if (boundingRect().contains(event->pos()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

HotspotLayer::HotspotLayer(picture::PictureView *view, QObject *parent) : QObject(parent), m_view(view)
{
    // A new picture takes the overlay with it: the items are gone, only the lists are left to forget.
    connect(view, &picture::PictureView::aboutToClear, this, [this] {
        m_labels.clear();
        m_leaders.clear();
        m_positions.clear();
    });
    connect(view, &picture::PictureView::scaleChanged, this, &HotspotLayer::keepLabelsReadable);
}

// Labels grow in the picture when it is shown so small that their numbers could not be read;
// each stays beyond the end of its leader.
void HotspotLayer::keepLabelsReadable()
{
    if (m_labels.isEmpty())
        return;
    // All labels share build's font, so the first label's pixel size times the zoom is the shown
    // height. For example, 8 px at zoom 0.5 shows 4 px, giving scale 12/4 = 3; a height of 0 or
    // less leaves the scale at 1.
    const double shownHeight = m_labels.first()->font().pixelSize() * m_view->zoom();
    const double scale = shownHeight > 0 ? qMax(1.0, kMinimumLabelPixels / shownHeight) : 1.0;
    for (int i = 0; i < m_labels.size(); ++i) {
        QGraphicsSimpleTextItem *label = m_labels[i];
        label->setScale(scale);
        // Placed again from the stored position, using the scaled box, so a grown label still ends
        // beyond its leader.
        label->setPos(labelTopLeft(m_positions[i], 1.0, 1.0, label->boundingRect().size() * scale));
    }
}

void HotspotLayer::clear()
{
    for (QGraphicsSimpleTextItem *label : m_labels)
        delete label;
    for (QGraphicsLineItem *line : m_leaders)
        delete line;
    m_labels.clear();
    m_leaders.clear();
    m_positions.clear();
}

void HotspotLayer::build(const QList<Position> &positions)
{
    clear();
    if (!m_view->hasPicture())
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The number height is a fortieth of the picture's natural height, at least 1 px: a picture
    // 2000 px tall gets 50 px numbers.
    font.setPixelSize(qMax(1, int(std::lround(m_view->naturalSize().height() / 40.0))));
    QPen leaderPen(kBlack, 1);
    leaderPen.setCosmetic(true);
    for (const Position &position : positions) {
        // break, not continue: no position after the first incomplete one is drawn.
        if (!position.complete())
            break;
        // The click lambda captures this slot index, which stays valid because the three lists
        // only grow together until clear.
        const int index = int(m_labels.size());
        auto *label = new HotspotLabel(position.number, [this, index] { clickLabel(index); });
        label->setFont(font);
        label->setBrush(kBlack);
        label->setToolTip(position.hint);
        label->setZValue(2);
        label->setPos(labelTopLeft(position, 1.0, 1.0, label->boundingRect().size()));
        m_view->overlay()->addItem(label);
        auto *leader = m_view->overlay()->addLine(*position.x1, *position.y1, *position.x2, *position.y2, leaderPen);
        leader->setZValue(1);
        m_positions << position;
        m_labels << label;
        m_leaders << leader;
    }
    keepLabelsReadable();
}

bool HotspotLayer::highlight(std::optional<int> child)
{
    bool found = false;
    for (int i = 0; i < m_labels.size(); ++i) {
        // An empty optional matches nothing, so highlight({}) turns everything black and returns
        // false.
        const bool mine = child && m_positions[i].child == child;
        found = found || mine;
        m_labels[i]->setBrush(mine ? kRed : kBlack);
        QPen pen = m_leaders[i]->pen();
        pen.setColor(mine ? kRed : kBlack);
        m_leaders[i]->setPen(pen);
        // A red leader is raised above the black ones (1.5) but stays under every label (2).
        m_leaders[i]->setZValue(mine ? 1.5 : 1);
    }
    return found;
}

bool HotspotLayer::isRed(int i) const { return m_labels[i]->brush().color() == kRed; }

void HotspotLayer::clickLabel(int i)
{
    if (i >= 0 && i < m_positions.size())
        Q_EMIT labelClicked(m_positions[i]);
}

} // namespace ecat::browser
