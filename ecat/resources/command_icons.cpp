/*
 * Provides an icon for each main-window command: a freedesktop name to look up in the icon theme,
 * and a picture drawn with QPainter as the fallback. draw switches on the command and composes
 * small helpers that each paint one motif, such as a sheet, badge, arrow, folder or cart, all in
 * the same 32 × 32 coordinates and each setting its own pen and brush. commandIcon joins the theme
 * lookup with the drawn icon, and useDesktopIconTheme chooses a theme when none is named.
 */
#include "resources/command_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ecat::resources {

namespace {

constexpr int kSide = 32; // drawn at 32 × 32; the icon engine scales it to the button

const QColor kInk(40, 48, 64);
const QColor kPaper(252, 252, 246);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kBlue(40, 90, 190);
const QColor kYellow(236, 196, 80);

// Round joins and caps soften the corners and ends of every outline drawn with this pen.
QPen ink(qreal width = 2, const QColor &colour = kInk)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void page(QPainter &p, QRectF r)
{
    QPainterPath path;
    // The folded corner is 30 % of the width: a 19-wide sheet folds 5.7 units. The two lines after
    // the outline draw the crease.
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(ink(1.5));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void textLines(QPainter &p, QRectF r, int lines)
{
    p.setPen(ink(1.5, QColor(110, 120, 140)));
    for (int i = 0; i < lines; ++i) {
        // Lines are spread evenly from the top edge to the bottom: 5 lines over a height of 14 sit
        // 3.5 apart. qMax keeps a single line from dividing by zero; every odd line is cut short
        // by 30 % of the width, like ragged text.
        const qreal y = r.top() + i * r.height() / qMax(1, lines - 1);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right() - (i % 2) * r.width() * 0.3, y));
    }
}

// A filled circle of radius 7 with a white minus, and a vertical stroke as well when plus is set.
void badge(QPainter &p, QPointF centre, bool plus, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, 7, 7);
    p.setPen(ink(2.5, Qt::white));
    p.drawLine(centre - QPointF(4, 0), centre + QPointF(4, 0));
    if (plus)
        p.drawLine(centre - QPointF(0, 4), centre + QPointF(0, 4));
}

void cross(QPainter &p, QPointF centre, qreal half)
{
    // Each arm reaches half units from the centre along both diagonals.
    p.setPen(ink(3, kRed));
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

// An arrow along `direction` (unit steps: 0 right, 1 down, 2 left, 3 up).
void arrow(QPainter &p, int direction, const QColor &colour, QPointF centre = {16, 16}, qreal length = 22)
{
    // The path is built pointing right, then turned in 90° steps; save and restore keep the move
    // and turn from reaching later drawing.
    p.save();
    p.translate(centre);
    p.rotate(90.0 * direction);
    QPainterPath path;
    const qreal half = length / 2;
    // The tip is at +half, the head 9 deep and 16 high, the shaft 6 high back to -half: length 22
    // runs from -11 to 11 with the head starting at 2.
    path.moveTo(half, 0);
    path.lineTo(half - 9, -8);
    path.lineTo(half - 9, -3);
    path.lineTo(-half, -3);
    path.lineTo(-half, 3);
    path.lineTo(half - 9, 3);
    path.lineTo(half - 9, 8);
    path.closeSubpath();
    p.setPen(ink(1.2, colour.darker(150)));
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

// The sky, hills and sun are placed by fractions of r, so the picture fits any box.
void picture(QPainter &p, QRectF r)
{
    p.setPen(ink(1.5));
    p.setBrush(QColor(200, 228, 250));
    p.drawRect(r);
    QPainterPath hills;
    hills.moveTo(r.left(), r.bottom());
    hills.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45);
    hills.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.75);
    hills.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.6);
    hills.lineTo(r.right(), r.bottom());
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPath(hills);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(r.right() - r.width() * 0.22, r.top() + r.height() * 0.25), r.width() * 0.1, r.width() * 0.1);
}

