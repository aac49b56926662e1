#pragma once

// A view's step measured beside a bare list's step of the same name in the same run: load moves the
// times of both, their ratio much less, so each view step reports its ms and its ratio (vs_list).

#include "EventLoopIdle.h"
#include "ThreadTime.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QListView>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace bench {

// The bare list's time per step, by the step's name.
inline std::map<std::string, double>& bareListSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// Runs `step` once per iteration after `prepare` (not timed), on this thread's clock; a bare step
// records its time, a view's step its ratio over the bare step of the same name.
template <class Prepare, class Step>
void measure(benchmark::State& state, const std::string& name, bool bare, Prepare prepare, Step step)
{
    double total = 0;
    for (auto _ : state) {
        prepare();
        const double start = threadSeconds();
        step();
        const double spent = threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["ms"] = seconds * 1e3;
    if (bare)
        bareListSeconds()[name] = seconds;
    else if (const auto found = bareListSeconds().find(name); found != bareListSeconds().end() && found->second > 0)
        state.counters["vs_list"] = seconds / found->second;
}

template <class Step>
void measure(benchmark::State& state, const std::string& name, bool bare, Step step)
{
    measure(state, name, bare, [] {}, step);
}

// The share of a widget's area its repaints covered since the last take. A bare list that repaints
// its whole viewport for one changed row is a weaker peer than one that repaints the row: a step's
// ratio over it flatters the view, and the share beside the ratio says so.
class PaintedShare final : public QObject {
public:
    explicit PaintedShare(QWidget& widget) : m_widget(widget) { widget.installEventFilter(this); }
    ~PaintedShare() override { m_widget.removeEventFilter(this); }
    PaintedShare(const PaintedShare&) = delete;
    PaintedShare& operator=(const PaintedShare&) = delete;

    // Reports the share painted per iteration of the step: near 1, a bare list repainted its whole
    // viewport for one changed row, and a view's ratio over it is flattered.
    void report(benchmark::State& state) { state.counters["painted_share"] = take() / double(state.iterations()); }

    double take()
    {
        const double whole = double(m_widget.width()) * double(m_widget.height());
        const double share = whole > 0 ? m_painted / whole : 0;
        m_painted = 0;
        return share;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect& part : static_cast<QPaintEvent*>(event)->region())
                m_painted += double(part.width()) * double(part.height());
        return false;
    }

private:
    QWidget& m_widget;
    double m_painted = 0;
};

// The bare list at its best, shown: a plain delegate over the same texts, rows of one height so that an
// update or a scroll lays out no row it does not show.
struct BareList {
    QStringListModel model;
    QStyledItemDelegate delegate;
    QListView view;

    BareList(const QStringList& texts, QSize size) : model(texts)
    {
        view.setUniformItemSizes(true);
        view.setItemDelegate(&delegate);
        view.setPalette(Theme::palette(Scheme::light));
        view.resize(size);
        view.setModel(&model);
        view.show();
        runUntilIdle();
    }
};

// A bare list whose every row is laid out, not only those on screen.
inline std::unique_ptr<BareList> laidOutBareList(const QStringList& texts, QSize size)
{
    auto list = std::make_unique<BareList>(texts, size);
    list->view.doItemsLayout();
    return list;
}

// `count` lines of `prefix` and their number: the bare list's texts.
inline QStringList numberedLines(int count, const QString& prefix)
{
    QStringList shown;
    for (int i = 0; i < count; ++i)
        shown.append(prefix + QString::number(i));
    return shown;
}

} // namespace bench
