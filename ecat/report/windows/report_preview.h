#pragma once

#include "report/report_model.h"

#include <QDialog>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;

namespace ecat::report {

class PreviewPage;

// The report preview: one page at a time at 80 % of its size to start with, browsed by the
// tool bar and PgUp, PgDn, Home, End; zoom in, out and to the window's width; printing through
// the print dialog (Ctrl+P); Esc closes. The window's title is the document's.
class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    TfrmReportPreview(const Document &document, bool english, QWidget *parent = nullptr);
    ~TfrmReportPreview() override;

    int pageIndex() const { return m_page; }  // from 0
    int pageCount() const { return int(m_document.pages.size()); }
    double zoom() const { return m_zoom; }    // 1 = the sheet's own size on the screen
    QString pageCaption() const;

    // Shows another document (a caller may lay the report out again before printing).
    void setDocument(const Document &document);
    void showPage(int index);
    void setZoom(double zoom);
    void fitWidth();
    // Prints every page (or the printer's range) to `printer`, telling aboutToPrint first.
    bool printTo(QPrinter &printer);

Q_SIGNALS:
    // Just before the pages go to a printer.
    void aboutToPrint();

private:
    void print();
    void updateState();

    Document m_document;
    bool m_english = false;
    int m_page = 0;
    double m_zoom = 0.8;
    QScrollArea *m_scroll = nullptr;
    PreviewPage *m_view = nullptr;
    QLabel *m_caption = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
};

} // namespace ecat::report
