// The alphas a closing widget shows: from a starting alpha down by 6 a step
// (the first step shows start - 5), ending with one 0 at the step that would
// go below it. 255 gives 250, 244, ..., 10, 4, 0 (43 steps); 3 gives one 0.
#pragma once

class CFadeSequence {
public:
    explicit CFadeSequence(int nFrom) : m_nNext(nFrom - 5), m_bDone(nFrom < 0) {}

    // FALSE once the 0 has been given.
    bool Next(int& nAlpha)
    {
        if (m_bDone) return false;
        if (m_nNext <= 0) {
            nAlpha = 0;
            m_bDone = true;
            return true;
        }
        nAlpha = m_nNext;
        m_nNext -= 6;
        return true;
    }

private:
    int m_nNext;
    bool m_bDone;
};
