// What a long Markdown text costs to show: a generated text of headings, paragraphs with inline
// markup, task ids and mentions, lists, tables and code blocks, 1 MB or 10 MB (the argument, in
// megabytes), shown in the preview inside an 800 by 1000 pixel scroll area, against cmark-gfm
// rendering the same text to HTML with its table extension in the same run. Times are this
// thread's, in milliseconds; each ratio is the preview's time over cmark-gfm's for the same text:
// - previewFirstScreen: until its first screen is painted (blocks parsed, the stretches near the top
//   written and laid out, the viewport drawn): first_screen_vs_cmark, under 100 ms is the aim;
// - previewFirstAndLastScreens: opened and at once taken to its end, until its last block is
//   painted at the bottom of the viewport. Only the screens at the top and at the end are laid out;
//   what lies between holds guessed heights. first_and_last_vs_cmark; end_on_screen says the end
//   really was shown;
// - previewPagedThrough: opened, then paged from top to bottom a screen at a time, each step the
//   stretches coming near written and laid out and the viewport painted, as a reader paging down
//   meets it: slowest_step_ms is the aim's figure (16 ms at most, a frame), beside the median and
//   the 95th percentile, and the steps over 16 ms. No idle slice runs between steps, so every
//   stretch is laid out by a step: a reader slower than that finds more of them laid out already;
// - previewWholeDocumentLaidOut: until every stretch is written and laid out, the first screen
//   included, as the idle slices do it while the text is open: whole_layout_vs_cmark. A person waits
//   for none of it, since a slice is short and lets the event loop go on, but it is the processor
//   time a long text costs while it is open, and the same work as cmark-gfm's full render;
//   slowest_slice_ms is the longest turn of the event loop while it goes on.

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t megabyte = 1024 * 1024;
constexpr int viewportWidth = 800;
constexpr int viewportHeight = 1000;
constexpr double frameSeconds = 0.016;

std::string section(std::size_t n)
{
    const std::string number = std::to_string(n);
    return "## Section " + number + "\n\n"
           "The build for WEB-" + number + " now runs *in parallel* with **the checks**; see `make -j3` and "
           "[the notes](https://example.org/notes/" + number + ") before asking @oskarv about API-" + number + ".\n\n"
           "- First point about the change\n- Second point with `code` in it\n- [x] A finished step\n"
           "1. One\n2. Two\n3. Three\n\n"
           "> A quote that someone wrote in review, long enough to wrap at the width of the preview.\n\n"
           "| Area | Owner | Count |\n|:--|:-:|--:|\n| Web | @oskarv | " + number + " |\n| API | WEB-" + number
           + " | 7 |\n| Docs | nobody | 0 |\n\n"
           "```cpp\nint main()\n{\n    for (int i = 0; i < " + number + "; ++i)\n        run(i);\n    return 0;\n}\n```\n\n"
           "---\n\n";
}

// The text of `megabytes` megabytes, made once per size.
const std::string& generatedText(std::int64_t megabytes)
{
    static std::map<std::int64_t, std::string> texts;
    std::string& text = texts[megabytes];
    if (text.empty()) {
        text = "# A long document\n\n";
        for (std::size_t n = 1; text.size() < static_cast<std::size_t>(megabytes) * megabyte; ++n)
            text += section(n);
    }
    return text;
}

// cmark-gfm's mean time for each size, from its run before the preview's.
std::map<std::int64_t, double> cmarkSeconds;

