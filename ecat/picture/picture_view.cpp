#include "picture/picture_view.h"

#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace ecat::picture {

namespace {

constexpr double kLargestSide = 32767.0;

// A drawing drawn afresh at every scale, so lines stay sharp when zoomed.
class VectorPictureItem : public QGraphicsItem {
public:
    explicit VectorPictureItem(std::shared_ptr<const Picture> picture) : m_picture(std::move(picture))
    {
        setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), QSizeF(m_picture->naturalSize())); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->fillRect(boundingRect(), Qt::white);
        painter->setRenderHint(QPainter::Antialiasing);
        m_picture->render(*painter, boundingRect());
    }

private:
    std::shared_ptr<const Picture> m_picture;
};

// A raster picture; shown smaller than its pixels it is drawn from a copy scaled down smoothly
// (a plain transformed draw skips pixels and thin lines break up).
class RasterPictureItem : public QGraphicsItem {
public:
    explicit RasterPictureItem(QPixmap pixmap) : m_pixmap(std::move(pixmap)) {}
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), QSizeF(m_pixmap.size())); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const QTransform &shown = painter->worldTransform();
        const double scale = std::sqrt(shown.m11() * shown.m11() + shown.m12() * shown.m12());
        if (scale >= 0.75) {
            painter->drawPixmap(QPointF(0, 0), m_pixmap);
            return;
        }
        const QSize size = (QSizeF(m_pixmap.size()) * scale).toSize().expandedTo(QSize(1, 1));
        if (m_reduced.size() != size)
            m_reduced = m_pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter->drawPixmap(boundingRect(), m_reduced, QRectF(m_reduced.rect()));
    }

private:
    QPixmap m_pixmap;
    QPixmap m_reduced;
};

} // namespace

PictureView::PictureView(QWidget *parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setAlignment(Qt::AlignCenter);
    setDragMode(QGraphicsView::NoDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(palette().window());
    setFitted(true);
}

bool PictureView::load(const QString &path, QString *error)
{
    LoadedPicture loaded = loadPicture(path);
    if (!loaded) {
        clear();
        if (error)
            *error = loaded.error;
        return false;
    }
    setPicture(std::move(loaded.picture));
    return true;
}

void PictureView::setImage(const QImage &image) { setPicture(makeRasterPicture(image)); }

void PictureView::setPicture(std::shared_ptr<const Picture> picture)
{
    clear();
    m_picture = std::move(picture);
    m_natural = m_picture->naturalSize();
    if (m_picture->isVector()) {
        m_pixmap = new VectorPictureItem(m_picture);
        scene()->addItem(m_pixmap);
    } else {
        m_pixmap = new RasterPictureItem(QPixmap::fromImage(m_picture->toImage()));
        scene()->addItem(m_pixmap);
    }
    m_pixmap->setZValue(-1);
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(m_natural)));
    fit();
}

void PictureView::clear()
{
    Q_EMIT aboutToClear();
    scene()->clear();
    m_pixmap = nullptr;
    m_picture.reset();
    m_natural = QSize();
    resetTransform();
}

bool PictureView::hasPicture() const { return m_pixmap != nullptr; }

// A fitted picture is never larger than the area, so its scroll bars stay off; rounding
// would otherwise show them and shrink the area it was fitted to.
void PictureView::setFitted(bool fitted)
{
    m_fitted = fitted;
    const Qt::ScrollBarPolicy policy = fitted ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

double PictureView::fittedZoom() const
{
    const QSize area = maximumViewportSize();
    return qMin(double(area.width()) / m_natural.width(), double(area.height()) / m_natural.height());
}

void PictureView::fit()
{
    setFitted(true);
    if (!m_pixmap)
        return;
    const double factor = fittedZoom();
    setTransform(QTransform::fromScale(factor, factor));
    centerOn(m_pixmap);
    Q_EMIT scaleChanged();
}

void PictureView::zoomAbout(QPoint viewportPoint, double factor)
{
    if (!m_pixmap)
        return;
    if (factor < 1 && zoom() * factor <= fittedZoom()) {
        fit();
        return;
    }
    const QPointF pinned = mapToScene(viewportPoint);
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(QGraphicsView::NoAnchor);
    scaleBy(factor);
    setTransformationAnchor(anchor);
    const QPoint drift = mapFromScene(pinned) - viewportPoint;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + drift.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + drift.y());
}

void PictureView::setZoomCursor(const QCursor &cursor)
{
    m_zoomCursor = cursor;
    restoreCursor();
}

void PictureView::restoreCursor()
{
    if (m_zoomCursor)
        viewport()->setCursor(*m_zoomCursor);
    else
        viewport()->unsetCursor();
}

void PictureView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !m_pixmap) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y();
    if (steps != 0)
        zoomAbout(event->position().toPoint(), std::pow(1.2, steps / 120.0));
    event->accept();
}

void PictureView::scaleBy(double factor)
{
    if (!m_pixmap)
        return;
    setFitted(false);
    const double largest = qMax(m_natural.width(), m_natural.height()) * zoom() * factor;
    if (largest > kLargestSide)
        factor = kLargestSide / (qMax(m_natural.width(), m_natural.height()) * zoom());
    scale(factor, factor);
    Q_EMIT scaleChanged();
}

void PictureView::zoomTo(double zoom)
{
    if (m_pixmap && zoom > 0)
        scaleBy(zoom / this->zoom());
}

double PictureView::zoom() const
{
    const double m = transform().m11();
    return m > 0 ? m : 1.0;
}

bool PictureView::wholePictureVisible() const
{
    if (!m_pixmap)
        return true;
    const QSize area = maximumViewportSize();
    return m_natural.width() * zoom() <= area.width() + 0.5 && m_natural.height() * zoom() <= area.height() + 0.5;
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (m_fitted)
        fit();
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    // Items of the overlay (labels) take their own clicks.
    if (itemAt(event->pos()) && itemAt(event->pos()) != m_pixmap) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton && m_pixmap) {
        m_panning = true;
        m_panLast = event->pos();
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && m_pixmap) {
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_bandOrigin = event->pos();
        m_band->setGeometry(QRect(m_bandOrigin, QSize()));
        m_band->show();
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_panning) {
        const QPoint delta = event->pos() - m_panLast;
        m_panLast = event->pos();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
        return;
    }
    if (m_band && m_band->isVisible()) {
        m_band->setGeometry(QRect(m_bandOrigin, event->pos()).normalized());
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_panning && event->button() == Qt::RightButton) {
        m_panning = false;
        restoreCursor();
        return;
    }
    if (m_band && m_band->isVisible() && event->button() == Qt::LeftButton) {
        m_band->hide();
        const QRect band = QRect(m_bandOrigin, event->pos()).normalized();
        if (band.width() > 4 && band.height() > 4) {
            const QRectF target = mapToScene(band).boundingRect();
            const QSize area = maximumViewportSize();
            double factor = qMin(area.width() / target.width(), area.height() / target.height());
            factor = qMin(factor, kLargestSide / qMax(m_natural.width(), m_natural.height()));
            setFitted(false);
            setTransform(QTransform::fromScale(factor, factor));
            centerOn(target.center());
            Q_EMIT scaleChanged();
        }
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

} // namespace ecat::picture
