#pragma once

#include "report/report_model.h"

#include <functional>

namespace ecat::report {

// Lays bands out on pages one at a time and hands each page to a sink as soon as it is full, so
// that a report of thousands of pages never exists as a whole. The rules are layoutReport's: the
// title once at the top of a report's first page, the page header on every page, a band that
// does not fit goes to the next page whole, the page footer at the foot of every page.
class PageFlow {
public:
    using Sink = std::function<void(Page &&page)>;
    explicit PageFlow(Sink sink) : m_sink(std::move(sink)) {}
    // Pages are only counted: the sink gets them numbered but empty (a first pass that learns
    // where bands land).
    void setCounting(bool counting) { m_counting = counting; }

    // Starts a report on a new page, numbered `firstNumber`, with the page set-up, title, page
    // header and footer of `frame` (its details are not read). `index` goes to Page::report.
    void beginReport(const Report &frame, int index, int firstNumber);
    // A band put under the page header of every page started from now on (the captions of the
    // table that is running); nothing for none.
    void setRunningHeader(std::optional<Band> band) { m_running = std::move(band); }
    // Places a detail band and returns the number of the page it stands on. A band that does not
    // fit goes to a new page, unless the page holds no detail yet (a band taller than a page is
    // placed all the same).
    int add(const Band &band);
    // Places bands one under the other on one page: all of them go to a new page when they do not
    // fit together (a heading is never left alone at the foot of a page).
    int addTogether(const QVector<Band> &bands);
    // The next band starts a new page, unless the page holds no detail yet.
    void breakPage();
    // Finishes the last page of the report.
    void endReport();

    int pageNumber() const { return m_number; }  // of the page being filled
    int lastNumber() const { return m_number - 1; } // after endReport: the report's last page

private:
    void startPage(bool first);
    void finishPage();
    void placeAtTop(const Band &band, BandKind kind);

    Sink m_sink;
    PageSetup m_setup;
    std::optional<Band> m_title;
    std::optional<Band> m_header;
    std::optional<Band> m_footer;
    int m_index = 0;
    int m_number = 1;
    Page m_page;
    std::optional<Band> m_running;
    double m_left = 0;
    double m_width = 0;
    double m_y = 0;
    double m_bottom = 0;
    int m_detailsOnPage = 0;
    bool m_open = false;
    bool m_counting = false;
};

} // namespace ecat::report
