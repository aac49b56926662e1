#include "EvidenceView.h"

#include "ProofLooks.h"
#include "ScreenshotProof.h"
#include "VideoProof.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double proofCorner = 7;
constexpr int proofPadding = 10;
// The terminal block keeps its colours in both schemes, as a terminal does.
constexpr ThemeColor terminalBG = ThemeColor::hex(0x0F1114, 0x0F1114);
constexpr ThemeColor terminalPrompt = ThemeColor::hex(0x3DD68C, 0x3DD68C);
constexpr ThemeColor terminalCommand = ThemeColor::hex(0xE4E6EA, 0xE4E6EA);
constexpr ThemeColor terminalOutput = ThemeColor::hex(0x9096A0, 0x9096A0);
constexpr ThemeColor terminalBorder{Rgba::white(0.06), Rgba::white(0.06)};

QString verbatim(const std::string& text)
{
    return QString::fromStdString(text);
}

QVBoxLayout* paddedColumn(QWidget* box, int spacing)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(proofPadding, proofPadding, proofPadding, proofPadding);
    column->setSpacing(spacing);
    return column;
}

QHBoxLayout* row(int spacing)
{
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

// The stand-in picture: a gradient backdrop with a mock window, dimmed under a play mark for a
// recording, with the duration badge in its corner.
class MediaPicture final : public QWidget {
public:
    MediaPicture(std::optional<std::string> duration, QWidget* parent) : QWidget(parent), m_duration(std::move(duration))
    {
        setObjectName(QStringLiteral("media.picture"));
        setFixedHeight(MediaProof::pictureHeight);
        setMaximumWidth(MediaProof::widest);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), proofCorner, proofCorner);
        painter.setClipPath(clip);
        QLinearGradient backdrop(rect().topLeft(), rect().bottomRight());
        backdrop.setColorAt(0, QColor(42, 49, 64));
        backdrop.setColorAt(1, QColor(26, 30, 39));
        painter.fillRect(rect(), backdrop);
        painter.setOpacity(m_duration ? 0.55 : 1);
        paintWindow(painter, QRectF(26, 14, width() - 52, height() - 14));
        painter.setOpacity(1);
        if (m_duration)
            ProofLooks::paintPlayMark(painter, *this, m_duration);
        ProofLooks::paintOutline(painter, *this, proofCorner);
    }

private:
    static void paintWindow(QPainter& painter, const QRectF& frame)
    {
        QPainterPath window;
        window.addRoundedRect(frame.adjusted(0, 0, 0, 8), 4, 4);
        painter.save();
        painter.setClipPath(window, Qt::IntersectClip);
        painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 10), QColor(233, 235, 239));
        const std::array dots{QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E), QColor(0x28, 0xC8, 0x40)};
        for (std::size_t index = 0; index < dots.size(); ++index) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(dots[index]);
            painter.drawEllipse(QRectF(frame.left() + 5 + 7.0 * static_cast<double>(index), frame.top() + 3, 4, 4));
        }
        const QRectF page(frame.left(), frame.top() + 10, frame.width(), frame.height() - 10);
        painter.fillRect(page, Qt::white);
        const double middle = page.center().x();
        double top = page.center().y() - (4 + 9 + 9 + 10 + 3 * 5) / 2.0;
        painter.setBrush(QColor(29, 32, 37));
        painter.drawRoundedRect(QRectF(middle - 20, top, 40, 4), 1.5, 1.5);
        top += 4 + 5;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(213, 216, 221), 1));
        for (int field = 0; field < 2; ++field, top += 9 + 5)
            painter.drawRoundedRect(QRectF(middle - 45 + 0.5, top + 0.5, 89, 8), 2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 168, 102));
        painter.drawRoundedRect(QRectF(middle - 45, top, 90, 10), 2, 2);
        painter.restore();
    }

    std::optional<std::string> m_duration;
};

