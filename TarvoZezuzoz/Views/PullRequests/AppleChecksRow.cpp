#include "AppleChecksRow.h"

#include "CheckRow.h"
#include <TarvoZezuzoz/Views/Shared/GitHubMarks.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/PullRequests/AppleChecksRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Proofs/ProofLooks.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

QString joinedNeeds(const std::vector<std::string>& needs)
{
    QStringList parts;
    for (const std::string& need : needs)
        parts.append(QString::fromStdString(need));
    return parts.join(QStringLiteral(", "));
}

QWidget* runView(const Wire::CheckRun& run, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("apple.run"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    const bool ok = AppleChecksRules::succeeded(run);
    line->addWidget(new SymbolView(ok ? "checkmark"_symbol : "xmark"_symbol,
                                   GitHubMarks::checkColor(ok ? CICheck::Status::passed : CICheck::Status::failed), 9, box));
    line->addWidget(ThemedLabel::line(QString::fromStdString(run.command), Theme::text, Theme::monospacedFont(11), box));
    line->addStretch(1);
    line->addSpacing(4);
    auto* result = ThemedLabel::line(QString::fromStdString(AppleChecksRules::result(run)), Theme::textFaint, Theme::font(10.5), box);
    result->setObjectName(QStringLiteral("apple.result"));
    line->addWidget(result);
    column->addLayout(line);
    if (!run.output.empty()) {
        auto* output = new QPlainTextEdit(QString::fromStdString(run.output), box);
        output->setObjectName(QStringLiteral("apple.output"));
        output->setReadOnly(true);
        output->setFont(Theme::monospacedFont(10.5));
        output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const int lines = static_cast<int>(std::ranges::count(run.output, '\n')) + 1;
        const int wanted = lines * QFontMetrics(output->font()).lineSpacing() + 2 * output->frameWidth() + 12;
        output->setFixedHeight(std::min(AppleChecksRow::outputHeight, wanted));
        column->addWidget(output);
    }
    return box;
}

} // namespace

AppleChecksRow::AppleChecksRow(const Wire::AppleChecks& apple, QWidget* parent)
    : QWidget(parent), m_apple(apple), m_header(new QWidget(this)), m_logButton(new TextButton(tr("Log"), this)), m_log(new QWidget(this))
{
    setObjectName(QStringLiteral("AppleChecksRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    column->addWidget(m_header);
    column->addWidget(m_log);
    new QHBoxLayout(m_header);
    new QVBoxLayout(m_log);
    m_logButton->setObjectName(QStringLiteral("apple.log"));
    m_logButton->setFont(Theme::font(11, QFont::Medium));
    connect(m_logButton, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
    rebuild();
}

void AppleChecksRow::bind(const Wire::AppleChecks& apple)
{
    m_apple = apple;
    rebuild();
}

void AppleChecksRow::setOpen(bool open)
{
    m_open = open;
    rebuild();
}

// The row is small and its parts change together, so it is laid out again from its record; the
// log button stays, with the fold.
void AppleChecksRow::rebuild()
{
    auto* header = static_cast<QHBoxLayout*>(m_header->layout());
    header->removeWidget(m_logButton);
    while (QLayoutItem* item = header->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    const CICheck::Status disc = AppleChecksRules::discStatus(m_apple.state);
    auto* icon = new QWidget(m_header);
    icon->setFixedSize(18, 18);
    auto* iconLayout = new QHBoxLayout(icon);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->addWidget(GitHubMarks::checkIcon(disc, icon), 0, Qt::AlignCenter);
    header->addWidget(icon);
    header->addWidget(ThemedLabel::line(tr("Apple checks"), Theme::text, Theme::font(12, QFont::Medium), m_header));
    header->addWidget(new OutlinePill(joinedNeeds(m_apple.needs), m_header));
    header->addStretch(1);
    header->addSpacing(4);
    const QString line = QString::fromStdString(AppleChecksRules::text(m_apple));
    auto* text = ThemedLabel::line(line, AppleChecksRules::failed(m_apple) ? GitHubMarks::checkColor(CICheck::Status::failed) : Theme::textFaint,
                       Theme::font(11), m_header);
    text->setObjectName(QStringLiteral("apple.text"));
    text->setToolTip(m_apple.reason ? QString::fromStdString(*m_apple.reason) : line);
    header->addWidget(text);
    m_logButton->setText(m_open ? tr("Hide log") : tr("Log"));
    header->addWidget(m_logButton);

    auto* log = static_cast<QVBoxLayout*>(m_log->layout());
    while (QLayoutItem* item = log->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    log->setContentsMargins(0, 0, 0, 0);
    log->setSpacing(6);
    m_log->setVisible(m_open);
    if (!m_open)
        return;
    auto* head = ThemedLabel::line(QString::fromStdString(AppleChecksRules::headLine(m_apple)), Theme::textMuted, Theme::font(11), m_log);
    head->setObjectName(QStringLiteral("apple.head"));
    log->addWidget(head);
    for (const Wire::CheckRun& run : m_apple.checks)
        log->addWidget(runView(run, m_log));
    if (m_apple.checks.empty())
        for (const std::string& command : m_apple.commands)
            log->addWidget(ThemedLabel::line(QString::fromStdString(command), Theme::textMuted, Theme::monospacedFont(11), m_log));
}

void AppleChecksRow::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 9, Theme::fillSubtle, Theme::stroke);
}
