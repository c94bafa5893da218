/*
 * Draws each automatic position proposal on the picture view's overlay as a leader line, an end
 * dot, a bold label and a small score. It later maps a click back to the proposal that was hit.
 * show keeps the items of proposal i in m_items and its "label (score)" text in m_texts, both at
 * index i, and tags every item with i so proposalAt can read it from whatever item lies under the
 * cursor. When the view clears its overlay, the lists are emptied without deleting anything,
 * because those items go with the overlay.
 */
#include "editing/windows/auto_position_layer.h"

#include "picture/picture_view.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

namespace ecat::editing {

namespace {
// Each item drawn here carries its proposal's index under this data key. Items from other layers
// lack the key, and proposalAt passes over them.
constexpr int kProposalKey = 0x4150; // QGraphicsItem data key holding the proposal's index
}

AutoPositionLayer::AutoPositionLayer(picture::PictureView *view, QObject *parent) : QObject(parent), m_view(view)
{
    // Clearing the view disposes of the overlay items, so only the pointers are dropped here;
    // clear() then does not delete them a second time.
    connect(view, &picture::PictureView::aboutToClear, this, [this] {
        m_items.clear();
        m_texts.clear();
    });
}

void AutoPositionLayer::clear()
{
    for (const QList<QGraphicsItem *> &items : std::as_const(m_items))
        qDeleteAll(items);
    m_items.clear();
    m_texts.clear();
}

void AutoPositionLayer::show(const QList<autoplace::Proposal> &proposals)
{
    // Earlier proposals are removed first, so indices restart at 0 and match the new list.
    clear();
    QPen pen(kColour, 2);
    pen.setCosmetic(true);
    // Labels as tall as the editor's own: a fortieth of the picture's height.
    const double unit = std::max(8.0, m_view->naturalSize().height() / 40.0);
    QFont font;
    // For a picture 2000 pixels high, unit is 50: the label is 40 px, the score 22 px and the dot
    // radius about 8.3. The minimum of 8 keeps labels readable on small pictures.
    font.setPixelSize(int(unit * 0.8));
    font.setBold(true);
    QFont small = font;
    small.setPixelSize(std::max(6, int(unit * 0.45)));
    small.setBold(false);
    for (int i = 0; i < proposals.size(); ++i) {
        const autoplace::Proposal &p = proposals[i];
        QList<QGraphicsItem *> items;
        auto *leader = m_view->overlay()->addLine(QLineF(p.x1, p.y1, p.x2, p.y2), pen);
        const double r = unit / 6;
        auto *end = m_view->overlay()->addEllipse(QRectF(p.x1 - r, p.y1 - r, 2 * r, 2 * r), pen, QBrush(kColour));
        // The label as it will be drawn once accepted, covering the found text; the score small
        // above it, so that neighbouring proposals stay readable.
        auto *label = m_view->overlay()->addSimpleText(p.label, font);
        label->setBrush(kColour);
        const QRectF box = label->boundingRect();
        // The label sits beyond the leader's far end (x2, y2), away from (x1, y1): it starts at x2
        // when the leader runs rightwards or straight down, and otherwise ends at x2. Likewise it
        // sits below y2 when the leader runs downwards, and otherwise above. For example, x1=100,
        // x2=50 and a box 60 wide put the label's left edge at -10.
        const QPointF topLeft(p.x1 <= p.x2 ? p.x2 : p.x2 - box.width(), p.y1 < p.y2 ? p.y2 : p.y2 - box.height());
        label->setPos(topLeft);
        auto *score = m_view->overlay()->addSimpleText(QString::number(p.score, 'f', 2), small);
        score->setBrush(kColour);
        score->setPos(topLeft + QPointF(box.width() * 0.6, -score->boundingRect().height() * 0.8));
        const QString text = QStringLiteral("%1 (%2)").arg(p.label, QString::number(p.score, 'f', 2));
        for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(leader), static_cast<QGraphicsItem *>(end),
                                    static_cast<QGraphicsItem *>(label), static_cast<QGraphicsItem *>(score)}) {
            // Z 4 places proposals over the strokes the hotspot editor draws at 0.5 and under its
            // rubber line and box at 5.
            item->setZValue(4);
            item->setData(kProposalKey, i);
            items << item;
        }
        m_items << items;
        m_texts << text;
    }
}

int AutoPositionLayer::proposalAt(QPoint viewportPoint) const
{
    // A few pixels of slack around thin leaders.
    const QRect around(viewportPoint - QPoint(3, 3), QSize(7, 7));
    // items() lists topmost items first, and the first one carrying the key decides. The 7×7
    // square lets a click near a one-pixel leader still hit it.
    for (QGraphicsItem *item : m_view->items(around)) {
        const QVariant index = item->data(kProposalKey);
        if (index.isValid())
            return index.toInt();
    }
    return -1;
}

// An index out of range gives an empty string through value().
QString AutoPositionLayer::labelText(int i) const { return m_texts.value(i); }

} // namespace ecat::editing