void folder(QPainter &p, bool open)
{
    p.setPen(ink(1.5));
    // The back with its tab is always drawn; open adds a slanted front flap in the lighter yellow.
    p.setBrush(kYellow.darker(115));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(14, 11);
    back.lineTo(27, 11);
    back.lineTo(27, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kYellow);
    if (open)
        p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(30, 15), QPointF(27, 26), QPointF(3, 26)}));
}

// A bar of the tree at the given indent.
void treeBar(QPainter &p, qreal indent, qreal y)
{
    p.setPen(ink(1.2));
    p.setBrush(QColor(153, 206, 239));
    // Every bar ends at x 28, so a deeper indent gives a shorter bar: indent 10 gives width 14.
    p.drawRect(QRectF(4 + indent, y, 24 - indent, 6));
}

void cart(QPainter &p)
{
    p.setPen(ink(2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(2, 6), QPointF(7, 6), QPointF(11, 21), QPointF(26, 21)}));
    p.setBrush(QColor(230, 236, 250));
    p.drawPolygon(QPolygonF({QPointF(8, 9), QPointF(29, 9), QPointF(26, 18), QPointF(10.5, 18)}));
    p.setBrush(kInk);
    p.drawEllipse(QPointF(12, 26), 2.2, 2.2);
    p.drawEllipse(QPointF(24, 26), 2.2, 2.2);
}

void draw(QPainter &p, CommandIcon icon)
{
    using I = CommandIcon;
    // Each enumerator has a case here, and the coordinates assume the 32 × 32 pixmap of drawnIcon.
    switch (icon) {
    case I::NewCatalog:
        page(p, QRectF(5, 2, 19, 26));
        badge(p, QPointF(23, 23), true, kGreen);
        break;
    case I::CatalogVariant:
        page(p, QRectF(3, 2, 17, 22));
        // The second sheet is drawn later, so it covers part of the first.
        page(p, QRectF(12, 8, 17, 22));
        break;
    case I::OpenCatalog: folder(p, true); break;
    case I::DeleteCatalog:
        // A bin of body, lid and handle, then three grooves in a darker grey.
        p.setPen(ink(1.5));
        p.setBrush(QColor(190, 196, 204));
        p.drawRect(QRectF(8, 9, 16, 20));
        p.drawRect(QRectF(5, 5, 22, 4));
        p.drawRect(QRectF(13, 2, 6, 3));
        p.setPen(ink(1.5, QColor(110, 116, 124)));
        for (int x : {12, 16, 20})
            p.drawLine(QPointF(x, 12), QPointF(x, 26));
        break;
    case I::CheckPictures:
        picture(p, QRectF(3, 4, 22, 18));
        // A thick green tick over the picture's lower right corner.
        p.setPen(ink(3.5, kGreen.darker(120)));
        p.drawPolyline(QPolygonF({QPointF(15, 22), QPointF(20, 28), QPointF(30, 14)}));
        break;
    case I::ExternalView:
        p.setPen(ink(1.5));
        p.setBrush(QColor(90, 98, 112));
        p.drawRoundedRect(QRectF(3, 9, 26, 18), 3, 3);
        p.drawRect(QRectF(11, 5, 10, 4));
        p.setBrush(QColor(200, 228, 250));
        p.drawEllipse(QPointF(16, 18), 6, 6);
        break;
    case I::InstallationSite:
        p.setPen(ink(2, kRed));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.drawEllipse(QPointF(16, 16), 5, 5);
        p.drawLine(QPointF(16, 1), QPointF(16, 9));
        p.drawLine(QPointF(16, 23), QPointF(16, 31));
        p.drawLine(QPointF(1, 16), QPointF(9, 16));
        p.drawLine(QPointF(23, 16), QPointF(31, 16));
        break;
    case I::Description:
        page(p, QRectF(5, 2, 22, 28));
        textLines(p, QRectF(9, 11, 13, 14), 5);
        break;
    case I::FormOrder: cart(p); break;
    case I::ClearOrder:
        cart(p);
        cross(p, QPointF(23, 9), 5);
        break;
    case I::Search:
        p.setPen(ink(3));
        p.setBrush(QColor(220, 236, 250));
        p.drawEllipse(QPointF(13, 13), 8, 8);
        p.setPen(ink(4.5));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        break;
    case I::CollapseAll:
    // Both cases share the drawing; only the vertical stroke turns the minus into a plus.
    case I::ExpandAll:
        p.setPen(ink(1.2, QColor(110, 120, 140)));
        p.drawLine(QPointF(9, 10), QPointF(9, 26));
        p.drawLine(QPointF(9, 26), QPointF(16, 26));
        p.drawLine(QPointF(9, 18), QPointF(16, 18));
        treeBar(p, 12, 15);
        treeBar(p, 12, 23);
        p.setPen(ink(1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 2, 12, 12));
        p.setPen(ink(2));
        p.drawLine(QPointF(5.5, 8), QPointF(12.5, 8));
        if (icon == I::ExpandAll)
            p.drawLine(QPointF(9, 4.5), QPointF(9, 11.5));
        break;
    // Directions: 3 points up, 1 down, 2 left and 0 right, as arrow turns in 90° steps.
    case I::PreviousItem: arrow(p, 3, kBlue); break;
    case I::NextItem: arrow(p, 1, kBlue); break;
    case I::DragMode:
        // Two opposite arrows, each 26 long, with centres 12 apart.
        arrow(p, 3, kYellow.darker(130), QPointF(10, 16), 26);
        arrow(p, 1, kYellow.darker(130), QPointF(22, 16), 26);
        break;
    case I::AddFirstLevel:
        treeBar(p, 0, 6);
        treeBar(p, 0, 16);
        badge(p, QPointF(23, 24), true, kGreen);
        break;
    case I::AddSubLevel:
        treeBar(p, 0, 4);
        treeBar(p, 10, 13);
        badge(p, QPointF(23, 24), true, kGreen);
        break;
    case I::DeleteLevel:
        treeBar(p, 0, 6);
        treeBar(p, 0, 16);
        badge(p, QPointF(23, 24), false, kRed);
        break;
    case I::OpenPicture: picture(p, QRectF(2, 5, 28, 22)); break;
    case I::PreviousMarked: arrow(p, 2, QColor(96, 141, 255)); break;
    case I::NextMarked: arrow(p, 0, QColor(96, 141, 255)); break;
    }
}

} // namespace