void cmarkHtml(benchmark::State& state)
{
    cmark_gfm_core_extensions_ensure_registered();
    const std::string& text = generatedText(state.range(0));
    double total = 0;
    for (auto _ : state) {
        const double start = bench::threadSeconds();
        cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
        cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension("table"));
        cmark_parser_feed(parser, text.data(), text.size());
        cmark_node* document = cmark_parser_finish(parser);
        char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
        benchmark::DoNotOptimize(html);
        free(html);
        cmark_node_free(document);
        cmark_parser_free(parser);
        const double spent = bench::threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    cmarkSeconds[state.range(0)] = total / static_cast<double>(state.iterations());
    state.counters["ms"] = cmarkSeconds[state.range(0)] * 1e3;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(cmarkHtml)->ArgName("MB")->Arg(1)->Arg(10)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The preview as a person meets it: in a scroll area of the viewport's size, shown.
class ShownPreview {
public:
    ShownPreview()
    {
        m_area.setFrameShape(QFrame::NoFrame);
        m_area.setWidgetResizable(true);
        m_area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area.setWidget(m_preview);
        m_area.resize(viewportWidth, viewportHeight);
        m_area.show();
        QCoreApplication::processEvents();
    }

    // The text set, laid out as far as it is seen and the viewport painted.
    void showFirstScreen(const QString& text)
    {
        m_preview->setSource(text);
        settleAndPaint();
    }

    // Taken to the end as a person drags the scroll bar down: the stretches there are written and
    // laid out, and the viewport painted.
    void scrollToEnd()
    {
        QScrollBar& bar = *m_area.verticalScrollBar();
        bar.setValue(bar.maximum());
        settleAndPaint();
    }

    // One screen further down, as a reader paging down meets it; false at the end.
    bool pageDown()
    {
        QScrollBar& bar = *m_area.verticalScrollBar();
        if (bar.value() >= bar.maximum())
            return false;
        bar.setValue(bar.value() + bar.pageStep());
        settleAndPaint();
        return true;
    }

    // Whether the last stretch is written and its bottom is the bottom of what the viewport shows.
    bool endOnScreen() const
    {
        const auto views = m_preview->textViews();
        if (views.empty() || !views.back()->hasContent())
            return false;
        const int bottom = views.back()->mapTo(m_area.viewport(), QPoint(0, views.back()->height())).y();
        return bottom <= m_area.viewport()->height() && bottom >= m_area.viewport()->height() - 1;
    }

    // The idle slices run until every stretch is written and laid out; returns the longest turn of
    // the event loop among them, what a key pressed meanwhile would wait for at most.
    double completeLayout()
    {
        double slowest = 0;
        while (!m_preview->isComplete()) {
            const double start = bench::threadSeconds();
            QCoreApplication::processEvents();
            slowest = std::max(slowest, bench::threadSeconds() - start);
        }
        double height = 0;
        for (auto* view : m_preview->textViews())
            height += view->document()->size().height();
        benchmark::DoNotOptimize(height);
        return slowest;
    }

    // Stretches in the viewport that were painted before their text was there.
    int blankOnScreen() const
    {
        return m_preview->unwrittenIn(QRect(m_preview->mapFrom(m_area.viewport(), QPoint(0, 0)), m_area.viewport()->size()));
    }

    std::size_t textViews() const { return m_preview->textViews().size(); }

private:
    // The viewport is painted as the window paints it, into its backing store: a grab would first
    // walk every widget of the preview, hidden ones too, which a window's paint never does.
    void settleAndPaint()
    {
        // Each pass carries the new heights one level up: preview, scroll widget, scroll area.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents();
        m_area.viewport()->repaint();
    }

    QScrollArea m_area;
    MarkdownPreview* m_preview = new MarkdownPreview;
};

void reportAgainstCmark(benchmark::State& state, double seconds, const char* ratio)
{
    state.counters["ms"] = seconds * 1e3;
    if (cmarkSeconds.count(state.range(0)) != 0)
        state.counters[ratio] = seconds / cmarkSeconds[state.range(0)];
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * generatedText(state.range(0)).size()));
}

