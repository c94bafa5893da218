#pragma once

#include "autoplace/position_matching.h"

namespace ecat::store {
class Store;
}

namespace ecat::autoplace {

// Proposals the author goes through: each accepted one is written as an ordinary position (in
// one transaction), a dropped one is forgotten; nothing is written before acceptance.
class ProposalReview {
public:
    ProposalReview(store::Store &store, const schema::CatalogTables &tables, int illustration)
        : m_store(store), m_tables(tables), m_illustration(illustration) {}

    void setMatching(Matching matching) { m_matching = std::move(matching); }
    const QList<Proposal> &pending() const { return m_matching.proposals; }
    const QList<editing::WorkTreeRow> &missed() const { return m_matching.missed; }

    // Write and forget the proposal; a failed write keeps it pending and throws.
    void accept(int index);
    // Writes every pending proposal, whole or not at all; returns how many.
    int acceptAll();
    void drop(int index);
    void dropAll();

private:
    store::Store &m_store;
    schema::CatalogTables m_tables;
    int m_illustration = 0;
    Matching m_matching;
};

} // namespace ecat::autoplace
