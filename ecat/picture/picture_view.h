#pragma once

#include "picture/picture.h"

#include <QGraphicsView>
#include <QCursor>
#include <QImage>
#include <optional>

class QGraphicsItem;
class QRubberBand;

namespace ecat::picture {

// The picture view shared by every window that shows a picture: natural size, fit into the
// area keeping the proportions (centred), scaling by a factor, zoom by dragging a rectangle with
// the left button, pan with the right button, and an overlay layer whose items are placed in
// picture pixels, so zoom and pan keep them in place. `scaleChanged` follows every change of scale.
class PictureView : public QGraphicsView {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    // Shows a picture of any format the kit reads; false with `error` set when the file cannot
    // be read (the view is emptied).
    bool load(const QString &path, QString *error = nullptr);
    void setPicture(std::shared_ptr<const Picture> picture);
    void setImage(const QImage &image);
    std::shared_ptr<const Picture> picture() const { return m_picture; }
    void clear();
    bool hasPicture() const;
    QSize naturalSize() const { return m_natural; }

    // Scale to fit the visible area, without scroll bars; a fitted view is fitted again when
    // resized, a zoomed one keeps its zoom.
    void fit();
    bool isFitted() const { return m_fitted; }
    // Multiplies the displayed size; a side never grows beyond 32767 pixels.
    void scaleBy(double factor);
    // Shows the picture at this many displayed pixels per picture pixel, within the same limit.
    void zoomTo(double zoom);
    // Zooms keeping the picture point under `viewportPoint` in place; zooming out below the
    // fitted size fits the picture.
    void zoomAbout(QPoint viewportPoint, double factor);
    // The pointer over the picture; it comes back after a pan with the right button.
    void setZoomCursor(const QCursor &cursor);
    // Displayed pixels per picture pixel.
    double zoom() const;
    // Whether the whole picture is visible at the current scale.
    bool wholePictureVisible() const;
    // Natural size over displayed size, horizontally and vertically.
    double scaleX() const { return 1.0 / zoom(); }
    double scaleY() const { return 1.0 / zoom(); }

    // Items in picture pixels drawn over the picture.
    QGraphicsScene *overlay() { return scene(); }
    // Position of a picture point in the view's viewport.
    QPoint toViewport(QPointF picturePoint) const { return mapFromScene(picturePoint); }

Q_SIGNALS:
    void scaleChanged();
    // Every overlay item is about to be deleted with the picture.
    void aboutToClear();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Ctrl + wheel zooms about the pointer; the wheel alone scrolls.
    void wheelEvent(QWheelEvent *event) override;

private:
    void setFitted(bool fitted);
    double fittedZoom() const;
    void restoreCursor();

    QGraphicsItem *m_pixmap = nullptr; // the picture's item, beneath the overlay
    std::shared_ptr<const Picture> m_picture;
    QSize m_natural;
    bool m_fitted = true;
    QRubberBand *m_band = nullptr;
    QPoint m_bandOrigin;
    bool m_panning = false;
    QPoint m_panLast;
    std::optional<QCursor> m_zoomCursor;
};

} // namespace ecat::picture