// Until the first screen is painted.
void previewFirstScreen(benchmark::State& state)
{
    const QString text = QString::fromStdString(generatedText(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        ShownPreview shown;
        const double start = bench::threadSeconds();
        shown.showFirstScreen(text);
        const double spent = bench::threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
        state.counters["blank_on_screen"] = shown.blankOnScreen();
        state.counters["text_views"] = static_cast<double>(shown.textViews());
    }
    reportAgainstCmark(state, total / static_cast<double>(state.iterations()), "first_screen_vs_cmark");
}
BENCHMARK(previewFirstScreen)->ArgName("MB")->Arg(1)->Arg(10)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The text opened, then taken on by `onward` (to its end, or until every stretch is laid out), timed on
// this thread's clock; `counted` reads what the shown preview says after each run.
template <class Onward, class Counted>
void timeOpened(benchmark::State& state, Onward onward, Counted counted, const char* ratio)
{
    const QString text = QString::fromStdString(generatedText(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        ShownPreview shown;
        const double start = bench::threadSeconds();
        shown.showFirstScreen(text);
        onward(shown);
        const double spent = bench::threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
        counted(shown);
    }
    reportAgainstCmark(state, total / static_cast<double>(state.iterations()), ratio);
}

// Opened and taken to its end at once: the first and last screens laid out.
void previewFirstAndLastScreens(benchmark::State& state)
{
    timeOpened(
        state, [](ShownPreview& shown) { shown.scrollToEnd(); },
        [&](ShownPreview& shown) { state.counters["end_on_screen"] = shown.endOnScreen() ? 1 : 0; },
        "first_and_last_vs_cmark");
}
BENCHMARK(previewFirstAndLastScreens)->ArgName("MB")->Arg(1)->Arg(10)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Opened, then paged to the end a screen at a time; each step timed on its own.
void previewPagedThrough(benchmark::State& state)
{
    const QString text = QString::fromStdString(generatedText(state.range(0)));
    std::vector<double> steps;
    std::vector<double> wallSteps;
    for (auto _ : state) {
        ShownPreview shown;
        shown.showFirstScreen(text);
        const double start = bench::threadSeconds();
        for (;;) {
            const double stepStart = bench::threadSeconds();
            const auto wallStart = std::chrono::steady_clock::now();
            if (!shown.pageDown())
                break;
            steps.push_back(bench::threadSeconds() - stepStart);
            wallSteps.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        }
        state.SetIterationTime(bench::threadSeconds() - start);
        state.counters["end_on_screen"] = shown.endOnScreen() ? 1 : 0;
    }
    const auto stepsPerRun = static_cast<double>(steps.size()) / static_cast<double>(state.iterations());
    const auto over = std::count_if(steps.begin(), steps.end(), [](double step) { return step > frameSeconds; });
    const double slowestWall = *std::max_element(wallSteps.begin(), wallSteps.end());
    std::sort(steps.begin(), steps.end());
    const auto at = [&steps](double share) { return steps[static_cast<std::size_t>(share * static_cast<double>(steps.size() - 1))]; };
    state.counters["steps"] = stepsPerRun;
    state.counters["median_step_ms"] = at(0.5) * 1e3;
    state.counters["p95_step_ms"] = at(0.95) * 1e3;
    state.counters["slowest_step_ms"] = steps.back() * 1e3;
    state.counters["slowest_step_wall_ms"] = slowestWall * 1e3;
    state.counters["steps_over_16ms"] = static_cast<double>(over);
}
BENCHMARK(previewPagedThrough)->ArgName("MB")->Arg(1)->Arg(10)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Until the idle slices have laid out every stretch, the first screen included.
void previewWholeDocumentLaidOut(benchmark::State& state)
{
    double slowestSlice = 0;
    timeOpened(
        state, [&](ShownPreview& shown) { slowestSlice = std::max(slowestSlice, shown.completeLayout()); },
        [](ShownPreview&) {}, "whole_layout_vs_cmark");
    state.counters["slowest_slice_ms"] = slowestSlice * 1e3;
}
BENCHMARK(previewWholeDocumentLaidOut)->ArgName("MB")->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
