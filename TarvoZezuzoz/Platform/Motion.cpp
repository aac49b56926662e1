#include <TarvoZezuzoz/Platform/Motion.h>

Motion& Motion::shared()
{
    static Motion motion;
    return motion;
}

void Motion::setReduced(bool reduced)
{
    if (reduced == m_reduced)
        return;
    m_reduced = reduced;
    emit changed();
}
