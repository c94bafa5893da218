/*
 * Shows a laid-out report one page at a time and prints it. The dialog keeps its own copy of the
 * Document with a current page index and a zoom, and every navigation or zoom action goes through
 * showPage or setZoom, which clamp their argument and then call updateState. updateState hands the
 * current Page and a pixels-per-unit scale to PreviewPage, which sizes itself to the sheet plus a
 * grey border and draws it through paintPage; it also refreshes the caption and the buttons'
 * enabled state. Printing runs the print dialog, emits aboutToPrint and hands the document to
 * printDocument.
 */
#include "report/windows/report_preview.h"

#include "report/report_painter.h"
#include "report/windows/report_print.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace ecat::report {

namespace {

// Zoom in multiplies and zoom out divides by this step: from the starting 0.8, one step in gives
// 1.0 and the next 1.25.
constexpr double kZoomStep = 1.25;
// setZoom clamps every zoom into this range, and updateState compares against these same bounds to
// switch the zoom buttons off.
constexpr double kSmallestZoom = 0.1;
constexpr double kLargestZoom = 8;
// Added on both sides in PreviewPage::show and taken off twice in fitWidth's room, so the two
// agree.
constexpr int kSheetGap = 12; // grey border around the sheet

QString text(bool english, const char *russian, const char *englishText)
{
    return english ? QString::fromUtf8(englishText) : QString::fromUtf8(russian);
}

} // namespace

// The sheet of the current page, drawn at the preview's zoom on a grey ground.
class PreviewPage : public QWidget {
public:
    explicit PreviewPage(QWidget *parent) : QWidget(parent) {}

    // Sizes the widget to the sheet in pixels, rounded up, plus kSheetGap on each side; the scroll
    // area scrolls over this fixed size. With no page only the 24 × 24 border remains.
    void show(const Page *page, double pixelsPerUnit)
    {
        m_page = page;
        m_scale = pixelsPerUnit;
        const QSizeF sheet = page ? QSizeF(page->setup.pageWidth(), page->setup.pageHeight()) * pixelsPerUnit : QSizeF();
        setFixedSize(int(std::ceil(sheet.width())) + 2 * kSheetGap, int(std::ceil(sheet.height())) + 2 * kSheetGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The ground is filled first, so without a page only the ground shows.
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_page)
            return;
        const QRectF sheet(kSheetGap, kSheetGap, m_page->setup.pageWidth() * m_scale, m_page->setup.pageHeight() * m_scale);
        // A translucent black copy of the sheet, moved 3 pixels right and down, is drawn before
        // the page so the page paints over it and leaves a shadow edge.
        painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 80));
        // Moving to the sheet's corner and then scaling lets paintPage draw in page units, the
        // same coordinates the printer uses.
        painter.translate(sheet.topLeft());
        painter.scale(m_scale, m_scale);
        paintPage(painter, *m_page);
    }

private:
    const Page *m_page = nullptr;
    double m_scale = 1;
};

// Builds the tool bar, connects each action to showPage, setZoom, fitWidth, print or reject, and
// ends with showPage(0) so the caption and buttons are right before the dialog first shows.
TfrmReportPreview::TfrmReportPreview(const Document &document, bool english, QWidget *parent)
    : QDialog(parent), m_document(document), m_english(english)
{
    setWindowTitle(document.previewTitle);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    // Page buttons show their arrows only (their names are in the tips); the rest their names.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(bar);

    QStyle *s = style();
    m_first = bar->addAction(s->standardIcon(QStyle::SP_MediaSkipBackward), text(english, "Первая", "First"),
                             this, [this] { showPage(0); });
    // Previous and next may step past either end; showPage clamps the index back into range.
    m_previous = bar->addAction(s->standardIcon(QStyle::SP_MediaSeekBackward), text(english, "Предыдущая", "Previous"),
                                this, [this] { showPage(m_page - 1); });
    m_next = bar->addAction(s->standardIcon(QStyle::SP_MediaSeekForward), text(english, "Следующая", "Next"),
                            this, [this] { showPage(m_page + 1); });
    // With no pages this asks for page -1, which showPage also clamps to 0.
    m_last = bar->addAction(s->standardIcon(QStyle::SP_MediaSkipForward), text(english, "Последняя", "Last"),
                            this, [this] { showPage(pageCount() - 1); });
    m_first->setShortcut(Qt::Key_Home);
    m_previous->setShortcut(Qt::Key_PageUp);
    m_next->setShortcut(Qt::Key_PageDown);
    m_last->setShortcut(Qt::Key_End);
    m_first->setToolTip(text(english, "Первая страница (Home)", "First page (Home)"));
    m_previous->setToolTip(text(english, "Предыдущая страница (PgUp)", "Previous page (PgUp)"));
    m_next->setToolTip(text(english, "Следующая страница (PgDn)", "Next page (PgDn)"));
    m_last->setToolTip(text(english, "Последняя страница (End)", "Last page (End)"));
    bar->addSeparator();
    m_caption = new QLabel(bar);
    m_caption->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_caption);
    bar->addSeparator();
    m_zoomIn = bar->addAction(QIcon::fromTheme(QStringLiteral("zoom-in")), text(english, "Крупнее", "Zoom in"), this,
                              [this] { setZoom(m_zoom * kZoomStep); });
    m_zoomOut = bar->addAction(QIcon::fromTheme(QStringLiteral("zoom-out")), text(english, "Мельче", "Zoom out"), this,
                               [this] { setZoom(m_zoom / kZoomStep); });
    QAction *fit = bar->addAction(QIcon::fromTheme(QStringLiteral("zoom-fit-best")), text(english, "По ширине", "Fit width"),
                                  this, [this] { fitWidth(); });
    m_zoomIn->setToolTip(text(english, "Крупнее (Ctrl++)", "Zoom in (Ctrl++)"));
    m_zoomOut->setToolTip(text(english, "Мельче (Ctrl+-)", "Zoom out (Ctrl+-)"));
    fit->setToolTip(text(english, "По ширине окна", "Fit to the window's width"));
    m_zoomIn->setShortcut(QKeySequence::ZoomIn);
    m_zoomOut->setShortcut(QKeySequence::ZoomOut);
    bar->addSeparator();
    QAction *printAction = bar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), text(english, "Печать…", "Print…"),
                                          this, [this] { print(); });
    printAction->setShortcut(QKeySequence::Print);
    printAction->setToolTip(text(english, "Печать (Ctrl+P)", "Print (Ctrl+P)"));
    // Closing rejects the dialog; QDialog's own Esc handling reaches the same slot.
    QAction *closeAction = bar->addAction(QIcon::fromTheme(QStringLiteral("window-close")), text(english, "Закрыть", "Close"),
                                          this, &QDialog::reject);
    closeAction->setToolTip(text(english, "Закрыть (Esc)", "Close (Esc)"));
    // Only print and close get their text beside the icon; widgetForAction gives the button the
    // bar made for each action.
    for (QAction *action : {printAction, closeAction})
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The window context lets these keys work whichever child of the dialog has focus.
    for (QAction *action : {m_first, m_previous, m_next, m_last, m_zoomIn, m_zoomOut, printAction})
        action->setShortcutContext(Qt::WindowShortcut);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The page keys browse pages, not the scroll area.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_view = new PreviewPage(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    resize(900, 760);
    showPage(0);
}

