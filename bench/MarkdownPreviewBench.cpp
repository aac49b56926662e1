// What a long Markdown text costs to show: a generated 1 MB text of headings, paragraphs with
// inline markup, task ids and mentions, lists, tables and code blocks, shown in the preview inside an
// 800 by 1000 pixel scroll area, against cmark-gfm rendering the same text to HTML with its table
// extension in the same run. Three times count for the preview, each over cmark-gfm's and in
// milliseconds:
// - until its first screen is painted (blocks parsed, the stretches near the top written and laid
//   out, the viewport drawn): first_screen_vs_cmark, under 100 ms is the aim;
// - until, opened and at once taken to its end, its last block is painted at the bottom of the
//   viewport: complete_vs_cmark, 3 or less is the aim. That is the whole text as a person meets it:
//   what lies between holds guessed heights and is laid out when it comes near, and end_on_screen
//   says the end really was shown;
// - until the idle slices have written and laid out every stretch: idle_layout_vs_cmark. A person
//   waits for none of it, since a slice is short and lets the event loop go on, but it is the
//   processor time a long text costs while it is open.

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <ctime>
#include <string>

namespace {

constexpr std::size_t textSize = 1024 * 1024;
constexpr int viewportWidth = 800;
constexpr int viewportHeight = 1000;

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

const std::string& generatedText()
{
    static const std::string text = [] {
        std::string made = "# A long document\n\n";
        for (std::size_t n = 1; made.size() < textSize; ++n)
            made += section(n);
        return made;
    }();
    return text;
}

double cmarkSeconds = 0;

void cmarkHtml(benchmark::State& state)
{
    cmark_gfm_core_extensions_ensure_registered();
    const std::string& text = generatedText();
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
    cmarkSeconds = total / static_cast<double>(state.iterations());
    state.counters["ms"] = cmarkSeconds * 1e3;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(cmarkHtml)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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
        // Each pass carries the new heights one level up: preview, scroll widget, scroll area.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents();
        m_painted = m_area.viewport()->grab();
        benchmark::DoNotOptimize(m_painted);
    }

    // Taken to the end as a person drags the scroll bar down: the stretches there are written and
    // laid out, and the viewport painted.
    void scrollToEnd()
    {
        QScrollBar& bar = *m_area.verticalScrollBar();
        bar.setValue(bar.maximum());
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents();
        m_painted = m_area.viewport()->grab();
        benchmark::DoNotOptimize(m_painted);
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

    // The idle slices run until every stretch is written and laid out.
    void completeLayout()
    {
        while (!m_preview->isComplete())
            QCoreApplication::processEvents();
        double height = 0;
        for (auto* view : m_preview->textViews())
            height += view->document()->size().height();
        benchmark::DoNotOptimize(height);
    }

    // Text views in the viewport that were painted before their text was there.
    int blankOnScreen() const
    {
        const QRect seen(m_preview->mapFrom(m_area.viewport(), QPoint(0, 0)), m_area.viewport()->size());
        int blank = 0;
        for (auto* view : m_preview->textViews())
            if (!view->hasContent() && view->geometry().intersects(seen))
                ++blank;
        return blank;
    }

    std::size_t textViews() const { return m_preview->textViews().size(); }

private:
    QScrollArea m_area;
    MarkdownPreview* m_preview = new MarkdownPreview;
    QPixmap m_painted;
};

void reportAgainstCmark(benchmark::State& state, double seconds, const char* ratio)
{
    state.counters["ms"] = seconds * 1e3;
    if (cmarkSeconds > 0)
        state.counters[ratio] = seconds / cmarkSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * generatedText().size()));
}

// Until the first screen is painted.
void previewFirstScreen(benchmark::State& state)
{
    const QString text = QString::fromStdString(generatedText());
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
BENCHMARK(previewFirstScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The text opened, then taken on by `onward` (to its end, or until every stretch is laid out), timed on
// this thread's clock; `counted` reads what the shown preview says after each run.
template <class Onward, class Counted>
void timeOpened(benchmark::State& state, Onward onward, Counted counted, const char* ratio)
{
    const QString text = QString::fromStdString(generatedText());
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

// Until the end is painted, opened and taken there at once.
void previewComplete(benchmark::State& state)
{
    timeOpened(
        state, [](ShownPreview& shown) { shown.scrollToEnd(); },
        [&](ShownPreview& shown) { state.counters["end_on_screen"] = shown.endOnScreen() ? 1 : 0; }, "complete_vs_cmark");
}
BENCHMARK(previewComplete)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Until the idle slices have laid out every stretch, the first screen included.
void previewIdleLayout(benchmark::State& state)
{
    timeOpened(
        state, [](ShownPreview& shown) { shown.completeLayout(); }, [](ShownPreview&) {}, "idle_layout_vs_cmark");
}
BENCHMARK(previewIdleLayout)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
