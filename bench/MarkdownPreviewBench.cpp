// What a long Markdown text costs to show: a generated 1 MB text of headings, paragraphs with
// inline markup, task ids and mentions, lists, tables and code blocks, parsed into blocks and laid
// out in the preview's documents at 800 pixels, against cmark-gfm rendering the same text to HTML
// with its table extension in the same run. The preview reports its time over cmark-gfm's as
// preview_vs_cmark (3 or less is the aim), its own milliseconds (under 100 is the aim) and of those
// the part spent writing the documents before Qt lays them out (write_ms).

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <ctime>
#include <string>

namespace {

constexpr std::size_t textSize = 1024 * 1024;
constexpr int layoutWidth = 800;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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
        const double start = threadSeconds();
        cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
        cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension("table"));
        cmark_parser_feed(parser, text.data(), text.size());
        cmark_node* document = cmark_parser_finish(parser);
        char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
        benchmark::DoNotOptimize(html);
        free(html);
        cmark_node_free(document);
        cmark_parser_free(parser);
        const double spent = threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    cmarkSeconds = total / static_cast<double>(state.iterations());
    state.counters["ms"] = cmarkSeconds * 1e3;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(cmarkHtml)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The preview's own path: blocks parsed, documents written, each laid out at the width.
void previewLayout(benchmark::State& state)
{
    const QString text = QString::fromStdString(generatedText());
    double total = 0;
    double writing = 0;
    for (auto _ : state) {
        MarkdownPreview preview;
        const double start = threadSeconds();
        preview.setSource(text);
        writing += threadSeconds() - start;
        double height = 0;
        for (auto* view : preview.textViews()) {
            view->document()->setTextWidth(layoutWidth);
            height += view->document()->documentLayout()->documentSize().height();
        }
        benchmark::DoNotOptimize(height);
        const double spent = threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
        state.counters["text_views"] = static_cast<double>(preview.textViews().size());
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["ms"] = seconds * 1e3;
    // Blocks parsed, styled and written into the documents; the rest is Qt laying them out.
    state.counters["write_ms"] = writing / static_cast<double>(state.iterations()) * 1e3;
    if (cmarkSeconds > 0)
        state.counters["preview_vs_cmark"] = seconds / cmarkSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * generatedText().size()));
}
BENCHMARK(previewLayout)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