class TestsBarView final : public QWidget {
public:
    TestsBarView(std::int64_t passed, std::int64_t failed, QWidget* parent) : QWidget(parent), m_passed(passed), m_failed(failed)
    {
        setObjectName(QStringLiteral("tests.bar"));
        setFixedHeight(TestsProof::barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ProofRules::TestsBar bar = ProofRules::testsBar(m_passed, m_failed, width(), TestsProof::barGap);
        const double radius = height() / 2.0;
        QPainterPath passed;
        passed.addRoundedRect(QRectF(0, 0, bar.passed, height()), radius, radius);
        painter.fillPath(passed, Theme::State::merged.in(*this));
        if (bar.failed) {
            QPainterPath failed;
            failed.addRoundedRect(QRectF(width() - *bar.failed, 0, *bar.failed, height()), radius, radius);
            painter.fillPath(failed, Theme::State::cancelled.in(*this));
        }
    }

private:
    std::int64_t m_passed;
    std::int64_t m_failed;
};

} // namespace

namespace EvidenceViews {

QWidget* make(const DoneCriterion::Evidence& evidence, AppState& state, QWidget* parent)
{
    if (const auto* shot = std::get_if<DoneCriterion::Screenshot>(&evidence)) {
        if (shot->file)
            return new ScreenshotProof(state, shot->caption, *shot->file, parent);
        return new MediaProof(shot->caption, std::nullopt, parent);
    }
    if (const auto* video = std::get_if<DoneCriterion::Video>(&evidence)) {
        if (video->file)
            return new VideoProof(state, video->caption, *video->file, parent);
        return new MediaProof(video->caption, video->duration, parent);
    }
    if (const auto* terminal = std::get_if<DoneCriterion::Terminal>(&evidence))
        return new TerminalProof(terminal->command, terminal->output, parent);
    if (const auto* tests = std::get_if<DoneCriterion::Tests>(&evidence))
        return new TestsProof(*tests, parent);
    return new AttestedProof(std::get<DoneCriterion::Attested>(evidence), parent);
}

} // namespace EvidenceViews

AttestedProof::AttestedProof(const DoneCriterion::Attested& attested, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AttestedProof"));
    QVBoxLayout* column = paddedColumn(this, 5);
    QHBoxLayout* line = row(6);
    line->addWidget(new SymbolView("person.badge.shield.checkmark"_symbol, Theme::State::merged, 12, this));
    auto* by = ThemedLabel::line(QStringLiteral("Attested by @") + verbatim(attested.by), Theme::text, Theme::font(11.5, QFont::Medium), this);
    by->setObjectName(QStringLiteral("attested.by"));
    line->addWidget(by);
    line->addWidget(ThemedLabel::line(QStringLiteral("·"), Theme::textFaint, Theme::font(11.5), this));
    auto* age = ThemedLabel::line(QString::fromStdString(ProofRules::attestedAge(attested.when)), Theme::textMuted, Theme::font(11), this);
    age->setObjectName(QStringLiteral("attested.age"));
    line->addWidget(age);
    line->addStretch(1);
    column->addLayout(line);
    if (attested.reason) {
        auto* reason = ThemedLabel::wrapped(QStringLiteral("“") + verbatim(*attested.reason) + QStringLiteral("”"), Theme::textMuted,
                                            Theme::font(11.5), this);
        reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
        reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        reason->setObjectName(QStringLiteral("attested.reason"));
        column->addWidget(reason);
    }
}

void AttestedProof::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, proofCorner, Theme::fillSubtle, std::nullopt);
}

TerminalProof::TerminalProof(const std::string& command, const std::vector<std::string>& output, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TerminalProof"));
    QVBoxLayout* column = paddedColumn(this, 3);
    const QFont font = Theme::monospacedFont(11);
    QHBoxLayout* line = row(6);
    auto* prompt = ThemedLabel::line(QStringLiteral("$"), terminalPrompt, font, this);
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->addWidget(prompt, 0, Qt::AlignTop);
    auto* shown = ThemedLabel::wrapped(verbatim(command), terminalCommand, font, this);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    shown->setObjectName(QStringLiteral("terminal.command"));
    line->addWidget(shown, 1);
    column->addLayout(line);
    for (const std::string& text : output) {
        // An empty line keeps a line's height.
        auto* outputLine = ThemedLabel::wrapped(text.empty() ? QStringLiteral(" ") : verbatim(text), terminalOutput, font, this);
        outputLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
        outputLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        outputLine->setObjectName(QStringLiteral("terminal.output"));
        column->addWidget(outputLine);
    }
}

