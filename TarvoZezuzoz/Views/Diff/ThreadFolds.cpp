#include "ThreadFolds.h"

void ThreadFolds::toggle(const std::string& threadID)
{
    if (!m_toggled.erase(threadID))
        m_toggled.insert(threadID);
    emit toggled(threadID);
}
