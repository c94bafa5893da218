#pragma once

namespace ecat::search {

// What the main window keeps between openings of the search window for the whole run: the
// language the criteria were written in. Criteria name parameters and operators in that
// language, so they are dropped when the window opens in the other one.
class SearchSession {
public:
    // Called at every opening; true when the language differs from the last opening's.
    bool open(bool english)
    {
        const bool changed = english != m_english;
        m_english = english;
        return changed;
    }
    bool english() const { return m_english; }

private:
    bool m_english = false; // the program starts in Russian
};

// The number shown beside "Найдено записей:": empty at each opening, adding up the found rows
// of successive executions until it is cleared.
class FoundCount {
public:
    void clear() { m_count = -1; }
    void add(int found) { m_count = (m_count < 0 ? 0 : m_count) + found; }
    bool empty() const { return m_count < 0; }
    int value() const { return m_count < 0 ? 0 : m_count; }

private:
    int m_count = -1;
};

} // namespace ecat::search
