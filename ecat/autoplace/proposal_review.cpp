/*
 * Writes accepted proposals through applyProposals and removes them from the pending list;
 * dropping only removes.
 */
#include "autoplace/proposal_review.h"

#include "autoplace/auto_positions.h"

namespace ecat::autoplace {

void ProposalReview::accept(int index)
{
    // Removal follows the write, so if applyProposals throws, the proposal stays pending.
    if (index < 0 || index >= m_matching.proposals.size())
        return;
    applyProposals(m_store, m_tables, m_illustration, {m_matching.proposals[index]}, false);
    m_matching.proposals.removeAt(index);
}

int ProposalReview::acceptAll()
{
    const int written = applyProposals(m_store, m_tables, m_illustration, m_matching.proposals, false);
    m_matching.proposals.clear();
    return written;
}

void ProposalReview::drop(int index)
{
    if (index >= 0 && index < m_matching.proposals.size())
        m_matching.proposals.removeAt(index);
}

void ProposalReview::dropAll() { m_matching.proposals.clear(); }

} // namespace ecat::autoplace