const char *themeIconName(CommandIcon icon)
{
    using I = CommandIcon;
    // The return after the switch covers only values outside the enumeration.
    switch (icon) {
    case I::NewCatalog: return "document-new";
    case I::CatalogVariant: return "edit-copy";
    case I::OpenCatalog: return "document-open";
    case I::DeleteCatalog: return "user-trash";
    case I::CheckPictures: return "tools-check-spelling";
    case I::ExternalView: return "camera-photo";
    case I::InstallationSite: return "find-location";
    case I::Description: return "document-properties";
    case I::FormOrder: return "document-send";
    case I::ClearOrder: return "edit-clear";
    case I::Search: return "edit-find";
    case I::CollapseAll: return "list-remove";
    case I::ExpandAll: return "list-add";
    case I::PreviousItem: return "go-up";
    case I::NextItem: return "go-down";
    case I::DragMode: return "view-sort-ascending";
    case I::AddFirstLevel: return "folder-new";
    case I::AddSubLevel: return "insert-object";
    case I::DeleteLevel: return "edit-delete";
    case I::OpenPicture: return "image-x-generic";
    case I::PreviousMarked: return "go-previous";
    case I::NextMarked: return "go-next";
    }
    return "";
}

QIcon drawnIcon(CommandIcon icon)
{
    QPixmap pixmap(kSide, kSide);
    // The pixmap is cleared first because a new QPixmap's contents are undefined; the corners must
    // stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, icon);
    // The painter ends before the pixmap goes into the icon, so the drawing is complete.
    painter.end();
    return QIcon(pixmap);
}

QIcon commandIcon(CommandIcon icon)
{
    // fromTheme gives the drawn icon when the theme lacks the name; the drawn one is painted on
    // every call, even when the theme's is used.
    return QIcon::fromTheme(QLatin1String(themeIconName(icon)), drawnIcon(icon));
}

void useDesktopIconTheme()
{
    const QString theme = QIcon::themeName();
    // Only an unset theme or bare hicolor is replaced; a theme the desktop names is kept.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace ecat::resources
