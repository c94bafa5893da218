#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class QToolButton;

namespace ecat::picture {
class PictureView;
}

namespace ecat::browser {

// A small tool window of the main window with one picture: the external view or the
// installation site of the current item. Closing it by the user is reported, so its view
// toggle can be switched off. Its place and size are kept in the form storage under its name.
class SidePictureWindow : public QWidget {
    Q_OBJECT
public:
    SidePictureWindow(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    bool showPicture(const QString &path, QString *error);
    picture::PictureView *ImgKO() const { return m_view; }

    // Takes the place kept in the form storage in `storageFolder` when it is still on a screen,
    // else the place given; from now on the place is kept there whenever the window hides.
    void placeAt(const QRect &firstPlace, const QString &storageFolder);
    void keepPlace() const;

    // The place on first use: in the top right corner of `area` (the main window's picture area,
    // in screen coordinates) for slot 0, in the bottom right one for slot 1.
    static QRect firstPlaceWithin(const QRect &area, QSize size, int slot);
    // The place on first use when a drawing is shown in `area` at `drawing` (all in screen
    // coordinates): where the window, its title bar included, hides none of `keepVisible` (the
    // current item's labels) if it can, and covers the least of the drawing and of the places
    // already `taken` (beside the drawing when there is room), preferring the slot's corner
    // among equals.
    static QRect placeBesideDrawing(const QRect &area, const QRect &drawing, QSize size, const QList<QRect> &taken,
                                    int slot, const QList<QRect> &keepVisible = {});

Q_SIGNALS:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    picture::PictureView *m_view;
    QToolButton *m_fit;
    QString m_storageFolder;
    bool m_placed = false;
};

} // namespace ecat::browser
