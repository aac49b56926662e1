#include "ChecksBadge.h"

#include <TarvoZezuzoz/Views/Shared/GitHubMarks.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>

ChecksBadge::ChecksBadge(const std::vector<CICheck>& checks, ThemeColor textColor, QWidget* parent)
    : QWidget(parent), m_summary(checks), m_count(new ThemedLabel(QString(), textColor, Theme::monospacedFont(11), this))
{
    setObjectName(QStringLiteral("ChecksBadge"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    m_glyph = new SymbolView(GitHubMarks::toneSymbol(m_summary.tone()), GitHubMarks::toneColor(m_summary.tone()), 11, this);
    m_glyph->setObjectName(QStringLiteral("checksBadge.glyph"));
    row->addWidget(m_glyph);
    m_count->setObjectName(QStringLiteral("checksBadge.count"));
    m_count->setTextFormat(Qt::PlainText);
    row->addWidget(m_count);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setChecks(checks);
}

void ChecksBadge::setChecks(const std::vector<CICheck>& checks)
{
    m_summary = CheckSummary(checks);
    m_glyph->setSymbol(GitHubMarks::toneSymbol(m_summary.tone()));
    m_glyph->setColor(GitHubMarks::toneColor(m_summary.tone()));
    m_count->setText(countText());
    m_count->setVisible(m_summary.total() > 0);
    const QString headline = QString::fromStdString(m_summary.headline());
    setToolTip(headline);
    setAccessibleName(tr("Checks: %1, %2").arg(headline, QString::fromStdString(m_summary.detail())));
}

QString ChecksBadge::countText() const
{
    if (m_summary.total() == 0)
        return {};
    return QStringLiteral("%1/%2").arg(m_summary.passed).arg(m_summary.total());
}
