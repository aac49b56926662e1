#include "ReviewSummaryStrip.h"

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ClickArea.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/VerdictPill.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace SymbolLiterals;

namespace {

// One small capsule per criterion, filled by its proof status.
class StripProofCapsules final : public QWidget {
public:
    StripProofCapsules(std::vector<DoneCriterion::Status> statuses, QWidget* parent) : QWidget(parent), m_statuses(std::move(statuses))
    {
        setFixedSize(int(m_statuses.size()) * pitch, 6);
    }

protected:
    // The capsules in the painted part only: a strip of two hundred reaches far past its card's
    // edge, and filling every one took a tenth of the task page's first paint.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRect painted = event->rect();
        const std::size_t end = std::min(m_statuses.size(), std::size_t(painted.right() / pitch + 1));
        for (std::size_t i = std::size_t(std::max(0, painted.left() / pitch)); i < end; ++i) {
            painter.setBrush(fill(m_statuses[i]).in(*this));
            painter.drawRoundedRect(QRectF(double(i) * pitch, 1, 14, 4), 2, 2);
        }
    }

private:
    static constexpr int pitch = 17;

    static ThemeColor fill(DoneCriterion::Status status)
    {
        switch (status) {
        case DoneCriterion::Status::proven: return Theme::State::merged;
        case DoneCriterion::Status::failed: return Theme::State::cancelled;
        case DoneCriterion::Status::proving: return ReviewParts::faded(Theme::State::building, 0.6);
        case DoneCriterion::Status::pending: break;
        }
        return Theme::fillSelected;
    }
    std::vector<DoneCriterion::Status> m_statuses;
};

QFont stripFigureFont()
{
    return Theme::font(12.5, QFont::Medium);
}

} // namespace

ReviewSummaryStrip::ReviewSummaryStrip(const ZezuzozTask& task, const std::vector<DiffFile>& files, std::vector<TaskPageSection> sections,
                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reviewSummaryStrip"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(12);
    rows->addWidget(header(task));
    rows->addWidget(statistics(task, files));
    if (QWidget* missing = gaps(task))
        rows->addWidget(missing);
    if (!sections.empty())
        rows->addWidget(jumps(task, sections));
}

std::string ReviewSummaryStrip::shownKey(const ZezuzozTask& task, const std::vector<DiffFile>& files, const std::vector<TaskPageSection>& sections)
{
    std::string key = std::to_string(int(task.state)) + '\n' + task.spec.value_or("\x1f") + '\n';
    for (const DoneCriterion& criterion : task.doneWhen)
        key += std::to_string(int(criterion.status)) + criterion.text + '\x1f';
    if (task.autoReview) {
        key += "\nreview " + std::to_string(task.autoReview->maxRounds);
        if (const ReviewRound* last = ReviewRules::lastRound(*task.autoReview))
            key += ' ' + std::to_string(int(last->verdict)) + ' ' + std::to_string(last->number);
    }
    if (task.pr) {
        key += '\n' + std::to_string(task.pr->number) + task.pr->url().value_or("") + (task.pr->isLocal() ? "local" : "");
        for (const CICheck& check : task.pr->checks)
            key += std::to_string(int(check.status));
    }
    for (const DiffFile& file : files)
        key += '\n' + std::to_string(file.added()) + ' ' + std::to_string(file.removed());
    for (const TaskPageSection section : sections)
        key += ' ' + std::string(rawValue(section));
    return key;
}

void ReviewSummaryStrip::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 12, Theme::cardBG, Theme::stroke);
}

QWidget* ReviewSummaryStrip::header(const ZezuzozTask& task)
{
    auto* box = new QWidget(this);
    QBoxLayout* items = bareRow(box, 10);
    auto* label = new SectionLabel(ReviewParts::qt(ReviewRules::stripLabel(task.state)), box);
    label->setObjectName(QStringLiteral("strip.label"));
    items->addWidget(label);
    if (task.autoReview) {
        items->addWidget(new ReviewParts::VerdictPill(ReviewRules::shownVerdict(*task.autoReview), box));
        if (const auto round = ReviewRules::stripRound(*task.autoReview)) {
            auto* text = ThemedLabel::line(ReviewParts::qt(*round), Theme::textMuted, Theme::font(11.5), box);
            text->setObjectName(QStringLiteral("strip.round"));
            items->addWidget(text);
        }
    }
    items->addStretch(1);
    return box;
}