void TerminalProof::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, proofCorner, terminalBG, terminalBorder);
}

TestsProof::TestsProof(const DoneCriterion::Tests& tests, QWidget* parent)
    : QWidget(parent), m_bar(new TestsBarView(tests.passed, tests.failed, this))
{
    setObjectName(QStringLiteral("TestsProof"));
    QVBoxLayout* column = paddedColumn(this, 6);
    column->addWidget(m_bar);
    QHBoxLayout* line = row(6);
    const QFont counts = Theme::font(11.5, QFont::Medium);
    auto* passed = ThemedLabel::line(QString::number(tests.passed) + QStringLiteral(" passed"), Theme::State::merged, counts, this);
    passed->setObjectName(QStringLiteral("tests.passed"));
    line->addWidget(passed);
    line->addWidget(ThemedLabel::line(QStringLiteral("·"), Theme::textFaint, counts, this));
    auto* failed = ThemedLabel::line(QString::number(tests.failed) + QStringLiteral(" failed"),
                              tests.failed >= 1 ? Theme::State::cancelled : Theme::textMuted, counts, this);
    failed->setObjectName(QStringLiteral("tests.failed"));
    line->addWidget(failed);
    line->addStretch(1);
    auto* suite = ThemedLabel::line(verbatim(tests.suite), Theme::textMuted, Theme::monospacedFont(10.5), this);
    suite->setObjectName(QStringLiteral("tests.suite"));
    line->addWidget(suite);
    column->addLayout(line);
}

void TestsProof::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, proofCorner, Theme::fillSubtle, std::nullopt);
}

MediaProof::MediaProof(const std::string& caption, std::optional<std::string> duration, QWidget* parent)
    : QWidget(parent), m_duration(std::move(duration))
{
    setObjectName(QStringLiteral("MediaProof"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new MediaPicture(m_duration, this));
    column->addWidget(new ProofCaption(m_duration ? "video" : "photo", caption, this));
}

ProofLoading::ProofLoading(QWidget* parent)
    : QWidget(parent),
      m_spinner(new Spinner(12, this)),
      m_warning(new SymbolView("exclamationmark.triangle"_symbol, Theme::textMuted, 12, this)),
      m_text(ThemedLabel::line(tr("Loading the proof…"), Theme::textMuted, Theme::font(12), this))
{
    setObjectName(QStringLiteral("ProofLoading"));
    setMinimumHeight(60);
    setMaximumWidth(MediaProof::widest);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(m_spinner);
    line->addWidget(m_warning);
    m_text->setObjectName(QStringLiteral("proofLoading.text"));
    line->addWidget(m_text, 1);
    m_warning->hide();
}

void ProofLoading::setFailed(std::optional<QString> failed)
{
    m_failed = std::move(failed);
    m_spinner->setVisible(!m_failed);
    m_warning->setVisible(m_failed.has_value());
    // Only a failure's text runs long; a wrapped label makes its column measure every row's text
    // for each width it tries, so the short loading line stays on one line.
    m_text->setWordWrap(m_failed.has_value());
    m_text->setText(m_failed ? tr("Couldn't load the proof: ") + *m_failed : tr("Loading the proof…"));
}

QString ProofLoading::shownText() const
{
    return m_text->text();
}

ProofCaption::ProofCaption(std::string_view symbol, const std::string& caption, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProofCaption"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    line->addWidget(new SymbolView(ProofLooks::symbol(symbol), Theme::textMuted, 11, this));
    auto* text = ThemedLabel::elided(verbatim(caption), Theme::textMuted, Theme::font(11), this);
    text->setObjectName(QStringLiteral("proofCaption.text"));
    line->addWidget(text, 1);
}