TfrmReportPreview::~TfrmReportPreview() = default;

QString TfrmReportPreview::pageCaption() const
{
    // With no pages the caption reads page 0 of 0 rather than 1 of 0.
    return text(m_english, "Страница %1 из %2", "Page %1 of %2").arg(pageCount() ? m_page + 1 : 0).arg(pageCount());
}

void TfrmReportPreview::setDocument(const Document &document)
{
    // Showing m_page again keeps the reader on the same page when the new document still has it,
    // or clamps to its last page.
    m_document = document;
    setWindowTitle(document.previewTitle);
    showPage(m_page);
}

void TfrmReportPreview::showPage(int index)
{
    // Clamps into 0 to pageCount() - 1, or to 0 with no pages: index 7 of 5 pages becomes 4. The
    // scroll back to the top shows each new page from its head.
    m_page = qBound(0, index, qMax(0, pageCount() - 1));
    updateState();
    m_scroll->verticalScrollBar()->setValue(0);
}

void TfrmReportPreview::setZoom(double zoom)
{
    m_zoom = qBound(kSmallestZoom, zoom, kLargestZoom);
    updateState();
}

void TfrmReportPreview::fitWidth()
{
    if (!pageCount())
        return;
    // The sheet's width in screen pixels at zoom 1: page units to inches, then to the screen's
    // logical dots.
    const double sheet = m_document.pages[m_page].setup.pageWidth() * logicalDpiX() / kUnitsPerInch;
    // The room leaves out both grey borders and a vertical scroll bar's width, so the sheet still
    // fits beside one. Example: viewport 900, scroll bar 16 gives room 852; a 710-pixel sheet
    // gives zoom 1.2, which setZoom then clamps.
    const int room = m_scroll->viewport()->width() - 2 * kSheetGap - m_scroll->verticalScrollBar()->sizeHint().width();
    if (sheet > 0 && room > 0)
        setZoom(room / sheet);
}

void TfrmReportPreview::updateState()
{
    // m_page is only used as an index when pages exist; showPage keeps it in range.
    const Page *page = pageCount() ? &m_document.pages[m_page] : nullptr;
    // Pixels per page unit: the zoom times the screen's dots per inch over units per inch, the
    // same factor fitWidth divides by.
    m_view->show(page, m_zoom * logicalDpiX() / kUnitsPerInch);
    m_caption->setText(pageCaption());
    // Backward buttons are off on the first page and forward ones on the last; with no pages all
    // four are off.
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
    // setZoom clamps to exactly these constants, so the comparisons switch a button off once its
    // bound is reached.
    m_zoomIn->setEnabled(m_zoom < kLargestZoom);
    m_zoomOut->setEnabled(m_zoom > kSmallestZoom);
}

bool TfrmReportPreview::printTo(QPrinter &printer)
{
    // With a direct connection the slots run before printing, so a slot that calls setDocument
    // changes what printDocument reads from m_document.
    Q_EMIT aboutToPrint();
    return printDocument(m_document, printer);
}

void TfrmReportPreview::print()
{
    // With no pages no print dialog opens.
    if (!pageCount())
        return;
    // High resolution gives the printer its device resolution, which printDocument uses for its
    // scale.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document.title);
    QPrintDialog dialog(&printer, this);
    // The dialog's range counts pages from 1, as printDocument expects.
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // printTo fails when the painter cannot begin or end or the printer refuses a new page; only
    // then the warning shows.
    if (!printTo(printer))
        QMessageBox::warning(this, windowTitle(), text(m_english, "Не удалось напечатать отчёт.", "The report could not be printed."));
}

} // namespace ecat::report