QWidget* ReviewSummaryStrip::statistics(const ZezuzozTask& task, const std::vector<DiffFile>& files)
{
    auto* box = new QWidget(this);
    QBoxLayout* items = bareRow(box, 18);
    if (!task.doneWhen.empty()) {
        auto* proof = new ReviewParts::ClickArea(box);
        proof->setObjectName(QStringLiteral("strip.proof"));
        QBoxLayout* parts = bareRow(proof, 6);
        std::vector<DoneCriterion::Status> statuses;
        for (const DoneCriterion& criterion : task.doneWhen)
            statuses.push_back(criterion.status);
        parts->addWidget(new StripProofCapsules(std::move(statuses), proof));
        const ReviewRules::Look text = ReviewRules::proofText(task);
        parts->addWidget(ThemedLabel::line(ReviewParts::qt(text.text), ReviewParts::tone(text.tone), stripFigureFont(), proof));
        connect(proof, &QAbstractButton::clicked, this, [this] { emit jump(TaskPageSection::doneWhen); });
        items->addWidget(proof);
    }
    if (!files.empty()) {
        const std::int64_t added = std::accumulate(files.begin(), files.end(), std::int64_t(0), [](std::int64_t sum, const DiffFile& f) { return sum + f.added(); });
        const std::int64_t removed = std::accumulate(files.begin(), files.end(), std::int64_t(0), [](std::int64_t sum, const DiffFile& f) { return sum + f.removed(); });
        auto* change = new ReviewParts::ClickArea(box);
        change->setObjectName(QStringLiteral("strip.change"));
        change->setToolTip(tr("Open the Changes tab"));
        QBoxLayout* parts = bareRow(change, 6);
        parts->addWidget(ThemedLabel::line(QStringLiteral("+%1").arg(added), Theme::State::merged, stripFigureFont(), change));
        parts->addWidget(ThemedLabel::line(QStringLiteral("\u2212%1").arg(removed), Theme::State::cancelled, stripFigureFont(), change));
        parts->addWidget(ThemedLabel::line(ReviewParts::qt(ReviewRules::filesText(files.size())), Theme::textMuted, stripFigureFont(), change));
        connect(change, &QAbstractButton::clicked, this, &ReviewSummaryStrip::openChanges);
        items->addWidget(change);
    }
    if (task.pr) {
        auto* pr = new QWidget(box);
        pr->setObjectName(QStringLiteral("strip.pr"));
        QBoxLayout* parts = bareRow(pr, 6);
        parts->addWidget(new SymbolView("arrow.triangle.pull"_symbol, Theme::textMuted, 10.5, pr));
        const QString number = QStringLiteral("#%1").arg(task.pr->number);
        const std::optional<std::string> url = task.pr->url();
        // Only a web page opens from here: any other scheme a factory sends stays plain text.
        const QUrl page = url ? QUrl(ReviewParts::qt(*url)) : QUrl();
        if (!task.pr->isLocal() && page.scheme() == QLatin1String("https")) {
            auto* link = new ReviewParts::ClickArea(pr);
            link->setObjectName(QStringLiteral("strip.prLink"));
            bareRow(link, 0)->addWidget(ThemedLabel::line(number, Theme::text, stripFigureFont(), link));
            connect(link, &QAbstractButton::clicked, this, [this, page] { emit openLink(page); });
            parts->addWidget(link);
        } else {
            parts->addWidget(ThemedLabel::line(number, Theme::text, stripFigureFont(), pr));
        }
        if (const auto checks = ReviewRules::checksSummary(*task.pr)) {
            auto* text = ThemedLabel::line(ReviewParts::qt(checks->text), ReviewParts::tone(checks->tone), stripFigureFont(), pr);
            text->setObjectName(QStringLiteral("strip.checks"));
            parts->addWidget(text);
        }
        items->addWidget(pr);
    }
    items->addStretch(1);
    return box;
}

QWidget* ReviewSummaryStrip::gaps(const ZezuzozTask& task)
{
    const std::vector<ReviewRules::Look> missing = ReviewRules::proofGaps(task);
    if (missing.empty())
        return nullptr;
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("strip.gaps"));
    QBoxLayout* lines = bareColumn(box, 5);
    for (const ReviewRules::Look& gap : missing) {
        auto* entry = new QWidget(box);
        QBoxLayout* parts = bareRow(entry, 7);
        parts->addWidget(new SymbolView(ReviewParts::symbol(gap.symbol), Theme::State::cancelled, 11, entry), 0, Qt::AlignTop);
        auto* text = ThemedLabel::filling(ReviewParts::qt(gap.text), Theme::State::cancelled, Theme::font(12), entry);
        text->setLineLimit(2);
        parts->addWidget(text, 1);
        lines->addWidget(entry);
    }
    return box;
}

QWidget* ReviewSummaryStrip::jumps(const ZezuzozTask& task, const std::vector<TaskPageSection>& sections)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("strip.jumps"));
    QBoxLayout* items = bareRow(box, 14);
    items->addWidget(ThemedLabel::line(tr("Jump to"), Theme::textFaint, Theme::font(12), box));
    for (const TaskPageSection section : sections) {
        auto* link = new ReviewParts::ClickArea(box);
        link->setObjectName(QStringLiteral("strip.jump.") + QString::fromUtf8(rawValue(section).data()));
        bareRow(link, 0)->addWidget(
            ThemedLabel::line(ReviewParts::qt(ReviewRules::sectionTitle(section, task)), Theme::accent, Theme::font(12), link));
        connect(link, &QAbstractButton::clicked, this, [this, section] { emit jump(section); });
        items->addWidget(link);
    }
    items->addStretch(1);
    return box;
}
