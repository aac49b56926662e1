#pragma once

// The texts a widget draws on its own (its children apart), each with the part of it that shows. A
// run that shows only in part was cut by the widget's edge or its clip, whatever drew it.

#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>

#include <QChar>
#include <QWidget>

#include <vector>

namespace appearancetest {

// Shows less than its width, or less than most of its height.
inline bool cut(const DrawnRun& run)
{
    if (run.shown.isEmpty())
        return false;
    return run.shown.width() < run.box.width() - 1.5 || run.shown.height() < run.box.height() * 0.7;
}

inline bool elided(const DrawnRun& run)
{
    return run.text.contains(QChar(0x2026));
}

// The runs `widget` draws itself, without its children; runs of blank space are left out.
inline std::vector<DrawnRun> ownTextRunsOf(QWidget& widget)
{
    std::vector<DrawnRun> runs = DrawnTexts::ownRunsOf(widget);
    std::erase_if(runs, [](const DrawnRun& run) { return run.text.trimmed().isEmpty(); });
    return runs;
}

} // namespace appearancetest
